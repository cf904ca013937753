/*
 * Exercises a parameter frame inside a real window: the tests give it lists of raw words, edit its
 * rows and check which words an upload would gather. TFrameHost builds window and frame, and its
 * Fill sets both limit lists before the values list, because setting the values is what fills the
 * rows. Checks on positions and sizes let the event loop run first, since layouts settle there.
 */
#include "BodyPage.h"
#include "Frame.Params.Controller.Base.h"
#include "TestModelFrame.h"
#include "Frame.Params.Group.Base.h"
#include "Frame.Params.Reg.Combo.h"
#include "Frame.Params.Reg.SpinBox.h"
#include "Frame.Params.Reg.Switch.h"
#include "uFMXTComboBoxNoMouseWheel.h"
#include "uExceptions.h"
#include "uThemes.h"

#include <QDir>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// Copies the words into a new shared list, so a frame writing to its list cannot change the
// constant it came from.
TRegWordListRef Words(const TRegWordList &Values)
{
    return std::make_shared<TRegWordList>(Values);
}

// Parameters 1..8: 60,0 Hz, "C", on, (no row), 07:30, 25 December, (no rows).
const TRegWordList kValues = {600, 2, 1, 4242, 450, 0x0C19, 7, 8};

// Owns the window for one test. Frame is a plain pointer that nothing here deletes, and it is
// valid only while the host lives.
struct TFrameHost
{
    TBodyPage Window {Qt::Alignment()};
    TTestModelFrame *Frame = nullptr;

    explicit TFrameHost(int Width = 900)
    {
        Frame = CreateParamsController<TTestModelFrame>(Window.get(), TController_Version());
        Window.Show(Frame, Width, 700);
        QTest::qWait(1);
    }
    // A negative Limits gives one minimum and maximum per value; another number makes limit lists
    // of that length, as in Fill(kValues, 5), where eight values meet five limits.
    void Fill(const TRegWordList &Values = kValues, int Limits = -1)
    {
        const int count = Limits < 0 ? int(Values.size()) : Limits;
        Frame->setRegMinList(Words(TRegWordList(count, 0)));
        Frame->setRegMaxList(Words(TRegWordList(count, 0xFFFF)));
        Frame->setRegValuesList(Words(Values));
    }
    template <class T> T *Row(int Parameter) const
    {
        // Row names start at Reg301 for parameter 1. The result is null when the parameter has no
        // row or its row is of another type than T.
        return qobject_cast<T *>(Frame->Row(QStringLiteral("Reg%1").arg(Parameter + 300)));
    }
};

} // namespace

class tst_ParamsController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Runs once before the tests. The expected texts use a decimal comma, as in 60,0, so they
        // must not depend on the machine's locale.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }

    // The creation steps ran after the model was constructed: its groups
    // stand in the page in their order and the tool bar is there.
    void creation()
    {
        TFrameHost host;
        TTestModelFrame *frame = host.Frame;
        QCOMPARE(frame->Product_ID(), PID_12);
        QCOMPARE(frame->RegGroupList().size(), 2);
        QVERIFY(frame->VertScrollBox1()->widget()->isAncestorOf(frame->First));
        QVERIFY(frame->First->y() < frame->Second->y());
        QCOMPARE(frame->btnDownloadParameterization()->text(), QStringLiteral("Ler parametrização"));
        QCOMPARE(frame->btnUploadParameterization()->text(), QStringLiteral("Enviar parametrização"));
        QCOMPARE(frame->btnSave()->text(), QStringLiteral("Salvar parâmetros"));
        QCOMPARE(frame->btnLoad()->text(), QStringLiteral("Importar parâmetros"));
        QVERIFY(frame->btnSave()->isVisible());
        QVERIFY(frame->ksload());
        QCOMPARE(frame->Serial_Number(), quint16(0));
        QCOMPARE(frame->Rules, 0); // nothing filled yet
    }

    // Filled from three lists and not edited, the frame gives back exactly
    // the values it was given, rows or no rows.
    void fillAndGatherUnchanged()
    {
        TFrameHost host;
        host.Fill();
        QCOMPARE(host.Row<TfraRegSpinBox>(1)->edtReadOnly()->text(), QStringLiteral("60,0"));
        QCOMPARE(host.Row<TfraRegCombo>(2)->edtReadOnly()->text(), QStringLiteral("C"));
        QCOMPARE(host.Row<TfraRegSwitch>(3)->edtReadOnly()->text(), QStringLiteral("Habilitado"));
        QVERIFY(!host.Frame->Row("Reg304"));
        QCOMPARE(host.Frame->GetRegPropertyList().size(), kValues.size());
        QCOMPARE(host.Frame->GetRegPropertyList().at(0).Unit, QStringLiteral("Hz"));
        QCOMPARE(host.Frame->GetRegPropertyList().at(3).Product, PID_12);

        TRegWordList sent;
        host.Frame->OnUploadClick = [&] { sent = host.Frame->RegValuesSentList(); };
        host.Frame->btnUploadParameterization()->click();
        QCOMPARE(sent, kValues);
    }

    void uploadGathersEdits()
    {
        TFrameHost host;
        host.Fill();
        // One step raises 60,0 Hz by a tenth, so the raw word goes from 600 to 601.
        host.Row<TfraRegSpinBox>(1)->SpinBoxValue()->stepUp();
        // The word of a list row is its index: C stands at 2, and index 0 sends the word 0.
        host.Row<TfraRegCombo>(2)->cmbValue()->setCurrentIndex(0);
        host.Frame->btnUploadParameterizationClick();
        TRegWordList expected = kValues;
        expected[0] = 601;
        expected[1] = 0;
        QCOMPARE(host.Frame->RegValuesSentList(), expected);
    }

    // The rules run once at the end of a fill, never during it, and see the
    // loaded values; a list change runs them again.
    void rulesRunOncePerFill()
    {
        TFrameHost host;
        host.Fill();
        QCOMPARE(host.Frame->Rules, 1);
        QVERIFY(host.Frame->Ignored >= 1); // the list row reported its load
        QCOMPARE(host.Frame->InputsInit, 1);
        // Only the five parameters with rows are shown, so 4242, 7 and 8 are absent. The time 450
        // is 7 * 60 + 30 minutes, and 0x0C19 holds month 12 in the high byte and day 25 in the low
        // one.
        QCOMPARE(host.Frame->Shown.last(), TRegWordList({600, 2, 1, 450, 0x0C19}));
        host.Row<TfraRegCombo>(2)->cmbValue()->setCurrentIndex(1);
        QCOMPARE(host.Frame->Rules, 2);
        QCOMPARE(host.Frame->Shown.last().at(1), quint16(1));
    }

    // A second fill shows the new values; descriptions keep what the first
    // fill built, limits included.
    void secondFillRefreshesValuesOnly()
    {
        TFrameHost host;
        host.Fill();
        TRegWordList changed = kValues;
        changed[0] = 500;
        // New minima of 100 are set before the refill, yet the description must keep the 0 of the
        // first fill.
        host.Frame->setRegMinList(Words(TRegWordList(kValues.size(), 100)));
        host.Frame->setRegValuesList(Words(changed));
        QCOMPARE(host.Row<TfraRegSpinBox>(1)->edtReadOnly()->text(), QStringLiteral("50,0"));
        QCOMPARE(host.Frame->GetRegPropertyList().at(0).Value, quint16(500));
        QCOMPARE(host.Frame->GetRegPropertyList().at(0).Min, quint16(0));
        QCOMPARE(host.Frame->GetRegPropertyList().at(0).Unit, QStringLiteral("Hz"));
    }

    // The values list is the caller's: a refill of it is what the frame reads.
    void valuesListIsShared()
    {
        TFrameHost host;
        TRegWordListRef values = Words(kValues);
        host.Frame->setRegMinList(Words(TRegWordList(kValues.size(), 0)));
        host.Frame->setRegMaxList(Words(TRegWordList(kValues.size(), 0xFFFF)));
        host.Frame->setRegValuesList(values);
        // Compares addresses, not contents: the frame has to hold this very list. The word changed
        // next reaches the frame without a setter, by way of the upload's gathering.
        QCOMPARE(host.Frame->RegValuesList().get(), values.get());
        (*values)[0] = 550;
        host.Frame->btnUploadParameterizationClick();
        QCOMPARE(host.Frame->GetRegPropertyList().at(0).Value, quint16(550));
    }

    // A limit list shorter than the values list: a named error after the
    // fill's closing rules ran, and the frame is no longer loading.
    void shortLimitList()
    {
        TFrameHost host;
        bool thrown = false;
        try {
            // Parameters 1 to 5 have limits and the sixth is the first without, which is why the
            // message names Parameter 6 and five descriptions remain.
            host.Fill(kValues, 5);
        } catch (const EArgumentOutOfRangeException &error) {
            thrown = true;
            QVERIFY(error.message().contains(QLatin1String("Parameter 6")));
        }
        QVERIFY(thrown);
        QVERIFY(!host.Frame->GetIsUpdatingController());
        QCOMPARE(host.Frame->Rules, 1);
        QCOMPARE(host.Frame->GetRegPropertyList().size(), 5);
    }

    void emptyValuesList()
    {
        TFrameHost host;
        host.Fill({});
        QCOMPARE(host.Frame->Rules, 1);
        host.Frame->btnUploadParameterizationClick();
        QVERIFY(host.Frame->RegValuesSentList().isEmpty());
        QCOMPARE(host.Frame->Nominal_Power(), 0);
    }

    // A controller with fewer parameters than the groups show: the rows
    // beyond it are left alone.
    void shortValuesList()
    {
        TFrameHost host;
        host.Fill({600, 2});
        host.Frame->btnUploadParameterizationClick();
        QCOMPARE(host.Frame->RegValuesSentList(), TRegWordList({600, 2}));
    }

    // No Fill here: the groups exist, but without a values list the walk has no parameters to
    // visit.
    void walkWithoutValuesList()
    {
        TFrameHost host;
        int calls = 0;
        host.Frame->ForEachRegister([&](IRegisters *, const TRegistersProperty &) { ++calls; });
        QCOMPARE(calls, 0);
    }

    // The walk puts every group's rows in ascending parameter order.
    void walkOrdersRows()
    {
        TFrameHost host;
        host.Fill();
        auto *first = host.Frame->Row("Reg301");
        first->MoveToEndOfParent();
        QTest::qWait(1);
        // An empty callback is allowed; the ordering is a side effect of the walk itself.
        host.Frame->ForEachRegister({});
        QTRY_VERIFY(first->y() < host.Frame->Row("Reg302")->y());
        QVERIFY(host.Frame->Row("Reg302")->y() < host.Frame->Row("Reg303")->y());
    }

    // An import sets new values, keeps the configured ones and runs the
    // rules once, after the auxiliary inputs were set up.
    void bulkSetOfNewValues()
    {
        TFrameHost host;
        host.Fill();
        const int rules = host.Frame->Rules;
        // Nine words for eight parameters: the ninth is dropped, and 9999, 1 and 2 give way to the
        // configured 4242, 7 and 8 because parameters 4, 7 and 8 have no rows.
        host.Frame->SetNewValues({700, 0, 0, 9999, 60, 0x8C19, 1, 2, 3});
        QCOMPARE(host.Frame->Rules, rules + 1);
        QCOMPARE(host.Frame->InputsInit, 2);
        // The read-only text goes on showing the configured 60,0 and the alert is shown, while the
        // upload already gathers the new 700.
        QCOMPARE(host.Row<TfraRegSpinBox>(1)->edtReadOnly()->text(), QStringLiteral("60,0"));
        QVERIFY(host.Row<TfraRegSpinBox>(1)->AlertShown());
        host.Frame->btnUploadParameterizationClick();
        QCOMPARE(host.Frame->RegValuesSentList(), TRegWordList({700, 0, 0, 4242, 60, 0x8C19, 7, 8}));
    }

    void removedGroupIsNoLongerWalked()
    {
        TFrameHost host;
        host.Fill();
        // QPointer turns null when the group is destroyed, which may happen only in a later turn
        // of the event loop, hence the retrying check.
        QPointer<TTestGroup> second = host.Frame->Second;
        host.Frame->RemoveGroup(second);
        QCOMPARE(host.Frame->RegGroupList().size(), 1);
        QVERIFY(!host.Frame->Row("Reg305"));
        QTRY_VERIFY(!second);
        host.Frame->btnUploadParameterizationClick();
        QCOMPARE(host.Frame->RegValuesSentList(), kValues); // configured values
    }

    void placeGroupBelow()
    {
        TFrameHost host;
        host.Frame->PlaceGroupBelow(host.Frame->First, host.Frame->Second);
        QTRY_VERIFY(host.Frame->Second->y() < host.Frame->First->y());
    }

    void toolBarLayout_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("captions");
        QTest::addColumn<int>("padding");
        QTest::newRow("900") << 900 << true << 48;
        // 456 is the narrowest width with captions, two items of 228; one pixel less switches to
        // items of 60 and a padding of 8.
        QTest::newRow("456") << 456 << true << 48;
        QTest::newRow("455") << 455 << false << 8;
    }
    void toolBarLayout()
    {
        QFETCH(int, width);
        QFETCH(bool, captions);
        const TToolBarLayout layout = ToolBarLayoutFor(width);
        QCOMPARE(layout.Captions, captions);
        QTEST(layout.LeftPadding, "padding");
        QCOMPARE(layout.ItemWidth, captions ? 228 : 60);

        TFrameHost host(width);
        host.Fill();
        host.Row<TfraRegSpinBox>(1)->SpinBoxValue()->stepUp();
        SaveSettledScreenshot(host.Window.get(), QStringLiteral("model-frame-%1").arg(width));
        QCOMPARE(host.Frame->width(), width);
        QCOMPARE(host.Frame->btnSave()->text().isEmpty(), !captions);
        QTEST(host.Frame->VertScrollBox1()->widget()->layout()->contentsMargins().left(), "padding");
    }

    void toolBarHeight_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("saveVisible");
        QTest::addColumn<int>("height");
        // A captioned item takes 228, so 700 has room for three and the fourth button starts a
        // second line of 40. All four need 4 * 228 = 912, which is why 900 still gives 80.
        QTest::newRow("three per line") << 700 << true << 80;
        QTest::newRow("four per line") << 912 << true << 40;
        QTest::newRow("four buttons but three places") << 900 << true << 80;
        QTest::newRow("two per line") << 500 << true << 120;
        QTest::newRow("one per line") << 300 << true << 160;
        QTest::newRow("one per line, no save button") << 300 << false << 40;
    }
    void toolBarHeight()
    {
        QFETCH(int, width);
        QFETCH(bool, saveVisible);
        QTEST(ToolBarHeightFor(width, 228, saveVisible), "height");
    }

    void toolBarFollowsWidth()
    {
        TFrameHost host(700);
        QTRY_COMPARE(host.Frame->ToolBar1()->height(), 80);
        // 920 is beyond the 912 that four buttons need, so the bar drops to one line; going back
        // to 900 must wrap it again.
        host.Window->resize(920, 700);
        QTRY_COMPARE(host.Frame->ToolBar1()->height(), 40);
        host.Window->resize(900, 700);
        QTRY_COMPARE(host.Frame->ToolBar1()->height(), 80);
        // Every button lies inside the bar.
        for (QToolButton *button : {host.Frame->btnDownloadParameterization(), host.Frame->btnUploadParameterization(),
                                    host.Frame->btnSave(), host.Frame->btnLoad()})
            QVERIFY(host.Frame->ToolBar1()->rect().contains(button->geometry()));
    }

    // The status panel reads the frame's values for as long as it lives.
    void derivedValuesFollowTheFrame()
    {
        auto host = std::make_unique<TFrameHost>();
        TRegWordList values(20, 0);
        values[7] = 380;
        values[17] = 25;
        host->Fill(values);
        TParamsDerivedValuesRef ref = host->Frame->DerivedValues();
        QVERIFY(ref.get());
        // Item 17 counts in tens, so 25 gives 250; the power is 380 * 250 / 1000 = 95.
        QCOMPARE(ref.get()->Genset_Current_Max(), 250);
        QCOMPARE(ref.get()->Nominal_Power(), 95);
        host.reset();
        // The reference outlives the frame and then gives null, so a holder has to test it before
        // each use.
        QVERIFY(!ref.get());
    }
};

// Widgets need the GUI application object that this main function creates.
QTEST_MAIN(tst_ParamsController)
#include "tst_ParamsController.moc"
