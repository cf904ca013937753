/*
 * Runs a real status panel against a simulated fleet and compares the widgets with the registers
 * the panel has decoded. A new fixture, fleet and panel are built before each test row and taken
 * down after it, so no row inherits another's state. The panel tests start polling, wait for the
 * seed and then for the panel to be online, and only then look at widgets. The fleet starts from a
 * fixed time and is moved on by hand where a test needs its registers to change.
 */
#include "Calvor.Controller.Registers.h"
#include "Calvor.Gensets.ListInfo.h"
#include "FakeFleet.h"
#include "FakeFleetFamilies.h"
#include "FakeParameterLists.h"
#include "Params.Derived.Values.h"
#include "Status.Panel.GaugeMenus.h"
#include "SignedInClient.h"
#include "TestScreenshot.h"
#include "Status.Panel.Gauges.h"
#include "VeskCircularGaugeUnit.h"
#include "VeskSquaredGaugeUnit.h"
#include "uMessageNotifier.h"
#include "uScaledLayout.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <algorithm>
#include <array>
#include <memory>

// The status panel against the demo fleet's gensets of every panel family:
// what each shows, and pictures of each (with CALVOR_SCREENSHOT_DIR set).
class tst_StatusPanelFleet : public QObject
{
    Q_OBJECT

    SignedInClient fixture;
    // Shared with the vendor it is installed in, so a test can move its time or read its registers
    // while the panel polls.
    std::shared_ptr<FakeFleet> fleet;
    std::unique_ptr<TfraStatusPanelGauge> panel;

    // Parses the fleet's entries until one has this ID; an unknown ID gives a default TGensetInfo,
    // not a test failure.
    TGensetInfo EntryOf(qint32 id) const
    {
        for (const QString &entry : fleet->entries())
            if (TGensetInfo(entry).GetID() == id)
                return TGensetInfo(entry);
        return {};
    }

    // Gives null when no child has both this type and this object name. The tests use the result
    // directly, so the names must match the panel's widgets.
    template <typename T> T *Find(const QString &name) const { return panel->findChild<T *>(name); }

private slots:
    void initTestCase()
    {
        // These defaults have to be in place before init creates the first panel.
        SetDefaultStatusPanelIntervals({.FirstMs = 20, .EthernetMs = 60, .GprsMs = 60});
        MessageNotifier::SetHandler([](TMessageKind, const QString &) { return true; });
        // Needles that reach their value before the pictures are taken.
        TVeskSquaredGauge::setDefaultAnimationDuration(40);
        TVeskCircularGauge::setDefaultAnimationDuration(40);
    }

    // A failed QVERIFY here makes Qt Test skip the test function for that row.
    void init()
    {
        QVERIFY(fixture.Start());
        fleet = fixture.vendor->install(std::make_shared<FakeFleet>(FakeFleet::Demo));
        fleet->addPanelFamilies();
        fleet->useFixedTime(QDateTime(QDate(2026, 3, 9), QTime(10, 15)));
        panel = std::make_unique<TfraStatusPanelGauge>();
        panel->resize(1288, 651);
    }

    void cleanup()
    {
        // The panel goes first, while the fleet and the server it polls still exist. This also
        // covers a test that returned early on a failed check, before its own StopAutoUpdate.
        panel.reset();
        fleet.reset();
        fixture.Stop();
    }

    void everyFamilyHasAGenset()
    {
        QSet<int> products;
        for (const FakePanelFamily &family : kFakePanelFamilies) {
            const auto genset = fleet->genset(family.Id);
            QVERIFY2(genset, family.Name);
            QCOMPARE(genset->Product, family.Product);
            QCOMPARE(genset->SinglePhase, family.SinglePhase);
            QCOMPARE(genset->SerialNumber, QString::fromLatin1(family.Serial));
            products << family.Product;
        }
        // The other tests take their rows from the same family table, so a product dropped from it
        // would go untested unnoticed without this list.
        for (int product : {11, 12, 13, 14, 15, 302})
            QVERIFY(products.contains(product));
    }

    // With the parameter lists the demo gives each genset (as its
    // parameterization screen holds them), every register its gauge menu
    // offers reads within the gauge's scale, over the few minutes in which
    // the demo's load goes up and down; so do the round gauges.
    void everyGaugeReadsOnItsScale_data()
    {
        // Qt Test runs data functions before init, so the fleet does not exist yet and the rows
        // can come only from the constant table.
        QTest::addColumn<int>("id");
        for (const FakePanelFamily &family : kFakePanelFamilies)
            if (GaugeMenuTableOf(family.Product, !family.SinglePhase).Items) // others have no gauge menu
                QTest::addRow("%d %s", family.Id, family.Name) << family.Id;
    }

    void everyGaugeReadsOnItsScale()
    {
        QFETCH(int, id);
        const quint16 product = fleet->genset(id)->Product;
        const FakeParamLists lists =
            FakeControllerParameterLists(product, TController_Version(fleet->versionBlock(id)).Is_Valid());
        // The panel is handed the addresses of both frame and values, so they are locals of the
        // whole function and outlast the polling below.
        QObject frame;
        const TParamsDerivedValues values(LiveProductModel(product).FrameProduct,
                                          std::make_shared<TRegWordList>(lists.Values));
        panel->Link()->setIntervals({.FirstMs = 20, .EthernetMs = 20, .GprsMs = 20});
        // The spy must exist before polling starts, or it could miss the signal.
        QSignalSpy seed(panel.get(), &TfraStatusPanelGauge::SeedFinished);
        panel->InitAutoUpdate(EntryOf(id), fixture.Bearer(), TParamsDerivedValuesRef(&values, &frame),
                              dmRest->BaseURL());
        QVERIFY(seed.wait(5000));
        QTRY_VERIFY(panel->IsCalvorOnline());

        QList<QAction *> choices;
        // The search takes in nested submenus. Entries that only open a submenu, and those without
        // a register number as data, are left out.
        for (QAction *action : panel->PopupMenu1()->findChildren<QAction *>())
            if (action->data().isValid() && action->data().toInt() >= 0 && !action->menu())
                choices << action;
        // With no choices the loops below would check no square gauge and still pass.
        QVERIFY(!choices.isEmpty());
        QSet<QString> offScale;
        // Times spread over the load's period (three minutes).
        for (int step = 0; step < 4; ++step) {
            fleet->advanceTime(45000);
            // Three choices at a time, one per gauge.
            for (int first = 0; first < choices.size(); first += 3) {
                // The last group may be short: seven choices make groups of 3, 3 and 1.
                const int count = std::min<int>(3, choices.size() - first);
                for (int gauge = 0; gauge < count; ++gauge) {
                    // Opening the menu for a gauge decides which one the triggered action changes,
                    // so it must come first; the Tag check confirms it.
                    panel->PopupMenu1Popup(gauge);
                    choices[first + gauge]->trigger();
                    QCOMPARE(panel->GaugeSquare(gauge)->Tag(), choices[first + gauge]->data().toInt());
                }
                // A redraw after the choice: the request after the one that may be in flight.
                const int polls = fixture.RequestsFor({QStringLiteral("DeviceData")}).size();
                // If 10 requests were counted, this waits for the 12th, since the 10th may have
                // been sent before the choice.
                QTRY_VERIFY(fixture.RequestsFor({QStringLiteral("DeviceData")}).size() >= polls + 2);
                for (int gauge = 0; gauge < count; ++gauge) {
                    const TVeskSquaredGauge *square = panel->GaugeSquare(gauge);
                    // Both ends of the scale are accepted, but a maximum of zero or less counts as
                    // off scale.
                    if (square->ValueMax() <= 0 || square->Value() < 0 || square->Value() > square->ValueMax())
                        offScale.insert(QStringLiteral("%1 (register %2): %3 %4 on a scale of %5")
                                            .arg(choices[first + gauge]->text())
                                            .arg(square->Tag())
                                            .arg(square->Value())
                                            .arg(square->UnitText())
                                            .arg(square->ValueMax()));
                }
            }
            // The round gauges hold their value within their dial: the
            // registers themselves must fit it (pressure, speed, temperature).
            const std::array<int, 3> roundRegisters {14, 15, 13};
            for (int i = 0; i < 3; ++i) {
                const float raw = panel->Registers().GetRegisterValueByIndex(roundRegisters[i]);
                if (raw < 0 || raw > panel->RoundGauge(i)->VMax())
                    offScale.insert(QStringLiteral("round gauge %1: %2 on %3").arg(i).arg(raw).arg(panel->RoundGauge(i)->VMax()));
            }
        }
        panel->StopAutoUpdate();
        QStringList found = offScale.values();
        // A QSet has no stable order; sorting keeps the failure text comparable between runs.
        found.sort();
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral("; "))));
    }

    void theRegistersMove()
    {
        const QVector<quint16> before = fleet->registers(111);
        fleet->advanceTime(7000);
        const QVector<quint16> after = fleet->registers(111);
        QCOMPARE(after[0], quint16(15));
        QVERIFY(before != after);
        // The hour meter runs while the engine does.
        const quint32 seconds = quint32(after[22]) << 16 | after[23];
        // Register 22 is the high word and 23 the low one. Joining them keeps the sum right over a
        // carry: 0 and 65535 plus 7 seconds gives 65542, which is 1 and 6.
        QCOMPARE(seconds, quint32((quint32(before[22]) << 16 | before[23]) + 7));
    }

    void eachFamilyOnThePanel_data()
    {
        QTest::addColumn<int>("id");
        // Families without a gauge menu are included here.
        for (const FakePanelFamily &family : kFakePanelFamilies)
            QTest::addRow("%d %s", family.Id, family.Name) << family.Id;
    }

    void eachFamilyOnThePanel()
    {
        QFETCH(int, id);
        const FakePanelFamily *family = nullptr;
        for (const FakePanelFamily &f : kFakePanelFamilies)
            if (f.Id == id)
                family = &f;
        QSignalSpy seed(panel.get(), &TfraStatusPanelGauge::SeedFinished);
        panel->InitAutoUpdate(EntryOf(id), fixture.Bearer(), {}, dmRest->BaseURL());
        QVERIFY(seed.wait(5000));
        QVERIFY(seed.first().first().toBool());
        QTRY_VERIFY(panel->IsCalvorOnline());
        QCOMPARE(panel->Registers().GetProduct(), family->Product);
        // Flag 9 is expected to be set for three-phase gensets and clear for single-phase ones.
        QCOMPARE(panel->Registers().GetConfigFlag(9), !family->SinglePhase);
        // The version block arrives with the replies.
        QTRY_VERIFY(!Find<QWidget>("Panel2")->isHidden());

        // No events are processed from here to the round gauge check, so widgets and registers
        // stay at the same reply.
        const TControllerRegisters &registers = panel->Registers();
        const bool alarm = registers.LEDs_Status().GetBit(5) || registers.LEDs_Status().GetBit(6);
        // Two faults and one warning make three rows when bit 5 or 6 is lit, but none when both
        // are off.
        QCOMPARE(Find<QListWidget>("lstbx_faults_warnings")->count(),
                 alarm ? registers.GetFaults_List().size() + registers.GetWarnings_List().size() : 0);
        if (id == 110)
            QCOMPARE(Find<QListWidget>("lstbx_faults_warnings")->item(0)->text(), QStringLiteral("Baixa Pressão do Óleo"));
        if (id == 111) {
            QVERIFY(!Find<QWidget>("lyt06In")->isHidden());
            QVERIFY(!Find<QWidget>("lyt06Out")->isHidden());
            QVERIFY(registers.GetAuxInputBit(5));
        }
        if (id == 109)
            QVERIFY(Find<QWidget>("lytGensetLineNeutral")->isHidden());

        // The gauges show what the block says.
        for (int i = 0; i < 3; ++i) {
            TVeskSquaredGauge *gauge = panel->GaugeSquare(i);
            QCOMPARE(gauge->Text(), registers.GetRegisterName(gauge->Tag()));
        }
        QCOMPARE(panel->RoundGauge(1)->Value(), float(registers.GetRegisterValueByIndex(15)));

        // Pictures of the panel's pages for this family.
        panel->show();
        QTest::qWait(150); // a poll or two: the needles settle
        const QString name = QStringLiteral("status_panel_%1_%2").arg(family->Product).arg(id);
        SaveScreenshot(panel.get(), name + "_home");
        for (const char *tab : {"btnTabAlarms", "btnTabGenset", "btnTabMotor", "btnTabMains", "btnTabInOut", "btnTabAdjust"}) {
            Find<QPushButton>(QString::fromLatin1(tab))->click();
            // Dropping the six letters of "btnTab" turns btnTabAlarms into the suffix "alarms".
            SaveScreenshot(panel.get(), name + "_" + QString::fromLatin1(tab).mid(6).toLower());
        }
        // And scaled down into a smaller room.
        if (id == 102) {
            // The loop above ended on the Adjust page.
            Find<QPushButton>(QStringLiteral("btnTabHome"))->click();
            panel->resize(1000, 560);
            QTRY_VERIFY(panel->ScaledLayout1()->IsScaled());
            QTest::qWait(100);
            SaveScreenshot(panel.get(), name + "_home_scaled");
            panel->resize(1288, 651);
            // Returning to the size set in init must undo the scaling.
            QTRY_VERIFY(!panel->ScaledLayout1()->IsScaled());
        }
        panel->StopAutoUpdate();
    }
};

// The class is declared in a .cpp file, so its moc output has to be included here for the
// meta-object to be defined.
QTEST_MAIN(tst_StatusPanelFleet)
#include "tst_StatusPanelFleet.moc"
