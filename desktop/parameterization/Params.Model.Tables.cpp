#include "Params.Model.Tables.h"

#include <algorithm>

namespace {

using G = TRegGroupKind;
using V = TVersionNeed;
using Part = std::span<const TParamSpec>;

// ---- Ra and Rae ----------------------------------------------------------------

constexpr TModelGroup kRaGroups[] = {
    {G::Mains}, {G::GMG}, {G::Transition}, {G::Supervision}, {G::Load}, {G::Ignition},
    {G::Cooling}, {G::AuxiliarInput}, {G::AuxiliarOutputs}, {G::Throttle}, {G::Temperature},
    {G::Velocity}, {G::Maintainance}, {G::FailSupervision}, {G::WaterLevel},
    {G::Fuel, V::Valid}, {G::Motor}, {G::PeakShaving}, {G::WorkingSchedule},
    {G::WeeklyExercise},
};

constexpr TModelGroup kRaeGroups[] = {
    {G::Mains}, {G::Transition}, {G::GMG}, {G::Supervision}, {G::Load}, {G::Ignition},
    {G::Cooling}, {G::AuxiliarInput}, {G::AuxiliarOutputs}, {G::Throttle}, {G::Temperature},
    {G::Velocity}, {G::Maintainance}, {G::FailSupervision}, {G::WaterLevel},
    {G::Fuel, V::Valid}, {G::Motor}, {G::PeakShaving}, {G::WeeklyExercise},
    {G::WorkingSchedule}, {G::Holidays},
};

// Both models with a valid version block; parameters 49-50, 64 and 66-99 have
// no fields of their own, the schedule rows none either.
constexpr TParamSpec kRaWithVersion[] = {
    {.First = 1, .Unit = "V"},
    {.First = 2, .Unit = "s"},
    {.First = 3, .Unit = "V"},
    {.First = 4, .Last = 5, .Unit = "s"},
    {.First = 6, .Unit = "V"},
    {.First = 7, .Unit = "s"},
    {.First = 8, .Unit = "V"},
    {.First = 9, .Last = 10, .Unit = "s"},
    {.First = 11, .Options = &Breaker_Feedback_Options},
    {.First = 12, .Unit = "Hz", .Scale = 0.1, .Step = 0.1},
    {.First = 13, .Unit = "s"},
    {.First = 14, .Unit = "Hz", .Scale = 0.1, .Step = 0.1},
    {.First = 15, .Unit = "s"},
    {.First = 16, .Options = &Mains_Phase_Options},
    {.First = 17, .Unit = "/ 5A", .Scale = 5, .Step = 5},
    {.First = 18, .Unit = "A", .Scale = 10, .Step = 10},
    {.First = 19, .Last = 20, .Unit = "s"},
    {.First = 22, .Last = 23, .Unit = "s"},
    {.First = 24, .Unit = "s", .Flags = MinIsDisabled},
    {.First = 25, .Options = &Input_Functions_Ra, .Flags = InputFunction},
    {.First = 26, .Options = &Input_Logic_Options},
    {.First = 27, .Unit = "s"},
    {.First = 28, .Options = &Input_Functions_Ra, .Flags = InputFunction},
    {.First = 29, .Options = &Input_Logic_Options},
    {.First = 30, .Unit = "s"},
    {.First = 31, .Options = &Input_Functions_Ra, .Flags = InputFunction},
    {.First = 32, .Options = &Input_Logic_Options},
    {.First = 33, .Unit = "s"},
    {.First = 34, .Options = &Input_Functions_Ra, .Flags = InputFunction},
    {.First = 35, .Options = &Input_Logic_Options},
    {.First = 36, .Unit = "s"},
    {.First = 37, .Options = &Input_Functions_Ra, .Flags = InputFunction},
    {.First = 38, .Options = &Input_Logic_Options},
    {.First = 39, .Unit = "s"},
    {.First = 40, .Last = 43, .Options = &Output_Functions_Ra_Fuel},
    {.First = 44, .Unit = "s"},
    {.First = 45, .Options = &Temperature_Sensor_Options},
    {.First = 46, .Last = 47, .Unit = "ºC"},
    {.First = 48, .Unit = "s"},
    {.First = 51, .Options = &Speed_Sensor_Options},
    {.First = 53, .Last = 54, .Unit = "rpm"},
    {.First = 55, .Options = &No_Yes_Options},
    {.First = 56, .Unit = "horas"},
    {.First = 57, .Unit = "s"},
    {.First = 58, .Unit = "s", .Flags = MinIsDisabled},
    {.First = 59, .Unit = "%"},
    {.First = 60, .Options = &Fuel_Low_Action_Options},
    {.First = 61, .Unit = "%"},
    {.First = 62, .Options = &Fuel_Critical_Action_Options},
    {.First = 63, .Unit = "%"},
    {.First = 65, .Options = &Engine_Types_Ra},
    {.First = 72, .Options = &Week_Day_Options_Ra},
    {.First = 76, .Options = &Schedule_Day_Options},
    {.First = 79, .Options = &Schedule_Day_Options},
};

// Without the block there is no fuel group: the engine type moves to 59 and
// 60-65 have no row. Both models lose the fuel output function.
constexpr TParamSpec kRaeWithoutVersionChanges[] = {
    {.First = 40, .Last = 43, .Options = &Output_Functions_Ra},
    {.First = 59, .Options = &Engine_Types_Ra},
    {.First = 60, .Last = 65},
};

// Ra's older controllers also step the frequencies, the transformer ratio and
// the load current by one displayed unit.
constexpr TParamSpec kRaWithoutVersionSteps[] = {
    {.First = 12, .Unit = "Hz", .Scale = 0.1},
    {.First = 14, .Unit = "Hz", .Scale = 0.1},
    {.First = 17, .Unit = "/ 5A", .Scale = 5},
    {.First = 18, .Unit = "A", .Scale = 10},
};

constexpr Part kRaWith[] = {kRaWithVersion};
constexpr Part kRaWithout[] = {kRaWithoutVersionSteps, kRaeWithoutVersionChanges, kRaWithVersion};
constexpr Part kRaeWithout[] = {kRaeWithoutVersionChanges, kRaWithVersion};

constexpr quint16 kRaThrottleOutputs[] = {40, 41, 42, 43};

const TModelSpec kModels[] = {
    {.Model = TModelKind::Ra, .ClassName = "TfraControllerRa", .ForcedProduct = PID_1,
     .ChosenFor = {PID_1, PID_7, PID_11},
     .Groups = kRaGroups, .WithVersion = kRaWith, .WithoutVersion = kRaWithout,
     .LastWithVersion = 99, .LastWithoutVersion = 79, .ThrottleOutputs = kRaThrottleOutputs,
     .ThrottleMinCollected = 42},
    {.Model = TModelKind::Rae, .ClassName = "TfraControllerRaeRX", .ForcedProduct = PID_12,
     .ChosenFor = {PID_6, PID_12},
     .Groups = kRaeGroups, .WithVersion = kRaWith, .WithoutVersion = kRaeWithout,
     .LastWithVersion = 99, .LastWithoutVersion = 99, .ThrottleOutputs = kRaThrottleOutputs,
     .SpeedUpdate = false, .Rule = TModelRule::HolidaysRemoval},
};

const TParamSpec *FindSpec(std::span<const Part> Table, int I)
{
    for (const Part &part : Table) {
        for (const TParamSpec &spec : part) {
            const int last = spec.Last ? spec.Last : spec.First;
            if (I >= spec.First && I <= last)
                return &spec;
        }
    }
    return nullptr;
}

} // namespace

const TModelSpec &ModelSpec(TModelKind Model)
{
    const auto found = std::find_if(std::begin(kModels), std::end(kModels),
                                    [Model](const TModelSpec &spec) { return spec.Model == Model; });
    Q_ASSERT(found != std::end(kModels));
    return *found;
}

std::optional<TModelKind> ModelForProduct(TProduct_ID Product)
{
    if (Product == PID_NONE)
        return std::nullopt;
    for (const TModelSpec &model : kModels) {
        if (std::find(model.ChosenFor.begin(), model.ChosenFor.end(), Product) != model.ChosenFor.end())
            return model.Model;
    }
    return std::nullopt;
}

QList<TRegGroupKind> ModelGroups(TModelKind Model, bool VersionValid)
{
    QList<TRegGroupKind> groups;
    for (const TModelGroup &group : ModelSpec(Model).Groups) {
        if (group.Version == TVersionNeed::Valid && !VersionValid)
            continue;
        if (group.Version == TVersionNeed::Missing && VersionValid)
            continue;
        groups.append(group.Group);
    }
    return groups;
}

TRegistersProperty DescribeParameter(TModelKind Model, bool VersionValid, int I,
                                     TRegistersProperty Defaults)
{
    const TModelSpec &model = ModelSpec(Model);
    const int last = VersionValid ? model.LastWithVersion : model.LastWithoutVersion;
    if (I > last)
        return Defaults;
    const TParamSpec *spec = FindSpec(VersionValid ? model.WithVersion : model.WithoutVersion, I);
    if (!spec)
        return Defaults;
    TRegistersProperty property = std::move(Defaults);
    property.Unit = spec->Unit ? QString::fromUtf8(spec->Unit) : QString();
    property.Scale = spec->Scale;
    property.Increment = spec->Step;
    property.Input_Register_List = spec->Options ? *spec->Options : QStringList();
    property.List_Index_Start = spec->ListStart;
    property.Is_Input_Register = (spec->Flags & InputFunction) != 0;
    property.Has_To_USe_Min_As_Disabled = (spec->Flags & MinIsDisabled) != 0;
    return property;
}

std::optional<bool> ThrottleVisible(TModelKind Model, const TParamValues &Values, int Collected)
{
    const TModelSpec &model = ModelSpec(Model);
    if (Collected <= model.ThrottleMinCollected)
        return std::nullopt;
    return std::any_of(model.ThrottleOutputs.begin(), model.ThrottleOutputs.end(),
                       [&Values](quint16 P) { return Values.value(P, 0) == 1; });
}

bool RemovesHolidays(TModelKind Model, int Collected)
{
    return ModelSpec(Model).Rule == TModelRule::HolidaysRemoval && Collected < 79;
}

std::optional<TIgnitionSensors> IgnitionSensors(TModelKind Model, const TParamValues &Values)
{
    if (ModelSpec(Model).Rule != TModelRule::IgnitionSensors)
        return std::nullopt;
    return TIgnitionSensors {.HasPressureSensor = Values.value(39, 0) == 3,
                             .HasVelocitySensor = Values.value(42, 0) == 1};
}
