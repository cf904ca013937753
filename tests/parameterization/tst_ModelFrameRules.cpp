/*
 * Checks the rules that show, hide or remove parts of a model's parameter frame once values are
 * loaded or the user changes a list. Most tests build a TModelHost for a product, with or without
 * a version block, fill it from fake value, minimum and maximum lists, then look at groups and
 * rows by kind or parameter number. Several end with Send, which has to return the words that were
 * loaded, so a rule may alter the page but not the data. Parameter numbers start at 1 while the
 * lists start at 0, hence the many I - 1 indexes. The last test drives a frame directly, to count
 * how often its rules run.
 */
#include "Frame.Params.Controller.Ra.h"
#include "Frame.Params.Group.AuxiliarInput.h"
#include "Frame.Params.Group.Ignition.h"

#include "ModelFrameHost.h"
#include "TestScreenshot.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Ra, counting how often its rules were asked for, during a fill and after.
class TCountingRa : public TfraControllerRa
{
public:
    using TfraControllerRa::TfraControllerRa;
    // Rule requests made outside a load, including the one that closes a load; DuringFill takes
    // those made while the controller is still updating.
    int Runs = 0;
    int DuringFill = 0;

protected:
    // Counts the request and then passes it on unchanged, so the frame still behaves as Ra does
    // while being watched.
    void OnParameterChanged() override
    {
        // The conditional picks one of the two counters itself, not a copy, so the increment lands
        // in the chosen member.
        ++(GetIsUpdatingController() ? DuringFill : Runs);
        TfraControllerRa::OnParameterChanged();
    }
};


} // namespace

class tst_ModelFrameRules : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the other slots. The default locale only affects QLocale
    // objects made afterwards, so it has to be set before a frame is built.
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }

    // However wide the page is when it first appears, a row shows its label,
    // the configured value and the editor on one line; a narrow page puts
    // the editor under the label.
    void raeHolidays_data()
    {
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("count");
        // True where the Holidays group is still in the frame's group list after the fill.
        QTest::addColumn<bool>("stays");
        QTest::newRow("99 without block") << false << 99 << false;
        QTest::newRow("115 without block") << false << 115 << false;
        // Without the block the limit lies between 115 and 116 parameters; with it, between 117
        // and 118. Both sides of each limit are listed, so a shift by one fails a row.
        QTest::newRow("116 without block") << false << 116 << true;
        QTest::newRow("99 with block") << true << 99 << false;
        QTest::newRow("116 with block") << true << 116 << false;
        // By the rows the groups give, 79 rows are reached at 118.
        QTest::newRow("117 with block") << true << 117 << false;
        QTest::newRow("118 with block") << true << 118 << true;
        QTest::newRow("123 with block") << true << 123 << true;
    }
    // Fills the frame with only the first count parameters and checks that the group, its entry in
    // the list and its first row stay or go together. With the block and 117 parameters, the list
    // ends one group shorter and row 113 is not found.
    void raeHolidays()
    {
        QFETCH(bool, valid);
        QFETCH(int, count);
        QFETCH(bool, stays);
        TModelHost host(PID_12, valid);
        // Taken before the fill, because the fill itself may drop a group from the list.
        const int groups = int(host.Frame->RegGroupList().size());
        // The guarded pointer turns null when the group is destroyed, which lets the test wait for
        // a deletion that may come after the fill returns.
        QPointer<TfraGroupTable> holidays = host.Group(TRegGroupKind::Holidays);
        QVERIFY(holidays);
        // The first holiday parameter is seven numbers later when the block is present.
        const int firstHoliday = valid ? 113 : 106;
        const FakeParamLists lists = FirstOf(FakeControllerParameterLists(PID_12, valid), count);
        host.Fill(lists);
        QCOMPARE(host.Frame->RegGroupList().size(), stays ? groups : groups - 1);
        QCOMPARE(host.Frame->RegGroupList().contains(holidays.data()), stays);
        QCOMPARE(host.Group(TRegGroupKind::Holidays) != nullptr, stays);
        QCOMPARE(host.Row(firstHoliday) != nullptr, stays && count >= firstHoliday);
        if (!stays)
            QTRY_VERIFY(!holidays);
        // A second fill neither brings it back nor reaches its rows.
        host.Fill(lists);
        QCOMPARE(host.Frame->RegGroupList().size(), stays ? groups : groups - 1);
        // All the words read are sent back even when the group is gone: 99 values in, 99 values
        // out.
        QCOMPARE(host.Send(), TRegWordList(lists.Values.begin(), lists.Values.end()));
    }

    // The throttle (or stop) group follows the output functions read from
    // the parameters by number, whatever other parameters hold and wherever
    // parameters without a row shift the rows' own order.
    void throttleRule_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<bool>("valid");
        // These are applied last, over whatever othersOne did, and must not exceed count where a
        // count is given.
        QTest::addColumn<QList<int>>("ones");   // parameters set to 1
        QTest::addColumn<bool>("othersOne");    // every other parameter set to 1 where it can be
        QTest::addColumn<int>("count");         // parameters read; 0: the family's count
        QTest::addColumn<bool>("shown");
        const QList<int> none;
        QTest::newRow("Ra with block, output 3") << 1 << true << QList<int>{42} << false << 0 << true;
        QTest::newRow("Ra with block, none") << 1 << true << none << false << 0 << false;
        QTest::newRow("Ra with block, all else 1") << 1 << true << none << true << 0 << false;
        QTest::newRow("Ra without block, output 1") << 1 << false << QList<int>{40} << false << 0 << true;
        QTest::newRow("Ra without block, all else 1") << 1 << false << none << true << 0 << false;
        // With 42 rowed parameters or fewer, Ra leaves the group as it was.
        QTest::newRow("Ra, 42 read") << 1 << true << none << false << 42 << true;
        // One parameter more than the row above: the rule now runs, finds no output set to 1 and
        // hides the group.
        QTest::newRow("Ra, 43 read") << 1 << true << none << false << 43 << false;
        QTest::newRow("Rae with block, output 4") << 12 << true << QList<int>{43} << false << 0 << true;
        QTest::newRow("Rae with block, all else 1") << 12 << true << none << true << 0 << false;
        QTest::newRow("Rae without block, output 2") << 12 << false << QList<int>{41} << false << 0 << true;
        // At the same 42 parameters where Ra leaves the group alone, this model still applies its
        // rule: 40 is set, so the group shows, and in the next row nothing is set, so it hides.
        QTest::newRow("Rae, 42 read, output 1") << 12 << true << QList<int>{40} << false << 42 << true;
        QTest::newRow("Rae, 42 read, none") << 12 << true << none << false << 42 << false;
        QTest::newRow("Sen, output") << 5 << false << QList<int>{31} << false << 0 << true;
        QTest::newRow("Sen, none") << 5 << false << none << false << 0 << false;
        QTest::newRow("Sen, all else 1") << 5 << false << none << true << 0 << false;
        QTest::newRow("Sen 300 with block, output 3") << 13 << true << QList<int>{41} << false << 0 << true;
        QTest::newRow("Sen 300 without block, output 1") << 13 << false << QList<int>{39} << false << 0 << true;
        QTest::newRow("Sen 300, all else 1") << 13 << true << none << true << 0 << false;
        QTest::newRow("LumoPlus, output 1") << 10 << false << QList<int>{32} << false << 0 << true;
        QTest::newRow("LumoPlus, output 2") << 10 << false << QList<int>{33} << false << 0 << true;
        QTest::newRow("LumoPlus, all else 1") << 10 << false << none << true << 0 << false;
        QTest::newRow("Nimbra 2, output 1") << 9 << false << QList<int>{41} << false << 0 << true;
        QTest::newRow("Nimbra 2, output 6") << 9 << false << QList<int>{46} << false << 0 << true;
        QTest::newRow("Nimbra 2, all else 1") << 9 << false << none << true << 0 << false;
        QTest::newRow("Nimbra 200, output 6") << 15 << false << QList<int>{46} << false << 0 << true;
        // Parameter 39 lies just before the outputs, 41 to 46 in the rows above, so a 1 there must
        // not show the group.
        QTest::newRow("Nimbra 200, input 6 time limit") << 15 << false << QList<int>{39} << false << 0 << false;
        QTest::newRow("Nimbra 200, all else 1") << 15 << false << none << true << 0 << false;
        QTest::newRow("Nimbra Vo, output 1") << 302 << false << QList<int>{48} << false << 0 << true;
        QTest::newRow("Nimbra Vo, output 2") << 302 << false << QList<int>{49} << false << 0 << true;
        QTest::newRow("Nimbra Vo, temperature sensor") << 302 << false << QList<int>{55} << false << 0 << false;
        QTest::newRow("Nimbra Vo, all else 1") << 302 << false << none << true << 0 << false;
    }
    // Clears the output functions, optionally raises the other parameters to 1, sets the chosen
    // ones, and compares the group's state after the fill with the shown column.
    void throttleRule()
    {
        QFETCH(int, product);
        QFETCH(bool, valid);
        QFETCH(QList<int>, ones);
        QFETCH(bool, othersOne);
        QFETCH(int, count);
        TModelHost host(TProduct_ID(product), valid);
        FakeParamLists lists = host.Lists;
        if (count)
            lists = FirstOf(lists, count);
        // The numbers come from the model's own definition, so the loop below clears exactly the
        // parameters the rule is meant to read.
        const std::span<const quint16> outputs = host.Frame->Def().ThrottleOutputs;
        // Outputs become 0. With othersOne, a parameter limited to 0 to 1 becomes 1, while one
        // limited to 5 to 60 keeps its value, as do input registers. Output numbers beyond a
        // shortened list are simply not reached.
        for (int I = 1; I <= lists.Values.size(); ++I) {
            const bool output = std::find(outputs.begin(), outputs.end(), I) != outputs.end();
            if (output)
                lists.Values[I - 1] = 0;
            else if (othersOne && lists.Min.at(I - 1) <= 1 && lists.Max.at(I - 1) >= 1
                     && !DescribeParameter(host.Frame->Model(), valid, I, {}).Is_Input_Register)
                lists.Values[I - 1] = 1;
        }
        // Has to follow the loop, which would otherwise set these outputs back to 0.
        for (const int I : ones)
            lists.Values[I - 1] = 1;
        host.Fill(lists);
        TfraGroupTable *throttle = host.Group(TRegGroupKind::Throttle);
        QVERIFY(throttle);
        // isHidden reads the group's own state, so the result does not depend on whether the
        // widgets around it are on screen.
        QTEST(!throttle->isHidden(), "shown");
        QCOMPARE(host.Send(), TRegWordList(lists.Values.begin(), lists.Values.end()));
    }

    // The user's choice of an output function shows and hides the group at
    // once; the Nimbra models keep it right below the outputs, under their
    // own caption.
    void throttleFollowsTheUser_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("output");
        QTest::addColumn<QString>("caption");
        QTest::newRow("Ra with block") << 1 << true << 42 << "Estrangulador";
        QTest::newRow("Ra without block") << 1 << false << 43 << "Estrangulador";
        QTest::newRow("Rae") << 12 << true << 40 << "Estrangulador";
        QTest::newRow("Sen") << 5 << false << 31 << "Estrangulador";
        QTest::newRow("Sen 300") << 13 << true << 41 << "Estrangulador";
        QTest::newRow("LumoPlus") << 10 << false << 33 << "Estrangulador";
        QTest::newRow("Nimbra 2") << 9 << false << 44 << "Estrangulador";
        QTest::newRow("Nimbra 200") << 15 << false << 46 << "Parada";
        QTest::newRow("Nimbra Vo") << 302 << false << 49 << "Parada";
    }
    // Picks the throttle function in one output's list, checks the group's state and place, then
    // puts the old choice back and expects the group hidden and the data as read.
    void throttleFollowsTheUser()
    {
        QFETCH(int, product);
        QFETCH(bool, valid);
        QFETCH(int, output);
        TModelHost host(TProduct_ID(product), valid);
        host.Fill();
        TfraGroupTable *throttle = host.Group(TRegGroupKind::Throttle);
        TfraGroupTable *outputs = host.Group(TRegGroupKind::AuxiliarOutputs);
        QTEST(throttle->lblTitle()->text(), "caption");
        QVERIFY(throttle->isHidden());
        auto *row = qobject_cast<TfraRegCombo *>(host.Row(output));
        QVERIFY(row);
        // The entry is looked up by its text, since its position may differ between lists;
        // findText gives -1 if it is missing. Its value must be 1, the same value the rule looks
        // for after a load.
        const int choke = row->cmbValue()->findText(QStringLiteral("Estrangulador"));
        QVERIFY(choke >= 0);
        // Kept before the change so the same entry can be restored at the end.
        const int off = row->cmbValue()->currentIndex();
        row->cmbValue()->setCurrentIndex(choke);
        QCOMPARE(row->GetValue_New(), quint16(1));
        // Checked without waiting: the rule has to run within the index change. Only the position
        // below needs a wait, because layouts move widgets later, in the event loop.
        QVERIFY(!throttle->isHidden());
        QTRY_VERIFY(throttle->y() > outputs->y());
        auto *page = static_cast<QBoxLayout *>(outputs->parentWidget()->layout());
        QVERIFY(page->indexOf(throttle) > page->indexOf(outputs));
        // Models with this rule have a stricter demand: the group is the very next layout item
        // after the outputs, with a gap no larger than TopMargin. For the others, any later place
        // will do.
        if (host.Frame->Def().Rule == TModelRule::ThrottlePlacement) {
            QCOMPARE(page->indexOf(throttle), page->indexOf(outputs) + 1);
            QVERIFY(throttle->y() - (outputs->y() + outputs->height()) <= TfraGroupBase::TopMargin);
        }
        host.Frame->VertScrollBox1()->ensureWidgetVisible(throttle);
        QTest::qWait(20);
        const QRect groups = outputs->geometry().united(throttle->geometry());
        // The groups' rectangle is in page coordinates and the picture is taken from the window,
        // so it is mapped first and then clipped to the window, as the two groups may be taller
        // than what is visible.
        const QRect shown(outputs->parentWidget()->mapTo(host.Window.get(), groups.topLeft()), groups.size());
        SaveScreenshot(host.Window->grab(shown.intersected(host.Window->rect())),
                       QStringLiteral("model-throttle-%1").arg(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'))));
        row->cmbValue()->setCurrentIndex(off);
        QVERIFY(throttle->isHidden());
        // Sending after the change gives back what was read again.
        QCOMPARE(host.Send(), TRegWordList(host.Lists.Values.begin(), host.Lists.Values.end()));
    }

    // After every fill an auxiliary input's function list no longer offers
    // what another input holds.
    void auxiliaryInputsAfterFill_data() { AddVariantColumns(); }
    // Fills twice, because the second fill starts from lists the first one has already narrowed,
    // and the exclusion must hold again.
    void auxiliaryInputsAfterFill()
    {
        QFETCH(int, product);
        QFETCH(bool, valid);
        TModelHost host(TProduct_ID(product), valid);
        auto *inputs = host.Frame->GroupAs<TfraGroupAuxiliarInput>(TRegGroupKind::AuxiliarInput);
        QVERIFY(inputs);
        for (int fill = 0; fill < 2; ++fill) {
            host.Fill();
            const QString first = inputs->FunctionList(0)->currentText();
            // An empty text would let the searches below succeed without proving anything.
            QVERIFY(!first.isEmpty());
            for (int input = 1; input < inputs->InputCount(); ++input)
                QCOMPARE(inputs->FunctionList(input)->findText(first), -1);
        }
        QCOMPARE(host.Send(), TRegWordList(host.Lists.Values.begin(), host.Lists.Values.end()));
    }

    // LumoPlus shows the starter cut-out by pressure and by speed only for
    // the sensor that the engine has.
    void lumoPlusIgnitionSensors_data()
    {
        QTest::addColumn<int>("pressureSensor"); // parameter 39
        QTest::addColumn<int>("speedSensor");    // parameter 42
        QTest::addColumn<bool>("pressureRow");
        QTest::addColumn<bool>("speedRow");
        QTest::newRow("pressure switch, generator frequency") << 1 << 0 << false << false;
        QTest::newRow("0-10 bar sensor") << 3 << 0 << true << false;
        QTest::newRow("magnetic pickup") << 1 << 1 << false << true;
        QTest::newRow("both") << 3 << 1 << true << true;
    }
    // Both rows must exist in all four cases, since they are only hidden, and the group's two
    // sensor flags must agree with what is shown. A pressure value of 3 shows row 19 and 1 hides
    // it; a speed value of 1 shows row 20 and 0 hides it.
    void lumoPlusIgnitionSensors()
    {
        QFETCH(int, pressureSensor);
        QFETCH(int, speedSensor);
        TModelHost host(PID_10, false);
        FakeParamLists lists = host.Lists;
        lists.Values[39 - 1] = quint16(pressureSensor);
        lists.Values[42 - 1] = quint16(speedSensor);
        host.Fill(lists);
        auto *ignition = host.Frame->GroupAs<TfraGroupIgnition>(TRegGroupKind::Ignition);
        QVERIFY(ignition);
        QCOMPARE(host.Row(19)->lblKey()->text(), QStringLiteral("Pressão para desligar motor de partida"));
        QCOMPARE(host.Row(20)->lblKey()->text(), QStringLiteral("Velocidade para desligar motor de partida"));
        QTEST(!host.Row(19)->isHidden(), "pressureRow");
        QTEST(!host.Row(20)->isHidden(), "speedRow");
        QTEST(ignition->Has_Pressure_Sensor(), "pressureRow");
        QTEST(ignition->Has_Velocity_Sensor(), "speedRow");
    }

    // A later read brings new values; units, lists and limits stay as the
    // first read built them.
    void secondFillKeepsTheDescriptions_data() { AddVariantColumns(); }
    // Loads again with different values and much wider limits, then compares descriptions, in the
    // frame's list and in the rows, with those of the first load.
    void secondFillKeepsTheDescriptions()
    {
        QFETCH(int, product);
        QFETCH(bool, valid);
        TModelHost host(TProduct_ID(product), valid);
        host.Fill();
        // A copy, not a reference: the second fill changes the frame's list, and the comparison
        // needs its earlier state.
        const QList<TRegistersProperty> first = host.Frame->GetRegPropertyList();
        FakeParamLists again = host.Lists;
        for (int I = 1; I <= again.Values.size(); ++I) {
            // The value must be taken before the minimum is overwritten. A parameter limited to 5
            // to 60 gets the value 5, then limits of 0 and 65535 that the descriptions must
            // ignore.
            again.Values[I - 1] = again.Min.at(I - 1);
            again.Min[I - 1] = 0;
            again.Max[I - 1] = 0xFFFF;
        }
        host.Fill(again);
        const QList<TRegistersProperty> &second = host.Frame->GetRegPropertyList();
        QCOMPARE(second.size(), first.size());
        for (int I = 1; I <= first.size(); ++I) {
            // Only the value may differ from the first description, so it alone is replaced before
            // comparing.
            TRegistersProperty expected = first.at(I - 1);
            expected.Value = again.Values.at(I - 1);
            QVERIFY2(SameDescription(second.at(I - 1), expected), qPrintable(QString::number(I)));
            // Some parameters have no row; for those only the frame's own list is checked.
            if (TfraKeyValueBase *row = host.Row(I)) {
                QVERIFY2(SameDescription(*RowConfig(row), expected), qPrintable(QString::number(I)));
                QCOMPARE(row->GetValue_New(), again.Values.at(I - 1));
            }
        }
    }

    // A list row that reports its change while the values load runs no
    // rule; the one run at the end of the load sees every value.
    void listChangeDuringFillRunsNoRule()
    {
        QWidget owner;
        // Made directly rather than through TModelHost, because the test needs its own counting
        // class as the frame.
        auto *frame = CreateParamsController<TCountingRa>(&owner, VersionBlock(true));
        FakeParamLists lists = FakeControllerParameterLists(PID_1, true);
        lists.Values[43 - 1] = 1;
        // Limits go in before the values, because setting the values is what starts the fill.
        frame->setRegMinList(Words(lists.Min));
        frame->setRegMaxList(Words(lists.Max));
        frame->setRegValuesList(Words(lists.Values));
        QVERIFY(frame->DuringFill > 0); // list rows did report their load
        // Requests made during the load are counted apart, so exactly one remains: the closing
        // run, which already sees parameter 43 as 1 and shows the group.
        QCOMPARE(frame->Runs, 1);
        QCOMPARE(frame->RuleValues().value(43), quint16(1));
        QVERIFY(!frame->Group(TRegGroupKind::Throttle)->isHidden());
        lists.Values[43 - 1] = 0;
        // The limits of the first load are still in place, so values alone are enough. This load
        // adds one more run, giving 2, and hides the group.
        frame->setRegValuesList(Words(lists.Values));
        QCOMPARE(frame->Runs, 2);
        QVERIFY(frame->Group(TRegGroupKind::Throttle)->isHidden());
    }

    // What some rows show, as the controllers' sheets give it.
};

// Supplies main with the application object that widgets need. The moc output is included after it
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(tst_ModelFrameRules)
#include "tst_ModelFrameRules.moc"
