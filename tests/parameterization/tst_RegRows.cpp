/*
 * Drives the register editor rows through real widgets: each test builds a row in a shown parent,
 * loads a configured word with SetValue_Old, edits or imports with SetValue_New, and reads the
 * word back with GetValue_New. The rule behind most tests is that a word survives unchanged until
 * an edit really changes it, even if the editor cannot display it. The alert is checked along the
 * way as the sign that the editor differs from the configured value. Other tests cover when list
 * handlers run, the mouse wheel on a combo box, and how a row rearranges itself at different
 * widths.
 */
#include "BodyPage.h"
#include "Frame.Params.Reg.Combo.h"
#include "Frame.Params.Reg.Date.h"
#include "Frame.Params.Reg.Factory.h"
#include "Frame.Params.Reg.SpinBox.h"
#include "Frame.Params.Reg.Switch.h"
#include "Frame.Params.Reg.Time.h"
#include "Params.Reg.Values.h"
#include "uFMXTComboBoxNoMouseWheel.h"
#include "uThemes.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <memory>

Q_DECLARE_METATYPE(TRegistersProperty)

namespace {

// The default limits span the whole word, so a test meets clamping only if it passes its own Min
// and Max. Value is the raw word; the editor shows Value * Scale.
TRegistersProperty Number(quint16 Value, double Scale = 1.0, quint16 Min = 0, quint16 Max = 0xFFFF)
{
    TRegistersProperty p;
    p.ID = 1;
    p.Value = Value;
    p.Min = Min;
    p.Max = Max;
    p.Scale = Scale;
    p.Product = PID_1;
    return p;
}

// Start is the raw value of the first option: with Start 1, raw 2 selects index 1, "B". With
// InputRegister set, the tests expect the raw word to be the option's place in the full list.
TRegistersProperty List(quint16 Value, const QStringList &Options, quint16 Start = 0, bool InputRegister = false)
{
    TRegistersProperty p = Number(Value);
    p.Input_Register_List = Options;
    p.List_Index_Start = Start;
    p.Is_Input_Register = InputRegister;
    return p;
}

// Time and date rows choose their bit layout by product, so the same word can mean different
// things: 450 reads as 07:30 for PID_12 but has no time layout for PID_10.
TRegistersProperty ForProduct(quint16 Value, TProduct_ID Product)
{
    TRegistersProperty p = Number(Value);
    p.Product = Product;
    return p;
}

const QStringList kAbc = {"A", "B", "C"};

// A row inside a plain parent of the given width, as a group holds it.
struct TRowHost
{
    TBodyPage Parent;
    // Created as a child of the parent widget, so this pointer does not own the row and must not
    // delete it.
    TfraKeyValueBase *Row = nullptr;

    // Shows the parent before the tests look at the row, because isVisible() is true only if all
    // ancestors are shown too. The width is set on the row itself before ResizeKeyValue arranges
    // its parts.
    TRowHost(TRegRowKind Kind, int Width = 760)
    {
        Row = CreateRegRow(Kind, Parent.get(), RegRowName(1), QStringLiteral("Tensão mínima"));
        Parent.Show(Row, Width, 120);
        Row->resize(Width, Row->height());
        Row->ResizeKeyValue();
    }
    // Gives null if the row is not a T, so T has to match the Kind passed to the constructor; the
    // tests use the result without checking it.
    template <class T> T *As() const { return qobject_cast<T *>(Row); }
};

} // namespace

// The editor rows as the user sees and edits them.
class tst_RegRows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Fixes the decimal comma that texts such as "60,0" expect, whatever the locale of the
        // machine. It has to happen before any row is built, and QtTest runs initTestCase ahead of
        // all other tests.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }

    void factoryMakesEachKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("editor");
        QTest::newRow("number") << int(TRegRowKind::SpinBox) << "TfraRegSpinBox" << "SpinBoxValue";
        QTest::newRow("list") << int(TRegRowKind::Combo) << "TfraRegCombo" << "cmbValue";
        QTest::newRow("switch") << int(TRegRowKind::Switch) << "TfraRegSwitch" << "switchValue";
        QTest::newRow("time") << int(TRegRowKind::Time) << "TfraRegTime" << "TimeEditValue";
        QTest::newRow("date") << int(TRegRowKind::Date) << "TfraRegDate" << "DateEditValue";
    }
    void factoryMakesEachKind()
    {
        QFETCH(int, kind);
        QFETCH(QString, editor);
        QWidget parent;
        TfraKeyValueBase *row = CreateRegRow(TRegRowKind(kind), &parent, RegRowName(123), "Rótulo");
        QVERIFY(row);
        QCOMPARE(row->parent(), &parent);
        // The object name does not carry the plain number: 123 gives "Reg423".
        QCOMPARE(row->objectName(), QStringLiteral("Reg423"));
        // QTEST compares with the named column of the current row, which is why className is not
        // fetched above.
        QTEST(QString::fromLatin1(row->metaObject()->className()), "className");
        QCOMPARE(row->lblKey()->text(), QStringLiteral("Rótulo"));
        QVERIFY(row->findChild<QWidget *>(editor));
        // These parts are looked up by object name, so renaming one in a row breaks the lookup.
        // The message names the part that is missing.
        for (const char *name : {"edtReadOnly", "imgAlert", "lytKey", "lytViewOnly", "lytValue", "lblKey"})
            QVERIFY2(row->findChild<QWidget *>(QLatin1String(name)), name);
        QVERIFY(!row->AlertShown());
    }

    // Given a value and not edited, every row gives back exactly that value
    // and shows no alert, whatever the value is.
    void roundTripWithoutEdits_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<TRegistersProperty>("description");
        QTest::addColumn<QString>("configured");
        const int N = int(TRegRowKind::SpinBox), L = int(TRegRowKind::Combo), S = int(TRegRowKind::Switch),
                  T = int(TRegRowKind::Time), D = int(TRegRowKind::Date);
        QTest::newRow("number, frequency") << N << Number(600, 0.1) << "60,0";
        QTest::newRow("number, times ten") << N << Number(25, 10) << "250";
        QTest::newRow("number, times five, odd") << N << Number(21, 5) << "105";
        // The configured text shows the real word, 500, although the editor can go no higher than
        // 400.
        QTest::newRow("number, above its maximum") << N << Number(500, 1, 0, 400) << "500";
        QTest::newRow("number, below its minimum") << N << Number(3, 1, 10, 400) << "3";
        QTest::newRow("list") << L << List(2, kAbc, 1) << "B";
        // With Start 1, raw 4 would be index 3, past the last option, so the number itself is
        // shown. Raw 0 in the next row falls before the first option and is treated alike.
        QTest::newRow("list, beyond") << L << List(4, kAbc, 1) << "4";
        QTest::newRow("list, below the start") << L << List(0, kAbc, 1) << "0";
        QTest::newRow("list, input register") << L << List(2, kAbc, 0, true) << "C";
        QTest::newRow("list, input register, none") << L << List(0xFFFF, kAbc, 0, true) << "65535";
        QTest::newRow("switch on") << S << Number(1) << "Habilitado";
        QTest::newRow("switch off") << S << Number(0) << "Desabilitado";
        // Any word but 1 tested here reads as off, yet 2 must come back as 2 and not be normalised
        // to 0.
        QTest::newRow("switch 2") << S << Number(2) << "Desabilitado";
        // Minutes since midnight: 7 * 60 + 30 = 450. The last valid minute is 1439, so 1440 in the
        // next row is shown as a number.
        QTest::newRow("time") << T << ForProduct(450, PID_12) << "07:30";
        QTest::newRow("time 1440") << T << ForProduct(1440, PID_12) << "1440";
        QTest::newRow("time 0xFFFF") << T << ForProduct(0xFFFF, PID_1) << "65535";
        // The packed layout keeps the minute in the low six bits and the hour above them: 7 * 64 +
        // 30 = 478 = 0x01DE.
        QTest::newRow("time, packed") << T << ForProduct(0x01DE, PID_6) << "07:30";
        QTest::newRow("time, no layout") << T << ForProduct(450, PID_10) << "450";
        // Layout A has the month in the high byte and the day in the low byte: 0x0C19 is 12 and
        // 25. The text is empty because a readable date appears in the separate read-only date
        // editor.
        QTest::newRow("date A") << D << ForProduct(0x0C19, PID_302) << "";
        QTest::newRow("date A 0") << D << ForProduct(0, PID_15) << "";
        QTest::newRow("date A 0x8000") << D << ForProduct(0x8000, PID_12) << "32768";
        // Layout B adds 512 for enabled, the day times 16, and the month: 512 + 1 * 16 + 9 = 537
        // is 1 September, enabled. In the same way 0x21D has month 13, which is no date, so its
        // number 541 is shown.
        QTest::newRow("date B") << D << ForProduct(537, PID_1) << "";
        QTest::newRow("date B 0") << D << ForProduct(0, PID_1) << "0";
        QTest::newRow("date B month 13") << D << ForProduct(0x21D, PID_13) << "541";
    }
    void roundTripWithoutEdits()
    {
        QFETCH(int, kind);
        QFETCH(TRegistersProperty, description);
        TRowHost host{TRegRowKind(kind)};
        host.Row->SetValue_Old(description);
        QCOMPARE(host.Row->GetValue_New(), description.Value);
        QVERIFY(!host.Row->AlertShown());
        QTEST(host.Row->edtReadOnly()->text(), "configured");
        // A second load of the same value changes nothing.
        host.Row->SetValue_Old(description);
        QCOMPARE(host.Row->GetValue_New(), description.Value);
        QVERIFY(!host.Row->AlertShown());
    }

    void numberEdits()
    {
        TRowHost host(TRegRowKind::SpinBox);
        auto *row = host.As<TfraRegSpinBox>();
        TRegistersProperty p = Number(25, 10);
        p.Unit = "A";
        row->SetValue_Old(p);
        QCOMPARE(row->SpinBoxValue()->value(), 250.0);
        QCOMPARE(row->lblUnit()->text(), QStringLiteral("A"));
        QCOMPARE(row->lblReadOnlyUnit()->text(), QStringLiteral("A"));
        // No increment is set, so one step is one raw unit: the scale of 10 takes 250 to 260,
        // which is raw 26.
        row->SpinBoxValue()->stepUp();
        QCOMPARE(row->SpinBoxValue()->value(), 260.0);
        QCOMPARE(row->GetValue_New(), quint16(26));
        QVERIFY(row->AlertShown());
        row->SpinBoxValue()->stepDown();
        QCOMPARE(row->GetValue_New(), quint16(25));
        // The alert follows the comparison with the configured value, not the fact that the user
        // touched the editor, so stepping back clears it.
        QVERIFY(!row->AlertShown());
    }

    void numberFrequency()
    {
        TRowHost host(TRegRowKind::SpinBox);
        auto *row = host.As<TfraRegSpinBox>();
        TRegistersProperty p = Number(600, 0.1);
        p.Increment = 0.1;
        row->SetValue_Old(p);
        QCOMPARE(row->SpinBoxValue()->decimals(), 1);
        QCOMPARE(row->SpinBoxValue()->text(), QStringLiteral("60,0"));
        row->SpinBoxValue()->stepUp();
        // The editor now holds 60.1, which has to come back as the whole word 601 despite the
        // binary fraction of 0.1.
        QCOMPARE(row->GetValue_New(), quint16(601));
        QVERIFY(row->AlertShown());
    }

    // A value the editor cannot hold comes back unchanged until the user
    // steps; then the editor's own value is written.
    void numberOutOfRange()
    {
        TRowHost host(TRegRowKind::SpinBox);
        auto *row = host.As<TfraRegSpinBox>();
        row->SetValue_Old(Number(500, 1, 0, 400));
        QCOMPARE(row->SpinBoxValue()->value(), 400.0);
        row->SpinBoxValue()->stepDown();
        QCOMPARE(row->GetValue_New(), quint16(399));
        row->SpinBoxValue()->stepUp();
        // Stepping up returns the editor to 400, the figure it showed right after loading. That
        // counts as unedited, so the word is the loaded 500 again and not 400.
        QCOMPARE(row->GetValue_New(), quint16(500));
    }

    void numberMinimumMeansDisabled()
    {
        TRowHost host(TRegRowKind::SpinBox);
        auto *row = host.As<TfraRegSpinBox>();
        TRegistersProperty p = Number(10, 1, 10, 100);
        // With this flag a value equal to Min reads as disabled: raw 10 with Min 10 replaces the
        // unit by the disabled label, and one step up to 11 brings the unit back.
        p.Has_To_USe_Min_As_Disabled = true;
        p.Unit = "s";
        row->SetValue_Old(p);
        QCOMPARE(row->edtReadOnly()->text(), QStringLiteral("Desabilitado"));
        QVERIFY(row->lblDisabled()->isVisible());
        QVERIFY(!row->lblUnit()->isVisible());
        QVERIFY(!row->AlertShown());
        row->SpinBoxValue()->stepUp();
        QVERIFY(!row->lblDisabled()->isVisible());
        QVERIFY(row->lblUnit()->isVisible());
        QVERIFY(row->AlertShown());
        QCOMPARE(row->GetValue_New(), quint16(11));
    }

    // An import the editor cannot hold is shown at the nearest limit, but,
    // like a configured value, given back unchanged until the user steps;
    // the configured value stays.
    void numberImport_data()
    {
        QTest::addColumn<int>("imported");
        QTest::addColumn<int>("shown");
        QTest::newRow("in range") << 300 << 300;
        QTest::newRow("above the maximum") << 0xFFFF << 400;
        QTest::newRow("below the minimum") << 0 << 10;
    }
    void numberImport()
    {
        QFETCH(int, imported);
        QFETCH(int, shown);
        TRowHost host(TRegRowKind::SpinBox);
        auto *row = host.As<TfraRegSpinBox>();
        row->SetValue_Old(Number(200, 1, 10, 400));
        row->SetValue_New(quint16(imported));
        QCOMPARE(int(row->SpinBoxValue()->value()), shown);
        // The imported word is returned, not the displayed one: 0xFFFF shows as 400 but still
        // reads back as 65535.
        QCOMPARE(int(row->GetValue_New()), imported);
        QCOMPARE(row->edtReadOnly()->text(), QStringLiteral("200"));
        QVERIFY(row->AlertShown());
        // A step writes what the editor then shows.
        if (shown == 400)
            row->SpinBoxValue()->stepDown();
        else
            row->SpinBoxValue()->stepUp();
        // The step above goes away from the limit, since a step up at 400 would change nothing.
        // The results are 399 from 400, 301 from 300, and 11 from 10.
        QCOMPARE(int(row->GetValue_New()), shown == 400 ? 399 : shown + 1);
    }

    void numberScaleFiveSnapsOnExit_data()
    {
        QTest::addColumn<int>("typed");
        QTest::addColumn<int>("kept");
        // Values snap to the nearest multiple of 5: 57 / 5 = 11.4 gives 11 and 55, while 58 / 5 =
        // 11.6 gives 12 and 60.
        QTest::newRow("57") << 57 << 55;
        QTest::newRow("58") << 58 << 60;
    }
    void numberScaleFiveSnapsOnExit()
    {
        QFETCH(int, typed);
        TRowHost host(TRegRowKind::SpinBox);
        auto *row = host.As<TfraRegSpinBox>();
        row->SetValue_Old(Number(10, 5));
        QCOMPARE(row->SpinBoxValue()->singleStep(), 5.0);
        row->SpinBoxValue()->setValue(typed);
        // setValue does not raise editingFinished, so the signal is emitted by hand to stand for
        // leaving the field, which is when the snapping is expected.
        emit row->SpinBoxValue()->editingFinished();
        QTEST(int(row->SpinBoxValue()->value()), "kept");
        QCOMPARE(int(row->GetValue_New()) * 5, int(row->SpinBoxValue()->value()));
    }

    void listEdits()
    {
        TRowHost host(TRegRowKind::Combo);
        auto *row = host.As<TfraRegCombo>();
        row->SetValue_Old(List(2, kAbc, 1));
        QCOMPARE(row->cmbValue()->currentIndex(), 1);
        QCOMPARE(row->GetValue_New(), quint16(2));
        row->cmbValue()->setCurrentIndex(2);
        // Index 2 plus the list start of 1 gives raw 3.
        QCOMPARE(row->GetValue_New(), quint16(3));
        QVERIFY(row->AlertShown());
        row->cmbValue()->setCurrentIndex(1);
        QVERIFY(!row->AlertShown());
    }

    // A value beyond the list is shown as its number with nothing selected;
    // choosing an option writes that option, choosing nothing again gives the
    // value back.
    void listValueBeyondOptions()
    {
        TRowHost host(TRegRowKind::Combo);
        auto *row = host.As<TfraRegCombo>();
        row->SetValue_Old(List(7, kAbc));
        QCOMPARE(row->cmbValue()->currentIndex(), -1);
        QCOMPARE(row->edtReadOnly()->text(), QStringLiteral("7"));
        row->cmbValue()->setCurrentIndex(0);
        QCOMPARE(row->GetValue_New(), quint16(0));
        QVERIFY(row->AlertShown());
        row->cmbValue()->setCurrentIndex(-1);
        QCOMPARE(row->GetValue_New(), quint16(7));
        QVERIFY(!row->AlertShown());
    }

    void listImport()
    {
        TRowHost host(TRegRowKind::Combo);
        auto *row = host.As<TfraRegCombo>();
        row->SetValue_Old(List(1, kAbc));
        row->SetValue_New(2);
        QCOMPARE(row->cmbValue()->currentText(), QStringLiteral("C"));
        QCOMPARE(row->GetValue_New(), quint16(2));
        QVERIFY(row->AlertShown());
        row->SetValue_New(9); // beyond the options: kept as it is
        QCOMPARE(row->cmbValue()->currentIndex(), -1);
        QCOMPARE(row->GetValue_New(), quint16(9));
        // The configured text still shows "B", raw 1, after two imports: SetValue_New changes the
        // new value and leaves the configured one alone.
        QCOMPARE(row->edtReadOnly()->text(), QStringLiteral("B"));
    }

    // In input-register mode the raw value is the text's place in the full
    // list, even when the row offers only part of it.
    void listInputRegisterPartialList()
    {
        TRowHost host(TRegRowKind::Combo);
        auto *row = host.As<TfraRegCombo>();
        row->SetValue_Old(List(0, kAbc, 0, true));
        row->cmbValue()->removeItem(1); // the group offers "A" and "C"
        QCOMPARE(row->GetValue_New(), quint16(0));
        row->cmbValue()->setCurrentIndex(1);
        QCOMPARE(row->cmbValue()->currentText(), QStringLiteral("C"));
        // "C" now sits at index 1 of the combo box but at place 2 of the full list, and the full
        // list decides the word.
        QCOMPARE(row->GetValue_New(), quint16(2));
    }

    // A group narrowing an input-register row's options: the selected text
    // stays while it is offered; a row without a selection (a word beyond
    // the list, or a function another input took) never gets one, and each
    // gives back the word it was given. The handler runs only when the
    // selection changed.
    void listOfferedOnly_data()
    {
        QTest::addColumn<int>("raw");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<bool>("alert");
        // The index moves from 2 to 1 because "B" is gone, but the selected text "C" stays, so
        // this does not count as a change.
        QTest::newRow("kept") << 2 << QStringList{"A", "C"} << 1 << false << false;
        // Losing the selected "B" clears the selection, runs the handler and raises the alert,
        // while the word read back remains 1.
        QTest::newRow("taken away") << 1 << QStringList{"A", "C"} << -1 << true << true;
        QTest::newRow("beyond the list, fewer") << 7 << QStringList{"A", "C"} << -1 << false << false;
        QTest::newRow("beyond the list, all") << 7 << kAbc << -1 << false << false;
        QTest::newRow("0xFFFF") << 0xFFFF << kAbc << -1 << false << false;
    }
    void listOfferedOnly()
    {
        QFETCH(int, raw);
        QFETCH(QStringList, offered);
        TRowHost host(TRegRowKind::Combo);
        auto *row = host.As<TfraRegCombo>();
        row->SetValue_Old(List(quint16(raw), kAbc, 0, true));
        int handled = 0;
        // Set after the load, so that the load's own report is not counted.
        row->SetListChangeHandler([&handled] { ++handled; });
        row->Offer(offered);
        QTEST(row->cmbValue()->currentIndex(), "selected");
        QTEST(handled == 1, "changed");
        // Needed beside the check above: a handler that ran twice would also give false there and
        // pass in the rows that expect no change.
        QCOMPARE(handled <= 1, true);
        QTEST(row->AlertShown(), "alert");
        QCOMPARE(int(row->GetValue_New()), raw);
        // Offered again, more or fewer: still nothing chosen by itself.
        row->Offer(kAbc);
        row->Offer(offered);
        QCOMPARE(int(row->GetValue_New()), raw);
        // A choice of the user's is what changes the word.
        row->cmbValue()->setCurrentIndex(int(offered.size()) - 1);
        QCOMPARE(row->GetValue_New(), quint16(kAbc.indexOf(offered.last())));
    }

    // A load reports the row's final state once; a group's handler takes the
    // place of the notification and sees the loaded value.
    void listChangeHandlers()
    {
        TRowHost host(TRegRowKind::Combo);
        auto *row = host.As<TfraRegCombo>();
        int notified = 0;
        row->SetOnChangeParameter([&] { ++notified; });
        row->SetValue_Old(List(2, kAbc));
        // Filling the options and selecting one of them must not be reported separately; the load
        // counts as one change.
        QCOMPARE(notified, 1);
        row->cmbValue()->setCurrentIndex(0);
        QCOMPARE(notified, 2);

        QList<int> seen;
        row->SetListChangeHandler([&] { seen.append(row->cmbValue()->currentIndex()); });
        row->SetValue_Old(List(1, kAbc));
        // The handler reads the combo box while it runs, so a 1 here proves that the new value was
        // already selected when it was called.
        QCOMPARE(seen, QList<int>({1}));
        QCOMPARE(notified, 2);
        row->RaiseChangeParameter();
        // A direct raise still reaches the notification while a list handler is set; the handler
        // takes over only the row's own change reports.
        QCOMPARE(notified, 3);
    }

    // The notification may re-bind itself while it runs.
    void listNotificationRebindsItself()
    {
        TRowHost host(TRegRowKind::Combo);
        auto *row = host.As<TfraRegCombo>();
        row->SetValue_Old(List(0, kAbc));
        int calls = 0;
        row->SetOnChangeParameter([&] {
            ++calls;
            // Replaces the callable that is being executed. The new one must wait for the next
            // change: if it also ran for this one, calls would be 101 instead of 1.
            row->SetOnChangeParameter([&] { calls += 100; });
        });
        row->cmbValue()->setCurrentIndex(1);
        QCOMPARE(calls, 1);
    }

    void comboWheel_data()
    {
        QTest::addColumn<bool>("dontUseWheel");
        QTest::addColumn<int>("index");
        QTest::newRow("wheel used") << false << 1;
        QTest::newRow("wheel left to the page") << true << 0;
    }
    void comboWheel()
    {
        QFETCH(bool, dontUseWheel);
        TComboBox combo;
        combo.addItems(kAbc);
        combo.setCurrentIndex(0);
        combo.setDontUseMouseWheel(dontUseWheel);
        combo.show();
        const QPointF at(combo.width() / 2.0, combo.height() / 2.0);
        // An angle delta of -120 is one wheel notch towards the user, which moves a combo box from
        // index 0 to 1.
        QWheelEvent wheel(at, combo.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&combo, &wheel);
        QTEST(combo.currentIndex(), "index");
        // Qt passes a wheel event that a widget has not accepted on to its parent, which is how
        // the page gets to scroll.
        QCOMPARE(wheel.isAccepted(), !dontUseWheel);
    }

    void switchEdits()
    {
        TRowHost host(TRegRowKind::Switch);
        auto *row = host.As<TfraRegSwitch>();
        row->SetValue_Old(Number(2));
        QVERIFY(!row->switchValue()->isChecked());
        QCOMPARE(row->lblInfo()->text(), QStringLiteral("Desabilitado"));
        QTest::mouseClick(row->switchValue(), Qt::LeftButton);
        QCOMPARE(row->lblInfo()->text(), QStringLiteral("Habilitado"));
        QCOMPARE(row->GetValue_New(), quint16(1));
        QVERIFY(row->AlertShown());
        QTest::mouseClick(row->switchValue(), Qt::LeftButton);
        // Switching off again restores the loaded 2, not 0. With 1 configured, as below, there is
        // no such word to restore and off is written as 0.
        QCOMPARE(row->GetValue_New(), quint16(2));
        QVERIFY(!row->AlertShown());
        row->SetValue_Old(Number(1));
        QTest::mouseClick(row->switchValue(), Qt::LeftButton);
        QCOMPARE(row->GetValue_New(), quint16(0));
    }

    void timeEdits_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<int>("raw");
        QTest::addColumn<int>("edited"); // 18:05
        QTest::newRow("minutes") << 12 << 450 << 1085;
        // The edited time 18:05 in the packed layout is 18 * 64 + 5 = 1157; in minutes, above, it
        // is 18 * 60 + 5 = 1085.
        QTest::newRow("packed") << 6 << 0x01DE << 1157;
        QTest::newRow("not a time of day") << 1 << 1440 << 1085;
        // Without a time layout an edit cannot be encoded, and 0xFFFF comes back instead.
        // Returning to the time first shown still restores 450.
        QTest::newRow("no layout") << 10 << 450 << 0xFFFF;
    }
    void timeEdits()
    {
        QFETCH(int, product);
        QFETCH(int, raw);
        TRowHost host(TRegRowKind::Time);
        auto *row = host.As<TfraRegTime>();
        row->SetValue_Old(ForProduct(quint16(raw), TProduct_ID(product)));
        // Remembers whatever the editor shows after the load, even for 1440, which is no time of
        // day. Setting it again has to bring back the raw word, not an encoding of the displayed
        // time.
        const QTime shown = row->TimeEditValue()->time();
        row->TimeEditValue()->setTime(QTime(18, 5));
        QTEST(int(row->GetValue_New()), "edited");
        QVERIFY(row->AlertShown());
        row->TimeEditValue()->setTime(shown);
        QCOMPARE(int(row->GetValue_New()), raw);
        QVERIFY(!row->AlertShown());
    }

    void dateShowsConfiguredDate()
    {
        TRowHost host(TRegRowKind::Date);
        auto *row = host.As<TfraRegDate>();
        row->SetValue_Old(ForProduct(0x0C19, PID_302));
        // The word holds only month and day, so the editor fills in the current year.
        const QDate christmas(QDate::currentDate().year(), 12, 25);
        QVERIFY(row->dtedtReadOnly()->IsChecked());
        QCOMPARE(row->dtedtReadOnly()->Date(), christmas);
        QCOMPARE(row->DateEditValue()->Date(), christmas);
        QCOMPARE(row->DateEditValue()->DateEdit()->displayFormat(), QStringLiteral("dd/MM"));
        QCOMPARE(row->DateEditValue()->DateEdit()->text(), QStringLiteral("25/12"));
        QVERIFY(row->edtReadOnly()->text().isEmpty());
        // Keeps clicks from reaching the configured date, whose check box would otherwise react
        // like the one in the editor.
        QVERIFY(row->dtedtReadOnly()->testAttribute(Qt::WA_TransparentForMouseEvents));
    }

    void dateEdits_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<int>("raw");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<int>("unchecked"); // after unchecking
        // In layout A unchecking sets the top bit and keeps the date: 0x0C19 becomes 0x8C19.
        QTest::newRow("A") << 302 << 0x0C19 << true << 0x8C19;
        // In layout B unchecking drops the 512 and keeps day and month, leaving 16 + 9 = 25.
        QTest::newRow("B") << 1 << 537 << true << 16 + 9;
    }
    void dateEdits()
    {
        QFETCH(int, product);
        QFETCH(int, raw);
        TRowHost host(TRegRowKind::Date);
        auto *row = host.As<TfraRegDate>();
        row->SetValue_Old(ForProduct(quint16(raw), TProduct_ID(product)));
        QTEST(row->DateEditValue()->IsChecked(), "checked");
        // click() behaves like the user's click and also emits clicked, which setChecked would not
        // do.
        row->DateEditValue()->CheckBox()->click();
        QTEST(int(row->GetValue_New()), "unchecked");
        QVERIFY(row->AlertShown());
        row->DateEditValue()->CheckBox()->click();
        QCOMPARE(int(row->GetValue_New()), raw);
        QVERIFY(!row->AlertShown());
    }

    // A never-configured date (layout A, 0) reads disabled, 1 January, and
    // is written back as 0 until the user sets a date.
    void dateNeverConfigured()
    {
        TRowHost host(TRegRowKind::Date);
        auto *row = host.As<TfraRegDate>();
        row->SetValue_Old(ForProduct(0, PID_15));
        QVERIFY(!row->DateEditValue()->IsChecked());
        QCOMPARE(row->DateEditValue()->Date(), QDate(QDate::currentDate().year(), 1, 1));
        QCOMPARE(row->GetValue_New(), quint16(0));
        row->DateEditValue()->CheckBox()->click();
        // Checking the box is enough to set a date: the 1 January on display is written as month
        // 1, day 1.
        QCOMPARE(row->GetValue_New(), quint16(0x0101));
    }

    void dateImport()
    {
        TRowHost host(TRegRowKind::Date);
        auto *row = host.As<TfraRegDate>();
        // 0x8501 is 1 May with the disabled bit set, so the configured side stays unchecked while
        // the imported 25 December is checked in the editor.
        row->SetValue_Old(ForProduct(0x8501, PID_12));
        row->SetValue_New(0x0C19);
        QVERIFY(row->DateEditValue()->IsChecked());
        QVERIFY(!row->dtedtReadOnly()->IsChecked());
        QCOMPARE(row->GetValue_New(), quint16(0x0C19));
        QVERIFY(row->AlertShown());
    }

    void widths_data()
    {
        QTest::addColumn<int>("firstWidth");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("configuredShown");
        QTest::addColumn<bool>("editorBesideLabel");
        // A height of 33 is one line and 66 is two. As the width shrinks, the configured value is
        // hidden first, and then the editor moves below the label.
        QTest::newRow("760") << 760 << 760 << 33 << true << true;
        QTest::newRow("520") << 520 << 520 << 33 << false << true;
        QTest::newRow("240") << 240 << 240 << 66 << false << false;
        // A row laid out narrow before its page had its width, then widened.
        QTest::newRow("240, then 1100") << 240 << 1100 << 33 << true << true;
        QTest::newRow("520, then 1280") << 520 << 1280 << 33 << true << true;
        QTest::newRow("1280, then 240") << 1280 << 240 << 66 << false << false;
    }
    void widths()
    {
        QFETCH(int, firstWidth);
        QFETCH(int, width);
        for (TRegRowKind kind : {TRegRowKind::SpinBox, TRegRowKind::Combo, TRegRowKind::Switch, TRegRowKind::Time,
                                 TRegRowKind::Date}) {
            TRowHost host(kind, firstWidth);
            // The second width is applied without calling ResizeKeyValue, so the row has to
            // rearrange itself on the resize or on the load that follows.
            if (width != firstWidth) {
                host.Parent.Show(host.Row, width, 120);
                host.Row->resize(width, host.Row->height());
            }
            TRegistersProperty p = kind == TRegRowKind::Combo ? List(1, kAbc)
                                   : kind == TRegRowKind::Date ? ForProduct(0x0C19, PID_12)
                                                               : ForProduct(450, PID_12);
            p.Unit = kind == TRegRowKind::SpinBox ? "V" : "";
            host.Row->SetValue_Old(p);
            // Lets the event loop run once, so that pending layout and resize events are handled
            // before positions and visibility are checked.
            QTest::qWait(1);
            QTEST(host.Row->height(), "height");
            QWidget *viewOnly = host.Row->findChild<QWidget *>("lytViewOnly");
            QWidget *value = host.Row->findChild<QWidget *>("lytValue");
            QTEST(viewOnly->isVisible(), "configuredShown");
            // A y of 0 puts the editor on the label's line; below the label it would be greater.
            QTEST(value->y() == 0, "editorBesideLabel");
            QCOMPARE(host.Row->edtReadOnly()->text().isEmpty(), kind == TRegRowKind::Date);
            SaveSettledScreenshot(host.Parent.get(), QStringLiteral("row-%1-%2").arg(host.Row->metaObject()->className()).arg(width));
        }
    }
};

// Unlike a test without a GUI, these rows are widgets and need the QApplication that QTEST_MAIN
// creates.
QTEST_MAIN(tst_RegRows)
#include "tst_RegRows.moc"
