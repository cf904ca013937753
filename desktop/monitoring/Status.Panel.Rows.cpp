/*
 * Turns one controller register block into plain values for display and keeps no state between
 * calls. Two constant tables drive it: one gives object names and captions by cell, the other
 * gives layout by product number, which also decides how many auxiliary rows are built and whether
 * the totals are apparent power only. The grid values are laid down in layers, so later steps
 * deliberately overwrite earlier ones. The LED state of an input is used twice: in the auxiliary
 * rows, and as the reading of a pressure or temperature switch when no sensor is fitted. The
 * derived values may be null; the rows are then empty and the icons behave as if no switch were
 * set up.
 */
#include "Status.Panel.Rows.h"

#include "Calvor.Controller.Models.h"

#include <QLocale>

// The trailing space is part of the text. It holds accented letters, so it has to be decoded as
// UTF-8, not Latin-1.
const char *const kNoFaultsText = "Não há falha ou aviso ";

namespace {

struct TCellNames
{
    const char *GensetCell;
    const char *GensetDisplay;
    const char *GensetCaption;
    const char *MainsCell;
    const char *MainsDisplay;
    const char *MainsCaption;
};

// Indexed by TPanelCell, so the rows must stay in the order of that enum; a swapped row would put
// names and captions on the wrong cell. The spelling of the names is irregular (statusLoad but
// StatusPowerTotal), so one cannot be derived from another.
const TCellNames kCells[CELL_COUNT] = {
    {"lytGensetFreq", "statusGensetFreq", "Frequência", "lytMainsFreq", "MainsStatusFreq", "Frequência"},
    {"lytGensetLineLine", "statusGensetLineLine", "Gerador F-F", "lytMainsLineLine", "MainsStatusLineLine",
     "Rede F-F"},
    {"lytGensetLineNeutral", "statusGensetLineNeutral", "Gerador F-N", "lytMainsLineNeutral",
     "MainsStatusLineNeutral", "Rede F-N"},
    {"lytLoad", "statusLoad", "Carga", "lytMainsLoad", "MainsStatusLoad", "Carga"},
    {"lytPowerActive", "statusPowerActive", "Pot. Ativa", "lytMainsPowerActive", "MainsStatusPowerActive",
     "Pot. Ativa"},
    {"lytPowerReactive", "statusPowerReactive", "Pot. Reativa", "lytMainsPowerReactive",
     "MainsStatusPowerReactive", "Pot. Reativa"},
    {"lytPowerApparent", "statusPowerApparent", "Pot. Aparente", "lytMainsPowerApparent",
     "MainsStatusPowerApparent", "Pot. Aparente"},
    {"lytPowerFactor", "statusPowerFactor", "Fator Potência", "lytMainsPowerFactor", "MainsStatusPowerFactor",
     "Fator Potência"},
    {"lytTotal", "StatusPowerTotal", "Total", "lytMainsPowerTotal", "MainsStatusPowerTotal", "Total"},
};

constexpr TPanelShow U = TPanelShow::Untouched;
constexpr TPanelShow H = TPanelShow::Hidden;
constexpr TPanelShow T = TPanelShow::ThreePhase;

// Cells in the order freq, line-line, line-neutral, load, active, reactive,
// apparent, factor, total.
const QVector<TPanelLayoutRule> &LayoutRules()
{
    // Built once, on the first call. A field a rule leaves out keeps its default, which is
    // untouched, zero rows or no caption. Hidden rows count from 1 and start after the written
    // ones: products 13 and 14 write 3 outputs and hide 4, 5 and 6. No product number appears in
    // two rules; if one did, the earlier rule would win.
    static const QVector<TPanelLayoutRule> rules = {
        {.Products = {1, 11}, .InputRows = 5, .OutputRows = 4, .HiddenInputRows = {6}, .HiddenOutputRows = {5, 6},
         .GensetCells = {U, U, T, U, H, H, H, H, T}, .MainsCells = {U, U, T, U, H, H, H, H, T},
         .GensetLineLineValues = T, .GensetLoadValues = T, .MainsLineLineValues = T, .MainsLoadValues = T,
         .TotalCaption = QStringLiteral("Pot. Aparente"), .ApparentTotals = true},
        {.Products = {12}, .InputRows = 5, .OutputRows = 4, .HiddenInputRows = {6}, .HiddenOutputRows = {5, 6},
         .GensetCells = {U, U, T, U, T, T, T, T, T}, .MainsCells = {U, U, T, U, T, T, T, T, T},
         .GensetLineLineValues = T, .GensetLoadValues = T, .MainsLineLineValues = T, .MainsLoadValues = T,
         .TotalCaption = QStringLiteral("Total")},
        {.Products = {13, 14}, .InputRows = 5, .OutputRows = 3, .HiddenInputRows = {6},
         .HiddenOutputRows = {4, 5, 6},
         .GensetCells = {U, U, H, U, H, H, H, H, H}, .MainsCells = {H, U, H, U, H, H, H, H, H},
         .GensetLineLineValues = H, .GensetLoadValues = H, .MainsLineLineValues = T, .MainsLoadValues = H},
        {.Products = {9, 302}, .InputRows = 5, .OutputRows = 4, .HiddenInputRows = {6}, .HiddenOutputRows = {5, 6},
         .GensetCells = {U, U, U, U, U, U, U, U, U}, .MainsCells = {U, U, U, U, H, H, H, H, U},
         .MainsLoadValues = H},
        {.Products = {15}, .InputRows = 6, .OutputRows = 6,
         .GensetCells = {U, U, U, U, U, U, U, U, U}, .MainsCells = {U, U, U, U, H, H, H, H, U},
         .MainsLoadValues = H},
    };
    return rules;
}

TPanelDisplayUpdate Three(TMeasureType Type, float A, float B, float C)
{
    // The fourth slot is unused but set to 0, because comparing two updates compares all four
    // values.
    return {TPanelDisplayUpdate::Three, Type, {A, B, C, 0}};
}

TPanelDisplayUpdate Total(float P, float Q, float S, float Pf)
{
    // The order of the slots is fixed: active, reactive, apparent, factor.
    return {TPanelDisplayUpdate::Total, TMeasureType::Power_True, {P, Q, S, Pf}};
}

TPanelDisplayUpdate ApparentTotal(float S)
{
    return {TPanelDisplayUpdate::ApparentTotal, TMeasureType::Power_Apparent, {S, 0, 0, 0}};
}

QString ShortestDecimal(double Value)
{
    // Gives the fewest digits that still read back as the same number, with the default locale's
    // decimal sign: 2.5 stays at one decimal and 3.0 becomes 3.
    return QLocale().toString(Value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

// These lookups do not check the index, so Cell must be below CELL_COUNT.
QString GensetCellName(TPanelCell Cell) { return QString::fromLatin1(kCells[Cell].GensetCell); }
QString GensetDisplayName(TPanelCell Cell) { return QString::fromLatin1(kCells[Cell].GensetDisplay); }
QString MainsCellName(TPanelCell Cell) { return QString::fromLatin1(kCells[Cell].MainsCell); }
QString MainsDisplayName(TPanelCell Cell) { return QString::fromLatin1(kCells[Cell].MainsDisplay); }

QString CellCaption(bool Mains, TPanelCell Cell)
{
    // Captions carry accents and are read as UTF-8, unlike the plain ASCII object names above.
    return QString::fromUtf8(Mains ? kCells[Cell].MainsCaption : kCells[Cell].GensetCaption);
}

const TPanelLayoutRule &PanelLayoutRuleOf(quint16 Product)
{
    // Static because the function returns a reference. With its zero row counts, a product without
    // a rule also gets no auxiliary rows.
    static const TPanelLayoutRule none;
    for (const TPanelLayoutRule &rule : LayoutRules())
        if (rule.Products.contains(Product))
            return rule;
    return none;
}

std::optional<bool> ApplyShow(TPanelShow Show, bool ThreePhase)
{
    switch (Show) {
    case TPanelShow::Untouched: return std::nullopt;
    case TPanelShow::Shown: return true;
    case TPanelShow::Hidden: return false;
    case TPanelShow::ThreePhase: return ThreePhase;
    }
    // Reached only by a value outside the enum, which is treated as untouched.
    return std::nullopt;
}

TPanelGridValues PanelGridValuesOf(const TControllerRegisters &r)
{
    // Registers hold scaled whole numbers; dividing by a float keeps the fraction, so 598 with
    // scale 10 gives 59.8.
    const auto v = [&](int Index, float Scale = 1) { return r.GetRegisterValueByIndex(Index) / Scale; };
    const TControllerLeds leds = r.LEDs_Status();
    TPanelGridValues g;

    g.Genset[CELL_LINE_NEUTRAL] = Three(TMeasureType::Genset_Line_Neutral, v(47), v(48), v(49));
    g.Genset[CELL_LINE_LINE] = Three(TMeasureType::Genset_Line_Line, v(5), v(6), v(7));
    g.Genset[CELL_FREQ] = Three(TMeasureType::Frequency, v(11, 10), 0, 0);

    // The load readings, shown on each side while its breaker is closed
    // (else 0): the controller measures one load, whichever side feeds it.
    const auto loadReadings = [&](std::array<TPanelDisplayUpdate, CELL_COUNT> &Side, bool Closed) {
        const auto on = [&](float Value) { return Closed ? Value : 0.0f; };
        Side[CELL_LOAD] = Three(TMeasureType::Load_Line_Neutral, on(v(8)), on(v(9)), on(v(10)));
        Side[CELL_POWER_ACTIVE] = Three(TMeasureType::Power_True, on(v(32, 10)), on(v(33, 10)), on(v(34, 10)));
        Side[CELL_POWER_REACTIVE] =
            Three(TMeasureType::Power_Reactive, on(v(36, 10)), on(v(37, 10)), on(v(38, 10)));
        Side[CELL_POWER_APPARENT] =
            Three(TMeasureType::Power_Apparent, on(v(100, 10)), on(v(101, 10)), on(v(102, 10)));
        Side[CELL_POWER_FACTOR] =
            Three(TMeasureType::Power_Factor, on(v(40, 100)), on(v(41, 100)), on(v(42, 100)));
        Side[CELL_TOTAL] = Total(on(v(30, 10)), on(v(56, 10)), on(v(58, 10)), on(v(57, 100)));
    };
    // LED bit 4 stands for the genset breaker and bit 3, below, for the mains breaker. With both
    // closed, both sides show the same load readings.
    loadReadings(g.Genset, leds.GetBit(4));

    g.Mains[CELL_LINE_NEUTRAL] = Three(TMeasureType::Mains_Line_Neutral, v(44), v(45), v(46));
    g.Mains[CELL_LINE_LINE] = Three(TMeasureType::Mains_Line_Line, v(2), v(3), v(4));
    g.Mains[CELL_FREQ] = Three(TMeasureType::Frequency, v(53, 10), 0, 0);
    loadReadings(g.Mains, leds.GetBit(3));

    // Must follow loadReadings, whose load and total cells it replaces. These products have
    // separate mains registers, shown whether or not the mains breaker is closed.
    if (LiveProductModel(r.GetProduct()).NimbraLine) {
        g.Mains[CELL_LOAD] = Three(TMeasureType::Load_Line_Neutral, v(59), 0, 0);
        g.Mains[CELL_TOTAL] = Total(v(35, 10), v(39, 10), v(103, 10), v(43, 100));
    }
    // Comes last so that it wins over both earlier totals. Register 58 is read again without the
    // breaker test, so an open breaker does not turn it into 0.
    if (PanelLayoutRuleOf(r.GetProduct()).ApparentTotals) {
        g.Genset[CELL_TOTAL] = ApparentTotal(v(58, 10));
        g.Mains[CELL_TOTAL] = ApparentTotal(v(58, 10));
    }
    return g;
}

bool GetInputLedState(const TControllerRegisters &Registers, const IParamsDerivedValues *Values, int i)
{
    if (!Values)
        return false;
    // The exclusive or is true when bit and logic differ. With bit 1 and logic 1 it is false, so
    // an inverted model lights the LED and a direct one leaves it dark.
    const bool bit = Registers.GetAuxInputBit(i);
    const bool logic = Values->Aux_Input_Logic(i);
    switch (LiveProductModel(Registers.GetProduct()).InputLed) {
    case INPUT_LED_INVERTED: return !(bit ^ logic);
    case INPUT_LED_DIRECT: return bit ^ logic;
    case INPUT_LED_NONE: return false;
    }
    return false;
}

TPanelAuxRows PanelAuxRowsOf(const TControllerRegisters &Registers, const IParamsDerivedValues *Values)
{
    TPanelAuxRows rows;
    if (!Values)
        return rows;
    const TPanelLayoutRule &rule = PanelLayoutRuleOf(Registers.GetProduct());
    for (int i = 0; i < rule.InputRows; ++i) {
        rows.Inputs.append({Values->Aux_Input_Function(i),
                            Values->Aux_Input_Logic(i) ? QStringLiteral("Abrir p/ Ativar")
                                                       : QStringLiteral("Fechar p/ Ativar"),
                            GetInputLedState(Registers, Values, i)});
    }
    // Outputs share the bit field with the inputs, starting at bit 8: output 0 reads bit 8 and
    // output 5 reads bit 13. The bit is shown as it is, with no logic applied, hence the empty
    // logic text.
    for (int i = 0; i < rule.OutputRows; ++i)
        rows.Outputs.append({Values->Aux_Output_Function(i), QString(), Registers.GetAuxInputBit(8 + i)});
    return rows;
}

namespace {

// The pressure and temperature icons share their rule.
TPanelSensorIcon SensorIcon(bool Fitted, const QString &Reading, bool Problem, int SwitchInput, bool SwitchProblem)
{
    // A fitted sensor decides the icon alone and the switch is ignored. Otherwise SwitchInput is
    // the index of the input acting as switch, negative for none, and SwitchProblem sets colour
    // and pulse.
    TPanelSensorIcon icon;
    icon.Caption = Fitted ? Reading : QStringLiteral("Desabilitado");
    if (Fitted) {
        icon.Colour = Problem ? kPanelCrimson : QColor(Qt::white);
        icon.Pulse = Problem;
        if (Problem)
            icon.Caption = QStringLiteral("Erro Sensor");
        return icon;
    }
    icon.Caption = QStringLiteral("Sensor não configurado");
    icon.FontSize = 19;
    icon.Colour = kPanelCrimson;
    if (SwitchInput < 0) {
        // No input is set up as the switch: nothing watches this.
        icon.Pulse = true;
        return icon;
    }
    icon.CaptionVisible = false;
    icon.Colour = SwitchProblem ? kPanelCrimson : QColor(Qt::white);
    icon.Pulse = SwitchProblem;
    return icon;
}

} // namespace

TPanelStatusIcons PanelStatusIconsOf(const TControllerRegisters &r, const IParamsDerivedValues *Values)
{
    TPanelStatusIcons icons;
    // An input index counted from 0, not a yes or no: 0 is a valid switch, so it must be tested
    // with >= 0.
    const int pressurestat = Values ? Values->HasPressurestatConfigured() : -1;
    const bool pressureProblem = r.GetHasPressureProblem();
    icons.Pressure = SensorIcon(r.GetConfigFlag(1),
                                ShortestDecimal(r.GetRegisterValueByIndex(14) / 100.0) + QStringLiteral(" bar"),
                                pressureProblem, pressurestat,
                                pressurestat >= 0 && !GetInputLedState(r, Values, pressurestat) && pressureProblem);

    const int thermostat = Values ? Values->HasThermostatConfigured() : -1;
    const bool temperatureProblem = r.GetHasTemperatureProblem();
    icons.Temperature = SensorIcon(r.GetConfigFlag(2),
                                   QString::number(qint64(r.GetRegisterValueByIndex(13))) + QStringLiteral(" ºC"),
                                   temperatureProblem, thermostat,
                                   thermostat >= 0 && GetInputLedState(r, Values, thermostat) && temperatureProblem);

    icons.Engine = QString::number(qint64(r.GetRegisterValueByIndex(15))) + QStringLiteral(" rpm");
    const bool fuel = r.GetConfigFlag(0);
    // A reading of 32767 or more is shown as disabled even with the flag set, while FuelEnabled
    // follows the flag alone.
    icons.Fuel = fuel && r.GetRegisterValueByIndex(28) < 32767
                     ? QString::number(qint64(r.GetRegisterValueByIndex(28))) + QStringLiteral(" %")
                     : QStringLiteral("Desabilitado");
    icons.FuelEnabled = fuel;
    // One fixed decimal, so 120 reads 12.0 V and not 12 V.
    icons.Battery = QLocale().toString(r.GetRegisterValueByIndex(12) / 10.0, 'f', 1) + QStringLiteral(" V");
    return icons;
}

TPanelAlarms PanelAlarmsOf(const TControllerRegisters &Registers)
{
    const TControllerLeds leds = Registers.LEDs_Status();
    TPanelAlarms alarms;
    alarms.Alarm = leds.GetBit(6) || leds.GetBit(5);
    alarms.ClearEnabled = leds.GetBit(1);
    // Bit 6 is tested first, so a fault hides a simultaneous warning in colour and pulse. With
    // neither bit the colour stays empty.
    if (leds.GetBit(6)) {
        alarms.AlertColour = kPanelCrimson;
        alarms.AlertPulse = true;
    } else if (leds.GetBit(5)) {
        alarms.AlertColour = kPanelYellow;
    }
    // Either bit fills both lists, so warnings are listed beside faults even when the icon shows
    // only the fault.
    if (alarms.Alarm) {
        alarms.Faults = Registers.GetFaults_List();
        alarms.Warnings = Registers.GetWarnings_List();
    }
    return alarms;
}
