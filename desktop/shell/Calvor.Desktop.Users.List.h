#pragma once
// The user list screen ("Usuários"): the users of the signed-in user's
// company as cards, sorted by the column whose header was clicked, with the
// box that adds a user. A clicked card is handed to OnUpdateUserEvent (the
// e-mail in cloud mode, the user's id on a local server), as is the e-mail
// of a user just added in cloud mode.
//
//   list->setOnUpdateUserEvent([](const QString &user) { ... open details ... });
//   list->Init();      // every time the page is opened
//   list->CloseAll();  // on logout and close

#include "Calvor.Desktop.Users.Rules.h"
#include "Frame.Base.Header.h"
#include "uMainScreens.h"
#include "uRowTable.h"
#include "uUserSort.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QPushButton;
class QScrollArea;
class TfraUserInfo;
class TBusyRequest;
class TRowTable;
struct HttpReply;
class TVeskksLoadingIndicator;

class TFrameUsersList : public TfraHeader, public IUsersListScreen
{
    Q_OBJECT
public:
    using TUpdateUserEvent = std::function<void(const QString &value)>;

    explicit TFrameUsersList(QWidget *parent = nullptr);
    ~TFrameUsersList() override;

    // First call: sorts by name (and makes the picture cache in cloud mode).
    // Later calls reload with the column and direction shown before.
    void Init() override;
    // Closes every card and frees the picture cache.
    void CloseAll() override;
    // Fetches the users and rebuilds the cards in that order. The request
    // runs through the request engine with the busy overlay up (no input
    // meanwhile); the cards come when the answer does.
    void LoadUsers(TSortField SortField, TSortDirection SortDirection);
    // A load is waiting for its answer.
    bool IsLoading() const;
    TVeskksLoadingIndicator *BusyOverlay() const;

    void setOnUpdateUserEvent(TUpdateUserEvent handler) { FOnUpdateUserEvent = std::move(handler); }

    // As the main window holds the screen.
    QWidget *Frame() override { return this; }
    void SetOnUpdateUserEvent(std::function<void(const QString &)> handler) override
    {
        setOnUpdateUserEvent(std::move(handler));
    }

    // The cards shown, in order.
    QList<TfraUserInfo *> Cards() const;
    // The picture cache's entries (none before the first cloud Init).
    int CachedPictureCount() const { return FPicturesDict ? int(FPicturesDict->size()) : 0; }
    bool HasCachedPicture(const QString &url) const { return FPicturesDict && FPicturesDict->contains(url); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *NewSortAction(const QString &name, TSortField field);
    void SortActionExecute(QAction *action);
    void RefreshCaptions();
    // Shares the viewport's width out among the columns, headers and cards alike.
    void ApplyColumnWidths();
    // What each column needs: its header with either sort mark, and the
    // access level's values.
    TUserColumnWidths LeastColumnWidths() const;
    void CloseCards();
    void ShowUsers(TRowTable table, TSortField SortField, TSortDirection SortDirection, bool cloud);
    void AddCard(const TRowTable &table, int row, int n, bool cloud);
    void StoreImage(const QString &url, const QByteArray &data);
    void UpdateUserForwarder(const QString &value);
    void AddUserClick();

    TUpdateUserEvent FOnUpdateUserEvent;
    std::optional<QHash<QString, QByteArray>> FPicturesDict;
    QAction *FLastAction = nullptr;
    TBusyRequest *FLoad = nullptr;
    std::unique_ptr<QObject> FUsersRead; // the table being read; dropping it drops the table
    // A user call's table read off the user-interface thread, or the error
    // that the default error display shows.
    struct TUsersRead
    {
        TRowTable Table;
        QString Error;
    };
    static TUsersRead ReadUsersReply(const HttpReply &reply, bool cloud);

    QPushButton *FButton1 = nullptr;
    QWidget *FlytColumns = nullptr;
    QLabel *FlblName = nullptr;
    QLabel *FlblEmail = nullptr;
    QLabel *FlblLatestLogin = nullptr;
    QLabel *FlblNumberOfLogins = nullptr;
    QLabel *FlblPermission = nullptr;
    TUserColumnWidths FColumnWidths {}; // as the headers and cards have them
    QScrollArea *FVertScrollBox1 = nullptr;
    QWidget *FGridLayout1 = nullptr;
    QAction *FactSortByName = nullptr;
    QAction *FactSortByEmail = nullptr;
    QAction *FactSortByLastLogin = nullptr;
    QAction *FactSortByNumberOfLogins = nullptr;
};
