/*
 * Exercises TfraGroupBase, the frame that stacks parameter rows built from a table: its height
 * formula, row creation, header, re-fitting and password gate. TTestGroup passes a row table to
 * the base through AddRegRows, and TGroupHost puts such a group on a page and sizes it, so the
 * layout tests start from laid-out geometry. The remaining group tests use a bare QWidget as
 * owner. Every group is built inside the test that uses it, so the tests share only the constant
 * kFourRows.
 */
#include "BodyPage.h"
#include "Frame.Params.Group.Base.h"
#include "Frame.Params.Reg.Combo.h"
#include "uThemes.h"

#include <QDir>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// A group as the group frames make them: rows from a table.
class TTestGroup : public TfraGroupBase
{
public:
    TTestGroup(QWidget *Owner, const QList<TRegRowDef> &Rows, int First = 6)
        : TfraGroupBase(Owner, PID_1, QStringLiteral("Gerador (GMG)"))
    {
        // First is the number of the first table entry and later entries count on from it, as
        // rowsFromTable shows with 83.
        AddRegRows(First, Rows);
    }
};

const QList<TRegRowDef> kFourRows = {
    {"Tensão mínima"},
    {"Limite de tempo de subtensão"},
    {"Confirmação de retorno de CRD e CGR", TRegRowKind::Combo},
    {"Frequência mínima"},
};

// The group inside a page of the given width, as a model frame holds it.
struct TGroupHost
{
    TBodyPage Page;
    TTestGroup *Group = nullptr;

    TGroupHost(const QList<TRegRowDef> &Rows, int Width)
    {
        // Page is declared before Group and already exists here, so it can be the owner. Nothing
        // in this struct deletes Group.
        Group = new TTestGroup(Page.get(), Rows);
        Page.Show(Group, Width, 600);
        // The two waits run the event loop so that posted layout events are delivered before and
        // after the sizing call; sizes read without them could be out of date.
        QTest::qWait(1);
        Group->ResizeGroupFrame();
        QTest::qWait(1);
    }
};

} // namespace

class tst_GroupBase : public QObject
{
    Q_OBJECT

private slots:
    void heightFormula()
    {
        // Four rows 80 high with top margins 8, the 25-high header, the
        // 33-high title and the group's own margin of 4.
        QCOMPARE(GroupHeight(4, 80, 8), 414);
    }

    void rowsFromTable()
    {
        QWidget page;
        // The blank middle entry uses up a number without making a row: "Um" becomes Reg383, 84
        // has no row and "Três" becomes Reg385.
        TTestGroup group(&page, {{"Um"}, {}, {"Três", TRegRowKind::Combo}}, 83);
        QCOMPARE(group.lblTitle()->text(), QStringLiteral("Gerador (GMG)"));
        QCOMPARE(group.GetProduct_ID(), PID_1);
        QCOMPARE(group.GetTemp_Reg_Array().size(), 2);
        QCOMPARE(group.GetTemp_Reg_Array().at(0)->objectName(), QStringLiteral("Reg383"));
        QCOMPARE(group.GetTemp_Reg_Array().at(1)->objectName(), QStringLiteral("Reg385"));
        QVERIFY(!group.findChild<QWidget *>("Reg384"));
        QVERIFY(qobject_cast<TfraRegCombo *>(group.GetTemp_Reg_Array().at(1)));
        QCOMPARE(group.GetTemp_Reg_Array().at(1)->parentWidget(), group.lytBody());
        QVERIFY(group.HasPasswordProtection());
        QVERIFY(!group.HasValidPassword());
    }

    void header_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("shown");
        // The two widths sit on either side of the limit: the column header shows from 750 pixels
        // up and is hidden at 749, while its labels keep their texts.
        QTest::newRow("750") << 750 << true;
        QTest::newRow("749") << 749 << false;
    }
    void header()
    {
        QFETCH(int, width);
        TGroupHost host(kFourRows, width);
        QCOMPARE(host.Group->width(), width);
        QTEST(host.Group->GridLayout1()->isVisible(), "shown");
        QCOMPARE(host.Group->findChild<QLabel *>("lblConfigured")->text(), QStringLiteral("Configurado"));
        QCOMPARE(host.Group->findChild<QLabel *>("lblNewValue")->text(), QStringLiteral("Novo valor"));
    }

    // The group fits its rows at every width; hidden rows keep their place.
    void fitsRows_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("rowHeight");
        QTest::newRow("760") << 760 << 33;
        QTest::newRow("520") << 520 << 33;
        QTest::newRow("240") << 240 << 66;
    }
    void fitsRows()
    {
        QFETCH(int, width);
        QFETCH(int, rowHeight);
        TGroupHost host(kFourRows, width);
        // At width 760 this is 4 * (33 + 8) + 62 = 226, and at 240, where rows are twice as high,
        // 4 * (66 + 8) + 62 = 358. The 25 of the header is counted even below 750, where the
        // header is hidden.
        const int expected = 4 * (rowHeight + 8) + 25 + 33 + 4;
        QCOMPARE(host.Group->height(), expected);
        for (TfraKeyValueBase *row : host.Group->GetTemp_Reg_Array())
            QCOMPARE(row->height(), rowHeight);
        for (TfraKeyValueBase *row : host.Group->GetTemp_Reg_Array()) {
            TRegistersProperty p;
            p.Value = 2;
            p.Max = 500;
            p.Unit = "V";
            p.Input_Register_List = {"Sem confirmação", "Contatos N/F", "Contatos N/A"};
            row->SetValue_Old(p);
        }
        SaveSettledScreenshot(host.Page.get(), QStringLiteral("group-%1").arg(width));
        host.Group->GetTemp_Reg_Array().at(1)->hide();
        host.Group->ResizeGroupFrame();
        QCOMPARE(host.Group->height(), expected);
        // The rows stand in table order.
        int y = -1;
        for (TfraKeyValueBase *row : host.Group->GetTemp_Reg_Array()) {
            // A hidden row's position need not be current, so it is left out of the order check.
            // Starting y at -1 lets a first row at 0 pass.
            if (row->isHidden())
                continue;
            QVERIFY(row->y() > y);
            y = row->y();
        }
    }

    // Narrowing the page re-fits the group without a call from outside.
    void refitsWhenNarrowed()
    {
        TGroupHost host(kFourRows, 760);
        host.Page->resize(240, 600);
        // The re-fit may need several passes of the event loop, so the macro polls until the
        // height reaches 358 or the time runs out.
        QTRY_COMPARE(host.Group->height(), 4 * (66 + 8) + 25 + 33 + 4);
    }

    void withoutRowsKeepsHeight()
    {
        QWidget page;
        TTestGroup group(&page, {});
        // An arbitrary height that the formula could not give: with no rows it would come to 62,
        // so 123 surviving proves that the group left its size alone.
        group.setFixedHeight(123);
        group.ResizeGroupFrame();
        QCOMPARE(group.height(), 123);
        QVERIFY(group.RegList().isEmpty());
    }

    void closeAllThenResize()
    {
        TGroupHost host(kFourRows, 760);
        const int height = host.Group->height();
        QCOMPARE(host.Group->RegList().size(), 4);
        // CloseAll empties the list of registers but not the frame, so the next ResizeGroupFrame
        // has to find the same four rows again and arrive at the same height.
        host.Group->CloseAll();
        QVERIFY(host.Group->RegList().isEmpty());
        host.Group->ResizeGroupFrame();
        QCOMPARE(host.Group->RegList().size(), 4);
        QCOMPARE(host.Group->height(), height);
    }

    void passwordGate_data()
    {
        QTest::addColumn<bool>("protection");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("protected, no password") << true << false << false;
        QTest::newRow("protected, valid password") << true << true << true;
        QTest::newRow("unprotected, no password") << false << false << true;
        QTest::newRow("unprotected, valid password") << false << true << true;
    }
    void passwordGate()
    {
        QFETCH(bool, protection);
        QFETCH(bool, valid);
        QWidget page;
        TTestGroup group(&page, kFourRows);
        group.SetHasPasswordProtection(protection);
        for (TfraKeyValueBase *row : group.GetTemp_Reg_Array())
            QVERIFY(row->lytValue()->isEnabled()); // storing the flag alone changes nothing
        // This setter applies the gate, so it must come after the protection flag. Rows end up
        // enabled when the group is unprotected or the password is valid. Passing false, the value
        // a new group already has, must still disable protected rows.
        group.SetHasValidPassword(valid);
        for (TfraKeyValueBase *row : group.GetTemp_Reg_Array())
            QTEST(row->lytValue()->isEnabled(), "enabled");
    }
};

QTEST_MAIN(tst_GroupBase)
#include "tst_GroupBase.moc"
