#pragma once
// What every parameter group shows, per product, as data: the caption, the
// first parameter and the ordered rows {label, row kind, carries the group's
// list handler}. The group frames create their rows from these tables and
// nothing else; the exceptions (positions without a row, rows numbered
// explicitly, a caption of its own, a layout chosen by the version block)
// are table entries too.
//
// Row k of a variant shows parameter First + k and is named
// "Reg" + (300 + First + k), unless the row gives its parameter itself.

#include "Params.Registers.Interf.h"

#include <QList>
#include <QString>
#include <QVector>

#include <array>
#include <span>

// The 29 groups, in the order of the family's list.
enum class TRegGroupKind : quint8 {
    Mains,
    GMG,
    Transition,
    Supervision,
    Load,
    CircuitBreaker,
    Transformer,
    Synchronism,
    GMGConfig,
    Demand,
    Ignition,
    Cooling,
    FailSupervision,
    Throttle,
    Temperature,
    Pressure,
    Velocity,
    Maintainance,
    Thermostatic,
    Pressurestat,
    WaterLevel,
    Fuel,
    Motor,
    AuxiliarOutputs,
    WeeklyExercise,
    WorkingSchedule,
    PeakShaving,
    Holidays,
    AuxiliarInput,
};
inline constexpr int RegGroupKindCount = int(TRegGroupKind::AuxiliarInput) + 1;

// One position of a group's row list.
struct TGroupRowDef
{
    const char *Label = nullptr;      // UTF-8; nullptr: a position without a row
    TRegRowKind Kind = TRegRowKind::SpinBox;
    bool GroupHandler = false;        // the group's list handler replaces the row's
    quint16 Parameter = 0;            // 0: the variant's First + position
};

// Which version block a variant needs from the owning model frame.
enum class TVersionNeed : quint8 {
    Any,
    Valid,   // the model frame's version block is valid
    Missing, // it is not
};

// The rows of a group for some products.
struct TGroupVariant
{
    std::array<TProduct_ID, 8> Products {}; // unused places stay PID_NONE
    quint16 First = 0;
    std::span<const TGroupRowDef> Rows {};
    TVersionNeed Version = TVersionNeed::Any;
    const char *Caption = nullptr;    // nullptr: the group's own caption
};

// The rule that follows a group's list rows (see Frame.Params.Group.Rules.h).
enum class TGroupRule : quint8 {
    None,
    Synchronism,
    Ignition,
    Temperature,
    Pressure,
    Speed,
    Maintenance,
    WaterLevel,
    AuxiliarInputs,
};

struct TGroupDef
{
    TRegGroupKind Group {};
    const char *ClassName = nullptr;
    const char *Caption = nullptr;
    std::span<const TGroupVariant> Variants {};
    bool PasswordProtected = true;    // the schedule groups are not
    TGroupRule Rule = TGroupRule::None;
    bool RuleAtCreation = false;      // the rule also runs once the rows exist
};

const TGroupDef &GroupDef(TRegGroupKind Group);

// A row as a group creates it.
struct TGroupRow
{
    QString Label;
    TRegRowKind Kind = TRegRowKind::SpinBox;
    bool GroupHandler = false;
    quint16 Parameter = 0;
    QString ObjectName() const;
};

// A group as it is created for one product and version block.
struct TGroupLayout
{
    bool Shown = false;               // the product has a variant of this group
    QString Caption;
    QVector<TGroupRow> Rows;          // in creation order; positions without a row left out
};

TGroupLayout GroupLayout(TRegGroupKind Group, TProduct_ID Product, bool VersionValid);

// "Reg" + (300 + Parameter): the object name of a parameter's row.
QString RegObjectName(quint16 Parameter);

// The parameters a group's positions stand for, ascending, positions without
// a row included; empty where the product does not show the group.
QList<quint16> GroupParameters(TRegGroupKind Group, TProduct_ID Product, bool VersionValid);

// The group-by-product map as ranges: "1-4", "24-31, 52-55", "—" where the
// product does not show the group, "65 or 59" where the valid and the
// missing version block give different parameters.
QString GroupParameterMap(TRegGroupKind Group, TProduct_ID Product);
