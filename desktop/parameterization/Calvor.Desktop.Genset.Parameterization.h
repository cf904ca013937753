#pragma once
// The screen of one genset: its information (and, in the older layout, its
// live card), the live status panel, the event history, and the
// controller's parameters, read from the vendor server, edited in the
// model's frame and written back with verification. Rename and removal go
// through their lightboxes.
//
//   screen->SetOnDelete([] { ... back to the genset list ... });
//   screen->Init(entry, product);   // each time the screen opens a genset
//   ...
//   screen->CloseAll();             // when the user leaves
//
// Nothing here waits on the user-interface thread: the reads, the write and
// its verification run in TParamsTransfer on timers and the request engine,
// one request at a time, with the busy overlay over the window where the
// user must wait. Leaving the screen (CloseAll, or Init for another genset)
// stops whatever runs; no late answer reaches a freed frame.
//
// The model frame exists only after the three lists were read once and the
// status panel started with it; until then every activation of the
// parameterization tab tries the whole load again. The load, one state at a
// time (TLoadState):
//
//   Idle --tab shown--> ReadingLists --read--> ReadingVersion --block--> Preparing
//    ^                       |          (none when the block   (the frame built and
//    |                       | failed:   is known already)      filled in one sliced
//    |                       | error                            job: Ready)
//    |                       v                                      |
//    +<----------------------+<------ no model frame, Ready(false) -+ Ready(true)
//    |                                                              v
//    +<--------- the panel did not start ------------------------ Seeding
//    |                                                              | the panel started
//    |                                                              v
//    +<--------- leaving (CloseAll), another genset (Init) ------- Shown
//
// Leaving or Init stop the load in every state and let a frame not yet
// shown go with it. In Shown the frame is placed and reloads and writes
// run in TParamsTransfer (its own states); only Shown's frame is the
// screen's FrameController.

#include "Frame.Base.Header.h"
#include "uMainScreens.h"
#include "uParamsTransfer.h"
#include "uSlicedJob.h"

#include <QPointer>

#include <functional>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class QVBoxLayout;
class TController_Version;
class TFrameInfo;
class TfraGensetHistory;
class TfraGensetInfo;
class TfraParamsController;
class TfraStatusPanelGauge;
struct TParameterizationLayout;
class TVeskksLoadingIndicator;

// Makes the model frame of a product (nullptr when no model shows it),
// built at once or empty, to be built in slices (the screen's
// LoadInSlices builds what is not built yet, then fills it).
using TModelFrameFactory =
    std::function<TfraParamsController *(TProduct_ID Product, QWidget *Owner, const TController_Version &Version)>;

class TFrameGensetParameterization : public TfraHeader, public IGensetParameterizationScreen
{
    Q_OBJECT
public:
    // The load's states (see the diagram above).
    enum class TLoadState { Idle, ReadingLists, ReadingVersion, Preparing, Seeding, Shown };

    explicit TFrameGensetParameterization(QWidget *parent = nullptr);
    ~TFrameGensetParameterization() override;

    QWidget *Frame() override { return this; }
    void Init(const TGensetInfo &GensetInfo, TProduct_ID Product_ID) override;
    // Stops the status panel and any read or write, frees the card and the
    // model frame.
    void CloseAll() override;
    void SetOnDelete(std::function<void()> handler) override { FOnDelete = std::move(handler); }

    // The model frames this screen makes; none by default.
    void setModelFrameFactory(TModelFrameFactory Factory) { FModelFrameFactory = std::move(Factory); }
    // The pauses and counts of the reads and writes (tests shorten them),
    // and the pause between a removal and the return to the list.
    void setIntervals(const TParamsTransferIntervals &Intervals);
    void setRemovedPauseMs(int Ms) { FRemovedPauseMs = Ms; }
    // How long a slice of the model frame's load and disposal lasts (0: a
    // unit a slice, for tests that act in the middle of a build).
    void setSliceBudgetMs(int Ms) { FSliceBudgetMs = Ms; }

    // Handlers.
    void TabControl1Change();
    void btnRenameClick();
    void btnDeleteClick();
    void Button1Click();
    void chkHistoryPeriodicUpdateChange();
    void LoadParameterization();
    void ReloadParameterValues();
    void OnUploadClick();
    void LoadDeviceInfo();

    // State.
    const TGensetInfo &CalvorInfo() const { return FCalvorInfo; }
    TProduct_ID Product_ID() const { return FProduct_ID; }
    // The frame shown, once the load reached Shown; null before.
    TfraParamsController *FrameController() const;
    TLoadState LoadState() const { return FLoad; }
    const TParamLists &Lists() const { return FLists; }
    TParamsTransfer *Transfer() const { return FTransfer; }
    // A load, reload, write or information read is still running.
    bool IsBusy() const;
    bool chkHistoryPeriodicUpdateLastState() const { return FchkHistoryPeriodicUpdateLastState; }

    // Children.
    QTabWidget *TabControl1() const { return FTabControl1; }
    QWidget *tabitemStatus() const { return FtabitemStatus; }
    QWidget *tabitemNewStatus() const { return FtabitemNewStatus; }
    QWidget *tabitemHistory() const { return FtabitemHistory; }
    QWidget *tabitemParameterization() const { return FtabitemParameterization; }
    TfraStatusPanelGauge *fraStatusPanelGauge() const { return FfraStatusPanelGauge; }
    TfraGensetHistory *fraGensetHistory() const { return FfraGensetHistory; }
    TfraGensetInfo *fraGensetInfo() const;
    QCheckBox *chkHistoryPeriodicUpdate() const { return FchkHistoryPeriodicUpdate; }
    QPushButton *btnRename() const { return FbtnRename; }
    QPushButton *btnDelete() const { return FbtnDelete; }
    QLineEdit *edtName() const { return FedtName; }
    QLineEdit *edtSerialNumber() const { return FedtSerialNumber; }
    QLineEdit *edtHasGenset() const { return FedtHasGenset; }
    QLineEdit *edtIsConnected() const { return FedtIsConnected; }
    TVeskksLoadingIndicator *ksLoadingIndicator1() const { return FksLoadingIndicator1; }

private:
    void BuildInformationTab();
    void BuildHistoryTab();
    QWidget *AddTab(const QString &Name, const QString &Text);
    void SetTabText(QWidget *Tab, const QString &Text);
    bool IsCurrentTab(QWidget *Tab) const;
    // The tab texts, the embedded card and the active tab of the layout.
    void ApplyLayout(const TParameterizationLayout &Layout, const TGensetInfo &GensetInfo);
    void ShowEmbeddedCard(const TGensetInfo &GensetInfo);
    void FreeEmbeddedCard();
    // Stops every read, write and request and takes the overlays down.
    void StopWork();

    TParamsTarget Target() const;
    void TransferFinished(TParamsTransfer::TOperation Operation, TParamsTransfer::TResult Result);
    void LoadFinished(TParamsTransfer::TResult Result);
    void ReadVersionThenCreate();
    // Makes the model frame and starts its one job: built (what is not
    // yet), then filled with the three lists, then ControllerFrameReady.
    void CreateControllerFrame(const TController_Version &Version);
    void ControllerFrameReady(TfraParamsController *frame, bool Done);
    // The frame's buttons and handlers bound to the screen.
    void BindControllerFrame(TfraParamsController *frame);
    // The filled frame's derived values to the panel, which starts.
    void StartStatusPanel(TfraParamsController *frame);
    // Gives up the frame of a load that did not reach Shown.
    void DiscardControllerFrame();
    void SeedFinished(bool Started);
    void PlaceControllerFrame();
    void FreeControllerFrame();
    void EndLoading();
    void ReloadFinished(TParamsTransfer::TResult Result);
    void UploadFinished(TParamsTransfer::TResult Result);
    void PatchUnechoed(QVector<quint16> &Read, const QVector<quint16> &Sent) const;
    void ShowTransferError(TParamsTransfer::TResult Result);
    void ProgramFileClicked(bool Save);
    void ShowCalvorInfo(const QByteArray &Body, int Status);
    void ClearDeviceInfo();
    void AfterRemoval();

    TGensetInfo FCalvorInfo;
    TProduct_ID FProduct_ID = PID_NONE;
    TParamLists FLists;
    TParamsTransferIntervals FIntervals;
    TModelFrameFactory FModelFrameFactory;
    std::function<void()> FOnDelete;
    bool FchkHistoryPeriodicUpdateLastState = false;
    TLoadState FLoad = TLoadState::Idle;
    int FRemovedPauseMs = 500;
    int FSliceBudgetMs = kSliceBudgetMs;

    // The load's frame from Preparing on; in Shown the frame shown.
    QPointer<TfraParamsController> FFrame;
    TParamsTransfer *FTransfer = nullptr;
    // Each request's context: destroying it drops the answer.
    std::unique_ptr<QObject> FVersionRequest;
    std::unique_ptr<QObject> FInfoRequest;
    QTimer *FRemovedTimer = nullptr;
    QPointer<TFrameInfo> FRemovedBox; // the removal box, hidden after the pause
    QPointer<QWidget> FPreviousTab;

    QTabWidget *FTabControl1 = nullptr;
    QWidget *FtabitemStatus = nullptr;
    QWidget *FtabitemNewStatus = nullptr;
    QWidget *FtabitemHistory = nullptr;
    QWidget *FtabitemParameterization = nullptr;
    QVBoxLayout *FParameterizationLayout = nullptr;
    QWidget *FlytGensetInfo = nullptr;
    QLineEdit *FedtName = nullptr;
    QLineEdit *FedtSerialNumber = nullptr;
    QLineEdit *FedtSoftwareVersion = nullptr;
    QLineEdit *FedtHardwareVersion = nullptr;
    QLineEdit *FedtCreatedAt = nullptr;
    QLineEdit *FedtLastIP = nullptr;
    QLineEdit *FedtHasGenset = nullptr;
    QLineEdit *FedtIsConnected = nullptr;
    QPushButton *FbtnRename = nullptr;
    QPushButton *FbtnDelete = nullptr;
    QPushButton *FButton1 = nullptr;
    QCheckBox *FchkHistoryPeriodicUpdate = nullptr;
    TfraGensetHistory *FfraGensetHistory = nullptr;
    TfraStatusPanelGauge *FfraStatusPanelGauge = nullptr;
    QPointer<TfraGensetInfo> FfraGensetInfo;
    TVeskksLoadingIndicator *FksLoadingIndicator1 = nullptr;
};
