/*
 * Builds controller blocks from hand-written register values and checks what the status panel's
 * functions derive from them, without opening a window. Qt Test runs a _data() slot first and then
 * the slot of the same name once per row, which fetches the columns, builds its block through
 * Controller() and compares the result. Values takes the place of the model frame where a function
 * needs input logic, function names or switches, and a null pointer covers the case without one.
 * Expected numbers are worked out by hand from the registers, so a changed index, scale or breaker
 * rule shows up as a failing row.
 */
#include "Calvor.Controller.Registers.h"
#include "RegisterBlocks.h"
#include "Status.Panel.Rows.h"

#include <QLocale>
#include <QTest>

namespace {

// The default size of 60 leaves room for register 59, the highest one these tests set. Registers a
// test leaves out read as 0, which the "0 rpm" and "0,0 V" captions below rely on.
TControllerRegisters Controller(int product, const Registers &values = {}, int size = 60)
{
    return TControllerRegisters(Block(product, size, values));
}

// Derived values with the logic, the switches and the functions a test gives.
class Values : public IParamsDerivedValues
{
public:
    // Six entries, because product 15 shows six inputs, the largest count in auxRows_data().
    QList<bool> Logic = QList<bool>(6, false);
    // -1 means no switch is configured; 0 and up is the index of the input the switch is wired to.
    int Pressurestat = -1;
    int Thermostat = -1;

    QString Aux_Input_Function(int i) const override { return QStringLiteral("Função E%1").arg(i + 1); }
    // value() gives false for an index past the end, where operator[] would assert.
    bool Aux_Input_Logic(int i) const override { return Logic.value(i); }
    QString Aux_Output_Function(int i) const override { return QStringLiteral("Função S%1").arg(i + 1); }
    int HasPressurestatConfigured() const override { return Pressurestat; }
    int HasThermostatConfigured() const override { return Thermostat; }
    // The ratings stay at 0, as no test here sets or checks them.
    qint64 Mains_Voltage_Max() const override { return 0; }
    qint64 Genset_Voltage_Max() const override { return 0; }
    qint64 Genset_Current_Max() const override { return 0; }
    qint64 Genset_TC_Ratio() const override { return 0; }
    qint64 Nominal_Power() const override { return 0; }
};

// Some live readings: voltages, currents, powers, factors, frequencies.
const Registers kReadings = {
    {2, 380},  {3, 381},  {4, 382},  {5, 220},  {6, 221},  {7, 222},  {8, 50},   {9, 51},   {10, 52},
    {11, 600}, {30, 345}, {32, 115}, {33, 116}, {34, 117}, {35, 400}, {36, 30},  {37, 31},  {38, 32},
    {39, 90},  {40, 96},  {41, 95},  {42, 94},  {43, 97},  {44, 219}, {45, 218}, {46, 217}, {47, 127},
    {48, 128}, {49, 129}, {53, 599}, {56, 93},  {57, 96},  {58, 357}, {59, 61},
};

using Values4 = std::array<float, 4>;

} // namespace

// Test columns travel as QVariant, so both types need a metatype before addColumn() and QFETCH can
// use them. The macro has to stand at global scope, and it takes the alias Values4 because the
// comma in std::array<float, 4> would split its argument.
Q_DECLARE_METATYPE(Registers)
Q_DECLARE_METATYPE(Values4)

// What the panel's grids, rows, icons and fault list show for one block.
class tst_StatusPanelRows : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test. The expected captions use the Brazilian decimal comma, as
    // in "3,45 bar", so they must not depend on the locale of the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

    void gridValues_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<int>("leds");
        QTest::addColumn<bool>("mains");
        QTest::addColumn<int>("cell");
        QTest::addColumn<int>("kind");
        QTest::addColumn<Values4>("values");
        // Held as int because a value streamed into a row must have exactly the type of its
        // column; an enum value would not match addColumn<int>. The int(CELL_...) casts below are
        // there for the same reason.
        const int three = TPanelDisplayUpdate::Three, total = TPanelDisplayUpdate::Total,
                  apparent = TPanelDisplayUpdate::ApparentTotal;
        // Bits of the LED word in register 16: bit 4 is the genset breaker closed, bit 3 the mains
        // breaker closed.
        const int genset = Bits({4}), mains = Bits({3});
        QTest::newRow("genset frequency") << 12 << 0 << false << int(CELL_FREQ) << three << Values4{60, 0, 0, 0};
        // Voltages are shown whatever the breaker does: 220, 221 and 222 come straight from
        // registers 5 to 7.
        QTest::newRow("genset line-line, breaker open")
            << 12 << 0 << false << int(CELL_LINE_LINE) << three << Values4{220, 221, 222, 0};
        // With the breaker open the load is zero, although registers 8 to 10 still hold 50, 51 and
        // 52.
        QTest::newRow("genset load, breaker open") << 12 << 0 << false << int(CELL_LOAD) << three << Values4{};
        QTest::newRow("genset load") << 12 << genset << false << int(CELL_LOAD) << three << Values4{50, 51, 52, 0};
        // Powers are in tenths: registers 32 to 34 hold 115, 116 and 117, giving 11.5, 11.6 and
        // 11.7.
        QTest::newRow("genset active") << 12 << genset << false << int(CELL_POWER_ACTIVE) << three
                                       << Values4{11.5f, 11.6f, 11.7f, 0};
        // Power factors are in hundredths: 96, 95 and 94 in registers 40 to 42 become 0.96, 0.95
        // and 0.94.
        QTest::newRow("genset factor") << 12 << genset << false << int(CELL_POWER_FACTOR) << three
                                       << Values4{0.96f, 0.95f, 0.94f, 0};
        // The totals come in the order active, reactive, apparent, factor: 345, 93 and 357 in
        // tenths, then 96 in hundredths.
        QTest::newRow("genset total") << 12 << genset << false << int(CELL_TOTAL) << total
                                      << Values4{34.5f, 9.3f, 35.7f, 0.96f};
        QTest::newRow("genset total, breaker open") << 12 << 0 << false << int(CELL_TOTAL) << total << Values4{};
        QTest::newRow("mains frequency") << 12 << 0 << true << int(CELL_FREQ) << three << Values4{59.9f, 0, 0, 0};
        QTest::newRow("mains line-neutral") << 12 << 0 << true << int(CELL_LINE_NEUTRAL) << three
                                            << Values4{219, 218, 217, 0};
        // The same registers 8 to 10 feed the genset and the mains load. The closed breaker
        // decides which side shows them, so the next row, with the genset breaker closed, expects
        // zeros on the mains side.
        QTest::newRow("mains load, mains closed") << 12 << mains << true << int(CELL_LOAD) << three
                                                  << Values4{50, 51, 52, 0};
        QTest::newRow("mains load, mains open") << 12 << genset << true << int(CELL_LOAD) << three << Values4{};
        // This product has its own mains current in register 59, so 61 is shown with both breakers
        // open, in the first position alone.
        QTest::newRow("Nimbra mains load, open") << 302 << 0 << true << int(CELL_LOAD) << three
                                                 << Values4{61, 0, 0, 0};
        // 400 and 90 in tenths give 40 and 9, and the apparent power follows from them: √(40² +
        // 9²) = 41. The factor is 97 hundredths from register 43.
        QTest::newRow("Nimbra mains total") << 15 << 0 << true << int(CELL_TOTAL) << total
                                            << Values4{40, 9, 41, 0.97f};
        // These products show a single total, the apparent power 357 in tenths, and it appears on
        // either side even with the breakers open.
        QTest::newRow("Ra totals, apparent only") << 11 << 0 << false << int(CELL_TOTAL) << apparent
                                                  << Values4{35.7f, 0, 0, 0};
        QTest::newRow("Ra mains total") << 1 << 0 << true << int(CELL_TOTAL) << apparent << Values4{35.7f, 0, 0, 0};
    }

    void gridValues()
    {
        QFETCH(int, product);
        QFETCH(int, leds);
        QFETCH(bool, mains);
        QFETCH(int, cell);
        QFETCH(int, kind);
        QFETCH(Values4, values);
        Registers registers = kReadings;
        // kReadings leaves register 16 out, so the LED word comes from the row alone.
        registers << QPair<int, int>{16, leds};
        if (product == 15) // the derived mains apparent power: √(400² + 90²) = 410
            registers << QPair<int, int>{35, 400};
        const TPanelGridValues grid = PanelGridValuesOf(Controller(product, registers));
        const TPanelDisplayUpdate update = (mains ? grid.Mains : grid.Genset)[cell];
        QCOMPARE(int(update.Kind), kind);
        // QCOMPARE allows floats a small relative difference, so a scaled 115 need not match 11.5f
        // bit for bit. An expected 0 gets no such margin and has to be exactly 0.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(update.Values[i], values[i]);
    }

    void negativePowersKeepTheirSign()
    {
        // Registers are 16 bits wide, so -123 is stored as 65413. Read as signed it scales to
        // -12.3; read as unsigned it would show 6541.3. The genset breaker bit is set as in the
        // other power rows.
        const TPanelGridValues grid = PanelGridValuesOf(Controller(12, {{16, Bits({4})}, {32, -123 & 0xFFFF}}));
        QCOMPARE(grid.Genset[CELL_POWER_ACTIVE].Values[0], -12.3f);
    }

    void inputLed_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<bool>("bit");
        QTest::addColumn<bool>("logic");
        QTest::addColumn<bool>("led");
        // For these products the LED is on when the input bit equals the logic: bit clear with
        // logic false lights it, bit clear with logic true does not.
        for (int p : {1, 11, 12}) {
            QTest::addRow("%d, logic true, bit clear", p) << p << false << true << false;
            QTest::addRow("%d, logic true, bit set", p) << p << true << true << true;
            QTest::addRow("%d, logic false, bit clear", p) << p << false << false << true;
        }
        // Here the rule is reversed: the LED is on when the bit differs from the logic, so logic
        // true with the bit clear lights it.
        for (int p : {9, 13, 14, 15, 302}) {
            QTest::addRow("%d, logic true, bit clear", p) << p << false << true << true;
            QTest::addRow("%d, logic true, bit set", p) << p << true << true << false;
            QTest::addRow("%d, logic false, bit set", p) << p << true << false << true;
        }
        // Bit and logic differ in both rows, which would light the LED under the reversed rule;
        // without a rule it stays off.
        QTest::newRow("5 has no rule") << 5 << true << false << false;
        QTest::newRow("6 has no rule") << 6 << false << true << false;
    }

    void inputLed()
    {
        QFETCH(int, product);
        QFETCH(bool, bit);
        QFETCH(bool, logic);
        QFETCH(bool, led);
        Values values;
        // Input index 2 pairs with bit 2 of register 55, so one input is enough to exercise the
        // rule.
        values.Logic[2] = logic;
        const TControllerRegisters registers = Controller(product, {{55, bit ? Bits({2}) : 0}});
        QCOMPARE(GetInputLedState(registers, &values, 2), led);
        // Without derived values there is no logic to compare with, so the LED stays off whatever
        // the bit is.
        QCOMPARE(GetInputLedState(registers, nullptr, 2), false);
    }

    void auxRows_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<int>("inputs");
        QTest::addColumn<int>("outputs");
        QTest::newRow("1") << 1 << 5 << 4;
        QTest::newRow("12") << 12 << 5 << 4;
        QTest::newRow("13") << 13 << 5 << 3;
        QTest::newRow("14") << 14 << 5 << 3;
        QTest::newRow("9") << 9 << 5 << 4;
        QTest::newRow("302") << 302 << 5 << 4;
        QTest::newRow("15") << 15 << 6 << 6;
        // A product without auxiliary rows gets two empty lists.
        QTest::newRow("5") << 5 << 0 << 0;
    }

    void auxRows()
    {
        QFETCH(int, product);
        QFETCH(int, inputs);
        QFETCH(int, outputs);
        Values values;
        // Alternating logic lets neighbouring rows show both texts: true reads "Abrir p/ Ativar",
        // false reads "Fechar p/ Ativar".
        values.Logic = {true, false, true, false, true, false};
        // Output 2 (bit 9) and output 4 (bit 11) are on.
        const TPanelAuxRows rows = PanelAuxRowsOf(Controller(product, {{55, Bits({9, 11})}}), &values);
        QCOMPARE(rows.Inputs.size(), inputs);
        QCOMPARE(rows.Outputs.size(), outputs);
        // Product 5 has empty lists, so indexing them would fail. The other products have at least
        // five inputs and three outputs, which covers the indexes used here, and a wrong size has
        // already ended the test above.
        if (inputs) {
            QCOMPARE(rows.Inputs[0].Logic, QStringLiteral("Abrir p/ Ativar"));
            QCOMPARE(rows.Inputs[1].Logic, QStringLiteral("Fechar p/ Ativar"));
            QCOMPARE(rows.Inputs[1].Description, QStringLiteral("Função E2"));
            QCOMPARE(rows.Outputs[2].Description, QStringLiteral("Função S3"));
            QCOMPARE(rows.Outputs[1].Led, true);
            // Outputs start at bit 8, so index 0 is bit 8 and index 2 is bit 10. Both are clear
            // while their neighbour, bit 9, is set, which catches a shift by one.
            QCOMPARE(rows.Outputs[0].Led, false);
            QCOMPARE(rows.Outputs[2].Led, false);
        }
        // Without derived values there are no input rows, even for products that have inputs.
        QVERIFY(PanelAuxRowsOf(Controller(product), nullptr).Inputs.isEmpty());
    }

    void sensorIcons_data()
    {
        QTest::addColumn<Registers>("registers");
        QTest::addColumn<int>("pressurestat"); // -1: none; else the input
        QTest::addColumn<bool>("withValues");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("captionVisible");
        QTest::addColumn<int>("fontSize");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<bool>("pulse");
        const QColor white(Qt::white);
        // Bit 1 of register 54 says the oil pressure sensor is fitted.
        const int fitted = Bits({1});
        const int pressureFault = Bits({12}); // "Baixa Pressão do Óleo"
        // Register 14 holds hundredths of a bar, so 345 reads "3,45 bar". The next row shows that
        // trailing zeros are dropped: 400 reads "4 bar".
        QTest::newRow("fitted") << Registers{{54, fitted}, {14, 345}} << -1 << true << QStringLiteral("3,45 bar")
                                << true << 24 << white << false;
        QTest::newRow("fitted, whole bar") << Registers{{54, fitted}, {14, 400}} << -1 << true
                                           << QStringLiteral("4 bar") << true << 24 << white << false;
        // A pressure fault on a fitted sensor replaces the reading with an error text. The row
        // sets the fault LED, bit 6 of register 16, as well as the fault bit in register 21,
        // because the fault list stays empty while the LEDs are off.
        QTest::newRow("fitted, problem") << Registers{{54, fitted}, {14, 345}, {16, Bits({6})}, {21, pressureFault}}
                                         << -1 << true << QStringLiteral("Erro Sensor") << true << 24
                                         << kPanelCrimson << true;
        QTest::newRow("not fitted, no switch") << Registers{} << -1 << true << QStringLiteral("Sensor não configurado")
                                               << true << 19 << kPanelCrimson << true;
        // A pressure switch is set on input 0, but the test passes null instead of the values, so
        // the icon behaves as if there were no switch.
        QTest::newRow("not fitted, no model frame") << Registers{} << 0 << false
                                                    << QStringLiteral("Sensor não configurado") << true << 19
                                                    << kPanelCrimson << true;
        // With a switch the caption text is still set but hidden, and the colour alone carries the
        // state.
        QTest::newRow("switch, quiet") << Registers{} << 0 << true << QStringLiteral("Sensor não configurado") << false
                                       << 19 << white << false;
        // Input 0 off (LED off for product 12 with logic false and bit set) and a pressure fault.
        QTest::newRow("switch, problem") << Registers{{55, Bits({0})}, {16, Bits({6})}, {21, pressureFault}} << 0
                                         << true << QStringLiteral("Sensor não configurado") << false << 19
                                         << kPanelCrimson << true;
    }

    void sensorIcons()
    {
        QFETCH(Registers, registers);
        QFETCH(int, pressurestat);
        QFETCH(bool, withValues);
        QFETCH(QString, caption);
        QFETCH(bool, captionVisible);
        QFETCH(int, fontSize);
        QFETCH(QColor, colour);
        QFETCH(bool, pulse);
        Values values;
        values.Pressurestat = pressurestat;
        const TControllerRegisters block = Controller(12, registers);
        // Checks the block itself first, so a fault bit that is not read as a pressure problem
        // fails here with the fault list in the message and not later as a wrong colour. Comparing
        // with a QByteArray compares the tag's text, where two char pointers would compare
        // addresses.
        if (caption == QStringLiteral("Erro Sensor") || QTest::currentDataTag() == QByteArray("switch, problem"))
            QVERIFY2(block.GetHasPressureProblem(), qPrintable(block.GetFaults_List().join(',')));
        const TPanelSensorIcon icon = PanelStatusIconsOf(block, withValues ? &values : nullptr).Pressure;
        QCOMPARE(icon.Caption, caption);
        QCOMPARE(icon.CaptionVisible, captionVisible);
        QCOMPARE(icon.FontSize, fontSize);
        QCOMPARE(icon.Colour, colour);
        QCOMPARE(icon.Pulse, pulse);
    }

    void otherIcons_data()
    {
        QTest::addColumn<Registers>("registers");
        QTest::addColumn<QString>("temperature");
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("fuel");
        QTest::addColumn<bool>("fuelEnabled");
        QTest::addColumn<QString>("battery");
        // The battery is in tenths of a volt, so 137 reads "13,7 V"; temperature, speed and fuel
        // level are shown unscaled.
        QTest::newRow("all fitted") << Registers{{54, Bits({0, 2})}, {13, 81}, {15, 1800}, {28, 64}, {12, 137}}
                                    << "81 ºC" << "1800 rpm" << "64 %" << true << "13,7 V";
        // The sensor is fitted (bit 0 of register 54), but a level of 32767 counts as disabled:
        // the text changes while FuelEnabled stays true. The battery keeps its decimal, 240
        // reading "24,0 V".
        QTest::newRow("fuel 32767") << Registers{{54, Bits({0})}, {28, 32767}, {12, 240}} << "Desabilitado" << "0 rpm"
                                    << "Desabilitado" << true << "24,0 V";
        // With bit 0 of register 54 clear, the 50 in register 28 is ignored and the icon is
        // disabled.
        QTest::newRow("no fuel sensor") << Registers{{28, 50}} << "Desabilitado" << "0 rpm" << "Desabilitado" << false
                                        << "0,0 V";
    }

    void otherIcons()
    {
        QFETCH(Registers, registers);
        QFETCH(QString, temperature);
        QFETCH(QString, engine);
        QFETCH(QString, fuel);
        QFETCH(bool, fuelEnabled);
        QFETCH(QString, battery);
        const TPanelStatusIcons icons = PanelStatusIconsOf(Controller(12, registers), nullptr);
        if (temperature != QStringLiteral("Desabilitado"))
            QCOMPARE(icons.Temperature.Caption, temperature);
        QCOMPARE(icons.Engine, engine);
        QCOMPARE(icons.Fuel, fuel);
        QCOMPARE(icons.FuelEnabled, fuelEnabled);
        QCOMPARE(icons.Battery, battery);
    }

    void alarms_data()
    {
        QTest::addColumn<int>("leds");
        QTest::addColumn<bool>("alarm");
        QTest::addColumn<bool>("clear");
        QTest::addColumn<QColor>("colour"); // invalid: unchanged
        QTest::addColumn<bool>("pulse");
        QTest::addColumn<int>("items");
        // The masks hold a fault and a warning in every row, yet nothing is listed while both
        // alarm LEDs are off.
        QTest::newRow("quiet") << 0 << false << false << QColor() << false << 0;
        // Bit 5 of register 16 is the warning LED and bit 6 the fault LED. Either one fills both
        // lists, so two items are expected.
        QTest::newRow("warning") << Bits({5}) << true << false << kPanelYellow << false << 2;
        // Clearing depends on bit 1, manual mode, and not on the alarm; the last row enables it
        // with no alarm at all.
        QTest::newRow("fault, manual") << Bits({1, 6}) << true << true << kPanelCrimson << true << 2;
        // A fault outranks a warning: the colour is crimson and it pulses.
        QTest::newRow("both") << Bits({5, 6}) << true << false << kPanelCrimson << true << 2;
        QTest::newRow("manual only") << Bits({1}) << false << true << QColor() << false << 0;
    }

    void alarms()
    {
        QFETCH(int, leds);
        QFETCH(bool, alarm);
        QFETCH(bool, clear);
        QFETCH(QColor, colour);
        QFETCH(bool, pulse);
        QFETCH(int, items);
        // One fault (bit 0) and one warning (bit 1) in the masks.
        const TPanelAlarms alarms = PanelAlarmsOf(Controller(12, {{16, leds}, {19, 2}, {21, 1}}));
        QCOMPARE(alarms.Alarm, alarm);
        QCOMPARE(alarms.ClearEnabled, clear);
        // An alert colour that is not set becomes an invalid QColor, which equals the invalid
        // colour the quiet rows expect.
        QCOMPARE(alarms.AlertColour.value_or(QColor()), colour);
        QCOMPARE(alarms.AlertPulse, pulse);
        QCOMPARE(alarms.Faults.size() + alarms.Warnings.size(), items);
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its generated .moc has to be included here,
// after the class.
QTEST_MAIN(tst_StatusPanelRows)
#include "tst_StatusPanelRows.moc"
