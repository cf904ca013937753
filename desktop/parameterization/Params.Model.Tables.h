#pragma once
// What every controller model's frame knows about its parameters, as data:
// the groups in screen order, the description fields per parameter range,
// and the values its change rules work with. The model frames are thin
// classes over these tables; the descriptions are built by one pure function.

#include "Frame.Params.Group.Layouts.h"
#include "Params.Option.Lists.h"
#include "Params.Registers.Interf.h"

#include <QHash>

#include <array>
#include <optional>
#include <span>

// The eight controller models that have a frame of their own.
enum class TModelKind : quint8 {
    Ra,
    Rae,
    Sen,
    Sen300,
    LumoPlus,
    Nimbra2,
    Nimbra200,
    NimbraVo,
};
inline constexpr int ModelKindCount = int(TModelKind::NimbraVo) + 1;

enum TParamFlag : quint8 {
    NoParamFlags = 0,
    InputFunction = 1, // raw value = position in the full input-function list
    MinIsDisabled = 2, // the lower limit shows "Desabilitado"
};

// The fields of parameters First..Last (Last 0: First alone) that differ
// from a parameter the model says nothing about.
struct TParamDef
{
    quint16 First = 0;
    quint16 Last = 0;
    const char *Unit = nullptr;       // UTF-8; nullptr: no unit
    double Scale = 1.0;
    double Step = 1.0;
    const QStringList *Options = nullptr;
    quint16 ListStart = 0;
    quint8 Flags = NoParamFlags;
};

// A group of a model frame and the version block it needs to exist.
struct TModelGroup
{
    TRegGroupKind Group {};
    TVersionNeed Version = TVersionNeed::Any;
};

// The rule a model runs after the common ones.
enum class TModelRule : quint8 {
    None,
    HolidaysRemoval,  // Rae: too few parameters for the holidays group
    IgnitionSensors,  // LumoPlus: the ignition rows follow the sensor lists
    ThrottlePlacement // Nimbra: the throttle group stands below the outputs
};

struct TModelDef
{
    TModelKind Model {};
    const char *ClassName = nullptr;
    TProduct_ID ForcedProduct = PID_NONE;  // what groups and rows see
    std::array<TProduct_ID, 3> ChosenFor {}; // the products it shows; unused places PID_NONE
    std::span<const TModelGroup> Groups {};
    // Descriptions with and without a valid version block; models that
    // ignore the block give the same table twice. A table is a list of parts
    // searched in order: the first range holding a parameter gives all its
    // fields, so a variant is its changes in front of the table it changes.
    std::span<const std::span<const TParamDef>> WithVersion {};
    std::span<const std::span<const TParamDef>> WithoutVersion {};
    quint16 LastWithVersion = 0;      // above it every parameter keeps the defaults
    quint16 LastWithoutVersion = 0;
    int GroupThreshold = 12;          // the rules need more groups than this
    std::span<const quint16> ThrottleOutputs {}; // output functions that can be "Estrangulador"
    int ThrottleMinCollected = -1;     // the throttle rule needs more collected values than this
    bool SpeedUpdate = true;          // the speed group is updated after the rules
    TModelRule Rule = TModelRule::None;
    bool CloseAuxiliarPopup = false;  // aligning the inputs also closes their popup
};

const TModelDef &ModelDef(TModelKind Model);

// The model frame that shows a product; nullopt where no frame does.
std::optional<TModelKind> ModelForProduct(TProduct_ID Product);

// The groups a model frame creates for its version block, in screen order.
QList<TRegGroupKind> ModelGroups(TModelKind Model, bool VersionValid);

// Parameter I's description: Defaults (number, product, limits, value) with
// the model's fields for I on top. Parameters the table leaves out, and all
// above its last number, keep the defaults.
TRegistersProperty DescribeParameter(TModelKind Model, bool VersionValid, int I,
                                     TRegistersProperty Defaults);

// The rules read parameters by number: the value collected for each
// parameter that has a row.
using TParamValues = QHash<quint16, quint16>;

// The throttle group's visibility after a change: shown when one of the
// model's output functions is "Estrangulador" (raw 1); nullopt where the
// rule does not apply and the group keeps its visibility.
std::optional<bool> ThrottleVisible(TModelKind Model, const TParamValues &Values, int Collected);

// Rae drops its holidays group when the controller has too few parameters.
bool RemovesHolidays(TModelKind Model, int Collected);

struct TIgnitionSensors
{
    bool HasPressureSensor = false;
    bool HasVelocitySensor = false;
};
// LumoPlus: which ignition rows its sensor lists make shown.
std::optional<TIgnitionSensors> IgnitionSensors(TModelKind Model, const TParamValues &Values);
