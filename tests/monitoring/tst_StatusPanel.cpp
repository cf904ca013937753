/*
 * Runs the status panel as a whole, from scripted server replies to the values, colours, menus and
 * pixels it shows. A test queues replies in the Script of a genset and calls Start, which waits
 * for the first request, the seed, to end; the polls then consume the rest of the queue, and its
 * last reply repeats. Most checks wait for a number of requests, because a later poll shows that
 * the reply before it was handled. init and cleanup renew the server, the panel and the
 * process-wide state around each test. The later tests step the animations by hand and compare
 * what partial repaints left in the window with a full repaint.
 */
#include "Calvor.Controller.Registers.h"
#include "Calvor.Controller.Version.h"
#include "FakeFleet.h"
#include "Frame.Genset.Info.Rules.h"
#include "RegisterBlocks.h"
#include "SignedInClient.h"
#include "SteppedAnimations.h"
#include "StatusPanelAnswers.h"
#include "TestTimeScale.h"
#include "TestScreenshot.h"
#include "Status.Measure.Display.h"
#include "Status.Measure.ThreeValues.h"
#include "Status.Panel.Gauges.h"
#include "VeskCircularGaugeUnit.h"
#include "VeskSquaredGaugeUnit.h"
#include "uMessageNotifier.h"
#include "uScaledLayout.h"
#include "uShapes.h"
#include "uTintEffect.h"
#include "Frame.Genset.Led.h"
#include "uConfigIni.h"
#include "uSegmentGauge.h"
#include "uVeskRestAsync.h"

#include <QAbstractAnimation>
#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QScreen>
#include <QLocale>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QMenu>
#include <QSettings>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QMutex>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

// The answers of one genset's routes, handed out in turn (the last again).
class Script
{
public:
    // Drops whatever is left of the earlier list, so a test can change the answers in the middle
    // of a run and the next request gets the first of the new ones. The lock keeps this correct
    // when a route handler calls Next from another thread.
    void Set(QList<FakeResponse> answers)
    {
        QMutexLocker lock(&m_mutex);
        m_answers = std::move(answers);
    }
    FakeResponse Next()
    {
        QMutexLocker lock(&m_mutex);
        if (m_answers.isEmpty())
            return FakeResponse::json(404, "{}");
        // An answer is taken out only while another stands behind it: with A, B and C queued, four
        // calls give A, B, C and C. The last answer is therefore the steady state the server stays
        // in, and tests choose it with care, often a 500 that changes nothing.
        return m_answers.size() > 1 ? m_answers.takeFirst() : m_answers.first();
    }

private:
    QMutex m_mutex;
    QList<FakeResponse> m_answers;
};

// A model frame's derived values, as the parameterization would give them.
class TestDerivedValues : public QObject, public IParamsDerivedValues
{
public:
    // The index counts from 0 and the caption from 1, so i = 1 gives "Entrada 2".
    QString Aux_Input_Function(int i) const override { return QStringLiteral("Entrada %1").arg(i + 1); }
    // Alternates, so that the rows get both logics: inputs 1, 3 and 5 are true, inputs 2, 4 and 6
    // false. auxRowsFromTheDerivedValues works out its expected lamps from this.
    bool Aux_Input_Logic(int i) const override { return i % 2 == 0; }
    QString Aux_Output_Function(int i) const override { return QStringLiteral("Saída %1").arg(i + 1); }
    int HasPressurestatConfigured() const override { return -1; }
    int HasThermostatConfigured() const override { return -1; }
    // The gauge tests count on these limits: a mains maximum of 220 gives the voltage gauge a
    // scale to 300, and a transformer ratio of 100 gives the current gauge a scale to 125.
    // Changing them here changes the needle angles expected there.
    qint64 Mains_Voltage_Max() const override { return 220; }
    qint64 Genset_Voltage_Max() const override { return 220; }
    qint64 Genset_Current_Max() const override { return 100; }
    qint64 Genset_TC_Ratio() const override { return 100; }
    qint64 Nominal_Power() const override { return 100; }
};

// The messages the panel would have shown, and the answer to its questions.
struct MessageLog
{
    QList<QPair<TMessageKind, QString>> shown;
    bool answer = true;

    void Install()
    {
        shown.clear();
        answer = true;
        // The handler keeps a pointer to this log, so it must be uninstalled before the log goes;
        // cleanup does so after every test. Only a confirmation gets the chosen answer, the other
        // kinds get true, and each message is recorded with its kind before the answer is given.
        MessageNotifier::SetHandler([this](TMessageKind kind, const QString &text) {
            shown.append({kind, text});
            return kind == TMessageKind::Confirmation ? answer : true;
        });
    }
    void Uninstall() { MessageNotifier::SetHandler({}); }
    const QList<QPair<TMessageKind, QString>> &Messages() const { return shown; }
    void SetAnswer(bool yes) { answer = yes; }
};

} // namespace

// Types used in test data columns must be registered. Cells needs no line of its own, because it
// is only another name for QList<int>, which Qt knows already.
Q_DECLARE_METATYPE(TStatusPanelPage)
using Cells = QList<int>;
Q_DECLARE_METATYPE(FakeResponse)


// How two pictures of the window differ: the pixels that do, and by how
// much the most in one channel.
struct PictureDifference
{
    int Pixels = 0;
    int MaxChannel = 0;
    int PixelsOverOne = 0; // that differ by more than one step in a channel
    QRect Where;
};

PictureDifference Difference(const QImage &A, const QImage &B)
{
    PictureDifference difference;
    if (A.size() != B.size()) {
        // A count of -1 marks pictures of different sizes, whose pixels cannot be paired.
        difference.Pixels = -1;
        return difference;
    }
    for (int y = 0; y < A.height(); ++y) {
        // Reading a scan line as QRgb values is right only for 32-bit pictures. Shown converts to
        // RGB32 before it returns, and the copies cut from its pictures keep that format.
        const auto *a = reinterpret_cast<const QRgb *>(A.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(B.constScanLine(y));
        for (int x = 0; x < A.width(); ++x) {
            if (a[x] == b[x])
                continue;
            ++difference.Pixels;
            // Uniting with an empty rectangle gives the other one, so the first differing pixel
            // starts the area and later ones stretch it.
            difference.Where |= QRect(x, y, 1, 1);
            // The largest distance among red, green and blue counts, not their sum. A pixel of
            // (10, 20, 30) against (11, 20, 27) gives 3, so it raises MaxChannel to at least 3 and
            // is counted in PixelsOverOne; against (11, 21, 31) it gives 1 and is counted in
            // Pixels alone.
            const int channel = std::max({std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                                          std::abs(qBlue(a[x]) - qBlue(b[x]))});
            difference.MaxChannel = std::max(difference.MaxChannel, channel);
            if (channel > 1)
                ++difference.PixelsOverOne;
        }
    }
    return difference;
}

QByteArray Describe(const PictureDifference &Difference)
{
    // Each arg() call fills the lowest-numbered marker that is left, so the calls follow the
    // numbers and not the order of the sentence: %7 stands second in the text but is filled last.
    return QStringLiteral("%1 pixels differ (%7 by more than one), by up to %2, within (%3,%4 %5x%6)")
        .arg(Difference.Pixels)
        .arg(Difference.MaxChannel)
        .arg(Difference.Where.x())
        .arg(Difference.Where.y())
        .arg(Difference.Where.width())
        .arg(Difference.Where.height())
        .arg(Difference.PixelsOverOne)
        .toUtf8();
}

// The status panel end to end: a signed-in session, the panel reading and
// polling the fake vendor server over TLS, commands and the clock.
// Counts the times a widget is styled anew.
class TStyleChanges : public QObject
{
public:
    // Keeps a reference to the caller's counter, which must therefore outlive this object. Qt
    // drops the event filter by itself when the object is destroyed.
    TStyleChanges(QWidget *Widget, int &Count) : FCount(Count) { Widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (Event->type() == QEvent::StyleChange)
            ++FCount;
        // Passing the event on keeps the watched widget's behaviour as it would be without the
        // filter.
        return false;
    }

private:
    int &FCount;
};

// The pass of the event loop in which a window last repainted and the
// one in which a widget moved to another parent, counted by the
// dispatcher's wake-ups (one at the start of every pass).
class TPassesOf : public QObject
{
public:
    TPassesOf(QWidget *Window, QWidget *Moved) : FWindow(Window), FMoved(Moved)
    {
        // Naming this object as the context ends the connection with it, so the dispatcher, which
        // lives on, does not call into a destroyed counter.
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, this, [this] { ++FPass; });
        Window->installEventFilter(this);
        Moved->installEventFilter(this);
    }
    quint64 LastRepaint = 0;
    quint64 Moved = 0;
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        // Both values freeze at the first move. With repaints in passes 3 and 5 and the move in
        // pass 6, LastRepaint stays 5 and Moved stays 6, whatever is repainted afterwards. That
        // lets a test ask whether the move came in a later pass than the last repaint before it.
        if (Watched == FWindow && Event->type() == QEvent::UpdateRequest && !Moved)
            LastRepaint = FPass;
        if (Watched == FMoved && Event->type() == QEvent::ParentChange && !Moved)
            Moved = FPass;
        return false;
    }

private:
    QObject *FWindow;
    QObject *FMoved;
    // Starts at 1 so that a zero in LastRepaint or Moved can only mean that the event has not been
    // seen yet.
    quint64 FPass = 1;
};

// The fixture's server outlives each panel, because cleanup frees the panel before it stops the
// server. The command and clock scripts are shared pointers that the route handlers copy; the
// device scripts are looked up by genset id at each request, so a test may add one after the
// routes are in place.
class tst_StatusPanel : public QObject
{
    Q_OBJECT

    SignedInClient fixture;
    std::unique_ptr<TfraStatusPanelGauge> panel;
    QMap<int, std::shared_ptr<Script>> deviceData; // by genset id
    std::shared_ptr<Script> commands = std::make_shared<Script>();
    std::shared_ptr<Script> dateTime = std::make_shared<Script>();
    MessageLog messages;
    QLocale initialLocale;

    // Creates the script on first use. Until then the route handler finds none for that id and
    // answers 404.
    Script &DeviceData(int id)
    {
        if (!deviceData.contains(id))
            deviceData.insert(id, std::make_shared<Script>());
        return *deviceData[id];
    }

    // The seed asks the same route as the polls and is counted too: after the seed and one poll
    // the list holds 2 requests, with the seed at index 0. The thresholds in the tests are worked
    // out with that one extra request.
    QList<FakeRequest> Polls(int id) const
    {
        return fixture.RequestsFor({QStringLiteral("DeviceData"), QString::number(id)});
    }

    // Starts the panel for the genset and waits for the seed's outcome.
    bool Start(const TGensetInfo &entry, TParamsDerivedValuesRef values = {}, QString baseUrl = {})
    {
        // The spy is in place before the panel is started, so the signal cannot slip by. The
        // result is the signal's own flag, and also false when no signal comes within 5 seconds.
        // An empty address means the one the signed-in data module uses.
        QSignalSpy seed(panel.get(), &TfraStatusPanelGauge::SeedFinished);
        panel->InitAutoUpdate(entry, fixture.Bearer(), values, baseUrl.isEmpty() ? dmRest->BaseURL() : baseUrl);
        if (!seed.wait(5000))
            return false;
        return seed.first().first().toBool();
    }

    // Brings the faults page forward through the alert image's own handler, so that the
    // clear-faults button on it can be clicked.
    void SelectFaults() { panel->imgAlertFaultClick(); }

    // The index counts from 0 while the object names count from 1: Square(0) is GaugeSquare1.
    TVeskSquaredGauge *Square(int gauge) const
    {
        return Find<TVeskSquaredGauge>(qPrintable(QStringLiteral("GaugeSquare%1").arg(gauge + 1)));
    }

    // The texts a measure display of the grids shows, and how many.
    QStringList ShownTexts(const QString &display) const
    {
        const auto *three = panel->findChild<TfraStatusMeasureThreeValues *>(display);
        QStringList shown;
        // isHidden() asks whether a display was hidden on its own account. isVisible() would be
        // false for all four while the panel is not shown or another tab is in front, and many
        // tests never show the panel.
        for (const TfraMeasureDisplay *value : {three->fraMeasureDisplay1(), three->fraMeasureDisplay2(),
                                                three->fraMeasureDisplay3(), three->fraMeasureDisplay4()})
            if (!value->isHidden())
                shown << value->Value();
        return shown;
    }
    int ShownValues(const QString &display) const { return ShownTexts(display).size(); }

    // Searches the widgets below the panel, which suits the unscaled panel that init makes. While
    // the content is scaled it belongs to the graphics view, and InContent has to be used instead.
    // The result is null when no widget has the name and type.
    template <typename T> T *Find(const char *name) const
    {
        return panel->findChild<T *>(QString::fromLatin1(name));
    }

private slots:
    void initTestCase()
    {
        // Must come before the first panel is built, since each one made in init starts with the
        // default intervals of that moment.
        SetDefaultStatusPanelIntervals(kFast);
        // Needles that move within a poll or two.
        TVeskSquaredGauge::setDefaultAnimationDuration(60);
        TVeskCircularGauge::setDefaultAnimationDuration(60);
        // One test switches the default locale to read decimal commas; cleanup goes back to the
        // one kept here.
        initialLocale = QLocale();
    }

    void init()
    {
        // The server has to run before routes can be added to it, and the routes stand before the
        // panel exists, so no request can arrive that has no handler.
        QVERIFY(fixture.Start());
        deviceData.clear();
        // The scripts outlive a single test, so they are filled again with a plain success; a test
        // that needs a delay or a failure replaces it.
        commands->Set({FakeResponse::json(200, "{}")});
        dateTime->Set({FakeResponse::json(200, "{}")});
        fixture.vendor->routeApi("GET", {"DeviceData", "*"}, [this](const FakeRequest &request) {
            const int id = FakeVendorServer::apiSegments(request).value(1).toInt();
            const auto script = deviceData.value(id);
            return script ? script->Next() : FakeResponse::json(404, "{}");
        });
        const auto commandScript = commands;
        fixture.vendor->routeApi("PUT", {"Commands", "*", "*"},
                                 [commandScript](const FakeRequest &) { return commandScript->Next(); });
        const auto clockScript = dateTime;
        fixture.vendor->routeApi("PUT", {"DateTime"}, [clockScript](const FakeRequest &) { return clockScript->Next(); });
        messages.Install();
        // The panel writes these two process-wide objects. Fresh ones read as product 0 and no
        // version, which several tests take as proof that a reply was not stored.
        Current_Controller_Registers = TControllerRegisters();
        Current_Controller_Version = TController_Version();
        panel = std::make_unique<TfraStatusPanelGauge>();
        // This is exactly the panel's design size, so the content is unscaled unless a test
        // resizes it.
        panel->resize(1288, 651);
    }

    void cleanup()
    {
        // The panel goes first, while the server and the message handler still exist. Its pending
        // gauge choices are then written out, so that they do not land in the INI file of the next
        // test, and the server stops last.
        panel.reset();
        FlushGaugeChoices();
        QLocale::setDefault(initialLocale);
        messages.Uninstall();
        fixture.Stop();
    }

    // ---- seed and poll ----

    void seedStoresTheBlockThenThePollShowsThePanel()
    {
        // The seed's block has the lamp bits 0, 3 and 12, the polls' block only bit 1, for manual
        // mode. The golden text of the manual button can therefore come only from a poll.
        DeviceData(12).Set({Reply(Block(12, 60, {{16, Bits({0, 3, 12})}})), Reply(Block(12, 60, {{16, Bits({1})}}))});
        QVERIFY(Start(Entry(12)));
        QVERIFY(panel->Is_Running());
        QCOMPARE(Current_Controller_Registers.GetProduct(), quint16(12));
        QCOMPARE(panel->RegistersGensetId(), 12);
        // Three requests are the seed and two polls. A poll goes out only after the one before has
        // ended, so the third request shows that the first poll's reply was handled.
        QTRY_VERIFY(Polls(12).size() >= 3);
        QCOMPARE(panel->Link()->Timer_Refresh_List()->timerType(), Qt::PreciseTimer); // never early
        QCOMPARE(panel->ActivePage(), TStatusPanelPage::CalvorOnline);
        QVERIFY(panel->IsCalvorOnline());
        QCOMPARE(PanelButtonTextColor(Find<QPushButton>("btnManual")), kPanelGoldenrod);
        for (const FakeRequest &request : Polls(12))
            QCOMPARE(request.header("Authorization"), fixture.Bearer());
        // The home page is the first the panel shows.
        QCOMPARE(Find<QStackedWidget>("TabControl1")->currentWidget()->objectName(), QStringLiteral("TabItemHome"));
    }

    // The rows sit on both sides of the two limits: the third empty reply brings the page for no
    // genset, the eleventh the off-line page.
    void pagesByTheRunOfRepliesWithoutData_data()
    {
        QTest::addColumn<int>("empty");
        QTest::addColumn<TStatusPanelPage>("page");
        QTest::newRow("1") << 1 << TStatusPanelPage::CalvorOnline;
        QTest::newRow("2") << 2 << TStatusPanelPage::CalvorOnline;
        QTest::newRow("3") << 3 << TStatusPanelPage::NoGensetConnected;
        QTest::newRow("10") << 10 << TStatusPanelPage::NoGensetConnected;
        QTest::newRow("11") << 11 << TStatusPanelPage::Offline;
        QTest::newRow("13") << 13 << TStatusPanelPage::Offline;
    }

    void pagesByTheRunOfRepliesWithoutData()
    {
        QFETCH(int, empty);
        QFETCH(TStatusPanelPage, page);
        // One block answers the seed and one the first poll, so each run of empty replies begins
        // from a panel on line with a count of 0. The final 500 repeats without adding to the
        // count, which holds it still for the comparison.
        QList<FakeResponse> answers{Reply(Block(12)), Reply(Block(12))};
        for (int i = 0; i < empty; ++i)
            answers << NoData();
        answers << FakeResponse::json(500, "{}");
        DeviceData(12).Set(answers);
        QVERIFY(Start(Entry(12)));
        QTRY_COMPARE(panel->Link()->TimeOut_Count(), quint64(empty));
        // For 3 empty replies the requests are the seed, one block and 3 empties, 5 in all. The
        // sixth, empty + 3, is the first that gets a 500, and it goes out only when every empty
        // reply has been handled.
        QTRY_VERIFY(Polls(12).size() >= empty + 3); // the 500s change nothing
        QCOMPARE(panel->ActivePage(), page);
        // Holds even for a single empty reply: the panel no longer counts as on line at once,
        // while its page stays until the third.
        QVERIFY(!panel->IsCalvorOnline());

        // One block with data shows the panel again and the count starts anew.
        DeviceData(12).Set({Reply(Block(12)), NoData(), FakeResponse::json(500, "{}")});
        // The new script gives a block and then one empty reply. Had the block not cleared the
        // count, a run of 3 would go on to 4 here.
        QTRY_COMPARE(panel->Link()->TimeOut_Count(), quint64(1));
        QCOMPARE(panel->ActivePage(), TStatusPanelPage::CalvorOnline);
    }

    // Word 0 is the product. Values up to 32766 are taken as one, and from 32767 to the top of the
    // 16-bit range the block counts as a reply without data.
    void wordZeroAt32767IsNoData_data()
    {
        QTest::addColumn<int>("word0");
        QTest::addColumn<bool>("data");
        QTest::newRow("32766") << 32766 << true;
        QTest::newRow("32767") << 32767 << false;
        QTest::newRow("65535") << 65535 << false;
    }

    void wordZeroAt32767IsNoData()
    {
        QFETCH(int, word0);
        QFETCH(bool, data);
        // The seed gets a 404, which stores nothing, so the product read at the end comes from the
        // poll alone: 32766 in the first row and still 0 in the others.
        DeviceData(12).Set({FakeResponse::json(404, "{}"), Reply(Block(word0, 30)), FakeResponse::json(500, "{}")});
        QVERIFY(Start(Entry(12)));
        QTRY_VERIFY(Polls(12).size() >= 3);
        QCOMPARE(panel->Link()->TimeOut_Count(), quint64(data ? 0 : 1));
        QCOMPARE(panel->IsCalvorOnline(), data);
        QCOMPARE(Current_Controller_Registers.GetProduct(), quint16(data ? word0 : 0));
    }

    void malformedRepliesChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("not JSON") << QByteArray("<html>");
        QTest::newRow("empty block") << QByteArray(R"({"Device_Data":[],"Controller_Version":[801]})");
        QTest::newRow("not numbers") << QByteArray(R"({"Device_Data":["a"]})");
        QTest::newRow("no block") << QByteArray(R"({"Is_Genset_Single_Phase":"False"})");
        QByteArray over(R"({"Device_Data":[12],"Controller_Version":[801]})");
        // Pads the reply with spaces to one byte over the bound. Trailing blanks are valid JSON
        // and the block itself is well formed, so its size is the only reason to turn it down.
        over.append(QByteArray(qsizetype(kDeviceDataReplyMaxBytes) + 1 - over.size(), ' '));
        QTest::newRow("above the bound") << over;
    }

    void malformedRepliesChangeNothing()
    {
        QFETCH(QByteArray, body);
        // The empty reply puts the count at 1 before the malformed ones begin. A malformed reply
        // taken for data would bring it back to 0, and one taken for an empty reply would raise it
        // to 2, so either mistake shows.
        DeviceData(12).Set({FakeResponse::json(404, "{}"), NoData(), FakeResponse::json(200, body)});
        QVERIFY(Start(Entry(12)));
        // The seed, the empty reply and three requests for the malformed body: when the fifth
        // arrives, two malformed replies have been handled.
        QTRY_VERIFY(Polls(12).size() >= 5);
        QCOMPARE(panel->Link()->TimeOut_Count(), quint64(1));
        QVERIFY(!ControllerVersionOf(12).Has_Created());
        // A 200 reply sets the pace even when it cannot be read.
        QCOMPARE(panel->Link()->PollInterval(), kFast.EthernetMs);
    }

    void versionWithoutBlockIsStoredForItsGenset()
    {
        const QVector<quint16> version = FakeFleet::MakeVersionBlock(810, FakeFleet::FirmwareDate(24, 3, 18), 1041);
        // The reply has a version and no block at all. It is filed for genset 12 and becomes the
        // current version, but it counts neither as data nor as an empty reply, so the count and
        // the product both stay 0.
        QJsonObject reply{{"Controller_Version", Words(version)}};
        DeviceData(12).Set({FakeResponse::json(404, "{}"),
                            FakeResponse::json(200, QJsonDocument(reply).toJson(QJsonDocument::Compact))});
        QVERIFY(Start(Entry(12)));
        QTRY_VERIFY(ControllerVersionOf(12).Is_Valid());
        QVERIFY(Current_Controller_Version.Is_Valid());
        QCOMPARE(panel->Link()->TimeOut_Count(), quint64(0));
        QCOMPARE(Current_Controller_Registers.GetProduct(), quint16(0));
    }

    // A poll starts at the first interval and takes the pace of its link, 1 for Ethernet and 0 for
    // GPRS, only after a 200. With a 500 or a 404 the first interval stays.
    void intervalIsSetByA200Only_data()
    {
        QTest::addColumn<int>("link");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("interval");
        QTest::newRow("Ethernet 200") << 1 << 200 << kFast.EthernetMs;
        QTest::newRow("GPRS 200") << 0 << 200 << kFast.GprsMs;
        QTest::newRow("Ethernet 500") << 1 << 500 << kFast.FirstMs;
        QTest::newRow("GPRS 404") << 0 << 404 << kFast.FirstMs;
    }

    void intervalIsSetByA200Only()
    {
        QFETCH(int, link);
        QFETCH(int, status);
        QFETCH(int, interval);
        // The 200 rows use a reply without data, so the pace depends on the status and not on
        // whether a block came. The seed's 404 leaves the choice to the polls.
        DeviceData(12).Set({FakeResponse::json(404, "{}"),
                            status == 200 ? NoData() : FakeResponse::json(status, "{}")});
        QVERIFY(Start(Entry(12, true, link)));
        QTRY_VERIFY(Polls(12).size() >= 3);
        QCOMPARE(panel->Link()->PollInterval(), interval);
    }

    void aSlowReplyIsWaitedForAndShown()
    {
        // The seed answers at once; the first poll after 4 s, past the time-out
        // of the card's component.
        const int slowMs = 4000;
        // Register 2 holds a different voltage in each reply, 221, 233 and 244, so the text shown
        // tells which of them arrived last.
        DeviceData(12).Set({Reply(Block(12, 60, {{2, 221}})), Reply(Block(12, 60, {{2, 233}})).withDelay(slowMs),
                            Reply(Block(12, 60, {{2, 244}}))});
        QVERIFY(Start(Entry(12)));
        // The usual 5 seconds would end close to the reply's own delay of 4, so the limit adds
        // that delay, stretched for slow machines, to the 5 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(ShownTexts(MainsDisplayName(CELL_LINE_LINE)).value(0), QStringLiteral("233 V"),
                                  ScaledMs(slowMs) + 5000);
        QTRY_VERIFY(Polls(12).size() >= 4);
        // Never two polls at once: the next one asked only after the slow one ended.
        const QList<FakeRequest> polls = Polls(12);
        // Index 0 is the seed, 1 the slow poll and 2 the one after it. If the slow poll arrives at
        // 100 ms, the next may not arrive before 4100 ms.
        QVERIFY2(polls[2].arrivalMs - polls[1].arrivalMs >= slowMs,
                 qPrintable(QStringLiteral("%1 ms apart").arg(polls[2].arrivalMs - polls[1].arrivalMs)));
        QTRY_COMPARE(ShownTexts(MainsDisplayName(CELL_LINE_LINE)).value(0), QStringLiteral("244 V"));
    }

    // An entry marked as off line is still asked once after its seed, and then the timer rests.
    void anOfflineEntryGetsOnePoll()
    {
        DeviceData(12).Set({Reply(Block(12))});
        QVERIFY(Start(Entry(12, false)));
        QTRY_COMPARE(Polls(12).size(), 2); // the seed and one poll
        QTRY_VERIFY(!panel->Link()->RestPoll()->IsRequestInFlight());
        // Six first intervals would be time enough for several more polls; the count must still be
        // 2 afterwards.
        QTest::qWait(kFast.FirstMs * 6);
        QCOMPARE(Polls(12).size(), 2);
        QVERIFY(!panel->Link()->Timer_Refresh_List()->isActive());
    }

    void stopLetsTheArmedTickSendOneRequest()
    {
        TStatusPanelIntervals slow = kFast;
        // A longer first interval leaves time to stop the panel while the tick armed by the seed
        // is still waiting. At the fast pace the poll could go out before the stop.
        slow.FirstMs = 300;
        panel->Link()->setIntervals(slow);
        TestDerivedValues values;
        DeviceData(12).Set({Reply(Block(12))});
        QVERIFY(Start(Entry(12), TParamsDerivedValuesRef(&values, &values)));
        QVERIFY(panel->FrameParamsController());
        panel->StopAutoUpdate();
        QCOMPARE(panel->ActivePage(), TStatusPanelPage::Offline);
        QVERIFY(!panel->FrameParamsController());
        // Stopping shows the off-line page and lets the derived values go at once, but it does not
        // cancel the tick already armed. That tick sends the second request, and no other follows
        // it.
        QVERIFY(panel->Link()->Timer_Refresh_List()->isActive());
        QTRY_COMPARE(Polls(12).size(), 2);
        // Its reply is handled as usual, without the derived values.
        QTRY_VERIFY(panel->IsCalvorOnline());
        QVERIFY(!panel->FrameParamsController());
        QTRY_VERIFY(!panel->Link()->RestPoll()->IsRequestInFlight());
        // Two intervals without a new request show that the reply did not arm the timer again.
        QTest::qWait(slow.FirstMs * 2);
        QCOMPARE(Polls(12).size(), 2);
        QVERIFY(!panel->Link()->Timer_Refresh_List()->isActive());
    }

    void aLaterStartKeepsCountPaceAndPollServer()
    {
        // The seed's 404 starts the panel without a block, the empty reply brings the count to 1
        // and sets the Ethernet pace, and the 500s leave both as they are. The second start is
        // then compared with this state.
        DeviceData(12).Set({FakeResponse::json(404, "{}"), NoData(), FakeResponse::json(500, "{}")});
        QVERIFY(Start(Entry(12)));
        QTRY_COMPARE(panel->Link()->TimeOut_Count(), quint64(1));
        QTRY_COMPARE(panel->Link()->PollInterval(), kFast.EthernetMs);
        const QString firstServer = panel->Link()->PollBaseURL();
        panel->StopAutoUpdate();

        // The same fake under another name.
        QString other = firstServer;
        // Both names reach the same fake server, so polls would be answered under either of them
        // and only the stored address tells which one is in use. The second replacement covers a
        // fixture that already uses the numeric name.
        other.replace(QStringLiteral("localhost"), QStringLiteral("127.0.0.1"));
        if (other == firstServer)
            other.replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
        QVERIFY(other != firstServer);
        DeviceData(12).Set({FakeResponse::json(404, "{}"), NoData(), FakeResponse::json(500, "{}")});
        QVERIFY(Start(Entry(12), {}, other));
        QCOMPARE(panel->Link()->PollBaseURL(), firstServer);
        QCOMPARE(panel->Link()->PollInterval(), kFast.EthernetMs);
        // The off-line page stays until a block with data; the count goes on.
        QCOMPARE(panel->ActivePage(), TStatusPanelPage::Offline);
        // The second script has one empty reply. The count goes on from 1 to 2; had the new start
        // cleared it, it would stop at 1 and this would time out.
        QTRY_COMPARE(panel->Link()->TimeOut_Count(), quint64(2));
        QCOMPARE(panel->ActivePage(), TStatusPanelPage::Offline);
    }

    void aLateReplyForTheGensetBeforeIsDropped()
    {
        const QVector<quint16> versionA = FakeFleet::MakeVersionBlock(810, FakeFleet::FirmwareDate(24, 3, 18), 1041);
        // The seed of genset 1 stores nothing, and its first poll is held back 400 ms with a block
        // and a version. That leaves time to start genset 2 while the reply is on its way.
        DeviceData(1).Set({FakeResponse::json(404, "{}"), Reply(Block(12), versionA).withDelay(400)});
        DeviceData(2).Set({Reply(Block(13, 60, {{16, Bits({0})}})), FakeResponse::json(500, "{}")});
        QVERIFY(Start(Entry(1)));
        QTRY_COMPARE(Polls(1).size(), 2); // the poll is on its way
        QVERIFY(Start(Entry(2)));
        QCOMPARE(panel->Registers().GetProduct(), quint16(13));
        // Genset 2's first poll goes out once genset 1's request has ended.
        QTRY_VERIFY(Polls(2).size() >= 2);
        QCOMPARE(panel->Registers().GetProduct(), quint16(13));
        QCOMPARE(panel->RegistersGensetId(), 2);
        QCOMPARE(Current_Controller_Registers.GetProduct(), quint16(13));
        // The late reply is dropped whole: its version is not filed under the genset that sent it,
        // nor under the one now shown.
        QVERIFY(!ControllerVersionOf(1).Has_Created());
        QVERIFY(!ControllerVersionOf(2).Has_Created());
    }

    void freedDerivedValuesAreNotRead()
    {
        auto *values = new TestDerivedValues;
        DeviceData(12).Set({Reply(Block(12))});
        QVERIFY(Start(Entry(12), TParamsDerivedValuesRef(values, values)));
        // The panel holds a reference that has to notice the deletion: it reads as null at once,
        // and the later polls must do without the values.
        delete values;
        QVERIFY(!panel->FrameParamsController());
        const int before = Polls(12).size();
        // Two more requests after the deletion mean that at least one whole poll was sent and
        // handled without them.
        QTRY_VERIFY(Polls(12).size() >= before + 2);
        QVERIFY(!panel->FrameParamsController());
    }

    // A dropped connection or a server error keeps the panel from starting. A 404 and a reply that
    // cannot be read still start it, since the server did answer.
    void aFailedSeedDoesNotStartThePanel_data()
    {
        QTest::addColumn<FakeResponse>("seed");
        QTest::addColumn<bool>("started");
        QTest::newRow("dropped") << FakeResponse::drop() << false;
        QTest::newRow("500") << FakeResponse::json(500, "{}") << false;
        QTest::newRow("503") << FakeResponse::json(503, "{}") << false;
        QTest::newRow("404") << FakeResponse::json(404, "{}") << true;
        QTest::newRow("malformed") << FakeResponse::json(200, "[1") << true;
    }

    void aFailedSeedDoesNotStartThePanel()
    {
        QFETCH(FakeResponse, seed);
        QFETCH(bool, started);
        DeviceData(12).Set({seed, Reply(Block(12))});
        QCOMPARE(Start(Entry(12)), started);
        QCOMPARE(panel->Is_Running(), started);
        QCOMPARE(panel->Link()->Timer_Refresh_List()->isActive(), started);
        if (!started) {
            // Waits four first intervals to show that no poll follows; the single request is the
            // seed.
            QTest::qWait(kFast.FirstMs * 4);
            QCOMPARE(Polls(12).size(), 1);
        }
    }

    void aStopOrANewStartDiscardsTheSeed()
    {
        // The delay of 300 ms keeps the seed in flight while the panel is stopped or started anew.
        DeviceData(1).Set({Reply(Block(11)).withDelay(300), FakeResponse::json(500, "{}")});
        DeviceData(2).Set({Reply(Block(13)), FakeResponse::json(500, "{}")});
        QSignalSpy seed(panel.get(), &TfraStatusPanelGauge::SeedFinished);
        panel->InitAutoUpdate(Entry(1), fixture.Bearer(), {}, dmRest->BaseURL());
        QVERIFY(panel->Link()->IsSeeding());
        panel->StopAutoUpdate();
        QVERIFY(!panel->Link()->IsSeeding());
        QTRY_COMPARE(Polls(1).size(), 1);
        // 500 ms is longer than the delay, so the reply has come by now. It must raise no signal,
        // start nothing and leave the product at 0.
        QTest::qWait(500);
        QCOMPARE(seed.size(), 0);
        QVERIFY(!panel->Is_Running());
        QCOMPARE(Current_Controller_Registers.GetProduct(), quint16(0));

        DeviceData(1).Set({Reply(Block(11)).withDelay(300), FakeResponse::json(500, "{}")});
        panel->InitAutoUpdate(Entry(1), fixture.Bearer(), {}, dmRest->BaseURL());
        // The second start takes the place of the first before its seed is answered. Only genset
        // 2's seed may report, so after the wait there is one signal, not two, and the product is
        // 13 and not 11.
        panel->InitAutoUpdate(Entry(2), fixture.Bearer(), {}, dmRest->BaseURL());
        QTRY_COMPARE(seed.size(), 1);
        QTest::qWait(500);
        QCOMPARE(seed.size(), 1);
        QCOMPARE(panel->Registers().GetProduct(), quint16(13));
        QCOMPARE(Current_Controller_Registers.GetProduct(), quint16(13));
    }

    void everyRequestReadsTheCurrentToken()
    {
        DeviceData(12).Set({Reply(Block(12, 60, {{16, Bits({1})}}))});
        QVERIFY(Start(Entry(12)));
        const QByteArray renewed = fixture.RenewWithNewToken();
        // Counted after the renewal. The request under way may still have the old token, so two
        // more are awaited before the last one is looked at.
        const int before = Polls(12).size();
        QTRY_VERIFY(Polls(12).size() >= before + 2);
        QCOMPARE(Polls(12).last().header("Authorization"), renewed);
        panel->SendCommand(CMD_MANUAL_MODE);
        QTRY_COMPARE(fixture.RequestsFor({"Commands"}).size(), 1);
        QCOMPARE(fixture.RequestsFor({"Commands"}).first().header("Authorization"), renewed);
    }

    // ---- commands and clock ----

    void everyButtonSendsItsCommand_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("leds");
        QTest::addColumn<int>("code");
        // Engine and breaker buttons are enabled only in manual mode and in a fitting state, so
        // each row brings the lamp bits under which its button can be clicked: bit 8 for Stop,
        // bits 4 and 10 for GCB Off. The three mode buttons need none.
        const int manual = Bits({1});
        QTest::newRow("Auto") << "btnAuto" << 0 << 1;
        QTest::newRow("Manual") << "btnManual" << 0 << 2;
        QTest::newRow("Inibido") << "btnInhibited" << 0 << 3;
        QTest::newRow("Start") << "btnEngineActivate" << manual << 5;
        QTest::newRow("Stop") << "btnEngineDeactivate" << (manual | Bits({8})) << 6;
        QTest::newRow("GCB On") << "btnGCBActivate" << (manual | Bits({10})) << 7;
        QTest::newRow("GCB Off") << "btnGCBDeactivate" << (manual | Bits({4, 10})) << 8;
        QTest::newRow("MCB On") << "btnMCBActivate" << (manual | Bits({12})) << 9;
        QTest::newRow("MCB Off") << "btnMCBDeactivate" << (manual | Bits({3, 12})) << 0;
    }

    void everyButtonSendsItsCommand()
    {
        QFETCH(QString, button);
        QFETCH(int, leds);
        QFETCH(int, code);
        DeviceData(12).Set({Reply(Block(12, 60, {{16, leds}}))});
        QVERIFY(Start(Entry(12)));
        QTRY_VERIFY(panel->IsCalvorOnline());
        auto *target = panel->findChild<QPushButton *>(button);
        QVERIFY(target);
        QVERIFY(target->isEnabled());
        panel->show();
        QTest::mouseClick(target, Qt::LeftButton);
        // The whole command lies in the path: for the Start button it ends in 12/5, the genset and
        // the code, and the body stays empty. No question is asked and no error shown on the way.
        QTRY_COMPARE(fixture.RequestsFor({"Commands"}).size(), 1);
        const FakeRequest request = fixture.RequestsFor({"Commands"}).first();
        QCOMPARE(request.method, QByteArray("PUT"));
        QCOMPARE(FakeVendorServer::apiSegments(request),
                 (QStringList{"Commands", "12", QString::number(code)}));
        QCOMPARE(request.header("Authorization"), fixture.Bearer());
        QVERIFY(request.body.isEmpty());
        QCOMPARE(messages.Messages().size(), 0);
    }

    // The server closing its connections at every point of a request
    // (before reading it, in the middle of the answer's body, right after
    // an answer that said the connection stays) while the panel polls and
    // commands go out: each such request fails on its own, the process
    // goes on, and the panel reads again once the server answers.
    void closingServerStopsNothing()
    {
        DeviceData(12).Set({Reply(Block(12))});
        QVERIFY(Start(Entry(12)));
        QTRY_VERIFY(panel->IsCalvorOnline());
        // Four entries, one of them a request served as usual, so that failures alternate with
        // replies that work.
        fixture.vendor->setClosingPoints({FakeClosePoint::BeforeRequest, FakeClosePoint::None,
                                          FakeClosePoint::MidBody, FakeClosePoint::AfterKeepAliveReply});
        const int before = Polls(12).size();
        for (int i = 0; i < 10; ++i) {
            panel->SendCommand(CMD_MANUAL_MODE);
            // Each round sends one command and waits for four more polls, as many as the list has
            // entries. With 3 requests before the loop the rounds wait for 7, 11 and so on up to
            // 43. The limit is generous because failed requests slow the polling.
            QTRY_VERIFY_WITH_TIMEOUT(Polls(12).size() >= before + 4 * (i + 1), ScaledMs(20000));
        }
        fixture.vendor->setClosingPoints({});
        const int closed = Polls(12).size();
        QTRY_VERIFY_WITH_TIMEOUT(Polls(12).size() >= closed + 3, ScaledMs(20000));
        QTRY_VERIFY(panel->IsCalvorOnline());
    }

    void commandsGoOutOneAtATimeInClickOrder()
    {
        DeviceData(12).Set({Reply(Block(12))});
        QVERIFY(Start(Entry(12)));
        // Each answer takes 150 ms. Commands sent together would arrive within a few milliseconds
        // of each other, while queued ones arrive at least that delay apart; the checks ask for
        // 140 to leave room for the clock's rounding.
        commands->Set({FakeResponse::json(200, "{}").withDelay(150)});
        for (TDeviceCommand command : {CMD_MANUAL_MODE, CMD_START_ENGINE, CMD_CLOSE_GENSET_BREAKER})
            panel->SendCommand(command);
        QTRY_COMPARE(fixture.RequestsFor({"Commands"}).size(), 3);
        const QList<FakeRequest> sent = fixture.RequestsFor({"Commands"});
        QStringList codes;
        for (const FakeRequest &request : sent)
            codes << FakeVendorServer::apiSegments(request).value(2);
        QCOMPARE(codes, (QStringList{"2", "5", "7"}));
        // Each left after the answer to the one before.
        QVERIFY(sent[1].arrivalMs - sent[0].arrivalMs >= 140);
        QVERIFY(sent[2].arrivalMs - sent[1].arrivalMs >= 140);
    }

    // The two kinds of request differ in what they report. A dropped connection is shown for both,
    // a 500 only for the clock, and a 403 on a command or a 404 on the clock stays silent.
    void requestFailuresReachTheErrorDisplay_data()
    {
        QTest::addColumn<bool>("clock");
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<bool>("shown");
        QTest::newRow("command dropped") << false << FakeResponse::drop() << true;
        QTest::newRow("command 500") << false << FakeResponse::json(500, "{}") << false;
        QTest::newRow("command 403") << false << FakeResponse::json(403, "{}") << false;
        QTest::newRow("clock dropped") << true << FakeResponse::drop() << true;
        QTest::newRow("clock 500") << true << FakeResponse::json(500, "{}") << true;
        QTest::newRow("clock 404") << true << FakeResponse::json(404, "{}") << false;
    }

    void requestFailuresReachTheErrorDisplay()
    {
        QFETCH(bool, clock);
        QFETCH(FakeResponse, answer);
        QFETCH(bool, shown);
        DeviceData(12).Set({Reply(Block(12))});
        QVERIFY(Start(Entry(12)));
        (clock ? dateTime : commands)->Set({answer, FakeResponse::json(200, "{}")});
        if (clock)
            panel->SendDateTime();
        else
            panel->SendCommand(CMD_AUTOMATIC_MODE);
        QTRY_COMPARE(fixture.RequestsFor({clock ? "DateTime" : "Commands"}).size(), 1);
        // The next request shows the first has ended.
        panel->SendCommand(CMD_MANUAL_MODE);
        // The command route counts only commands. After a clock request the manual command is the
        // first one there, so 1 is expected; after another command it is the second.
        QTRY_COMPARE(fixture.RequestsFor({"Commands"}).size(), clock ? 1 : 2);
        // Passes at once when no message is expected. The short wait below then gives an unwanted
        // message the time to turn up before the count is taken.
        QTRY_VERIFY(!shown || messages.Messages().size() == 1);
        QTest::qWait(50);
        QCOMPARE(messages.Messages().size(), shown ? 1 : 0);
        if (shown)
            QCOMPARE(messages.Messages().first().first, TMessageKind::Error);
    }

    void theClockAsksThenSendsTheComputersTime_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }

    void theClockAsksThenSendsTheComputersTime()
    {
        QFETCH(bool, yes);
        DeviceData(12).Set({Reply(Block(12))});
        QVERIFY(Start(Entry(12)));
        messages.SetAnswer(yes);
        panel->show();
        QTest::mouseClick(Find<QPushButton>("Button5"), Qt::LeftButton);
        QCOMPARE(messages.Messages().size(), 1);
        QCOMPARE(messages.Messages().first().first, TMessageKind::Confirmation);
        QCOMPARE(messages.Messages().first().second,
                 QStringLiteral("Deseja sincronizar o controlador com data e horário de seu computador?"));
        // Answering No must leave no trace on the server, so the test waits a moment and looks for
        // a request that never comes.
        if (!yes) {
            QTest::qWait(100);
            QCOMPARE(fixture.RequestsFor({"DateTime"}).size(), 0);
            return;
        }
        // Taken after the click, so the time sent may lie slightly before it; that is why the
        // difference is compared without its sign.
        const QDateTime before = QDateTime::currentDateTime();
        QTRY_COMPARE(fixture.RequestsFor({"DateTime"}).size(), 1);
        const FakeRequest request = fixture.RequestsFor({"DateTime"}).first();
        QCOMPARE(request.method, QByteArray("PUT"));
        QCOMPARE(request.header("Authorization"), fixture.Bearer());
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        // QJsonObject lists its keys in alphabetical order whatever the order in the text. The
        // order on the wire, ID_Modem first, is therefore checked on the raw bytes in the next
        // line.
        QCOMPARE(body.keys(), (QStringList{"Date_Time", "ID_Modem"}));
        QVERIFY(request.body.startsWith("{\"ID_Modem\":\"12\",\"Date_Time\":["));
        const QJsonArray time = body.value("Date_Time").toArray();
        QCOMPARE(time.size(), 6);
        // The array runs hour, minute, second, day, month and the year less 2000, so the date is
        // put together from the back: a last element of 30 stands for 2030.
        const QDateTime sent(QDate(2000 + time[5].toInt(), time[4].toInt(), time[3].toInt()),
                             QTime(time[0].toInt(), time[1].toInt(), time[2].toInt()));
        QVERIFY(qAbs(sent.secsTo(before)) <= 5);
    }

    // ---- what a block shows ----

    void buttonColoursAndEnabling_data()
    {
        QTest::addColumn<int>("leds");
        QTest::addColumn<int>("product");
        // Auto, Manual, Inhibited, Start, Stop, GCB On (bar 2), MCB On (bar 3) colours.
        QTest::addColumn<QList<QColor>>("colours");
        // Start, Stop, GCB On, GCB Off, MCB On, MCB Off enabled.
        QTest::addColumn<QList<bool>>("enabled");
        const QColor w = kPanelWhite;
        const QColor l = kPanelLime;
        QTest::newRow("nothing") << 0 << 12 << QList<QColor>{w, w, w, w, w, w, w}
                                 << QList<bool>{false, false, false, false, false, false};
        QTest::newRow("auto, mains closed") << Bits({0, 3, 12}) << 12 << QList<QColor>{l, w, w, w, w, w, l}
                                            << QList<bool>{false, false, false, false, false, false};
        QTest::newRow("inhibited") << Bits({2}) << 12 << QList<QColor>{w, w, kPanelRed, w, w, w, w}
                                   << QList<bool>{false, false, false, false, false, false};
        // Manual mode alone opens the engine buttons. Of the breaker buttons only MCB Off is
        // enabled, as bit 3 says the mains breaker is closed.
        QTest::newRow("manual, stopped, mains closed")
            << Bits({1, 3, 12}) << 12 << QList<QColor>{w, kPanelGoldenrod, w, w, w, w, l}
            << QList<bool>{true, true, false, false, false, true};
        QTest::newRow("manual, running, genset closed")
            << Bits({1, 4, 8, 10}) << 12
            << QList<QColor>{w, kPanelGoldenrod, w, kPanelEngineStartOn, kPanelEngineStopOn, l, w}
            << QList<bool>{false, false, false, true, false, false};
        // With a fault, bit 6, the engine can be stopped but not started.
        QTest::newRow("manual, fault") << Bits({1, 6}) << 12 << QList<QColor>{w, kPanelGoldenrod, w, w, w, w, w}
                                       << QList<bool>{false, true, false, false, false, false};
        QTest::newRow("both breakers closed") << Bits({1, 3, 4, 8, 10, 12}) << 12
                                              << QList<QColor>{w, kPanelGoldenrod, w, kPanelEngineStartOn,
                                                               kPanelEngineStopOn, l, l}
                                              << QList<bool>{false, false, false, false, false, false};
        // The same lamps as in the row before, and only the product differs: with both breakers
        // closed, product 302 may open either of them, while product 12 enables none of the
        // breaker buttons.
        QTest::newRow("both closed, Nimbra") << Bits({1, 3, 4, 8, 10, 12}) << 302
                                             << QList<QColor>{w, kPanelGoldenrod, w, kPanelEngineStartOn,
                                                              kPanelEngineStopOn, l, l}
                                             << QList<bool>{false, false, false, true, false, true};
        QTest::newRow("genset voltage blinking") << Bits({1, 9, 10, 12}) << 12
                                                 << QList<QColor>{w, kPanelGoldenrod, w, w, w, w, w}
                                                 << QList<bool>{true, true, false, false, true, false};
    }

    void buttonColoursAndEnabling()
    {
        QFETCH(int, leds);
        QFETCH(int, product);
        QFETCH(QList<QColor>, colours);
        QFETCH(QList<bool>, enabled);
        // The rule is checked on its own first, then the same lamps go through a reply to the
        // widgets. A failure here points at the rule, one further down at the way the panel
        // applies it.
        const TPanelButtons b = PanelButtonsOf(TControllerLeds(quint16(leds)), quint16(product));
        QCOMPARE((QList<QColor>{b.Auto, b.Manual, b.Inhibited, b.EngineActivate, b.EngineDeactivate, b.GCBActivate,
                                b.MCBActivate}),
                 colours);
        QCOMPARE((QList<bool>{b.EngineActivateEnabled, b.EngineDeactivateEnabled, b.GCBActivateEnabled,
                              b.GCBDeactivateEnabled, b.MCBActivateEnabled, b.MCBDeactivateEnabled}),
                 enabled);

        // The panel shows the same; the mode buttons stay enabled.
        DeviceData(12).Set({Reply(Block(product, 60, {{16, leds}}))});
        QVERIFY(Start(Entry(12)));
        QTRY_VERIFY(panel->IsCalvorOnline());
        const char *names[] = {"btnEngineActivate", "btnEngineDeactivate", "btnGCBActivate",
                               "btnGCBDeactivate",  "btnMCBActivate",      "btnMCBDeactivate"};
        for (int i = 0; i < 6; ++i)
            QCOMPARE(Find<QPushButton>(names[i])->isEnabled(), enabled[i]);
        QCOMPARE(PanelButtonTextColor(Find<QPushButton>("btnGCBActivate")), colours[5]);
        // The bars of the diagram follow the breaker buttons: index 5 is the genset breaker's
        // colour, index 6 the mains breaker's. The button and the bar beside it must not disagree.
        QCOMPARE(Find<TShapeRectangle>("Rectangle2")->Fill(), colours[5]);
        QCOMPARE(Find<TShapeRectangle>("Rectangle3")->Fill(), colours[6]);
        for (const char *mode : {"btnAuto", "btnManual", "btnInhibited"})
            QVERIFY(Find<QPushButton>(mode)->isEnabled());
    }

    void singleLineDiagram_data()
    {
        QTest::addColumn<int>("leds");
        // The load is tinted by any of three bits alone, 14, 3 or 4. The last row sets the engine
        // and voltage bits together and gets the symbol and the glow without tinting the load.
        QTest::addColumn<QList<bool>>("shown"); // mains tint, load tint, spinning symbol, genset glow
        QTest::newRow("nothing") << 0 << QList<bool>{false, false, false, false};
        QTest::newRow("mains present") << Bits({12}) << QList<bool>{true, false, false, false};
        QTest::newRow("load supplied") << Bits({14}) << QList<bool>{false, true, false, false};
        QTest::newRow("mains breaker") << Bits({3}) << QList<bool>{false, true, false, false};
        QTest::newRow("genset breaker") << Bits({4}) << QList<bool>{false, true, false, false};
        QTest::newRow("running with voltage") << Bits({8, 10}) << QList<bool>{false, false, true, true};
    }

    void singleLineDiagram()
    {
        QFETCH(int, leds);
        QFETCH(QList<bool>, shown);
        const TPanelDiagram d = PanelDiagramOf(TControllerLeds(quint16(leds)));
        QCOMPARE((QList<bool>{d.MainsTint, d.LoadTint, d.EngineWorking, d.GensetGlow}), shown);
    }

    void productLogo_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<QString>("logo");
        const QString ra = ":/images/card_logo_ra.svg", rae = ":/images/card_logo_rae.svg",
                      sen = ":/images/card_logo_sen.svg", plus = ":/images/card_logo_lumoplus.svg";
        for (int p : {1, 7, 11})
            QTest::addRow("%d", p) << p << ra;
        for (int p : {2, 6, 12})
            QTest::addRow("%d", p) << p << rae;
        for (int p : {5, 13, 14})
            QTest::addRow("%d", p) << p << sen;
        QTest::newRow("10") << 10 << plus;
        // These products have no logo of their own and keep the one on show. The test shows
        // product 11 first, so that is the logo expected here.
        for (int p : {3, 4, 8, 9, 15, 302})
            QTest::addRow("%d keeps", p) << p << ra;
    }

    void productLogo()
    {
        QFETCH(int, product);
        QFETCH(QString, logo);
        DeviceData(12).Set({Reply(Block(11)), Reply(Block(11)), Reply(Block(product)), FakeResponse::json(500, "{}")});
        QVERIFY(Start(Entry(12)));
        // The requests are the seed, a block of product 11, the block under test and the first
        // 500. The fourth goes out only once the third was handled, so the logo is final.
        QTRY_VERIFY(Polls(12).size() >= 4);
        QCOMPARE(Find<TShapeImage>("imgProductLogo")->Source(), logo);
    }

    void informationTabShowsItsGensetsVersion()
    {
        const QVector<quint16> version = FakeFleet::MakeVersionBlock(810, FakeFleet::FirmwareDate(24, 3, 18), 1041);
        // Another genset's block is the latest one received.
        StoreControllerVersion(12, TController_Version(version));
        // Stored last on purpose: a tab that showed the latest version received, instead of
        // looking it up by genset, would show this one.
        StoreControllerVersion(99, TController_Version(FakeFleet::MakeVersionBlock(300, 0, 7)));
        DeviceData(12).Set({Reply(Block(12, 60, {{25, 0x0C1F}, {26, 0x0E17}, {27, 0x051E}}))});
        QVERIFY(Start(Entry(12)));
        QTRY_VERIFY(panel->IsCalvorOnline());
        QVERIFY(!Find<QWidget>("Panel2")->isHidden());
        const TController_Version expected(version);
        QCOMPARE(Find<QLabel>("lblProductValue")->text(),
                 expected.Model_Name_As_String() + expected.Model_Code_As_String() + " Versão: " +
                     expected.Version_As_String());
        QCOMPARE(Find<QLabel>("lblSerialNumberValue")->text(), expected.Serial_Number_As_String());
        // The expected text is built from the same three words through the same formatting class,
        // so the test checks which registers are used and how the two parts are joined, and not
        // the format of each.
        const TControllerRegisters registers(Block(12, 60, {{25, 0x0C1F}, {26, 0x0E17}, {27, 0x051E}}));
        QCOMPARE(Find<QLabel>("lblDateTime")->text(), registers.Date_As_String() + " - " + registers.Time_As_String());

        // A genset the panel has no version block of shows none.
        DeviceData(13).Set({Reply(Block(13))});
        QVERIFY(Start(Entry(13)));
        QTRY_VERIFY(Polls(13).size() >= 2);
        QTRY_VERIFY(Find<QWidget>("Panel2")->isHidden());
    }

    // The handler has to do two things together: bring the page forward and check the matching tab
    // button.
    void theAlertImageOpensTheFaults()
    {
        DeviceData(12).Set({Reply(Block(12))});
        QVERIFY(Start(Entry(12)));
        panel->imgAlertFaultClick();
        QCOMPARE(Find<QStackedWidget>("TabControl1")->currentWidget()->objectName(), QStringLiteral("TabItemFaults"));
        QVERIFY(Find<QPushButton>("btnTabAlarms")->isChecked());
    }

    // ---- grids, rows, icons, faults ----

    void gridLayoutByProduct_data()
    {
        QTest::addColumn<QList<int>>("products"); // shown one after the other on one panel
        QTest::addColumn<bool>("threePhase");
        QTest::addColumn<Cells>("hiddenGenset");
        QTest::addColumn<Cells>("hiddenMains");
        QTest::addColumn<Cells>("hiddenInputs");
        QTest::addColumn<Cells>("hiddenOutputs");
        QTest::addColumn<Cells>("counts"); // values shown: genset line-line, genset load, mains line-line, mains load
        QTest::addColumn<QString>("totalCaption");
        // The four power cells are hidden as a group, and most rows add the line-neutral cell and
        // the totals to them. A three-phase product 11 hides the four alone.
        const Cells powers{CELL_POWER_ACTIVE, CELL_POWER_REACTIVE, CELL_POWER_APPARENT, CELL_POWER_FACTOR};
        const Cells powersNeutralTotal = Cells{CELL_LINE_NEUTRAL} + powers + Cells{CELL_TOTAL};
        QTest::newRow("11 single-phase") << QList<int>{11} << false << powersNeutralTotal << powersNeutralTotal
                                         << Cells{6} << Cells{5, 6} << Cells{1, 1, 1, 1} << "Pot. Aparente";
        QTest::newRow("11 three-phase") << QList<int>{11} << true << powers << powers << Cells{6} << Cells{5, 6}
                                        << Cells{3, 3, 3, 3} << "Pot. Aparente";
        QTest::newRow("12 single-phase") << QList<int>{12} << false << powersNeutralTotal << powersNeutralTotal
                                         << Cells{6} << Cells{5, 6} << Cells{1, 1, 1, 1} << "Total";
        QTest::newRow("12 three-phase") << QList<int>{12} << true << Cells{} << Cells{} << Cells{6} << Cells{5, 6}
                                        << Cells{3, 3, 3, 3} << "Total";
        QTest::newRow("13") << QList<int>{13} << true << powersNeutralTotal
                            << Cells{CELL_FREQ} + powersNeutralTotal << Cells{6} << Cells{4, 5, 6}
                            << Cells{1, 1, 3, 1} << "Total";
        QTest::newRow("14 single-phase") << QList<int>{14} << false << powersNeutralTotal
                                         << Cells{CELL_FREQ} + powersNeutralTotal << Cells{6} << Cells{4, 5, 6}
                                         << Cells{1, 1, 1, 1} << "Total";
        // On a new panel this product hides only the mains powers. After product 13, in the row
        // further down, the same block leaves everything 13 had hidden as it was, because a rule
        // does not show again what it does not name.
        QTest::newRow("15 on a new panel") << QList<int>{15} << true << Cells{} << powers << Cells{} << Cells{}
                                           << Cells{3, 3, 3, 1} << "Total";
        QTest::newRow("302") << QList<int>{302} << true << Cells{} << powers << Cells{6} << Cells{5, 6}
                             << Cells{3, 3, 3, 1} << "Total";
        // A rule touches only what it names.
        QTest::newRow("13 then 15") << QList<int>{13, 15} << true << powersNeutralTotal
                                    << Cells{CELL_FREQ} + powersNeutralTotal << Cells{6} << Cells{4, 5, 6}
                                    << Cells{1, 1, 3, 1} << "Total";
        // Product 5 changes nothing here, not even the caption that product 11 had set.
        QTest::newRow("11 then 5") << QList<int>{11, 5} << true << powers << powers << Cells{6} << Cells{5, 6}
                                   << Cells{3, 3, 3, 3} << "Pot. Aparente";
    }

    void gridLayoutByProduct()
    {
        QFETCH(QList<int>, products);
        QFETCH(bool, threePhase);
        QFETCH(Cells, hiddenGenset);
        QFETCH(Cells, hiddenMains);
        QFETCH(Cells, hiddenInputs);
        QFETCH(Cells, hiddenOutputs);
        QFETCH(Cells, counts);
        QFETCH(QString, totalCaption);
        QList<FakeResponse> answers;
        // Bit 9 of register 54 says three-phase. Without it the line-line and load displays show
        // one value each and not three.
        for (int product : products)
            answers << Reply(Block(product, 60, {{54, threePhase ? Bits({9}) : 0}}));
        // The first block is doubled, since the seed uses up one reply without showing it. For
        // products 13 and 15 the queue becomes 13, 13, 15 and then the 500s.
        answers.prepend(answers.first());
        answers << FakeResponse::json(500, "{}");
        DeviceData(12).Set(answers);
        TestDerivedValues values;
        QVERIFY(Start(Entry(12), TParamsDerivedValuesRef(&values, &values)));
        // For two products this waits for 4 requests: the seed, one poll for each product, and the
        // one after them that proves the last block was shown.
        QTRY_VERIFY(Polls(12).size() >= products.size() + 2);
        QCOMPARE(panel->Registers().GetProduct(), quint16(products.last()));

        for (int c = 0; c < CELL_COUNT; ++c) {
            QCOMPARE(Find<QWidget>(qPrintable(GensetCellName(TPanelCell(c))))->isHidden(), hiddenGenset.contains(c));
            QCOMPARE(Find<QWidget>(qPrintable(MainsCellName(TPanelCell(c))))->isHidden(), hiddenMains.contains(c));
        }
        // The rows count from 1, as their widget names do, so the lists in the data hold row
        // numbers and not indexes.
        for (int n = 1; n <= 6; ++n) {
            QCOMPARE(Find<QWidget>(qPrintable(QStringLiteral("lyt0%1In").arg(n)))->isHidden(), hiddenInputs.contains(n));
            QCOMPARE(Find<QWidget>(qPrintable(QStringLiteral("lyt0%1Out").arg(n)))->isHidden(), hiddenOutputs.contains(n));
        }
        QCOMPARE((Cells{ShownValues(GensetDisplayName(CELL_LINE_LINE)), ShownValues(GensetDisplayName(CELL_LOAD)),
                        ShownValues(MainsDisplayName(CELL_LINE_LINE)), ShownValues(MainsDisplayName(CELL_LOAD))}),
                 counts);
        QCOMPARE(ShownValues(GensetDisplayName(CELL_FREQ)), 1);
        QCOMPARE(Find<QLabel>("Label12")->text(), totalCaption);
        QCOMPARE(Find<QLabel>("Label19")->text(), totalCaption);
    }

    void auxRowsFromTheDerivedValues_data()
    {
        QTest::addColumn<bool>("withValues");
        QTest::newRow("model frame") << true;
        QTest::newRow("none") << false;
    }

    void auxRowsFromTheDerivedValues()
    {
        QFETCH(bool, withValues);
        // Inputs 1 and 2 set, output 3 on.
        DeviceData(12).Set({Reply(Block(12, 60, {{55, Bits({0, 1, 10})}}))});
        TestDerivedValues values;
        QVERIFY(Start(Entry(12), withValues ? TParamsDerivedValuesRef(&values, &values) : TParamsDerivedValuesRef()));
        QTRY_VERIFY(panel->IsCalvorOnline());
        // Without derived values the rows keep the texts of the design and their lamps stay off,
        // although the bit of input 1 is set.
        if (!withValues) {
            QCOMPARE(Find<QLabel>("lblInDescription01")->text(), QStringLiteral("Pressostato"));
            QCOMPARE(Find<QLabel>("lblInLogic01")->text(), QStringLiteral("Abrir p/ ativar"));
            QCOMPARE(Find<QLabel>("lblInLogic02")->text(), QStringLiteral("N/F"));
            QCOMPARE(Find<TfraLedVesk>("LedIn01")->Led_State(), LED_OFF);
            return;
        }
        QCOMPARE(Find<QLabel>("lblInDescription02")->text(), QStringLiteral("Entrada 2"));
        // Differs from the design's text only in the capital A of the last word, which is what
        // shows that the row was written and not just left alone.
        QCOMPARE(Find<QLabel>("lblInLogic01")->text(), QStringLiteral("Abrir p/ Ativar"));
        QCOMPARE(Find<QLabel>("lblInLogic02")->text(), QStringLiteral("Fechar p/ Ativar"));
        // Product 12: lit when the bit equals the logic (input 1: set, true; input 2: set, false).
        QCOMPARE(Find<TfraLedVesk>("LedIn01")->Led_State(), LED_ON);
        QCOMPARE(Find<TfraLedVesk>("LedIn02")->Led_State(), LED_OFF);
        // Both bits are clear here. Input 3 has the logic true, which differs from its bit, so it
        // is dark; input 4 has the logic false, which equals its bit, so it is lit.
        QCOMPARE(Find<TfraLedVesk>("LedIn03")->Led_State(), LED_OFF);
        QCOMPARE(Find<TfraLedVesk>("LedIn04")->Led_State(), LED_ON);
        QCOMPARE(Find<QLabel>("lblOutDescription04")->text(), QStringLiteral("Saída 4"));
        QCOMPARE(Find<TfraLedVesk>("LedOut03")->Led_State(), LED_ON);
        QCOMPARE(Find<TfraLedVesk>("LedOut01")->Led_State(), LED_OFF);
        // Row 5 of the outputs is the product's to hide, not to write.
        QCOMPARE(Find<QLabel>("lblOutDescription05")->text(), QStringLiteral("Pressostato"));
    }

    void faultsWarningsAndIcons()
    {
        // A pressure fault and a maintenance warning, in manual mode, sensors fitted.
        const QVector<quint16> alarm =
            Block(12, 60, {{16, Bits({1, 5, 6})}, {21, Bits({12})}, {19, Bits({1})}, {54, Bits({0, 1, 2})},
                           {14, 350}, {13, 80}, {15, 1800}, {28, 70}, {12, 128}});
        const QVector<quint16> quiet = Block(12, 60, {{16, Bits({0})}, {54, Bits({0, 1, 2})}, {14, 350}});
        DeviceData(12).Set({Reply(alarm), Reply(alarm), FakeResponse::json(500, "{}")});
        QVERIFY(Start(Entry(12)));
        // The seed has already delivered the readings, but the label still has its placeholder:
        // the seed stores a block, and only a poll shows it.
        QCOMPARE(Find<QLabel>("lblPressure")->text(), QStringLiteral("  ---"));
        QTRY_VERIFY(panel->IsCalvorOnline());

        auto *list = Find<QListWidget>("lstbx_faults_warnings");
        // Faults come before warnings. The tag in the user role says which of the two an item is,
        // and it has to match the text.
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(0)->text(), QStringLiteral("Baixa Pressão do Óleo"));
        QCOMPARE(list->item(0)->data(Qt::UserRole).toString(), QStringLiteral("fault"));
        QCOMPARE(list->item(1)->text(), QStringLiteral("Manutenção preventiva vencida"));
        QCOMPARE(list->item(1)->data(Qt::UserRole).toString(), QStringLiteral("warning"));
        QVERIFY(!(list->item(0)->flags() & Qt::ItemIsSelectable));
        QVERIFY(Find<QLabel>("Text1")->isHidden());
        QVERIFY(!Find<QWidget>("imgAlertFault")->isHidden());
        QVERIFY(panel->IsPulsing("rectaniImageAlert"));
        // The block holds a pressure of 350, yet the fault takes the reading's place and makes its
        // frame pulse. The temperature beside it has no fault and shows its number.
        QCOMPARE(Find<QLabel>("lblPressure")->text(), QStringLiteral("Erro Sensor"));
        QVERIFY(panel->IsPulsing("rectaniPressure"));
        QVERIFY(!panel->IsPulsing("rectaniTemp"));
        QCOMPARE(Find<QLabel>("lblWaterTemp")->text(), QStringLiteral("80 ºC"));
        QCOMPARE(Find<QLabel>("lblEngine")->text(), QStringLiteral("1800 rpm"));
        QCOMPARE(Find<QLabel>("lblFuel")->text(), QStringLiteral("70 %"));

        // The clear-faults button, in manual mode.
        auto *clear = Find<QPushButton>("btnAlert");
        QVERIFY(clear->isEnabled());
        panel->show();
        SelectFaults();
        QTest::mouseClick(clear, Qt::LeftButton);
        QTRY_COMPARE(fixture.RequestsFor({"Commands"}).size(), 1);
        QCOMPARE(FakeVendorServer::apiSegments(fixture.RequestsFor({"Commands"}).first()),
                 (QStringList{"Commands", "12", "80"}));

        // The same pressure comes back without the fault, so everything the alarm had switched on
        // must go: the list, the image, the button and the pulsing frame.
        DeviceData(12).Set({Reply(quiet), FakeResponse::json(500, "{}")});
        QTRY_COMPARE(list->count(), 0);
        QVERIFY(!Find<QLabel>("Text1")->isHidden());
        QCOMPARE(Find<QLabel>("Text1")->text(), QStringLiteral("Não há falha ou aviso "));
        QVERIFY(Find<QWidget>("imgAlertFault")->isHidden());
        QVERIFY(Find<QWidget>("btnAlert")->isHidden());
        QVERIFY(!panel->IsPulsing("rectaniPressure"));
        // The register counts hundredths of a bar: 350 gives 3.5.
        QCOMPARE(Find<QLabel>("lblPressure")->text(), QStringLiteral("3.5 bar"));
    }

    // ---- gauges and their menu ----

    static QString IniPath() { return ConfigIniPath(QString::fromLatin1(CompanyFolderName)); }

    // Writes a new file and drops any earlier content; called without an argument it leaves an
    // empty one. Even an empty file matters, because the panel stores its gauge choices only when
    // the file exists, as firstUseOfAGenset shows.
    static void MakeIni(const QByteArray &content = {})
    {
        FlushGaugeChoices(); // nothing of an earlier panel lands in the new file
        QDir().mkpath(QFileInfo(IniPath()).path());
        QFile file(IniPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    static QString IniValue(const QString &key)
    {
        FlushGaugeChoices(); // the panel writes its choices from a worker
        // A new QSettings for each call reads the file as it is now. A key that is not there gives
        // an empty string.
        QSettings ini(IniPath(), QSettings::IniFormat);
        return ini.value(key).toString();
    }

    // Null when the menu for the current product has no such entry, and the tests use that to tell
    // one product table from another.
    QAction *MenuAction(const char *name) const { return panel->PopupMenu1()->findChild<QAction *>(name); }

    // Shows the panel and right-clicks the square gauge, which opens its menu.
    TVeskSquaredGauge *RightClickOnGauge(int Gauge)
    {
        panel->show();
        // Only warns, because QVERIFY leaves the function with a plain return, which one that
        // returns a gauge cannot do.
        if (!QTest::qWaitForWindowExposed(panel.get()))
            qWarning("the panel was not shown");
        TVeskSquaredGauge *gauge = Square(Gauge);
        // Sent straight to the gauge with both its local and its screen position, since the menu
        // has to open at the point on the screen.
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(100, 100), gauge->mapToGlobal(QPoint(100, 100)));
        QApplication::sendEvent(gauge, &click);
        return gauge;
    }

    void firstUseOfAGenset_data()
    {
        QTest::addColumn<bool>("iniExists");
        QTest::newRow("INI file") << true;
        QTest::newRow("no INI file") << false;
    }

    void firstUseOfAGenset()
    {
        QFETCH(bool, iniExists);
        if (iniExists)
            MakeIni();
        else
            QFile::remove(IniPath()); // the sign-in may have made one
        DeviceData(12).Set({Reply(Block(12, 60, {{54, Bits({9})}, {2, 381}}))});
        QVERIFY(Start(Entry(12)));
        QTRY_VERIFY(panel->IsCalvorOnline());
        QCOMPARE(panel->Product_Name(), QStringLiteral("LumoRae"));
        QVERIFY(MenuAction("mnuQ_Total"));
        if (!iniExists) {
            // The gauges keep their registers (none yet) and nothing is written.
            QCOMPARE(Square(0)->Tag(), 0);
            QVERIFY(!QFileInfo::exists(IniPath()));
            return;
        }
        // A gauge's tag is the number of the register it shows. On first use the three get 2, 5
        // and 8, and the first then reads the 381 that the block has in register 2.
        QCOMPARE(Square(0)->Tag(), 2);
        QCOMPARE(Square(1)->Tag(), 5);
        QCOMPARE(Square(2)->Tag(), 8);
        QCOMPARE(Square(0)->Text(), QStringLiteral("Rede R-S"));
        QCOMPARE(Square(0)->UnitText(), QStringLiteral("V"));
        QCOMPARE(Square(0)->Value(), 381.0f);
        // The defaults are written out at once and not only when the user picks something, so the
        // file shows the choice in force.
        QCOMPARE(IniValue("Gauges_LumoRae/Gauge1"), QStringLiteral("2"));
        QCOMPARE(IniValue("Gauges_LumoRae/Gauge2"), QStringLiteral("5"));
        QCOMPARE(IniValue("Gauges_LumoRae/Gauge3"), QStringLiteral("8"));
    }

    void aMenuChoiceScalesTheGaugeAndIsKept()
    {
        MakeIni();
        TestDerivedValues values;
        // Register 56 counts tenths, so its 93 must appear as 9.3 on the gauge chosen below.
        DeviceData(12).Set({Reply(Block(12, 60, {{54, Bits({9})}, {56, 93}}))});
        QVERIFY(Start(Entry(12), TParamsDerivedValuesRef(&values, &values)));
        QTRY_VERIFY(panel->IsCalvorOnline());
        QCOMPARE(Square(2)->UnitText(), QStringLiteral("A"));
        QCOMPARE(Square(2)->ValueMax(), 125.0f); // transformer ratio 100
        QCOMPARE(Square(2)->Ticks(), tkSix);
        QCOMPARE(Square(0)->ValueMax(), 300.0f); // mains limit 220
        QCOMPARE(Square(0)->Ticks(), tkSeven);

        // Tells the panel which gauge the menu is for, counting from 0. The choice that follows
        // goes to the second gauge and is stored under Gauge2.
        panel->PopupMenu1Popup(1);
        MenuAction("mnuQ_Total")->trigger();
        QCOMPARE(Square(1)->Tag(), 56);
        QCOMPARE(Square(1)->UnitText(), QStringLiteral("kVAr"));
        QCOMPARE(IniValue("Gauges_LumoRae/Gauge2"), QStringLiteral("56"));
        // The tag and the unit change with the click, while the caption and the value come with a
        // later block, hence the waiting.
        QTRY_COMPARE(Square(1)->Text(), QStringLiteral("GMG kVAr Total"));
        QTRY_COMPARE(Square(1)->Value(), 9.3f);

        // A later panel reads the choice back.
        panel = std::make_unique<TfraStatusPanelGauge>();
        QVERIFY(Start(Entry(12)));
        QCOMPARE(Square(1)->Tag(), 56);
    }

    void theMenuFollowsTheBlocksTable()
    {
        MakeIni();
        const QVector<quint16> three = Block(12, 60, {{54, Bits({9})}});
        const QVector<quint16> single = Block(12, 60);
        // The seed and the first poll are three-phase, the next poll single-phase, so the table
        // changes while the panel runs. Each table has its own section in the file and fills it
        // with its own defaults.
        DeviceData(12).Set({Reply(three), Reply(three), Reply(single), FakeResponse::json(500, "{}")});
        QVERIFY(Start(Entry(12)));
        QTRY_COMPARE(panel->Product_Name(), QStringLiteral("LumoRae_Mono"));
        QVERIFY(!MenuAction("mnuQ_Total"));
        QVERIFY(MenuAction("mnuCarga_L1"));
        QCOMPARE(IniValue("Gauges_LumoRae_Mono/Gauge1"), QStringLiteral("2"));
        QCOMPARE(IniValue("Gauges_LumoRae/Gauge1"), QStringLiteral("2"));

        // A product without a menu: the menu is empty and nothing is written
        // into the last table's section, even when its phase layout changes.
        QSettings(IniPath(), QSettings::IniFormat).setValue("Gauges_LumoRae_Mono/Gauge1", "44");
        DeviceData(12).Set({Reply(Block(13, 60)), Reply(Block(13, 60, {{54, Bits({9})}})), FakeResponse::json(500, "{}")});
        // The flag is set only in the second block of product 13, so this waits until both blocks
        // have been taken in.
        QTRY_VERIFY(panel->Registers().GetConfigFlag(9));
        QCOMPARE(panel->PopupMenu1()->actions().size(), 0);
        QCOMPARE(panel->Product_Name(), QStringLiteral("LumoRae_Mono"));
        panel->PopupMenu1Popup(0);
        // A choice without a menu must go nowhere. The section's name is still that of the last
        // product with a table, so the 44 in it shows whether something was written.
        panel->GaugeMenuItemClick(30);
        QCOMPARE(IniValue("Gauges_LumoRae_Mono/Gauge1"), QStringLiteral("44"));

        // Another genset of a product without a menu does not get this one's.
        DeviceData(20).Set({Reply(Block(12, 60, {{54, Bits({9})}})), FakeResponse::json(500, "{}")});
        DeviceData(21).Set({Reply(Block(1, 60)), FakeResponse::json(500, "{}")});
        QVERIFY(Start(Entry(20)));
        QVERIFY(MenuAction("mnuQ_Total"));
        QVERIFY(Start(Entry(21)));
        // Starting a genset whose product has no table must clear the menu; the entries of genset
        // 20 would offer registers that do not belong to this one.
        QCOMPARE(panel->PopupMenu1()->actions().size(), 0);
    }

    void aRebuildThatWaitedForTheMenuSavesIntoTheNewSection()
    {
        // The two sections differ in Gauge1, 44 against 2, so the tag of the first gauge tells
        // which of them was read.
        MakeIni("[Gauges_LumoRae]\nGauge1=44\nGauge2=5\nGauge3=8\n"
                "[Gauges_LumoRae_Mono]\nGauge1=2\nGauge2=5\nGauge3=8\n");
        const QVector<quint16> three = Block(12, 60, {{54, Bits({9})}});
        DeviceData(12).Set({Reply(three), Reply(three), FakeResponse::json(500, "{}")});
        QVERIFY(Start(Entry(12)));
        QTRY_VERIFY(panel->IsCalvorOnline());
        QCOMPARE(panel->Product_Name(), QStringLiteral("LumoRae"));
        QCOMPARE(Square(0)->Tag(), 44);
        RightClickOnGauge(0);
        QTRY_VERIFY(panel->PopupMenu1()->isVisible());

        // The genset turns single-phase while the menu is open: the menu waits.
        FlushGaugeChoices();
        // With the section gone, it can only come back if the rebuild after the menu closes writes
        // it. The flush before this line keeps an older pending write from bringing it back
        // instead.
        QSettings(IniPath(), QSettings::IniFormat).remove("Gauges_LumoRae_Mono");
        DeviceData(12).Set({Reply(Block(12, 60)), FakeResponse::json(500, "{}")});
        QTRY_VERIFY(!panel->Registers().GetConfigFlag(9));
        // The registers are single-phase already, but the table and its actions stay while the
        // menu is open, so the user's click still finds the entry under the pointer.
        QCOMPARE(panel->Product_Name(), QStringLiteral("LumoRae"));
        QVERIFY(MenuAction("mnuQ_Total"));

        panel->PopupMenu1()->close();
        QTRY_COMPARE(panel->Product_Name(), QStringLiteral("LumoRae_Mono"));
        QVERIFY(!MenuAction("mnuQ_Total"));
        // The first gauge leaves 44 and takes the single-phase default. Had the old choices been
        // saved under the new name, the section would hold 44 here.
        QCOMPARE(Square(0)->Tag(), 2);
        QCOMPARE(IniValue("Gauges_LumoRae_Mono/Gauge1"), QStringLiteral("2"));
        QCOMPARE(IniValue("Gauges_LumoRae_Mono/Gauge2"), QStringLiteral("5"));
        QCOMPARE(IniValue("Gauges_LumoRae_Mono/Gauge3"), QStringLiteral("8"));
        // The three-phase section keeps its own choice.
        QCOMPARE(IniValue("Gauges_LumoRae/Gauge1"), QStringLiteral("44"));
    }

    void roundGaugesAndHourMeter()
    {
        // Registers 22 and 23 hold the running time as one number: 70 * 65536 + 48200 = 4635720
        // seconds, which is 1287.7 hours. One segment gauge shows the 1287, the other the 7.
        DeviceData(12).Set({Reply(Block(12, 60, {{54, Bits({2})}, {14, 350}, {15, 1800}, {13, 82}, {22, 70}, {23, 48200}}))});
        QVERIFY(Start(Entry(12)));
        // The scales are known as soon as the panel has started, before any poll has brought a
        // value.
        QCOMPARE(Find<TVeskCircularGauge>("gaugePressure")->VMax(), 1200.0f);
        QCOMPARE(Find<TVeskCircularGauge>("gaugeRPM")->VMax(), 2400.0f);
        QCOMPARE(Find<TVeskCircularGauge>("gaugeTemperature")->VMax(), 120.0f);
        QTRY_VERIFY(panel->IsCalvorOnline());
        QCOMPARE(Find<TVeskCircularGauge>("gaugeRPM")->Value(), 1800.0f);
        QCOMPARE(Find<TVeskCircularGauge>("gaugeTemperature")->Value(), 82.0f);
        QVERIFY(Find<QWidget>("gaugePressure")->isHidden()); // no pressure sensor
        QVERIFY(!Find<QWidget>("gaugeTemperature")->isHidden());
        QCOMPARE(Find<TSegmentGauge>("ILSegmentGauge2")->Value(), 1287.0);
        QCOMPARE(Find<TSegmentGauge>("ILSegmentGauge1")->Value(), 7.0);
    }

    void theGridsDisplaysShowTheBlock()
    {
        // The texts below have decimal commas, which come from the default locale, so it has to be
        // set before a block is shown.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        // Three-phase, the genset breaker closed and the mains breaker open.
        DeviceData(12).Set({Reply(Block(12, 60,
                                        {{54, Bits({9})}, {16, Bits({4})}, {11, 601}, {5, 381}, {6, 379}, {7, 380},
                                         {8, 52}, {9, 51}, {10, 50}, {30, 123}, {56, 45}, {58, 131}, {57, 94},
                                         {53, 600}, {2, 220}, {3, 221}, {4, 219}}))});
        QVERIFY(Start(Entry(12)));
        QTRY_VERIFY(panel->IsCalvorOnline());
        // Frequencies and powers count tenths and the power factor hundredths: 601 becomes 60,1
        // Hz, 123 becomes 12,3 kW and 94 becomes 0,94. The factor has no unit, only the blanks
        // where one would stand. Voltages and currents are shown as they are.
        QCOMPARE(ShownTexts(GensetDisplayName(CELL_FREQ)), QStringList{"60,1 Hz"});
        QCOMPARE(ShownTexts(GensetDisplayName(CELL_LINE_LINE)), (QStringList{"381 V", "379 V", "380 V"}));
        QCOMPARE(ShownTexts(GensetDisplayName(CELL_LOAD)), (QStringList{"52 A", "51 A", "50 A"}));
        QCOMPARE(ShownTexts(GensetDisplayName(CELL_TOTAL)), (QStringList{"12,3 kW", "4,5 kVAr", "13,1 kVA", "0,94  "}));
        QCOMPARE(ShownTexts(MainsDisplayName(CELL_FREQ)), QStringList{"60,0 Hz"});
        QCOMPARE(ShownTexts(MainsDisplayName(CELL_LINE_LINE)), (QStringList{"220 V", "221 V", "219 V"}));
        // Without the mains breaker the mains side carries no load.
        QCOMPARE(ShownTexts(MainsDisplayName(CELL_LOAD)), (QStringList{"0 A", "0 A", "0 A"}));
        // The block has powers, but they are the genset's. With only its breaker closed, the mains
        // side shows zeros for all four totals.
        QCOMPARE(ShownTexts(MainsDisplayName(CELL_TOTAL)), (QStringList{"0,0 kW", "0,0 kVAr", "0,0 kVA", "0,00  "}));
    }

    void theNeedlesFollowTheBlock()
    {
        MakeIni();
        TestDerivedValues values; // limits 220 V (scale 300) and a transformer ratio of 100 (scale 125)
        DeviceData(12).Set({Reply(Block(12, 60, {{54, Bits({2, 9})}, {2, 150}, {5, 300}, {8, 50}, {15, 1800}, {13, 60}}))});
        QVERIFY(Start(Entry(12), TParamsDerivedValuesRef(&values, &values)));
        QTRY_VERIFY(panel->IsCalvorOnline());
        // A square gauge turns a quarter circle over its scale, so the angle is 90 times the value
        // over the maximum: 150 / 300 gives 45 and 50 / 125 gives 36. The needle moves for a short
        // time, so the angles are waited for.
        QTRY_COMPARE(Square(0)->NeedleAngle(), 45.0f); // 150 of 300
        QTRY_COMPARE(Square(1)->NeedleAngle(), 90.0f); // 300 of 300
        QTRY_COMPARE(Square(2)->NeedleAngle(), 36.0f); // 50 of 125
        QCOMPARE(Square(2)->Ticks(), tkSix);
        QTRY_COMPARE(Find<TVeskCircularGauge>("gaugeRPM")->NeedleAngle(), 150.0f); // 1800 of 2400
        QTRY_COMPARE(Find<TVeskCircularGauge>("gaugeTemperature")->NeedleAngle(), 90.0f); // 60 of 120
    }

    void aRightClickOnAGaugeChoosesItsRegister()
    {
        MakeIni();
        DeviceData(12).Set({Reply(Block(12, 60, {{54, Bits({9})}, {56, 93}}))});
        QVERIFY(Start(Entry(12)));
        QTRY_VERIFY(panel->IsCalvorOnline());
        TVeskSquaredGauge *gauge = RightClickOnGauge(2);
        QTRY_VERIFY(panel->PopupMenu1()->isVisible());
        MenuAction("mnuQ_Total")->trigger();
        // Triggering an action from code leaves the menu open, so it is closed here. The choice
        // belongs to the gauge that was clicked, the third, and the first must keep its register.
        panel->PopupMenu1()->close();
        QCOMPARE(gauge->Tag(), 56);
        QCOMPARE(gauge->UnitText(), QStringLiteral("kVAr"));
        QCOMPARE(Square(0)->Tag(), 2);
        QCOMPARE(IniValue("Gauges_LumoRae/Gauge3"), QStringLiteral("56"));
        QTRY_COMPARE(gauge->Value(), 9.3f);
        QTRY_COMPARE(gauge->Text(), QStringLiteral("GMG kVAr Total"));
    }

    void belowItsDesignSizeTheContentIsScaledDown_data()
    {
        QTest::addColumn<QSize>("room");
        QTest::addColumn<QSize>("design");
        QTest::addColumn<bool>("scaled");
        QTest::newRow("design size") << QSize(1288, 651) << QSize(1288, 651) << false;
        // Each direction is treated on its own. The width of 1000 is below 1288, so the content is
        // laid out 1288 wide and drawn at about 0.78; the height of 800 is enough, so the content
        // uses all of it at a scale of 1.
        QTest::newRow("narrower, taller") << QSize(1000, 800) << QSize(1288, 800) << true;
        QTest::newRow("both smaller") << QSize(900, 500) << QSize(1288, 651) << true;
        QTest::newRow("larger") << QSize(1600, 900) << QSize(1600, 900) << false;
    }

    void belowItsDesignSizeTheContentIsScaledDown()
    {
        QFETCH(QSize, room);
        QFETCH(QSize, design);
        QFETCH(bool, scaled);
        panel->resize(room);
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        TScaledLayout *layout = panel->ScaledLayout1();
        QCOMPARE(layout->size(), room);
        QCOMPARE(layout->Content()->size(), design);
        QCOMPARE(layout->IsScaled(), scaled);
        // For 900 by 500 this gives about 0.70 across and 0.77 down. The two factors may differ,
        // so the picture is stretched and no strip of the room stays empty.
        QCOMPARE(layout->Scale(), QSizeF(qreal(room.width()) / design.width(), qreal(room.height()) / design.height()));
        if (scaled) {
            const QTransform transform = panel->findChild<QGraphicsView *>("viewScaled")->transform();
            QCOMPARE(transform.m11(), layout->Scale().width());
            QCOMPARE(transform.m22(), layout->Scale().height());
        }
    }

    void aPanelShownLaterInASmallWindowIsDrawn()
    {
        // As in the main window: the panel waits on a hidden page of a
        // window narrower than its design size until its genset is opened.
        QWidget window;
        window.resize(1000, 600);
        auto *pages = new QStackedWidget(&window);
        pages->addWidget(new QWidget);
        // A panel of its own, not the fixture's: the stacked widget takes it over and the window
        // deletes it at the end of the test.
        auto *later = new TfraStatusPanelGauge;
        pages->addWidget(later);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(pages);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        pages->setCurrentWidget(later);
        QTRY_VERIFY(later->ScaledLayout1()->IsScaled());
        // The first gauge's light face shows where the view draws it.
        TVeskSquaredGauge *gauge = later->GaugeSquare(0);
        const QPoint inGauge = gauge->Layout().Face.center().toPoint() - QPoint(0, 60);
        // MapToGlobal takes the scaling into account, so the point is where the gauge is seen and
        // not where it lies in the unscaled content.
        const QPoint inWindow = window.mapFromGlobal(later->ScaledLayout1()->MapToGlobal(gauge, inGauge));
        QTRY_VERIFY2(window.grab().toImage().pixelColor(inWindow).lightness() > 180,
                     qPrintable(window.grab().toImage().pixelColor(inWindow).name()));
    }

    // Clicks the window where Inner is shown, as a person would: on whatever
    // widget lies there (the scaling view's viewport while scaled).
    static void ClickWhereShown(QWidget &Window, TfraStatusPanelGauge *Panel, const char *Inner)
    {
        auto *inner = Panel->ScaledLayout1()->Content()->findChild<QWidget *>(QString::fromLatin1(Inner));
        QVERIFY(inner);
        const QPoint inWindow =
            Window.mapFromGlobal(Panel->ScaledLayout1()->MapToGlobal(inner, inner->rect().center()));
        // childAt gives the innermost widget at the point. While scaled, that is the viewport and
        // not the button, so the click has to travel through the view as a real one would.
        QWidget *target = Window.childAt(inWindow);
        QVERIFY(target);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&Window, inWindow));
    }

    // The first gauge's light face shows where the panel draws it.
    static bool FaceIsDrawn(QWidget &Window, TfraStatusPanelGauge *Panel)
    {
        TVeskSquaredGauge *gauge = Panel->GaugeSquare(0);
        const QPoint inGauge = gauge->Layout().Face.center().toPoint() - QPoint(0, 60);
        const QPoint inWindow = Window.mapFromGlobal(Panel->ScaledLayout1()->MapToGlobal(gauge, inGauge));
        return Window.grab().toImage().pixelColor(inWindow).lightness() > 180;
    }

    // The panel shown and working in its window: drawn, and clicks reach the
    // tab and command buttons where they are shown.
    void CheckDrawnAndUsable(QWidget &Window, TfraStatusPanelGauge *Panel)
    {
        QTRY_VERIFY(FaceIsDrawn(Window, Panel));
        // Counted before the clicks, since the tests call this more than once and earlier commands
        // remain in the server's list.
        const int sent = fixture.RequestsFor({"Commands"}).size();
        ClickWhereShown(Window, Panel, "btnTabMotor");
        auto *pages = Panel->ScaledLayout1()->Content()->findChild<QStackedWidget *>("TabControl1");
        QTRY_COMPARE(pages->currentWidget()->objectName(), QStringLiteral("TabItemEngine"));
        ClickWhereShown(Window, Panel, "btnAuto");
        QTRY_COMPARE(fixture.RequestsFor({"Commands"}).size(), sent + 1);
        QCOMPARE(FakeVendorServer::apiSegments(fixture.RequestsFor({"Commands"}).last()),
                 (QStringList{"Commands", "12", "1"}));
        // Goes back to the home tab, where the gauges are; the next call begins by looking for the
        // face of the first one.
        ClickWhereShown(Window, Panel, "btnTabHome");
        QTRY_COMPARE(pages->currentWidget()->objectName(), QStringLiteral("TabItemHome"));
    }

    void shrinkingTheWindowWhileThePanelShows()
    {
        DeviceData(12).Set({Reply(Block(12, 60, {{16, Bits({1})}}))});
        QWidget window;
        // The layout makes the window the panel's parent, while the fixture's pointer owns it as
        // well. The guard is declared after the window, so it runs first and takes the panel out
        // before the window deletes its children. Otherwise the panel would be freed twice, also
        // when a check fails half way.
        const auto keep = qScopeGuard([&] { panel->setParent(nullptr); }); // the test's panel, not the window's
        window.resize(1300, 700);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(panel.get());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(Start(Entry(12)));
        QTRY_VERIFY(panel->IsCalvorOnline());
        QVERIFY(!panel->ScaledLayout1()->IsScaled());
        CheckDrawnAndUsable(window, panel.get());

        // Below the design size while it shows: scaled down, still drawn and usable.
        window.resize(1000, 560);
        QTRY_VERIFY(panel->ScaledLayout1()->IsScaled());
        // Both sides of 1000 by 560 are below the design, so the content keeps its full design
        // size and only its picture shrinks.
        QCOMPARE(panel->ScaledLayout1()->Content()->size(), kPanelDesignSize);
        CheckDrawnAndUsable(window, panel.get());
    }

    void enlargingASmallWindowBeforeTheFirstOpening()
    {
        // The panel waits on a hidden page of a window too small for it, which
        // grows to room enough before the genset is opened.
        DeviceData(12).Set({Reply(Block(12, 60, {{16, Bits({1})}}))});
        QWidget window;
        const auto keep = qScopeGuard([&] { panel->setParent(nullptr); }); // the test's panel, not the window's
        window.resize(1000, 600);
        auto *pages = new QStackedWidget(&window);
        pages->addWidget(new QWidget);
        pages->addWidget(panel.get());
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(pages);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Set up while the content is still inside the view, after the window has settled, so the
        // repaints and the move it records belong to the resize that follows.
        TPassesOf passes(&window, panel->ScaledLayout1()->Content());
        window.resize(1400, 760);
        QTRY_COMPARE(window.size(), QSize(1400, 760));

        // Out of the view as the window grew, in a pass of its own after
        // the window's repaint at its new size: the content is not styled
        // again as it opens.
        QTRY_VERIFY(!panel->ScaledLayout1()->IsScaled());
        QVERIFY(passes.LastRepaint > 0);
        // The move out of the view must not delay the window's own repaint: the pass of the move
        // has to be later than that of the last repaint, equal is not enough.
        QVERIFY2(passes.Moved > passes.LastRepaint, qPrintable(QStringLiteral("repainted in pass %1, moved in %2")
                                                                   .arg(passes.LastRepaint)
                                                                   .arg(passes.Moved)));
        int restyled = 0;
        // Watches one button as a sample of the content. A change of parent makes Qt apply style
        // sheets again, and as that happened while the page was hidden, opening it must not
        // restyle the button.
        TStyleChanges styleChanges(panel->ScaledLayout1()->Content()->findChild<QPushButton *>("btnAuto"), restyled);
        pages->setCurrentWidget(panel.get());
        QCOMPARE(restyled, 0);
        QVERIFY(Start(Entry(12)));
        QTRY_VERIFY(panel->IsCalvorOnline());
        QTRY_COMPARE(panel->ScaledLayout1()->Content()->size(), QSize(1400, 760));
        QVERIFY(!panel->ScaledLayout1()->IsScaled());
        CheckDrawnAndUsable(window, panel.get());
    }

    void aScaledPanelStillWorks()
    {
        DeviceData(12).Set({Reply(Block(12, 60, {{16, Bits({1})}}))});
        panel->resize(1000, 500);
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        QVERIFY(Start(Entry(12)));
        QTRY_VERIFY(panel->IsCalvorOnline());
        TScaledLayout *layout = panel->ScaledLayout1();
        QVERIFY(layout->IsScaled());
        auto *view = panel->findChild<QGraphicsView *>("viewScaled");
        // The content's coordinates are those of the scene, so the button's centre is mapped into
        // the content first and then through the view's transform to the viewport, where the click
        // lands.
        const auto click = [&](const char *name) {
            auto *button = layout->Content()->findChild<QPushButton *>(name);
            const QPoint centre = button->mapTo(layout->Content(), button->rect().center());
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->mapFromScene(QPointF(centre)));
        };
        auto *pages = layout->Content()->findChild<QStackedWidget *>("TabControl1");
        click("btnTabMotor");
        QTRY_COMPARE(pages->currentWidget()->objectName(), QStringLiteral("TabItemEngine"));
        click("btnAuto");
        QTRY_COMPARE(fixture.RequestsFor({"Commands"}).size(), 1);
        QCOMPARE(FakeVendorServer::apiSegments(fixture.RequestsFor({"Commands"}).first()),
                 (QStringList{"Commands", "12", "1"}));

        // A gauge's menu opens where the click was on the screen.
        MakeIni();
        click("btnTabHome");
        auto *gauge = layout->Content()->findChild<TVeskSquaredGauge *>("GaugeSquare2");
        // The way from gauge to screen is worked out through the view here. The layout's own
        // MapToGlobal has to reach the same point below.
        const QPoint inView = view->mapFromScene(QPointF(gauge->mapTo(layout->Content(), QPoint(60, 40))));
        const QPoint onScreen = view->viewport()->mapToGlobal(inView);
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, inView, onScreen);
        QApplication::sendEvent(view->viewport(), &rightClick);
        QTRY_VERIFY(panel->PopupMenu1()->isVisible());
        QCOMPARE(layout->MapToGlobal(gauge, QPoint(60, 40)), onScreen);
        // Scaling rounds to whole pixels, so the menu may open up to two steps away from the
        // click.
        QVERIFY((panel->PopupMenu1()->pos() - onScreen).manhattanLength() <= 2);
        panel->PopupMenu1()->close();
        click("btnTabMotor");

        // With room again the content is an ordinary child, as it was.
        panel->resize(1288, 651);
        QVERIFY(!layout->IsScaled());
        // Find searches below the panel, so getting the same stacked widget shows that the content
        // has come back to the panel, with the engine tab still in front.
        QCOMPARE(Find<QStackedWidget>("TabControl1"), pages);
        QVERIFY(pages->isVisible());
        QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("TabItemEngine"));
    }


    // ---- what the panel's repaints leave on the screen ----

private:
    // The scaled content is the view's while scaled, not the panel's.
    template <typename T> T *InContent(const char *name) const
    {
        return panel->ScaledLayout1()->Content()->findChild<T *>(QString::fromLatin1(name));
    }

    // Lets every pending repaint reach the window.
    static void Flush()
    {
        // Handling one event may post the next, such as a layout that asks for a repaint, so
        // several rounds are run before the short wait for the window system.
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        }
        QTest::qWait(ScaledMs(20));
    }

    // What the window shows, as its backing store holds it after the
    // repaints so far.
    static QImage Shown(QWidget &Window)
    {
        Flush();
        return Window.screen()->grabWindow(Window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }

    // What the window shows once all of it is drawn again: the scaled
    // content's cached picture thrown away and the view repainted.
    QImage ShownRepaintedInFull(QWidget &Window) const
    {
        if (auto *view = panel->findChild<QGraphicsView *>("viewScaled"); view && panel->ScaledLayout1()->IsScaled()) {
            // Updating each item throws its cached picture away. Repainting the viewport alone
            // would copy that cache again and could hide the very error these tests look for.
            for (QGraphicsItem *item : view->scene()->items())
                item->update();
            view->viewport()->update();
        }
        Window.update();
        Flush();
        Window.repaint();
        return Shown(Window);
    }

    // How what the window shows now differs from what it shows once drawn
    // again in full. Kept over several moments: the worst one is checked.
    void CompareWithAFullRepaint(QWidget &Window, PictureDifference &Worst) const
    {
        // What the window shows has to be taken first, because the full repaint replaces it.
        // Afterwards the window holds the full picture, and the next frame builds on that.
        const QImage shown = Shown(Window);
        const PictureDifference difference = Difference(shown, ShownRepaintedInFull(Window));
        // The three maxima are kept apart and may stem from different moments. After 40 pixels by
        // 1 and then 10 pixels by 3, the worst reads 40 pixels by up to 3, and Where is the area
        // of the second, the last one to raise a maximum.
        if (difference.Pixels > Worst.Pixels || difference.MaxChannel > Worst.MaxChannel ||
            difference.PixelsOverOne > Worst.PixelsOverOne)
            Worst.Where = difference.Where;
        Worst.Pixels = std::max(Worst.Pixels, difference.Pixels);
        Worst.MaxChannel = std::max(Worst.MaxChannel, difference.MaxChannel);
        Worst.PixelsOverOne = std::max(Worst.PixelsOverOne, difference.PixelsOverOne);
    }

    // Identical but where the raster engine resamples a picture from a
    // slightly different origin when only a part of it is clipped in (a
    // glowing picture's halo; a column of a gauge at the edge of a repainted
    // part at some scales): one step in one channel, on a few dozen pixels.
    // And on a moving needle's antialiased edge, where the two paths reach
    // the same spot through transforms composed in another order: a pixel
    // or two may differ by one of the rasterizer's 64 coverage steps (4 of
    // 255). What these comparisons catch is larger: an edge left unpainted
    // or a stale needle differs by tens, over many pixels.
    static bool SameAsAFullRepaint(const PictureDifference &Worst)
    {
        return Worst.Pixels <= 64 && Worst.MaxChannel <= 4 && Worst.PixelsOverOne <= 4;
    }

    // Shows the panel at Room with the spinning symbol over the genset, and
    // lets what it shows settle.
    void ShowPanelAt(const QSize &Room, SteppedAnimations &Animations)
    {
        panel->resize(Room);
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        // The width decides alone here, since none of the rooms used is too small in height only.
        QCOMPARE(panel->ScaledLayout1()->IsScaled(), Room.width() < kPanelDesignSize.width());
        QVERIFY(InContent<QWidget>("imgEngineWorking"));
        // Shown by hand, because no genset runs in most of these tests and the symbol would
        // otherwise stay hidden.
        InContent<QWidget>("imgEngineWorking")->show();
        Animations.Frames(3);
        Flush();
    }

private slots:
    void roomsForThePicture_data()
    {
        QTest::addColumn<QSize>("room");
        QTest::newRow("scaled") << QSize(1000, 500);
        QTest::newRow("scaled, narrow") << QSize(900, 620);
        QTest::newRow("unscaled") << kPanelDesignSize;
    }

    // Qt Test looks for the data under the test's own name with _data added, so each test that
    // shares the rooms needs such a function to pass them on.
    void movingNeedlesAndTheSpinnerLeaveWhatAFullRepaintDraws_data() { roomsForThePicture_data(); }

    void movingNeedlesAndTheSpinnerLeaveWhatAFullRepaintDraws()
    {
        QFETCH(QSize, room);
        SteppedAnimations animations;
        ShowPanelAt(room, animations);
        QVERIFY(InContent<QWidget>("imgEngineWorking")->isVisible());
        QVERIFY(panel->GaugeSquare(0)->isVisible());
        const QImage still = Shown(*panel);
        for (int i = 0; i < 3; ++i) {
            TVeskSquaredGauge *gauge = panel->GaugeSquare(i);
            gauge->setAnimationDuration(400);
            // The three needles go to 0.3, 0.55 and 0.8 of their scales, so each has its own way
            // to move and none ends where another does.
            gauge->setValue(float(gauge->ValueMax() * (0.3 + 0.25 * i)));
        }
        for (TVeskCircularGauge *gauge : panel->ScaledLayout1()->Content()->findChildren<TVeskCircularGauge *>()) {
            gauge->setAnimationDuration(400);
            gauge->setValue(float(gauge->VMax() * 0.6));
        }
        PictureDifference worst;
        // Four frames of 37 ms come to 148 ms of a move that lasts 400, so every comparison in the
        // loop meets the needles on their way. The 30 frames further down, 1110 ms, take them well
        // past its end.
        for (int frame = 0; frame < 4; ++frame) {
            const auto moving = std::make_unique<PaintCounter>(panel->GaugeSquare(0));
            animations.Frames(1, 37);
            Shown(*panel);
            // Scaled, the view paints the needle's first move itself: what
            // is compared is its direct paint, not a render of the content.
            if (panel->ScaledLayout1()->IsScaled() && frame == 0)
                QCOMPARE(moving->Count, 0);
            CompareWithAFullRepaint(*panel, worst);
        }
        // The needles did move: the comparison is of changed pictures.
        QVERIFY(Difference(still, Shown(*panel)).Pixels > 0);
        // Past the end of their moves, at rest.
        animations.Frames(30, 37);
        CompareWithAFullRepaint(*panel, worst);
        QVERIFY2(SameAsAFullRepaint(worst), Describe(worst).constData());
    }

    void tintsAndGlowsSwitchedLeaveWhatAFullRepaintDraws_data()
    {
        QTest::addColumn<QSize>("room");
        QTest::addColumn<QString>("effect");
        for (const char *effect : {"FillRGBLoad", "FillRGBMains", "GlowEffect3"}) {
            QTest::addRow("scaled, %s", effect) << QSize(1000, 500) << QString::fromLatin1(effect);
            QTest::addRow("unscaled, %s", effect) << kPanelDesignSize << QString::fromLatin1(effect);
        }
    }

    void tintsAndGlowsSwitchedLeaveWhatAFullRepaintDraws()
    {
        QFETCH(QSize, room);
        QFETCH(QString, effect);
        SteppedAnimations animations;
        ShowPanelAt(room, animations);
        auto *switched = InContent<TImageEffect>(qPrintable(effect));
        QVERIFY(switched);
        const QImage off = Shown(*panel);
        PictureDifference worst;
        // Switched on, off and on again, so both directions are compared, and the second switch on
        // starts from a panel that has already shown the effect once.
        for (const bool on : {true, false, true}) {
            switched->setEnabled(on);
            animations.Frames(2);
            CompareWithAFullRepaint(*panel, worst);
        }
        // The effect is on at this point, so the picture must differ from the one taken at the
        // start; otherwise the switch would have had nothing to repaint.
        QVERIFY(Difference(off, Shown(*panel)).Pixels > 0);
        switched->setEnabled(false);
        animations.Frames(2);
        CompareWithAFullRepaint(*panel, worst);
        QVERIFY2(SameAsAFullRepaint(worst), Describe(worst).constData());
    }

    // One turn in 2 s, in 20 steps: the symbol is repainted 10 times a
    // second, however often the animations advance.
    void theSpinningSymbolTurnsInSteps()
    {
        SteppedAnimations animations;
        ShowPanelAt(kPanelDesignSize, animations);
        QWidget *spinner = InContent<QWidget>("imgEngineWorking");
        const QRect shownAt(spinner->mapTo(panel.get(), QPoint(0, 0)), spinner->size());
        const auto paints = std::make_unique<PaintCounter>(spinner);
        // 125 frames of 16 ms are 2000 ms, one whole turn, so about 20 repaints are expected and
        // not 125. One more or less is allowed for where the turn begins within a step.
        for (int frame = 0; frame < 125; ++frame)
            animations.Frames(1, 16);
        QVERIFY2(paints->Count >= 19 && paints->Count <= 21, qPrintable(QString::number(paints->Count)));
        // A fraction of a step further it shows the same picture; a step
        // further, a turned one.
        const QImage shown = Shown(*panel).copy(shownAt);
        const int before = paints->Count;
        animations.Frames(1, 1);
        QCOMPARE(paints->Count, before);
        // A step lasts 100 ms. The millisecond before stays within the step and paints nothing;
        // 101 ms are sure to reach the next one.
        animations.Frames(1, 101);
        QVERIFY(paints->Count > before);
        QVERIFY(Difference(shown, Shown(*panel).copy(shownAt)).Pixels > 0);
    }

    // A status caption changes with nearly every block: its cell is laid
    // out again, the panel around it is not.
    void aChangedStatusCaptionLaysOutItsCellOnly()
    {
        SteppedAnimations animations;
        ShowPanelAt(QSize(1000, 500), animations);
        auto *column = InContent<QWidget>("lytRightColumn");
        auto *caption = InContent<QLabel>("lblBat");
        QVERIFY(column && caption);
        struct LayoutRequests : QObject
        {
            int Count = 0;
            bool eventFilter(QObject *, QEvent *Event) override
            {
                Count += Event->type() == QEvent::LayoutRequest;
                return false;
            }
        } requests;
        // Watches the column and the whole content, two levels around the caption. A layout
        // request that climbs out of the cell reaches one of them and is counted.
        column->installEventFilter(&requests);
        panel->ScaledLayout1()->Content()->installEventFilter(&requests);
        // The texts grow from 6 to 20 characters, so the caption's wished size really changes each
        // time, which is what could make the layouts around it start again.
        for (const char *text : {"12,6 V", "13,85 V", "Bateria baixa 11,2 V"}) {
            caption->setText(QString::fromUtf8(text));
            animations.Frames(2);
        }
        QCOMPARE(requests.Count, 0);
        QCOMPARE(caption->text(), QStringLiteral("Bateria baixa 11,2 V"));
    }

    void aPageBroughtForwardLeavesWhatAFullRepaintDraws_data() { roomsForThePicture_data(); }

    void aPageBroughtForwardLeavesWhatAFullRepaintDraws()
    {
        // Another page (the genset on line after the off-line text, another
        // tab, the off-line text again) is drawn whole: nothing of the page
        // before is left anywhere. Compared with the needles at rest.
        QFETCH(QSize, room);
        DeviceData(12).Set({Reply(Block(12, 60, {{16, Bits({0, 3, 12})}}))});
        SteppedAnimations animations;
        ShowPanelAt(room, animations);
        // Stopping brings the off-line text forward, even though the panel was never started in
        // this test.
        panel->StopAutoUpdate();
        animations.Frames(10);
        const QImage offline = Shown(*panel);
        PictureDifference worst;
        CompareWithAFullRepaint(*panel, worst);
        QVERIFY(Start(Entry(12)));
        QTRY_COMPARE(panel->ActivePage(), TStatusPanelPage::CalvorOnline);
        animations.Frames(10);
        QVERIFY(Difference(offline, Shown(*panel)).Pixels > 0);
        CompareWithAFullRepaint(*panel, worst);
        // Every tab is opened once, and home comes last, so each page is drawn over another one
        // and the off-line text at the end over the gauges.
        for (const char *tab : {"btnTabMotor", "btnTabGenset", "btnTabAlarms", "btnTabInOut", "btnTabHome"}) {
            InContent<QPushButton>(tab)->click();
            animations.Frames(10);
            CompareWithAFullRepaint(*panel, worst);
        }
        panel->StopAutoUpdate();
        animations.Frames(10);
        CompareWithAFullRepaint(*panel, worst);
        // What a page leaves behind differs over hundreds of pixels; a lone
        // pixel where a part repainted since meets its neighbour may be
        // resampled from another origin.
        QVERIFY2(worst.Pixels <= 4, Describe(worst).constData());
    }

    void theOnlinePageIsPaintedAheadWhileATextPageShows()
    {
        // While the off-line text shows, the widgets of the page of the
        // genset on line make their pictures for the scale one a pass; a
        // hidden panel waits until it shows, as its scale may still change.
        DeviceData(12).Set({Reply(Block(12, 60, {{16, Bits({0, 3, 12})}}))});
        panel->resize(1000, 500);
        panel->StopAutoUpdate();
        TScaledLayout *layout = panel->ScaledLayout1();
        // The panel is still hidden, so the work is only pending. After 50 ms it must be pending
        // still, which shows that it waits for the panel to appear and did not just start slowly.
        QVERIFY(layout->IsPaintingAhead());
        QTest::qWait(ScaledMs(50));
        QVERIFY(layout->IsPaintingAhead());
        SteppedAnimations animations;
        ShowPanelAt(QSize(1000, 500), animations);
        QVERIFY(layout->IsScaled());
        QTRY_VERIFY(!layout->IsPaintingAhead());
        // What was made ahead is what the page then shows.
        QVERIFY(Start(Entry(12)));
        QTRY_COMPARE(panel->ActivePage(), TStatusPanelPage::CalvorOnline);
        // Bringing the page forward must not start the work again, since everything was made while
        // the text was showing.
        QVERIFY(!layout->IsPaintingAhead());
        animations.Frames(10);
        PictureDifference worst;
        CompareWithAFullRepaint(*panel, worst);
        QVERIFY2(SameAsAFullRepaint(worst), Describe(worst).constData());
        // Back to the text, it is painted ahead again; a panel freed
        // meanwhile lets the rest go.
        panel->StopAutoUpdate();
        QVERIFY(layout->IsPaintingAhead());
        // Frees the panel while pictures are still to be made. The wait lets any call left in the
        // event loop arrive, and one that still reached for the freed panel would show here.
        // cleanup can cope with the empty pointer.
        panel.reset();
        QTest::qWait(ScaledMs(20));
    }

    void aChangedLabelInTheScaledPanelIsDrawn()
    {
        SteppedAnimations animations;
        ShowPanelAt(QSize(1000, 500), animations);
        auto *pages = InContent<QStackedWidget>("TabControl1");
        // The label is on the engine page, so that page has to be in front for the label to be
        // painted. It is chosen directly, without going through the tab button.
        pages->setCurrentWidget(InContent<QWidget>("TabItemEngine"));
        animations.Frames(2);
        auto *label = InContent<QLabel>("lblEngine");
        QVERIFY(label);
        QVERIFY(label->isVisible());
        const QImage before = Shown(*panel);
        label->setText(QStringLiteral("8888 WWWW"));
        animations.Frames(2);
        const QImage after = Shown(*panel);
        // Both corners are mapped through the scaling, so the rectangle covers the label as it is
        // drawn. It is cut to the picture before the copies, and only that part is compared: a
        // change elsewhere does not count as the label's.
        const QPoint topLeft = panel->mapFromGlobal(panel->ScaledLayout1()->MapToGlobal(label, QPoint(0, 0)));
        const QPoint bottomRight =
            panel->mapFromGlobal(panel->ScaledLayout1()->MapToGlobal(label, label->rect().bottomRight()));
        const QRect shownAt = QRect(topLeft, bottomRight) & after.rect();
        QVERIFY2(Difference(before.copy(shownAt), after.copy(shownAt)).Pixels > 0, qPrintable(label->objectName()));
        PictureDifference worst;
        CompareWithAFullRepaint(*panel, worst);
        QVERIFY2(SameAsAFullRepaint(worst), Describe(worst).constData());
    }

    void pageRules_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("page"); // -1: unchanged
        QTest::newRow("1") << 1 << -1;
        QTest::newRow("2") << 2 << -1;
        QTest::newRow("3") << 3 << int(TStatusPanelPage::NoGensetConnected);
        QTest::newRow("10") << 10 << int(TStatusPanelPage::NoGensetConnected);
        QTest::newRow("11") << 11 << int(TStatusPanelPage::Offline);
        // There is no upper end: once off line, the page stays so however long the run of empty
        // replies becomes.
        QTest::newRow("huge") << 1000000 << int(TStatusPanelPage::Offline);
    }

    void pageRules()
    {
        QFETCH(int, count);
        QFETCH(int, page);
        // The rule gives no page for a count below 3, which means that the page on show stays. The
        // test writes that as -1, so it can share a column with the real pages.
        const auto result = PageForNoDataCount(quint64(count));
        QCOMPARE(result ? int(*result) : -1, page);
    }
};

// Widgets need a QApplication, which this main function creates before it runs the slots. The moc
// file is included below because the class is declared in a source file and not in a header.
QTEST_MAIN(tst_StatusPanel)
#include "tst_StatusPanel.moc"
