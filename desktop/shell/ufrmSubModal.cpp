/*
 * Hosts the login session on a dimmed full-screen window and decides what follows each time the
 * login form finishes. The first show starts a one-shot timer that opens the login form, whose
 * result arrives in LoginFinished. Signing in or cancelling ends the host with that same result;
 * any other result opens the settings box, whose Close and Save actions lead back to the login.
 * FLoginForm is null between visits, so each visit builds a new form.
 */
#include "ufrmSubModal.h"

#include "Calvor.FrameStand.h"
#include "Frame.Config.h"
#include "uGuardedCall.h"
#include "uThemes.h"

#include <QKeyEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

void TLoginDimmer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // 0.7 * 255 is 178.5 and rounds to an alpha of 179. The desktop shows through because the host
    // window itself has a translucent background.
    painter.fillRect(rect(), QColor(0, 0, 0, qRound(0.7 * 255)));
}

TfrmSubModal::TfrmSubModal(QWidget *parent, const TLoginFormOptions &loginOptions)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint)
    , FLoginOptions(loginOptions)
{
    setObjectName("frmSubModal");
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setWindowTitle(QStringLiteral("Calvor Desktop"));
    // The whole screen, also where the platform has no full-screen state.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
    setWindowState(Qt::WindowFullScreen);
    // The whole login session wears the blue theme.
    ApplyTheme(this, TTheme::Blue);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FRectangle1 = new TLoginDimmer(this);
    FRectangle1->setObjectName("Rectangle1");
    layout->addWidget(FRectangle1);

    FTimer1 = new QTimer(this);
    FTimer1->setObjectName("Timer1");
    FTimer1->setInterval(StartDelayMs);
    FTimer1->setSingleShot(true);
    connect(FTimer1, &QTimer::timeout, this, &TfrmSubModal::Timer1Timer);
}

TfrmSubModal::~TfrmSubModal()
{
    // Deleted here, while the host's members still exist, rather than left to the base class
    // destructor.
    delete FLoginForm;
}

void TfrmSubModal::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window can receive several show events; the flag lets only the first one start the login.
    if (!FStarted) {
        FStarted = true;
        FTimer1->start();
    }
}

void TfrmSubModal::Timer1Timer()
{
    FTimer1->stop();
    Guarded::Show([this] { RunLoginDialog(); });
}

void TfrmSubModal::RunLoginDialog()
{
    if (!FLoginForm) {
        FLoginForm = new TfrmLogin(this, FLoginOptions);
        connect(FLoginForm, &QDialog::finished, this, &TfrmSubModal::LoginFinished);
    }
    FLoginForm->setWindowModality(Qt::ApplicationModal);
    // Returns at once, so the result comes through the finished signal connected above.
    FLoginForm->open();
}

void TfrmSubModal::LoginFinished(int result)
{
    if (FLoginForm) {
        FLoginForm->hide();
        // This slot runs inside the form's own finished signal, so deleting it directly would
        // destroy the sender in mid-call. The pointer is cleared now so that RunLoginDialog does
        // not reopen the old form.
        FLoginForm->deleteLater();
        FLoginForm = nullptr;
    }
    if (result == TfrmLogin::mrSignedIn || result == TfrmLogin::mrCancelled) {
        done(result);
        return;
    }
    Guarded::Show([this] {
        ApplyApplicationTheme(TTheme::Blue);
        ShowConfig();
    });
}

void TfrmSubModal::ShowConfig()
{
    // Without a container there is nowhere to show the settings, so the user goes straight back to
    // the login.
    if (!FrameStandContainer) {
        RunLoginDialog();
        return;
    }
    TFrameStand *stand = FrameStandContainer->FrameStandDialogs();
    QPointer<TfrmSubModal> self(this);
    auto backToLogin = [self](TFrameInfo *info) {
        QPointer<TFrameInfo> box(info);
        info->Hide([self, box] {
            // The box is not used again: each visit makes a fresh one.
            if (box)
                box->Close();
            if (self)
                Guarded::Show([self] { self->RunLoginDialog(); });
        });
    };
    // The stand outlives a visit to the settings. Without clearing, a second visit would add both
    // actions again beside the earlier ones.
    stand->CommonActions().Clear();
    stand->CommonActions().Add("Close*", backToLogin);
    stand->CommonActions().Add("Save*", [backToLogin](TFrameInfo *info) {
        // Saving comes first, while the box and its frame still exist; backToLogin then hides and
        // closes it.
        info->FrameAs<TfraConfig>()->SaveIfChanged();
        backToLogin(info);
    });
    TFrameInfo *info = stand->NewFrame<TfraConfig>(this, "lightBoxSettings");
    info->FrameAs<TfraConfig>()->Init();
    info->Show();
}

void TfrmSubModal::keyPressEvent(QKeyEvent *event)
{
    // Escape does not end the login.
    if (event->key() == Qt::Key_Escape) {
        // QDialog's handler would turn Escape into reject(), which ends the session as cancelled.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Ignored while a sign-in is running. With the settings box open FLoginForm is null, so closing
// then ends the session as cancelled.
void TfrmSubModal::reject()
{
    // Closing the dimmer ends the login like the login form's close button.
    if (!FLoginForm || !FLoginForm->IsSigningIn())
        done(TfrmLogin::mrCancelled);
}

int RunLoginHost(const TLoginFormOptions &loginOptions)
{
    TfrmSubModal host(nullptr, loginOptions);
    return host.exec();
}
