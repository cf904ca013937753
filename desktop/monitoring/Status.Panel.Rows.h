#pragma once
// What the status panel's measure grids, input and output rows, status icons
// and fault list show for one register block, decided apart from the
// widgets: the values of every measure display, the per-product layout of
// cells and rows (a table), the auxiliary rows from the model frame's
// derived values, the five status icons and the alarm state.

#include "Calvor.Controller.Registers.h"
#include "uMeasureTypes.h"
#include "uParamsDerivedValues.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <optional>

// The cells of both grids, in their fixed order.
enum TPanelCell : quint8 {
    CELL_FREQ,
    CELL_LINE_LINE,
    CELL_LINE_NEUTRAL,
    CELL_LOAD,
    CELL_POWER_ACTIVE,
    CELL_POWER_REACTIVE,
    CELL_POWER_APPARENT,
    CELL_POWER_FACTOR,
    CELL_TOTAL,
    CELL_COUNT,
};

// The object names of a grid's cell layouts and displays.
QString GensetCellName(TPanelCell Cell);
QString GensetDisplayName(TPanelCell Cell);
QString MainsCellName(TPanelCell Cell);
QString MainsDisplayName(TPanelCell Cell);
// The caption a cell starts with.
QString CellCaption(bool Mains, TPanelCell Cell);

// One display's update: Update (a type and three values), UpdateTotal (four
// powers and factor) or UpdateApparentTotal (one apparent power).
struct TPanelDisplayUpdate
{
    enum TKind : quint8 { Three, Total, ApparentTotal };
    TKind Kind = Three;
    TMeasureType Type = TMeasureType::Frequency;
    std::array<float, 4> Values {};

    bool operator==(const TPanelDisplayUpdate &) const = default;
};

struct TPanelGridValues
{
    std::array<TPanelDisplayUpdate, CELL_COUNT> Genset {};
    std::array<TPanelDisplayUpdate, CELL_COUNT> Mains {};
};

// --- the per-product layout

// What a product's rule does to a cell or to the number of values a display shows.
enum class TPanelShow : quint8 {
    Untouched,  // the rule leaves it as the panel last gave it
    Shown,
    Hidden,
    ThreePhase, // shown (three values) when three-phase, hidden (one value) otherwise
};

struct TPanelLayoutRule
{
    QVector<quint16> Products;
    int InputRows = 0;                // rows written from the derived values
    int OutputRows = 0;
    QVector<int> HiddenInputRows {};  // 1-based
    QVector<int> HiddenOutputRows {};
    std::array<TPanelShow, CELL_COUNT> GensetCells {};
    std::array<TPanelShow, CELL_COUNT> MainsCells {};
    // Three values (Shown), one (Hidden), by phase, or untouched.
    TPanelShow GensetLineLineValues = TPanelShow::Untouched;
    TPanelShow GensetLoadValues = TPanelShow::Untouched;
    TPanelShow MainsLineLineValues = TPanelShow::Untouched;
    TPanelShow MainsLoadValues = TPanelShow::Untouched;
    // The total cells' captions; empty: untouched.
    QString TotalCaption {};
    // Both totals show only the apparent power, whatever the breakers.
    bool ApparentTotals = false;
};

// The rule of a product; one that changes nothing for products without one.
const TPanelLayoutRule &PanelLayoutRuleOf(quint16 Product);

// What a rule shows: true/false for shown/hidden (or three/one values),
// nothing for untouched.
std::optional<bool> ApplyShow(TPanelShow Show, bool ThreePhase);

// Every display's update for the block (the grids' values, the Nimbra
// mains rows and the product's apparent totals).
TPanelGridValues PanelGridValuesOf(const TControllerRegisters &Registers);

// --- auxiliary inputs and outputs

// The LED of input i (from 0): for products 1, 11 and 12 lit when the input
// bit equals the configured logic, for 9, 13, 14, 15 and 302 when it differs;
// off for every other product and without derived values.
bool GetInputLedState(const TControllerRegisters &Registers, const IParamsDerivedValues *Values, int i);

struct TPanelAuxRow
{
    QString Description;
    QString Logic;  // inputs only
    bool Led = false;
};

struct TPanelAuxRows
{
    QVector<TPanelAuxRow> Inputs;  // rows 1.. written; empty without derived values
    QVector<TPanelAuxRow> Outputs;
};

TPanelAuxRows PanelAuxRowsOf(const TControllerRegisters &Registers, const IParamsDerivedValues *Values);

// --- status icons

const QColor kPanelCrimson = QColor::fromRgba(0xFFDC143C);
const QColor kPanelYellow = QColor::fromRgba(0xFFFFFF00);

// The oil pressure and water temperature icons.
struct TPanelSensorIcon
{
    QString Caption;
    bool CaptionVisible = true;
    int FontSize = 24;
    QColor Colour = Qt::white; // the image's colour
    bool Pulse = false;
};

struct TPanelStatusIcons
{
    TPanelSensorIcon Pressure;
    TPanelSensorIcon Temperature;
    QString Engine;
    QString Fuel;
    bool FuelEnabled = false;
    QString Battery;
};

TPanelStatusIcons PanelStatusIconsOf(const TControllerRegisters &Registers, const IParamsDerivedValues *Values);

// --- faults and warnings

struct TPanelAlarms
{
    bool Alarm = false;               // a fault or a warning: the alert image, its button and the list
    bool ClearEnabled = false;        // manual mode
    std::optional<QColor> AlertColour; // crimson for a fault, yellow for a warning only; else unchanged
    bool AlertPulse = false;
    QStringList Faults, Warnings;     // listed only with an alarm
};

TPanelAlarms PanelAlarmsOf(const TControllerRegisters &Registers);

// The text the empty list shows.
extern const char *const kNoFaultsText;
