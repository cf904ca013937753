#pragma once
// The "Geradores" screen: polls the server once a second for the account's
// genset list, shows one live genset card per visible entry in a grid, keeps
// the cards in step with the list (rebuilding them only when the set of
// entries or a may-view flag changes), and opens the add box, the removal
// list and, through OnGensetConfig, the parameterization of a genset.
//
//   list->Init();                                   // each time the screen is shown
//   list->SetOnGensetConfig(mainWindow->OpenGensetParameterization);
//   list->RestartAllUpdate() / list->StopAllUpdate(); // tab changes
//   list->CloseAll();                               // before logout or program end
//
// The HTTP exchange runs on a worker; its reply is applied on the
// user-interface thread, and a reply arriving after CloseAll or after the
// screen was freed is dropped.

#include "Calvor.Desktop.Genset.List.Rules.h"
#include "Frame.Base.Header.h"
#include "Frame.Genset.Info.h"
#include "uMainScreens.h"
#include "uFrameStand.h"
#include "uSlicedJob.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class IJWTSession;
class QLabel;
class QRadioButton;
class QScrollArea;
class QStackedWidget;
class QTimer;
class QToolButton;
class TFrameInfo;
class TFrameStand;
class TCellGridLayout;
class TVeskksLoadingIndicator;

// The screen's timings; the defaults are the program's.
struct TGensetListConfig
{
    int RefreshIntervalMs = 1000; // from the end of one list request to the next
    int RequestTimeoutMs = 30000; // one list request
    // Cards past the first screenful are built (and closed cards freed) in
    // slices of about this long; input and painting are handled between
    // them. Twice the usual slice: a card takes a few milliseconds, and the
    // whole list's build time is measured with slices of this length.
    int BuildSliceMs = 2 * kSliceBudgetMs;
};

class TFrameGensetList : public TfraHeader, public IGensetListScreen
{
    Q_OBJECT

public:
    explicit TFrameGensetList(QWidget *parent = nullptr, const TGensetListConfig &config = {});
    ~TFrameGensetList() override;

    QWidget *Frame() override { return this; }
    // Called each time the screen is shown.
    void Init() override;
    // Tab changes of the main window: resume (one poll at once when none is
    // waiting or in flight) or pause the polling.
    void RestartAllUpdate() override;
    void StopAllUpdate() override;
    // Stops the screen for good (until the next Init): no further poll, the
    // reply in flight is dropped, every card is closed.
    void CloseAll() override;

    TOnConfigGenset OnGensetConfig() const { return FOnGensetConfig; }
    void SetOnGensetConfig(TOnConfigGenset handler) override { FOnGensetConfig = std::move(handler); }

    // Handlers.
    void btnAddGensetClick();
    void Label3Click();
    void btnRemoveGensetClick();
    void FrameResize();

    // State, for those who look at it.
    const QList<TGensetInfo> &Calvor_Info_Obj_List() const { return FCalvor_Info_Obj_List; }
    const QSet<QString> &Calvor_Info_Set() const { return FCalvor_Info_Set; }
    bool Is_Running() const { return FIs_Running; }
    bool IsClosingApp() const { return FIsClosingApp; }
    bool IsRequestInFlight() const { return bool(FThreadRest); }
    // Cards of the last rebuild are still to be made, or closed ones to be
    // freed.
    bool IsBuilding() const { return !FPendingCards.isEmpty() || !FClosingStands.isEmpty(); }
    QTimer *Timer_Refresh_List() const { return FTimer_Refresh_List; }
    // The cards on the stand, in grid order (closed ones waiting to be
    // freed are not among them).
    QList<TfraGensetInfo *> Cards() const;
    TFrameInfo *FrameInfoGensetList() const { return FFrameInfoGensetList.data(); }

    QRadioButton *rbtAll() const { return FrbtAll; }
    QRadioButton *rbtOnline() const { return FrbtOnline; }
    QScrollArea *VertScrollBox1() const { return FVertScrollBox1; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildTabs();
    TFrameStand *GensetStand() const;
    std::shared_ptr<const IJWTSession> Session() const;
    QString SessionToken() const;

    void On_Refresh_List_Timer();
    void RequestThreadTerminated();
    void DevicesListReceived(int status, const QByteArray &body);
    // Hands a 200 body not read before to the pool, then shows it and ends
    // the request; false when the body is shown at once (or not at all).
    bool ReadOffThread(int status, const QByteArray &body, const QPointer<QObject> &context);
    // The list read from body under the filter, kept as the last one read.
    void KeepList(TGensetListRead read, const QByteArray &body, bool onlineOnly);
    void ShowNoGenset();
    void RebuildFrames();
    void Update_List_Of_Frames();
    void CloseCards();
    void SetAside(QWidget *cardStand) const;
    // Sliced building: what a card still to be made will be given, in
    // order, as it would have been given it had it been made at once.
    struct TPendingCard
    {
        QList<std::optional<TGensetInfo>> Calls; // UpdateInfo(entry), or StopUpdate for none
    };
    void CreateCard(const TPendingCard &pending);
    // The build's slices (FBuildJob): one unit frees one closed card or
    // makes one pending card, in that order.
    void StartBuild();
    TSliceStep GuardedBuildUnit();
    TSliceStep BuildUnit();
    void BuildSliceEnded();
    void BuildEnded();
    bool IsPlaceInSight(int index) const;
    void GrowGrid();
    void FinishBuild();
    // Cards out of sight keep their latest readouts; these show them once
    // the view brings the cards into sight (at once when it scrolls, after
    // the layout has settled when it changes size).
    void ShowHeldReadouts();
    void QueueShowHeldReadouts();
    void DoGensetConfig(const TGensetInfo &info, TProduct_ID product);
    void OnRemove(int Id_Genset);
    QWidget *BoxParent() const;

    const TGensetListConfig FConfig;

    QSet<QString> FCalvor_Info_Set;
    QList<TGensetInfo> FCalvor_Info_Obj_List;
    bool FIs_Running = false;
    bool FIsClosingApp = false;
    bool FInitialised = false;
    QString FBaseURL;
    QTimer *FTimer_Refresh_List = nullptr;
    // The context of the request in flight, destroyed when it ends (or
    // with the screen): its answer reaches nobody after that.
    std::unique_ptr<QObject> FThreadRest;
    TOnConfigGenset FOnGensetConfig;
    QPointer<TFrameInfo> FFrameInfoGensetList;
    bool FDeleteListStandReady = false;
    TCellGridLayout *FGrid = nullptr;
    bool FShowHeldQueued = false;
    QList<TPendingCard> FPendingCards;      // in list order
    QList<QPointer<TFrameInfo>> FClosingStands; // closed cards, freed slice by slice
    TSlicedJob *FBuildJob = nullptr;
    bool FGrowGrid = false;       // this slice made cards: the grid grows once it ends
    bool FFreedSinceTrim = false; // cards were freed since memory last went back
    // The last list reply that could be read, and what was read of it.
    struct TReadGensetList
    {
        QByteArray Body;
        bool OnlineOnly = false;
        QList<TGensetInfo> Entries;
        QStringList Keys;
    };
    std::optional<TReadGensetList> FLastList;

    // Visual parts.
    QToolButton *FbtnAddGenset = nullptr;
    QToolButton *FbtnRemoveGenset = nullptr;
    QStackedWidget *FtabctrlGensetList = nullptr;
    QWidget *FtabitemShowGensets = nullptr;
    QRadioButton *FrbtAll = nullptr;
    QRadioButton *FrbtOnline = nullptr;
    QScrollArea *FVertScrollBox1 = nullptr;
    QWidget *FGridLayout1 = nullptr;
    QWidget *FtabitemNoGenset = nullptr;
    QWidget *FRectangle4 = nullptr;
    QLabel *FLabel3 = nullptr;
    TVeskksLoadingIndicator *FksLoadingIndicator1 = nullptr;
};
