/*
 * Drives the add, rename and delete boxes and the removal list through their stands' own buttons,
 * and checks both what the window shows and which requests reached a fake server. One client and
 * one window are started for the whole run, while each test gets a new fleet and an empty request
 * log and error list. The Open helpers register the button actions, show a box and hand it back;
 * the test then presses a button, waits until no box is busy, and reads the widgets, the recorded
 * requests and the fleet. Messages that would go to the user land in a shared list, so a test can
 * also prove that nothing was reported. Cleanup closes the stands and delivers pending deletions,
 * which keeps a box of one test from being found by the next.
 */
#include "Calvor.Desktop.DataModule.CheckConnection.h"
#include "Calvor.Desktop.Genset.Delete.h"
#include "Calvor.Desktop.Genset.delete.info.h"
#include "Calvor.Desktop.Genset.delete.list.h"
#include "Calvor.FrameStand.h"
#include "FakeFleet.h"
#include "FakeVendorServer.h"
#include "Frame.Genset.AddBox.h"
#include "Frame.Genset.EditBox.h"
#include "SignedInClient.h"
#include "TestTimeScale.h"
#include "UiStallMeter.h"
#include "mtCheck.h"
#include "uAppSettings.h"
#include "uMessageNotifier.h"
#include "uShapes.h"
#include "uThemes.h"
#include "vesk.ksLoadingIndicator.h"
#include "udmRest.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <memory>
#include <optional>

// The add, rename and delete boxes and the removal list on the container
// form's real stands, against the simulated fleet over TLS.
namespace {

// Sent with status 200, so a caller that judges by the HTTP status alone would take this failure
// for a success.
const QByteArray kErrorPair = R"({"error":true,"message":"Falha interna do servidor"})";

// How the server misbehaves in a data row. None leaves the fleet to answer by its own rules, which
// can still be a refusal, for example for an unknown serial number.
enum class TFault { None, Status500, ErrorPair, Drop };

// Translates a fault into the fleet's injection settings. None gives a default injection, but the
// tests skip the inject call altogether in that case.
FakeFleetInjection InjectionOf(TFault fault)
{
    FakeFleetInjection injection;
    switch (fault) {
    case TFault::None:
        break;
    case TFault::Status500:
        injection.Status = 500;
        break;
    case TFault::ErrorPair:
        injection.Status = 200;
        injection.Body = kErrorPair;
        break;
    case TFault::Drop:
        injection.Drop = true;
        break;
    }
    return injection;
}

// Does nothing unless the environment variable names a directory, so ordinary runs write no files.
// The directory is created when needed and ".png" is added to the name.
void SaveScreenshot(QWidget *widget, const QString &name)
{
    const QString dir = qEnvironmentVariable("CALVOR_SCREENSHOT_DIR");
    if (dir.isEmpty() || !widget)
        return;
    QDir().mkpath(dir);
    const QString file = QDir(dir).filePath(name + ".png");
    // On a window system (e.g. under xvfb-run) the window as it was painted
    // on screen: QWidget::grab() leaves out the glow of an edit nested in the
    // lightbox's shadowed box.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        // Gives the window system a moment to paint before the screen is read. The grab takes the
        // top-level window, even when a child widget was passed.
        QTest::qWait(50);
        widget->screen()->grabWindow(widget->window()->winId()).save(file);
        return;
    }
    widget->grab().save(file);
}

// Checks the button first, since a lookup by name gives null when nothing matches. A failed
// QVERIFY marks the test as failed but returns from this helper alone, so the caller's next lines
// still run.
void Click(QWidget *button)
{
    QVERIFY(button);
    QVERIFY(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

// Needed to pass the enum through addColumn and QFETCH, which store values by meta type. It stands
// outside the unnamed namespace because the macro specialises a template at global scope.
Q_DECLARE_METATYPE(TFault)

class tst_GensetBoxes : public QObject
{
    Q_OBJECT

    SignedInClient client;
    // Replaced in init() before each test; faults are injected here and the resulting gensets are
    // read back from here.
    std::shared_ptr<FakeFleet> fleet;
    // Parent of the boxes and the removal list. It lives from initTestCase() to cleanupTestCase(),
    // so its children have to be closed between tests.
    std::unique_ptr<QWidget> form;
    // Collects messages from two sources, the stands' error display and the message notifier.
    // Tests that expect silence check that it is empty.
    QStringList errors;

    TFrameStand *Dialogs() const { return client.container->FrameStandDialogs(); }

    // The calls the boxes started have answered.
    void WaitForBoxes()
    {
        // The macro evaluates its expression again and again, so the three loops are wrapped in a
        // lambda that is called on the spot. With no box open, or none busy, it is true at once.
        QTRY_VERIFY_WITH_TIMEOUT(
            [this] {
                // The boxes are looked up anew on each pass rather than kept, because a successful
                // add frees its box while this wait is still running.
                for (auto *box : form->window()->findChildren<TframeAddGensetBox *>())
                    if (box->IsAdding())
                        return false;
                for (auto *box : form->window()->findChildren<TframeEditGenset *>())
                    if (box->IsRenaming())
                        return false;
                for (auto *box : form->window()->findChildren<TFrameGensetDelete *>())
                    if (box->IsDeleting())
                        return false;
                return true;
            }(),
            ScaledMs(15000));
    }

    // The box's answer, waited for.
    static TAddDeviceAnswer CheckNow(TframeAddGensetBox *box)
    {
        // Turns the callback into a return value by running the event loop until the answer is
        // there. It calls the box directly, so the stand's "Save*" action does not run and a
        // success leaves the box open. A timeout gives -1.
        std::optional<TAddDeviceAnswer> answer;
        box->TryCheck([&answer](TAddDeviceAnswer value) { answer = value; });
        if (!QTest::qWaitFor([&] { return answer.has_value(); }, ScaledMs(15000)))
            return TAddDeviceAnswer(-1);
        return *answer;
    }
    static bool DeleteNow(TFrameGensetDelete *box)
    {
        // Same pattern as CheckNow(). The result is false both when the removal was refused and
        // when no answer came in time; the value is read only after it is known to be present.
        std::optional<bool> removed;
        box->TryDeleteGenset([&removed](bool value) { removed = value; });
        return QTest::qWaitFor([&] { return removed.has_value(); }, ScaledMs(15000)) && *removed;
    }

    // The genset list's wiring of the add box.
    TframeAddGensetBox *OpenAddBox(TFrameInfo **infoOut = nullptr)
    {
        // The three boxes share this stand, and "Save*" is registered for two of them with
        // different frame types. Without the clearing, an action left by an earlier box would
        // still be registered beside the new one.
        Dialogs()->CommonActions().Clear();
        Dialogs()->CommonActions().Add("Close*", [](TFrameInfo *info) { info->Hide(); });
        // As the genset list wires it: a success closes (and frees) the box.
        Dialogs()->CommonActions().Add("Save*", [](TFrameInfo *info) {
            // The check answers later through the callback. Any answer other than success leaves
            // the box as it is, so the user can correct the entry; on success the close is chained
            // to the end of the hiding.
            info->FrameAs<TframeAddGensetBox>()->TryCheck([info](TAddDeviceAnswer answer) {
                if (answer == AD_SUCCESS)
                    info->Hide([info] { info->Close(); });
            });
        });
        TFrameInfo *info = Dialogs()->NewFrame<TframeAddGensetBox>(form.get(), "lightBoxAddCalvor");
        info->Show();
        // The Save button belongs to the stand around the frame, so a test that presses it needs
        // the frame info as well as the box.
        if (infoOut)
            *infoOut = info;
        return info->FrameAs<TframeAddGensetBox>();
    }

    // The parameterization screen's wiring of the rename box.
    TframeEditGenset *OpenRenameBox(const QString &serial, const QString &name, TFrameInfo **infoOut)
    {
        Dialogs()->CommonActions().Clear();
        Dialogs()->CommonActions().Add("Close*", [](TFrameInfo *info) { info->Hide(); });
        Dialogs()->CommonActions().Add("Save*", [](TFrameInfo *info) {
            // A successful rename hides the box without closing it, so the test can still ask the
            // frame info whether it is visible afterwards.
            info->FrameAs<TframeEditGenset>()->TryEdit([info](bool renamed) {
                if (renamed)
                    info->Hide();
            });
        });
        TFrameInfo *info = Dialogs()->NewFrame<TframeEditGenset>(form.get(), "lightBoxEditCalvor");
        // The serial number and name are filled in before the box is shown, so it first appears
        // with its content.
        info->FrameAs<TframeEditGenset>()->Init(serial, name);
        info->Show();
        *infoOut = info;
        return info->FrameAs<TframeEditGenset>();
    }

    // The confirmation as both screens open it; onSuccess runs on removal.
    TFrameInfo *OpenDeleteBox(const QString &id, std::function<void()> onSuccess = {})
    {
        // This also runs while the removal list is open, when a row asks for confirmation. The
        // list keeps its own actions because it sits on a different stand.
        Dialogs()->CommonActions().Clear();
        Dialogs()->CommonActions().Add("Close*", [](TFrameInfo *info) { info->Hide(); });
        Dialogs()->CommonActions().Add("Delete*", [onSuccess](TFrameInfo *info) {
            // onSuccess is copied into both lambdas, since the answer comes after OpenDeleteBox()
            // has returned and its parameter is gone.
            info->FrameAs<TFrameGensetDelete>()->TryDeleteGenset([info, onSuccess](bool removed) {
                if (!removed)
                    return;
                if (onSuccess)
                    onSuccess();
                // Hidden after onSuccess has run: in the removal from the list, the list closes
                // first and the confirmation goes away second. A refused removal has returned
                // above and keeps the box in sight.
                info->Hide();
            });
        });
        TFrameInfo *info = Dialogs()->NewFrame<TFrameGensetDelete>(form.get(), "lightBoxDeleteCalvor");
        info->FrameAs<TFrameGensetDelete>()->Init(id);
        info->Show();
        return info;
    }

    // Opens the list on a stand of its own, so that opening a confirmation from one of its rows
    // does not clear the list's actions. The handler receives the numeric identifier of the row
    // that was pressed.
    TFrameInfo *OpenRemovalList(const QList<TGensetInfo> &entries, TRemoveGenset onClick)
    {
        TFrameStand *stand = client.container->frameStandLightBoxDeleteList();
        // NewFrame is called below without a parent, so the stand has to know beforehand which
        // window to cover.
        stand->SetDefaultParent(form.get());
        stand->CommonActions().Clear();
        stand->CommonActions().Add("Close*", [](TFrameInfo *info) { info->Close(); });
        TFrameInfo *info = stand->NewFrame<TfraGensetList>();
        auto *list = info->FrameAs<TfraGensetList>();
        list->Init(entries);
        list->setOnClick(std::move(onClick));
        info->Show();
        return info;
    }

    // Parses the fleet's text entries the way the list needs them, in the fleet's order. With
    // onlineOnly set, entries whose status is false are left out.
    QList<TGensetInfo> Entries(bool onlineOnly) const
    {
        QList<TGensetInfo> list;
        for (const QString &text : fleet->entries()) {
            const TGensetInfo entry(text);
            if (!onlineOnly || entry.GetStatus())
                list.append(entry);
        }
        return list;
    }

    // The requests that change the fleet (PUT / DELETE on "Devices").
    QList<FakeRequest> DeviceRequests() const
    {
        // Picks by method alone, so reads do not disturb the counts. The tests check the path
        // themselves.
        QList<FakeRequest> list;
        for (const FakeRequest &request : client.vendor->requests()) {
            if (request.method != "GET")
                list.append(request);
        }
        return list;
    }

    // The request layer sends a request again once when a kept-alive
    // connection closes without an answer: a dropped connection may see it
    // twice, the same each time.
    static QList<FakeRequest> Distinct(const QList<FakeRequest> &requests)
    {
        QList<FakeRequest> distinct;
        for (const FakeRequest &request : requests) {
            // Compares with the last request kept, so only neighbours are merged: PUT a, PUT a
            // gives one request, while PUT a, PUT b, PUT a stays three. A box that sent two
            // different requests would therefore still be noticed.
            if (distinct.isEmpty() || distinct.last().method != request.method
                || distinct.last().target != request.target || distinct.last().body != request.body)
                distinct.append(request);
        }
        return distinct;
    }

    // Looks in the stand, which holds the Save and Delete buttons around the frame. The result is
    // null when there is no such button, which Click() then reports.
    static QPushButton *StandButton(TFrameInfo *info, const char *name)
    {
        return info->Stand()->findChild<QPushButton *>(name);
    }

    // Keys go in at the cursor and add to what is there. To replace a text, select it first, as
    // the rename test does.
    static void TypeInto(QWidget *edit, const QString &keys)
    {
        edit->setFocus();
        QTest::keyClicks(edit, keys);
    }

private slots:
    void initTestCase()
    {
        // No sign-in: the boxes send a token of the test's own.
        SignedInClientOptions options;
        // The login and the provider are left out, but the frame stands must be built: Dialogs()
        // and the removal list take their stands from the client's container.
        options.SignIn = false;
        options.WithLogin = false;
        options.WithProvider = false;
        options.WithFrameStands = true;
        // Kept below the 15000 ms (scaled) that the helpers wait, so a call without an answer
        // fails by itself before the test gives up on it. The silent-server test shortens this and
        // has to put the same value back.
        options.RequestTimeoutMs = 5000;
        // The answer is fixed, so the tests do not depend on whether the machine is on a network.
        options.Connection.HasNetworkConnection = [] { return true; };
        // One hour, 3,600,000 ms, which keeps the periodic probe out of the way of a normal run.
        options.Connection.ProbePeriodMs = 60 * 60 * 1000;
        options.Settings = [](TAppSettings &settings) {
            // The hosts set here are loopback addresses, so these settings lead to nothing beyond
            // the test machine.
            settings.DefaultServerHost = QStringLiteral("127.0.0.1");
            settings.InternetProbeDns1 = QStringLiteral("127.75.0.1");
            settings.InternetProbeDns2 = QStringLiteral("127.75.0.2");
            settings.TenantHost = QStringLiteral("127.75.0.3");
        };
        QVERIFY(client.Start(options));
        // Checked before any test runs: if the client pointed at another port, later failures
        // would look like faults of the boxes.
        QCOMPARE(client.connection->ServerPort(), client.vendor->port());
        // Without a sign-in there is no session to take a token from, so requests get this fixed
        // one.
        client.rest->SetTokenSource([] { return QStringLiteral("box-token"); });

        // Both handlers capture this object and are registered globally, which is why
        // cleanupTestCase() has to take them back.
        TFrameStand::SetErrorDisplay([this](const QString &message) { errors << message; });
        MessageNotifier::SetHandler([this](TMessageKind, const QString &text) {
            errors << text;
            return true;
        });

        // A window like the main window that the lightboxes cover.
        form = std::make_unique<QWidget>();
        form->setObjectName("frmMain");
        form->setAttribute(Qt::WA_StyledBackground);
        ApplyTheme(form.get(), TTheme::Dark);
        form->resize(944, 600);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // A widget reports focus only while its window is the active one, and several tests check
        // hasFocus() or the glow that follows it.
        QApplication::setActiveWindow(form.get());
    }

    // Runs before each data row as well as each test. Renames and removals change the fleet, so
    // without a new one the result of a row would depend on the rows before it.
    void init()
    {
        // A fresh fleet takes over every route of the previous one.
        fleet = client.vendor->install(std::make_shared<FakeFleet>(FakeFleet::Demo));
        // A fixed time keeps what the fleet reports independent of the day the tests run.
        fleet->useFixedTime(QDateTime(QDate(2026, 1, 5), QTime(8, 0)));
        client.vendor->clearRequests();
        errors.clear();
    }

    // Runs after a failed test too, so a test that stops halfway still leaves no box behind. It
    // covers the three stands in use: the boxes, the removal list and the list's rows.
    void cleanup()
    {
        Dialogs()->CloseAll();
        client.container->frameStandLightBoxDeleteList()->CloseAll();
        client.container->FrameStandDeleteCalvor()->CloseAll();
        // Closed frames are deleted later through the event loop. Delivering those events now
        // keeps WaitForBoxes() in the next test from finding an old box in the window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The local-server test switches this off. Restoring it here instead of at the end of that
        // test makes it hold even when one of its checks fails.
        if (!client.connection->Use_Vesk_Server())
            client.connection->setUse_Vesk_Server(true);
    }

    // The window and what is left on it go while the client still runs. The handlers are removed
    // last, so a message raised during the shutdown still has somewhere to go.
    void cleanupTestCase()
    {
        form.reset();
        client.Stop();
        MessageNotifier::SetHandler({});
        TFrameStand::SetErrorDisplay({});
    }

    // ---- the serial-number keystroke filter --------------------------------

    void keyFilter_data()
    {
        // The rows walk through the positions of a serial number. What is accepted depends on the
        // text already there: E or G into an empty edit, digits up to the ninth, then A or B. With
        // "E123456789" present, "a" passes as "A" while "C" and a tenth digit are refused.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("passed"); // empty: refused

        QTest::newRow("e into empty becomes E") << "" << "e" << "E";
        QTest::newRow("E into empty") << "" << "E" << "E";
        QTest::newRow("g into empty becomes G") << "" << "g" << "G";
        QTest::newRow("digit into empty refused") << "" << "5" << "";
        QTest::newRow("A into empty refused") << "" << "A" << "";
        QTest::newRow("blank refused") << "" << " " << "";
        QTest::newRow("accented letter refused") << "" << "é" << "";
        QTest::newRow("G after E refused") << "E" << "G" << "";
        QTest::newRow("E after E refused") << "E" << "E" << "";
        QTest::newRow("digit after E") << "E" << "2" << "2";
        QTest::newRow("digit after G") << "G" << "7" << "7";
        QTest::newRow("letter among the digits refused") << "E2000" << "A" << "";
        QTest::newRow("ninth digit") << "E20000000" << "1" << "1";
        QTest::newRow("a after nine digits becomes A") << "E123456789" << "a" << "A";
        QTest::newRow("B after nine digits") << "E123456789" << "B" << "B";
        QTest::newRow("C after nine digits refused") << "E123456789" << "C" << "";
        QTest::newRow("tenth digit refused") << "E123456789" << "0" << "";
        // Past the last position the filter no longer holds anything back; keeping the text to 11
        // characters is left to the edit, as the typing test shows.
        QTest::newRow("from 11 characters every key passes") << "E123456789A" << "7" << "7";
        // The pattern is searched anywhere in the text: digits pasted
        // without their letter still take more digits.
        QTest::newRow("search is unanchored") << "12" << "3" << "3";
        QTest::newRow("pasted EG wants two digits") << "EG" << "1" << "";
    }
    void keyFilter()
    {
        QFETCH(QString, text);
        QFETCH(QString, typed);
        QFETCH(QString, passed);
        // An empty optional means the key is refused. Otherwise it holds the character to insert,
        // which may differ from the one typed: "e" gives "E".
        const std::optional<QChar> result = FilterSerialNumberKey(text, typed.at(0));
        QCOMPARE(result.has_value(), !passed.isEmpty());
        if (result)
            QCOMPARE(QString(*result), passed);
    }

    // A key that yields no character must come back as a null character, not as a refusal, or it
    // would not reach the edit.
    void keyWithoutCharacterPasses()
    {
        const std::optional<QChar> result = FilterSerialNumberKey(QStringLiteral("E12"), QChar());
        QVERIFY(result.has_value());
        QVERIFY(result->isNull());
    }

    // The argument sets how much has to follow the optional letters: 3 asks for three digits, 10
    // for nine digits and a closing A or B. Expression() shows the anchors that Source() leaves
    // out.
    void patternIsBuiltPerLength()
    {
        QCOMPARE(SerialNumberPattern(0)->Source(), QStringLiteral("(?:E)?(?:G)?"));
        QCOMPARE(SerialNumberPattern(0)->Expression(), QStringLiteral("^(?:E)?(?:G)?$"));
        QCOMPARE(SerialNumberPattern(3)->Source(), QStringLiteral("(?:E)?(?:G)?[0-9][0-9][0-9]"));
        QCOMPARE(SerialNumberPattern(10)->Source(),
                 QStringLiteral("(?:E)?(?:G)?") + QStringLiteral("[0-9]").repeated(9) + QStringLiteral("[A-B]"));
        // There is no pattern for 11 characters and more, which fits the filter letting any key
        // through from that length on.
        QVERIFY(!SerialNumberPattern(11));
        QVERIFY(!SerialNumberPattern(12));
    }

    // Types whole sequences, so each key is judged against what the earlier ones left. In "5e2"
    // the 5 is dropped, the e then meets a still empty edit and becomes E, and the 2 follows it.
    void typingInTheEdit_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::newRow("lower case typed") << "e200000001a" << "E200000001A";
        QTest::newRow("leading digit dropped") << "5e2" << "E2";
        QTest::newRow("G after E dropped") << "eg1" << "E1";
        QTest::newRow("wrong last letter dropped") << "E123456789c" << "E123456789";
        QTest::newRow("tenth digit dropped") << "E1234567890" << "E123456789";
        // The first 11 keys give G200000104B. The filter would let both z keys pass at that
        // length, so this row depends on the edit's own length limit.
        QTest::newRow("at most 11 characters") << "g200000104bzz" << "G200000104B";
    }
    void typingInTheEdit()
    {
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        TframeAddGensetBox *box = OpenAddBox();
        QVERIFY(box->findChild<QLineEdit *>("edtSerialNumber")->hasFocus()); // the box opens with the focus there
        QTest::keyClicks(box->findChild<QLineEdit *>("edtSerialNumber"), keys);
        QCOMPARE(box->findChild<QLineEdit *>("edtSerialNumber")->text(), shown);
    }

    // From "E12", Backspace leaves "E1" with the cursor at 2, and Left moves it to 1. Neither key
    // may be swallowed by the filter.
    void editingKeysPass()
    {
        TframeAddGensetBox *box = OpenAddBox();
        TypeInto(box->findChild<QLineEdit *>("edtSerialNumber"), "e12");
        QTest::keyClick(box->findChild<QLineEdit *>("edtSerialNumber"), Qt::Key_Backspace);
        QCOMPARE(box->findChild<QLineEdit *>("edtSerialNumber")->text(), QStringLiteral("E1"));
        QTest::keyClick(box->findChild<QLineEdit *>("edtSerialNumber"), Qt::Key_Left);
        QCOMPARE(box->findChild<QLineEdit *>("edtSerialNumber")->cursorPosition(), 1);
    }

    // Pasted text bypasses the filter: it is only upper-cased and coloured,
    // and its length is checked when saving.
    void pastedTextIsOnlyUpperCased()
    {
        TframeAddGensetBox *box = OpenAddBox();
        QApplication::clipboard()->setText(QStringLiteral("e2000000x1a"));
        // Some platforms do not hand back what was put on the clipboard. The test is skipped
        // there, since pasting could not work.
        if (QApplication::clipboard()->text() != QStringLiteral("e2000000x1a"))
            QSKIP("no clipboard on this platform");
        box->findChild<QLineEdit *>("edtSerialNumber")->setFocus();
        QTest::keyClick(box->findChild<QLineEdit *>("edtSerialNumber"), Qt::Key_V, Qt::ControlModifier);
        // The x stands where typing would demand a digit, yet it stays. The text has 11
        // characters, which is enough for the green border checked next.
        QCOMPARE(box->findChild<QLineEdit *>("edtSerialNumber")->text(), QStringLiteral("E2000000X1A"));
        QCOMPARE(box->findChild<TStrokeRectangle *>("rctnglSerialNumber")->Stroke(), QColor::fromRgba(0xFF008000));
    }

    // ---- colouring ----------------------------------------------------------

    void colours_data()
    {
        // The colour follows the length alone: 10 characters are red and 11 are green, whatever
        // they are.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour");
        const QColor green = QColor::fromRgba(0xFF008000);
        const QColor red = QColor::fromRgba(0xFFFF0000);
        QTest::newRow("emptied") << "" << red;
        QTest::newRow("one") << "E" << red;
        QTest::newRow("ten") << "E200000001" << red;
        QTest::newRow("eleven") << "E200000001A" << green;
        QTest::newRow("eleven, lower case") << "e200000001a" << green;
    }
    void colours()
    {
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        TframeAddGensetBox *box = OpenAddBox();
        // Before the first change the edit has neutral colours, neither the red nor the green of a
        // judged text.
        QCOMPARE(box->findChild<TStrokeRectangle *>("rctnglSerialNumber")->Stroke(), QColor::fromRgba(0xFFE1DFDF));
        QCOMPARE(box->findChild<QGraphicsDropShadowEffect *>("glwfctSerialNumber")->color(), QColor::fromRgba(0xFF1E90FF));
        // QLineEdit reports a change only when the text really differs. Without this step the
        // "emptied" row would set an empty text on an empty edit, and nothing would be recoloured.
        box->findChild<QLineEdit *>("edtSerialNumber")->setText(QStringLiteral("X"));
        box->findChild<QLineEdit *>("edtSerialNumber")->setText(text);
        QCOMPARE(box->findChild<QLineEdit *>("edtSerialNumber")->text(), text.toUpper());
        QCOMPARE(box->findChild<TStrokeRectangle *>("rctnglSerialNumber")->Stroke(), colour);
        QCOMPARE(box->findChild<QGraphicsDropShadowEffect *>("glwfctSerialNumber")->color(), colour);
    }

    // The box opens with the focus in the serial number, so the glow starts enabled; moving to the
    // name must switch it off.
    void glowOnlyWhileFocused()
    {
        TframeAddGensetBox *box = OpenAddBox();
        QVERIFY(box->findChild<QLineEdit *>("edtSerialNumber")->hasFocus());
        QVERIFY(box->findChild<QGraphicsDropShadowEffect *>("glwfctSerialNumber")->isEnabled());
        box->findChild<QLineEdit *>("edtGensetName")->setFocus();
        QVERIFY(!box->findChild<QGraphicsDropShadowEffect *>("glwfctSerialNumber")->isEnabled());
    }

    // ---- the field check ----------------------------------------------------

    void shortSerialShowsTheCallout_data()
    {
        // Both rows fall short of 11 characters, the second by just one, which pins the limit from
        // below.
        QTest::addColumn<QString>("serial");
        QTest::newRow("empty") << "";
        QTest::newRow("ten characters") << "E200000001";
    }
    void shortSerialShowsTheCallout()
    {
        QFETCH(QString, serial);
        TFrameInfo *info = nullptr;
        TframeAddGensetBox *box = OpenAddBox(&info);
        box->findChild<QLineEdit *>("edtSerialNumber")->setText(serial);
        Click(StandButton(info, "SaveButton"));
        // Returns at once when the check has refused the entry without a call, and otherwise
        // waits, so that a request sent by mistake would show up in the log.
        WaitForBoxes();

        QVERIFY(info->IsVisible());
        QVERIFY(box->IsCalloutShown());
        QCOMPARE(box->CalloutRectangle1()->findChild<QLabel *>("lblErrorMessage")->text(), QStringLiteral("Este campo tem que ter 11 dígitos."));
        QVERIFY(!box->ExitFlyout()->isVisible());
        QVERIFY(DeviceRequests().isEmpty()); // no server call

        // Beside the box: its left at the frame's right edge, centred on the edit.
        TCalloutRectangle *callout = box->CalloutRectangle1();
        // The callout is not placed in the box's own coordinates, so the box and the edit are
        // mapped into the callout's parent before comparing.
        const QWidget *host = callout->parentWidget();
        QCOMPARE(callout->geometry().left(), box->mapTo(host, QPoint(box->width(), 0)).x());
        const int editCentre = box->findChild<QLineEdit *>("edtSerialNumber")->mapTo(host, box->findChild<QLineEdit *>("edtSerialNumber")->rect().center()).y();
        // One pixel of tolerance, because QRect::center() rounds to whole pixels when a height is
        // even.
        QVERIFY(qAbs(callout->geometry().center().y() - editCentre) <= 1);

        // The next key press hides it.
        QTest::keyClick(box->findChild<QLineEdit *>("edtSerialNumber"), Qt::Key_Backspace);
        // In the empty row Backspace changes no text, so the hiding has to follow from the key
        // press and not from a text change.
        QVERIFY(!box->IsCalloutShown());
    }

    void calloutPositions()
    {
        const QRect edit(0, 0, 340, 36);
        // Centred on the edit's height: 150 + (36 - 30) / 2 = 153.
        QCOMPARE(AddBoxCalloutPosition(340, 150, edit, {230, 30}, TCalloutPosition::Left), QPoint(340, 153));
        // Directly below the edit: 150 + 36 = 186, with the same left side.
        QCOMPARE(AddBoxCalloutPosition(340, 150, edit, {230, 30}, TCalloutPosition::Top), QPoint(340, 186));
    }

    // ---- the server's answers ----------------------------------------------

    void serverAnswers_data()
    {
        // The first three rows are answered by the demo fleet itself and differ in the serial
        // number alone. The last three reuse the serial that can be added, so the injected fault
        // is what makes them fail; those three share one general message.
        QTest::addColumn<QString>("serial");
        QTest::addColumn<TFault>("fault");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("added") << "E200000201A" << TFault::None << true << "OK"
                               << "Modem adicionado com sucesso!!";
        QTest::newRow("serial unknown") << "E123456789A" << TFault::None << false << "Erro"
                                        << "Este Modem não existe. Verifique o nº de série.";
        QTest::newRow("other company") << "E200000999A" << TFault::None << false << "Erro"
                                       << "Este Modem já está cadastrado em outra empresa.";
        QTest::newRow("error pair") << "E200000201A" << TFault::ErrorPair << false << "Erro"
                                    << "Erro ao adicionar Modem.";
        QTest::newRow("status 500") << "E200000201A" << TFault::Status500 << false << "Erro"
                                    << "Erro ao adicionar Modem.";
        QTest::newRow("connection dropped") << "E200000201A" << TFault::Drop << false << "Erro"
                                            << "Erro ao adicionar Modem.";
    }
    void serverAnswers()
    {
        QFETCH(QString, serial);
        QFETCH(TFault, fault);
        QFETCH(bool, ok);
        QFETCH(QString, title);
        QFETCH(QString, message);
        if (fault != TFault::None)
            fleet->inject(FakeFleetResource::DevicesPut, InjectionOf(fault));

        TFrameInfo *info = nullptr;
        TframeAddGensetBox *box = OpenAddBox(&info);
        // Set as a text instead of typed, so the keystroke filter plays no part in these rows.
        box->findChild<QLineEdit *>("edtSerialNumber")->setText(serial);
        TypeInto(box->findChild<QLineEdit *>("edtGensetName"), "Loja Nova");
        // A success frees the box once the answer came: what the test looks
        // at afterwards is held by guarded pointers taken now.
        QPointer<TframeAddGensetBox> gone(box);
        QPointer<TCentredPopup> flyout(box->ExitFlyout());
        QPointer<QWidget> recOk(flyout->findChild<QWidget *>("recOk"));
        QPointer<QWidget> recError(flyout->findChild<QWidget *>("recError"));
        QPointer<QPushButton> sure(flyout->findChild<QPushButton *>("Button1"));
        // The success texts are read before the click, so they have to be in the popup from the
        // start and not come with the answer.
        const QString okTitle = flyout->findChild<QLabel *>("lblOkTitle")->text();
        const QString okMessage = flyout->findChild<QLabel *>("lblOkMessage")->text();
        Click(StandButton(info, "SaveButton"));
        WaitForBoxes();

        // The dropped connection may have been tried twice. Merging equal neighbours lets one
        // count hold for each row.
        const QList<FakeRequest> sent = Distinct(DeviceRequests());
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().method, QByteArray("PUT"));
        QCOMPARE(sent.first().path(), QStringLiteral("api/v1/TServerMethods1/Devices"));
        // Compared byte for byte, so the order of the two members and the absence of blanks count
        // as well.
        QCOMPARE(sent.first().body, QStringLiteral(R"({"Serial":"%1","Name":"Loja Nova"})").arg(serial).toUtf8());

        QVERIFY(flyout);
        QCOMPARE(flyout->Opacity(), 1.0);
        // Visibility is asked relative to the popup, which tells which of the two panels was
        // chosen even if something above them is hidden.
        QCOMPARE(recOk->isVisibleTo(flyout), ok);
        QCOMPARE(recError->isVisibleTo(flyout), !ok);
        if (ok) {
            // The box goes away; the message stays in sight over the window
            // until the user closes it.
            QCOMPARE(okTitle, title);
            QCOMPARE(okMessage, message);
            QVERIFY(fleet->entries().join('\n').contains("Loja Nova"));
            QTRY_VERIFY(!gone);
            QVERIFY(flyout && flyout->isVisible());
            // The popup began inside the box, which is gone by now, so it must have moved to the
            // main window to survive.
            QCOMPARE(flyout->window(), form.get());
            QVERIFY(flyout->geometry().intersects(form->rect()));
            SaveScreenshot(form.get(), QStringLiteral("add-box-flyout-added"));
            Click(sure);
            QTRY_VERIFY(!flyout);
            QVERIFY(errors.isEmpty());
            // The checks below use the box and its frame info, which a success has freed.
            return;
        }
        QVERIFY(box->ExitFlyout()->isVisibleTo(box));
        QCOMPARE(box->ExitFlyout()->findChild<QLabel *>("ExitFlyoutLabel")->text(), title);
        QCOMPARE(box->ExitFlyout()->findChild<QLabel *>("lblExitFlyoutMessage")->text(), message);
        QCOMPARE(box->ExitFlyout()->findChild<QPushButton *>("ReallyCloseButton")->text(), QStringLiteral("Sure"));
        QVERIFY(info->IsVisible());
        // The row's name becomes part of the file name, with blanks turned into hyphens: "serial
        // unknown" gives add-box-flyout-serial-unknown.
        SaveScreenshot(form.get(), QStringLiteral("add-box-flyout-%1").arg(QTest::currentDataTag()).replace(' ', '-'));

        // "Sure" closes the flyout and leaves the box open for another try.
        Click(box->ExitFlyout()->findChild<QPushButton *>("ReallyCloseButton"));
        QVERIFY(!box->ExitFlyout()->isVisible());
        QCOMPARE(box->ExitFlyout()->Opacity(), 0.0);
        QVERIFY(info->IsVisible());
        QVERIFY(errors.isEmpty());
    }

    // The box is opened before the animations are switched on, so the popup's fade is what gets
    // measured and not the opening of the box.
    void flyoutFadesIn()
    {
        TframeAddGensetBox *box = OpenAddBox();
        TFrameStand::SetAnimationDurationScale(1);
        box->findChild<QLineEdit *>("edtSerialNumber")->setText(QStringLiteral("E123456789A"));
        QCOMPARE(CheckNow(box), AD_MODEM_INEXISTENT);
        // Back to no animation before the detailed checks, so a failure in one of them does not
        // slow down the tests that follow. The fade already running keeps its 300 ms.
        TFrameStand::SetAnimationDurationScale(0);
        QPropertyAnimation *fade = box->ExitFlyout()->Animation();
        QCOMPARE(fade->state(), QAbstractAnimation::Running);
        QCOMPARE(fade->duration(), 300);
        QCOMPARE(fade->startValue().toDouble(), 0.0);
        QCOMPARE(fade->endValue().toDouble(), 1.0);
        // Holds because the check comes right after the answer, well within the 300 ms; the next
        // line then waits for the end of the fade.
        QVERIFY(box->ExitFlyout()->Opacity() < 1.0);
        QTRY_COMPARE(box->ExitFlyout()->Opacity(), 1.0);
        // Centred on the box.
        QCOMPARE(box->ExitFlyout()->geometry().center(), box->rect().center());
    }

    // ---- rename -------------------------------------------------------------

    void renameSendsTheAddRequest()
    {
        // Renaming sends the same PUT to the same path as adding does, and the new name reaches a
        // genset that the fleet already has. No fault is injected here, so the request count is
        // taken without merging repeats.
        TFrameInfo *info = nullptr;
        TframeEditGenset *box = OpenRenameBox("E200000101A", "Hospital Central", &info);
        QCOMPARE(box->findChild<QLabel *>("lblSerialNumber")->text(), QStringLiteral("E200000101A"));
        QCOMPARE(box->findChild<QLineEdit *>("edtName")->text(), QStringLiteral("Hospital Central"));
        QCOMPARE(box->findChild<QLineEdit *>("edtName")->maxLength(), 30);
        QCOMPARE(box->findChild<QLineEdit *>("edtName")->placeholderText(), QStringLiteral("Nome do Gerador"));
        // The old name is selected so that the typed one replaces it instead of being added to it.
        box->findChild<QLineEdit *>("edtName")->selectAll();
        TypeInto(box->findChild<QLineEdit *>("edtName"), "Hospital Norte");
        Click(StandButton(info, "SaveButton"));
        WaitForBoxes();

        QVERIFY(!info->IsVisible());
        const QList<FakeRequest> sent = DeviceRequests();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().method, QByteArray("PUT"));
        QCOMPARE(sent.first().path(), QStringLiteral("api/v1/TServerMethods1/Devices"));
        QCOMPARE(sent.first().body, QByteArray(R"({"Serial":"E200000101A","Name":"Hospital Norte"})"));
        // In the demo fleet the serial E200000101A belongs to identifier 101, so this shows that
        // the server really took the name.
        QCOMPARE(fleet->genset(101)->Name, QStringLiteral("Hospital Norte"));
    }

    void failedRenameKeepsTheBoxOpen_data()
    {
        // The last row needs no injected fault, because the fleet refuses the unknown serial by
        // itself.
        QTest::addColumn<QString>("serial");
        QTest::addColumn<TFault>("fault");
        QTest::newRow("status 500") << "E200000101A" << TFault::Status500;
        QTest::newRow("error pair") << "E200000101A" << TFault::ErrorPair;
        QTest::newRow("connection dropped") << "E200000101A" << TFault::Drop;
        QTest::newRow("serial unknown") << "E123456789A" << TFault::None;
    }
    void failedRenameKeepsTheBoxOpen()
    {
        QFETCH(QString, serial);
        QFETCH(TFault, fault);
        if (fault != TFault::None)
            fleet->inject(FakeFleetResource::DevicesPut, InjectionOf(fault));
        TFrameInfo *info = nullptr;
        OpenRenameBox(serial, "Outro nome", &info);
        Click(StandButton(info, "SaveButton"));
        WaitForBoxes();
        QVERIFY(info->IsVisible());
        const QList<FakeRequest> sent = Distinct(DeviceRequests());
        QCOMPARE(sent.size(), 1);
        // The request went out with the new name, so the box stayed open because of the answer and
        // not because nothing was sent.
        QCOMPARE(sent.first().body, QStringLiteral(R"({"Serial":"%1","Name":"Outro nome"})").arg(serial).toUtf8());
        QVERIFY(errors.isEmpty()); // no message
    }

    // ---- delete confirmation -----------------------------------------------

    void deleteConfirmation_data()
    {
        // Identifiers are passed as text. "999" is a valid number and is sent, so the server
        // refuses it; "10x" is stopped before any request, hence the count of 0.
        QTest::addColumn<QString>("id");
        QTest::addColumn<TFault>("fault");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<int>("requests");
        QTest::newRow("2xx") << "103" << TFault::None << true << 1;
        QTest::newRow("error pair in a 200") << "103" << TFault::ErrorPair << false << 1;
        QTest::newRow("404 unknown genset") << "999" << TFault::None << false << 1;
        QTest::newRow("status 500") << "103" << TFault::Status500 << false << 1;
        QTest::newRow("connection dropped") << "103" << TFault::Drop << false << 1;
        QTest::newRow("not a number") << "10x" << TFault::None << false << 0;
    }
    void deleteConfirmation()
    {
        QFETCH(QString, id);
        QFETCH(TFault, fault);
        QFETCH(bool, removed);
        QFETCH(int, requests);
        if (fault != TFault::None)
            fleet->inject(FakeFleetResource::DevicesDelete, InjectionOf(fault));
        // Set by the success handler, so it shows whether the screen behind the box would be told.
        // It must agree with the removal, while the box's visibility must be the opposite.
        bool reported = false;
        TFrameInfo *info = OpenDeleteBox(id, [&] { reported = true; });
        auto *box = info->FrameAs<TFrameGensetDelete>();
        QCOMPARE(box->findChild<QLabel *>("Label1")->text(), QStringLiteral("Você tem certeza que deseja remover este gerador?"));
        QCOMPARE(box->Calvor_ID(), id);
        Click(StandButton(info, "DeleteButton"));
        WaitForBoxes();

        QCOMPARE(reported, removed);
        QCOMPARE(info->IsVisible(), !removed);
        const QList<FakeRequest> sent = Distinct(DeviceRequests());
        QCOMPARE(sent.size(), requests);
        // The "not a number" row sends nothing, and first() must not be called on an empty list.
        if (requests) {
            QCOMPARE(sent.first().method, QByteArray("DELETE"));
            QCOMPARE(sent.first().path(), QStringLiteral("api/v1/TServerMethods1/Devices/%1").arg(id));
        }
        if (removed)
            QVERIFY(!fleet->genset(103));
        // A box that stays open is not proof that the genset still exists, so the fleet is asked
        // as well. The error-pair row is not covered by this check.
        if (fault == TFault::Status500 || fault == TFault::Drop)
            QVERIFY(fleet->genset(103)); // the server did not carry it out
        QVERIFY(errors.isEmpty());
    }

    // Away from the vendor's server the same DELETE goes to a path with an extra "/DELETE" at its
    // end. The address and port still lead to the fake server, so the request can be read back;
    // cleanup() restores the setting.
    void deleteOnALocalServer()
    {
        client.connection->setUse_Vesk_Server(false);
        client.connection->setServerAddress(QStringLiteral("127.0.0.1"));
        client.connection->setServerPort(client.vendor->port());
        TFrameInfo *info = OpenDeleteBox("104");
        QVERIFY(DeleteNow(info->FrameAs<TFrameGensetDelete>()));
        const QList<FakeRequest> sent = DeviceRequests();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().path(), QStringLiteral("api/v1/TServerMethods1/Devices/104/DELETE"));
        QVERIFY(!fleet->genset(104));
    }

    // An empty identifier throws straight from the call instead of reporting through the callback,
    // so an empty callback can be passed here.
    void emptyIdentifierRaises()
    {
        TFrameInfo *info = OpenDeleteBox(QString());
        auto *box = info->FrameAs<TFrameGensetDelete>();
        QVERIFY_THROWS_EXCEPTION(EmtCheckFailed, box->TryDeleteGenset({}));
        // The macro above proves the type of the exception; the call is repeated to get at its
        // text.
        try {
            box->TryDeleteGenset({});
        } catch (const EmtCheckFailed &error) {
            QCOMPARE(QString::fromUtf8(error.what()),
                     QStringLiteral("Unnamed Value failed test : Must not be an empty String"));
        }
        // Through the button it reaches the error display; the box stays.
        Click(StandButton(info, "DeleteButton"));
        WaitForBoxes();
        // Exactly one message, the one from the button: the two direct calls threw into this test
        // and were reported nowhere else.
        QCOMPARE(errors, QStringList {"Unnamed Value failed test : Must not be an empty String"});
        QVERIFY(info->IsVisible());
        QVERIFY(DeviceRequests().isEmpty());
    }

    // ---- removal list and rows ---------------------------------------------

    void removalListRows_data()
    {
        QTest::addColumn<bool>("onlineOnly");
        QTest::newRow("all gensets") << false;
        QTest::newRow("on line only") << true;
    }
    void removalListRows()
    {
        QFETCH(bool, onlineOnly);
        const QList<TGensetInfo> entries = Entries(onlineOnly);
        // The test works on the third row and would prove little on a short list, so it insists on
        // a reasonable number first.
        QVERIFY(entries.size() >= 6);
        QList<qint32> clicked;
        TFrameInfo *info = OpenRemovalList(entries, [&](qint32 id) { clicked << id; });
        auto *list = info->FrameAs<TfraGensetList>();
        QCOMPARE(info->StyleName(), QStringLiteral("lightBox"));
        QCOMPARE(info->Stand()->findChild<QLabel *>("lblHeader")->text(), QStringLiteral("Remover Calvor"));

        TFrameStand *rows = client.container->FrameStandDeleteCalvor();
        // Each row is a frame on a separate stand, which makes its count a way to see whether rows
        // are created and released with the list.
        QCOMPARE(rows->Count(), entries.size());
        const QList<TfraDeleteInfo *> shown = list->Rows();
        QCOMPARE(shown.size(), entries.size());
        // Compared by position, so the rows and their frames must keep the order of the entries
        // passed in.
        for (int i = 0; i < entries.size(); ++i) {
            QCOMPARE(shown.at(i)->findChild<QLabel *>("lblName")->text(), entries.at(i).GetName());
            QCOMPARE(rows->FrameInfos().at(i)->StyleName(), QStringLiteral("stand1"));
            QCOMPARE(shown.at(i)->findChild<QPushButton *>("btnRemove")->text(), QStringLiteral("Remover"));
            QVERIFY(list->findChild<QWidget *>("GridLayout2")->isAncestorOf(shown.at(i)));
        }
        if (onlineOnly) {
            for (const TfraDeleteInfo *row : shown)
                QVERIFY(row->findChild<QLabel *>("lblName")->text() != QStringLiteral("Escritório Centro")); // off line
        }

        // The pointer over a row lights it up.
        TfraDeleteInfo *third = shown.at(2);
        QVERIFY(!third->findChild<TShapeRectangle *>("Rectangle1")->isVisible());
        // The enter and leave events are built by hand and sent straight to the row, so the result
        // does not depend on where the real pointer is.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(third->mapToGlobal(QPoint(5, 5))));
        QCoreApplication::sendEvent(third, &enter);
        QVERIFY(third->findChild<TShapeRectangle *>("Rectangle1")->isVisible());
        SaveScreenshot(form.get(), onlineOnly ? "removal-list-online" : "removal-list");
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(third, &leave);
        QVERIFY(!third->findChild<TShapeRectangle *>("Rectangle1")->isVisible());

        Click(third->findChild<QPushButton *>("btnRemove"));
        // The handler must get the identifier of the third entry, and just once.
        QCOMPARE(clicked, QList<qint32> {entries.at(2).GetID()});

        // Closing the list closes its rows.
        info->Close();
        QCOMPARE(rows->Count(), entries.size()); // the frame goes when control returns
        // Runs the deferred deletion by hand, as a return to the event loop would, so the row
        // count can be checked within the test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(rows->Count(), 0);
    }

    // A row with no handler set must ignore the press. It is built outside any stand here, and its
    // click method is called directly.
    void rowWithoutHandlerDoesNothing()
    {
        TfraDeleteInfo row;
        // The fields are separated by colons; the first is the identifier, the second the name and
        // the third the status.
        row.Init(TGensetInfo(QStringLiteral("101:Hospital Central:ON-LINE:1::E200000101A:True:True:True")));
        row.btnRemoveClick();
        QVERIFY(errors.isEmpty());
    }

    // A row accepts an identifier such as "x1" when it is filled; the error comes with the click.
    // It must produce one message, and the handler must not be called with a made-up number.
    void rowWithBadIdentifierShowsTheError()
    {
        TfraDeleteInfo row;
        row.Init(TGensetInfo(QStringLiteral("x1:Sem número:ON-LINE:1::E200000101A:True:True:True")));
        bool called = false;
        row.setOnClick([&](qint32) { called = true; });
        row.show();
        QTest::mouseClick(row.findChild<QPushButton *>("btnRemove"), Qt::LeftButton);
        QVERIFY(!called);
        QCOMPARE(errors.size(), 1);
    }

    // The genset list's removal: a row opens the confirmation; a removal
    // closes the list and hides the confirmation.
    void removalFromTheList()
    {
        // Declared ahead of the list because its handler fills them in by reference; they have to
        // outlive the clicks and the wait below.
        TFrameInfo *confirmation = nullptr;
        // A guarded pointer, since the list may already be freed when the last checks look at it.
        QPointer<TFrameInfo> list;
        list = OpenRemovalList(Entries(false), [&](qint32 id) {
            confirmation = OpenDeleteBox(QString::number(id), [&] { list->Close(); });
        });
        // The second entry of the demo fleet, whose identifier is 102; the same number is looked
        // up in the fleet at the end.
        TfraDeleteInfo *row = list->FrameAs<TfraGensetList>()->Rows().at(1);
        QCOMPARE(row->CalvorInfo().GetID(), 102);
        Click(row->findChild<QPushButton *>("btnRemove"));
        QVERIFY(confirmation);
        QVERIFY(confirmation->IsVisible());
        SaveScreenshot(form.get(), "delete-box");
        Click(StandButton(confirmation, "DeleteButton"));
        WaitForBoxes();
        QVERIFY(!confirmation->IsVisible());
        QVERIFY(!list || list->IsClosed()); // closed, and freed once its handler returned
        QVERIFY(!fleet->genset(102));
    }

    // ---- a server that does not answer ---------------------------------------

    // Each box waits for its call with the overlay over the window (input
    // blocked) while the window goes on handling events; a call that gets no
    // answer leaves the box open (the add box with its failure flyout).
    void silentServerKeepsTheWindowAlive_data()
    {
        QTest::addColumn<QString>("box");
        QTest::newRow("add") << "add";
        QTest::newRow("rename") << "rename";
        QTest::newRow("remove") << "remove";
    }
    void silentServerKeepsTheWindowAlive()
    {
        QFETCH(QString, box);
        // The three times have to stay in this order: the request gives up after 800 ms, the test
        // after 10000 ms, and the server would answer after 60000 ms. That way it is the timeout
        // that ends the call.
        client.rest->setRequestTimeoutMs(ScaledMs(800));
        FakeFleetInjection silent;
        silent.DelayMs = ScaledMs(60000);
        // Adding and renaming share the PUT, so one injection serves both; removing needs the
        // DELETE.
        fleet->inject(box == "remove" ? FakeFleetResource::DevicesDelete : FakeFleetResource::DevicesPut, silent);
        TFrameInfo *info = nullptr;
        std::function<bool()> busy;
        if (box == "add") {
            TframeAddGensetBox *add = OpenAddBox(&info);
            add->findChild<QLineEdit *>("edtSerialNumber")->setText(QStringLiteral("E200000201A"));
            // Each box type has its own busy query. Wrapping it lets the rest of the test treat
            // the three alike.
            busy = [add] { return add->IsAdding(); };
        } else if (box == "rename") {
            TframeEditGenset *rename = OpenRenameBox("E200000101A", "Outro nome", &info);
            busy = [rename] { return rename->IsRenaming(); };
        } else {
            info = OpenDeleteBox("103");
            auto *remove = info->FrameAs<TFrameGensetDelete>();
            busy = [remove] { return remove->IsDeleting(); };
        }
        // Created before the click, so the ticks cover the whole time the call is pending.
        UiStallMeter meter;
        Click(StandButton(info, box == "remove" ? "DeleteButton" : "SaveButton"));
        // Must already be true when the click returns: the call has started, and its result comes
        // later through the event loop.
        QVERIFY(busy());
        auto *overlay = form->window()->findChild<TVeskksLoadingIndicatorVeil *>();
        QVERIFY(overlay && overlay->isVisible() && overlay->IsModal());
        QTRY_VERIFY_WITH_TIMEOUT(!busy(), ScaledMs(10000));
        // Put back before the checks that may end the test early, so that later tests do not run
        // with the short timeout.
        client.rest->setRequestTimeoutMs(5000);
        // A call that blocked the window would leave hardly any ticks, while the wait of about 800
        // ms (scaled) gives room for far more than ten.
        QVERIFY2(meter.Ticks() >= 10, "the window handled no events while the server was silent");
        meter.Report(qPrintable("genset " + box + " box, silent server"));
        // The overlay is still the object found during the wait: it is hidden when the call ends,
        // not deleted.
        QVERIFY(!overlay->isVisible());
        QVERIFY(info->IsVisible());
        if (box == "add") {
            auto *add = info->FrameAs<TframeAddGensetBox>();
            QVERIFY(add->ExitFlyout()->findChild<QWidget *>("recError")->isVisible());
            QCOMPARE(add->ExitFlyout()->findChild<QLabel *>("lblExitFlyoutMessage")->text(),
                     QStringLiteral("Erro ao adicionar Modem."));
        }
        QVERIFY(errors.isEmpty());
    }

    // ---- looks ---------------------------------------------------------------

    void screenshots()
    {
        // Walks one box through its states: empty, callout, complete, refused and added. Little is
        // checked apart from the answers, and without a screenshot directory it runs just the
        // same.
        TFrameInfo *info = nullptr;
        TframeAddGensetBox *box = OpenAddBox(&info);
        SaveScreenshot(form.get(), "add-box");
        QTest::keyClicks(box->findChild<QLineEdit *>("edtSerialNumber"), "e2000");
        TypeInto(box->findChild<QLineEdit *>("edtGensetName"), "Loja Nova");
        Click(StandButton(info, "SaveButton"));
        WaitForBoxes();
        QVERIFY(box->IsCalloutShown());
        SaveScreenshot(form.get(), "add-box-callout");
        box->findChild<QLineEdit *>("edtSerialNumber")->setFocus();
        // Continues the "E2000" typed earlier. Five zeros bring it to nine digits, the filter
        // drops the 1 as a tenth, and the a closes it: E200000000A, which the fleet does not know.
        QTest::keyClicks(box->findChild<QLineEdit *>("edtSerialNumber"), "000001a");
        SaveScreenshot(form.get(), "add-box-complete");
        QCOMPARE(CheckNow(box), AD_MODEM_INEXISTENT);
        // Dismisses the failure popup, so the next picture shows the success alone.
        box->ReallyCloseButtonClick();
        box->findChild<QLineEdit *>("edtSerialNumber")->setText(QStringLiteral("E200000201A"));
        QCOMPARE(CheckNow(box), AD_SUCCESS); // called directly: the box stays to be seen
        SaveScreenshot(form.get(), "add-box-success");
        info->Close();

        TFrameInfo *rename = nullptr;
        OpenRenameBox("E200000101A", "Hospital Central", &rename);
        SaveScreenshot(form.get(), "rename-box");
    }
};

// Supplies main() with the application object that the widgets need. The include after it brings
// in the generated meta-object code, required here because the Q_OBJECT class is declared in a
// source file and not in a header.
QTEST_MAIN(tst_GensetBoxes)
#include "tst_GensetBoxes.moc"
