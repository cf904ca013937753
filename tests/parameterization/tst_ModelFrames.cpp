#include "Frame.Params.Controller.Family.h"
#include "Frame.Params.Controller.Ra.h"
#include "Frame.Params.Group.AuxiliarInput.h"
#include "Frame.Params.Group.Ignition.h"
#include "Frame.Params.Group.Layouts.h"
#include "Frame.Params.Reg.Combo.h"
#include "Frame.Params.Reg.Date.h"
#include "Frame.Params.Reg.SpinBox.h"
#include "Frame.Params.Reg.Switch.h"
#include "Frame.Params.Reg.Time.h"
#include "Params.Controller.Models.h"
#include "uFMXTComboBoxNoMouseWheel.h"
#include "uThemes.h"

#include "FakeParameterLists.h"
#include "TestScreenshot.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// Word 11 of a present block is its marker.
TController_Version VersionBlock(bool Valid)
{
    QVector<quint16> block(16, 0);
    block[0] = 810;
    block[11] = Valid ? 12345 : 0;
    return TController_Version(block);
}

TRegWordListRef Words(const QVector<quint16> &Values)
{
    return std::make_shared<TRegWordList>(Values.begin(), Values.end());
}

FakeParamLists FirstOf(FakeParamLists Lists, int Count)
{
    Lists.Min.resize(Count);
    Lists.Max.resize(Count);
    Lists.Values.resize(Count);
    return Lists;
}

// What a row was configured with, whatever its kind.
const TRegistersProperty *RowConfig(TfraKeyValueBase *Row)
{
    if (auto *row = qobject_cast<TfraRegSpinBox *>(Row))
        return &row->RegConfig();
    if (auto *row = qobject_cast<TfraRegCombo *>(Row))
        return &row->RegConfig();
    if (auto *row = qobject_cast<TfraRegSwitch *>(Row))
        return &row->RegConfig();
    if (auto *row = qobject_cast<TfraRegTime *>(Row))
        return &row->RegConfig();
    if (auto *row = qobject_cast<TfraRegDate *>(Row))
        return &row->RegConfig();
    return nullptr;
}

// A model frame in a window of the main window's look, as the
// parameterization tab holds it.
struct TModelHost
{
    std::unique_ptr<QWidget> Window = std::make_unique<QWidget>();
    TfraControllerFamily *Frame = nullptr;
    TProduct_ID Product = PID_NONE;
    bool Valid = false;
    FakeParamLists Lists;

    TModelHost(TProduct_ID AProduct, bool AValid, int Width = 1280)
        : Product(AProduct), Valid(AValid)
    {
        auto *layout = new QVBoxLayout(Window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        Frame = qobject_cast<TfraControllerFamily *>(CreateModelFrame(Product, Window.get(), VersionBlock(Valid)));
        if (!Frame)
            return;
        layout->addWidget(Frame);
        Window->setObjectName(QStringLiteral("rctnglBackGround"));
        ApplyTheme(Window.get(), TTheme::Dark);
        Window->resize(Width, 800);
        Window->show();
        Lists = FakeControllerParameterLists(Product, Valid);
    }
    void Fill() { Fill(Lists); }
    void Fill(const FakeParamLists &Values)
    {
        Lists = Values;
        Frame->setRegMinList(Words(Lists.Min));
        Frame->setRegMaxList(Words(Lists.Max));
        Frame->setRegValuesList(Words(Lists.Values));
    }
    TfraKeyValueBase *Row(int Parameter) const { return Frame->Row(RegObjectName(quint16(Parameter))); }
    TfraGroupTable *Group(TRegGroupKind Kind) const { return Frame->Group(Kind); }
    TRegWordList Send()
    {
        TRegWordList sent;
        Frame->OnUploadClick = [&] { sent = Frame->RegValuesSentList(); };
        Frame->btnUploadParameterization()->click();
        return sent;
    }
};

struct TVariant
{
    const char *Name;
    TProduct_ID Product;
    bool Valid;
    const char *ClassName;
    int Groups;
};

// Every model and, where the version block changes it, both variants.
const TVariant kVariants[] = {
    {"Ra with block", PID_1, true, "TfraControllerRa", 20},
    {"Ra without block", PID_1, false, "TfraControllerRa", 19},
    {"Rae with block", PID_12, true, "TfraControllerRaeRX", 21},
    {"Rae without block", PID_12, false, "TfraControllerRaeRX", 20},
    {"Sen", PID_5, false, "TfraControllerSen", 17},
    {"Sen 300 with block", PID_13, true, "TfraControllerSen_300", 17},
    {"Sen 300 without block", PID_13, false, "TfraControllerSen_300", 16},
    {"LumoPlus", PID_10, false, "TfraControllerLumoPlus", 15},
    {"Nimbra 2", PID_9, false, "TfraControllerNimbra2", 19},
    {"Nimbra 200", PID_15, false, "TfraControllerNimbra200_Boia", 22},
    {"Nimbra Vo", PID_302, false, "TfraControllerNimbraVo", 24},
};

void AddVariantColumns()
{
    QTest::addColumn<int>("product");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("className");
    QTest::addColumn<int>("groups");
    for (const TVariant &variant : kVariants)
        QTest::newRow(variant.Name) << int(variant.Product) << variant.Valid
                                    << QString::fromLatin1(variant.ClassName) << variant.Groups;
}

bool SameDescription(const TRegistersProperty &A, const TRegistersProperty &B)
{
    return A.ID == B.ID && A.Max == B.Max && A.Min == B.Min && A.Value == B.Value
        && A.Has_To_USe_Min_As_Disabled == B.Has_To_USe_Min_As_Disabled
        && A.Is_Input_Register == B.Is_Input_Register && A.Input_Register_List == B.Input_Register_List
        && A.List_Index_Start == B.List_Index_Start && A.Unit == B.Unit && A.Scale == B.Scale
        && A.Increment == B.Increment && A.Product == B.Product;
}

// Ra, counting how often its rules were asked for, during a fill and after.
class TCountingRa : public TfraControllerRa
{
public:
    using TfraControllerRa::TfraControllerRa;
    int Runs = 0;
    int DuringFill = 0;

protected:
    void OnParameterChanged() override
    {
        ++(GetIsUpdatingController() ? DuringFill : Runs);
        TfraControllerRa::OnParameterChanged();
    }
};

} // namespace

class tst_ModelFrames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }

    // However wide the page is when it first appears, a row shows its label,
    // the configured value and the editor on one line; a narrow page puts
    // the editor under the label.
    void rowsFitTheFirstWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("configured");
        QTest::addColumn<int>("height");
        QTest::newRow("1920") << 1920 << true << 33;
        QTest::newRow("1280") << 1280 << true << 33;
        QTest::newRow("900") << 900 << true << 33;
        QTest::newRow("455") << 455 << false << 66;
    }
    void rowsFitTheFirstWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, configured);
        QFETCH(int, height);
        TModelHost host(PID_302, false, width);
        host.Fill();
        QVERIFY(QTest::qWaitForWindowExposed(host.Window.get()));
        for (const int I : {1, 29, 48}) {
            TfraKeyValueBase *row = host.Row(I);
            QTRY_COMPARE(row->height(), height);
            QCOMPARE(row->edtReadOnly()->isVisible(), configured);
            QVERIFY(row->lytValue()->isVisible());
            if (configured)
                QVERIFY(row->lytValue()->x() > row->edtReadOnly()->parentWidget()->x());
        }
    }

    // The genset's product picks the frame; the frame forces its own.
    void frameForProduct_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<QString>("className");
        QTest::addColumn<int>("forced");
        QTest::newRow("1") << 1 << "TfraControllerRa" << 1;
        QTest::newRow("7") << 7 << "TfraControllerRa" << 1;
        QTest::newRow("11") << 11 << "TfraControllerRa" << 1;
        QTest::newRow("6") << 6 << "TfraControllerRaeRX" << 12;
        QTest::newRow("12") << 12 << "TfraControllerRaeRX" << 12;
        QTest::newRow("5") << 5 << "TfraControllerSen" << 5;
        QTest::newRow("13") << 13 << "TfraControllerSen_300" << 13;
        QTest::newRow("14") << 14 << "TfraControllerSen_300" << 13;
        QTest::newRow("10") << 10 << "TfraControllerLumoPlus" << 10;
        QTest::newRow("9") << 9 << "TfraControllerNimbra2" << 9;
        QTest::newRow("15") << 15 << "TfraControllerNimbra200_Boia" << 15;
        QTest::newRow("302") << 302 << "TfraControllerNimbraVo" << 302;
        QTest::newRow("2: none") << 2 << "" << 0;
        QTest::newRow("3: none") << 3 << "" << 0;
        QTest::newRow("4: none") << 4 << "" << 0;
        QTest::newRow("0: none") << 0 << "" << 0;
    }
    void frameForProduct()
    {
        QFETCH(int, product);
        QFETCH(QString, className);
        QWidget owner;
        TfraParamsController *frame = CreateModelFrame(TProduct_ID(product), &owner, VersionBlock(true));
        if (className.isEmpty()) {
            QVERIFY(!frame);
            return;
        }
        QVERIFY(frame);
        QCOMPARE(frame->parent(), &owner);
        QCOMPARE(QString::fromLatin1(frame->metaObject()->className()), className);
        QTEST(int(frame->Product_ID()), "forced");
        for (TfraGroupBase *group : frame->RegGroupList())
            QCOMPARE(group->GetProduct_ID(), frame->Product_ID());
    }

    // The groups stand in the page in the model's order, one below the
    // other, as many as the model has for its version block.
    void groupsInOrder_data() { AddVariantColumns(); }
    void groupsInOrder()
    {
        QFETCH(int, product);
        QFETCH(bool, valid);
        QFETCH(int, groups);
        TModelHost host(TProduct_ID(product), valid);
        QVERIFY(host.Frame);
        const QList<TfraGroupBase *> &list = host.Frame->RegGroupList();
        QCOMPARE(list.size(), groups);
        const QList<TRegGroupKind> kinds = ModelGroups(host.Frame->Model(), valid);
        QCOMPARE(list.size(), kinds.size());
        for (int k = 0; k < list.size(); ++k) {
            QCOMPARE(list.at(k)->objectName(), QString::fromLatin1(GroupSpec(kinds.at(k)).ClassName));
            QCOMPARE(host.Group(kinds.at(k)), list.at(k));
        }
        QCOMPARE(host.Group(TRegGroupKind::Fuel) != nullptr, kinds.contains(TRegGroupKind::Fuel));
        host.Fill();
        QTest::qWait(1);
        for (int k = 1; k < list.size(); ++k) {
            if (list.at(k)->isHidden() || list.at(k - 1)->isHidden())
                continue;
            QVERIFY2(list.at(k - 1)->y() < list.at(k)->y(), qPrintable(list.at(k)->objectName()));
        }
    }

    // Every row of every group is found under its parameter's name and shows
    // the model's description of that parameter, built from the lists read.
    void rowsShowTheirDescriptions_data() { AddVariantColumns(); }
    void rowsShowTheirDescriptions()
    {
        QFETCH(int, product);
        QFETCH(bool, valid);
        TModelHost host(TProduct_ID(product), valid);
        host.Fill();
        int rows = 0;
        for (const TRegGroupKind kind : ModelGroups(host.Frame->Model(), valid)) {
            TfraGroupTable *group = host.Group(kind);
            for (const TGroupRow &spec : GroupLayout(kind, TProduct_ID(product), valid).Rows) {
                if (spec.Parameter > host.Lists.Values.size())
                    continue;
                ++rows;
                TfraKeyValueBase *row = host.Row(spec.Parameter);
                QVERIFY2(row, qPrintable(spec.ObjectName()));
                QVERIFY(group->isAncestorOf(row));
                QCOMPARE(row->lblKey()->text(), spec.Label);
                const int I = spec.Parameter;
                TRegistersProperty defaults;
                defaults.ID = quint16(I);
                defaults.Product = TProduct_ID(product);
                defaults.Value = host.Lists.Values.at(I - 1);
                defaults.Min = host.Lists.Min.at(I - 1);
                defaults.Max = host.Lists.Max.at(I - 1);
                const TRegistersProperty expected = DescribeParameter(host.Frame->Model(), valid, I, defaults);
                const TRegistersProperty *shown = RowConfig(row);
                QVERIFY(shown);
                QVERIFY2(SameDescription(*shown, expected), qPrintable(spec.ObjectName()));
                if (auto *number = qobject_cast<TfraRegSpinBox *>(row))
                    QCOMPARE(number->lblUnit()->text(), expected.Unit);
            }
        }
        QVERIFY(rows > 0);
        QCOMPARE(host.Frame->GetRegPropertyList().size(), host.Lists.Values.size());
    }

    // Sent without edits, the frame gives back exactly what was read: every
    // parameter, with or without a row, in its place.
    void sendWithoutEditsGivesBackWhatWasRead_data() { AddVariantColumns(); }
    void sendWithoutEditsGivesBackWhatWasRead()
    {
        QFETCH(int, product);
        QFETCH(bool, valid);
        TModelHost host(TProduct_ID(product), valid);
        host.Fill();
        const QVector<quint16> &read = host.Lists.Values;
        const TRegWordList sent = host.Send();
        QCOMPARE(sent, TRegWordList(read.begin(), read.end()));
        // The rules' own reading never takes the place of the list to send.
        QVERIFY(host.Frame->RuleCollected() < sent.size());
        QCOMPARE(host.Frame->RegValuesSentList(), sent);
    }

    // Rae's holidays go when the controller has too few parameters for
    // them, after the first fill and for good; what is sent still holds
    // every parameter read.
    void raeHolidays_data()
    {
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("stays");
        QTest::newRow("99 without block") << false << 99 << false;
        QTest::newRow("115 without block") << false << 115 << false;
        QTest::newRow("116 without block") << false << 116 << true;
        QTest::newRow("99 with block") << true << 99 << false;
        QTest::newRow("116 with block") << true << 116 << false;
        // By the rows the groups give, 79 rows are reached at 118.
        QTest::newRow("117 with block") << true << 117 << false;
        QTest::newRow("118 with block") << true << 118 << true;
        QTest::newRow("123 with block") << true << 123 << true;
    }
    void raeHolidays()
    {
        QFETCH(bool, valid);
        QFETCH(int, count);
        QFETCH(bool, stays);
        TModelHost host(PID_12, valid);
        const int groups = int(host.Frame->RegGroupList().size());
        QPointer<TfraGroupTable> holidays = host.Group(TRegGroupKind::Holidays);
        QVERIFY(holidays);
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
        QCOMPARE(host.Send(), TRegWordList(lists.Values.begin(), lists.Values.end()));
    }

    // The throttle (or stop) group follows the output functions read from
    // the parameters by number, whatever other parameters hold and wherever
    // parameters without a row shift the rows' own order.
    void throttleRule_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<bool>("valid");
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
        QTest::newRow("Ra, 43 read") << 1 << true << none << false << 43 << false;
        QTest::newRow("Rae with block, output 4") << 12 << true << QList<int>{43} << false << 0 << true;
        QTest::newRow("Rae with block, all else 1") << 12 << true << none << true << 0 << false;
        QTest::newRow("Rae without block, output 2") << 12 << false << QList<int>{41} << false << 0 << true;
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
        QTest::newRow("Nimbra 200, input 6 time limit") << 15 << false << QList<int>{39} << false << 0 << false;
        QTest::newRow("Nimbra 200, all else 1") << 15 << false << none << true << 0 << false;
        QTest::newRow("Nimbra Vo, output 1") << 302 << false << QList<int>{48} << false << 0 << true;
        QTest::newRow("Nimbra Vo, output 2") << 302 << false << QList<int>{49} << false << 0 << true;
        QTest::newRow("Nimbra Vo, temperature sensor") << 302 << false << QList<int>{55} << false << 0 << false;
        QTest::newRow("Nimbra Vo, all else 1") << 302 << false << none << true << 0 << false;
    }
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
        const std::span<const quint16> outputs = host.Frame->Spec().ThrottleOutputs;
        for (int I = 1; I <= lists.Values.size(); ++I) {
            const bool output = std::find(outputs.begin(), outputs.end(), I) != outputs.end();
            if (output)
                lists.Values[I - 1] = 0;
            else if (othersOne && lists.Min.at(I - 1) <= 1 && lists.Max.at(I - 1) >= 1
                     && !DescribeParameter(host.Frame->Model(), valid, I, {}).Is_Input_Register)
                lists.Values[I - 1] = 1;
        }
        for (const int I : ones)
            lists.Values[I - 1] = 1;
        host.Fill(lists);
        TfraGroupTable *throttle = host.Group(TRegGroupKind::Throttle);
        QVERIFY(throttle);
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
        const int choke = row->cmbValue()->findText(QStringLiteral("Estrangulador"));
        QVERIFY(choke >= 0);
        const int off = row->cmbValue()->currentIndex();
        row->cmbValue()->setCurrentIndex(choke);
        QCOMPARE(row->GetValue_New(), quint16(1));
        QVERIFY(!throttle->isHidden());
        QTRY_VERIFY(throttle->y() > outputs->y());
        auto *page = static_cast<QBoxLayout *>(outputs->parentWidget()->layout());
        QVERIFY(page->indexOf(throttle) > page->indexOf(outputs));
        if (host.Frame->Spec().Rule == TModelRule::ThrottlePlacement) {
            QCOMPARE(page->indexOf(throttle), page->indexOf(outputs) + 1);
            QVERIFY(throttle->y() - (outputs->y() + outputs->height()) <= TfraGroupBase::TopMargin);
        }
        host.Frame->VertScrollBox1()->ensureWidgetVisible(throttle);
        QTest::qWait(20);
        const QRect groups = outputs->geometry().united(throttle->geometry());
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
    void secondFillKeepsTheDescriptions()
    {
        QFETCH(int, product);
        QFETCH(bool, valid);
        TModelHost host(TProduct_ID(product), valid);
        host.Fill();
        const QList<TRegistersProperty> first = host.Frame->GetRegPropertyList();
        FakeParamLists again = host.Lists;
        for (int I = 1; I <= again.Values.size(); ++I) {
            again.Values[I - 1] = again.Min.at(I - 1);
            again.Min[I - 1] = 0;
            again.Max[I - 1] = 0xFFFF;
        }
        host.Fill(again);
        const QList<TRegistersProperty> &second = host.Frame->GetRegPropertyList();
        QCOMPARE(second.size(), first.size());
        for (int I = 1; I <= first.size(); ++I) {
            TRegistersProperty expected = first.at(I - 1);
            expected.Value = again.Values.at(I - 1);
            QVERIFY2(SameDescription(second.at(I - 1), expected), qPrintable(QString::number(I)));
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
        auto *frame = CreateParamsController<TCountingRa>(&owner, VersionBlock(true));
        FakeParamLists lists = FakeControllerParameterLists(PID_1, true);
        lists.Values[43 - 1] = 1;
        frame->setRegMinList(Words(lists.Min));
        frame->setRegMaxList(Words(lists.Max));
        frame->setRegValuesList(Words(lists.Values));
        QVERIFY(frame->DuringFill > 0); // list rows did report their load
        QCOMPARE(frame->Runs, 1);
        QCOMPARE(frame->RuleValues().value(43), quint16(1));
        QVERIFY(!frame->Group(TRegGroupKind::Throttle)->isHidden());
        lists.Values[43 - 1] = 0;
        frame->setRegValuesList(Words(lists.Values));
        QCOMPARE(frame->Runs, 2);
        QVERIFY(frame->Group(TRegGroupKind::Throttle)->isHidden());
    }

    // What some rows show, as the controllers' sheets give it.
    void rowsShowTheSheets_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("parameter");
        QTest::addColumn<int>("raw");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("oneStepUp"); // shown value after one step; -1: no number row
        QTest::newRow("Ra with block, frequency") << 1 << true << 12 << 600 << "60,0" << "Hz" << 60.1;
        QTest::newRow("Ra without block, frequency") << 1 << false << 12 << 600 << "60,0" << "Hz" << 61.0;
        QTest::newRow("Ra without block, engine type") << 1 << false << 59 << 0 << "0 - Injeção mecânica" << "" << -1.0;
        QTest::newRow("Ra with block, 59 a percentage") << 1 << true << 59 << 40 << "40" << "%" << 41.0;
        QTest::newRow("Ra with block, engine type") << 1 << true << 65 << 0 << "0 - Injeção mecânica" << "" << -1.0;
        QTest::newRow("Ra with block, transformer") << 1 << true << 17 << 20 << "100" << "/ 5A" << 105.0;
        // A step below the scale cannot change the raw word: the editor steps by the scale.
        QTest::newRow("Ra without block, transformer") << 1 << false << 17 << 20 << "100" << "/ 5A" << 105.0;
        QTest::newRow("Rae without block keeps the step") << 12 << false << 12 << 600 << "60,0" << "Hz" << 60.1;
        QTest::newRow("Nimbra 2, engine 1") << 9 << false << 65 << 1 << "Convencional" << "" << -1.0;
        QTest::newRow("Nimbra 2, engine 14") << 9 << false << 65 << 14 << "John Deere JDEC" << "" << -1.0;
        QTest::newRow("Nimbra 2, 60 Hz") << 9 << false << 97 << 1 << "60 Hz" << "" << -1.0;
        QTest::newRow("Nimbra 200, 60 Hz") << 15 << false << 97 << 6 << "60 Hz" << "" << -1.0;
        QTest::newRow("Nimbra 2, current") << 9 << false << 15 << 120 << "120" << "A" << -1.0;
        QTest::newRow("Nimbra 200, current") << 15 << false << 15 << 12 << "120" << "A" << -1.0;
        QTest::newRow("Nimbra Vo, 50 Hz") << 302 << false << 91 << 5 << "50 Hz" << "" << -1.0;
        QTest::newRow("Nimbra Vo, 60 Hz") << 302 << false << 91 << 6 << "60 Hz" << "" << -1.0;
        QTest::newRow("Nimbra Vo, ms") << 302 << false << 98 << 500 << "500" << "ms" << 550.0;
        QTest::newRow("Nimbra Vo, cooling off") << 302 << false << 29 << 0 << "Desabilitado" << "" << -1.0;
        QTest::newRow("Nimbra Vo, water level off") << 302 << false << 72 << 0 << "Desabilitado" << "" << -1.0;
        QTest::newRow("LumoPlus, whole hertz") << 10 << false << 9 << 60 << "60" << "Hz" << 61.0;
    }
    void rowsShowTheSheets()
    {
        QFETCH(int, product);
        QFETCH(bool, valid);
        QFETCH(int, parameter);
        QFETCH(int, raw);
        QFETCH(QString, unit);
        QFETCH(double, oneStepUp);
        TModelHost host(TProduct_ID(product), valid);
        FakeParamLists lists = host.Lists;
        lists.Values[parameter - 1] = quint16(raw);
        lists.Max[parameter - 1] = std::max(lists.Max.at(parameter - 1), quint16(raw + 100));
        host.Fill(lists);
        TfraKeyValueBase *row = host.Row(parameter);
        QVERIFY(row);
        QTEST(row->edtReadOnly()->text(), "text");
        if (auto *number = qobject_cast<TfraRegSpinBox *>(row)) {
            if (number->lblUnit()->isVisible())
                QCOMPARE(number->lblUnit()->text(), unit);
            if (oneStepUp >= 0) {
                number->SpinBoxValue()->stepUp();
                QCOMPARE(number->SpinBoxValue()->value(), oneStepUp);
            }
        }
    }

    // Output and input function lists offer the family's own texts.
    void optionCounts_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("parameter");
        QTest::addColumn<int>("options");
        QTest::addColumn<QString>("last");
        QTest::newRow("Ra with block, outputs") << 1 << true << 40 << 12 << "Bomba de transferência de diesel";
        QTest::newRow("Ra without block, outputs") << 1 << false << 40 << 11 << "";
        QTest::newRow("Sen 300 with block, outputs") << 13 << true << 39 << 11 << "Bomba de transferência de diesel";
        QTest::newRow("Sen 300 without block, outputs") << 13 << false << 39 << 10 << "";
        QTest::newRow("Sen, input functions") << 5 << false << 24 << 10 << "";
        QTest::newRow("Nimbra Vo above its table") << 302 << false << 112 << 0 << "";
    }
    void optionCounts()
    {
        QFETCH(int, product);
        QFETCH(bool, valid);
        QFETCH(int, parameter);
        QFETCH(QString, last);
        TModelHost host(TProduct_ID(product), valid);
        host.Fill();
        TfraKeyValueBase *row = host.Row(parameter);
        QVERIFY(row);
        const TRegistersProperty &config = *RowConfig(row);
        QTEST(int(config.Input_Register_List.size()), "options");
        if (!last.isEmpty())
            QCOMPARE(config.Input_Register_List.last(), last);
        if (config.Input_Register_List.isEmpty()) {
            QCOMPARE(config.Unit, QString());
            QCOMPARE(config.Scale, 1.0);
            QCOMPARE(config.Increment, 1.0);
        }
    }

    // The fakes' lists are ones a real controller of the family could send:
    // a count the screen accepts, reaching the last row; values within
    // limits and list values among the row's options.
    void fakeListsFitTheirModel_data() { AddVariantColumns(); }
    void fakeListsFitTheirModel()
    {
        QFETCH(int, product);
        QFETCH(bool, valid);
        const FakeParamLists lists = FakeControllerParameterLists(quint16(product), valid);
        const int count = int(lists.Values.size());
        QVERIFY(QList<int>({54, 55, 71, 75, 80, 95, 98, 99, 116, 120, 123}).contains(count));
        QCOMPARE(lists.Min.size(), count);
        QCOMPARE(lists.Max.size(), count);
        QVERIFY(lists.Values.at(0) < 1000);
        for (int I = 1; I <= count; ++I) {
            QVERIFY2(lists.Min.at(I - 1) <= lists.Values.at(I - 1), qPrintable(QString::number(I)));
            QVERIFY2(lists.Values.at(I - 1) <= lists.Max.at(I - 1), qPrintable(QString::number(I)));
        }
        TModelHost host(TProduct_ID(product), valid);
        host.Fill();
        int lastRow = 0;
        for (const TRegGroupKind kind : ModelGroups(host.Frame->Model(), valid))
            for (const TGroupRow &spec : GroupLayout(kind, TProduct_ID(product), valid).Rows)
                lastRow = std::max(lastRow, int(spec.Parameter));
        QVERIFY(count >= lastRow);
        for (int I = 1; I <= count; ++I) {
            auto *list = qobject_cast<TfraRegCombo *>(host.Row(I));
            if (!list)
                continue;
            const TRegistersProperty &config = list->RegConfig();
            QVERIFY2(config.Value >= config.List_Index_Start
                         && config.Value < config.List_Index_Start + config.Input_Register_List.size(),
                     qPrintable(QString::number(I)));
            QVERIFY2(!list->edtReadOnly()->text().isEmpty(), qPrintable(QString::number(I)));
        }
        // Other families' lists are not these.
        QVERIFY(FakeControllerParameterLists(2, valid).Values.isEmpty());
    }

    void screenshots_data()
    {
        AddVariantColumns();
    }
    void screenshots()
    {
        QFETCH(int, product);
        QFETCH(bool, valid);
        const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
        for (const int width : {1280, 455}) {
            TModelHost host(TProduct_ID(product), valid, width);
            host.Fill();
            QTest::qWait(20);
            SaveScreenshot(host.Window.get(), QStringLiteral("model-%1-%2").arg(name).arg(width));
            if (width == 1280)
                SaveScreenshot(host.Frame->VertScrollBox1()->widget(), QStringLiteral("model-%1-page").arg(name));
            QCOMPARE(host.Frame->btnUploadParameterization()->text().isEmpty(), width < 456);
        }
    }
};

QTEST_MAIN(tst_ModelFrames)
#include "tst_ModelFrames.moc"
