/*
 * Drives a real new-account form with simulated mouse and key input and compares what it shows
 * with what two fake servers recorded. init() starts the servers in cloud mode; a test then
 * scripts replies, changes settings or switches to local mode before it builds the form. After
 * that it fills the edits, sends, waits until IsCreating() is false and looks at toasts, dialog,
 * texts and request lists. The helpers share the fixture's client, company store and form, and
 * cleanup() takes these down in an order that lets background work end first. Table-driven tests
 * come in pairs: a _data slot supplies rows and the slot of the same name runs once per row.
 */
#include "Calvor.Desktop.DataModule.CheckConnection.h"
#include "Calvor.FrameStand.h"
#include "FakeLocalUsers.h"
#include "TestTimeScale.h"
#include "UiStallMeter.h"
#include "FakeUserDirectory.h"
#include "FakeVendorServer.h"
#include "Frame.Dialog.h"
#include "Frame.Toast.Error.h"
#include "ShellLookSamples.h"
#include "SignedInClient.h"
#include "uAppSettings.h"
#include "uFMXTEditAdjustHeight.h"
#include "uMessageNotifier.h"
#include "ufrmNewAccount.Rules.h"
#include "ufrmNewAccount.h"
#include "vesk.ksLoadingIndicator.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTcpServer>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>

#include <memory>

// sendChecksInOrder_data() uses this struct as a table column, which Qt Test accepts only for
// types known to the meta-type system. The macro has to stand at global scope, so it comes before
// the unnamed namespace.
Q_DECLARE_METATYPE(TNewAccountFields)

// The new-account form with real widgets, end to end against the fake
// identity provider (user directory) and the fake vendor server (company,
// local owner) over TLS: the checks that enable "ENVIAR", the keys, every
// message of both modes and the way back to the login form.
namespace {

// init() gives this code both to the settings and to the fake company server, so the two agree.
// The "company-refused" scenario changes only the settings, which produces the mismatch.
const QString kAccessCode = QStringLiteral("QWERTYUIOPAS");
// Expected back unchanged in the look-up request, as "Bearer " followed by this text.
const QString kManagementToken = QStringLiteral("management.token.value");

// The accented letters make the later comparisons cover the text encoding on the way through JSON
// as well.
const QString kCompany = QStringLiteral("Geradores Área Sul");
const QString kEmail = QStringLiteral("ana@example.com");
const QString kAdmin = QStringLiteral("Ana Souza");
// Needs lower-case letters, because one row uses toUpper() to get a confirmation that differs only
// in case: "S3NHA!" against "s3nha!".
const QString kPassword = QStringLiteral("s3nha!");

// The text as NewAccountSuccessTexts() holds it, with a carriage return between the two sentences.
// The dialog's label has a line feed there, so a comparison with the label must replace it first.
QString CloudSuccessMessage()
{
    return QStringLiteral("Sua conta foi criada com sucesso!\rNós mandamos uma mensagem para seu e-mail para "
                          "verificar que ele é verdadeiro. Clique no link que lhe enviamos");
}

// The braces fill the struct by position, so the arguments must follow its member order. All five
// are strings, so the compiler would not notice two of them swapped.
TNewAccountFields FieldsOf(const QString &company, const QString &email, const QString &admin,
                           const QString &password, const QString &confirmation)
{
    return {company, email, admin, password, confirmation};
}

// A body that is not a JSON object gives an empty object, so the caller's comparisons of single
// values fail with a readable message.
QJsonObject BodyOf(const FakeRequest &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

// A port on which nothing listens.
quint16 ClosedPort()
{
    QTcpServer probe;
    // Port 0 asks the system to pick a free port.
    probe.listen(QHostAddress::LocalHost, 0);
    // Read before close(), because a server that no longer listens reports port 0.
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace

// Qt Test calls initTestCase() once, and init() and cleanup() around each test function and each
// table row. Every row therefore starts with new servers and empty request lists, and no row
// depends on another.
class tst_NewAccount : public QObject
{
    Q_OBJECT

    // Nobody signs in: the form works before any sign-in.
    SignedInClient client;
    // Holds the companies and local users the fake vendor server creates. Ownership is shared with
    // that server; this reference lets tests seed users beforehand and read the outcome
    // afterwards.
    std::shared_ptr<FakeLocalUsers> company;
    // Null until NewForm() has run. The helpers below use it without a check, so a test calls
    // NewForm() before any of them except UseLocalServer() and ChangeSettings().
    std::unique_ptr<TfrmNewAccount> form;
    // Texts that reached the program's message notifier and not the form. cleanup() fails the test
    // if there are any, since the form is expected to show its messages itself.
    QStringList defaultDisplayErrors;

    // Port 0 keeps the port the client sets; another value replaces it afterwards, which
    // localRefusals() uses to point at a port where nobody listens. Tests call this before
    // NewForm().
    void UseLocalServer(quint16 port = 0)
    {
        client.UseLocalServer();
        if (port)
            client.connection->setServerPort(port);
    }

    // Edits the client's own copy and then publishes the whole of it, so values set by init() or
    // by an earlier change are kept.
    void ChangeSettings(const std::function<void(TAppSettings &)> &change)
    {
        change(client.settings);
        SetAppSettings(client.settings);
    }

    // The fixture keeps ownership and a second call replaces the first form, so the returned
    // pointer is valid until the next NewForm() or cleanup().
    TfrmNewAccount *NewForm(const TNewAccountFormOptions &options = {})
    {
        form = std::make_unique<TfrmNewAccount>(nullptr, options);
        form->show();
        // Visibility, focus and simulated clicks are reliable only once the window is on screen.
        // QVERIFY contains a plain return and cannot be used in a function that returns a pointer,
        // hence the warning.
        if (!QTest::qWaitForWindowExposed(form.get()))
            qWarning("form not exposed");
        QCoreApplication::processEvents();
        return form.get();
    }

    // Sets the edits directly, without keystrokes; buttonFollowsTyping() covers real typing. The
    // edits are found by object name, so a rename in the form has to be repeated here.
    void Fill(const TNewAccountFields &fields)
    {
        form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtCompanyName")->setText(fields.CompanyName);
        form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtEmail")->setText(fields.Email);
        form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtAdminName")->setText(fields.AdminName);
        form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtPassword")->setText(fields.Password);
        form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtPasswordConfirmation")->setText(fields.PasswordConfirmation);
    }

    // TextsAsTyped() compares with these same values, so the two must change together.
    void FillValid() { Fill(FieldsOf(kCompany, kEmail, kAdmin, kPassword, kPassword)); }

    // A click on "ENVIAR": returns once the result is shown (or the wait ended).
    // Clicks "send" and waits until the creation it started has ended.
    void ClickSend()
    {
        // "ENVIAR" is a label and not a button, so the test sends it a mouse click at its centre.
        QTest::mouseClick(form->findChild<QLabel *>("lblCreateAccount"), Qt::LeftButton);
        // Lets anything the click queued run before IsCreating() is first read; otherwise the wait
        // below could end before the creation has begun.
        QCoreApplication::processEvents();
        // The wait keeps the event loop running, so replies can arrive and the form can show them.
        // If the click started nothing, the condition holds at once and the call returns without
        // delay. A timeout is recorded as a failure but leaves only this helper, not the calling
        // test.
        QTRY_VERIFY_WITH_TIMEOUT(!form->IsCreating(), ScaledMs(15000));
    }

    // True only if the label is enabled and also shows the hand cursor. An enabled label with the
    // forbidden cursor gives a warning and false, so a test that expects an enabled button fails
    // on a wrong cursor too.
    bool SendEnabled() const
    {
        const bool enabled = form->findChild<QLabel *>("lblCreateAccount")->isEnabled();
        const Qt::CursorShape cursor = form->findChild<QLabel *>("lblCreateAccount")->cursor().shape();
        if (cursor != (enabled ? Qt::PointingHandCursor : Qt::ForbiddenCursor))
            qWarning("cursor does not match the enabling");
        return enabled && cursor == Qt::PointingHandCursor;
    }

    // Lists a toast for as long as its object exists below the form, in the order of creation. A
    // second refusal therefore adds an entry and does not replace the first.
    QStringList ToastTexts() const
    {
        QStringList texts;
        for (TfraToastError *toast : form->findChildren<TfraToastError *>())
            texts << toast->findChild<QLabel *>("lblMessage")->text();
        return texts;
    }

    // Null stands for no dialog as well as for several, so a non-null result also proves that
    // exactly one was opened.
    TfraDialog *ShownDialog() const
    {
        const QList<TfraDialog *> dialogs = form->findChildren<TfraDialog *>();
        return dialogs.size() == 1 ? dialogs.first() : nullptr;
    }

    // The address look-up is a GET on the same path, so the method has to be compared too. path()
    // gives the path without the leading slash that route() takes.
    QList<FakeRequest> ProviderUserPosts() const
    {
        QList<FakeRequest> posts;
        for (const FakeRequest &request : client.provider->requests())
            if (request.method == "POST" && request.path() == QLatin1String("api/v2/users"))
                posts << request;
        return posts;
    }

    // Holds only after FillValid(). Tests that type other values, such as the login "ana", compare
    // the edits themselves.
    bool TextsAsTyped() const
    {
        return form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtCompanyName")->text() == kCompany && form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtEmail")->text() == kEmail
               && form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtAdminName")->text() == kAdmin && form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtPassword")->text() == kPassword
               && form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtPasswordConfirmation")->text() == kPassword;
    }

    // Sends both halves of the keystroke, then lets queued events run so that the caller can check
    // the effect at once. tabFollowsTheFormsOrder() sends the halves itself because it looks at
    // the focus between them.
    void ReleaseKey(QWidget *widget, Qt::Key key)
    {
        QTest::keyPress(widget, key);
        QTest::keyRelease(widget, key);
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        // Takes the time out of the frames' animations, so the tests can look at toasts and
        // dialogs without waiting for them to move into place.
        TFrameStand::SetAnimationDurationScale(0);
        // Stays installed for the whole run and captures the fixture, which outlives all the
        // tests. It only collects; the judgement is left to cleanup().
        MessageNotifier::SetHandler([this](TMessageKind, const QString &text) {
            defaultDisplayErrors << text;
            return true;
        });
    }

    // The options, including both callbacks, have to be complete before Start(), which takes them
    // as its argument.
    void init()
    {
        defaultDisplayErrors.clear();
        SignedInClientOptions options;
        options.SignIn = false;
        options.WithLogin = false;
        options.ManagementToken = kManagementToken;
        options.WithFrameStands = true;
        // Shorter than the wait in ClickSend(), so an unanswered request ends as a message on the
        // form and not as a test timeout. A cloud creation makes up to three requests in turn: 3 x
        // 3000 ms = 9000 ms, below the unscaled 15000 ms. It is also well above the 400 ms delay
        // used for the slow reply.
        options.RequestTimeoutMs = 3000;
        options.Settings = [](TAppSettings &settings) { settings.CompanyAccessCode = kAccessCode; };
        // Puts the company store into the vendor server while the client is starting, so it is in
        // place before a test sends its first request. Nobody signs in, but the tests still need
        // this step, because it is what sets the company member.
        options.BeforeSignIn = [this](SignedInClient &started) {
            FakeLocalUsersOptions companyOptions;
            companyOptions.accessCode = kAccessCode;
            company = started.vendor->install(std::make_shared<FakeLocalUsers>(companyOptions));
        };
        QVERIFY(client.Start(options));
        // The mode is kept in the program's INI file: every test starts in
        // cloud mode, at the fake.
        QVERIFY(client.connection->Use_Vesk_Server());
        // Proves that cloud mode points at this test's own server. Without that, the request
        // counts read from the server would say nothing about the form.
        QCOMPARE(client.connection->ServerPort(), client.vendor->port());
    }

    void cleanup()
    {
        // A creation still running (a failed test) ends before what it uses goes.
        QThreadPool::globalInstance()->waitForDone();
        QVERIFY2(defaultDisplayErrors.isEmpty(), qPrintable(defaultDisplayErrors.join('\n')));
        // The form goes while the client and its servers still exist, because it works through
        // them.
        form.reset();
        // Objects released with deleteLater() normally wait for the event loop. Sending these
        // events here, for all receivers, destroys them before the client stops.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        client.Stop();
        // Dropped last, once the server that answers requests from this store has stopped.
        company.reset();
    }

    // ---- the checks of "ENVIAR" --------------------------------------------------

    void sendChecksInOrder_data()
    {
        QTest::addColumn<bool>("cloud");
        QTest::addColumn<TNewAccountFields>("fields");
        // Held as an int so that the enum itself needs no meta-type declaration; the row helper
        // and the comparisons convert it.
        QTest::addColumn<int>("check");
        const auto row = [](const char *name, bool cloud, const TNewAccountFields &fields, TNewAccountCheck check) {
            QTest::newRow(name) << cloud << fields << int(check);
        };
        using C = TNewAccountCheck;
        // Several checks fail here at once, and the company name must be the one reported because
        // it comes first.
        row("cloud: all empty", true, FieldsOf("", "", "", "", ""), C::CompanyNameEmpty);
        row("cloud: no company, all else right", true, FieldsOf("", kEmail, kAdmin, kPassword, kPassword),
            C::CompanyNameEmpty);
        row("cloud: no e-mail", true, FieldsOf(kCompany, "", kAdmin, kPassword, kPassword), C::EmailInvalid);
        row("cloud: no at sign", true, FieldsOf(kCompany, "ana.example.com", kAdmin, kPassword, kPassword),
            C::EmailInvalid);
        // The letter ã has the code 227, so the address is refused although it has an at sign and
        // a domain.
        row("cloud: character above 127", true, FieldsOf(kCompany, QStringLiteral("anã@example.com"), kAdmin,
                                                           kPassword, kPassword),
            C::EmailInvalid);
        // Both the address and the password are wrong, which fixes their order: the address is
        // checked before the password.
        row("cloud: bad e-mail before empty password", true, FieldsOf(kCompany, "ana@", kAdmin, "", ""),
            C::EmailInvalid);
        // Password and confirmation are equal here, both empty, so only a separate check for an
        // empty password can catch this.
        row("cloud: no password", true, FieldsOf(kCompany, kEmail, kAdmin, "", ""), C::PasswordEmpty);
        // The confirmation differs from the empty password too, but the empty password must be
        // reported first.
        row("cloud: no password but a confirmation", true, FieldsOf(kCompany, kEmail, kAdmin, "", kPassword),
            C::PasswordEmpty);
        row("cloud: confirmation differs", true, FieldsOf(kCompany, kEmail, kAdmin, kPassword, "outra"),
            C::ConfirmationDiffers);
        row("cloud: confirmation differs in case", true,
            FieldsOf(kCompany, kEmail, kAdmin, kPassword, kPassword.toUpper()), C::ConfirmationDiffers);
        // The texts are compared as typed, without trimming: "s3nha! " is not "s3nha!".
        row("cloud: confirmation with a trailing blank", true,
            FieldsOf(kCompany, kEmail, kAdmin, kPassword, kPassword + " "), C::ConfirmationDiffers);
        row("cloud: no confirmation", true, FieldsOf(kCompany, kEmail, kAdmin, kPassword, ""),
            C::ConfirmationDiffers);
        row("cloud: all right", true, FieldsOf(kCompany, kEmail, kAdmin, kPassword, kPassword), C::Ok);
        // The administrator's name takes no part in the checks of either mode; the last local row
        // leaves it empty as well.
        row("cloud: no administrator name needed", true, FieldsOf(kCompany, kEmail, "", kPassword, kPassword),
            C::Ok);
        row("local: all empty", false, FieldsOf("", "", "", "", ""), C::CompanyNameEmpty);
        // In local mode the same edit holds a login, which only has to be non-empty.
        row("local: no login", false, FieldsOf(kCompany, "", kAdmin, kPassword, kPassword), C::LoginEmpty);
        row("local: no password", false, FieldsOf(kCompany, "ana", kAdmin, "", ""), C::PasswordEmpty);
        row("local: confirmation differs", false, FieldsOf(kCompany, "ana", kAdmin, kPassword, "x"),
            C::ConfirmationDiffers);
        // "ana" has no at sign and would give EmailInvalid in cloud mode.
        row("local: a login that is no address", false, FieldsOf(kCompany, "ana", "", kPassword, kPassword),
            C::Ok);
    }
    // Tests each row twice: first the rule functions alone, then the same fields through the
    // widgets. A failure in the second half only points at the form's wiring and not at the rules.
    void sendChecksInOrder()
    {
        QFETCH(bool, cloud);
        QFETCH(TNewAccountFields, fields);
        QFETCH(int, check);
        QCOMPARE(int(FirstFailingNewAccountCheck(cloud, fields)), check);
        QCOMPARE(NewAccountSendEnabled(cloud, fields), check == int(TNewAccountCheck::Ok));

        // The form re-evaluates the button as the edits change.
        if (!cloud)
            UseLocalServer();
        NewForm();
        // The empty form must start disabled, so that an enabled button after Fill() is known to
        // come from the texts.
        QVERIFY(!SendEnabled());
        Fill(fields);
        QCOMPARE(SendEnabled(), check == int(TNewAccountCheck::Ok));
    }

    // Follows the button through one course of typing, with the administrator's name left empty
    // throughout. The later steps undo and redo a single condition, so each change of state has
    // one cause.
    void buttonFollowsTyping()
    {
        NewForm();
        QVERIFY(!SendEnabled());
        QCOMPARE(form->findChild<QLabel *>("lblCreateAccount")->cursor().shape(), Qt::ForbiddenCursor);
        QTest::keyClicks(form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtCompanyName"), kCompany);
        QTest::keyClicks(form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtEmail"), kEmail);
        QTest::keyClicks(form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtPassword"), kPassword);
        // All that is missing now is the confirmation, which is still empty and so differs from
        // the password.
        QVERIFY(!SendEnabled());
        QTest::keyClicks(form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtPasswordConfirmation"), kPassword);
        QVERIFY(SendEnabled());
        // Removes the last character: "s3nha" no longer equals "s3nha!".
        QTest::keyClick(form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtPasswordConfirmation"), Qt::Key_Backspace);
        QVERIFY(!SendEnabled());
        QCOMPARE(form->findChild<QLabel *>("lblCreateAccount")->cursor().shape(), Qt::ForbiddenCursor);
        // Types the removed "!" again, which makes the two texts equal once more.
        QTest::keyClicks(form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtPasswordConfirmation"), kPassword.right(1));
        QVERIFY(SendEnabled());
        form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtCompanyName")->clear();
        QVERIFY(!SendEnabled());
    }

    // Tries both ways of sending, the click and Enter, while the confirmation differs. The counts
    // can be compared with 0 because starting the client without a sign-in sends no requests.
    void disabledButtonSendsNothing()
    {
        NewForm();
        Fill(FieldsOf(kCompany, kEmail, kAdmin, kPassword, "outra"));
        ClickSend();
        ReleaseKey(form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtPasswordConfirmation"), Qt::Key_Return);
        QCOMPARE(client.provider->requestCount(), 0);
        QCOMPARE(client.vendor->requestCount(), 0);
        QVERIFY(ToastTexts().isEmpty());
        QVERIFY(form->isVisible());
    }

    // ---- the look of the mode -------------------------------------------------------

    void rowsOfTheMode_data()
    {
        QTest::addColumn<bool>("cloud");
        QTest::addColumn<QString>("prompt");
        QTest::newRow("cloud") << true << QStringLiteral("E-mail do administrador");
        QTest::newRow("local") << false << QStringLiteral("Nome do usuário");
    }
    void rowsOfTheMode()
    {
        // Checks what both modes share, such as the size and four of the prompts, and what depends
        // on the mode: the prompt, icon and input hint of the second row.
        QFETCH(bool, cloud);
        QFETCH(QString, prompt);
        if (!cloud)
            UseLocalServer();
        NewForm();
        QCOMPARE(form->UseVeskServer(), cloud);
        QCOMPARE(form->size(), QSize(300, 446));
        QCOMPARE(form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtCompanyName")->placeholderText(), QStringLiteral("Nome da empresa"));
        QCOMPARE(form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtEmail")->placeholderText(), prompt);
        QCOMPARE(form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtAdminName")->placeholderText(), QStringLiteral("Nome do administrador"));
        QCOMPARE(form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtPassword")->placeholderText(), QStringLiteral("Senha"));
        QCOMPARE(form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtPasswordConfirmation")->placeholderText(), QStringLiteral("Senha (Confirmação)"));
        QCOMPARE(form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtPassword")->echoMode(), QLineEdit::Password);
        QCOMPARE(form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtPasswordConfirmation")->echoMode(), QLineEdit::Password);
        QCOMPARE(form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtEmail")->echoMode(), QLineEdit::Normal);
        // isVisible() is true only if all parents are shown too, so this works only after
        // NewForm() has shown the form. Exactly one of the two icons may be visible in each mode.
        QCOMPARE(form->findChild<QLabel *>("imgEmail")->isVisible(), cloud);
        QCOMPARE(form->findChild<QLabel *>("imgUser")->isVisible(), !cloud);
        // The conversion to bool is needed because QCOMPARE takes two values of the same type, and
        // the masked hints are a flags value.
        QCOMPARE(bool(form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtEmail")->inputMethodHints() & Qt::ImhEmailCharactersOnly), cloud);
        QCOMPARE(form->findChild<QLabel *>("lblCreateAccount")->text(), QStringLiteral("ENVIAR"));
        QCOMPARE(form->findChild<QLabel *>("lblCalvor")->text(), QStringLiteral("calvor"));
        QVERIFY(!form->findChild<QToolButton *>("btnBack")->isVisible());
        QVERIFY(form->findChild<QToolButton *>("btnCancel")->isVisible());
        // Rows top to bottom as on screen.
        const QList<QWidget *> rows {form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtCompanyName"), form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtEmail"), form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtAdminName"), form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtPassword"),
                                     form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtPasswordConfirmation")};
        // Positions are mapped to the form because the edits may have different parents, whose own
        // coordinates could not be compared. Each row must lie strictly below the one before it.
        for (int i = 1; i < rows.size(); ++i)
            QVERIFY(rows.at(i)->mapTo(form.get(), QPoint()).y() > rows.at(i - 1)->mapTo(form.get(), QPoint()).y());
        SaveScreenshot(form.get(), cloud ? "newaccount-cloud-empty" : "newaccount-local-empty");
        Fill(FieldsOf(kCompany, cloud ? kEmail : QStringLiteral("ana"), kAdmin, kPassword, kPassword));
        SaveScreenshot(form.get(), cloud ? "newaccount-cloud-filled" : "newaccount-local-filled");
    }

    // ---- keys -------------------------------------------------------------------

    void tabFollowsTheFormsOrder()
    {
        NewForm();
        // QApplication::focusWidget() reports the focus of the active window, so the form has to
        // be active before the focus can be followed.
        form->activateWindow();
        form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtCompanyName")->setFocus();
        // Starts after the company name and ends there again, so the wrap-around is covered. The
        // administrator's name comes before the e-mail here, although on screen it stands below
        // it.
        const QList<QWidget *> order {form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtAdminName"), form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtEmail"), form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtPassword"),
                                      form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtPasswordConfirmation"), form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtCompanyName")};
        QWidget *from = form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtCompanyName");
        for (QWidget *to : order) {
            QTest::keyPress(from, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), from); // moved on release only
            QTest::keyRelease(from, Qt::Key_Tab);
            // The next key goes to the widget that has just received the focus, so the loop walks
            // the chain as a user would.
            QCOMPARE(QApplication::focusWidget(), to);
            from = to;
        }
    }

    // The counterpart of disabledButtonSendsNothing(). ReleaseKey() does not wait for the
    // creation, so the test polls for the dialog; the single request proves that press and release
    // together send only once.
    void enterSendsWhenEnabled()
    {
        NewForm();
        FillValid();
        ReleaseKey(form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtPasswordConfirmation"), Qt::Key_Return);
        QTRY_VERIFY(ShownDialog());
        QCOMPARE(ProviderUserPosts().size(), 1);
    }

    // ---- cloud mode -------------------------------------------------------------------

    void cloudCreatesCompanyAndOwner()
    {
        NewForm();
        FillValid();
        ClickSend();

        // The address look-up, the company, then its owner.
        const QList<FakeRequest> lookups = client.provider->requests();
        // The provider sees two requests, the look-up and the creation of the owner. The company
        // goes to the vendor server and is counted there.
        QCOMPARE(lookups.size(), 2);
        QCOMPARE(lookups.at(0).method, QByteArray("GET"));
        QCOMPARE(lookups.at(0).header("Authorization"), "Bearer " + kManagementToken.toUtf8());
        QVERIFY(lookups.at(0).queryValue("q").contains(kEmail));
        const QList<FakeRequest> companyRequests = client.vendor->requests();
        QCOMPARE(companyRequests.size(), 1);
        QCOMPARE(companyRequests.at(0).method, QByteArray("PUT"));
        QCOMPARE(FakeVendorServer::apiSegments(companyRequests.at(0)), QStringList {"Company"});
        // The two servers expect different credentials: the company request carries the access
        // code from the settings, the look-up the management token.
        QCOMPARE(companyRequests.at(0).header("Authorization"), "vesk " + kAccessCode.toUtf8());
        QCOMPARE(company->companies().size(), 1);
        QCOMPARE(company->companies().first().second, kCompany);
        // The number is assigned by the vendor server, so finding it again in the owner's metadata
        // proves that the company was created first and its reply was used.
        const qint64 companyId = company->companies().first().first;

        const QList<QJsonObject> users = client.directory->users();
        QCOMPARE(users.size(), 1);
        QCOMPARE(users.first().value("email").toString(), kEmail);
        const QJsonObject metadata = users.first().value("app_metadata").toObject();
        QCOMPARE(metadata.value("client_name").toString(), kAdmin);
        QCOMPARE(metadata.value("company_id").toInteger(), companyId);
        QCOMPARE(metadata.value("company_name").toString(), kCompany);
        QCOMPARE(metadata.value("is_owner").toBool(), true);
        QCOMPARE(metadata.value("is_admin").toBool(), true);
        QCOMPARE(metadata.value("can_write").toBool(), true);
        QCOMPARE(client.directory->password(users.first().value("user_id").toString()), kPassword);

        // The confirming dialog.
        TfraDialog *dialog = ShownDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel *>("lblTitle")->text(), QStringLiteral("Verifique seu e-mail!"));
        QCOMPARE(NewAccountSuccessTexts(true).Message, CloudSuccessMessage());
        // The dialog shows the carriage return as a line break.
        QCOMPARE(dialog->TextMessage()->text(), QString(CloudSuccessMessage()).replace('\r', '\n'));
        QCOMPARE(dialog->findChild<QToolButton *>("btnOk")->text(), QStringLiteral("Ok"));
        // The whole message can be read in the dialog's fixed box.
        const QRect room = dialog->TextMessage()->contentsRect();
        // heightForWidth() gives the height the wrapped text needs at the label's width; anything
        // above the room available would be cut off.
        QVERIFY(dialog->TextMessage()->heightForWidth(room.width()) <= room.height());
        QVERIFY(ToastTexts().isEmpty());
        QVERIFY(!form->LoadingIndicator()->IsVisible());
        QVERIFY(form->isVisible());
        SaveScreenshot(form.get(), "newaccount-cloud-success");

        // "Ok" empties every edit and closes the form with result 1.
        QTest::mouseClick(dialog->findChild<QToolButton *>("btnOk"), Qt::LeftButton);
        QCoreApplication::processEvents();
        // The fixture still owns the closed form, so its result and its edits can be read after it
        // has disappeared.
        QCOMPARE(form->result(), int(TfrmNewAccount::mrCreated));
        QVERIFY(!form->isVisible());
        for (QLineEdit *edit : form->findChildren<QLineEdit *>())
            QVERIFY2(edit->text().isEmpty(), qPrintable(edit->objectName()));
    }

    // toString() gives an empty text for a missing key as well, so the check accepts a client_name
    // that is empty or absent.
    void cloudAdministratorNameMayBeEmpty()
    {
        NewForm();
        Fill(FieldsOf(kCompany, kEmail, "", kPassword, kPassword));
        ClickSend();
        QVERIFY(ShownDialog());
        QCOMPARE(client.directory->users().size(), 1);
        QCOMPARE(client.directory->users().first().value("app_metadata").toObject().value("client_name").toString(),
                 QString());
    }

    void cloudRefusals_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("companies"); // companies the vendor server holds afterwards
        QTest::addColumn<int>("owners");    // owner creations asked of the provider
        // Refused at the look-up, so neither a company nor an owner is asked for: 0 and 0.
        QTest::newRow("address registered") << "registered" << EmailAlreadyRegisteredText() << 0 << 0;
        QTest::newRow("address registered in another case") << "registered-case" << EmailAlreadyRegisteredText()
                                                            << 0 << 0;
        // The look-up finds nobody and the company is made before the provider refuses the owner,
        // hence 1 and 1. The reply is shown with the same text as an address found by the look-up.
        QTest::newRow("owner refused: the user already exists")
            << "owner-exists" << EmailAlreadyRegisteredText() << 1 << 1;
        // For reasons other than an existing user, the provider's own message is shown as it came.
        QTest::newRow("owner refused: other reason")
            << "owner-weak" << QStringLiteral("PasswordStrengthError: Password is too weak") << 1 << 1;
        QTest::newRow("company refused") << "company-refused" << CompanyNotCreatedText() << 0 << 0;
        QTest::newRow("company server unreachable") << "company-unreachable" << CompanyNotCreatedText() << 0 << 0;
        // The three provider failures hit the look-up, the first request of all, so they share one
        // message and leave both counts at 0.
        QTest::newRow("provider unreachable") << "provider-unreachable" << CloudConnectionErrorText() << 0 << 0;
        QTest::newRow("provider drops the connection") << "provider-drop" << CloudConnectionErrorText() << 0 << 0;
        QTest::newRow("provider fails (5xx)") << "provider-500" << CloudConnectionErrorText() << 0 << 0;
    }
    void cloudRefusals()
    {
        QFETCH(QString, scenario);
        QFETCH(QString, message);
        QFETCH(int, companies);
        QFETCH(int, owners);
        // Sets up the failure before the form exists. Each scripted reply replaces a single method
        // and path, so with a scripted POST the look-up is still answered from the directory and
        // the creation gets as far as the owner.
        if (scenario == "registered")
            client.directory->addUser(kEmail);
        else if (scenario == "registered-case")
            client.directory->addUser(QStringLiteral("Ana@Example.COM"));
        else if (scenario == "owner-exists")
            client.provider->route("POST", "/api/v2/users",
                            FakeResponse::json(409, R"({"statusCode":409,"error":"Conflict",)"
                                                    R"("message":"The user already exists.","errorCode":"auth0_idp_error"})"));
        else if (scenario == "owner-weak")
            client.provider->route("POST", "/api/v2/users",
                            FakeResponse::json(400, R"({"statusCode":400,"error":"Bad Request",)"
                                                    R"("message":"PasswordStrengthError: Password is too weak"})"));
        else if (scenario == "company-refused")
            ChangeSettings([](TAppSettings &s) { s.CompanyAccessCode = QStringLiteral("WRONGCODEXYZ"); });
        else if (scenario == "company-unreachable")
            client.vendor->routeApi("PUT", {"Company"}, FakeResponse::drop());
        else if (scenario == "provider-unreachable")
            ChangeSettings([](TAppSettings &s) { s.TenantUrl = QStringLiteral("https://127.0.0.1:%1").arg(ClosedPort()); });
        else if (scenario == "provider-drop")
            client.provider->route("GET", "/api/v2/users", FakeResponse::drop());
        else if (scenario == "provider-500")
            client.provider->route("GET", "/api/v2/users", FakeResponse::json(503, R"({"error":"busy"})"));
        // One in the two "registered" rows, which seed a user, and 0 in the others. Comparing with
        // this number shows that no user was added.
        const int usersBefore = int(client.directory->users().size());

        NewForm();
        FillValid();
        ClickSend();

        // Compares the whole list, so a second toast fails the test just as a wrong text does.
        QCOMPARE(ToastTexts(), QStringList {message});
        QVERIFY(!ShownDialog());
        QCOMPARE(int(company->companies().size()), companies);
        QCOMPARE(int(ProviderUserPosts().size()), owners);
        QCOMPARE(int(client.directory->users().size()), usersBefore);
        // The form stays open with the texts as typed, ready for another try.
        QVERIFY(form->isVisible());
        QVERIFY(TextsAsTyped());
        QVERIFY(!form->LoadingIndicator()->IsVisible());
        QVERIFY(!form->IsCreating());
        // The texts still pass the checks, so the button must be usable again without any further
        // typing.
        QVERIFY(SendEnabled());
        if (scenario == "registered")
            SaveScreenshot(form.get(), "newaccount-cloud-registered");
    }

    // Clicks twice without touching the form in between, which shows that a refusal leaves it able
    // to send again.
    void secondToastAfterSecondRefusal()
    {
        client.directory->addUser(kEmail);
        NewForm();
        FillValid();
        ClickSend();
        ClickSend();
        // The round brackets protect the comma inside the list; with braces alone the macro would
        // take it for an argument separator.
        QCOMPARE(ToastTexts(), QStringList({EmailAlreadyRegisteredText(), EmailAlreadyRegisteredText()}));
        QCOMPARE(company->companies().size(), 0);
    }

    // ---- local-server mode ----------------------------------------------------------

    void localCreatesOwner()
    {
        // The switch comes before the form is built, as in the other local-mode tests.
        UseLocalServer();
        NewForm();
        Fill(FieldsOf(kCompany, QStringLiteral("ana"), kAdmin, kPassword, kPassword));
        ClickSend();

        const QList<FakeRequest> requests = client.vendor->requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.at(0).method, QByteArray("PUT"));
        QCOMPARE(FakeVendorServer::apiSegments(requests.at(0)), QStringList {"LocalOwnerUser"});
        // No access code is sent here, unlike the company request of cloud mode.
        QVERIFY(!requests.at(0).hasHeader("Authorization"));
        const QJsonObject body = BodyOf(requests.at(0));
        QCOMPARE(body.value("connection").toString(), QStringLiteral("CALVOR_SERVER"));
        // The login travels in the field named "email", although it need not be an address.
        QCOMPARE(body.value("email").toString(), QStringLiteral("ana"));
        QCOMPARE(body.value("password").toString(), kPassword);
        QCOMPARE(body.value("app_metadata").toObject().value("client_name").toString(), kAdmin);
        QCOMPARE(body.value("app_metadata").toObject().value("company_name").toString(), kCompany);
        // The local server creates company name and owner in one request, so the provider must not
        // be contacted at all.
        QCOMPARE(client.provider->requestCount(), 0);
        QCOMPARE(company->localUsers().size(), 1);
        QCOMPARE(company->localUsers().first().value("email").toString(), QStringLiteral("ana"));

        TfraDialog *dialog = ShownDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel *>("lblTitle")->text(), QStringLiteral("Nova conta"));
        QCOMPARE(dialog->TextMessage()->text(), QStringLiteral("Sua conta foi criada com sucesso!"));
        QCOMPARE(dialog->findChild<QToolButton *>("btnOk")->text(), QStringLiteral("Ok"));
        SaveScreenshot(form.get(), "newaccount-local-success");
        QTest::mouseClick(dialog->findChild<QToolButton *>("btnOk"), Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(form->result(), int(TfrmNewAccount::mrCreated));
        for (QLineEdit *edit : form->findChildren<QLineEdit *>())
            QVERIFY(edit->text().isEmpty());
    }

    void localRefusals_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("message");
        QTest::newRow("owner already registered") << "owner" << LocalOwnerAlreadyRegisteredText();
        // The message in the JSON reply, "x", is not what the form shows: both error replies lead
        // to the fixed text about the registered owner.
        QTest::newRow("refused with an error reply (403)") << "403" << LocalOwnerAlreadyRegisteredText();
        QTest::newRow("refused with an error reply (500)") << "500" << LocalOwnerAlreadyRegisteredText();
        QTest::newRow("server unreachable") << "unreachable" << LocalConnectionErrorText();
        QTest::newRow("connection dropped") << "drop" << LocalConnectionErrorText();
        // The status alone does not decide the text: this reply is plain text and not JSON, and is
        // reported as a connection error.
        QTest::newRow("no reply text (409)") << "409" << LocalConnectionErrorText();
    }
    void localRefusals()
    {
        QFETCH(QString, scenario);
        QFETCH(QString, message);
        // Stays 0 except in the "unreachable" row; UseLocalServer() then keeps the fake server's
        // port.
        quint16 port = 0;
        if (scenario == "owner")
            company->addLocalUser(QStringLiteral("dono"), QJsonObject {{"is_owner", true}, {"client_name", "Dono"}});
        else if (scenario == "403")
            client.vendor->routeApi("PUT", {"LocalOwnerUser"}, FakeResponse::json(403, R"({"error":true,"message":"x"})"));
        else if (scenario == "500")
            client.vendor->routeApi("PUT", {"LocalOwnerUser"}, FakeResponse::json(500, R"({"error":true,"message":"x"})"));
        else if (scenario == "unreachable")
            port = ClosedPort();
        else if (scenario == "drop")
            client.vendor->routeApi("PUT", {"LocalOwnerUser"}, FakeResponse::drop());
        else if (scenario == "409")
            client.vendor->routeApi("PUT", {"LocalOwnerUser"}, FakeResponse::text(409, "conflict"));
        // Called only after the scenario is chosen, because the scenario decides the port.
        UseLocalServer(port);
        // One in the "owner" row, where an owner was seeded above, otherwise 0.
        const int usersBefore = int(company->localUsers().size());

        NewForm();
        Fill(FieldsOf(kCompany, QStringLiteral("ana"), kAdmin, kPassword, kPassword));
        ClickSend();

        QCOMPARE(ToastTexts(), QStringList {message});
        QVERIFY(!ShownDialog());
        QCOMPARE(int(company->localUsers().size()), usersBefore);
        QVERIFY(form->isVisible());
        // Checked on its own because TextsAsTyped() expects the e-mail address and would not match
        // the login.
        QCOMPARE(form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtEmail")->text(), QStringLiteral("ana"));
        QVERIFY(!form->LoadingIndicator()->IsVisible());
        if (scenario == "owner")
            SaveScreenshot(form.get(), "newaccount-local-owner-exists");
    }

    // ---- the wait -----------------------------------------------------------------------

    void lateResultIsShownWhenItComes()
    {
        // The owner's creation answers after the form's wait has ended.
        client.provider->route("POST", "/api/v2/users",
                        FakeResponse::json(400, R"({"statusCode":400,"error":"Bad Request","message":"Atrasado"})")
                            .withDelay(400));
        // Started before the creation so that its ticks cover the whole wait.
        UiStallMeter meter;
        NewForm();
        FillValid();
        // Clicks directly, because ClickSend() would return only when the creation has ended and
        // the busy state could no longer be seen.
        QTest::mouseClick(form->findChild<QLabel *>("lblCreateAccount"), Qt::LeftButton);
        QCoreApplication::processEvents();

        // Nothing shown yet; the overlay stays up and keeps the form.
        QVERIFY(form->IsCreating());
        QVERIFY(form->LoadingIndicator()->IsVisible());
        QCOMPARE(form->LoadingIndicator()->Indicator()->findChild<QLabel *>("FLabel")->text(), QStringLiteral("Aguarde..."));
        // The overlay must be modal, since it is what keeps input away from the edits and buttons
        // beneath it.
        QVERIFY(form->LoadingIndicator()->IsModal());
        QVERIFY(ToastTexts().isEmpty());
        SaveScreenshot(form.get(), "newaccount-busy");
        // Tries the cancel button, closing the window and Enter in turn while the creation runs.
        // None may close the form or start a second creation; the single owner request counted
        // below confirms the latter.
        QTest::mouseClick(form->findChild<QToolButton *>("btnCancel"), Qt::LeftButton);
        form->close();
        ReleaseKey(form->findChild<uFMXTEditAdjustHeight::TEdit *>("edtPasswordConfirmation"), Qt::Key_Return);
        QCoreApplication::processEvents();
        QVERIFY(form->isVisible());
        QVERIFY(form->IsCreating());

        // The scripted reply is delayed by 400 ms, so the limit of 5000 ms leaves ample room on a
        // slow machine.
        QTRY_COMPARE_WITH_TIMEOUT(ToastTexts(), QStringList {QStringLiteral("Atrasado")}, 5000);
        QVERIFY(!form->IsCreating());
        QVERIFY(!form->LoadingIndicator()->IsVisible());
        QCOMPARE(ProviderUserPosts().size(), 1);
        QVERIFY(TextsAsTyped());
        // A creation that blocked the window's thread would leave the meter hardly any ticks, even
        // if the final result were right.
        QVERIFY2(meter.Ticks() >= 10, "the window handled no events while the creation waited");
        meter.Report("new-account form, slow creation");
    }

    // The counterpart of the delayed reply above: with prompt answers the overlay has to be gone
    // by the time the dialog is up.
    void resultInTimeLeavesNoOverlay()
    {
        NewForm();
        FillValid();
        ClickSend();
        QVERIFY(!form->IsCreating());
        QVERIFY(!form->LoadingIndicator()->IsVisible());
        QVERIFY(ShownDialog());
    }

    // ---- closing and the login form -------------------------------------------------

    void closeButtonGivesTwo()
    {
        // The form is filled with valid texts first, to show that closing it sends nothing even
        // when sending would be possible.
        NewForm();
        FillValid();
        QTest::mouseClick(form->findChild<QToolButton *>("btnCancel"), Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(form->result(), int(TfrmNewAccount::mrClosed));
        QVERIFY(!form->isVisible());
        QCOMPARE(client.provider->requestCount(), 0);
    }

    void runnerReturnsTheModalResult_data()
    {
        QTest::addColumn<bool>("create");
        QTest::addColumn<int>("result");
        QTest::newRow("closed") << false << int(TfrmNewAccount::mrClosed);
        QTest::newRow("created") << true << int(TfrmNewAccount::mrCreated);
    }
    void runnerReturnsTheModalResult()
    {
        QFETCH(bool, create);
        QFETCH(int, result);
        // The login form hides itself, runs the form modally and shows
        // itself again afterwards.
        QWidget loginForm;
        // This test does not use the fixture's form: RunNewAccountForm() builds its own, which the
        // callback below has to find.
        loginForm.setObjectName("frmLogin");
        loginForm.resize(300, 480);
        bool seen = false;
        bool loginHidden = false;
        // Must be queued before RunNewAccountForm(), which blocks until the form closes. The
        // callback runs inside that modal event loop, where it can act as the user.
        QTimer::singleShot(0, [&] {
            auto *shown = qobject_cast<TfrmNewAccount *>(QApplication::activeModalWidget());
            // Inside the callback a failed check leaves only the callback. The flag set after it
            // lets the test body see whether the form was found.
            QVERIFY(shown);
            seen = true;
            loginHidden = !loginForm.isVisible();
            if (!create) {
                QTest::mouseClick(shown->findChild<QToolButton *>("btnCancel"), Qt::LeftButton);
                return;
            }
            shown->findChild<uFMXTEditAdjustHeight::TEdit *>("edtCompanyName")->setText(kCompany);
            shown->findChild<uFMXTEditAdjustHeight::TEdit *>("edtEmail")->setText(kEmail);
            shown->findChild<uFMXTEditAdjustHeight::TEdit *>("edtPassword")->setText(kPassword);
            shown->findChild<uFMXTEditAdjustHeight::TEdit *>("edtPasswordConfirmation")->setText(kPassword);
            QTest::mouseClick(shown->findChild<QLabel *>("lblCreateAccount"), Qt::LeftButton);
            // Runs a nested event loop inside the callback, so replies are still handled while it
            // waits. It cannot use ClickSend(), which works on the fixture's form.
            QVERIFY(QTest::qWaitFor([shown] { return !shown->IsCreating(); }, ScaledMs(15000)));
            const QList<TfraDialog *> dialogs = shown->findChildren<TfraDialog *>();
            QCOMPARE(dialogs.size(), 1);
            QTest::mouseClick(dialogs.first()->findChild<QToolButton *>("btnOk"), Qt::LeftButton);
        });
        loginForm.show();
        loginForm.hide();
        // Returns only after the callback has closed the form, by the cancel button or by the
        // dialog's "Ok".
        const int modalResult = RunNewAccountForm(&loginForm);
        loginForm.show();
        QVERIFY(seen);
        QVERIFY(loginHidden);
        QCOMPARE(modalResult, result);
        QVERIFY(loginForm.isVisible());
        // The directory starts empty for each row, so one user means that this run created it.
        QCOMPARE(int(client.directory->users().size()), create ? 1 : 0);
    }
};


// Supplies main() with the application object the widgets need. The class is declared in a source
// file, so its generated meta-object code has to be included below, after the class.
QTEST_MAIN(tst_NewAccount)
#include "tst_NewAccount.moc"
