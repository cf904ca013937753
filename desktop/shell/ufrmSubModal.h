#pragma once
// The login host: a borderless form over the whole screen that dims it and,
// 50 ms after it is shown, opens the login form. Its modal result is 1 when
// the user signed in and 2 when the login form was closed with its close
// button; the settings link shows the server-choice box over the dimmer and
// then the login form again.
//
//   TfrmSubModal host;
//   if (host.exec() == 1) ... open the main window

#include "ufrmLogin.h"

#include <QDialog>
#include <QPointer>

class QTimer;

// The host's dimmer: black at 0.7 over everything behind the host.
class TLoginDimmer : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override;
};

class TfrmSubModal : public QDialog
{
    Q_OBJECT
public:
    static constexpr int StartDelayMs = 50;

    explicit TfrmSubModal(QWidget *parent = nullptr, const TLoginFormOptions &loginOptions = {});
    ~TfrmSubModal() override;

    // Creates the login form when none exists and shows it modally; its
    // result decides what follows. The form is freed in every case.
    void RunLoginDialog();
    // The server-choice box over the dimmer; closing or saving it opens the
    // login form again.
    void ShowConfig();

    // The login form while it is open.
    TfrmLogin *LoginForm() const { return FLoginForm; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Timer1Timer();
    void LoginFinished(int result);

    const TLoginFormOptions FLoginOptions;
    QPointer<TfrmLogin> FLoginForm;
    bool FStarted = false;

    QWidget *FRectangle1 = nullptr;
    QTimer *FTimer1 = nullptr;
};

// Shows the host modally and returns its result: the login module's
// RunLoginHost.
int RunLoginHost(const TLoginFormOptions &loginOptions = {});
