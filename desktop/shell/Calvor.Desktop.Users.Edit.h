#pragma once
// The edit box of the user details (lightbox "lightBoxEditUser"): name,
// e-mail (login on a local server) and access level of one user, checked
// in order and sent to the identity provider or the local server.

#include "Calvor.Desktop.Users.Rules.h"

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QRadioButton;
class TBusyRequest;
class TCalloutPanel;
class TErrorStrip;
class TFramedEdit;

class TframeUsersEdit : public QWidget
{
    Q_OBJECT
public:
    static constexpr int DesignWidth = 430;
    static constexpr int DesignHeight = 233;

    explicit TframeUsersEdit(QWidget *parent = nullptr);

    // Fills the box; an owner's access level cannot be changed here.
    void Init(const QString &Auth0_User_ID, const QString &User_Name, bool Is_Owner, bool Can_Write, bool Is_Admin,
              const QString &Email);
    // The first failing check shows its callout and answers false at once;
    // when all hold the changes are sent through the request engine with the
    // busy overlay up (no input meanwhile), and Done answers true when the
    // server took them, false with the reason in the error strip. Done never
    // runs once the box is gone; a call while one runs is ignored.
    using TCheckDone = std::function<void(bool saved)>;
    void TryCheck(TCheckDone Done);
    bool IsSaving() const;

    QString Auth0_User_ID() const { return FAuth0_User_ID; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString FAuth0_User_ID;
    TBusyRequest *FSave = nullptr;

    QLabel *FlblName = nullptr;
    QLabel *FlblEmail = nullptr;
    TFramedEdit *FrctnglName = nullptr;
    TFramedEdit *FrctnglEmail = nullptr;
    QLineEdit *FedtName = nullptr;
    QLineEdit *FedtEmail = nullptr;
    QWidget *FlytPermission = nullptr;
    QRadioButton *FrbAdmin = nullptr;
    QRadioButton *FrbTechnician = nullptr;
    QRadioButton *FrbBasicClient = nullptr;
    TCalloutPanel *FCalloutPanel1 = nullptr;
    TErrorStrip *FlytErrorMessage = nullptr;
};
