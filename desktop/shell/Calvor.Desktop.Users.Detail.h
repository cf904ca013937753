#pragma once
// The user details screen: one user's name, e-mail (login on a local
// server), access level and, in cloud mode, account dates and sign-ins;
// every genset of the company as a row with a switch telling whether this
// user may see it, saved to the server as the switches change; and the edit
// and delete boxes.
//
//   details->setOnAfterDelete([] { ... back to the user list ... });
//   details->Init(userId);
//   details->CloseAllThen([] { ... }); // on logout and close
//
// The two reads ("UserCalvors/<id>", then "Devices/DESKTOP") and every
// visibility save run off the user-interface thread; their answers are
// applied here. Saves never overlap: a change made while a save runs is
// saved when that save has answered.

#include "Frame.Base.Header.h"
#include "uCloseWait.h"
#include "uMainScreens.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTimer;
class TfraModemDetail;
class TBusyRequest;
class TRowTable;
class TVeskksLoadingIndicator;

class TFrameUsersDetails : public TfraHeader, public IUsersDetailsScreen
{
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void()>;

    explicit TFrameUsersDetails(QWidget *parent = nullptr);
    ~TFrameUsersDetails() override;

    // Shows the user and starts reading the gensets the user may see.
    void Init(const QString &User_ID) override;
    // Stops the screen for good: closes the rows; the reads and a save in
    // flight are awaited until they end or their time-out has passed, and
    // then Closed runs. Nothing waits on the spot: the caller goes on from
    // Closed.
    void CloseAll() override;
    void CloseAllThen(std::function<void()> Closed) override;
    // A CloseAll still waits for the reads or a save.
    bool IsClosing() const;

    void Get_Calvors_List_User_Can_View(const QString &User_ID);
    void List_All_Company_Calvors();

    void setOnAfterDelete(TNotifyEvent handler) { FOnAfterDelete = std::move(handler); }

    // As the main window holds the screen.
    QWidget *Frame() override { return this; }
    void SetOnAfterDelete(std::function<void()> handler) override { setOnAfterDelete(std::move(handler)); }

    // How long a row waits for its save's answer before it is given back
    // to the user (5000 ms; tests shorten it).
    static void SetSaveWaitMs(int ms);

    // The rows shown, in order.
    QList<TfraModemDetail *> Rows() const;
    QString UserID() const { return FUserID; }
    // The user's own read comes first (busy overlay up, no input), then the
    // two reads of the gensets.
    bool IsReadingUser() const;
    bool IsReading() const
    {
        return IsReadingUser() || FThreadRestEnabled_Calvors > 0 || FThreadRestAll_Calvors > 0;
    }
    TVeskksLoadingIndicator *BusyOverlay() const;
    bool IsSaving() const { return FSaveInFlight; }

private:
    QWidget *BuildLeftBlock();
    QWidget *BuildRightPanel();
    void CloseRows();
    void UserReceived(const QString &User_ID, const TRowTable &table, bool cloud);
    void FillUser(const TRowTable &table, bool cloud);
    void UserCalvorsReceived(int status, const QByteArray &body);
    // One row per entry of the genset list read from a 200 reply.
    void ShowDevices(const QStringList &entries);
    void VisibilitySaver(TfraModemDetail *row);
    void StartSave();
    void SaveAnswered(int status);
    void SaveWaitEnded();
    void EditClick();
    void DeleteClick();
    // The session's token for "Authorization", none without a session.
    static QString Authorization();

    bool FIs_Owner = false;
    bool FIs_Admin = false;
    bool FCan_Write = false;
    QString FUserID;
    // The reads in flight (more than one when Init came again meanwhile).
    int FThreadRestEnabled_Calvors = 0;
    int FThreadRestAll_Calvors = 0;
    QList<quint64> FCalvors_IDs_User_Can_View_List;
    TNotifyEvent FOnAfterDelete;
    // Each Init starts a new generation; answers of an older one are dropped.
    quint64 FGeneration = 0;
    QString FBaseUrl;

    // The visibility save in flight, the rows that wait for it and the rows
    // whose change comes next.
    bool FSaveInFlight = false;
    QList<QPointer<TfraModemDetail>> FSavingRows;
    QList<QPointer<TfraModemDetail>> FWaitingRows;
    QTimer *FSaveWait;
    // A CloseAll waiting for the reads and the save.
    TCloseWait FCloseWait{this};
    void ClosingWorkEnded();
    void ClosingEnded();

    TBusyRequest *FUserRead = nullptr;
    QLabel *FlblEmail = nullptr;
    QLineEdit *FedtName = nullptr;
    QLineEdit *FedtEmail = nullptr;
    QLineEdit *FedtAccessLevel = nullptr;
    QPushButton *FbtnEdit = nullptr;
    QPushButton *FbtnDelete = nullptr;
    QWidget *FlytReadOnly = nullptr;
    QLineEdit *FedtCreateDate = nullptr;
    QLineEdit *FedtUpdateDate = nullptr;
    QLineEdit *FedtLastLogin = nullptr;
    QLineEdit *FedtNumberOfLogins = nullptr;
    QLineEdit *FedtLastIP = nullptr;
    QScrollArea *FVertScrollBox1 = nullptr;
    QWidget *FGridLayout1 = nullptr;
};
