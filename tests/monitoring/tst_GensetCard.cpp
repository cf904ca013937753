/*
 * Checks a genset card at two levels: the plain functions that turn replies, registers and rights
 * into decisions, then whole card widgets driven by scripted server answers. A widget test scripts
 * the reply, creates a card, starts its poll with UpdateInfo, waits for handled answers, then
 * reads child widgets by object name or the server's request log. The scripts, message lists,
 * signed-in session and Current_Controller_Version are shared between tests, so init() puts them
 * back before each one. Set a script before the UpdateInfo call that is to use it, and let old
 * answers drain after changing it.
 */
#include "Calvor.Controller.Version.h"
#include "Calvor.Desktop.DataModule.CheckConnection.h"
#include "Calvor.Desktop.DataModule.Login.h"
#include "Calvor.Desktop.Genset.Button.h"
#include "Calvor.Desktop.Genset.Display.HourMeter.h"
#include "Calvor.Desktop.Genset.HourMeter.h"
#include "FakeFleet.h"
#include "FakeVendorServer.h"
#include "Frame.Genset.Info.Reply.h"
#include "Frame.Genset.Info.Rules.h"
#include "RegisterBlocks.h"
#include "Frame.Genset.Button.h"
#include "Frame.Genset.Display.h"
#include "Frame.Genset.Info.h"
#include "Frame.Genset.Value.h"
#include "Frame.genset.threephase.h"
#include "ScriptedAnswers.h"
#include "SignedInClient.h"
#include "TestTimeScale.h"
#include "UiStallMeter.h"
#include "uAniIndicator.h"
#include "uAppSettings.h"
#include "uExceptions.h"
#include "uMessageNotifier.h"
#include "uSegmentGauge.h"
#include "uShapes.h"
#include "uThemes.h"
#include "vesk.ksLoadingIndicator.h"
#include "uVeskRestAsync.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

// The four accounts are listed in userRules() in this order, and its data rows pick them by index
// 0 to 3.
const FakeAccount kAdmin = kClientLocalAdmin;
const FakeAccount kOwner{QStringLiteral("dono"), QStringLiteral("senha-o"), QStringLiteral("local|2"),
                         QStringLiteral("Dono"), 7, QStringLiteral("Empresa A"), false, true, true};
const FakeAccount kTechnician{QStringLiteral("tecnico"), QStringLiteral("senha-t"), QStringLiteral("local|3"),
                              QStringLiteral("Técnico"), 7, QStringLiteral("Empresa A"), false, false, true};
// The last three flags thin out from account to account: the owner has false, true, true, the
// technician false, false, true, and this one has none. userRules() expects this account alone to
// be a basic user, so the final flag is enough to lift the technician above it.
const FakeAccount kBasic{QStringLiteral("visitante"), QStringLiteral("senha-v"), QStringLiteral("local|4"),
                         QStringLiteral("Visitante"), 7, QStringLiteral("Empresa A"), false, false, false};

// Identifier 12, on line, Ethernet (field 3).
const QString kEntry = QStringLiteral("12:Gerador Sede:ON-LINE:1:x:E200000101A:True:True:True");
// Differs from kEntry in the fourth field alone: 0 instead of 1. That field picks the poll
// interval, so the pair isolates the effect of the link.
const QString kGprsEntry = QStringLiteral("12:Gerador Sede:ON-LINE:0:x:E200000101A:True:True:True");
// Differs from kEntry in the state field alone. The card goes to its offline page as soon as it
// receives this entry, before any answer arrives.
const QString kOfflineEntry = QStringLiteral("12:Gerador Sede:OFF-LINE:1:x:E200000101A:True:True:True");

} // namespace
// Lets a Registers value travel through QTest::addColumn and QFETCH in readouts(). The declaration
// has to stand outside the unnamed namespace and ahead of the first use as a test column.
Q_DECLARE_METATYPE(Registers)

// The genset card end to end: a signed-in session at a fake local server,
// the card polling the fake vendor server over TLS, commands and the clock
// sent through it.
class tst_GensetCard : public QObject
{
    Q_OBJECT

    SignedInClient client;
    // What the fake server answers, changeable while a card polls.
    std::shared_ptr<ScriptedAnswers> deviceAnswers = std::make_shared<ScriptedAnswers>();
    // One script per resource, so a test can slow down or fail the commands while the poll keeps
    // getting good data. They are shared pointers because the server's route handlers are given
    // them too: calling set() here changes what an already installed route answers.
    std::shared_ptr<ScriptedAnswers> commandAnswers = std::make_shared<ScriptedAnswers>();
    std::shared_ptr<ScriptedAnswers> clockAnswers = std::make_shared<ScriptedAnswers>();
    // Texts of the questions put to the user, in order. Messages of any other kind go to errors,
    // so a test can require that nothing was reported.
    QStringList confirmations;
    QStringList errors;
    // The user's reply to a confirmation: true for yes. init() sets it back to true, so a test
    // that refuses does not affect the next one.
    bool confirmAnswer = true;
    // Runs while a question is open, after its text is recorded and before the reply is returned.
    // It stands for something happening behind the dialog, such as the card being closed. It may
    // capture a test's locals by reference, which is why init() clears it.
    std::function<void()> duringConfirmation;

    // QVERIFY returns from this helper and not from its caller: a failed sign-in marks the test as
    // failed, but the calling test still runs on to its next statement.
    void SignIn(const FakeAccount &account) { QVERIFY(client.SignInLocal(account)); }

    // Requests for one resource since the log was last cleared. init() clears it after signing in,
    // so a test starts from an empty log and can compare absolute counts.
    QList<FakeRequest> Requests(const QString &resource) const { return client.RequestsFor({resource}); }

    // Set by screenshots() so that the cards it creates get the dark theme before they are shown.
    // The pictures would then reveal any look that leaks in from a theme.
    bool themed = false;

    // Builds a card that is sized and initialised but has no genset yet, so it stays on its
    // first-time page until UpdateInfo. Pass false for a card that will live hidden inside another
    // window. The caller owns the result.
    std::unique_ptr<TfraGensetInfo> NewCard(bool show = true)
    {
        auto card = std::make_unique<TfraGensetInfo>();
        card->resize(card->sizeHint());
        // A theme given to the card itself (or reaching it from the main
        // window) must not change its look.
        if (themed)
            ApplyTheme(card.get(), TTheme::Dark);
        if (show)
            card->show();
        // Init comes after sizing, theming and the optional show, so tests with show set exercise
        // a card that is already on screen when it is initialised.
        card->Init();
        return card;
    }

    // Waits until the card has handled n more answers of its poll. After a
    // change of the script, the next answer may still be an old one: wait
    // for two.
    static bool WaitCompletions(TfraGensetInfo &card, quint32 n)
    {
        // CloseAll leaves this pointer null, so WaitCompletions must not be called on a closed
        // card.
        TVeskRestAsync *poll = card.VeskRestAsyncDeviceData();
        // The target is relative to the count at the time of the call. With 7 answers handled and
        // n = 2, the wait ends once the count reaches 9.
        const quint32 target = poll->RepetitionCount() + n;
        // Runs the event loop while waiting, which is what lets the poll progress. The result is
        // false after 5 seconds without enough answers, so callers wrap it in QVERIFY.
        return QTest::qWaitFor([&] { return poll->RepetitionCount() >= target; }, 5000);
    }

    // A card that has shown the current script's block twice (the first
    // page change hides the logos until the next block).
    std::unique_ptr<TfraGensetInfo> CardShowing(const QByteArray &reply, const QString &entry = kEntry)
    {
        // Scripted before the card exists, since UpdateInfo sends the first request at once and
        // would otherwise fetch whatever the previous script held.
        deviceAnswers->set({FakeResponse::json(200, reply)});
        auto card = NewCard();
        card->UpdateInfo(TGensetInfo(entry));
        // On a time-out the card is destroyed and null is returned. Callers check the pointer
        // before using it.
        if (!WaitCompletions(*card, 2))
            return nullptr;
        return card;
    }

    // Compares what is readable, not how the display pads it: blanks around the number are
    // dropped.
    static QString DisplayText(const TfraDisplay *display)
    {
        return display->Display()->Text().trimmed();
    }

    // Reduces a readout to one word or its number. The order of the tests matters: a hidden frame
    // hides everything inside it, then a hidden display means either the "unavailable" picture or
    // nothing at all, and a visible display may still be switched off. Only after these does its
    // text count as a value.
    static QString ReadoutText(const TfraValue *value)
    {
        if (value->isHidden())
            return QStringLiteral("hidden");
        if (value->fraDisplay1()->isHidden()) {
            return value->img_parameter_unavailable()->isHidden() ? QStringLiteral("nothing")
                                                                  : QStringLiteral("unavailable");
        }
        if (!value->fraDisplay1()->Enabled())
            return QStringLiteral("off");
        return DisplayText(value->fraDisplay1());
    }

    // Counts the phases shown in a row. The first display is counted without being looked at, so
    // the result runs from "1" for a single-phase row to "3".
    static QString ValuesShown(const TfraThreePhase *row)
    {
        int shown = 1;
        shown += row->fraDisplayB()->isHidden() ? 0 : 1;
        shown += row->fraDisplayC()->isHidden() ? 0 : 1;
        return QString::number(shown);
    }

    // Turns a named part of the card into text, so that one data table can check very different
    // widgets. Lookups go by object name, and a renamed child widget makes findChild return null
    // here.
    static QString Probe(TfraGensetInfo &card, const QString &what)
    {
        const auto value = [&](const char *name) { return card.findChild<TfraValue *>(name); };
        const auto row = [&](const char *name) { return card.findChild<TfraThreePhase *>(name); };
        // Gives the gauge's scale together with its value, because the scale depends on the value:
        // 998 reads "999/998", while 999 already reads "3000/999".
        if (what == "speed") {
            TfraDisplay *display = value("fraValueSpeed")->fraDisplay1();
            return QStringLiteral("%1/%2").arg(display->Max_Value()).arg(display->Value());
        }
        if (what == "pressure")
            return ReadoutText(value("fraPressure"));
        if (what == "temperature")
            return ReadoutText(value("fraValueTemperature"));
        if (what == "battery")
            return ReadoutText(value("fraValueBattery"));
        if (what == "fuel")
            return ReadoutText(value("fraFuelLevel"));
        if (what == "hourmeter") {
            // Hours come from the segment gauge and minutes from the display beside it, both as
            // plain numbers. 3661 seconds therefore reads "1:1", not "01:01".
            TfraDisplayHourMeter *meter = card.findChild<TfraHourMeter *>("fraHourmeter")->fraDisplayHourMeter1();
            return QStringLiteral("%1:%2").arg(meter->ILSegmentGauge1()->Value()).arg(meter->Display()->Value());
        }
        if (what == "genset")
            return ValuesShown(row("fraThreePhaseGMG"));
        if (what == "mains")
            return ValuesShown(row("fraThreePhaseMains"));
        if (what == "load")
            return ValuesShown(row("fraThreePhaseLoad"));
        if (what == "logo") {
            // Gathers all the logos that are not hidden instead of stopping at the first, so two
            // logos left on together give "a,b" and fail the comparison.
            QStringList shown;
            for (const char *name : {"imgRa", "imgRae", "imgSen", "imgLumoPlus", "imgNimbra"})
                if (!card.findChild<QWidget *>(name)->isHidden())
                    shown << QString::fromLatin1(name);
            return shown.isEmpty() ? QStringLiteral("none") : shown.join(',');
        }
        if (what == "test")
            return card.findChild<QWidget *>("fraBtnTest")->isHidden() ? QStringLiteral("hidden")
                                                                         : QStringLiteral("shown");
        if (what == "clock")
            return card.findChild<QLabel *>("Label1")->text();
        // A misspelt probe in a data row ends here and fails the comparison with a readable text.
        return QStringLiteral("unknown probe");
    }

private slots:
    // Runs once for the whole class. The server and its routes are reused by later tests, while
    // sessions and scripts are renewed in init().
    void initTestCase()
    {
        SignedInClientOptions options;
        options.Cloud = false;
        options.WithProvider = false;
        options.SignIn = false; // each test signs in
        options.LocalAccounts = {kAdmin, kOwner, kTechnician, kBasic};
        // Upper limit for the delays scripted in the tests. The slow clock answer of 800 ms has to
        // stay below it, or that test would see a time-out instead of a slow success.
        options.RequestTimeoutMs = 3000;
        options.Login.MachineGuid = QStringLiteral("0123456789abcdef0123456789abcdef");
        options.Login.ComputerName = QStringLiteral("PC-CARD");
        QVERIFY(client.Start(options));
        // The stars accept any genset number and command code, so the script answers whatever the
        // card asks and the tests check the actual path in the request log. The clock resource has
        // no such parts: its genset number is in the body.
        client.vendor->routeApi("GET", {"DeviceData", "*"}, ScriptedAnswers::handler(deviceAnswers));
        client.vendor->routeApi("PUT", {"Commands", "*", "*"}, ScriptedAnswers::handler(commandAnswers));
        client.vendor->routeApi("PUT", {"DateTime"}, ScriptedAnswers::handler(clockAnswers));

        // Milliseconds instead of seconds, so that waiting for several answers stays short.
        // Ethernet (8) and GPRS (10) differ on purpose: entryChangeMovesThePollAndItsPace tells
        // the links apart by these values. SnowMs keeps its normal value.
        TGensetCardIntervals fast;
        fast.FirstMs = 5;
        fast.EthernetMs = 8;
        fast.GprsMs = 10;
        SetDefaultGensetCardIntervals(fast);

        // Replaces the message boxes, which would otherwise stop the run waiting for a user. The
        // handler captures this object, so cleanupTestCase() removes it before the object goes
        // away.
        MessageNotifier::SetHandler([this](TMessageKind kind, const QString &text) {
            if (kind != TMessageKind::Confirmation) {
                errors << text;
                return true;
            }
            // Recorded before the hook runs, so the question is on the list even when the hook
            // destroys the card that asked it.
            confirmations << text;
            if (duringConfirmation)
                duringConfirmation();
            return confirmAnswer;
        });
    }

    // Puts the shared state back before each test and each data row. The port comes first because
    // liveGensetOfTheFleet points the connection at another server, and the sign-in that follows
    // has to reach the usual one.
    void init()
    {
        client.connection->setServerPort(client.vendor->port());
        SignIn(kAdmin);
        // The default reply is a plain block of product 12, which is enough for tests that need a
        // working card but no particular reading.
        deviceAnswers->set({FakeResponse::json(200, DeviceDataReply(Block(12)))});
        commandAnswers->set({FakeResponse::json(200, "{}")});
        clockAnswers->set({FakeResponse::json(200, "{}")});
        // After the sign-in, so its own requests are not in the log the test will count.
        client.vendor->clearRequests();
        confirmations.clear();
        errors.clear();
        confirmAnswer = true;
        duringConfirmation = nullptr;
        // This is a global that cards write when a version block arrives. Without the reset,
        // malformedRepliesChangeNothing could see a version left by an earlier test.
        Current_Controller_Version = TController_Version();
    }

    // The message handler goes first: it refers to this object, and stopping the client must not
    // call into it.
    void cleanupTestCase()
    {
        MessageNotifier::SetHandler(nullptr);
        client.Stop();
    }

    // ---- what to show, decided apart from the widgets ----

    void defaultsAreTheProducts()
    {
        // A default-constructed value, checked after initTestCase() has installed the fast set. It
        // therefore also shows that SetDefaultGensetCardIntervals leaves the type's own defaults
        // alone.
        const TGensetCardIntervals product;
        QCOMPARE(product.FirstMs, 500);
        QCOMPARE(product.EthernetMs, 1000);
        QCOMPARE(product.GprsMs, 2000);
        QCOMPARE(product.SnowMs, 500);
    }

    // Ethernet's 1000 ms is also the fallback: a link number other than GPRS, one that cannot be
    // read, or an entry too short to have the field all give it.
    void pollIntervalByLink_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("interval");
        QTest::newRow("ethernet") << "1:a:ON-LINE:1" << 1000;
        QTest::newRow("gprs") << "1:a:ON-LINE:0" << 2000;
        QTest::newRow("other kind") << "1:a:ON-LINE:2" << 1000;
        // 256 leaves 0 when reduced to one byte, and 0 is GPRS. The row fixes that result, which a
        // plain comparison of the whole number with 0 would change to 1000.
        QTest::newRow("256 is gprs") << "1:a:ON-LINE:256" << 2000;
        QTest::newRow("unreadable") << "1:a:ON-LINE:x" << 1000;
        QTest::newRow("missing") << "1:a" << 1000;
    }
    void pollIntervalByLink()
    {
        QFETCH(QString, entry);
        QFETCH(int, interval);
        QCOMPARE(PollIntervalAfterAnswer(TGensetInfo(entry), TGensetCardIntervals()), interval);
    }

    // Pins both edges of the two steps: counts 1 to 5 do nothing, 6 to 10 are unstable and 11
    // onwards offline. The flags exclude each other, so at 11 unstable is false again.
    void noDataSteps_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("unstable");
        QTest::addColumn<bool>("offline");
        QTest::newRow("1") << 1 << false << false;
        QTest::newRow("5") << 5 << false << false;
        QTest::newRow("6") << 6 << true << false;
        QTest::newRow("10") << 10 << true << false;
        QTest::newRow("11") << 11 << false << true;
        QTest::newRow("1000") << 1000 << false << true;
    }
    void noDataSteps()
    {
        QFETCH(int, count);
        // The count is widened to quint64 to match the card's own counter, which can go on rising
        // while a genset stays silent.
        const TNoDataStep step = NoDataStepFor(quint64(count));
        QTEST(step.Unstable, "unstable");
        QTEST(step.Offline, "offline");
    }

    // A block is judged by its exact length and its product number. Lengths just beside the
    // accepted ones are listed so that a range check, such as "at least 25", would fail on 29, 31
    // or 61.
    void acceptedBlocks_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("accepted");
        for (int size : {25, 28, 30, 60})
            QTest::addRow("%d words", size) << 12 << size << true;
        for (int size : {22, 24, 29, 31, 59, 61})
            QTest::addRow("%d words", size) << 12 << size << false;
        QTest::newRow("product 8") << 8 << 60 << true;
        QTest::newRow("product 15") << 15 << 60 << true;
        QTest::newRow("product 302") << 302 << 60 << true;
        // 0 and 16 lie just outside the run that contains 8 and 15, and 301 just beside 302, so
        // the upper product stands alone and is not the end of a second range.
        QTest::newRow("product 0") << 0 << 60 << false;
        QTest::newRow("product 16") << 16 << 60 << false;
        QTest::newRow("product 301") << 301 << 60 << false;
    }
    void acceptedBlocks()
    {
        QFETCH(int, product);
        QFETCH(int, size);
        QTEST(IsAcceptedRegisterBlock(Block(product, size)), "accepted");
    }

    // Expected texts are the words joined by commas, "absent" when the field is missing, or
    // "error" when reading throws. Negative numbers wrap into a 16-bit word and fractions are cut
    // toward zero: -1 becomes 65535, -32768 becomes 32768, 2.7 becomes 2 and -0.5 becomes 0.
    void replyReading_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("words") << QByteArray(R"({"Device_Data":[1,65535,-1,-32768,2.7,-0.5]})")
                               << "1,65535,65535,32768,2,0";
        // Numbers no register holds make the reply malformed, as other bad
        // elements do (they were undefined when converted).
        QTest::newRow("1e19") << QByteArray(R"({"Device_Data":[1,1e19]})") << "error";
        QTest::newRow("-1e19") << QByteArray(R"({"Device_Data":[1,-1e19]})") << "error";
        // 65536 and -32769 are the first numbers outside the accepted range of -32768 to 65535.
        // Wrapping them would give plausible readings, 0 and 32767, so they have to be refused.
        QTest::newRow("above a word") << QByteArray(R"({"Device_Data":[1,65536]})") << "error";
        QTest::newRow("below a signed word") << QByteArray(R"({"Device_Data":[1,-32769]})") << "error";
        // A missing field is not an error: the reply is well formed but carries no block, and the
        // caller has to tell this from an unreadable one.
        QTest::newRow("absent") << QByteArray(R"({"Other":[1]})") << "absent";
        QTest::newRow("text element") << QByteArray(R"({"Device_Data":[1,"2"]})") << "error";
        QTest::newRow("not an array") << QByteArray(R"({"Device_Data":"1,2"})") << "error";
        QTest::newRow("not json") << QByteArray("<html>") << "error";
        QTest::newRow("json array") << QByteArray("[1,2]") << "error";
    }
    void replyReading()
    {
        QFETCH(QByteArray, body);
        // The document's reading and the card's (Frame.Genset.Info.Reply.h).
        for (const bool card : {false, true}) {
            // Both readers are held to the same expected text, so a change to one that the other
            // does not follow fails on that row.
            QString outcome;
            try {
                const auto words = card ? TDeviceDataReply::Read(body).DeviceData()
                                        : ReadWordArray(DeviceDataReplyObject(body), QStringLiteral("Device_Data"));
                if (!words) {
                    outcome = QStringLiteral("absent");
                } else {
                    QStringList texts;
                    for (quint16 w : *words)
                        texts << QString::number(w);
                    outcome = texts.join(',');
                }
            } catch (const EConvertError &) {
                outcome = QStringLiteral("error");
            }
            QTEST(outcome, "outcome");
        }
    }

    // A missing flag counts as false, but an empty or unreadable one is an error. The difference
    // matters to the card, which drops the whole reply on an error and keeps it when the flag is
    // absent.
    void singlePhaseFlag_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("True") << QByteArray(R"({"Is_Genset_Single_Phase":"True"})") << "true";
        QTest::newRow("false lower") << QByteArray(R"({"Is_Genset_Single_Phase":"false"})") << "false";
        QTest::newRow("number text") << QByteArray(R"({"Is_Genset_Single_Phase":"1"})") << "true";
        QTest::newRow("absent") << QByteArray(R"({})") << "false";
        QTest::newRow("unreadable") << QByteArray(R"({"Is_Genset_Single_Phase":"talvez"})") << "error";
        QTest::newRow("empty") << QByteArray(R"({"Is_Genset_Single_Phase":""})") << "error";
    }
    void singlePhaseFlag()
    {
        QFETCH(QByteArray, body);
        for (const bool card : {false, true}) {
            QString outcome;
            try {
                const bool flag = card ? TDeviceDataReply::Read(body).SinglePhase()
                                       : ReadSinglePhaseFlag(DeviceDataReplyObject(body));
                outcome = flag ? "true" : "false";
            } catch (const EConvertError &) {
                outcome = "error";
            }
            QTEST(outcome, "outcome");
        }
    }

    // All four rights follow one answer: a session exists and its user is not basic. Without a
    // session the basic flag is false, so the third row fails if the rights are derived from that
    // flag alone.
    void userRights_data()
    {
        QTest::addColumn<bool>("hasSession");
        QTest::addColumn<bool>("basic");
        QTest::addColumn<bool>("may");
        QTest::newRow("basic user") << true << true << false;
        QTest::newRow("other user") << true << false << true;
        QTest::newRow("no session") << false << false << false;
    }
    void userRights()
    {
        QFETCH(bool, hasSession);
        QFETCH(bool, basic);
        QFETCH(bool, may);
        const TCardUserRights rights = CardUserRightsFor(hasSession, basic);
        QCOMPARE(rights.CommandsEnabled, may);
        QCOMPARE(rights.MoreVisible, may);
        QCOMPARE(rights.ClockVisible, may);
        QCOMPARE(rights.ClearFailsVisible, may);
    }

    void requestTexts()
    {
        // The suffix is built with backslashes, while commands() finds forward slashes in the path
        // that reaches the server. Both forms are pinned, since the conversion happens in between.
        QCOMPARE(CommandSuffix(12, CMD_OPEN_MAINS_BREAKER), QStringLiteral("Commands\\12\\0"));
        QCOMPARE(CommandSuffix(12, CMD_CLEAR_FAULTS), QStringLiteral("Commands\\12\\80"));
        const QDateTime at(QDate(2026, 12, 16), QTime(8, 5, 3));
        // The six numbers are hour, minute, second, day, month and two-digit year, without leading
        // zeros: 8:05:03 on 16 December 2026 gives 8,5,3,16,12,26. The genset number is sent as
        // text.
        QCOMPARE(DateTimeBody(12, at), QByteArray(R"({"ID_Modem":"12","Date_Time":[8,5,3,16,12,26]})"));
        // The year 2000 has to come out as 0, and midnight's neighbour 23:59 keeps its zero
        // seconds.
        QCOMPARE(DateTimeBody(7, QDateTime(QDate(2000, 1, 2), QTime(23, 59, 0))),
                 QByteArray(R"({"ID_Modem":"7","Date_Time":[23,59,0,2,1,0]})"));
        // An empty version array becomes a full block of 17 words, each 0x3023. versionBlocks()
        // reads the last of them, register 16, through a card.
        QCOMPARE(VersionBlockOf({}), QVector<quint16>(17, 0x3023));
    }

    // A card out of sight reads only its state from a block: it must be
    // what the block's readouts say.
    void cardStateOfABlockIsItsReadouts_data()
    {
        QTest::addColumn<QVector<quint16>>("block");
        // Bit 15 belongs to register 17, the two engine bits to register 16. The rows combine them
        // because the cooling indicator depends on both registers.
        const int cooling = 1 << 15, engineRunning = 1 << 8, engineBlinking = 1 << 7;
        QTest::newRow("stopped") << Block(12);
        QTest::newRow("cooling, engine running") << Block(12, 60, {{17, cooling}, {16, engineRunning}});
        QTest::newRow("cooling, engine blinking") << Block(12, 60, {{17, cooling}, {16, engineRunning | engineBlinking}});
        QTest::newRow("cooling, engine stopped") << Block(302, 60, {{17, cooling}});
        QTest::newRow("product 10") << Block(10, 60, {{12, 125}});
        // The smallest battery reading above zero in the shortest accepted block: it exercises the
        // decimal point at 0.1 and any access to registers that a 25-word block does not have.
        QTest::newRow("battery 0.1 V") << Block(13, 25, {{12, 1}});
        QTest::newRow("short block") << Block(5, 25);
    }
    void cardStateOfABlockIsItsReadouts()
    {
        QFETCH(QVector<quint16>, block);
        const TGensetCardState state = GensetCardStateOf(block);
        // Two separate computations over the same block. The first serves hidden cards, the second
        // those in sight, so a difference would make a card's state change merely by being shown.
        const TGensetCardReadouts readouts = GensetCardReadoutsOf(TControllerRegisters(block), false);
        QCOMPARE(state.Product, readouts.Product);
        QCOMPARE(state.SnowRunning, readouts.SnowRunning);
        QCOMPARE(state.SnowHidden, readouts.SnowHidden);
        QCOMPARE(state.ShowTestButton, readouts.ShowTestButton);
        QCOMPARE(state.BatteryDecimalPoint, readouts.BatteryDecimalPoint);
    }

    // ---- readouts, end to end ----

    void readouts_data()
    {
        // Each row gives the register values that differ from the basic block, the part of the
        // card to probe and its expected text. Where a limit applies, the rows sit on both sides
        // of it.
        QTest::addColumn<int>("product");
        QTest::addColumn<int>("size");
        QTest::addColumn<Registers>("values");
        QTest::addColumn<QString>("singlePhase");
        QTest::addColumn<QString>("probe");
        QTest::addColumn<QString>("expected");
        const QString F = QStringLiteral("False"), T = QStringLiteral("True");
        QTest::newRow("speed 1500") << 12 << 60 << Registers{{15, 1500}} << F << "speed" << "3000/1500";
        QTest::newRow("speed 998") << 12 << 60 << Registers{{15, 998}} << F << "speed" << "999/998";
        QTest::newRow("speed 999") << 12 << 60 << Registers{{15, 999}} << F << "speed" << "3000/999";
        // Pressure is in hundredths: 999 shows as 9.99, and from 1000 on the reading counts as
        // unavailable.
        QTest::newRow("pressure 1000") << 13 << 60 << Registers{{14, 1000}} << F << "pressure" << "unavailable";
        QTest::newRow("pressure 999") << 13 << 60 << Registers{{14, 999}} << F << "pressure" << "9.99";
        // Products 1 and 11 show no pressure at all, although the register holds a valid 150.
        QTest::newRow("pressure product 1") << 1 << 60 << Registers{{14, 150}} << F << "pressure" << "hidden";
        QTest::newRow("pressure product 11") << 11 << 60 << Registers{{14, 150}} << F << "pressure" << "hidden";
        QTest::newRow("pressure product 6, bit 1") << 6 << 30 << Registers{{29, 2}, {14, 150}} << F << "pressure"
                                                   << "1.50";
        // 4 is bit 2 alone, so the pressure bit, bit 1, is clear and the readout hides. Product 6
        // above has 2, which sets it, and shows 1.50.
        QTest::newRow("pressure product 12, no bit 1") << 12 << 60 << Registers{{29, 4}, {14, 150}} << F
                                                       << "pressure" << "hidden";
        // 32767 has bit 1 set like the other low bits, yet the readout stays hidden: the value has
        // to be recognised as a whole before its bits are tested.
        QTest::newRow("pressure product 12, 32767") << 12 << 60 << Registers{{29, 32767}, {14, 150}} << F
                                                    << "pressure" << "hidden";
        // Register 22 is the high word and 23 the low one, in seconds: 1 and 0 make 65536, which
        // is 18 hours, 12 minutes and 16 seconds. The seconds are not shown.
        QTest::newRow("hour meter 65536 s") << 12 << 60 << Registers{{22, 1}, {23, 0}} << F << "hourmeter"
                                            << "18:12";
        QTest::newRow("hour meter 3661 s") << 12 << 60 << Registers{{22, 0}, {23, 3661}} << F << "hourmeter"
                                           << "1:1";
        QTest::newRow("temperature 87") << 13 << 60 << Registers{{13, 87}} << F << "temperature" << "87";
        // Two limits: from 200 to 499 the display stays but is switched off, and from 500 the
        // "unavailable" picture takes its place.
        QTest::newRow("temperature 200") << 13 << 60 << Registers{{13, 200}} << F << "temperature" << "off";
        QTest::newRow("temperature 499") << 13 << 60 << Registers{{13, 499}} << F << "temperature" << "off";
        QTest::newRow("temperature 500") << 13 << 60 << Registers{{13, 500}} << F << "temperature"
                                         << "unavailable";
        QTest::newRow("battery 12.5 V") << 13 << 60 << Registers{{12, 125}} << F << "battery" << "12.5";
        QTest::newRow("battery 0") << 13 << 60 << Registers{{12, 0}} << F << "battery" << "0";
        // Battery voltage is in tenths, so 360 is 36.0 V and switches the display off, while 125
        // reads 12.5. A reading of 0 is still a value and is shown as "0".
        QTest::newRow("battery 36 V is off") << 13 << 60 << Registers{{12, 360}} << F << "battery" << "off";
        QTest::newRow("fuel sensor flag") << 13 << 60 << Registers{{54, 1}, {28, 73}} << F << "fuel" << "73";
        QTest::newRow("fuel 500") << 13 << 60 << Registers{{54, 1}, {28, 500}} << F << "fuel" << "unavailable";
        // The flag for product 13 sits in register 54, which a 30-word block does not contain. The
        // level in register 28 is then ignored, and nothing may be read past the block's end.
        QTest::newRow("fuel flag in a 30-word block") << 13 << 30 << Registers{{28, 73}} << F << "fuel"
                                                      << "hidden";
        QTest::newRow("fuel product 12, bit 2") << 12 << 30 << Registers{{29, 4}, {28, 40}} << F << "fuel"
                                                << "40";
        // The same registers as the row above with another product: bit 2 of register 29 announces
        // a fuel sensor for product 12 but not for product 13.
        QTest::newRow("fuel product 13, bit 2") << 13 << 30 << Registers{{29, 4}, {28, 40}} << F << "fuel"
                                                << "hidden";
        // The single-phase flag does not act on every row of every product. Mains stays at three
        // phases for product 302 but drops to one for product 12, whose genset row in turn keeps
        // three.
        QTest::newRow("mains 302, single-phase") << 302 << 60 << Registers{} << T << "mains" << "3";
        QTest::newRow("mains 12, single-phase") << 12 << 60 << Registers{} << T << "mains" << "1";
        QTest::newRow("genset 12, single-phase") << 12 << 60 << Registers{} << T << "genset" << "3";
        // Product 13 shows one phase for genset and load even with the flag false, and three for
        // mains, so the product alone can decide.
        QTest::newRow("genset 13") << 13 << 60 << Registers{} << F << "genset" << "1";
        QTest::newRow("load 13") << 13 << 60 << Registers{} << F << "load" << "1";
        QTest::newRow("mains 13") << 13 << 60 << Registers{} << F << "mains" << "3";
        QTest::newRow("load 14, single-phase") << 14 << 60 << Registers{} << T << "load" << "1";
        QTest::newRow("logo 11") << 11 << 60 << Registers{} << F << "logo" << "imgRa";
        QTest::newRow("logo 6") << 6 << 60 << Registers{} << F << "logo" << "imgRae";
        QTest::newRow("logo 14") << 14 << 60 << Registers{} << F << "logo" << "imgSen";
        QTest::newRow("logo 10") << 10 << 60 << Registers{} << F << "logo" << "imgLumoPlus";
        QTest::newRow("logo 302") << 302 << 60 << Registers{} << F << "logo" << "imgNimbra";
        QTest::newRow("logo 1") << 1 << 60 << Registers{} << F << "logo" << "none";
        QTest::newRow("logo 8") << 8 << 60 << Registers{} << F << "logo" << "none";
        QTest::newRow("test button 10") << 10 << 60 << Registers{} << F << "test" << "shown";
        QTest::newRow("test button 12") << 12 << 60 << Registers{} << F << "test" << "hidden";
        // Each clock register packs two numbers. 0x0C1F is month 12 and day 31, the next holds
        // hour 10 and year 23, and the last second 30 and minute 5, which gives 31/12/23 -
        // 10:05:30.
        QTest::newRow("clock") << 12 << 60
                               << Registers{{25, 0x0C1F}, {26, (10 << 8) | 23}, {27, (30 << 8) | 5}} << F
                               << "clock" << "Data e hora: 31/12/23 - 10:05:30";
        // Day 0 and hour 24 cannot form a date or time, so the label keeps its separators and
        // leaves the numbers out.
        QTest::newRow("clock invalid") << 12 << 60 << Registers{{25, 0x0C00}, {26, 24 << 8}} << F << "clock"
                                       << "Data e hora: - -  - ";
    }
    void readouts()
    {
        QFETCH(int, product);
        QFETCH(int, size);
        QFETCH(Registers, values);
        QFETCH(QString, singlePhase);
        QFETCH(QString, probe);
        // CardShowing waits for two handled blocks, which the logo rows need. Page and product are
        // checked before the probe, so a block that was refused fails there and not with a
        // puzzling readout.
        auto card = CardShowing(DeviceDataReply(Block(product, size, values), singlePhase));
        QVERIFY(card);
        QCOMPARE(card->ActivePage(), TGensetCardPage::Home);
        QCOMPARE(card->Product_ID(), TProduct_ID(product));
        QTEST(Probe(*card, probe), "expected");
    }

    // A card on a hidden page of a window on screen: every block sets its
    // state at once, its widgets show the latest block when the card is
    // shown; a readout that lasts once set is not lost on the way.
    void hiddenCardShowsItsLatestBlockWhenShown()
    {
        const Registers clock {{25, 0x0C1F}, {26, (10 << 8) | 23}, {27, (30 << 8) | 5}};
        // Declared before the card, so if a check returns early the card is destroyed first and
        // takes itself off the window's list of children.
        QWidget window;
        window.resize(500, 560);
        window.show();
        deviceAnswers->set({FakeResponse::json(200, DeviceDataReply(Block(12)))});
        auto card = NewCard(false);
        // A widget given a new parent is hidden until shown again. The window itself is on screen,
        // so the card is the one part that is out of sight.
        card->setParent(&window); // and hidden, like a page not shown
        card->UpdateInfo(TGensetInfo(kEntry));
        QVERIFY(WaitCompletions(*card, 1));
        QCOMPARE(card->ActivePage(), TGensetCardPage::Home); // a page change shows what it holds
        QVERIFY(!card->HasHeldReadouts());
        QCOMPARE(Probe(*card, "test"), QStringLiteral("hidden"));
        // What the label said after the first block, kept for proving that later blocks do not
        // touch it while the card is hidden.
        const QString firstClock = Probe(*card, "clock");

        deviceAnswers->set({FakeResponse::json(200, DeviceDataReply(Block(10))), FakeResponse::json(200, DeviceDataReply(Block(12, 60, clock)))});
        // Three completions: one possible answer of the old script, then the block of product 10,
        // then that of product 12. The product check after it relies on the last scripted answer
        // having been handled.
        QVERIFY(WaitCompletions(*card, 3));
        QCOMPARE(card->Product_ID(), TProduct_ID(12));
        QCOMPARE(card->ConnectionLed(), CONNECTION_ONLINE);
        // Product and LED have moved on while the widgets have not: the readouts are held back, so
        // the clock and the test button still show the first block.
        QVERIFY(card->HasHeldReadouts());
        QCOMPARE(Probe(*card, "clock"), firstClock);
        QCOMPARE(Probe(*card, "test"), QStringLiteral("hidden"));

        // Showing the card applies what was held at once, without waiting for another answer.
        card->show();
        QVERIFY(!card->HasHeldReadouts());
        QCOMPARE(Probe(*card, "clock"), QStringLiteral("Data e hora: 31/12/23 - 10:05:30"));
        // The last block is of product 12, which does not itself bring the button up. Keeping just
        // the newest block would lose it, so effects that last have to be accumulated while
        // hidden.
        QCOMPARE(Probe(*card, "test"), QStringLiteral("shown")); // product 10's block showed it
        // Takes the card back from the window, leaving the unique_ptr as its sole owner.
        card->setParent(nullptr);
    }

    // The clock text is new with every block: on a card in sight it is
    // repainted, and nothing is laid out again (each second, on every card
    // of a list in sight, that was the list's main work).
    void newClockTextDoesNotLayTheCardOut()
    {
        const Registers clock {{25, 0x0C1F}, {26, (10 << 8) | 23}, {27, (30 << 8) | 5}};
        // One second later than the first set: register 27 goes from second 30 to 31, and the
        // other words stay the same. The text keeps its length, so no new layout is called for.
        const Registers later {{25, 0x0C1F}, {26, (10 << 8) | 23}, {27, (31 << 8) | 5}};
        auto card = CardShowing(DeviceDataReply(Block(12, 60, clock)));
        QVERIFY(card);
        QVERIFY(QTest::qWaitForWindowExposed(card.get()));
        QCOMPARE(Probe(*card, "clock"), QStringLiteral("Data e hora: 31/12/23 - 10:05:30"));
        // Each layout laid out posts its parent's request: several rounds.
        const auto layOut = [] {
            // Delivers just the posted layout requests and no other events. One round is not
            // enough, as handling a request can post another one further up. The rounds before the
            // measurement leave no old request to be counted.
            for (int round = 0; round < 8; ++round)
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        };
        layOut();

        // Counts layout requests to the card or anything inside it. It needs no Q_OBJECT, since it
        // merely overrides a virtual function.
        struct LayoutRequests : QObject
        {
            QWidget *Card = nullptr;
            int Count = 0;
            // Installed on the application, so it sees events for other objects too.
            // isWidgetType() has to be tested before the cast, because not every receiver is a
            // widget, and returning false lets each event go on to its receiver.
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                if (event->type() == QEvent::LayoutRequest && watched->isWidgetType() &&
                    (watched == Card || Card->isAncestorOf(static_cast<QWidget *>(watched))))
                    ++Count;
                return false;
            }
        } requests;
        requests.Card = card.get();
        qApp->installEventFilter(&requests);
        deviceAnswers->set({FakeResponse::json(200, DeviceDataReply(Block(12, 60, later)))});
        QVERIFY(WaitCompletions(*card, 2));
        // Forces out requests still waiting in the queue while the filter is installed, so that a
        // late one is counted and not missed.
        layOut();
        // Removed before the filter and the card go out of scope, as it holds a pointer to the
        // card.
        qApp->removeEventFilter(&requests);

        auto *label = card->findChild<QLabel *>("Label1");
        QCOMPARE(label->text(), QStringLiteral("Data e hora: 31/12/23 - 10:05:31"));
        QCOMPARE(requests.Count, 0);
        // Skipping the layout is right only while the text fits. This check fails if the label has
        // become too narrow and cuts the time off.
        QVERIFY(label->contentsRect().width() >= label->fontMetrics().horizontalAdvance(label->text()));
    }

    // Both blocks are refused, one for its length and one for its product. They carry a speed of
    // 1500, so a card that used them anyway would show it.
    void skippedBlocksStillShowTheHomePage_data()
    {
        QTest::addColumn<QVector<quint16>>("block");
        QTest::newRow("29 words") << Block(12, 29, {{15, 1500}});
        QTest::newRow("product 16") << Block(16, 60, {{15, 1500}});
    }
    void skippedBlocksStillShowTheHomePage()
    {
        QFETCH(QVector<quint16>, block);
        deviceAnswers->set({FakeResponse::json(200, DeviceDataReply(block))});
        auto card = NewCard();
        QCOMPARE(card->ActivePage(), TGensetCardPage::FirstTime);
        card->UpdateInfo(TGensetInfo(kEntry));
        QVERIFY(WaitCompletions(*card, 1));
        QCOMPARE(card->ActivePage(), TGensetCardPage::Home);
        // The readouts are those of an untouched card: scale 999 with value 0, an empty clock text
        // and no product. The page change shows that the genset answered, not that its block was
        // used.
        QCOMPARE(Probe(*card, "speed"), QStringLiteral("999/0"));
        QCOMPARE(Probe(*card, "clock"), QString());
        QCOMPARE(card->Product_ID(), PID_NONE);
    }

    void faultsAndWarnings()
    {
        // Product 12 (group E): fault bits 1 and 13, warning bit 4; fault LED on, manual mode.
        const int leds = Bits({1, 6});
        // Registers 20 and 21 carry fault bits, 18 and 19 warning bits. Three bits are set in all,
        // so three lines are expected. Bit 6 of register 16 is the fault LED, and bit 1 selects
        // manual mode.
        auto card = CardShowing(DeviceDataReply(Block(12, 60, {{16, leds}, {20, 0}, {21, Bits({1, 13})}, {18, 0}, {19, Bits({4})}})));
        QVERIFY(card);
        auto *list = card->findChild<QListWidget *>("lstbx_faults_warnings");
        QVERIFY(!list->isHidden());
        // Order matters: faults come first in bit order, then the warnings. The user-role data
        // marks which kind a line is, independently of its text.
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->item(0)->text(), QStringLiteral("Parada de Emergência"));
        QCOMPARE(list->item(1)->text(), QStringLiteral("Sem Combustível"));
        QCOMPARE(list->item(2)->text(), QStringLiteral("Bateria Descarregada"));
        QCOMPARE(list->item(0)->data(Qt::UserRole).toString(), QStringLiteral("fault"));
        QCOMPARE(list->item(2)->data(Qt::UserRole).toString(), QStringLiteral("warning"));
        // The lines are for reading only, so selecting one has to be impossible.
        QVERIFY(!(list->item(0)->flags() & Qt::ItemIsSelectable));
        QCOMPARE(list->item(0)->sizeHint().height(), 30);
        QCOMPARE(card->findChild<QLabel *>("lbl_faults_alarms_count")->text(), QStringLiteral("3"));
        QVERIFY(!card->findChild<QWidget *>("circle_active_faults_warnings")->isHidden());
        QVERIFY(card->findChild<QLabel *>("lblNoFaultsOrWarnings")->isHidden());
        QVERIFY(card->findChild<QPushButton *>("btnClearFails")->isEnabled());

        // The header button opens the list; the logo waits for the next block.
        QTest::mouseClick(card->findChild<QToolButton *>("btnTabFaults"), Qt::LeftButton);
        QCOMPARE(card->ActivePage(), TGensetCardPage::FaultsWarnings);
        QVERIFY(card->findChild<QWidget *>("imgRae")->isHidden());
        QVERIFY(WaitCompletions(*card, 1));
        QVERIFY(!card->findChild<QWidget *>("imgRae")->isHidden());
        QCOMPARE(card->ActivePage(), TGensetCardPage::FaultsWarnings);

        // Alarms gone: the list empties, the circle hides, the text shows.
        deviceAnswers->set({FakeResponse::json(200, DeviceDataReply(Block(12, 60, {{16, Bits({0})}})))});
        // Two completions, because the first may still bring the old alarms. Register 16 now holds
        // bit 0 alone, so the fault LED is off and the clear button is disabled with it.
        QVERIFY(WaitCompletions(*card, 2));
        QVERIFY(list->isHidden());
        QCOMPARE(list->count(), 0);
        QVERIFY(card->findChild<QWidget *>("circle_active_faults_warnings")->isHidden());
        QVERIFY(!card->findChild<QLabel *>("lblNoFaultsOrWarnings")->isHidden());
        QVERIFY(!card->findChild<QPushButton *>("btnClearFails")->isEnabled());
        QTest::mouseClick(card->findChild<QToolButton *>("btnTabHome"), Qt::LeftButton);
        QCOMPARE(card->ActivePage(), TGensetCardPage::Home);
    }

    void modeLedsAndDoubleButtons()
    {
        // Automatic mode, mains present and its breaker closed.
        auto card = CardShowing(DeviceDataReply(Block(12, 60, {{16, Bits({0, 3, 12})}})));
        QVERIFY(card);
        auto *automatic = card->findChild<TfraGensetButton *>("fraBtnAutomatic");
        auto *manual = card->findChild<TfraGensetButton *>("fraBtnManual");
        // The mode LEDs follow bits 0 and 1 of register 16, and the comparison goes by fill colour
        // since that is all that changes on the button.
        QCOMPARE(automatic->rctnglLED()->Fill(), kButtonLedOn);
        QCOMPARE(manual->rctnglLED()->Fill(), kButtonLedOff);
        auto *mains = card->findChild<TfraGensetDoubleButton *>("fraBtnMains");
        // In automatic mode neither direction may be commanded, although mains is present and its
        // breaker is closed, which in manual mode would allow opening it.
        QVERIFY(!mains->IsActivateEnabled());
        QVERIFY(!mains->IsDeactivateEnabled());
        // Manual mode, mains breaker closed, genset breaker open: the mains
        // breaker may be opened.
        deviceAnswers->set({FakeResponse::json(200, DeviceDataReply(Block(12, 60, {{16, Bits({1, 3, 12})}})))});
        QVERIFY(WaitCompletions(*card, 2));
        QCOMPARE(manual->rctnglLED()->Fill(), kButtonLedOn);
        QVERIFY(!mains->IsActivateEnabled());
        QVERIFY(mains->IsDeactivateEnabled());
        // The genset breaker closed too: no longer, unless Nimbra.
        deviceAnswers->set({FakeResponse::json(200, DeviceDataReply(Block(12, 60, {{16, Bits({1, 3, 4, 12})}})))});
        QVERIFY(WaitCompletions(*card, 2));
        QVERIFY(!mains->IsDeactivateEnabled());
        deviceAnswers->set({FakeResponse::json(200, DeviceDataReply(Block(302, 60, {{16, Bits({1, 3, 4, 12})}})))});
        QVERIFY(WaitCompletions(*card, 2));
        // Register 16 is identical to the step before and the product alone has changed, which
        // isolates the exception for 302.
        QVERIFY(mains->IsDeactivateEnabled());
    }

    void coolingIndicator()
    {
        // Engine running and cooling down: the indicator blinks.
        auto card = CardShowing(DeviceDataReply(Block(12, 60, {{16, Bits({8})}, {17, 1 << 15}})));
        QVERIFY(card);
        QVERIFY(card->tmrSnow()->isActive());
        auto *snow = card->findChild<QWidget *>("circleSnow");
        auto *text = card->findChild<QLabel *>("lblCooling");
        // No events are handled between reading the state and the hand-made tick, so the timer
        // itself cannot slip in and flip the indicator a second time. The start state is not
        // assumed: it may be in either half of the blink.
        const bool before = snow->isHidden();
        card->tmrSnowTimer();
        QCOMPARE(snow->isHidden(), !before);
        QCOMPARE(text->isHidden(), !before);
        // Cooling over: both hidden, the blink stops.
        deviceAnswers->set({FakeResponse::json(200, DeviceDataReply(Block(12, 60, {{16, Bits({8})}})))});
        QVERIFY(WaitCompletions(*card, 2));
        // The engine bit is still set and only the cooling bit has gone, so it is the end of the
        // cooling that stops the timer, not the end of the run.
        QVERIFY(!card->tmrSnow()->isActive());
        QVERIFY(snow->isHidden());
        QVERIFY(text->isHidden());
    }

    // The cooling blink of a card out of sight: its tick stops the timer,
    // later blocks that still cool leave it stopped, and the card's next
    // paint starts it again; a block that ends the cooling meanwhile ends it.
    void coolingIndicatorRestsOutOfSight_data()
    {
        QTest::addColumn<bool>("endsWhileAway");
        QTest::newRow("still cooling") << false;
        QTest::newRow("cooling over while away") << true;
    }
    void coolingIndicatorRestsOutOfSight()
    {
        QFETCH(bool, endsWhileAway);
        const QByteArray cooling = DeviceDataReply(Block(12, 60, {{16, Bits({8})}, {17, 1 << 15}}));
        QWidget window;
        window.resize(500, 560);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        deviceAnswers->set({FakeResponse::json(200, cooling)});
        auto card = NewCard(false);
        // Changed before UpdateInfo, so the blink timer starts with the long interval. An hour
        // keeps it from ticking by itself, and each tick in this test is the explicit call.
        TGensetCardIntervals intervals = card->Intervals();
        intervals.SnowMs = 3600000; // ticks by hand only
        card->setIntervals(intervals);
        card->setParent(&window); // hidden, like a page not shown
        card->UpdateInfo(TGensetInfo(kEntry));
        QVERIFY(WaitCompletions(*card, 1));
        QVERIFY(card->tmrSnow()->isActive());
        // The first tick on a hidden card finds nothing to blink and stops the timer. The next
        // blocks still report cooling, and starting the timer again for them would wake the
        // program for a card nobody sees.
        card->tmrSnowTimer();
        QVERIFY(!card->tmrSnow()->isActive());
        if (endsWhileAway)
            deviceAnswers->set({FakeResponse::json(200, DeviceDataReply(Block(12, 60, {{16, Bits({8})}})))});
        QVERIFY(WaitCompletions(*card, 2));
        QVERIFY(!card->tmrSnow()->isActive());

        card->show();
        if (endsWhileAway) {
            // repaint() paints before it returns, so the check right after it would catch a blink
            // restarted by painting. The other branch waits instead, since there the paint comes
            // through the event loop.
            card->repaint(); // painted at once: nothing starts the blink again
            QVERIFY(!card->tmrSnow()->isActive());
            QVERIFY(card->findChild<QWidget *>("circleSnow")->isHidden());
        } else {
            QTRY_VERIFY(card->tmrSnow()->isActive());
        }
        card->setParent(nullptr);
    }

    // ---- pages and the no-data count ----

    void noDataCountMovesThePages()
    {
        // A block whose product is 32767 is a successful reply without controller data. Each one
        // raises the no-data count, unlike an HTTP error, which leaves it alone.
        deviceAnswers->set({FakeResponse::json(200, DeviceDataReply(Block(32767, 60)))});
        auto card = NewCard();
        auto *pages = card->findChild<QStackedWidget *>("tab_control");
        // Pairs the count with the page at the very moment of a change. Looking at the card
        // afterwards would show the last page but not at which answer it came.
        QList<QPair<quint64, TGensetCardPage>> changes;
        connect(pages, &QStackedWidget::currentChanged, this,
                [&] { changes << qMakePair(card->TimeOut_Count(), card->ActivePage()); });
        card->UpdateInfo(TGensetInfo(kEntry));
        // Waits one step past the offline limit of 11, so both changes are on the list and a third
        // one at 12 would be noticed.
        QVERIFY(QTest::qWaitFor([&] { return card->TimeOut_Count() >= 12; }, 5000));
        QCOMPARE(changes.size(), 2);
        QCOMPARE(changes.at(0), qMakePair(quint64(6), TGensetCardPage::NoGensetConnected));
        QCOMPARE(changes.at(1), qMakePair(quint64(11), TGensetCardPage::Offline));
        // The step to the offline page does not touch the LED, which keeps the unstable state set
        // from count 6. The offline LED belongs to an entry that says so, as in
        // offlineEntryAndItsReturn.
        QCOMPARE(card->ConnectionLed(), CONNECTION_UNSTABLE);
        QCOMPARE(WidgetOpacity(card->findChild<QLabel *>("lblGensetName")), 0.4);
        QVERIFY(!card->findChild<QToolButton *>("btnTabHome")->isEnabled());
        QVERIFY(!card->findChild<QToolButton *>("btnTabFaults")->isEnabled());

        // One valid block: the count is reset and the measures are back.
        deviceAnswers->set({FakeResponse::json(200, DeviceDataReply(Block(12)))});
        QVERIFY(QTest::qWaitFor([&] { return card->ActivePage() == TGensetCardPage::Home; }, 5000));
        QCOMPARE(card->TimeOut_Count(), quint64(0));
        QCOMPARE(card->ConnectionLed(), CONNECTION_ONLINE);
        QCOMPARE(WidgetOpacity(card->findChild<QLabel *>("lblGensetName")), 1.0);
        QVERIFY(card->findChild<QToolButton *>("btnTabHome")->isEnabled());
    }

    void offlineEntryAndItsReturn()
    {
        // Errors from the start, so that what the card shows next can come from the entry alone.
        deviceAnswers->set({FakeResponse::json(500, "{}")});
        auto card = NewCard();
        card->UpdateInfo(TGensetInfo(kOfflineEntry));
        // Checked without waiting: the entry's state is applied inside UpdateInfo, before an
        // answer can have been handled.
        QCOMPARE(card->ActivePage(), TGensetCardPage::Offline);
        QCOMPARE(card->ConnectionLed(), CONNECTION_OFFLINE);
        QCOMPARE(WidgetOpacity(card->findChild<QLabel *>("lblGensetName")), 0.4);
        QCOMPARE(card->findChild<QLabel *>("lblGensetName")->text(), QStringLiteral("Gerador Sede"));
        // The poll runs for an offline genset as well. This is what later brings the card back
        // without anyone reopening it.
        QVERIFY(WaitCompletions(*card, 2));
        QCOMPARE(card->ActivePage(), TGensetCardPage::Offline); // errors change nothing
        // A later on-line entry changes nothing by itself; the next data does.
        card->UpdateInfo(TGensetInfo(kEntry));
        QCOMPARE(card->ActivePage(), TGensetCardPage::Offline);
        deviceAnswers->set({FakeResponse::json(200, DeviceDataReply(Block(12)))});
        QVERIFY(QTest::qWaitFor([&] { return card->ActivePage() == TGensetCardPage::Home; }, 5000));
        QCOMPARE(WidgetOpacity(card->findChild<QLabel *>("lblGensetName")), 1.0);
    }

    // The bodies with a bad block also carry a version array. Since the reply is dropped as a
    // whole, that version must not be stored either, which the last check of the test confirms.
    void malformedRepliesChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("text element") << QByteArray(R"({"Device_Data":[12,"x"],"Controller_Version":[1]})");
        QTest::newRow("empty block") << QByteArray(R"({"Device_Data":[],"Controller_Version":[1]})");
        QTest::newRow("1e19 in the block") << QByteArray(R"({"Device_Data":[12,1e19],"Controller_Version":[1]})");
        QTest::newRow("not json") << QByteArray("<html></html>");
        QTest::newRow("unreadable flag") << DeviceDataReply(Block(12), "talvez", QVector<quint16>{1});
        // A valid block padded one byte past the largest reply the resource
        // can carry: refused before it is read.
        QByteArray over = DeviceDataReply(Block(12), "False", QVector<quint16>{1});
        // Spaces after a JSON document are allowed, so the padded reply would still parse. Its
        // size, exactly one byte over the limit, is the sole reason to refuse it.
        over.append(QByteArray(qsizetype(kDeviceDataReplyMaxBytes) + 1 - over.size(), ' '));
        QTest::newRow("above the bound") << over;
    }
    void malformedRepliesChangeNothing()
    {
        QFETCH(QByteArray, body);
        deviceAnswers->set({FakeResponse::json(200, body)});
        auto card = NewCard();
        card->UpdateInfo(TGensetInfo(kEntry));
        // Three completions show that a bad reply neither ends the poll nor stalls it.
        QVERIFY(WaitCompletions(*card, 3)); // and the poll goes on
        QCOMPARE(card->ActivePage(), TGensetCardPage::FirstTime);
        QCOMPARE(card->Product_ID(), PID_NONE);
        QVERIFY(!Current_Controller_Version.Has_Created());
    }

    void versionBlocks()
    {
        const QVector<quint16> version = VersionBlock810();
        auto card = CardShowing(DeviceDataReply(Block(12), "False", version));
        QVERIFY(card);
        QVERIFY(Current_Controller_Version.Is_Valid());
        QCOMPARE(Current_Controller_Version.Product_Type(), PID_12);
        // The text joins the model, 810, with the serial number padded to five digits: 42 becomes
        // 00042.
        QCOMPARE(Current_Controller_Version.Serial_Number_As_String(), QStringLiteral("Lumo81000042"));
        // The genset's own record follows each block it answers.
        QCOMPARE(ControllerVersionOf(12), Current_Controller_Version);

        // An empty array stands for an invalid block without a product.
        deviceAnswers->set({FakeResponse::json(200, DeviceDataReply(Block(12), "False", QVector<quint16>{}))});
        // The invalid block replaces the valid one rather than being ignored: a version now
        // exists, but it is not valid and has no product.
        QVERIFY(WaitCompletions(*card, 2));
        QVERIFY(Current_Controller_Version.Has_Created());
        QVERIFY(!Current_Controller_Version.Is_Valid());
        QCOMPARE(Current_Controller_Version.Product_Type(), PID_NONE);
        // Register 16 is the last of the 17 filler words that stand for an empty array.
        QCOMPARE(Current_Controller_Version.GetRegister(16), quint16(0x3023));
        QCOMPARE(ControllerVersionOf(12), Current_Controller_Version);
        QVERIFY(!ControllerVersionOf(12).Is_Valid());

        // A reply without controller data still carries the version block.
        Current_Controller_Version = TController_Version();
        // A single word with product 32767: no readouts can come from it, but the version in the
        // same reply is still taken over. The global was cleared just before, so it must have been
        // set again by this answer.
        deviceAnswers->set({FakeResponse::json(200, DeviceDataReply(Block(32767, 1), "False", version))});
        QVERIFY(WaitCompletions(*card, 2));
        QVERIFY(Current_Controller_Version.Is_Valid());
        QCOMPARE(ControllerVersionOf(12).Serial_Number_As_String(), QStringLiteral("Lumo81000042"));
    }

    // ---- poll timing, from the request log ----

    void pollIntervals_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("laterMs");
        // These intervals have to match the ones the test sets below, since the row's value is
        // compared with EthernetMs to find out which link it is.
        QTest::newRow("ethernet") << kEntry << ScaledMs(360);
        QTest::newRow("gprs") << kGprsEntry << ScaledMs(720);
    }
    void pollIntervals()
    {
        QFETCH(QString, entry);
        QFETCH(int, laterMs);
        // Two failed answers, then data: 120 ms between requests until the
        // first 200, then the link's interval, each counted from the end of
        // the previous request (answers take 20 ms). Timers may fire up to
        // 5 % early.
        const int delayMs = 20;
        deviceAnswers->set({FakeResponse::json(500, "{}").withDelay(delayMs), FakeResponse::json(404, "{}").withDelay(delayMs),
                         FakeResponse::json(200, DeviceDataReply(Block(12))).withDelay(delayMs)});
        // Apart enough that a busy machine's scheduling cannot blur them
        // (and wider still under the sanitizers).
        TGensetCardIntervals intervals;
        // The three intervals are far apart, so a measured gap belongs clearly to one of them.
        // They are set before UpdateInfo, which sends the first request.
        intervals.FirstMs = ScaledMs(120);
        intervals.EthernetMs = ScaledMs(360);
        intervals.GprsMs = ScaledMs(720);
        auto card = NewCard();
        card->setIntervals(intervals);
        card->UpdateInfo(TGensetInfo(entry));
        // The first request leaves at once.
        QVERIFY(card->VeskRestAsyncDeviceData()->IsRequestInFlight());
        // Six requests give five gaps: two after the failures and three after good answers.
        QVERIFY(QTest::qWaitFor([&] { return Requests("DeviceData").size() >= 6; }, ScaledMs(10000)));
        const QList<FakeRequest> log = Requests("DeviceData");
        // The gap from the request before, by arrival at the server, so it includes the scripted
        // delay as well as the interval.
        const auto gap = [&](int i) { return log[i].arrivalMs - log[i - 1].arrivalMs; };
        // Requests 2 and 3 follow the two failures; request 4 the first 200.
        for (int i : {1, 2}) {
            // Unscaled, the lower limit is 20 + 114 - 2 = 132 ms: the delay, the interval less 5
            // %, and 2 ms for rounding. The upper limit, 380 ms, is where an Ethernet interval
            // would begin.
            QVERIFY2(gap(i) >= delayMs + intervals.FirstMs * 0.95 - 2, qPrintable(QString::number(gap(i))));
            QVERIFY2(gap(i) < delayMs + intervals.EthernetMs, qPrintable(QString::number(gap(i))));
        }
        for (int i : {3, 4, 5}) {
            // For Ethernet this is 20 + 342 - 2 = 360 ms, and for GPRS 20 + 684 - 2 = 702 ms,
            // again unscaled.
            QVERIFY2(gap(i) >= delayMs + laterMs * 0.95 - 2, qPrintable(QString::number(gap(i))));
            // Only Ethernet has a longer interval to be confused with. For GPRS there is no upper
            // limit, so a slow machine does not fail the row.
            if (laterMs == intervals.EthernetMs)
                QVERIFY2(gap(i) < delayMs + intervals.GprsMs, qPrintable(QString::number(gap(i))));
        }
        QCOMPARE(card->VeskRestAsyncDeviceData()->Interval(), laterMs);
    }

    // The list hands each card its entry again at every refresh; the
    // genset's number and link are read from it then, so an entry that
    // names another genset or link moves the very next requests.
    void entryChangeMovesThePollAndItsPace()
    {
        // Filters by genset number as well as resource, so the requests for 12 and 13 can be
        // counted apart.
        const auto ToGenset = [this](const QString &id) { return client.RequestsFor({QStringLiteral("DeviceData"), id}); };
        auto card = NewCard();
        card->UpdateInfo(TGensetInfo(kEntry));
        QVERIFY(WaitCompletions(*card, 2));
        QCOMPARE(card->VeskRestAsyncDeviceData()->Interval(), card->Intervals().EthernetMs);
        QVERIFY(!ToGenset("12").isEmpty());

        // Another number and link 0, so a single new entry changes both the address and the pace
        // of the poll.
        const QString other = QStringLiteral("13:Gerador Filial:ON-LINE:0:x:E200000101A:True:True:True");
        card->UpdateInfo(TGensetInfo(other));
        QVERIFY(WaitCompletions(*card, 2));
        QCOMPARE(card->VeskRestAsyncDeviceData()->Interval(), card->Intervals().GprsMs);
        const int toOther = ToGenset("13").size();
        QVERIFY(toOther >= 1);
        // Taken after two completions under the new entry, when a request to genset 12 that was
        // still under way has been dealt with. From here on its count must stand still while that
        // of 13 grows.
        const int toFirst = ToGenset("12").size();
        QVERIFY(WaitCompletions(*card, 2));
        QCOMPARE(ToGenset("12").size(), toFirst);
        QVERIFY(ToGenset("13").size() > toOther);

        // New intervals take the entry's link.
        TGensetCardIntervals intervals = card->Intervals();
        // A value different from the fast default of 10, so the check proves that setIntervals
        // took effect at once for the link in use.
        intervals.GprsMs = 12;
        card->setIntervals(intervals);
        QCOMPARE(card->VeskRestAsyncDeviceData()->Interval(), 12);
    }

    // The connection LED's picture follows its state through every change,
    // though most answers only repeat "on line".
    void connectionLedPictureFollowsItsState()
    {
        // Reads the picture's source rather than the state, because the two could drift apart if
        // repeated states were skipped wrongly.
        const auto picture = [](TfraGensetInfo &card) {
            return card.findChild<TShapeImage *>("img_led_connection_status")->Source();
        };
        const QString online = QStringLiteral(":/images/card_led_online.svg");
        const QString unstable = QStringLiteral(":/images/card_led_unstable.svg");
        const QString offline = QStringLiteral(":/images/card_led_offline.svg");
        auto card = NewCard();
        QCOMPARE(picture(*card), offline);
        card->UpdateInfo(TGensetInfo(kEntry));
        QVERIFY(WaitCompletions(*card, 3));
        QCOMPARE(card->ConnectionLed(), CONNECTION_ONLINE);
        QCOMPARE(picture(*card), online);

        deviceAnswers->set({FakeResponse::json(200, DeviceDataReply(Block(32767, 60)))});
        // At 12 the count has passed the offline step too, and the picture is still the unstable
        // one.
        QVERIFY(QTest::qWaitFor([&] { return card->TimeOut_Count() >= 12; }, 5000));
        QCOMPARE(card->ConnectionLed(), CONNECTION_UNSTABLE);
        QCOMPARE(picture(*card), unstable);

        deviceAnswers->set({FakeResponse::json(200, DeviceDataReply(Block(12)))});
        QVERIFY(QTest::qWaitFor([&] { return card->ConnectionLed() == CONNECTION_ONLINE; }, 5000));
        QCOMPARE(picture(*card), online);
        QCOMPARE(card->TimeOut_Count(), quint64(0));

        // The offline picture is set by the entry at once. The poll goes on with good blocks, and
        // the next one turns the LED back on line.
        card->UpdateInfo(TGensetInfo(kOfflineEntry));
        QCOMPARE(picture(*card), offline);
        QVERIFY(QTest::qWaitFor([&] { return card->ConnectionLed() == CONNECTION_ONLINE; }, 5000));
        QCOMPARE(picture(*card), online);
    }

    // What the window shows of a card in sight after blocks that change a
    // few readouts at a time (each repainting only those, over the plain
    // inside of the card's body) is what a whole fresh paint of the card
    // shows.
    void repaintedReadoutsShowAsAWholePaint()
    {
        const Registers clock {{25, 0x0C1F}, {26, (10 << 8) | 23}, {27, (30 << 8) | 5}};
        const Registers later {{25, 0x0C1F}, {26, (10 << 8) | 23}, {27, (31 << 8) | 5}, {12, 125}, {13, 87}};
        // Against the set before it, this one moves the clock by a second, the battery from 12.5
        // to 13.1, the temperature from 87 to 88, and adds a speed, so several small areas are
        // repainted in one block.
        const Registers again {{25, 0x0C1F}, {26, (10 << 8) | 23}, {27, (32 << 8) | 5}, {12, 131}, {13, 88}, {15, 1500}};
        auto card = CardShowing(DeviceDataReply(Block(13, 60, clock)));
        QVERIFY(card);
        QVERIFY(QTest::qWaitForWindowExposed(card.get()));
        QScreen *screen = card->screen();
        // What is really on screen, put together by the partial repaints so far. Both pictures are
        // converted to a format without transparency, so that only visible colours are compared.
        const auto shown = [&] { return screen->grabWindow(card->winId()).toImage().convertToFormat(QImage::Format_RGB32); };
        // grab() renders the card anew from top to bottom, which gives the reference picture.
        const auto fresh = [&] { return card->grab().toImage().convertToFormat(QImage::Format_RGB32); };
        const auto same = [&] {
            const QImage a = shown();
            const QImage b = fresh();
            return a.size() == b.size() && a == b;
        };
        QVERIFY(QTest::qWaitFor(same, 5000));
        for (const Registers &values : {later, again}) {
            deviceAnswers->set({FakeResponse::json(200, DeviceDataReply(Block(13, 60, values)))});
            QVERIFY(WaitCompletions(*card, 2));
            // The repaint follows the block through the event loop, so the pictures may differ for
            // a moment. If they stay different, a partial repaint has left something behind.
            QVERIFY(QTest::qWaitFor(same, 5000));
        }
        QCOMPARE(Probe(*card, "battery"), QStringLiteral("13.1"));
        QCOMPARE(Probe(*card, "temperature"), QStringLiteral("88"));
    }

    void tokenIsReadForEveryRequest()
    {
        auto card = NewCard();
        card->UpdateInfo(TGensetInfo(kEntry));
        QVERIFY(WaitCompletions(*card, 1));
        const QByteArray first = client.login->ClientSession()->Token().toUtf8();
        // The session's token already contains the scheme, so the header is compared with it
        // unchanged.
        QVERIFY(first.startsWith("Bearer "));
        QCOMPARE(Requests("DeviceData").constLast().header("Authorization"), first);
        // A renewed token (here: another sign-in) reaches the next request.
        SignIn(kTechnician);
        const QByteArray renewed = client.login->ClientSession()->Token().toUtf8();
        QVERIFY(renewed != first);
        // Clears the requests sent with the first token. The poll has been running through the
        // second sign-in, and two completions ensure that at least one request was built after it.
        client.vendor->clearRequests();
        QVERIFY(WaitCompletions(*card, 2));
        QCOMPARE(Requests("DeviceData").constLast().header("Authorization"), renewed);
        QCOMPARE(Requests("DeviceData").constLast().target, QByteArray("/api/v1/TServerMethods1/DeviceData/12"));
        QCOMPARE(Requests("DeviceData").constLast().method, QByteArray("GET"));
    }

    // ---- commands and the clock ----

    void commands_data()
    {
        QTest::addColumn<int>("leds");
        QTest::addColumn<int>("product");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("part");
        QTest::addColumn<int>("code");
        QTest::newRow("automatic") << 0 << 12 << "fraBtnAutomatic" << "rctnglButton" << 1;
        QTest::newRow("manual") << 0 << 12 << "fraBtnManual" << "rctnglButton" << 2;
        QTest::newRow("inhibited") << 0 << 12 << "fraBtnInhibited" << "rctnglButton" << 3;
        // Uses product 10, because the test button is hidden for product 12.
        QTest::newRow("test") << 0 << 10 << "fraBtnTest" << "rctnglButton" << 19;
        QTest::newRow("engine start") << Bits({1}) << 12 << "fraBtnMotor" << "rctnglBtnActivate" << 5;
        QTest::newRow("engine stop") << Bits({1, 8}) << 12 << "fraBtnMotor" << "rctnglBtnDeactivate" << 6;
        QTest::newRow("genset close") << Bits({1, 10}) << 12 << "fraBtnGMG" << "rctnglBtnActivate" << 7;
        QTest::newRow("genset open") << Bits({1, 4, 10}) << 12 << "fraBtnGMG" << "rctnglBtnDeactivate" << 8;
        QTest::newRow("mains close") << Bits({1, 12}) << 12 << "fraBtnMains" << "rctnglBtnActivate" << 9;
        QTest::newRow("mains open") << Bits({1, 3, 12}) << 12 << "fraBtnMains" << "rctnglBtnDeactivate" << 0;
        // An empty part means that the control is itself the button. Bit 6, the fault LED, enables
        // it.
        QTest::newRow("clear faults") << Bits({1, 6}) << 12 << "btnClearFails" << "" << 80;
    }
    void commands()
    {
        QFETCH(int, leds);
        QFETCH(int, product);
        QFETCH(QString, control);
        QFETCH(QString, part);
        QFETCH(int, code);
        auto card = CardShowing(DeviceDataReply(Block(product, 60, {{16, leds}})));
        QVERIFY(card);
        // This button is on the faults page, and a click needs its target to be visible.
        if (control == "btnClearFails")
            card->ShowPage(TGensetCardPage::FaultsWarnings);
        QWidget *frame = card->findChild<QWidget *>(control);
        QVERIFY(frame);
        // Searched within the frame and not the card, as several frames have parts with the same
        // name.
        QWidget *target = part.isEmpty() ? frame : frame->findChild<QWidget *>(part);
        QVERIFY(target && target->isVisible() && target->isEnabled());
        QTest::mouseClick(target, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return !Requests("Commands").isEmpty(); }, 5000));
        // Waits for the answer as well, since the LED is checked after it and a second request
        // sent by mistake has had time to show.
        QVERIFY(QTest::qWaitFor([&] { return !card->VeskRestAsyncCommand()->IsRequestInFlight(); }, 5000));
        const QList<FakeRequest> sent = Requests("Commands");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].method, QByteArray("PUT"));
        QCOMPARE(sent[0].target, QStringLiteral("/api/v1/TServerMethods1/Commands/12/%1").arg(code).toUtf8());
        QCOMPARE(sent[0].header("Authorization"), client.login->ClientSession()->Token().toUtf8());
        QVERIFY(sent[0].body.isEmpty());
        QCOMPARE(card->ConnectionLed(), CONNECTION_ONLINE);
    }

    void commandDuringACommandIsNotSent()
    {
        // The delay keeps the first command under way while the second is given. Without it the
        // first could be over, and both would rightly be sent.
        commandAnswers->set({FakeResponse::json(200, "{}").withDelay(300)});
        auto card = CardShowing(DeviceDataReply(Block(12)));
        QVERIFY(card);
        card->SendCommand(CMD_MANUAL_MODE);
        card->SendCommand(CMD_AUTOMATIC_MODE);
        QVERIFY(card->VeskRestAsyncCommand()->IsRequestInFlight());
        QVERIFY(QTest::qWaitFor([&] { return !card->VeskRestAsyncCommand()->IsRequestInFlight(); }, 5000));
        // Time for a command that had been queued instead of dropped to reach the server. The
        // single request carries code 2, so it is the first of the two that was kept.
        QTest::qWait(50);
        const QList<FakeRequest> sent = Requests("Commands");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].target, QByteArray("/api/v1/TServerMethods1/Commands/12/2"));
        // The next one goes again.
        card->SendCommand(CMD_AUTOMATIC_MODE);
        QVERIFY(QTest::qWaitFor([&] { return Requests("Commands").size() == 2; }, 5000));
    }

    void commandEndSetsTheLedOnline()
    {
        deviceAnswers->set({FakeResponse::json(200, DeviceDataReply(Block(32767, 60)))});
        auto card = NewCard();
        card->UpdateInfo(TGensetInfo(kEntry));
        QVERIFY(QTest::qWaitFor([&] { return card->TimeOut_Count() >= 3; }, 5000));
        // From here on errors only, which leave the count as it is.
        deviceAnswers->set({FakeResponse::json(500, "{}")});
        // Two completions let the last answer without data pass. Otherwise it could raise the
        // count again after the command has reset it.
        QVERIFY(WaitCompletions(*card, 2));
        QVERIFY(card->TimeOut_Count() >= 3);
        commandAnswers->set({FakeResponse::json(500, "{}")}); // not checked
        card->SendCommand(CMD_MANUAL_MODE);
        QVERIFY(QTest::qWaitFor([&] { return !card->VeskRestAsyncCommand()->IsRequestInFlight(); }, 5000));
        // Even a 500 ends the command normally: the end of the exchange counts, not its status.
        // The poll is getting errors, which do not change the count, so this zero comes from the
        // command.
        QCOMPARE(card->TimeOut_Count(), quint64(0));
        QCOMPARE(card->ConnectionLed(), CONNECTION_ONLINE);
    }

    void clockAfterYes()
    {
        auto card = CardShowing(DeviceDataReply(Block(12)));
        QVERIFY(card);
        QTest::mouseClick(card->findChild<QToolButton *>("Button1"), Qt::LeftButton);
        QCOMPARE(confirmations,
                 QStringList{QStringLiteral("Deseja sincronizar o controlador com data e horário de seu computador?")});
        // The click returns with the setting still under way: the question is answered
        // synchronously, but the request is not waited for.
        QVERIFY(card->IsSettingClock());
        QTRY_VERIFY(!card->IsSettingClock());
        const QList<FakeRequest> sent = Requests("DateTime");
        QCOMPARE(sent.size(), 1);
        const QDateTime now = QDateTime::currentDateTime();
        QCOMPARE(sent[0].method, QByteArray("PUT"));
        QCOMPARE(sent[0].target, QByteArray("/api/v1/TServerMethods1/DateTime"));
        QCOMPARE(sent[0].header("Authorization"), client.login->ClientSession()->Token().toUtf8());
        // Anchored at both ends, so an additional field, a space or another order of the fields
        // fails the match.
        const QRegularExpression shape(
            R"(^\{"ID_Modem":"12","Date_Time":\[(\d+),(\d+),(\d+),(\d+),(\d+),(\d+)\]\}$)");
        const QRegularExpressionMatch match = shape.match(QString::fromUtf8(sent[0].body));
        QVERIFY2(match.hasMatch(), sent[0].body.constData());
        // The captures are in the order sent: hour, minute, second, day, month and year, with 2000
        // added back to the two-digit year.
        const QDateTime sentAt(QDate(2000 + match.captured(6).toInt(), match.captured(5).toInt(),
                                     match.captured(4).toInt()),
                               QTime(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt()));
        // The difference is taken in full date and time, so a run across midnight does not fail.
        // Five seconds allow for the time between sending and this comparison.
        QVERIFY(qAbs(sentAt.secsTo(now)) <= 5);
        QCOMPARE(card->ConnectionLed(), CONNECTION_ONLINE);
        QVERIFY(errors.isEmpty());
    }

    // A server slow to answer the clock: the window goes on handling events
    // with the overlay up (input blocked), a second setting meanwhile sends
    // nothing, and the answer sets the connection LED.
    void slowClockLeavesTheWindowAlive()
    {
        // Slow, but inside the fixture's request time-out, which the
        // sanitizer build does not stretch.
        clockAnswers->set({FakeResponse::json(200, "{}").withDelay(800)});
        auto card = CardShowing(DeviceDataReply(Block(12)));
        QVERIFY(card);
        // Started before the click, so a call that blocks while waiting for the server is part of
        // what is measured.
        UiStallMeter meter;
        card->Button1Click();
        QVERIFY(card->IsSettingClock());
        // Looks for the overlay afresh at each call instead of keeping a pointer, since it may
        // have been removed by the time the setting is over.
        auto shownOverlay = [&]() -> TVeskksLoadingIndicator * {
            for (auto *overlay : card->findChildren<TVeskksLoadingIndicator *>())
                if (overlay->IsVisible())
                    return overlay;
            return nullptr;
        };
        QVERIFY(shownOverlay() && shownOverlay()->IsModal());
        // Called directly because the overlay blocks the button. The request count below has to
        // stay at one.
        card->SendDateTime();
        QTRY_VERIFY_WITH_TIMEOUT(!card->IsSettingClock(), ScaledMs(10000));
        // A window blocked for the 800 ms of the answer would hardly tick at all, so ten ticks are
        // a low bar that a busy machine still passes.
        QVERIFY2(meter.Ticks() >= 10, "the window handled no events while the clock was set");
        meter.Report("genset card, slow clock setting");
        QVERIFY(!shownOverlay());
        QCOMPARE(Requests("DateTime").size(), 1);
        QCOMPARE(card->ConnectionLed(), CONNECTION_ONLINE);
        QVERIFY(errors.isEmpty());
    }

    void clockRefusedSendsNothing()
    {
        auto card = CardShowing(DeviceDataReply(Block(12)));
        QVERIFY(card);
        confirmAnswer = false;
        QTest::mouseClick(card->findChild<QToolButton *>("Button1"), Qt::LeftButton);
        QCOMPARE(confirmations.size(), 1);
        // Nothing signals that a request was not sent, so the test gives one a tenth of a second
        // to appear.
        QTest::qWait(100);
        QVERIFY(Requests("DateTime").isEmpty());
    }

    void clockTransportFailureIsShown()
    {
        // The connection is dropped without any HTTP answer, which is the one kind of failure
        // reported to the user here.
        clockAnswers->set({FakeResponse::drop()});
        auto card = CardShowing(DeviceDataReply(Block(12)));
        QVERIFY(card);
        card->Button1Click();
        QTRY_VERIFY(!card->IsSettingClock());
        QVERIFY(!Requests("DateTime").isEmpty());
        QCOMPARE(errors.size(), 1);
        // Only the start of the text is compared, as the rest may carry details of the failure.
        QVERIFY(errors[0].startsWith(QStringLiteral("Não foi possível acertar o relógio do controlador")));
        // Other statuses are not checked.
        clockAnswers->set({FakeResponse::json(500, "{}")});
        card->Button1Click();
        QTRY_VERIFY(!card->IsSettingClock());
        // Still one message: the second setting got a 500, which is an answer, and added none.
        QCOMPARE(errors.size(), 1);
    }

    void cardClosedDuringTheQuestionSendsNothing()
    {
        auto card = CardShowing(DeviceDataReply(Block(12)));
        QVERIFY(card);
        // A plain pointer for making the call, because the unique_ptr is emptied while the call is
        // still running.
        TfraGensetInfo *raw = card.get();
        // Destroys the card inside its own Button1Click. After the question that method has to
        // find out that its object is gone before touching a member, otherwise this test crashes.
        duringConfirmation = [&] { card.reset(); }; // the list closes the card meanwhile
        raw->Button1Click();
        QVERIFY(!card);
        QTest::qWait(50);
        QVERIFY(Requests("DateTime").isEmpty());
    }

    // ---- the signed-in user ----

    void userRules_data()
    {
        QTest::addColumn<int>("account");
        QTest::addColumn<bool>("may");
        QTest::newRow("administrator") << 0 << true;
        QTest::newRow("owner") << 1 << true;
        QTest::newRow("technician") << 2 << true;
        QTest::newRow("basic user") << 3 << false;
    }
    void userRules()
    {
        QFETCH(int, account);
        QFETCH(bool, may);
        // The order gives the account numbers of the data rows their meaning, so keep both in
        // step.
        const FakeAccount accounts[] = {kAdmin, kOwner, kTechnician, kBasic};
        SignIn(accounts[account]);
        QCOMPARE(client.login->ClientSession()->Is_BasicUser(), !may);
        // Product 10 shows the test button, and the bits select manual mode, a fault and mains
        // present. The controls then have no other reason to be disabled, and what remains is the
        // effect of the user's rights.
        auto card = CardShowing(DeviceDataReply(Block(10, 60, {{16, Bits({1, 6, 12})}})));
        QVERIFY(card);
        for (const char *name : {"fraBtnAutomatic", "fraBtnManual", "fraBtnInhibited", "fraBtnTest", "fraBtnMotor",
                                 "fraBtnGMG", "fraBtnMains"})
        {
            QVERIFY2(card->findChild<QWidget *>(name)->isEnabled() == may, name);
            // A control that is not allowed has to look disabled too: its opacity is below 1
            // exactly when the user may not use it.
            QVERIFY2((WidgetOpacity(card->findChild<QWidget *>(name)) < 1) == !may, name);
        }
        for (const char *name : {"btnMore", "Button1", "btnClearFails"})
            QVERIFY2(card->findChild<QWidget *>(name)->isHidden() == !may, name);
        // A basic user's click reaches no command.
        QTest::mouseClick(card->findChild<TfraGensetButton *>("fraBtnManual")->rctnglButton(), Qt::LeftButton);
        // Goes around the button to reach the method itself, so the rule has to hold in
        // SendCommand and SendDateTime as well as in the widgets.
        card->SendCommand(CMD_MANUAL_MODE);
        card->SendDateTime();
        QTRY_VERIFY(!card->IsSettingClock());
        QCOMPARE(Requests("DateTime").isEmpty(), !may);
        if (may) {
            // At least one request and not an exact count, since the click and the direct call may
            // overlap, in which case the second is not sent.
            QVERIFY(QTest::qWaitFor([&] { return !Requests("Commands").isEmpty(); }, 5000));
        } else {
            QTest::qWait(100);
            QVERIFY(Requests("Commands").isEmpty());
        }
    }

    // Checks the hand-over to whoever opens the configuration: the handler gets the entry the card
    // was given and the product number learnt from the last block, which the entry does not
    // contain.
    void moreOptionsHandsTheGensetOn()
    {
        auto card = CardShowing(DeviceDataReply(Block(302)));
        QVERIFY(card);
        TGensetInfo got;
        TProduct_ID product = PID_NONE;
        int calls = 0;
        card->SetOnConfigGenset([&](const TGensetInfo &info, TProduct_ID id) {
            got = info;
            product = id;
            ++calls;
        });
        QTest::mouseClick(card->btnMore(), Qt::LeftButton);
        QCOMPARE(calls, 1);
        QCOMPARE(got.GetID(), 12);
        QCOMPARE(got.GetSerial_Number(), QStringLiteral("E200000101A"));
        QCOMPARE(product, PID_302);
        QCOMPARE(card->Serial_Number(), QStringLiteral("E200000101A"));
        // Without a handler nothing happens.
        card->SetOnConfigGenset(nullptr);
        // With the handler removed the click must be harmless, and the counter stays at one.
        QTest::mouseClick(card->btnMore(), Qt::LeftButton);
        QCOMPARE(calls, 1);
    }

    // ---- a simulated genset ----

    void liveGensetOfTheFleet()
    {
        FakeVendorServerOptions options;
        // The second server presents the same certificates as the first, so the session's
        // connection accepts it without further set-up.
        options.certificates = client.certificates;
        FakeVendorServer fleetServer(options);
        QVERIFY(fleetServer.isListening());
        auto fleet = fleetServer.install(std::make_shared<FakeFleet>());
        // The fleet's time stands still until the test moves it, so the engine's start does not
        // depend on how fast the machine is.
        fleet->useFixedTime(QDateTime(QDate(2026, 1, 5), QTime(8, 0)));
        FakeGenset genset;
        genset.Id = 21;
        genset.Name = QStringLiteral("Fazenda Sul");
        genset.SerialNumber = QStringLiteral("E200000121A");
        genset.Product = 12;
        genset.VersionBlock = FakeFleet::MakeVersionBlock(810, FakeFleet::FirmwareDate(24, 3, 1), 121);
        genset.Mode = FakeGensetMode::Manual;
        QCOMPARE(fleet->addGenset(genset), 21);
        // Points the existing session at the fleet's server. init() turns it back for the next
        // test.
        client.connection->setServerPort(fleetServer.port());

        auto card = NewCard();
        card->UpdateInfo(TGensetInfo(fleet->entries().value(0)));
        QVERIFY(QTest::qWaitFor([&] { return card->ActivePage() == TGensetCardPage::Home; }, 5000));
        QCOMPARE(card->Product_ID(), PID_12);
        QCOMPARE(Current_Controller_Version.Serial_Number_As_String(), QStringLiteral("Lumo81000121"));
        auto *manual = card->findChild<TfraGensetButton *>("fraBtnManual");
        auto *automatic = card->findChild<TfraGensetButton *>("fraBtnAutomatic");
        QCOMPARE(manual->rctnglLED()->Fill(), kButtonLedOn);

        // Start the engine from its button; the fleet runs it up.
        auto *motor = card->findChild<TfraGensetDoubleButton *>("fraBtnMotor");
        QVERIFY(motor->IsActivateEnabled());
        QTest::mouseClick(motor->rctnglBtnActivate(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return fleet->receivedCommands().size() == 1; }, 5000));
        QCOMPARE(fleet->receivedCommands()[0].Code, 5);
        QVERIFY(fleet->receivedCommands()[0].Applied);
        // Moves the simulated time past the engine's start by a second. The card learns of it from
        // its next polls, which is why both checks that follow wait.
        fleet->advanceTime(FakeFleet::EngineStartMs + 1000);
        QVERIFY(QTest::qWaitFor([&] { return motor->IsDeactivateEnabled() && !motor->IsActivateEnabled(); }, 5000));
        QVERIFY(QTest::qWaitFor(
            [&] { return card->findChild<TfraValue *>("fraValueSpeed")->fraDisplay1()->Value() > 0; }, 5000));

        // Back to automatic mode.
        QTest::mouseClick(automatic->rctnglButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return automatic->rctnglLED()->Fill() == kButtonLedOn; }, 5000));
        QCOMPARE(manual->rctnglLED()->Fill(), kButtonLedOff);

        // The clock reaches the fleet as it was sent.
        card->SendDateTime();
        QTRY_VERIFY(!card->IsSettingClock());
        QCOMPARE(fleet->receivedClockSettings().size(), 1);
        QCOMPARE(fleet->receivedClockSettings()[0].IdModem, QStringLiteral("21"));
        QCOMPARE(fleet->receivedClockSettings()[0].DateTime.size(), 6);
        // Ends the card's poll while the server it talks to still exists.
        card.reset();
    }

    // ---- lifetime ----

    void freedWhileARequestIsInFlight()
    {
        // The answers leave well after the card is freed, and a card that got
        // its answer all the same would not ask again within the test.
        deviceAnswers->set({FakeResponse::json(200, DeviceDataReply(Block(12))).withDelay(1000)});
        commandAnswers->set({FakeResponse::json(200, "{}").withDelay(1000)});
        auto card = NewCard();
        TGensetCardIntervals slow = card->Intervals();
        // After a first answer the card would wait a minute, so a second request within the test
        // is ruled out. The final count of one then shows that nothing restarted the poll.
        slow.FirstMs = slow.EthernetMs = slow.GprsMs = 60000;
        card->setIntervals(slow);
        card->UpdateInfo(TGensetInfo(kEntry));
        card->SendCommand(CMD_MANUAL_MODE);
        QVERIFY(card->VeskRestAsyncDeviceData()->IsRequestInFlight());
        QVERIFY(card->VeskRestAsyncCommand()->IsRequestInFlight());
        // Makes sure the server holds both requests before the card goes. Otherwise the test could
        // free the card before anything was sent.
        QVERIFY(client.vendor->waitForRequests(2));
        card.reset();
        QTest::qWait(1300); // the answers arrive and are dropped
        QCOMPARE(Requests("DeviceData").size(), 1);
    }

    void closeAllEndsThePoll()
    {
        auto card = NewCard();
        card->UpdateInfo(TGensetInfo(kEntry));
        QVERIFY(WaitCompletions(*card, 2));
        // Slows the answers so that the test can catch a request between leaving and being
        // answered.
        deviceAnswers->set({FakeResponse::json(200, DeviceDataReply(Block(12))).withDelay(100)});
        const int before = Requests("DeviceData").size();
        // A request on its way, seen by the server.
        QVERIFY(QTest::qWaitFor([&] {
            return card->VeskRestAsyncDeviceData()->IsRequestInFlight() && Requests("DeviceData").size() > before;
        }, 5000));
        card->CloseAll();
        QVERIFY(card->Is_Closed());
        // CloseAll gives up the poll object itself, so code that may run after a close has to
        // check this pointer.
        QVERIFY(!card->VeskRestAsyncDeviceData());
        QVERIFY(!card->findChild<TAniIndicator *>("AniIndicator1")->IsAnimating());
        const int sent = Requests("DeviceData").size();
        // Three times the scripted delay, enough for the open request to be answered and for a new
        // one to follow if the poll were still alive.
        QTest::qWait(300);
        QCOMPARE(Requests("DeviceData").size(), sent);
        // Calls after the close do nothing.
        card->UpdateInfo(TGensetInfo(kEntry));
        card->SendCommand(CMD_MANUAL_MODE);
        QTest::qWait(50);
        QCOMPARE(Requests("DeviceData").size(), sent);
        QVERIFY(Requests("Commands").isEmpty());
    }

    void stopUpdateKeepsThePollAndUpdateInfoRestartsIt()
    {
        auto card = NewCard();
        card->UpdateInfo(TGensetInfo(kEntry));
        QVERIFY(WaitCompletions(*card, 1));
        card->StopUpdate();
        QVERIFY(!card->Is_Running());
        // StopUpdate clears the running flag but leaves the poll alone, so the LED and the count
        // can go on following the genset.
        QVERIFY(WaitCompletions(*card, 2)); // still polling
        card->StartUpdate();
        // StartUpdate does not set the flag by itself. It takes an UpdateInfo with an entry to
        // bring it back.
        QVERIFY(!card->Is_Running());
        card->UpdateInfo(TGensetInfo(kEntry));
        QVERIFY(card->Is_Running());
    }

    // ---- the look ----

    void screenshots()
    {
        // Stays set afterwards. Test functions run in the order they are declared and this is the
        // last, so no other test gets themed cards.
        themed = true;
        // Without this variable the pictures are still drawn and checked for being non-empty, but
        // nothing is written to disk.
        QString folder = qEnvironmentVariable("CALVOR_SCREENSHOT_DIR");
        const auto save = [&](TfraGensetInfo &card, const QString &name) {
            // Gives pending layout and paint events time to finish, so the picture shows the page
            // just selected.
            QTest::qWait(20);
            const QImage image = card.grab().toImage();
            QVERIFY(!image.isNull());
            if (!folder.isEmpty()) {
                QDir().mkpath(folder);
                QVERIFY(image.save(folder + "/genset_card_" + name + ".png"));
            }
        };
        // A busy but consistent state: 45296 seconds are 12 hours, 34 minutes and 56 seconds, the
        // clock reads 16/12/26 - 08:35:14, and 6 in register 29 sets bits 1 and 2, so product 12
        // shows both pressure and fuel.
        const QVector<quint16> running = Block(
            12, 60,
            {{2, 381}, {3, 379}, {4, 380}, {5, 382}, {6, 380}, {7, 381}, {8, 52}, {9, 49}, {10, 51}, {12, 268},
             {13, 87}, {14, 412}, {15, 1800}, {16, Bits({1, 4, 8, 10, 14, 5})}, {17, 0}, {19, Bits({5})},
             {22, 0}, {23, 45296}, {25, 0x0C10}, {26, (8 << 8) | 26}, {27, (14 << 8) | 35}, {28, 64}, {29, 6},
             {54, 1}});
        auto card = CardShowing(DeviceDataReply(running, "False", VersionBlock810()));
        QVERIFY(card);
        save(*card, "home");
        card->ShowPage(TGensetCardPage::FaultsWarnings);
        save(*card, "faults");

        deviceAnswers->set({FakeResponse::json(200, DeviceDataReply(Block(
            10, 60, {{2, 220}, {5, 221}, {8, 12}, {12, 131}, {13, 64}, {14, 380}, {15, 1790},
                     {16, Bits({15, 8, 10, 12, 6})}, {17, 1 << 15}, {20, Bits({1})}, {21, Bits({12})}})))});
        // The first card is still alive and polls the same script, but its pictures have been
        // taken by now.
        auto test = NewCard();
        test->UpdateInfo(TGensetInfo(QStringLiteral("13:Hospital Norte:ON-LINE:0:x:E200000102A:True:True:True")));
        QVERIFY(WaitCompletions(*test, 2));
        save(*test, "lumoplus_fault_cooling");
        test->ShowPage(TGensetCardPage::FaultsWarnings);
        save(*test, "lumoplus_faults");

        // Signed in before the next card is created, so that it is built for a basic user from the
        // start.
        SignIn(kBasic);
        deviceAnswers->set({FakeResponse::json(200, DeviceDataReply(running))});
        auto basic = CardShowing(DeviceDataReply(running));
        QVERIFY(basic);
        save(*basic, "basic_user");

        // Given no entry, so it does not poll, and the pages and the LED can be set by hand
        // without an answer changing them.
        auto first = NewCard();
        save(*first, "first_time");
        first->ShowPage(TGensetCardPage::NoGensetConnected);
        first->SetConnectionLed(CONNECTION_UNSTABLE);
        save(*first, "no_controller");
        first->UpdateInfo(TGensetInfo(kOfflineEntry));
        save(*first, "offline");
    }

private:
    // The other words stay zero. The block has 17 words, the length of the filler block that an
    // empty array turns into.
    static QVector<quint16> VersionBlock810()
    {
        // Model 810, firmware word 6843, serial 42, the present marker.
        QVector<quint16> words(17, 0);
        words[0] = 810;
        words[2] = 6843;
        words[4] = 42;
        words[11] = 12345;
        return words;
    }
};

// Creates the application object that the widgets need and runs the slots above. The moc output is
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_GensetCard)
#include "tst_GensetCard.moc"
