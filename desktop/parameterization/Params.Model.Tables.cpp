/*
 * Describes eight controller models as constant tables and answers questions about them through
 * small functions that hold no state. A model's entry in kModels ties together its products, its
 * groups in screen order, its parameter tables with and without a valid version block, and the
 * numbers its rules need. Callers first turn a product into a model with ModelForProduct, then
 * pass that model to the other functions, which reach the entry through ModelDef. A parameter
 * description comes from FindDef, which walks a list of table parts and takes the first range that
 * holds the number, so a variant is written as a few rows placed ahead of the table it alters. The
 * rule functions read collected values by parameter number and report a decision; acting on it is
 * left to the caller.
 */
#include "Params.Model.Tables.h"

#include <algorithm>

namespace {

using G = TRegGroupKind;
using V = TVersionNeed;
using Part = std::span<const TParamDef>;

// ---- Ra and Rae ----------------------------------------------------------------

constexpr TModelGroup kRaGroups[] = {
    {G::Mains}, {G::GMG}, {G::Transition}, {G::Supervision}, {G::Load}, {G::Ignition},
    {G::Cooling}, {G::AuxiliarInput}, {G::AuxiliarOutputs}, {G::Throttle}, {G::Temperature},
    {G::Velocity}, {G::Maintainance}, {G::FailSupervision}, {G::WaterLevel},
    {G::Fuel, V::Valid}, {G::Motor}, {G::PeakShaving}, {G::WorkingSchedule},
    {G::WeeklyExercise},
};

// Close to Ra's list, but Transition stands ahead of GMG, the two schedule groups are swapped and
// Holidays closes the list. ModelGroups keeps this order, so moving an entry moves the group on
// screen. Fuel is the one group here that depends on the version block: 21 groups with it, 20
// without.
constexpr TModelGroup kRaeGroups[] = {
    {G::Mains}, {G::Transition}, {G::GMG}, {G::Supervision}, {G::Load}, {G::Ignition},
    {G::Cooling}, {G::AuxiliarInput}, {G::AuxiliarOutputs}, {G::Throttle}, {G::Temperature},
    {G::Velocity}, {G::Maintainance}, {G::FailSupervision}, {G::WaterLevel},
    {G::Fuel, V::Valid}, {G::Motor}, {G::PeakShaving}, {G::WeeklyExercise},
    {G::WorkingSchedule}, {G::Holidays},
};

// Both models with a valid version block; parameters 49-50, 64 and 66-99 have
// no fields of their own, the schedule rows none either.
constexpr TParamDef kRaWithVersion[] = {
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
constexpr TParamDef kRaeWithoutVersionChanges[] = {
    {.First = 40, .Last = 43, .Options = &Output_Functions_Ra},
    {.First = 59, .Options = &Engine_Types_Ra},
    {.First = 60, .Last = 65},
};

// Ra's older controllers also step the frequencies, the transformer ratio and
// the load current by one displayed unit.
constexpr TParamDef kRaWithoutVersionSteps[] = {
    {.First = 12, .Unit = "Hz", .Scale = 0.1},
    {.First = 14, .Unit = "Hz", .Scale = 0.1},
    {.First = 17, .Unit = "/ 5A", .Scale = 5},
    {.First = 18, .Unit = "A", .Scale = 10},
};

// Shared by Ra and Rae: with a valid block both models read the same single part, so an edit to
// kRaWithVersion reaches both.
constexpr Part kRaWith[] = {kRaWithVersion};
// The order is the priority, since FindDef stops at the first hit. Without the block, parameter 12
// comes from the steps part (scale 0.1, step 1), 59 from the changes part (engine type) and 1
// falls through to the base table. Rows are not merged, which is why the steps part repeats the
// unit and scale and leaves out just the step. The bare row for 60-65 is needed too: without it
// the base table's fuel rows and its engine type at 65 would show through.
constexpr Part kRaWithout[] = {kRaWithoutVersionSteps, kRaeWithoutVersionChanges, kRaWithVersion};
// Leaves out the steps part, so Rae without the block still finds parameter 12 in the base table
// and keeps its step of 0.1, where Ra steps by 1.
constexpr Part kRaeWithout[] = {kRaeWithoutVersionChanges, kRaWithVersion};

// The same numbers as the output function range 40-43 in the Ra tables. ThrottleVisible reads
// these parameters, so the two must move together if the outputs are renumbered.
constexpr quint16 kRaThrottleOutputs[] = {40, 41, 42, 43};


// ---- Sen and Sen 300 -----------------------------------------------------------

constexpr TModelGroup kSen300Groups[] = {
    {G::Mains}, {G::Transition}, {G::GMG}, {G::Supervision}, {G::Load}, {G::Ignition},
    {G::Cooling}, {G::AuxiliarInput}, {G::AuxiliarOutputs}, {G::Throttle}, {G::Temperature},
    {G::Velocity}, {G::Maintainance}, {G::FailSupervision}, {G::Fuel, V::Valid},
    {G::WeeklyExercise}, {G::WorkingSchedule},
};

// No entry names a version need, so Sen gets the same groups with or without the block.
// Thermostatic and Pressurestat take the place between the inputs and the outputs, and there is
// neither a fuel group nor a working schedule.
constexpr TModelGroup kSenGroups[] = {
    {G::Mains}, {G::Transition}, {G::GMG}, {G::Supervision}, {G::Load}, {G::Ignition},
    {G::Cooling}, {G::AuxiliarInput}, {G::Thermostatic}, {G::Pressurestat},
    {G::AuxiliarOutputs}, {G::Throttle}, {G::Temperature}, {G::Velocity}, {G::Maintainance},
    {G::FailSupervision}, {G::WeeklyExercise},
};

// Parameters 1-23 are the same on both models.
constexpr TParamDef kSenElectrical[] = {
    {.First = 1, .Unit = "V"},
    {.First = 2, .Unit = "s"},
    {.First = 3, .Unit = "V"},
    {.First = 4, .Last = 5, .Unit = "s"},
    {.First = 6, .Unit = "V"},
    {.First = 7, .Unit = "s"},
    {.First = 8, .Unit = "V"},
    {.First = 9, .Last = 10, .Unit = "s"},
    {.First = 11, .Unit = "Hz", .Scale = 0.1, .Step = 0.1},
    {.First = 12, .Unit = "s"},
    {.First = 13, .Unit = "Hz", .Scale = 0.1, .Step = 0.1},
    {.First = 14, .Unit = "s"},
    {.First = 15, .Options = &Mains_Phase_Options},
    {.First = 16, .Unit = "/ 5A", .Scale = 5, .Step = 5},
    {.First = 17, .Unit = "A", .Scale = 10, .Step = 10},
    {.First = 18, .Last = 19, .Unit = "s"},
    {.First = 21, .Last = 23, .Unit = "s"},
};

// Continues kSenElectrical, which stops at 23. From 24 to 38 the rows come in threes, one per
// input: a function list, a logic list and a time in seconds. Numbers without a row, such as 48,
// 59-62 and 64-70, keep the defaults passed to DescribeParameter.
constexpr TParamDef kSen300WithVersion[] = {
    {.First = 24, .Options = &Input_Functions_Sen_300, .Flags = InputFunction},
    {.First = 25, .Options = &Input_Logic_Options},
    {.First = 26, .Unit = "s"},
    {.First = 27, .Options = &Input_Functions_Sen_300, .Flags = InputFunction},
    {.First = 28, .Options = &Input_Logic_Options},
    {.First = 29, .Unit = "s"},
    {.First = 30, .Options = &Input_Functions_Sen_300, .Flags = InputFunction},
    {.First = 31, .Options = &Input_Logic_Options},
    {.First = 32, .Unit = "s"},
    {.First = 33, .Options = &Input_Functions_Sen_300, .Flags = InputFunction},
    {.First = 34, .Options = &Input_Logic_Options},
    {.First = 35, .Unit = "s"},
    {.First = 36, .Options = &Input_Functions_Sen_300, .Flags = InputFunction},
    {.First = 37, .Options = &Input_Logic_Options},
    {.First = 38, .Unit = "s"},
    {.First = 39, .Last = 41, .Options = &Output_Functions_Sen_Fuel},
    {.First = 42, .Unit = "s"},
    {.First = 43, .Options = &Temperature_Sensor_Options},
    {.First = 44, .Last = 45, .Unit = "ºC"},
    {.First = 46, .Unit = "s"},
    {.First = 47, .Options = &Speed_Sensor_Options},
    {.First = 49, .Last = 50, .Unit = "rpm"},
    {.First = 51, .Options = &No_Yes_Options},
    {.First = 52, .Unit = "horas"},
    {.First = 53, .Unit = "s"},
    {.First = 54, .Unit = "%"},
    {.First = 55, .Options = &Fuel_Low_Action_Options},
    {.First = 56, .Unit = "%"},
    {.First = 57, .Options = &Fuel_Critical_Action_Options},
    {.First = 58, .Unit = "%"},
    {.First = 63, .Options = &Week_Day_Options_Sen_300},
    {.First = 71, .Options = &Schedule_Day_Options},
};

// Without the block: no fuel group and no fuel output function.
constexpr TParamDef kSen300WithoutVersionChanges[] = {
    {.First = 39, .Last = 41, .Options = &Output_Functions_Sen},
    {.First = 54, .Last = 58},
};

// Sen has one configurable input; 27-30 are the thermostat and the pressure
// switch inputs of their own groups.
constexpr TParamDef kSenFrom24[] = {
    {.First = 24, .Options = &Input_Functions_Sen, .Flags = InputFunction},
    {.First = 25, .Options = &Input_Logic_Options},
    {.First = 26, .Unit = "s"},
    {.First = 27, .Options = &Input_Logic_Options},
    {.First = 28, .Unit = "s"},
    {.First = 29, .Options = &Input_Logic_Options},
    {.First = 30, .Unit = "s"},
    {.First = 31, .Options = &Output_Functions_Sen},
    {.First = 32, .Unit = "s"},
    {.First = 33, .Options = &Temperature_Sensor_Options},
    {.First = 34, .Last = 35, .Unit = "ºC"},
    {.First = 36, .Unit = "s"},
    {.First = 37, .Options = &Speed_Sensor_Options},
    {.First = 39, .Last = 40, .Unit = "rpm"},
    {.First = 41, .Options = &No_Yes_Options},
    {.First = 42, .Unit = "horas"},
    {.First = 43, .Unit = "s"},
    {.First = 53, .Options = &Week_Day_Options_Sen},
};

// The two parts cover separate ranges, 1-23 and 24-71, so their order does not affect the result.
constexpr Part kSen300With[] = {kSenElectrical, kSen300WithVersion};
// The changes must stand ahead of kSen300WithVersion, whose rows they hide. Parameter 40 then gets
// the output list without the fuel function, and 56 hits the bare 54-58 row and ends up with no
// unit and no options instead of "%".
constexpr Part kSen300Without[] = {kSen300WithoutVersionChanges, kSenElectrical, kSen300WithVersion};
// Used for both version cases, because Sen's parameters do not depend on the block.
constexpr Part kSen[] = {kSenElectrical, kSenFrom24};

// Matches the output range 39-41, which keeps its numbers with and without the version block, so
// one list serves both cases.
constexpr quint16 kSen300ThrottleOutputs[] = {39, 40, 41};
// Sen has a single output function parameter, so this one value decides whether the throttle group
// shows.
constexpr quint16 kSenThrottleOutputs[] = {31};

// ---- LumoPlus ------------------------------------------------------------------

constexpr TModelGroup kLumoPlusGroups[] = {
    {G::Mains}, {G::GMG}, {G::Load}, {G::Ignition}, {G::FailSupervision}, {G::Transition},
    {G::Cooling}, {G::AuxiliarInput}, {G::AuxiliarOutputs}, {G::Throttle}, {G::Temperature},
    {G::Pressure}, {G::Velocity}, {G::Transformer}, {G::Maintainance},
};

// Whole hertz, and the transformer ratio and the load current shown raw in
// steps of 10; the inputs' logic comes after the other parameters.
constexpr TParamDef kLumoPlus[] = {
    {.First = 1, .Last = 2, .Unit = "V"},
    {.First = 3, .Unit = "s"},
    {.First = 4, .Unit = "V"},
    {.First = 5, .Unit = "s"},
    {.First = 6, .Unit = "V"},
    {.First = 7, .Last = 8, .Unit = "s"},
    {.First = 9, .Unit = "Hz"},
    {.First = 10, .Unit = "s"},
    {.First = 11, .Unit = "Hz"},
    {.First = 12, .Unit = "s"},
    {.First = 13, .Unit = "/ 5A", .Step = 10},
    {.First = 14, .Unit = "A", .Step = 10},
    {.First = 15, .Last = 16, .Unit = "s"},
    {.First = 18, .Unit = "s"},
    {.First = 19, .Unit = "bar", .Scale = 0.01, .Step = 0.01},
    {.First = 20, .Unit = "rpm"},
    {.First = 21, .Last = 23, .Unit = "s"},
    {.First = 24, .Options = &Input_Functions_LumoPlus, .Flags = InputFunction},
    {.First = 25, .Unit = "s"},
    {.First = 26, .Options = &Input_Functions_LumoPlus, .Flags = InputFunction},
    {.First = 27, .Unit = "s"},
    {.First = 28, .Options = &Input_Functions_LumoPlus, .Flags = InputFunction},
    {.First = 29, .Unit = "s"},
    {.First = 30, .Options = &Input_Functions_LumoPlus, .Flags = InputFunction},
    {.First = 31, .Unit = "s"},
    {.First = 32, .Last = 33, .Options = &Output_Functions_LumoPlus},
    {.First = 34, .Unit = "s"},
    {.First = 35, .Options = &Thermostat_Sensor_Options},
    {.First = 36, .Last = 37, .Unit = "ºC"},
    {.First = 38, .Unit = "s"},
    {.First = 39, .Options = &Pressostat_Sensor_Options},
    {.First = 40, .Unit = "bar", .Scale = 0.01, .Step = 0.01},
    {.First = 41, .Unit = "s"},
    {.First = 42, .Options = &Speed_Sensor_Options},
    {.First = 44, .Last = 45, .Unit = "V"},
    {.First = 46, .Options = &No_Yes_Options},
    {.First = 47, .Unit = "horas"},
    {.First = 52, .Last = 55, .Options = &Input_Logic_Options},
};

// A one-part list, given for both version cases. The extra array is needed because FindDef takes a
// list of parts, not a bare table.
constexpr Part kLumoPlusTable[] = {kLumoPlus};
// The two output function parameters of kLumoPlus, rows 32-33.
constexpr quint16 kLumoPlusThrottleOutputs[] = {32, 33};

// ---- Nimbra 2 and Nimbra 200 ---------------------------------------------------

constexpr TModelGroup kNimbra2Groups[] = {
    {G::Mains}, {G::GMG}, {G::Load}, {G::Ignition}, {G::Cooling}, {G::AuxiliarInput},
    {G::AuxiliarOutputs}, {G::Throttle}, {G::Temperature}, {G::Pressure}, {G::Velocity},
    {G::Maintainance}, {G::FailSupervision}, {G::WaterLevel}, {G::Motor}, {G::WeeklyExercise},
    {G::WorkingSchedule}, {G::PeakShaving}, {G::Synchronism},
};

// Fuel carries no version need here, unlike in the Ra, Rae and Sen 300 lists, so it is created
// even when the version block is not valid. Compared with Nimbra 2, the breaker, fuel and holidays
// groups are added and Synchronism moves ahead of the schedules.
constexpr TModelGroup kNimbra200Groups[] = {
    {G::Mains}, {G::GMG}, {G::CircuitBreaker}, {G::Load}, {G::Ignition}, {G::Cooling},
    {G::AuxiliarInput}, {G::AuxiliarOutputs}, {G::Throttle}, {G::Temperature}, {G::Pressure},
    {G::Velocity}, {G::Maintainance}, {G::FailSupervision}, {G::WaterLevel}, {G::Motor},
    {G::Synchronism}, {G::Fuel}, {G::WeeklyExercise}, {G::WorkingSchedule}, {G::PeakShaving},
    {G::Holidays},
};

// Also the base table of Nimbra 200: a changed row here alters that model as well, unless
// kNimbra200Changes has its own row for the number. Parameter 60 is shared this way, while 65 is
// not. Some steps differ from their scale on purpose of the data: 83-84 scale by 5 but step by 25,
// and 89 and 91 scale by 0.01 with the default step of 1.
constexpr TParamDef kNimbra2[] = {
    {.First = 1, .Last = 2, .Unit = "V"},
    {.First = 3, .Unit = "s"},
    {.First = 4, .Unit = "V"},
    {.First = 5, .Unit = "s"},
    {.First = 6, .Unit = "V"},
    {.First = 7, .Last = 8, .Unit = "s"},
    {.First = 9, .Unit = "Hz", .Scale = 0.1, .Step = 0.1},
    {.First = 10, .Unit = "s"},
    {.First = 11, .Unit = "Hz", .Scale = 0.1, .Step = 0.1},
    {.First = 12, .Unit = "s"},
    {.First = 15, .Unit = "A", .Step = 10},
    {.First = 16, .Last = 17, .Unit = "s"},
    {.First = 19, .Last = 20, .Unit = "s"},
    {.First = 21, .Unit = "s", .Flags = MinIsDisabled},
    {.First = 22, .Options = &Input_Functions_Nimbra, .Flags = InputFunction},
    {.First = 23, .Options = &Input_Logic_Options},
    {.First = 24, .Unit = "s"},
    {.First = 25, .Options = &Input_Functions_Nimbra, .Flags = InputFunction},
    {.First = 26, .Options = &Input_Logic_Options},
    {.First = 27, .Unit = "s"},
    {.First = 28, .Options = &Input_Functions_Nimbra, .Flags = InputFunction},
    {.First = 29, .Options = &Input_Logic_Options},
    {.First = 30, .Unit = "s"},
    {.First = 31, .Options = &Input_Functions_Nimbra, .Flags = InputFunction},
    {.First = 32, .Options = &Input_Logic_Options},
    {.First = 33, .Unit = "s"},
    {.First = 34, .Options = &Input_Functions_Nimbra, .Flags = InputFunction},
    {.First = 35, .Options = &Input_Logic_Options},
    {.First = 36, .Unit = "s"},
    {.First = 37, .Options = &Input_Functions_Nimbra, .Flags = InputFunction},
    {.First = 38, .Options = &Input_Logic_Options},
    {.First = 39, .Unit = "s"},
    {.First = 41, .Last = 46, .Options = &Output_Functions_Nimbra},
    {.First = 47, .Unit = "s"},
    {.First = 48, .Options = &Temperature_Sensor_Options},
    {.First = 49, .Last = 50, .Unit = "ºC"},
    {.First = 51, .Unit = "s"},
    {.First = 52, .Options = &Pressure_Sensor_Options},
    {.First = 53, .Last = 54, .Unit = "bar", .Scale = 0.01, .Step = 0.01},
    {.First = 55, .Unit = "s"},
    {.First = 56, .Options = &Speed_Sensor_Options},
    {.First = 58, .Last = 59, .Unit = "rpm"},
    {.First = 60, .Options = &No_Yes_Options},
    {.First = 61, .Unit = "horas"},
    {.First = 62, .Unit = "s"},
    {.First = 63, .Options = &Disabled_Enabled_Options},
    {.First = 64, .Unit = "s"},
    {.First = 65, .Options = &Engine_Types_Nimbra_2, .ListStart = 1},
    {.First = 71, .Options = &Week_Day_Options_Nimbra},
    {.First = 75, .Options = &Schedule_Day_Options},
    {.First = 78, .Options = &Schedule_Day_Options_Nimbra},
    {.First = 83, .Last = 84, .Unit = "/ 5A", .Scale = 5, .Step = 25},
    {.First = 85, .Last = 86, .Unit = "V"},
    {.First = 87, .Options = &Load_Transition_Options},
    {.First = 88, .Unit = "V"},
    {.First = 89, .Unit = "Hz", .Scale = 0.01},
    {.First = 90, .Unit = "graus"},
    {.First = 91, .Unit = "Hz", .Scale = 0.01},
    {.First = 92, .Unit = "ciclos", .Scale = 20, .Step = 20},
    {.First = 93, .Unit = "s"},
    {.First = 94, .Unit = "kW"},
    {.First = 97, .Options = &Nominal_Frequency_Options},
    {.First = 98, .Unit = "%"},
    {.First = 99, .Unit = "s"},
};

// Nimbra 200 adds the breaker types, the fuel group and the holidays, and
// stores its engine type from 0 and its nominal frequency from 5.
constexpr TParamDef kNimbra200Changes[] = {
    {.First = 13, .Last = 14, .Options = &Breaker_Type_Options_Nimbra_200},
    {.First = 15, .Unit = "A", .Scale = 10, .Step = 10},
    {.First = 52, .Options = &Pressure_Sensor_Options_Nimbra_200},
    {.First = 65, .Options = &Engine_Types_Nimbra_200},
    {.First = 83, .Last = 84, .Unit = "/ 5A", .Scale = 5, .Step = 5},
    {.First = 85, .Unit = "V", .Scale = 10, .Step = 10},
    {.First = 89},
    {.First = 91},
    {.First = 92, .Unit = "ms", .Scale = 50, .Step = 50},
    {.First = 95, .Unit = "s"},
    {.First = 96},
    {.First = 97, .Options = &Nominal_Frequency_Options, .ListStart = 5},
    {.First = 101, .Unit = "%"},
    {.First = 102, .Options = &Fuel_Low_Action_Options},
    {.First = 103, .Unit = "%"},
    {.First = 104, .Options = &Fuel_Critical_Action_Options},
    {.First = 105, .Unit = "%"},
};

// Given for both version cases, as this model's descriptions do not depend on the block.
constexpr Part kNimbra2Table[] = {kNimbra2};
// The changes go first so that they win. Parameter 97 is found there with a list start of 5,
// before the plain row in kNimbra2 is reached; 60 is not in the changes and comes from kNimbra2;
// 101-105 exist in the changes alone. The bare rows for 89 and 91 hide the base rows, so both lose
// "Hz" and go back to a scale of 1.
constexpr Part kNimbra200Table[] = {kNimbra200Changes, kNimbra2};
// Shared by Nimbra 2 and Nimbra 200. That holds as long as the changes part leaves 41-46 alone, so
// the outputs keep the same numbers on both.
constexpr quint16 kNimbraThrottleOutputs[] = {41, 42, 43, 44, 45, 46};

// ---- Nimbra Vo -----------------------------------------------------------------

constexpr TModelGroup kNimbraVoGroups[] = {
    {G::Mains}, {G::GMG}, {G::CircuitBreaker}, {G::Load}, {G::Ignition}, {G::Cooling},
    {G::AuxiliarInput}, {G::AuxiliarOutputs}, {G::Throttle}, {G::Temperature}, {G::Pressure},
    {G::Velocity}, {G::Maintainance}, {G::FailSupervision}, {G::WaterLevel}, {G::Fuel},
    {G::Demand}, {G::Motor}, {G::Synchronism}, {G::GMGConfig}, {G::PeakShaving},
    {G::WeeklyExercise}, {G::WorkingSchedule}, {G::Holidays},
};

// The table ends at 111: the last schedule switch and the holidays keep the
// defaults.
constexpr TParamDef kNimbraVo[] = {
    {.First = 1, .Unit = "V"},
    {.First = 2, .Unit = "s"},
    {.First = 3, .Unit = "V"},
    {.First = 4, .Unit = "s"},
    {.First = 5, .Unit = "V"},
    {.First = 6, .Unit = "s"},
    {.First = 7, .Options = &Fault_Action_Options_Nimbra_Vo},
    {.First = 8, .Unit = "V"},
    {.First = 9, .Unit = "s"},
    {.First = 10, .Options = &Fault_Action_Options_Nimbra_Vo},
    {.First = 11, .Unit = "s"},
    {.First = 12, .Unit = "Hz", .Scale = 0.1, .Step = 0.1},
    {.First = 13, .Unit = "s"},
    {.First = 14, .Options = &Fault_Action_Options_Nimbra_Vo},
    {.First = 15, .Unit = "Hz", .Scale = 0.1, .Step = 0.1},
    {.First = 16, .Unit = "s"},
    {.First = 17, .Options = &Fault_Action_Options_Nimbra_Vo},
    {.First = 18, .Options = &Breaker_Type_Options_Nimbra_Vo},
    {.First = 19, .Options = &Breaker_Feedback_Options_Nimbra_Vo},
    {.First = 20, .Options = &Breaker_Type_Options_Nimbra_Vo},
    {.First = 21, .Options = &Breaker_Feedback_Options_Nimbra_Vo},
    {.First = 22, .Unit = "A", .Scale = 10, .Step = 10},
    {.First = 23, .Unit = "s"},
    {.First = 24, .Options = &Fault_Action_Options_Nimbra_Vo},
    {.First = 25, .Unit = "s"},
    {.First = 27, .Last = 28, .Unit = "s"},
    {.First = 29, .Unit = "s", .Flags = MinIsDisabled},
    {.First = 30, .Options = &Input_Functions_Nimbra, .Flags = InputFunction},
    {.First = 31, .Options = &Input_Logic_Options},
    {.First = 32, .Unit = "s"},
    {.First = 33, .Options = &Input_Functions_Nimbra, .Flags = InputFunction},
    {.First = 34, .Options = &Input_Logic_Options},
    {.First = 35, .Unit = "s"},
    {.First = 36, .Options = &Input_Functions_Nimbra, .Flags = InputFunction},
    {.First = 37, .Options = &Input_Logic_Options},
    {.First = 38, .Unit = "s"},
    {.First = 39, .Options = &Input_Functions_Nimbra, .Flags = InputFunction},
    {.First = 40, .Options = &Input_Logic_Options},
    {.First = 41, .Unit = "s"},
    {.First = 42, .Options = &Input_Functions_Nimbra, .Flags = InputFunction},
    {.First = 43, .Options = &Input_Logic_Options},
    {.First = 44, .Unit = "s"},
    {.First = 48, .Last = 51, .Options = &Output_Functions_Nimbra_Vo},
    {.First = 54, .Unit = "s"},
    {.First = 55, .Options = &Temperature_Sensor_Options},
    {.First = 56, .Last = 57, .Unit = "ºC"},
    {.First = 58, .Unit = "s"},
    {.First = 59, .Options = &Fault_Action_Options_Nimbra_Vo},
    {.First = 60, .Options = &Pressure_Sensor_Options},
    {.First = 61, .Last = 62, .Unit = "bar", .Scale = 0.01, .Step = 0.01},
    {.First = 63, .Unit = "s"},
    {.First = 64, .Options = &Fault_Action_Options_Nimbra_Vo},
    {.First = 65, .Options = &Speed_Sensor_Options},
    {.First = 67, .Last = 68, .Unit = "rpm"},
    {.First = 69, .Options = &No_Yes_Options},
    {.First = 70, .Unit = "horas"},
    {.First = 71, .Unit = "s"},
    {.First = 72, .Unit = "s", .Flags = MinIsDisabled},
    {.First = 73, .Options = &Fault_Action_Options_Nimbra_Vo},
    {.First = 74, .Unit = "%"},
    {.First = 75, .Options = &Fuel_Low_Action_Options},
    {.First = 76, .Unit = "%"},
    {.First = 77, .Options = &Fuel_Critical_Action_Options},
    {.First = 78, .Unit = "%"},
    {.First = 80, .Unit = "kW"},
    {.First = 81, .Unit = "%"},
    {.First = 82, .Unit = "s"},
    {.First = 83, .Options = &Demand_Action_Options_Nimbra_Vo},
    {.First = 84, .Options = &Engine_Types_Nimbra_Vo},
    {.First = 86, .Last = 87, .Unit = "/ 5A", .Scale = 5, .Step = 5},
    {.First = 88, .Unit = "V", .Scale = 10, .Step = 10},
    {.First = 89, .Unit = "V"},
    {.First = 90, .Unit = "kW"},
    {.First = 91, .Options = &Nominal_Frequency_Options, .ListStart = 5},
    {.First = 92, .Options = &V_Bias_Options},
    {.First = 93, .Options = &Speed_Bias_Options},
    {.First = 94, .Options = &Load_Transition_Options_Nimbra_Vo},
    {.First = 95, .Unit = "s"},
    {.First = 96, .Unit = "V"},
    {.First = 97, .Unit = "graus"},
    {.First = 98, .Unit = "ms", .Step = 50},
    {.First = 99, .Unit = "%"},
    {.First = 100, .Unit = "s"},
    {.First = 104, .Options = &Week_Day_Options_Nimbra},
    {.First = 108, .Options = &Schedule_Day_Options},
    {.First = 111, .Options = &Schedule_Day_Options_Nimbra},
};

// One part for both version cases. Nimbra Vo numbers its parameters differently from the other
// Nimbra models, so it builds on neither of their tables.
constexpr Part kNimbraVoTable[] = {kNimbraVo};
// The output function parameters 48-51 of kNimbraVo.
constexpr quint16 kNimbraVoThrottleOutputs[] = {48, 49, 50, 51};

// One entry per TModelKind value, found by its Model field, so the order of entries is free. A
// product stands in one entry's ChosenFor, which keeps ModelForProduct unambiguous. The spans
// refer to the constant arrays above and own nothing. A last number has to cover the highest row
// of its table, or the rows beyond it are never read. The group threshold of 18 is tight for
// Nimbra 2, whose list has 19 groups: taking one away would leave it at 18, which no longer
// exceeds the threshold.
const TModelDef kModels[] = {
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
    {.Model = TModelKind::Sen, .ClassName = "TfraControllerSen", .ForcedProduct = PID_5,
     .ChosenFor = {PID_5}, .Groups = kSenGroups, .WithVersion = kSen, .WithoutVersion = kSen,
     .LastWithVersion = 53, .LastWithoutVersion = 53, .ThrottleOutputs = kSenThrottleOutputs},
    {.Model = TModelKind::Sen300, .ClassName = "TfraControllerSen_300", .ForcedProduct = PID_13,
     .ChosenFor = {PID_13, PID_14}, .Groups = kSen300Groups, .WithVersion = kSen300With,
     .WithoutVersion = kSen300Without, .LastWithVersion = 74, .LastWithoutVersion = 74,
     .ThrottleOutputs = kSen300ThrottleOutputs},
    {.Model = TModelKind::LumoPlus, .ClassName = "TfraControllerLumoPlus", .ForcedProduct = PID_10,
     .ChosenFor = {PID_10}, .Groups = kLumoPlusGroups, .WithVersion = kLumoPlusTable,
     .WithoutVersion = kLumoPlusTable, .LastWithVersion = 55, .LastWithoutVersion = 55,
     .ThrottleOutputs = kLumoPlusThrottleOutputs, .Rule = TModelRule::IgnitionSensors,
     .CloseAuxiliarPopup = true},
    {.Model = TModelKind::Nimbra2, .ClassName = "TfraControllerNimbra2", .ForcedProduct = PID_9,
     .ChosenFor = {PID_9}, .Groups = kNimbra2Groups, .WithVersion = kNimbra2Table,
     .WithoutVersion = kNimbra2Table, .LastWithVersion = 99, .LastWithoutVersion = 99,
     .GroupThreshold = 18, .ThrottleOutputs = kNimbraThrottleOutputs,
     .Rule = TModelRule::ThrottlePlacement, .CloseAuxiliarPopup = true},
    {.Model = TModelKind::Nimbra200, .ClassName = "TfraControllerNimbra200_Boia",
     .ForcedProduct = PID_15, .ChosenFor = {PID_15}, .Groups = kNimbra200Groups,
     .WithVersion = kNimbra200Table, .WithoutVersion = kNimbra200Table, .LastWithVersion = 105,
     .LastWithoutVersion = 105, .GroupThreshold = 18, .ThrottleOutputs = kNimbraThrottleOutputs,
     .Rule = TModelRule::ThrottlePlacement, .CloseAuxiliarPopup = true},
    {.Model = TModelKind::NimbraVo, .ClassName = "TfraControllerNimbraVo", .ForcedProduct = PID_302,
     .ChosenFor = {PID_302}, .Groups = kNimbraVoGroups, .WithVersion = kNimbraVoTable,
     .WithoutVersion = kNimbraVoTable, .LastWithVersion = 111, .LastWithoutVersion = 111,
     .GroupThreshold = 18, .ThrottleOutputs = kNimbraVoThrottleOutputs,
     .Rule = TModelRule::ThrottlePlacement, .CloseAuxiliarPopup = true},
};

// Linear search over parts, then over rows, with both ends of a range included. The result points
// into the constant tables, so it stays valid for the whole run and must not be freed. A null
// result means that no part mentions the number.
const TParamDef *FindDef(std::span<const Part> Table, int I)
{
    // Part order decides between overlapping ranges: a hit in an earlier part ends the search, and
    // later rows for the same number are not consulted.
    for (const Part &part : Table) {
        for (const TParamDef &def : part) {
            // Last is 0 when a row describes one parameter, so it is replaced by First. {.First =
            // 11} covers 11 alone, while {.First = 4, .Last = 5} covers 4 and 5. Without this step
            // a single-parameter row would match nothing.
            const int last = def.Last ? def.Last : def.First;
            // The comparison is done in int, so a zero or negative number matches no row, as the
            // ranges start at 1 or above.
            if (I >= def.First && I <= last)
                return &def;
        }
    }
    // Not the same as finding a bare row: null lets the caller keep its defaults, whereas a bare
    // row makes DescribeParameter overwrite them with blank fields.
    return nullptr;
}

} // namespace

// Looks the entry up by its Model field and returns a reference to the constant table, which
// callers may keep. The other functions that take a model go through here.
const TModelDef &ModelDef(TModelKind Model)
{
    const auto found = std::find_if(std::begin(kModels), std::end(kModels),
                                    [Model](const TModelDef &def) { return def.Model == Model; });
    // The model must have an entry: a new TModelKind value needs its row in kModels before it is
    // passed to any function that calls ModelDef.
    Q_ASSERT(found != std::end(kModels));
    return *found;
}

// Goes through the entries in table order and returns the first whose ChosenFor holds the product.
// Several products can share a model: PID_1, PID_7 and PID_11 all give Ra.
std::optional<TModelKind> ModelForProduct(TProduct_ID Product)
{
    // Needed because unused places in ChosenFor hold PID_NONE. Ra fills its three places but Rae
    // fills two, so without this test PID_NONE would match Rae's empty place and be reported as
    // that model.
    if (Product == PID_NONE)
        return std::nullopt;
    for (const TModelDef &model : kModels) {
        // Searching all three places is harmless for shorter lists, since the padding value has
        // already been turned away above.
        if (std::find(model.ChosenFor.begin(), model.ChosenFor.end(), Product) != model.ChosenFor.end())
            return model.Model;
    }
    // A product that no entry lists has no frame; the caller has to handle the empty result before
    // using the other functions.
    return std::nullopt;
}

// Filters the model's list by version need and keeps its order. For Ra a valid block gives 20
// groups and a missing one 19, because Fuel is dropped. The list shows what a frame starts with;
// RemovesHolidays may later ask for one group less.
QList<TRegGroupKind> ModelGroups(TModelKind Model, bool VersionValid)
{
    QList<TRegGroupKind> groups;
    for (const TModelGroup &group : ModelDef(Model).Groups) {
        // Applies to the fuel group of Ra, Rae and Sen 300, whose parameters have no rows of their
        // own without the block.
        if (group.Version == TVersionNeed::Valid && !VersionValid)
            continue;
        // The mirror case, for a group that must disappear once the block is valid. A group marked
        // Any passes both tests.
        if (group.Version == TVersionNeed::Missing && VersionValid)
            continue;
        groups.append(group.Group);
    }
    return groups;
}

TRegistersProperty DescribeParameter(TModelKind Model, bool VersionValid, int I,
                                     TRegistersProperty Defaults)
{
    const TModelDef &model = ModelDef(Model);
    // The limit follows the version case just as the table does. For Ra it is 99 with the block
    // and 79 without, so a row for 85 would count in the first case and be ignored in the second.
    const int last = VersionValid ? model.LastWithVersion : model.LastWithoutVersion;
    // The limit itself is still described; the defaults begin one above it. A table extended past
    // its last number needs that number raised in kModels too.
    if (I > last)
        return Defaults;
    const TParamDef *def = FindDef(VersionValid ? model.WithVersion : model.WithoutVersion, I);
    // Gaps inside the table end here, for example 21 on Ra, and the caller's values come back
    // unchanged.
    if (!def)
        return Defaults;
    // Placed after both early returns, which still need Defaults intact; once moved from, it must
    // not be read again.
    TRegistersProperty property = std::move(Defaults);
    // From here on every description field is written, also those the row does not set, so nothing
    // the caller put in them survives. That is what lets a bare row clear a base row's unit and
    // options. The number, product, limits and value are left as they came. The text is decoded as
    // UTF-8 because units such as "ºC" contain non-ASCII characters.
    property.Unit = def->Unit ? QString::fromUtf8(def->Unit) : QString();
    property.Scale = def->Scale;
    // The step is stored separately and not derived from the scale. Ra's parameter 12 has 0.1 for
    // both with the version block, but a scale of 0.1 and a step of 1 without it.
    property.Increment = def->Step;
    // Holds the options of any list parameter, not just of inputs: output functions, sensor types
    // and week days arrive here too. The row points at a shared list and the property receives its
    // own copy; a row without options gives an empty list.
    property.Input_Register_List = def->Options ? *def->Options : QStringList();
    property.List_Index_Start = def->ListStart;
    // Flags is a set of bits, so one is tested at a time and a row could carry both. This one
    // separates input function lists from the other lists stored in the same field.
    property.Is_Input_Register = (def->Flags & InputFunction) != 0;
    property.Has_To_USe_Min_As_Disabled = (def->Flags & MinIsDisabled) != 0;
    return property;
}

// Has three outcomes: show, hide, or no value, in which case the caller must leave the group as it
// is. Treating the empty result as false would hide the group while values are still missing.
std::optional<bool> ThrottleVisible(TModelKind Model, const TParamValues &Values, int Collected)
{
    const TModelDef &model = ModelDef(Model);
    // Ra's limit is 42, so the rule starts at 43 collected values. The other models keep the
    // default of -1, which even a count of 0 exceeds, so for them the rule applies from the start.
    if (Collected <= model.ThrottleMinCollected)
        return std::nullopt;
    // One output set to 1 is enough: on LumoPlus, 32 at 0 and 33 at 1 gives true. A parameter that
    // was not collected reads as 0 and so counts as not being a throttle output.
    return std::any_of(model.ThrottleOutputs.begin(), model.ThrottleOutputs.end(),
                       [&Values](quint16 P) { return Values.value(P, 0) == 1; });
}

// Answers the question without removing anything; the caller drops the group.
bool RemovesHolidays(TModelKind Model, int Collected)
{
    // The bound is exclusive: with 78 collected values Rae loses the group, with 79 it keeps it.
    // Models with another rule get false whatever the count.
    return ModelDef(Model).Rule == TModelRule::HolidaysRemoval && Collected < 79;
}

// An empty result means the rule is not for this model, which differs from a result with both
// sensors false, where the rule applies and neither sensor is present.
std::optional<TIgnitionSensors> IgnitionSensors(TModelKind Model, const TParamValues &Values)
{
    // Has to come before the reads below, because the numbers 39 and 42 have this meaning in the
    // LumoPlus table alone. On Ra, for instance, 39 is a time in seconds, and a value of 3 there
    // would pass for a pressure sensor.
    if (ModelDef(Model).Rule != TModelRule::IgnitionSensors)
        return std::nullopt;
    // Parameter 39 is LumoPlus's pressure switch list and 42 its speed sensor list, compared by
    // raw value. With 39 at 3 and 42 at 0 the result is pressure true, velocity false. A value
    // that was not collected reads as 0, which matches neither test, so that sensor counts as
    // absent.
    return TIgnitionSensors {.HasPressureSensor = Values.value(39, 0) == 3,
                             .HasVelocitySensor = Values.value(42, 0) == 1};
}
