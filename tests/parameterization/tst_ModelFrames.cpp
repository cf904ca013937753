#include "Frame.Params.Controller.Family.h"
#include "Frame.Params.Controller.Ra.h"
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

} // namespace

class tst_ModelFrames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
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
