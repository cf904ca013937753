/*
 * Runs a genset's parameterization screen in a real window while fake server resources answer its
 * reads and writes. For each test, init() starts a signed-in client, installs new fakes and shows
 * the screen; the test then opens a genset, waits until the screen is idle, and compares widgets,
 * messages and request counts. Faults come from knobs on the fake parameters, set just before the
 * step meant to meet them: ahead of opening for a load, after it for a write. cleanup() closes the
 * window before the fakes and client go away. The documents folder, message handler and timing
 * settings last for the whole run.
 */
#include "Calvor.Controller.Version.h"
#include "Calvor.Desktop.Genset.Parameterization.Rules.h"
#include "Calvor.Desktop.Genset.Parameterization.h"
#include "Calvor.Desktop.Genset.History.h"
#include "Calvor.FrameStand.h"
#include "FakeFleet.h"
#include "FakeParameterLists.h"
#include "FakeParameters.h"
#include "Frame.Genset.EditBox.h"
#include "Frame.Genset.Info.h"
#include "Frame.Params.KeyValue.Base.h"
#include "Frame.Params.Reg.SpinBox.h"
#include "Params.Controller.Models.h"
#include "SignedInClient.h"
#include "Status.Panel.Gauges.h"
#include "ScreenHost.h"
#include "TestModelFrame.h"
#include "TestTimeScale.h"
#include "TestScreenshot.h"
#include "uFrameStand.h"
#include "uMessageNotifier.h"
#include "uThemes.h"
#include "uParamsProgramFile.h"
#include "uParamsProgramFileActions.h"
#include "vesk.ksLoadingIndicator.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <optional>
#include <memory>

#include <sys/stat.h>

namespace {

constexpr qint32 kHospital = 101; // product 12, version block of model 810
constexpr int kCount = 95; // one word short is no accepted count

// Serves both as what the server holds and as what the tests expect. It returns by value, so a
// test can alter its own copy and still compare with an unaltered one.
FakeParamLists TestLists()
{
    return TestModelFrameLists(kCount);
}

// Gives the screen a small test frame in place of the real model frames. A product without a model
// frame yields null, which is how productWithoutModelFrame() gets a load that ends with no frame.
TfraParamsController *TestFrames(TProduct_ID Product, QWidget *Owner, const TController_Version &Version)
{
    if (LiveProductModel(Product).ModelFrame == MF_NONE)
        return nullptr;
    return CreateParamsController<TTestModelFrame>(Owner, Version);
}

using TKnobs = std::function<void(FakeParametersKnobs &)>;

// Builds the exact text expected in a write, so the comparison also covers key order and quoting.
// Id 101 with values 612 and 5 gives {"ID_Modem":"101","Values":[612,5]}: the id is a quoted
// string, the values are bare numbers.
QByteArray WriteBody(qint32 Id, const QVector<quint16> &Values)
{
    QByteArray body = "{\"ID_Modem\":\"" + QByteArray::number(Id) + "\",\"Values\":[";
    for (int i = 0; i < Values.size(); ++i)
        body += (i ? "," : "") + QByteArray::number(Values[i]);
    return body + "]}";
}

} // namespace

// Lets a data table carry a knob function as a column. The macro has to stand at global scope,
// hence its place outside the unnamed namespace.
Q_DECLARE_METATYPE(TKnobs)

// The screen of one genset against the fake vendor server over TLS: the
// tabs, the information tab, the load, reload and the verified write of the
// parameters, and the program files, with the pauses shortened.
class tst_GensetParameterization : public QObject
{
    Q_OBJECT

    SignedInClient client;
    // Kept beside the server so that a test can change gensets while the client is running.
    // Start() replaces it, so changes do not leak into the next test.
    std::shared_ptr<FakeFleet> fleet;
    // Made anew by Start(), so its read and write records begin empty and tests can compare exact
    // counts.
    std::shared_ptr<FakeParameters> params;
    TScreenHost host;
    // Borrowed from host: valid from a successful Start() until cleanup(), which closes the host
    // and then clears this pointer.
    TFrameGensetParameterization *screen = nullptr;
    // Texts of the messages the program raised, in order. Most tests end by requiring this list to
    // be empty or to hold one known text.
    QStringList shown;
    // Lives as long as the test object, because the program file folder is set to it once for all
    // tests.
    QTemporaryDir documents;

    // Made from the fleet at the time of the call, so a test that needs a changed genset changes
    // it first and opens it afterwards.
    TGensetInfo EntryOf(qint32 id) const { return GensetEntry(*fleet, id); }

    // Order matters: the fakes are installed on the vendor server that client.Start() brings up,
    // and the screen is shown last, when there is something to answer it. A false result fails the
    // QVERIFY in the caller.
    bool Start(const SignedInClientOptions &options = {})
    {
        SignedInClientOptions started = options;
        // Switched on whatever the caller passed, since the removal and rename tests look up their
        // dialogs through the container's frame stand.
        started.WithFrameStands = true;
        if (!client.Start(started))
            return false;
        fleet = client.vendor->install(std::make_shared<FakeFleet>(FakeFleet::Demo));
        params = client.vendor->install(std::make_shared<FakeParameters>());
        params->setLists(kHospital, TestLists());
        if (!host.Show(TestFrames))
            return false;
        screen = host.screen;
        // Keeps the wait after a removal short. removalReturnsToTheList() raises it again, because
        // it has to observe that wait.
        screen->setRemovedPauseMs(20);
        return true;
    }

    // Opens the screen for a genset and waits until it has done its reads.
    bool Open(qint32 id, TProduct_ID product)
    {
        // Init() returns while the reads are still running, and the wait keeps the event loop
        // turning for them. True means only that the screen went idle within 20 seconds; a load
        // that failed is idle too, so tests check Frame() separately.
        screen->Init(EntryOf(id), product);
        return QTest::qWaitFor([this] { return !screen->IsBusy(); }, 20000);
    }

    // The condition is tested before any waiting, so this returns at once if nothing is running.
    // The step before it must therefore have made the screen busy by the time it returns.
    bool Idle() { return QTest::qWaitFor([this] { return !screen->IsBusy(); }, 20000); }

    // Null until a load has succeeded, and null again after CloseAll(). Helpers that go through
    // it, such as NewValue() and EditFirstParameter(), need an open genset with a frame.
    TfraParamsController *Frame() const { return screen->FrameController(); }

    void Click(QAbstractButton *button)
    {
        // A failed check here leaves this helper only: the test is marked as failed, but the
        // calling test runs on to its next line.
        QVERIFY(button && button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }

    quint16 NewValue(int Parameter) const
    {
        // Rows are named by parameter number plus 300, so parameter 1 is "Reg301". A missing row
        // or one without the register interface gives 0xDEAD, which makes the caller's comparison
        // fail instead of dereferencing null.
        auto *row = dynamic_cast<IRegisters *>(Frame()->Row(QStringLiteral("Reg%1").arg(Parameter + 300)));
        return row ? row->GetValue_New() : quint16(0xDEAD);
    }

    // Parameter 1's row takes a new value, as an edit would.
    void EditFirstParameter(quint16 Value)
    {
        // The list is copied and the copy changed, so the screen's own list keeps the configured
        // values and the new one exists only in the frame's rows. Index 0 is parameter 1.
        TRegWordList values = *screen->Lists().Values;
        values[0] = Value;
        Frame()->SetNewValues(values);
    }

    // The fake server answers the family's lists for the genset.
    void AddFamilyGenset(qint32 id, quint16 product)
    {
        // Adding the families may already bring the wanted genset, so one is made only when the id
        // is still absent. Id 111 would get the serial number E2000001111A.
        fleet->addPanelFamilies();
        if (!fleet->genset(id)) {
            FakeGenset genset;
            genset.Id = id;
            genset.Name = QStringLiteral("Gerador %1").arg(id);
            genset.SerialNumber = QStringLiteral("E2000001%1A").arg(id);
            genset.Product = product;
            fleet->addGenset(genset);
        }
        // Comes after the genset exists, because the lists depend on whether its version block is
        // valid.
        params->setLists(id, FakeControllerParameterLists(product, TController_Version(fleet->versionBlock(id)).Is_Valid()));
    }

    // Model frames made in slices as the program makes them, a unit a
    // slice; Made sees each frame as it is made.
    void UseSlicedFrames(std::function<void(TfraParamsController *)> Made)
    {
        // With no time budget the build yields after each unit, which gives the event loop, and so
        // MidBuild(), a chance to run between two slices.
        screen->setSliceBudgetMs(0);
        // A null frame is passed on without calling Made, so Made may use its argument unchecked.
        screen->setModelFrameFactory([Made](TProduct_ID Product, QWidget *Owner, const TController_Version &Version) {
            TfraParamsController *frame = CreateModelFrameInSlices(Product, Owner, Version);
            if (frame)
                Made(frame);
            return frame;
        });
    }

    // Runs Action from the event loop once Frame has made some of its
    // groups and not yet all.
    void MidBuild(TfraParamsController *Frame, std::function<void()> Action)
    {
        // The timer is a child of the frame, so it goes away with it and cannot fire for a freed
        // frame.
        auto *watch = new QTimer(Frame);
        // Zero fires on each pass of the event loop, often enough to catch the build between two
        // slices.
        watch->setInterval(0);
        connect(watch, &QTimer::timeout, this, [Frame, watch, Action] {
            // Two groups prove that the build has begun and left something behind; until then the
            // timer goes on polling.
            if (Frame->RegGroupList().size() < 2)
                return;
            // Stopped before Action so that Action runs at most once. Action may free the frame
            // and this timer with it, so nothing may be touched after the call.
            watch->stop();
            // If the build has already finished, Action is skipped. The test then fails while
            // waiting for its flag, rather than passing without having interrupted anything.
            if (!Frame->IsBuilt())
                Action();
        });
        watch->start();
    }

private slots:
    void initTestCase()
    {
        // Set before any screen exists, so that the status panels made later take the short
        // intervals.
        SetDefaultStatusPanelIntervals({.FirstMs = 20, .EthernetMs = 100, .GprsMs = 100});
        // A zero scale removes the animation time, so dialogs and frames need not be waited for
        // while they slide or fade.
        TFrameStand::SetAnimationDurationScale(0);
        // Messages are collected in shown, where a test can compare them. The handler captures
        // this object, which is why cleanupTestCase() takes it off again.
        MessageNotifier::SetHandler([this](TMessageKind, const QString &text) {
            shown << text;
            return true;
        });
        QVERIFY(documents.isValid());
        SetProgramFileDocumentsFolder(documents.path());
    }

    void init()
    {
        // Cleared before the start, so a message raised during the start counts against the test.
        // If init() fails, Qt Test does not run the test function.
        shown.clear();
        QVERIFY(Start());
    }

    void cleanup()
    {
        // The window closes first, while the container it is shown in and the fakes it reads from
        // are still there. rights() also calls this by hand, so it must leave a state from which
        // Start() works again.
        host.Close(client.container.get());
        screen = nullptr;
        // Choosers set by the tests capture local variables by reference, which are gone once the
        // test returns.
        SetProgramFileChooser({});
        params.reset();
        fleet.reset();
        client.Stop();
    }

    void cleanupTestCase() { MessageNotifier::SetHandler({}); }

    // ---- opening ----

    void openReadsTheListsAndBuildsTheFrame()
    {
        // Called directly and not through Open(), so that the loading state can be checked before
        // the event loop delivers an answer.
        screen->Init(EntryOf(kHospital), PID_12);
        QVERIFY(screen->ksLoadingIndicator1()->IsVisible());
        QCOMPARE(screen->ksLoadingIndicator1()->LoadingText()->Text(), QStringLiteral("Carregando parametrização..."));
        SaveScreenshot(host.window(), "parameterization-loading");
        QVERIFY(Idle());
        QVERIFY(!screen->ksLoadingIndicator1()->IsVisible());
        QVERIFY(Frame());
        QCOMPARE(Frame()->parentWidget(), screen->tabitemParameterization());
        QVERIFY(Frame()->isVisibleTo(screen->tabitemParameterization()));
        // One list object seen by the screen, the frame and the panel.
        QCOMPARE(Frame()->RegValuesList(), screen->Lists().Values);
        QCOMPARE(*screen->Lists().Values, TestLists().Values);
        QCOMPARE(*screen->Lists().Max, TestLists().Max);
        // Minima, maxima, values, then the second fill by a fresh read.
        QCOMPARE(params->reads(kParamListMin), 1);
        QCOMPARE(params->reads(kParamListMax), 1);
        QCOMPARE(params->reads(kParamListValues), 2);
        QVERIFY(screen->fraStatusPanelGauge()->Is_Running());
        // The panel holds the frame through its IParamsDerivedValues base. The cast brings Frame()
        // to the same base, so that two pointers of one type are compared.
        QCOMPARE(screen->fraStatusPanelGauge()->FrameParamsController(), static_cast<const IParamsDerivedValues *>(Frame()));
        // The frame was given this genset's own version block.
        QVERIFY(Frame()->Version().Is_Valid());
        // Word 2 of the block is compared with the fleet's copy, which shows that the block
        // belongs to this genset and is not just some valid one.
        QCOMPARE(Frame()->Version().GetRegister(2), fleet->versionBlock(kHospital).value(2));
        QCOMPARE(screen->lblHeader()->text(), QStringLiteral("Hospital Central"));
        QVERIFY(shown.isEmpty());
        screen->TabControl1()->setCurrentWidget(screen->tabitemStatus());
        SaveScreenshot(host.window(), "parameterization-information");
        screen->TabControl1()->setCurrentWidget(screen->tabitemParameterization());
        // Choosing the parameterization tab can start a load, as tabRetriesWhileNoFrame() shows,
        // so the picture waits for idle.
        QVERIFY(Idle());
        SaveScreenshot(host.window(), "parameterization-parameters");
        screen->TabControl1()->setCurrentWidget(screen->tabitemNewStatus());
        // Long compared with the 20 ms and 100 ms intervals set in initTestCase(), so the panel
        // has time to update before the picture is taken.
        QTest::qWait(300);
        SaveScreenshot(host.window(), "parameterization-status");
        screen->TabControl1()->setCurrentWidget(screen->tabitemHistory());
        QTest::qWait(200);
        SaveScreenshot(host.window(), "parameterization-history");
    }

    void tabsAndLayout_data()
    {
        QTest::addColumn<bool>("newerLayout");
        QTest::addColumn<QString>("statusText");
        QTest::addColumn<QString>("newStatusText");
        // Whether fraGensetInfo() exists. The two layouts differ in this, in the titles of the
        // first two tabs and in the tab shown first.
        QTest::addColumn<bool>("card");
        QTest::newRow("panel layout") << true << "Calvor" << "Controlador" << false;
        QTest::newRow("card layout") << false << "Status" << "Status" << true;
    }
    void tabsAndLayout()
    {
        QFETCH(bool, newerLayout);
        // Changed before opening, because the entry handed to the screen is made when Open() is
        // called.
        fleet->changeGenset(kHospital, [&](FakeGenset &g) { g.NewerLayout = newerLayout; });
        QVERIFY(Open(kHospital, PID_12));
        QTabWidget *tabs = screen->TabControl1();
        QTEST(tabs->tabText(0), "statusText");
        QTEST(tabs->tabText(1), "newStatusText");
        QCOMPARE(tabs->tabText(2), QStringLiteral("Histórico"));
        QCOMPARE(tabs->tabText(3), QStringLiteral("Parametrização"));
        QTEST(screen->fraGensetInfo() != nullptr, "card");
        QCOMPARE(tabs->currentWidget(), newerLayout ? screen->tabitemNewStatus() : screen->tabitemStatus());
        // The card is null in the panel layout, so its button can be checked only when the card is
        // there.
        if (screen->fraGensetInfo())
            QVERIFY(screen->fraGensetInfo()->btnMore()->isHidden());
    }

    void informationTab()
    {
        // The fleet's HasController flag decides what the edtHasGenset box shows; it is set here
        // so that "Sim" is expected.
        fleet->changeGenset(kHospital, [](FakeGenset &g) { g.HasController = true; });
        QVERIFY(Open(kHospital, PID_12));
        QCOMPARE(screen->edtName()->text(), QStringLiteral("Hospital Central"));
        QCOMPARE(screen->edtSerialNumber()->text(), QStringLiteral("E200000101A"));
        QCOMPARE(screen->edtHasGenset()->text(), QStringLiteral("Sim"));
        QCOMPARE(screen->edtIsConnected()->text(), QStringLiteral("Sim"));
    }

    void calvorInfoTexts()
    {
        // Leaves out most keys on purpose. A value of false becomes "Não", while a missing key
        // gives an empty text, and HasName tells a missing name apart.
        const TCalvorInfoTexts texts = CalvorInfoTexts(QJsonObject{{"HAS_GENSET", false}, {"LAST_IP", "127.0.0.9"}});
        QCOMPARE(texts.HasGenset, QStringLiteral("Não"));
        QCOMPARE(texts.LastIP, QStringLiteral("127.0.0.9"));
        QVERIFY(texts.Name.isEmpty() && !texts.HasName && texts.IsConnected.isEmpty());
    }

    // A user who is neither administrator nor owner sees no rename, remove
    // or parameterization tab; the parameters are read all the same.
    void rights_data()
    {
        QTest::addColumn<bool>("admin");
        QTest::newRow("administrator") << true;
        QTest::newRow("user") << false;
    }
    void rights()
    {
        QFETCH(bool, admin);
        if (!admin) {
            // init() has already signed in an administrator, and the account can be chosen only at
            // the start. Everything is taken down and started again with both rights removed.
            cleanup();
            SignedInClientOptions options;
            FakeAccount user = kClientCloudAdmin;
            user.IsAdmin = false;
            user.IsOwner = false;
            options.Account = user;
            QVERIFY(Start(options));
        }
        QVERIFY(Open(kHospital, PID_12));
        QCOMPARE(!screen->btnRename()->isHidden(), admin);
        QCOMPARE(!screen->btnDelete()->isHidden(), admin);
        // Index 3 is the parameterization tab, as tabsAndLayout() checks by its title.
        QCOMPARE(screen->TabControl1()->isTabVisible(3), admin);
        // Two reads is the count of an undisturbed opening: the accepted one and the second fill.
        QCOMPARE(params->reads(kParamListValues), 2);
    }

    // ---- loading ----

    void loadOutcomes_data()
    {
        QTest::addColumn<TKnobs>("knobs");
        QTest::addColumn<bool>("frame");
        // Zero means that the count is not checked, not that no read is expected. An undisturbed
        // load makes two reads.
        QTest::addColumn<int>("valueReads");
        // Refused lists end quietly, while a malformed answer or a dropped connection is reported
        // to the user.
        QTest::addColumn<bool>("message");
        QTest::newRow("maxima never accepted") << TKnobs([](FakeParametersKnobs &k) { k.NeverAcceptedMax = true; })
                                               << false << 0 << false;
        // Two reads are refused for their first item, the third is accepted and the second fill is
        // the fourth.
        QTest::newRow("item 0 at 1000 twice") << TKnobs([](FakeParametersKnobs &k) { k.HighFirstItemReads = 2; })
                                              << true << 4 << false;
        // Five short lists, the accepted sixth and the second fill make seven reads.
        QTest::newRow("accepted at the last read") << TKnobs([](FakeParametersKnobs &k) { k.ShortValuesReads = 5; })
                                                   << true << 7 << false;
        // The load gives up after the sixth refused list. Together with the row before, this fixes
        // the limit at six tries.
        QTest::newRow("one read too many") << TKnobs([](FakeParametersKnobs &k) { k.ShortValuesReads = 6; })
                                           << false << 6 << false;
        QTest::newRow("an element that is no number")
            << TKnobs([](FakeParametersKnobs &k) { k.NonNumberElement = true; }) << false << 0 << false;
        QTest::newRow("a pair that is no array") << TKnobs([](FakeParametersKnobs &k) { k.PairNotArray = true; })
                                                 << false << 0 << true;
        QTest::newRow("connection dropped") << TKnobs([](FakeParametersKnobs &k) { k.DropReads = true; }) << false
                                            << 0 << true;
    }
    void loadOutcomes()
    {
        QFETCH(TKnobs, knobs);
        QFETCH(bool, frame);
        QFETCH(int, valueReads);
        QFETCH(bool, message);
        params->knobs(knobs);
        QVERIFY(Open(kHospital, PID_12));
        QCOMPARE(Frame() != nullptr, frame);
        QVERIFY(!screen->ksLoadingIndicator1()->IsVisible());
        // Rows with zero are left out here, since their load fails for a reason other than the
        // values.
        if (valueReads > 0)
            QCOMPARE(params->reads(kParamListValues), valueReads);
        QCOMPARE(!shown.isEmpty(), message);
        // Without a frame the status panel is not started.
        QCOMPARE(screen->fraStatusPanelGauge()->Is_Running(), frame);
    }

    void tabRetriesWhileNoFrame()
    {
        // Makes the first load end without a frame. The knob is turned back before the tab is
        // chosen, so the retry can succeed.
        params->knobs([](FakeParametersKnobs &k) { k.NeverAcceptedMax = true; });
        QVERIFY(Open(kHospital, PID_12));
        QVERIFY(!Frame());
        params->knobs([](FakeParametersKnobs &k) { k.NeverAcceptedMax = false; });
        screen->TabControl1()->setCurrentWidget(screen->tabitemParameterization());
        // Checked with no wait in between: choosing the tab must start the new load at once.
        QVERIFY(screen->ksLoadingIndicator1()->IsVisible());
        QVERIFY(Idle());
        QVERIFY(Frame());
        QVERIFY(screen->fraStatusPanelGauge()->Is_Running());
    }

    void productWithoutModelFrame()
    {
        // The test factory gives no frame for product 8. Unlike a failed load, choosing the tab
        // again cannot mend this, and the screen must still come to rest.
        QVERIFY(Open(kHospital, TProduct_ID(8)));
        QVERIFY(!Frame());
        QVERIFY(!screen->fraStatusPanelGauge()->Is_Running());
        screen->TabControl1()->setCurrentWidget(screen->tabitemParameterization());
        QVERIFY(Idle());
        QVERIFY(!Frame());
    }

    void leavingMidLoadStopsIt()
    {
        // Three short lists keep the load retrying, which leaves time to close the screen while it
        // is still reading values.
        params->knobs([](FakeParametersKnobs &k) { k.ShortValuesReads = 3; });
        screen->Init(EntryOf(kHospital), PID_12);
        QTRY_VERIFY(params->reads(kParamListValues) >= 1);
        screen->CloseAll();
        // No event loop runs between CloseAll() and this check, so closing must end the busy state
        // by itself and not when a late answer arrives.
        QVERIFY(!screen->IsBusy());
        QVERIFY(!screen->ksLoadingIndicator1()->IsVisible());
        // A read already on its way when the screen closed still reaches the
        // server; none follows it.
        const int readsAtClose = params->reads(kParamListValues);
        QTest::qWait(ScaledMs(100));
        const int reads = params->reads(kParamListValues);
        QVERIFY(reads <= readsAtClose + 1);
        QTest::qWait(ScaledMs(100));
        QCOMPARE(params->reads(kParamListValues), reads);
        QVERIFY(!Frame());
        // and the next genset opens as if nothing had run
        QVERIFY(Open(kHospital, PID_12));
        // Any short lists the knob still has to give are absorbed by the retries, since three are
        // fewer than the six tries a load has.
        QVERIFY(Frame());
    }

    // The frame is kept only when the status panel's seed read succeeds.
    void failedSeedDiscardsTheFrame()
    {
        // Only the device data of this genset fails; the parameter lists still load. The failure
        // therefore comes from the status panel's read and not from the parameter load.
        FakeFleetInjection failing;
        failing.Status = 500;
        failing.Id = kHospital;
        fleet->inject(FakeFleetResource::DeviceData, failing);
        QVERIFY(Open(kHospital, PID_12));
        QVERIFY(!Frame());
        QVERIFY(!screen->fraStatusPanelGauge()->Is_Running());
        QVERIFY(shown.isEmpty());
        // Frame() being null would not reveal a frame left behind as a child of the tab, so the
        // children are counted as well.
        QCOMPARE(screen->tabitemParameterization()->findChildren<TfraParamsController *>().size(), 0);
    }

    // Another genset opened while the first one's frame is still being
    // made: the screen ends with the new genset's frame alone, given to
    // the panel, and the first frame is freed.
    void switchMidBuildEndsWithTheNewGensetsFrame()
    {
        AddFamilyGenset(101, 12);
        AddFamilyGenset(111, 15);
        // Becomes null when the frame is destroyed, which is how the test sees that the abandoned
        // frame was freed.
        QPointer<TfraParamsController> first;
        bool switched = false;
        UseSlicedFrames([&](TfraParamsController *frame) {
            if (switched || first)
                return; // the second genset's frame is made in peace
            first = frame;
            MidBuild(frame, [&] {
                // Set before Init(), so that the factory already sees it if the second frame is
                // made during that call.
                switched = true;
                screen->Init(EntryOf(111), TProduct_ID(15));
            });
        });
        screen->Init(EntryOf(101), PID_12);
        // Fails here if the first build was never caught halfway, in which case the rest of the
        // test would prove nothing.
        QTRY_VERIFY_WITH_TIMEOUT(switched, 20000);
        QVERIFY(Idle());
        QVERIFY(Frame());
        QVERIFY(Frame()->IsBuilt());
        QCOMPARE(int(Frame()->Product_ID()), 15);
        QCOMPARE(screen->CalvorInfo().GetID(), 111);
        QVERIFY(screen->fraStatusPanelGauge()->Is_Running());
        QCOMPARE(screen->fraStatusPanelGauge()->FrameParamsController(),
                 static_cast<const IParamsDerivedValues *>(Frame()));
        QCOMPARE(Frame()->RegValuesList(), screen->Lists().Values);
        // Waits rather than checks once, because the frame may be deleted later from the event
        // loop.
        QTRY_VERIFY(first.isNull());
        // Compares the whole list of children, so a half-made first frame or a second copy of the
        // new one would both show.
        QCOMPARE(screen->tabitemParameterization()->findChildren<TfraParamsController *>(),
                 QList<TfraParamsController *>({Frame()}));
        QVERIFY(shown.isEmpty());
    }

    // Leaving while the frame is being made: nothing is left, and nothing
    // of that build comes back later.
    void leavingMidBuildLeavesNoFrame()
    {
        AddFamilyGenset(101, 12);
        QPointer<TfraParamsController> made;
        bool left = false;
        UseSlicedFrames([&](TfraParamsController *frame) {
            // Only the first frame is watched; a later one would be built undisturbed and be
            // caught by the checks at the end.
            if (made)
                return;
            made = frame;
            MidBuild(frame, [&] {
                left = true;
                screen->CloseAll();
            });
        });
        screen->Init(EntryOf(101), PID_12);
        QTRY_VERIFY_WITH_TIMEOUT(left, 20000);
        QVERIFY(!screen->IsBusy());
        QVERIFY(!screen->ksLoadingIndicator1()->IsVisible());
        QTRY_VERIFY(made.isNull());
        // Gives a slice or answer still queued from the stopped build time to arrive before the
        // final checks.
        QTest::qWait(100);
        QVERIFY(!Frame());
        QVERIFY(!screen->fraStatusPanelGauge()->Is_Running());
        QVERIFY(screen->tabitemParameterization()->findChildren<TfraParamsController *>().isEmpty());
        QVERIFY(shown.isEmpty());
    }

    // ---- reload and write ----

    void upload_data()
    {
        QTest::addColumn<TKnobs>("knobs");
        QTest::addColumn<QString>("message");
        // Number of write requests expected. A refused write is not repeated, while one that never
        // reads back is sent three times before the user is told.
        QTest::addColumn<int>("puts");
        // The new values appear only at the third read after the write. One request is still
        // enough, so checking reads again before it sends again.
        QTest::newRow("echoed at the third read") << TKnobs([](FakeParametersKnobs &k) { k.EchoAtRead = 3; })
                                                  << QString() << 1;
        QTest::newRow("written with 204") << TKnobs([](FakeParametersKnobs &k) { k.PutStatus = 204; }) << QString()
                                          << 1;
        QTest::newRow("refused with 300") << TKnobs([](FakeParametersKnobs &k) { k.PutStatus = 300; }) << kSendFailed
                                          << 1;
        // Zero means that the written values never show up in a read.
        QTest::newRow("never echoed") << TKnobs([](FakeParametersKnobs &k) { k.EchoAtRead = 0; }) << kVerifyFailed
                                      << 3;
        // Model 810 (a valid block) of product 12 never reports item 82 back.
        QTest::newRow("product 12 item 82 unechoed") << TKnobs([](FakeParametersKnobs &k) { k.UnechoedItem = 82; })
                                                     << QString() << 1;
        // Item numbers count from 0, so item 0 is parameter 1, the one this test edits. No
        // exception covers it, so the missing echo has to be reported.
        QTest::newRow("the edited item unechoed") << TKnobs([](FakeParametersKnobs &k) { k.UnechoedItem = 0; })
                                               << kVerifyFailed << 3;
    }
    void upload()
    {
        QFETCH(TKnobs, knobs);
        QFETCH(QString, message);
        QFETCH(int, puts);
        QVERIFY(Open(kHospital, PID_12));
        QVERIFY(Frame());
        // Set after opening, so that the knobs touch the write and its verification and not the
        // load.
        params->knobs(knobs);
        EditFirstParameter(612);
        QVector<quint16> expected = TestLists().Values;
        // The whole list is expected in the request, not just the changed word.
        expected[0] = 612;
        // Created before the click, because the first step text may be sent while the click is
        // still being handled.
        QSignalSpy steps(screen->Transfer(), &TParamsTransfer::StepText);
        Click(Frame()->btnUploadParameterization());
        QVERIFY(Frame()->ksload()->IsVisible());
        QCOMPARE(Frame()->ksload()->LoadingText()->Text(), QStringLiteral("Enviando parâmetros..."));
        QVERIFY(Idle());
        QVERIFY(!Frame()->ksload()->IsVisible());
        QCOMPARE(int(params->writes().size()), puts);
        QCOMPARE(params->writes().first(), WriteBody(kHospital, expected));
        QCOMPARE(shown, message.isEmpty() ? QStringList() : QStringList{message});
        if (message.isEmpty()) {
            // The two steps are sending and checking; the reload that follows adds no text of its
            // own.
            QCOMPARE(steps.size(), 2);
            QCOMPARE(steps.at(1).at(0).toString(), QStringLiteral("Conferindo..."));
            // reloaded: the row's configured value is the new one
            QCOMPARE(NewValue(1), quint16(612));
            // Reg301 is the row of parameter 1. Once its new value equals the one read back, it
            // must no longer be marked.
            QVERIFY(!Frame()->Row("Reg301")->AlertShown());
        }
    }

    // The item a product 12 controller does not report back depends on
    // this genset's own version block; with none known nothing is patched,
    // so the write is not taken as read back.
    void unechoedItemFollowsThisGensetsBlock_data()
    {
        QTest::addColumn<qint32>("id");
        QTest::addColumn<QString>("block");
        QTest::addColumn<int>("unechoed");
        // Whether the read-back list is accepted as equal to the one sent. A valid block excuses
        // item 82, an invalid one item 86, and a genset without a block neither.
        QTest::addColumn<bool>("equal");
        QTest::newRow("valid block, item 82") << 150 << "valid" << 82 << true;
        QTest::newRow("invalid block, item 86") << 151 << "invalid" << 86 << true;
        QTest::newRow("invalid block, item 82") << 152 << "invalid" << 82 << false;
        QTest::newRow("no block, item 86") << 153 << "none" << 86 << false;
    }
    void unechoedItemFollowsThisGensetsBlock()
    {
        QFETCH(qint32, id);
        QFETCH(QString, block);
        QFETCH(int, unechoed);
        QFETCH(bool, equal);
        FakeGenset genset;
        genset.Id = id;
        genset.Name = QStringLiteral("Gerador %1").arg(id);
        genset.SerialNumber = QStringLiteral("E2000001%1A").arg(id);
        genset.Product = 12;
        if (block != "none")
            genset.VersionBlock = FakeFleet::MakeVersionBlock(810, FakeFleet::FirmwareDate(24, 3, 18), 1041);
        // The block stays present but no longer counts as valid, which is a different case from
        // having no block at all.
        if (block == "invalid")
            genset.VersionBlock[11] = 0; // the block's marker
        QCOMPARE(fleet->addGenset(genset), id);
        // The genset loads with the ordinary lists first; the differing word is put in after that,
        // so only the verification meets it.
        params->setLists(id, TestLists());
        QVERIFY(Open(id, PID_12));
        QVERIFY(Frame());
        QCOMPARE(Frame()->Version().Is_Valid(), block == "valid");
        // The controller keeps another word at that item than the one sent.
        FakeParamLists kept = TestLists();
        kept.Values[unechoed] = 7;
        params->setLists(id, kept);
        params->knobs([&](FakeParametersKnobs &k) { k.UnechoedItem = unechoed; });
        // The slot is called directly. No value has been edited, so the list goes out as it was
        // loaded and the one difference is the item under test.
        Frame()->btnUploadParameterizationClick();
        QVERIFY(Idle());
        QCOMPARE(shown.isEmpty(), equal);
    }

    void rejectedReloadThenSendSendsTheWholeList()
    {
        QVERIFY(Open(kHospital, PID_12));
        // A hundred short lists are far more than the six tries, so the reload is sure to give up.
        params->knobs([](FakeParametersKnobs &k) { k.ShortValuesReads = 100; });
        Click(Frame()->btnDownloadParameterization());
        QVERIFY(Idle());
        // A refused reload must leave the screen's list as it was; the write below would otherwise
        // send a shortened one.
        QCOMPARE(*screen->Lists().Values, TestLists().Values);
        params->knobs([](FakeParametersKnobs &k) { k.ShortValuesReads = 0; });
        Click(Frame()->btnUploadParameterization());
        QVERIFY(Idle());
        QCOMPARE(params->writes().first(), WriteBody(kHospital, TestLists().Values));
        QVERIFY(shown.isEmpty());
    }

    void secondClickWhileBusyIsIgnored()
    {
        QVERIFY(Open(kHospital, PID_12));
        // The echo comes at the second read, which keeps the transfer running while the other
        // calls arrive.
        params->knobs([](FakeParametersKnobs &k) { k.EchoAtRead = 2; });
        // The slots are called directly, because Click() requires an enabled button, and the point
        // is that the slots themselves ignore a call while busy.
        Frame()->btnUploadParameterizationClick();
        Frame()->btnUploadParameterizationClick();
        Frame()->btnDownloadParameterizationClick();
        QVERIFY(Idle());
        QCOMPARE(params->writes().size(), 1);
        QVERIFY(shown.isEmpty());
    }

    void leavingMidWriteStopsIt()
    {
        QVERIFY(Open(kHospital, PID_12));
        // Without an echo the verification goes on reading, so the screen can be closed in the
        // middle of it.
        params->knobs([](FakeParametersKnobs &k) { k.EchoAtRead = 0; });
        QSignalSpy steps(screen->Transfer(), &TParamsTransfer::StepText);
        Click(Frame()->btnUploadParameterization());
        // The second step text marks the change from sending to checking, so closing happens while
        // reads are being made.
        QTRY_COMPARE(steps.size(), 2); // verifying
        QPointer<TfraParamsController> frame = Frame();
        screen->CloseAll();
        QVERIFY(!screen->IsBusy());
        QTRY_VERIFY(!frame);
        // Taken once the frame is gone. The same count 100 ms later shows that the stopped
        // verification has not gone on reading.
        const int reads = params->reads(kParamListValues);
        QTest::qWait(100);
        QCOMPARE(params->reads(kParamListValues), reads);
        QVERIFY(shown.isEmpty());
    }

    void emptyVerificationReadFailsTheCompare()
    {
        QVERIFY(Open(kHospital, PID_12));
        params->knobs([](FakeParametersKnobs &k) { k.EchoAtRead = 0; });
        FakeParamLists lists = TestLists();
        // Emptied after the load, so the screen still holds its 95 words. Comparing nothing with
        // them must count as a difference, not as a match over zero items.
        lists.Values.clear();
        params->setLists(kHospital, lists);
        Click(Frame()->btnUploadParameterization());
        QVERIFY(Idle());
        QCOMPARE(shown, QStringList{kVerifyFailed});
        // The empty answer must not replace the list the screen already has.
        QCOMPARE(*screen->Lists().Values, TestLists().Values);
    }

    // ---- every family, with its own model frame ----

    // An administrator opens a genset of each family, edits a number, sends
    // it, and finds it configured after the reload; then saves the program
    // and imports it again.
    void everyFamily_data()
    {
        QTest::addColumn<qint32>("id");
        QTest::addColumn<int>("product");
        // The product whose frame is used: 11 shares the frame of 1, and 14 that of 13, so it
        // differs from the product in those rows.
        QTest::addColumn<int>("frameProduct");
        QTest::newRow("Ra (1)") << 106 << 1 << 1;
        QTest::newRow("Ra (11)") << 108 << 11 << 1;
        QTest::newRow("Sen") << 160 << 5 << 5;
        QTest::newRow("Nimbra 2") << 104 << 9 << 9;
        QTest::newRow("LumoPlus") << 161 << 10 << 10;
        QTest::newRow("Rae") << 101 << 12 << 12;
        QTest::newRow("Sen 300 (13)") << 103 << 13 << 13;
        QTest::newRow("Sen 300 (14)") << 110 << 14 << 13;
        QTest::newRow("Nimbra 200") << 111 << 15 << 15;
        QTest::newRow("Nimbra Vo") << 102 << 302 << 302;
    }
    void everyFamily()
    {
        QFETCH(qint32, id);
        QFETCH(int, product);
        QFETCH(int, frameProduct);
        fleet->addPanelFamilies();
        if (!fleet->genset(id)) { // the families the demo fleet has on line only as modules to add
            FakeGenset genset;
            genset.Id = id;
            genset.Name = QStringLiteral("Gerador %1").arg(id);
            genset.SerialNumber = QStringLiteral("E2000001%1A").arg(id);
            genset.Product = quint16(product);
            QCOMPARE(fleet->addGenset(genset), id);
        }
        params->setLists(id, FakeControllerParameterLists(quint16(product),
                                                          TController_Version(fleet->versionBlock(id)).Is_Valid()));
        // Puts the real model frames in place of the small test frame that Start() set.
        screen->setModelFrameFactory(CreateModelFrame);
        QVERIFY(Open(id, TProduct_ID(product)));
        QVERIFY(Frame());
        QCOMPARE(int(Frame()->Product_ID()), frameProduct);
        QVERIFY(screen->fraStatusPanelGauge()->Is_Running());

        // The first number row that can change.
        int parameter = 0;
        quint16 edited = 0, before = 0;
        // Looks for a number row with room to change; a row whose minimum equals its maximum could
        // not take another value.
        for (const TRegistersProperty &property : Frame()->GetRegPropertyList()) {
            if (qobject_cast<TfraRegSpinBox *>(Frame()->Row(QStringLiteral("Reg%1").arg(property.ID + 300)))
                && property.Min < property.Max) {
                parameter = property.ID;
                before = property.Value;
                // Takes a limit that differs from the present value and stays in range: with
                // limits 0 and 10, a value of 4 becomes 10 and a value of 10 becomes 0.
                edited = property.Value == property.Max ? property.Min : property.Max;
                break;
            }
        }
        // Stays 0 when no row qualifies, which fails the test here rather than at a null row
        // below.
        QVERIFY(parameter > 0);
        auto *row = dynamic_cast<IRegisters *>(Frame()->Row(QStringLiteral("Reg%1").arg(parameter + 300)));
        row->SetValue_New(edited);
        Click(Frame()->btnUploadParameterization());
        QVERIFY(Idle());
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join('\n')));
        // Looks at the server's own list, where parameter n is at index n - 1, so it does not rely
        // on what the screen shows.
        QCOMPARE(params->lists(id).Values.value(parameter - 1), edited);
        QCOMPARE(NewValue(parameter), edited);
        QVERIFY(!Frame()->Row(QStringLiteral("Reg%1").arg(parameter + 300))->AlertShown());

        QTemporaryDir dir;
        QString saved;
        // Saving gets a name without an extension and importing gets the same name with the
        // dialog's default one. This works only if saving added that extension itself, and the
        // save must come first because it sets the name.
        SetProgramFileChooser([&](QWidget *, const TProgramFileDialog &dialog) {
            if (dialog.Save)
                saved = dir.filePath("programa");
            return dialog.Save ? saved : saved + "." + dialog.DefaultExtension;
        });
        Click(Frame()->btnSave());
        // The old value goes back into the row, so that finding the edited one after the import
        // proves it came from the saved file.
        row->SetValue_New(before);
        QCOMPARE(NewValue(parameter), before);
        Click(Frame()->btnLoad());
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join('\n')));
        QCOMPARE(NewValue(parameter), edited);
        screen->TabControl1()->setCurrentWidget(screen->tabitemParameterization());
        QVERIFY(Idle());
        // Named by the frame's product, so families that share a frame also share a picture name.
        SaveScreenshot(host.window(), QStringLiteral("parameterization-family-%1").arg(frameProduct));
    }

    // ---- history ----

    void historyBoxRememberedAcrossTabs()
    {
        QVERIFY(Open(kHospital, PID_12));
        QTabWidget *tabs = screen->TabControl1();
        tabs->setCurrentWidget(screen->tabitemHistory());
        // Ticking the box starts the periodic update, and leaving the tab both stops it and clears
        // the box.
        screen->chkHistoryPeriodicUpdate()->setChecked(true);
        QVERIFY(screen->fraGensetHistory()->IsRunningPeriodicUpdate());
        tabs->setCurrentWidget(screen->tabitemParameterization());
        QVERIFY(!screen->chkHistoryPeriodicUpdate()->isChecked());
        QVERIFY(!screen->fraGensetHistory()->IsRunningPeriodicUpdate());
        // Goes by way of a third tab, so the remembered tick must also survive a change of tabs
        // that does not involve the history.
        tabs->setCurrentWidget(screen->tabitemNewStatus());
        tabs->setCurrentWidget(screen->tabitemHistory());
        QVERIFY(screen->chkHistoryPeriodicUpdate()->isChecked());
        QVERIFY(screen->fraGensetHistory()->IsRunningPeriodicUpdate());
    }

    // ---- rename and removal ----

    void removalReturnsToTheList()
    {
        QVERIFY(Open(kHospital, PID_12));
        // A pause long enough to be seen once the removal's answer came.
        screen->setRemovedPauseMs(ScaledMs(1500));
        int deleted = 0;
        screen->SetOnDelete([&] { ++deleted; });
        Click(screen->btnDelete());
        TFrameStand *dialogs = client.container->FrameStandDialogs();
        QCOMPARE(dialogs->Count(), 1);
        // Guarded, because the dialog may be freed while it closes and the last check of this test
        // looks at it again.
        QPointer<TFrameInfo> box = dialogs->FrameInfos().first();
        QCOMPARE(box->StyleName(), QStringLiteral("lightBoxDeleteCalvor"));
        Click(box->Stand()->findChild<QPushButton *>("DeleteButton"));
        QTRY_VERIFY(screen->ksLoadingIndicator1()->IsVisible()); // the answer came: the pause
        // The server has already dropped the genset at this point, so the pause that follows comes
        // after the removal and not before it.
        QVERIFY(!fleet->genset(kHospital));
        QCOMPARE(deleted, 0); // the pause first, with input held off
        // The callback must run once, and after the pause; the limit leaves room well beyond the
        // 1500 ms asked for.
        QTRY_COMPARE_WITH_TIMEOUT(deleted, 1, ScaledMs(10000));
        QVERIFY(!screen->ksLoadingIndicator1()->IsVisible());
        QTRY_VERIFY(!box || !box->IsVisible());
    }

    void renameReadsTheInformationAgain()
    {
        QVERIFY(Open(kHospital, PID_12));
        Click(screen->btnRename());
        TFrameStand *dialogs = client.container->FrameStandDialogs();
        QPointer<TFrameInfo> box = dialogs->FrameInfos().first();
        auto *edit = box->FrameAs<TframeEditGenset>();
        QVERIFY(edit);
        QCOMPARE(edit->findChild<QLineEdit *>("edtName")->text(), QStringLiteral("Hospital Central"));
        edit->findChild<QLineEdit *>("edtName")->setText(QStringLiteral("Hospital Novo"));
        Click(box->Stand()->findChild<QPushButton *>("SaveButton"));
        // The new name reaches the information tab only after another round to the server, so it
        // is waited for; the header can then be checked directly.
        QTRY_COMPARE(screen->edtName()->text(), QStringLiteral("Hospital Novo"));
        QCOMPARE(screen->lblHeader()->text(), QStringLiteral("Hospital Novo"));
    }

    // ---- program files ----

    void programFileSavedAndImported()
    {
        QVERIFY(Open(kHospital, PID_12));
        QTemporaryDir dir;
        const QString path = dir.filePath("hospital");
        QList<TProgramFileDialog> asked;
        SetProgramFileChooser([&](QWidget *, const TProgramFileDialog &dialog) {
            asked << dialog;
            // No extension is given, so finding the file as .lumorae below shows that saving added
            // it.
            return path;
        });
        // The value is put in the row but not sent, so the file must be written from the edited
        // rows and not from the configured list.
        EditFirstParameter(605);
        Click(Frame()->btnSave());
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].Title, QStringLiteral("Salvar programação"));
        QCOMPARE(asked[0].Filter, QStringLiteral("Arquivos LumoRae (*.lumorae)"));
        QVERIFY(QFileInfo(asked[0].Folder).isDir());
        QFile file(path + ".lumorae");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const quint16 firmware = fleet->versionBlock(kHospital).value(2);
        // The head is three words: the AA AA mark, the product and the firmware word, the last two
        // with the low byte first. Product 12 is therefore 0C 00.
        QByteArray head("\xAA\xAA\x0C\x00", 4);
        head.append(char(firmware & 0xFF)).append(char(firmware >> 8));
        QCOMPARE(bytes.left(6), head);
        // 605 is 0x025D, which stands in the file as 5D 02, right after the six bytes of the head.
        QCOMPARE(bytes.mid(6, 2), QByteArray("\x5D\x02", 2)); // 605
        // Three head words and 95 values at two bytes each make 196 bytes.
        QCOMPARE(bytes.size(), 2 * (3 + kCount));

        // Back into the rows after a fresh read put the old value there.
        Click(Frame()->btnDownloadParameterization());
        QVERIFY(Idle());
        // 605 was never sent, so the fresh read brings back the server's 600.
        QCOMPARE(NewValue(1), quint16(600));
        SetProgramFileChooser([&](QWidget *, const TProgramFileDialog &dialog) {
            asked << dialog;
            return path + ".lumorae";
        });
        Click(Frame()->btnLoad());
        QCOMPARE(asked.last().Title, QStringLiteral("Importar programação"));
        QCOMPARE(NewValue(1), quint16(605));
        QVERIFY(shown.isEmpty());

        // A file of another controller changes nothing.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate) || (file.close(), file.open(QIODevice::WriteOnly)));
        // The number of values fits and only the product differs, so the product is what gets the
        // file refused. Its values are all 1, so an import by mistake would show in the row.
        file.write(EncodeProgramFile(PID_5, TController_Version(), 0, QVector<quint16>(kCount, 1)));
        // Closed before the import, so that the bytes are in the file when it is read.
        file.close();
        Click(Frame()->btnLoad());
        QCOMPARE(shown, QStringList{QString::fromUtf8(kProgramFileMismatch)});
        QCOMPARE(NewValue(1), quint16(605));
    }

    // What is not a regular file of a program file's size is refused at
    // once with the import's message: nothing is opened that could wait
    // for a writer or a device, and no row changes.
    void programFileImportRefusesWhatIsNoProgramFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("fifo") << "fifo";
        QTest::newRow("folder") << "folder";
        QTest::newRow("link to a device") << "device link";
        QTest::newRow("one byte over the largest") << "oversized";
    }
    void programFileImportRefusesWhatIsNoProgramFile()
    {
        QFETCH(QString, kind);
        QVERIFY(Open(kHospital, PID_12));
        QTemporaryDir dir;
        const QString path = dir.filePath("chosen.lumorae");
        const QByteArray fileName = QFile::encodeName(path);
        if (kind == "fifo") {
            // Nothing ever writes to this pipe, so simply opening it for reading would block the
            // test.
            QCOMPARE(::mkfifo(fileName.constData(), 0600), 0);
        } else if (kind == "folder") {
            QVERIFY(QDir(dir.path()).mkdir("chosen.lumorae"));
        } else if (kind == "device link") {
            // The device gives zeros without end, so reading it to its end would not return.
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        } else {
            // A file the frame would accept, then one byte past the largest
            // program file of any model.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            const TController_Version version(fleet->versionBlock(kHospital));
            QByteArray bytes = EncodeProgramFile(PID_12, version, 0, QVector<quint16>(kCount, 605));
            // Zeros fill the file up to one byte past the limit. The start is a valid file for
            // this controller with 605 in its values, so acceptance would change the row from 600.
            bytes.append(QByteArray(int(kLargestProgramFileBytes) + 1 - bytes.size(), '\0'));
            // The file object closes at the end of this block, which puts the bytes on disk before
            // the import.
            file.write(bytes);
        }
        SetProgramFileChooser([&](QWidget *, const TProgramFileDialog &) { return path; });
        const quint16 before = NewValue(1);
        Click(Frame()->btnLoad());
        QCOMPARE(shown, QStringList{QString::fromUtf8(kProgramFileMismatch)});
        QCOMPARE(NewValue(1), before);
    }

    // The largest program file of any model is read whole.
    void largestProgramFileIsRead()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("largest.lumonimbravo");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Exactly at the limit, where the oversized row above is one byte past it; together they
        // show that the limit itself is accepted.
        const QByteArray bytes(int(kLargestProgramFileBytes), '\x01');
        file.write(bytes);
        file.close();
        QCOMPARE(ReadProgramFileBytes(path), std::optional<QByteArray>(bytes));
    }

    void programFileWriteFailureKeepsTheOldFile()
    {
        QVERIFY(Open(kHospital, PID_12));
        QTemporaryDir dir;
        const QString path = dir.filePath("kept.lumorae");
        {
            // The inner block closes this file before the save is tried, so its contents are on
            // disk by then.
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old contents");
        }
        // A name that is a folder cannot be written: the error is shown and
        // the file chosen before stays whole.
        QVERIFY(QDir(dir.path()).mkdir("folder.lumorae"));
        SetProgramFileChooser([&](QWidget *, const TProgramFileDialog &) { return dir.filePath("folder.lumorae"); });
        Click(Frame()->btnSave());
        // Checks that one message was raised and leaves its wording open.
        QCOMPARE(shown.size(), 1);
        QFile old(path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old contents"));
    }

    void dialogFilters_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("folderEnd");
        QTest::newRow("12 save") << 12 << true << "Arquivos LumoRae (*.lumorae)" << "/Vesk/Telvaro/LUMORAE/";
        // This family has two extensions in its filter, and saving and importing offer the same
        // pair.
        QTest::newRow("13 save") << 13 << true << "Arquivos LumoSen 300 (*.lumosen300 *.lumosen_300)"
                                 << "/Vesk/Telvaro/LUMOSEN_300/";
        QTest::newRow("13 import") << 13 << false << "Arquivos LumoSen 300 (*.lumosen300 *.lumosen_300)"
                                   << "/Vesk/Telvaro/LUMOSEN_300/";
        QTest::newRow("302 import") << 302 << false << "Arquivos LumoNimbraVo (*.lumonimbravo)"
                                    << "/Vesk/Telvaro/LUMONIMBRAVO/";
    }
    void dialogFilters()
    {
        QFETCH(int, product);
        QFETCH(bool, save);
        QFETCH(QString, folderEnd);
        const TProgramFileDialog dialog = ProgramFileDialogFor(TProduct_ID(product), save, "/docs");
        QTEST(dialog.Filter, "filter");
        // Only the end of the folder is compared, with the separators made uniform first, so the
        // check does not depend on how the platform writes paths.
        QVERIFY2(QDir::fromNativeSeparators(dialog.Folder).endsWith(folderEnd), qPrintable(dialog.Folder));
        // The extension is added only when the name has none: for product 12, /a/b becomes
        // /a/b.lumorae, while /a/b.x stays as it is.
        QCOMPARE(ProgramFilePathWithExtension("/a/b", dialog.DefaultExtension), "/a/b." + dialog.DefaultExtension);
        QCOMPARE(ProgramFilePathWithExtension("/a/b.x", dialog.DefaultExtension), QStringLiteral("/a/b.x"));
    }

    void liveProductForTheComparison()
    {
        // The first number is taken when the two ids in the middle agree and it is not zero;
        // otherwise the result is the product given last.
        QCOMPARE(LiveProductFor(11, 5, 5, PID_12), quint16(11));  // the panel's block is this genset's
        QCOMPARE(LiveProductFor(11, 6, 5, PID_12), quint16(12));  // another genset's block
        QCOMPARE(LiveProductFor(0, 5, 5, PID_13), quint16(13));   // no block yet
    }
};

// The class is declared in a .cpp, so its moc output has to be included by hand below it for the
// test slots to be found.
QTEST_MAIN(tst_GensetParameterization)
#include "tst_GensetParameterization.moc"
