#pragma once
// The new-user box: the frame inside the "lightBoxAddUser" lightbox. It
// checks the name, e-mail (login on a local server) and password in order,
// colours the edits while the user types and creates the user at the
// identity provider (cloud) or on the local server.
//
//   TfraUserNew *box = info->FrameAs<TfraUserNew>();
//   box->BeforeShow();          // also run by TFrameInfo::Show()
//   box->TryCheck([](bool created) { if (created) ... });  // the "Save*" action

#include "Calvor.Desktop.Users.Rules.h"
#include "uFrameStand.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QRadioButton;
class TCalloutPanel;
class TErrorStrip;
class TFramedEdit;
class TBusyRequest;
class TRowTable;

class TfraUserNew : public QWidget, public IStandFrame
{
    Q_OBJECT
public:
    static constexpr int DesignWidth = 430;
    static constexpr int DesignHeight = 233;

    explicit TfraUserNew(QWidget *parent = nullptr);

    // Clears the flags, focuses the name and names the login by mode.
    void BeforeShow() override;
    // The first failing check shows its callout and answers false at once.
    // When all hold the user is created through the request engine with
    // the busy overlay over the window (no input meanwhile, the window keeps
    // painting), and Done answers true after the pause that follows a
    // creation, or false with the refusal in the strip. Done never runs once
    // the box is gone; a call while a creation runs is ignored.
    using TCheckDone = std::function<void(bool created)>;
    void TryCheck(TCheckDone Done);
    bool IsSaving() const;

    // The pause after a creation, so the new user can be looked up at once
    // (1000 ms; tests shorten it).
    static void SetCreatedPauseMs(int ms);

    // The e-mail (login) typed, as created.
    QString Email() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void NameChanged();
    void EmailChanged();
    void PasswordChanged();
    void PasswordRepeatChanged();
    QLineEdit *EditOf(TUserField field) const;
    void CreationAnswered(const TRowTable &table, bool cloud, const TCheckDone &Done);

    bool FWas_Name_Edited = false;
    bool FHas_Started_Email_Verification = false;
    bool FWas_Password_Edited = false;
    bool FWas_Password_Repeat_Edited = false;
    TBusyRequest *FSave = nullptr; // the creation and its pause

    QLabel *FlblName = nullptr;
    QLabel *FlblEmail = nullptr;
    QLabel *FlblPassword = nullptr;
    QLabel *FlblPasswordRepeat = nullptr;
    TFramedEdit *FrctnglName = nullptr;
    TFramedEdit *FrctnglEmail = nullptr;
    TFramedEdit *FrctnglPassword = nullptr;
    TFramedEdit *FrctnglPasswordRepeat = nullptr;
    QLineEdit *FedtName = nullptr;
    QLineEdit *FedtEmail = nullptr;
    QLineEdit *FedtPassword = nullptr;
    QLineEdit *FedtPasswordRepeat = nullptr;
    QRadioButton *FrbAdmin = nullptr;
    QRadioButton *FrbTechnician = nullptr;
    QRadioButton *FrbBasicClient = nullptr;
    TCalloutPanel *FCalloutPanel1 = nullptr;
    TErrorStrip *FlytErrorMessage = nullptr;
};

// The look of an edit whose text is required (red when empty, green else)
// and of the confirmation (green when equal to the password and not empty).
void ColourRequired(TFramedEdit *frame, bool good);
// The e-mail edit's glow (not its stroke): green for a valid address, red
// otherwise. The box starts colouring once the text was longer than 2
// characters.
void ColourEmail(TFramedEdit *frame, const QString &text);

// Whether the program talks to the cloud server (true without a
// connectivity module).
bool UsersCloudMode();
