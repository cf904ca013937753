/*
 * Drives real login windows with simulated typing and clicks, then reads back what the window
 * shows, what the fake servers received and what the host returned. init() starts the shared
 * fixture and cleanup() destroys the host before stopping it. A test first sets the mode and the
 * canned replies on the fixture, then OpenHost() shows the host and hands back its form. Server
 * answers arrive through the event loop, so their outcomes are polled with the QTRY macros. The
 * start-up tests at the end leave OpenHost() aside and let a timer play the user, because the
 * login blocks its caller.
 */
#include "LoginTestFixture.h"
#include "TestTimeScale.h"
#include "TypedText.h"
#include "UiStallMeter.h"

#include "Frame.Config.h"
#include "Frame.Dialog.h"
#include "Frame.Toast.Error.h"
#include "uClickLabel.h"
#include "uDesktopLogin.h"
#include "uFMXTEditAdjustHeight.h"
#include "ufrmLogin.Rules.h"
#include "ufrmLogin.h"
#include "ufrmMain.h"
#include "ufrmNewAccount.h"
#include "ufrmSubModal.h"
#include "vesk.ksLoadingIndicator.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTimer>
#include <QToolButton>

// The login host and the login form against the fake identity provider and
// the fake local server: the enabling and caps-lock rules, the keys, every
// sign-in outcome of both modes (mapped refusals, transport errors, a late
// result), the password reset, the settings link, the close button and the
// new-account hook, and the whole start-up from the login to the main window.
class tst_LoginForm : public QObject
{
    Q_OBJECT

    TLoginTestFixture fx;
    // Owns the host window of the running test. The tests keep plain pointers to its login form,
    // which are valid only while the host keeps that form: the close button and the settings link
    // both make it go away.
    std::unique_ptr<TfrmSubModal> host;

    // The host shown, and its login form once it opened.
    TfrmLogin *OpenHost(const TLoginFormOptions &options = {})
    {
        // The form is set up from what the fixture holds at this point, so UseLocalServer() and
        // the canned routes come before this call in the tests.
        host = std::make_unique<TfrmSubModal>(nullptr, options);
        host->show();
        // The form opens some time after the host shows, so wait up to 3 seconds for it. QVERIFY
        // cannot be used in a function that returns a value; a null result lets the caller's
        // QVERIFY(form) stop the test instead.
        if (!QTest::qWaitFor([&] { return host->LoginForm() && host->LoginForm()->isVisible(); }, 3000))
            return nullptr;
        TfrmLogin *form = host->LoginForm();
        // Activation is tried but not required: the result of the wait is dropped, since the key
        // events of the tests are sent straight to a widget.
        form->activateWindow();
        (void)QTest::qWaitForWindowActive(form, 1000);
        return form;
    }

    // Replaces the text of an edit as a user would. The focus stays on the edit afterwards, which
    // is what makes a following PressEnter() go to the field typed last. An empty text just leaves
    // the edit cleared.
    static void Type(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->clear();
        TypeText(edit, text);
    }

    // Sends Return to the widget that holds the form's focus, or to the form itself when none
    // does. It does not wait for what the key starts, so callers poll for the outcome.
    static void PressEnter(TfrmLogin *form)
    {
        QWidget *target = form->focusWidget() ? form->focusWidget() : form;
        QTest::keyClick(target, Qt::Key_Return);
    }

    // Collects the texts of the error toasts found anywhere below the form, shown or hidden. An
    // empty list therefore means that no toast exists, and a comparison with a one-item list also
    // proves that no second toast was added.
    static QStringList Toasts(QWidget *form)
    {
        QStringList texts;
        for (TfraToastError *toast : form->findChildren<TfraToastError *>())
            texts << toast->findChild<QLabel *>("lblMessage")->text();
        return texts;
    }

    // Counts the sign-in requests that reached either server, so the same check serves both modes.
    // The number covers everything recorded since the fixture started, including a sign-in made
    // before the form opened; tests take a value first and compare later ones with it.
    int SignInRequests() const
    {
        int count = 0;
        // The comparison yields 0 or 1, which is added to the count. The provider's path is
        // matched whole, the local server's by its ending, so whatever precedes /AuthToken there
        // does not matter.
        for (const FakeRequest &request : fx.provider->requests())
            count += request.target == "/oauth/ro";
        for (const FakeRequest &request : fx.vendor->requests())
            count += request.target.endsWith("/AuthToken");
        return count;
    }

    // Builds the JSON body of a provider refusal. The description goes in unescaped, so it must
    // not hold double quotes or backslashes.
    static QByteArray OAuthRefusal(const QByteArray &description)
    {
        return "{\"error\":\"unauthorized\",\"error_description\":\"" + description + "\"}";
    }

private slots:
    void init() { QVERIFY(fx.Start()); }

    void cleanup()
    {
        // The windows go first, while the fixture and the servers they talk to still exist.
        host.reset();
        fx.Stop();
    }

    // ---- the form as it opens ----

    void cloudModeShowsTheRememberedEmail()
    {
        QString error;
        // This sign-in happens before the form opens and leaves behind the e-mail that the form is
        // expected to show again, with the box to stay logged in checked.
        QVERIFY(fx.login->Try_Login(kCloudAdmin.Login, kCloudAdmin.Password, true, error));
        TfrmLogin *form = OpenHost();
        QVERIFY(form);
        QCOMPARE(form->size(), QSize(300, 480));
        QCOMPARE(form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtUserName")->text(), kCloudAdmin.Login);
        QCOMPARE(form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtUserName")->placeholderText(), QStringLiteral("E-mail"));
        QVERIFY(form->findChild<QCheckBox *>("chkStayLogged")->isChecked());
        QVERIFY(form->findChild<QCheckBox *>("chkStayLogged")->isVisible() && form->findChild<TClickLabel *>("lblResetPassword")->isVisible());
        // The two icons exclude each other: the envelope belongs to cloud mode, the person to
        // local mode. Later tests read the mode of a form from imgUser alone.
        QVERIFY(form->findChild<QLabel *>("imgEmail")->isVisible() && !form->findChild<QLabel *>("imgUser")->isVisible());
        QVERIFY(!form->findChild<QToolButton *>("btnBack")->isVisible());
        QCOMPARE(form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtUserName")->height(), 42);
        QCOMPARE(form->findChild<TClickLabel *>("lblEnter")->text(), QStringLiteral("ENTRAR >"));
        QCOMPARE(QApplication::applicationDisplayName(), QStringLiteral("Calvor Desktop"));
        SaveScreenshot(GrabWithChildren(host.get(), {form}), "login-host-cloud");
    }

    void localModeAsksForAUserName()
    {
        // Has to precede OpenHost(), as the form takes its labels and icons from the mode in force
        // when it opens.
        fx.UseLocalServer();
        TfrmLogin *form = OpenHost();
        QVERIFY(form);
        // No sign-in came before, so there is no name to fill in.
        QCOMPARE(form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtUserName")->text(), QString());
        QCOMPARE(form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtUserName")->placeholderText(), QStringLiteral("Nome do usuário"));
        QVERIFY(!form->findChild<QCheckBox *>("chkStayLogged")->isVisible() && !form->findChild<TClickLabel *>("lblResetPassword")->isVisible());
        QVERIFY(!form->findChild<QLabel *>("imgEmail")->isVisible() && form->findChild<QLabel *>("imgUser")->isVisible());
        SaveScreenshot(GrabWithChildren(host.get(), {form}), "login-host-local");
    }

    // ---- the main button ----

    void enterButtonEnabling_data()
    {
        // A row gives the mode, the tab, the three texts to type and whether the main button must
        // end up enabled. The reset e-mail is typed only in rows with resetTab set.
        QTest::addColumn<bool>("cloud");
        QTest::addColumn<bool>("resetTab");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("resetEmail");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("cloud: e-mail and password") << true << false << "ana@example.com" << "x" << "" << true;
        QTest::newRow("cloud: no at sign") << true << false << "ana.example.com" << "x" << "" << false;
        QTest::newRow("cloud: no password") << true << false << "ana@example.com" << "" << "" << false;
        QTest::newRow("cloud: no e-mail") << true << false << "" << "x" << "" << false;
        // The part before the at sign holds a letter outside ASCII, which is enough for the
        // address to be turned down even though it has the right shape.
        QTest::newRow("cloud: accented e-mail") << true << false << "joão@example.com" << "x" << "" << false;
        // The two reset rows show that the tab decides which fields count. Here both login fields
        // are empty and the button is enabled; in the next row both are valid, yet "ana@" in the
        // reset field keeps it disabled.
        QTest::newRow("cloud reset: valid e-mail") << true << true << "" << "" << "ana@example.com" << true;
        QTest::newRow("cloud reset: invalid e-mail") << true << true << "ana@example.com" << "x" << "ana@" << false;
        QTest::newRow("local: name and password") << false << false << "operador" << "x" << "" << true;
        // Local mode asks only for a text that is not empty: this name has no at sign and would be
        // refused in cloud mode.
        QTest::newRow("local: any name") << false << false << "not an e-mail" << "x" << "" << true;
        QTest::newRow("local: no password") << false << false << "operador" << "" << "" << false;
        QTest::newRow("local: no name") << false << false << "" << "x" << "" << false;
    }

    void enterButtonEnabling()
    {
        QFETCH(bool, cloud);
        QFETCH(bool, resetTab);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, resetEmail);
        QFETCH(bool, enabled);
        if (!cloud)
            fx.UseLocalServer();
        TfrmLogin *form = OpenHost();
        QVERIFY(form);
        // The login fields are filled before the tab changes, so the reset rows can show that
        // their content has no effect there.
        Type(form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtUserName"), user);
        Type(form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtPassword"), password);
        if (resetTab) {
            QTest::mouseClick(form->findChild<TClickLabel *>("lblResetPassword"), Qt::LeftButton);
            QCOMPARE(form->CurrentTab(), TLoginTab::ResetPassword);
            QVERIFY(form->findChild<QToolButton *>("btnBack")->isVisible());
            QCOMPARE(form->findChild<TClickLabel *>("lblEnter")->text(), QStringLiteral("ENVIAR E-MAIL >"));
            Type(form->findChild<uFMXTEditAdjustHeight::TEdit *>("Edit2"), resetEmail);
        }
        QCOMPARE(form->findChild<TClickLabel *>("lblEnter")->isEnabled(), enabled);
        // The cursor is a second sign of the same state and must change together with it.
        QCOMPARE(form->findChild<TClickLabel *>("lblEnter")->cursor().shape(), enabled ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
        // The rule is also called directly with the same texts. If the form and the function ever
        // disagree, one of the two checks fails for that row.
        QCOMPARE(LoginEnterEnabled(cloud, resetTab ? TLoginTab::ResetPassword : TLoginTab::Login, user, password,
                                   resetEmail),
                 enabled);

        // Enter does nothing while the button is disabled.
        const int before = SignInRequests();
        // Return is pressed in the enabled rows too, but their outcome is left unchecked here. The
        // short wait gives a request sent by mistake time to reach the fake server before the
        // counts are compared.
        PressEnter(form);
        QTest::qWait(50);
        if (!enabled) {
            QCOMPARE(SignInRequests(), before);
            QVERIFY(form->isVisible());
        }
    }

    void capsLockNoticeFollowsTheKey()
    {
        TfrmLogin *form = OpenHost();
        QVERIFY(form);
        QVERIFY(!form->findChild<QWidget *>("lytCapsLockMessage")->isVisible());
        // The key click does not switch the real caps lock; it only makes the form look at the
        // state again. The fake state must therefore be set before the key, in both directions.
        fx.capsLock->On = true;
        QTest::keyClick(form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtPassword"), Qt::Key_CapsLock);
        QVERIFY(form->findChild<QWidget *>("lytCapsLockMessage")->isVisible());
        SaveScreenshot(GrabWithChildren(host.get(), {form}), "login-caps-lock");
        fx.capsLock->On = false;
        QTest::keyClick(form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtPassword"), Qt::Key_CapsLock);
        QVERIFY(!form->findChild<QWidget *>("lytCapsLockMessage")->isVisible());
    }

    void tabMovesBetweenTheTwoEdits()
    {
        TfrmLogin *form = OpenHost();
        QVERIFY(form);
        form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtUserName")->setFocus();
        QTest::keyClick(form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtUserName"), Qt::Key_Tab);
        QCOMPARE(form->focusWidget(), form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtPassword"));
        // From the password, Tab goes back to the user name and not on to the links or the check
        // box, so the two edits form a closed ring.
        QTest::keyClick(form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtPassword"), Qt::Key_Tab);
        QCOMPARE(form->focusWidget(), form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtUserName"));
    }

    void backButtonReturnsToTheLoginTab()
    {
        TfrmLogin *form = OpenHost();
        QVERIFY(form);
        QTest::mouseClick(form->findChild<TClickLabel *>("lblResetPassword"), Qt::LeftButton);
        // Text is left in the reset field on purpose: going back must work with the field filled
        // in.
        Type(form->findChild<uFMXTEditAdjustHeight::TEdit *>("Edit2"), "ana@example.com");
        SaveScreenshot(GrabWithChildren(host.get(), {form}), "login-reset-tab");
        // Going back has to undo what the link changed: the current tab, the visible back button
        // and the label, which read "ENVIAR E-MAIL >" in between.
        form->findChild<QToolButton *>("btnBack")->click();
        QCOMPARE(form->CurrentTab(), TLoginTab::Login);
        QVERIFY(!form->findChild<QToolButton *>("btnBack")->isVisible());
        QCOMPARE(form->findChild<TClickLabel *>("lblEnter")->text(), QStringLiteral("ENTRAR >"));
    }

    // ---- sign-in ----

    void signInSucceeds_data()
    {
        // The click is tried in one mode only; the other two rows use Return from the password
        // field, where Type() left the focus.
        QTest::addColumn<bool>("cloud");
        QTest::addColumn<bool>("byClick");
        QTest::newRow("cloud, Enter") << true << false;
        QTest::newRow("cloud, ENTRAR") << true << true;
        QTest::newRow("local, Enter") << false << false;
    }

    void signInSucceeds()
    {
        QFETCH(bool, cloud);
        QFETCH(bool, byClick);
        if (!cloud)
            fx.UseLocalServer();
        TfrmLogin *form = OpenHost();
        QVERIFY(form);
        const FakeAccount &account = cloud ? kCloudAdmin : kLocalUser;
        Type(form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtUserName"), account.Login);
        Type(form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtPassword"), account.Password);
        if (byClick)
            QTest::mouseClick(form->findChild<TClickLabel *>("lblEnter"), Qt::LeftButton);
        else
            PressEnter(form);
        // A successful sign-in closes the host by itself. Its result is 1 then, while the close
        // button gives 2, so the result tells the two endings apart.
        QTRY_VERIFY(!host->isVisible());
        QCOMPARE(host->result(), 1);
        QVERIFY(fx.login->ClientSession());
        // Comparing the client name shows that the session belongs to the account typed in and was
        // not merely created.
        QCOMPARE(fx.login->ClientSession()->ClientName(), account.ClientName);
    }

    void refusalsShowTheirTexts_data()
    {
        QTest::addColumn<bool>("cloud");
        // Says how the refusal is brought about. A positive number is the HTTP status of a canned
        // reply, -1 means the real fake service is asked with a wrong password, and -2 means the
        // right password but no owner registered. The reply column is empty for the two negative
        // values.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("shown");
        QTest::newRow("cloud: wrong password") << true << -1 << QByteArray() << "E-mail ou senha errado.";
        QTest::newRow("cloud: not verified")
            << true << 401 << OAuthRefusal("Please verify your email before logging in.")
            << "Este e-mail ainda não foi verificado.";
        QTest::newRow("cloud: blocked")
            << true << 401
            << OAuthRefusal("Your account has been blocked after multiple consecutive login attempts. We've sent "
                            "you an email with instructions.")
            << "Esta conta foi bloqueada. Verifique seu e-mail.";
        // A description the form does not know is passed on behind a general sentence. For "Too
        // many requests" the text is that sentence, a carriage return, then "Mensagem do servidor:
        // Too many requests".
        QTest::newRow("cloud: other text")
            << true << 403 << OAuthRefusal("Too many requests")
            << "Um erro inesperado ocorreu.\rMensagem do servidor: Too many requests";
        QTest::newRow("local: wrong password") << false << -1 << QByteArray() << "Senha ou usuário inválido.";
        // The password is right in this row; the missing owner is what causes the refusal.
        QTest::newRow("local: no owner user")
            << false << -2 << QByteArray() << "Empresa ainda não cadastrada. Você deve criar uma nova conta";
        // In local mode an unknown refusal is shown as received, the whole JSON body included,
        // without a sentence in front.
        QTest::newRow("local: other text")
            << false << 403 << QByteArray("{\"error\":true,\"message\":\"Licença expirada\"}")
            << "{\"error\":true,\"message\":\"Licença expirada\"}";
        // The body "oops" is not JSON and gives no message to show, so the text is the same as for
        // a lost connection to the server.
        QTest::newRow("local: refusal without a text")
            << false << 500 << QByteArray("oops") << "Um erro ocorreu. Verifique sua conexão com o servidor";
    }

    void refusalsShowTheirTexts()
    {
        QFETCH(bool, cloud);
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, shown);
        if (!cloud)
            fx.UseLocalServer();
        if (status == -2)
            fx.localAuth->setOwnerRegistered(false);
        // A canned route replaces the answer of the sign-in address in the current mode: a POST
        // for the provider, a GET for the local server. The rows with -1 and -2 skip this and get
        // the fake service's own answer.
        if (status > 0) {
            if (cloud)
                fx.provider->route("POST", "/oauth/ro", FakeResponse::json(status, reply));
            else
                fx.vendor->routeApi("GET", {"AuthToken"}, FakeResponse::json(status, reply));
        }
        TfrmLogin *form = OpenHost();
        QVERIFY(form);
        const FakeAccount &account = cloud ? kCloudAdmin : kLocalUser;
        Type(form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtUserName"), account.Login);
        // Only -1 types a wrong password. With a canned reply the refusal comes from the route,
        // whatever is typed.
        Type(form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtPassword"), status == -1 ? QStringLiteral("errada") : account.Password);
        PressEnter(form);
        // The toast breaks the line at the carriage return.
        QTRY_COMPARE(Toasts(form), QStringList{QString(shown).replace('\r', '\n')});
        // A refusal must leave the user able to try again: both windows stay, the loading
        // indicator is gone and the name typed is kept.
        QVERIFY(form->isVisible());
        QVERIFY(host->isVisible());
        QVERIFY(!form->LoadingIndicator()->IsVisible());
        QCOMPARE(form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtUserName")->text(), account.Login);
        // One picture of the toast is enough, so the other rows skip it.
        if (QTest::currentDataTag() == QLatin1String("cloud: not verified"))
            SaveScreenshot(GrabWithChildren(host.get(), {form}), "login-error-toast");
    }

    void transportErrorsShowTheConnectionTexts_data()
    {
        QTest::addColumn<bool>("cloud");
        QTest::addColumn<QString>("shown");
        QTest::newRow("cloud") << true << "Um erro ocorreu. Verifique sua conexão com a Internet";
        QTest::newRow("local") << false << "Um erro ocorreu. Verifique sua conexão com o servidor";
    }

    void transportErrorsShowTheConnectionTexts()
    {
        QFETCH(bool, cloud);
        QFETCH(QString, shown);
        if (cloud) {
            // The request gets no usable answer, so there is no server text to map. The expected
            // text names the Internet in cloud mode and the server in local mode.
            fx.provider->route("POST", "/oauth/ro", FakeResponse::drop());
        } else {
            fx.UseLocalServer();
            fx.vendor->routeApi("GET", {"AuthToken"}, FakeResponse::drop());
        }
        TfrmLogin *form = OpenHost();
        QVERIFY(form);
        const FakeAccount &account = cloud ? kCloudAdmin : kLocalUser;
        Type(form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtUserName"), account.Login);
        Type(form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtPassword"), account.Password);
        PressEnter(form);
        // The toast is the form's own way to report this for a sign-in. A lost connection during a
        // password reset goes to the error display instead.
        QTRY_COMPARE(Toasts(form), QStringList{shown});
        QVERIFY(form->isVisible());
    }

    // After a refusal the toast is up and nothing is left pending: the first
    // Enter with the corrected password signs in.
    void enterAfterAnErrorSignsInAgain_data()
    {
        QTest::addColumn<bool>("cloud");
        QTest::newRow("cloud") << true;
        QTest::newRow("local") << false;
    }

    void enterAfterAnErrorSignsInAgain()
    {
        QFETCH(bool, cloud);
        if (!cloud)
            fx.UseLocalServer();
        TfrmLogin *form = OpenHost();
        QVERIFY(form);
        const FakeAccount &account = cloud ? kCloudAdmin : kLocalUser;
        Type(form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtUserName"), account.Login);
        Type(form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtPassword"), "errada");
        PressEnter(form);
        // Waiting for the toast makes sure that the first attempt is over before the second one
        // starts.
        QTRY_COMPARE(Toasts(form).size(), 1);
        QVERIFY(!form->ErrorMessageWasShowed());
        QVERIFY(form->isVisible());
        // The first attempt is already in this number. One Return must add exactly one request:
        // none would mean the key was swallowed, two that it was sent twice.
        const int requests = SignInRequests();
        form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtPassword")->clear();
        Type(form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtPassword"), account.Password);
        PressEnter(form);
        QTRY_VERIFY(!host->isVisible());
        QCOMPARE(host->result(), 1);
        QCOMPARE(SignInRequests(), requests + 1);
    }

    // A result that comes after the bounded wait is applied in front of the
    // user: the overlay stays up and takes the form's input until it comes.
    void lateResultIsAppliedWhenItArrives_data()
    {
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("signed in late") << true;
        QTest::newRow("refused late") << false;
    }

    void lateResultIsAppliedWhenItArrives()
    {
        QFETCH(bool, succeeds);
        fx.UseLocalServer();
        // The local server's answer is a signed token for the local account, made with the signing
        // key of the fake provider, so that the late success can open a session.
        const QByteArray token = FakeIdTokenFor(kLocalUser, fx.provider->service().options().SigningKey);
        // Both rows hold their answer back for 800 ms, which leaves time to check the waiting
        // state. The refusal is the JSON that is expected to turn into the text for a wrong user
        // or password.
        fx.vendor->routeApi("GET", {"AuthToken"},
                            (succeeds ? FakeResponse::text(200, token)
                                      : FakeResponse::json(401, "{\"error\":true,\"message\":\"Invalid User or Password\"}"))
                                .withDelay(800));
        // Counts the events handled while this object lives. It starts before the form opens, so
        // opening and typing add to its ticks as well as the wait.
        UiStallMeter meter;
        TfrmLogin *form = OpenHost();
        QVERIFY(form);
        Type(form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtUserName"), kLocalUser.Login);
        Type(form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtPassword"), kLocalUser.Password);
        PressEnter(form);
        // The answer is not there yet; the form waits without holding the window.
        QVERIFY(form->IsSigningIn());
        // PressEnter() has returned with the request still open, so these checks see the form in
        // the middle of a sign-in.
        QVERIFY(form->LoadingIndicator()->IsVisible());
        QVERIFY(form->isVisible());
        // Neither the keys nor the close button do anything meanwhile.
        QTRY_COMPARE(SignInRequests(), 1);
        // Taken only after the request has reached the server. An earlier value could be 0, and
        // the comparison at the end would then fail because of the first request itself.
        const int requests = SignInRequests();
        PressEnter(form);
        // Closing is refused while the answer is pending, otherwise the form would be gone when
        // the result comes.
        QVERIFY(!form->close());
        // The click is sent to the native window at the button's position, so Qt picks the widget
        // that lies there, which is the overlay. A click sent to the button directly would go
        // around it.
        QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {},
                          form->findChild<QToolButton *>("btnCancel")->mapTo(form, form->findChild<QToolButton *>("btnCancel")->rect().center()));
        // click() needs no mouse and passes the overlay by, so the button's handler has to hold
        // back by itself.
        form->findChild<QToolButton *>("btnCancel")->click();
        QVERIFY(host->isVisible());
        if (succeeds) {
            QTRY_VERIFY(!host->isVisible());
            QCOMPARE(host->result(), 1);
        } else {
            QTRY_COMPARE(Toasts(form), QStringList{QStringLiteral("Senha ou usuário inválido.")});
            QVERIFY(!form->LoadingIndicator()->IsVisible());
            QVERIFY(!form->IsSigningIn());
        }
        // The count is still 1: the second Return was dropped, not kept for later.
        QCOMPARE(SignInRequests(), requests);
        // The 800 ms leave room for far more than 10 ticks in a window that handles its events. A
        // wait that blocks the thread would keep the number low.
        QVERIFY2(meter.Ticks() >= 10, "the window handled no events while the sign-in waited");
        meter.Report(succeeds ? "login form, slow sign-in" : "login form, slow refusal");
    }

    // ---- password reset ----

    void passwordResetSentShowsTheDialog()
    {
        TfrmLogin *form = OpenHost();
        QVERIFY(form);
        QTest::mouseClick(form->findChild<TClickLabel *>("lblResetPassword"), Qt::LeftButton);
        Type(form->findChild<uFMXTEditAdjustHeight::TEdit *>("Edit2"), kCloudAdmin.Login);
        PressEnter(form);
        // By the time the reset is no longer pending the dialog must already exist, so it is
        // looked up once without polling. Its appearance on screen may take longer and is polled
        // below.
        QTRY_VERIFY(!form->IsResetting());
        // The service received one request, for the address typed in the reset tab.
        QCOMPARE(fx.provider->service().passwordResets(), QStringList{kCloudAdmin.Login});
        auto *dialog = form->findChild<TfraDialog *>();
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel *>("lblTitle")->text(), QStringLiteral("Alterar senha"));
        QCOMPARE(dialog->TextMessage()->text(),
                 QStringLiteral("Mensagem para trocar a senha foi enviada para o email ") + kCloudAdmin.Login);
        QCOMPARE(dialog->findChild<QToolButton *>("btnOk")->text(), QStringLiteral("Entendi"));
        QTRY_VERIFY(dialog->isVisible());
        SaveScreenshot(GrabWithChildren(host.get(), {form}), "login-reset-dialog");
        // Confirming the dialog is what leads back to the login tab; the change is polled because
        // it need not be finished when the click returns.
        QTest::mouseClick(dialog->findChild<QToolButton *>("btnOk"), Qt::LeftButton);
        QTRY_COMPARE(form->CurrentTab(), TLoginTab::Login);
    }

    // A provider slow to answer the reset: the main label stays disabled (a
    // second Enter sends nothing) while the window goes on handling events,
    // and the dialog comes with the answer.
    void slowPasswordResetLeavesTheWindowAlive()
    {
        // The delay and the timeout below are both scaled, so they keep their proportion on a slow
        // machine.
        fx.provider->route("POST", "/dbconnections/change_password",
                           FakeResponse::json(200, "\"ok\"").withDelay(ScaledMs(800)));
        TfrmLogin *form = OpenHost();
        QVERIFY(form);
        QTest::mouseClick(form->findChild<TClickLabel *>("lblResetPassword"), Qt::LeftButton);
        Type(form->findChild<uFMXTEditAdjustHeight::TEdit *>("Edit2"), kCloudAdmin.Login);
        // Created after the typing, so its ticks count from the moment the reset is sent.
        UiStallMeter meter;
        PressEnter(form);
        QVERIFY(form->IsResetting());
        QVERIFY(!form->findChild<TClickLabel *>("lblEnter")->isEnabled());
        // The second Return falls into the open request. The count at the end must be 1, where a
        // form that accepted the key would give 2.
        PressEnter(form);
        QTRY_VERIFY_WITH_TIMEOUT(!form->IsResetting(), ScaledMs(10000));
        QVERIFY2(meter.Ticks() >= 10, "the window handled no events while the reset waited");
        meter.Report("login form, slow password reset");
        QVERIFY(form->findChild<TfraDialog *>());
        // The label has to come back once the answer is in, or the user could not ask again.
        QVERIFY(form->findChild<TClickLabel *>("lblEnter")->isEnabled());
        int resets = 0;
        // Adds 1 for a request whose path begins with the reset address, so a query after it would
        // not matter.
        for (const FakeRequest &request : fx.provider->requests())
            resets += request.target.startsWith("/dbconnections/change_password");
        QCOMPARE(resets, 1);
    }

    void passwordResetRefusedShowsTheToast()
    {
        fx.provider->route("POST", "/dbconnections/change_password",
                           FakeResponse::json(400, "{\"error\":\"bad.email\"}"));
        TfrmLogin *form = OpenHost();
        QVERIFY(form);
        QTest::mouseClick(form->findChild<TClickLabel *>("lblResetPassword"), Qt::LeftButton);
        Type(form->findChild<uFMXTEditAdjustHeight::TEdit *>("Edit2"), kCloudAdmin.Login);
        PressEnter(form);
        QTRY_VERIFY(!form->IsResetting());
        // The provider's own code "bad.email" is not shown; the user gets a general text. The form
        // stays in the reset tab so that the address can be corrected.
        QCOMPARE(Toasts(form), QStringList{QStringLiteral("Ocorreu algum erro. Contacte a Vesk")});
        QCOMPARE(form->CurrentTab(), TLoginTab::ResetPassword);
        QVERIFY(!form->findChild<TfraDialog *>());
    }

    // Unlike a refusal, a reset without an answer makes no toast of its own: the error leaves the
    // form and arrives once, as an error, at the display that the fixture records.
    void passwordResetTransportErrorReachesTheErrorDisplay()
    {
        fx.provider->route("POST", "/dbconnections/change_password", FakeResponse::drop());
        TfrmLogin *form = OpenHost();
        QVERIFY(form);
        QTest::mouseClick(form->findChild<TClickLabel *>("lblResetPassword"), Qt::LeftButton);
        Type(form->findChild<uFMXTEditAdjustHeight::TEdit *>("Edit2"), kCloudAdmin.Login);
        PressEnter(form);
        QTRY_VERIFY(!form->IsResetting());
        QCOMPARE(fx.shown.size(), 1);
        QCOMPARE(fx.shown.first().Kind, TMessageKind::Error);
        QVERIFY(form->isVisible());
    }

    // ---- the other ways out ----

    void closeButtonEndsTheLogin()
    {
        TfrmLogin *form = OpenHost();
        QVERIFY(form);
        QTest::mouseClick(form->findChild<QToolButton *>("btnCancel"), Qt::LeftButton);
        QTRY_VERIFY(!host->isVisible());
        // 2 stands for the cancelled login, against 1 after a sign-in.
        QCOMPARE(host->result(), 2);
        // The host lets go of the form a little after it hides, so this is polled and the form
        // pointer must not be used from here on.
        QTRY_VERIFY(!host->LoginForm());
    }

    void settingsLinkOpensTheBoxAndThenTheLoginAgain_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("written");
        // Both rows change the same fields in the box. The flag says whether the changes must be
        // found in the settings afterwards.
        QTest::newRow("SALVAR") << "SaveButton" << true;
        QTest::newRow("close") << "CloseButton" << false;
    }

    void settingsLinkOpensTheBoxAndThenTheLoginAgain()
    {
        QFETCH(QString, button);
        QFETCH(bool, written);
        TfrmLogin *form = OpenHost();
        QVERIFY(form);
        // Turns null by itself when the form is destroyed, which is how the test sees that the
        // link really ends the first form. The plain pointer dangles from then on, so the code
        // below asks the host for the new one.
        QPointer<TfrmLogin> first(form);
        QTest::mouseClick(form->findChild<TClickLabel *>("lblSettings"), Qt::LeftButton);
        QTRY_VERIFY(!first);
        auto *box = host->findChild<TfraConfig *>();
        QVERIFY(box);
        QTRY_VERIFY(box->isVisible());
        // The box opens on the stored choice, which is cloud mode, so a later change to local mode
        // can only come from this test.
        QVERIFY(box->findChild<QRadioButton *>("optVeskServer")->isChecked());
        QVERIFY(host->isVisible());
        QTest::mouseClick(box->findChild<QRadioButton *>("optRemoteServer"), Qt::LeftButton);
        // The fields are filled in for the close row as well. That row would prove little without
        // them: it has to show that edited values are thrown away.
        box->findChild<QLineEdit *>("Edit1")->setText("127.0.0.1");
        box->findChild<QSpinBox *>("NumberBox1")->setValue(fx.vendor->port());
        SaveScreenshot(host->grab(), "login-settings-box");
        // The save and close buttons belong to the frame stand around the box and not to the box,
        // so they are looked up through the stand.
        TFrameInfo *info = FrameStandContainer->FrameStandDialogs()->FrameInfoOf(box);
        QVERIFY(info);
        QTest::mouseClick(info->Stand()->findChild<QAbstractButton *>(button), Qt::LeftButton);
        // A fresh login form, in the mode now stored.
        QTRY_VERIFY(host->LoginForm() && host->LoginForm()->isVisible());
        // Three places must agree. After saving, the connection no longer uses the cloud server,
        // the new form shows the person icon and the ini file holds "0"; after closing they read
        // true, no icon and "1".
        QCOMPARE(fx.connection->Use_Vesk_Server(), !written);
        QCOMPARE(host->LoginForm()->findChild<QLabel *>("imgUser")->isVisible(), written);
        // Opened anew from the file, so the check covers what was stored on disk and not just the
        // values in memory.
        QSettings ini(TLoginTestFixture::IniPath(), QSettings::IniFormat);
        QCOMPARE(ini.value("SERVER_CONFIG/USE_VESK_SERVER").toString(), written ? "0" : "1");
        QTRY_VERIFY(!host->findChild<TfraConfig *>());
    }

    void newAccountLinkRunsTheNewAccountForm()
    {
        int runs = 0;
        bool hiddenMeanwhile = false;
        // Takes the place of the new-account form and runs inside the click, while the login form
        // waits. It notes whether that form was hidden in the meantime.
        SetNewAccountRunner([&](QWidget *loginForm) {
            ++runs;
            hiddenMeanwhile = !loginForm->isVisible();
            return 2;
        });
        TfrmLogin *form = OpenHost();
        QVERIFY(form);
        QTest::mouseClick(form->findChild<TClickLabel *>("lblNewAccount"), Qt::LeftButton);
        // Removed before the checks, because a failing QVERIFY leaves the function at once and the
        // runner holds references to its local variables.
        SetNewAccountRunner({});
        QCOMPARE(runs, 1);
        QVERIFY(hiddenMeanwhile);
        QVERIFY(form->isVisible());
        // The enabling works again.
        Type(form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtUserName"), kCloudAdmin.Login);
        Type(form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtPassword"), "x");
        QVERIFY(form->findChild<TClickLabel *>("lblEnter")->isEnabled());
    }

    void newAccountLinkOpensTheNewAccountForm()
    {
        TfrmLogin *form = OpenHost();
        QVERIFY(form);
        // The user closes the new-account form as soon as it shows.
        bool seen = false;
        bool loginHidden = false;
        QTimer user;
        // The click on the link returns only after the new-account form has ended, so nobody could
        // close that form from the lines below. The timer keeps firing in the meantime and looks
        // for the window.
        connect(&user, &QTimer::timeout, this, [&] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                auto *account = qobject_cast<TfrmNewAccount *>(window);
                if (!account || !account->isVisible())
                    continue;
                seen = true;
                // Read before the close button is pressed, since the login form comes back after
                // it.
                loginHidden = !form->isVisible();
                account->findChild<QToolButton *>("btnCancel")->click();
            }
        });
        user.start(20);
        QTest::mouseClick(form->findChild<TClickLabel *>("lblNewAccount"), Qt::LeftButton);
        // The form has been closed by now. Without the tick that closes it the click above would
        // not have returned.
        user.stop();
        QVERIFY(seen);
        QVERIFY(loginHidden);
        QVERIFY(form->isVisible());
        // Typing into the login form again shows that it takes input and that its rule for the
        // main button is active after the return.
        Type(form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtUserName"), kCloudAdmin.Login);
        Type(form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtPassword"), "x");
        QVERIFY(form->findChild<TClickLabel *>("lblEnter")->isEnabled());
    }

    // ---- the whole start-up ----

    void startUpSignsInAndOpensTheMainWindow_data()
    {
        QTest::addColumn<bool>("cloud");
        QTest::newRow("cloud") << true;
        QTest::newRow("local") << false;
    }

    void startUpSignsInAndOpensTheMainWindow()
    {
        QFETCH(bool, cloud);
        if (!cloud)
            fx.UseLocalServer();
        const FakeAccount &account = cloud ? kCloudAdmin : kLocalUser;
        // The main window asks for information once it opens; an empty object is enough of an
        // answer for this test.
        fx.vendor->routeApi("GET", {"Informations", "*"}, FakeResponse::json(200, "{}"));
        // The user at the keyboard, once the login form shows.
        QTimer user;
        bool typed = false;
        connect(&user, &QTimer::timeout, this, [&] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                auto *form = qobject_cast<TfrmLogin *>(window);
                // The timer goes on firing during the sign-in, when the form is still visible. The
                // flag is set before the typing, so a later tick cannot type or click a second
                // time.
                if (!form || !form->isVisible() || typed)
                    continue;
                typed = true;
                Type(form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtUserName"), account.Login);
                Type(form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtPassword"), account.Password);
                QTest::mouseClick(form->findChild<TClickLabel *>("lblEnter"), Qt::LeftButton);
            }
        });
        user.start(20);
        // The fixture's module is destroyed and the global pointer cleared, so that
        // CreateDesktopLogin() starts from nothing as in a real start-up.
        fx.login.reset();
        dmLogin = nullptr;
        TDesktopLoginOptions options;
        // Returns when the login has ended and the main window is there, which is why the checks
        // below do not poll.
        CreateDesktopLogin(options);
        // The new module is reached through the global pointer and handed to the fixture, which
        // owns it from here on.
        fx.login.reset(dmLogin);
        QVERIFY(typed);
        QVERIFY(frmMain);
        QVERIFY(frmMain->isVisible());
        QCOMPARE(frmMain->findChild<TElidedLabel *>("lblBtnOptions")->text(), account.ClientName + "\r\n" + account.CompanyName);
        // The first page depends on the mode: the dashboard for the cloud account, the gensets for
        // the local one.
        QCOMPARE(frmMain->CurrentPage(), cloud ? TMainPage::Dashboard : TMainPage::Gensets);
        // Neither the host nor the login form may remain among the top-level windows, not even
        // hidden.
        for (QWidget *window : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<TfrmSubModal *>(window) && !qobject_cast<TfrmLogin *>(window));
    }

    void startUpEndsWhenTheLoginIsClosed()
    {
        QTimer user;
        // Presses the close button whenever a tick finds the login form visible; once it is hidden
        // the ticks do nothing.
        connect(&user, &QTimer::timeout, this, [&] {
            for (QWidget *window : QApplication::topLevelWidgets())
                if (auto *form = qobject_cast<TfrmLogin *>(window); form && form->isVisible())
                    form->findChild<QToolButton *>("btnCancel")->click();
        });
        user.start(20);
        int terminations = 0;
        TLoginModuleConfig config;
        config.MachineGuid = QStringLiteral("3f2a9c4e8b7d41a6b05e9d2c7f1a8e63");
        config.ComputerName = QStringLiteral("PC-01");
        // The real login host runs here, while the two steps after it are replaced so that the
        // test can observe them.
        config.RunLoginHost = [] { return RunLoginHost(); };
        // QFAIL leaves just the lambda, but the failure is recorded and the test counts as failed.
        config.CreateMainWindow = [] { QFAIL("no main window after a cancelled login"); };
        // Counts the request to end the program in place of ending it, which would stop the test
        // run.
        config.Terminate = [&] { ++terminations; };
        fx.login = std::make_unique<TdmLogin>(config);
        dmLogin = fx.login.get();
        // Runs the login and comes back after the timer has closed the form, so the result can be
        // checked at once: one termination and no main window.
        fx.login->DataModuleCreate();
        QCOMPARE(terminations, 1);
        QVERIFY(!frmMain);
    }
};

QTEST_MAIN(tst_LoginForm)
#include "tst_LoginForm.moc"
