/*
 * Checks how measured values become text and how a frame of four displays shows them. The first
 * tests call the text functions directly, with data tables that pair each input with its expected
 * string. The next ones build a fresh frame, feed it through its update methods, and compare both
 * the four texts and a pattern of which displays are shown. Texts depend on the process-wide
 * default locale, so that is reset before every test. The last tests cover a shared status icon
 * and save a picture of the widgets side by side.
 */
#include "Status.Icon.OneLabelBelow.h"
#include "Status.Measure.Display.h"
#include "Status.Measure.ThreeValues.h"
#include "TestScreenshot.h"
#include "uNumberText.h"
#include "uShapes.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QTest>

#include <limits>

// QTest keeps table cells as QVariant, so the enum must be a known metatype before addColumn and
// QFETCH can use it. The macro has to stay at global scope.
Q_DECLARE_METATYPE(TMeasureType)

namespace {

// Reads all four texts whether or not their display is shown, so tests can also check what was
// written to a hidden one.
QStringList Texts(const TfraStatusMeasureThreeValues &Frame)
{
    return {Frame.fraMeasureDisplay1()->Value(), Frame.fraMeasureDisplay2()->Value(),
            Frame.fraMeasureDisplay3()->Value(), Frame.fraMeasureDisplay4()->Value()};
}

// Which of the four displays are shown, as "1111".
QString Shown(const TfraStatusMeasureThreeValues &Frame)
{
    QString shown;
    // isHidden() reports a display's own hide state. isVisible() would be false for all four here,
    // because these tests never show the frame itself.
    for (auto *display : {Frame.fraMeasureDisplay1(), Frame.fraMeasureDisplay2(), Frame.fraMeasureDisplay3(),
                          Frame.fraMeasureDisplay4()})
        shown += display->isHidden() ? '0' : '1';
    return shown;
}

} // namespace

// QTest runs the private slots as tests in declaration order. A slot ending in _data fills the
// table for the test of the same name, which then runs once per row.
class tst_MeasureDisplays : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each data row. It undoes the Brazilian locale that
    // userDecimalSeparator() leaves as the default; without it, later texts would be expected with
    // a point but get a comma.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void numberTexts_data();
    void numberTexts();
    void measureText_data();
    void measureText();
    void userDecimalSeparator();

    void displayStartsEmpty();
    void frameStartsWithThreeDisplays();
    void updates_data();
    void updates();
    void updateKeepsTheFourthDisplayOfATotal();
    void hiddenDisplaysAreWrittenToo();

    void programStatusIcon();

    void screenshots();
};

void tst_MeasureDisplays::numberTexts_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("fixed");
    QTest::addColumn<QString>("shortest");

    QTest::newRow("whole") << 50.0f << 0 << "50" << "50";
    QTest::newRow("one decimal") << 60.0f << 1 << "60.0" << "60";
    QTest::newRow("negative") << -0.94f << 2 << "-0.94" << "-0.94";
    // The shortest text has just enough digits to identify the float. Formatting the same value as
    // a double would bring out extra digits after 16.666666.
    QTest::newRow("float fraction") << 100.0f / 6 << 1 << "16.7" << "16.666666";
    QTest::newRow("hundredths") << 156.0f / 100 << 2 << "1.56" << "1.56";
    // US English would normally group this as 65,535, so the row proves that grouping is off.
    QTest::newRow("large, no group separator") << 65535.0f << 1 << "65535.0" << "65535";
    QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN() << 1 << "NAN" << "NAN";
}

void tst_MeasureDisplays::numberTexts()
{
    QFETCH(float, value);
    QFETCH(int, decimals);
    QTEST(FixedDecimalText(value, decimals), "fixed");
    QTEST(ShortestDecimalText(value), "shortest");
}

void tst_MeasureDisplays::measureText_data()
{
    QTest::addColumn<TMeasureType>("type");
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("mains L-N") << TMeasureType::Mains_Line_Neutral << 127.0f << "127 V";
    QTest::newRow("mains L-L") << TMeasureType::Mains_Line_Line << 220.0f << "220 V";
    // Voltages carry no decimals and are rounded, not cut: 126.8 becomes 127.
    QTest::newRow("genset L-N") << TMeasureType::Genset_Line_Neutral << 126.8f << "127 V";
    QTest::newRow("genset L-L") << TMeasureType::Genset_Line_Line << 380.0f << "380 V";
    QTest::newRow("load") << TMeasureType::Load_Line_Neutral << 12.0f << "12 A";
    QTest::newRow("active") << TMeasureType::Power_True << 12.3f << "12.3 kW";
    QTest::newRow("reactive, negative") << TMeasureType::Power_Reactive << -4.5f << "-4.5 kVAr";
    QTest::newRow("apparent") << TMeasureType::Power_Apparent << 13.1f << "13.1 kVA";
    // Two blanks follow the number: the separator that precedes any unit, then the blank unit
    // itself.
    QTest::newRow("power factor: unit is one blank") << TMeasureType::Power_Factor << 0.95f << "0.95  ";
    QTest::newRow("frequency") << TMeasureType::Frequency << 60.0f << "60.0 Hz";
}

void tst_MeasureDisplays::measureText()
{
    QFETCH(TMeasureType, type);
    QFETCH(float, value);
    QTEST(MeasureText(type, value), "text");
}

void tst_MeasureDisplays::userDecimalSeparator()
{
    // The texts follow the default locale at the time of the call, so it must be set first. 1234.5
    // gets a decimal comma but no group separator.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QCOMPARE(MeasureText(TMeasureType::Frequency, 60), QStringLiteral("60,0 Hz"));
    QCOMPARE(MeasureText(TMeasureType::Power_Apparent, 1234.5f), QStringLiteral("1234,5 kVA"));
    QCOMPARE(ShortestDecimalText(1.5f), QStringLiteral("1,5"));
}

void tst_MeasureDisplays::displayStartsEmpty()
{
    TfraMeasureDisplay display;
    auto *label = display.findChild<QLabel *>("lblValue");
    QVERIFY(label);
    QVERIFY(display.findChild<QWidget *>("Line1"));
    QCOMPARE(label->text(), QStringLiteral("---"));
    // Tests the horizontal flag alone; vertical alignment flags may be set as well.
    QVERIFY(label->alignment() & Qt::AlignRight);
    display.SetValue(QStringLiteral("60.0 Hz"));
    QCOMPARE(label->text(), QStringLiteral("60.0 Hz"));
}

void tst_MeasureDisplays::frameStartsWithThreeDisplays()
{
    TfraStatusMeasureThreeValues frame;
    // The fourth display exists from the start and is merely hidden, so it is found by object name
    // like the others.
    for (int i = 1; i <= 4; ++i)
        QVERIFY(frame.findChild<TfraMeasureDisplay *>(QStringLiteral("fraMeasureDisplay%1").arg(i)));
    QCOMPARE(Shown(frame), QStringLiteral("1110"));
    QCOMPARE(frame.fraMeasureDisplay4()->toolTip(), QStringLiteral("Fator de potência médio"));
    QCOMPARE(Texts(frame), QStringList({"---", "---", "---", "---"}));
}

void tst_MeasureDisplays::updates_data()
{
    QTest::addColumn<int>("call"); // 0 Update, 1 UpdateTotal, 2 UpdateApparentTotal
    QTest::addColumn<TMeasureType>("type");
    // The length must suit the call: three values for 0, four for 1, one for 2. updates() indexes
    // the list without checking its size.
    QTest::addColumn<QList<float>>("values");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("texts");

    // All three values are written although one display is shown; the fourth keeps its
    // placeholder.
    QTest::newRow("frequency shows one") << 0 << TMeasureType::Frequency << QList<float>{60, 0, 0} << "1000"
                                         << QStringList{"60.0 Hz", "0.0 Hz", "0.0 Hz", "---"};
    // The pattern 1110 is the frame's starting state, which this update leaves alone.
    QTest::newRow("line-line keeps three") << 0 << TMeasureType::Genset_Line_Line << QList<float>{380, 381, 379}
                                           << "1110" << QStringList{"380 V", "381 V", "379 V", "---"};
    QTest::newRow("total shows four")
        << 1 << TMeasureType::Power_True << QList<float>{12.3f, -4.5f, 13.1f, -0.94f} << "1111"
        << QStringList{"12.3 kW", "-4.5 kVAr", "13.1 kVA", "-0.94  "};
    QTest::newRow("apparent total shows one") << 2 << TMeasureType::Power_Apparent << QList<float>{25.4f} << "1000"
                                              << QStringList{"25.4 kVA", "---", "---", "---"};
}

void tst_MeasureDisplays::updates()
{
    QFETCH(int, call);
    QFETCH(TMeasureType, type);
    QFETCH(QList<float>, values);
    TfraStatusMeasureThreeValues frame;
    if (call == 0)
        frame.Update(type, values[0], values[1], values[2]);
    else if (call == 1)
        frame.UpdateTotal(values[0], values[1], values[2], values[3]);
    else
        frame.UpdateApparentTotal(values[0]);
    QTEST(Shown(frame), "shown");
    QTEST(Texts(frame), "texts");
}

void tst_MeasureDisplays::updateKeepsTheFourthDisplayOfATotal()
{
    TfraStatusMeasureThreeValues frame;
    frame.UpdateTotal(12.3f, -4.5f, 13.1f, -0.94f);
    // Update() rewrites the first three texts only. The power factor from the total before it
    // stays in the fourth display, and stays shown.
    frame.Update(TMeasureType::Power_True, 1, 2, 3);
    QCOMPARE(Shown(frame), QStringLiteral("1111"));
    QCOMPARE(Texts(frame), QStringList({"1.0 kW", "2.0 kW", "3.0 kW", "-0.94  "}));

    frame.ShowThree();
    QCOMPARE(Shown(frame), QStringLiteral("1110"));
    frame.ShowOne();
    QCOMPARE(Shown(frame), QStringLiteral("1000"));
    // Only a frequency or a total changes what shows.
    frame.Update(TMeasureType::Load_Line_Neutral, 5, 6, 7);
    QCOMPARE(Shown(frame), QStringLiteral("1000"));
}

void tst_MeasureDisplays::hiddenDisplaysAreWrittenToo()
{
    TfraStatusMeasureThreeValues frame;
    // Hiding comes before the update, so the second and third texts are written while hidden.
    // ShowThree() then reveals them without another update.
    frame.ShowOne();
    frame.Update(TMeasureType::Load_Line_Neutral, 10, 11, 12);
    QCOMPARE(Texts(frame), QStringList({"10 A", "11 A", "12 A", "---"}));
    frame.ShowThree();
    QCOMPARE(frame.fraMeasureDisplay2()->Value(), QStringLiteral("11 A"));
}

void tst_MeasureDisplays::programStatusIcon()
{
    // Holds only while nothing earlier in this process has created the shared icon. A test that
    // calls CreateProgramStatusIcon() must therefore come after this one.
    QVERIFY(!ProgramStatusIcon());
    TfraStatusIconOneLabelBelow *icon = CreateProgramStatusIcon();
    QVERIFY(icon);
    // A second call returns the existing icon instead of building another.
    QCOMPARE(CreateProgramStatusIcon(), icon);
    QCOMPARE(ProgramStatusIcon(), icon);
    QVERIFY(!icon->isVisible());
    QVERIFY(icon->findChild<TShapeImage *>("imgStatus"));
    QVERIFY(icon->findChild<QLabel *>("lblStatusValue"));
    icon->setDisplayType(TDisplayType::Fuel);
    QCOMPARE(icon->DisplayType(), TDisplayType::Fuel);
}

void tst_MeasureDisplays::screenshots()
{
    QWidget panel;
    panel.setObjectName("panel");
    // The selector names the panel, so the dark background does not spread to the child widgets.
    panel.setStyleSheet("QWidget#panel { background: #262626; }");
    panel.setAttribute(Qt::WA_StyledBackground);
    auto *row = new QHBoxLayout(&panel);
    auto *frequency = new TfraStatusMeasureThreeValues;
    frequency->Update(TMeasureType::Frequency, 60, 0, 0);
    auto *voltages = new TfraStatusMeasureThreeValues;
    voltages->Update(TMeasureType::Genset_Line_Line, 380, 381, 379);
    auto *total = new TfraStatusMeasureThreeValues;
    total->UpdateTotal(12.3f, -4.5f, 13.1f, -0.94f);
    for (auto *frame : {frequency, voltages, total}) {
        frame->setFixedSize(90, 114);
        // addWidget() makes the panel the parent, so the frames, created without one, are deleted
        // with it.
        row->addWidget(frame);
    }
    auto *icon = new TfraStatusIconOneLabelBelow;
    icon->setFixedSize(icon->sizeHint());
    icon->lblStatusValue()->setText(QStringLiteral("1.5 bar"));
    row->addWidget(icon);
    panel.resize(480, 140);
    panel.show();
    // Wait for the window to be exposed before taking the picture, or it may not have been painted
    // yet.
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    SaveScreenshot(&panel, QStringLiteral("measure-displays"));
    QCOMPARE(frequency->fraMeasureDisplay1()->Value(), QStringLiteral("60.0 Hz"));
}

QTEST_MAIN(tst_MeasureDisplays)
#include "tst_MeasureDisplays.moc"
