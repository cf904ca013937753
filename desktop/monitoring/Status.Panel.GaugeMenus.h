#pragma once
// The status panel's square-gauge menus and scales, decided apart from the
// widgets: the five menu tables (the model table names them), the menu
// items' captions and object names, the choice kept per menu in the INI
// file, the scale of a gauge (unit, maximum, ticks) from the register it
// shows and the model frame's limits, the value it shows, the hour meter and
// the panel's design size.

#include "Calvor.Controller.Registers.h"
#include "uGaugeTicks.h"
#include "uParamsDerivedValues.h"

#include <QSize>
#include <QString>
#include <QVector>

#include <array>
#include <optional>

// One entry of a menu table. Tag -3: a first-level entry; -2 or -1: a
// second-level entry under the last first-level one; 0 or more: a choosable
// entry under the last second-level one, whose tag is the register shown.
struct TMenuItemTag
{
    QString Name;
    qint8 Tag = 0;
};

struct TGaugeMenuTable
{
    QString Name; // also names the INI section "Gauges_" + Name
    const QVector<TMenuItemTag> *Items = nullptr; // null: no menu
};

// The table for the product and phase layout (configuration bit 9); no
// table (Items null, Name empty) for products without one.
TGaugeMenuTable GaugeMenuTableOf(quint16 Product, bool ThreePhase);

// An entry's caption: its name without every "M_" and "G_".
QString GaugeMenuCaption(const QString &Name);
// An item's object name: "mnu" and the name with blanks and '-' as '_',
// 'ã' as 'a' and 'ê' as 'e'.
QString GaugeMenuObjectName(const QString &Name);

// The three gauges' registers before any choice, and the INI keys.
constexpr std::array<int, 3> kDefaultGaugeTags = {2, 5, 8};
QString GaugeIniSection(const QString &MenuName);
QString GaugeIniKey(int Gauge); // "Gauge1".."Gauge3", Gauge from 0

// Reads the three choices of the menu's section, when the INI file exists
// (defaults 2, 5 and 8 for missing or unreadable keys); nothing when it does not.
std::optional<std::array<int, 3>> LoadGaugeChoice(const QString &MenuName);
// Writes them, only when the INI file exists and its section does not hold
// them already; false when the file does not hold them afterwards.
bool SaveGaugeChoice(const QString &MenuName, const std::array<int, 3> &Tags);
// The same off the user-interface thread (a write replaces the whole file
// and waits for the disk): the choices are written one at a time by a
// worker, a later choice of a menu replacing one of it not yet written, and
// LoadGaugeChoice reads a choice still on its way. The worker finishes its
// writes before the application ends.
void SaveGaugeChoiceLater(const QString &MenuName, const std::array<int, 3> &Tags);
// Waits until every choice handed to SaveGaugeChoiceLater is in the file.
void FlushGaugeChoices();

// --- scales

// step × ⌈x / step⌉ in single precision; x itself when step is 0.
float RoundUpToStep(float Step, float X);
// The smallest k ≥ n whose scale divides nicely into five or six intervals
// (see the .cpp); 0 for 0.
quint32 NiceGaugeMax(quint32 N);

struct TGaugeScale
{
    std::optional<QString> Unit;       // nothing: unit unchanged
    std::optional<quint32> ValueMax;   // with derived values only
    std::optional<TTicksType> Ticks;
};

// The scale of a gauge showing register Tag.
TGaugeScale SquareGaugeScaleOf(int Tag, const IParamsDerivedValues *Values);
// The value it shows: the register as read, divided by 10 for the powers;
// nothing for a tag outside the menus.
std::optional<float> SquareGaugeValueOf(int Tag, const TControllerRegisters &Registers);

// --- round gauges and hour meter

struct TRoundGauges
{
    float Pressure = 0;         // hundredths of bar
    bool PressureVisible = false;
    float Speed = 0;            // rpm
    float Temperature = 0;      // ºC
    bool TemperatureVisible = false;
    quint32 Hours = 0;          // whole hours
    quint32 Tenths = 0;         // tenths of an hour
};

// The round gauges' maxima (gaugePressure, gaugeRPM, gaugeTemperature):
// the scales their dials print.
constexpr std::array<float, 3> kRoundGaugeMaxima = {1200, 2400, 120};

TRoundGauges RoundGaugesOf(const TControllerRegisters &Registers);

// --- layout

// The panel's content is laid out for at least this size; smaller panels
// show it scaled down, each axis on its own.
constexpr QSize kPanelDesignSize(1288, 651);
QSize PanelDesignSize(const QSize &FrameSize);
