/*
 * Turns a group kind into the widget class that edits it, so a model frame can list its groups as
 * data. Each branch creates a new object with Owner, Product and Rows passed straight on; only the
 * motor and holidays groups also get VersionValid. The product is not checked here: a kind the
 * product has no parameters for still yields an object, and GroupLayout is where such a pair comes
 * out as not shown.
 */
#include "Frame.Params.Group.Factory.h"

#include "Frame.Params.Group.Mains.h"
#include "Frame.Params.Group.GMG.h"
#include "Frame.Params.Group.Transition.h"
#include "Frame.Params.Group.Supervision.h"
#include "Frame.Params.Group.Load.h"
#include "Frame.Params.Group.CircuitBreaker.h"
#include "Frame.Params.Group.Transformer.h"
#include "Frame.Params.Group.Synchronism.h"
#include "Frame.Params.Group.GMGConfig.h"
#include "Frame.Params.Group.Demand.h"
#include "Frame.Params.Group.Ignition.h"
#include "Frame.Params.Group.Cooling.h"
#include "Frame.Params.Group.FailSupervision.h"
#include "Frame.Params.Group.Throttle.h"
#include "Frame.Params.Group.Temperature.h"
#include "Frame.Params.Group.Pressure.h"
#include "Frame.Params.Group.Velocity.h"
#include "Frame.Params.Group.Maintainance.h"
#include "Frame.Params.Group.Thermostatic.h"
#include "Frame.Params.Group.Pressurestat.h"
#include "Frame.Params.Group.WaterLevel.h"
#include "Frame.Params.Group.Fuel.h"
#include "Frame.Params.Group.Motor.h"
#include "Frame.Params.Group.AuxiliarOutputs.h"
#include "Frame.Params.Group.WeeklyExercise.h"
#include "Frame.Params.Group.WorkingSchedule.h"
#include "Frame.Params.Group.PeakShaving.h"
#include "Frame.Params.Group.Holidays.h"
#include "Frame.Params.Group.AuxiliarInput.h"

// A new kind needs a branch here as well as an entry in kGroups, in
// Frame.Params.Group.Layouts.cpp, at the position of its enum value. The static asserts there do
// not cover this switch.
TfraGroupTable *CreateRegGroup(TRegGroupKind Group, QWidget *Owner, TProduct_ID Product,
                               bool VersionValid, TRegRowStock *Rows)
{
    // There is no default label, so compilers that check switches over enums can warn about a kind
    // without a branch.
    switch (Group) {
    case TRegGroupKind::Mains:
        return new TfraGroupMains(Owner, Product, Rows);
    case TRegGroupKind::GMG:
        return new TfraGroupGMG(Owner, Product, Rows);
    case TRegGroupKind::Transition:
        return new TfraGroupTransition(Owner, Product, Rows);
    case TRegGroupKind::Supervision:
        return new TfraGroupSupervision(Owner, Product, Rows);
    case TRegGroupKind::Load:
        return new TfraGroupLoad(Owner, Product, Rows);
    case TRegGroupKind::CircuitBreaker:
        return new TfraGroupCircuitBreaker(Owner, Product, Rows);
    case TRegGroupKind::Transformer:
        return new TfraGroupTransformer(Owner, Product, Rows);
    case TRegGroupKind::Synchronism:
        return new TfraGroupSynchronism(Owner, Product, Rows);
    case TRegGroupKind::GMGConfig:
        return new TfraGroupGMGConfig(Owner, Product, Rows);
    case TRegGroupKind::Demand:
        return new TfraGroupDemand(Owner, Product, Rows);
    case TRegGroupKind::Ignition:
        return new TfraGroupIgnition(Owner, Product, Rows);
    case TRegGroupKind::Cooling:
        return new TfraGroupCooling(Owner, Product, Rows);
    case TRegGroupKind::FailSupervision:
        return new TfraGroupFailSupervision(Owner, Product, Rows);
    case TRegGroupKind::Throttle:
        return new TfraGroupThrottle(Owner, Product, Rows);
    case TRegGroupKind::Temperature:
        return new TfraGroupTemperature(Owner, Product, Rows);
    case TRegGroupKind::Pressure:
        return new TfraGroupPressure(Owner, Product, Rows);
    case TRegGroupKind::Velocity:
        return new TfraGroupVelocity(Owner, Product, Rows);
    case TRegGroupKind::Maintainance:
        return new TfraGroupMaintainance(Owner, Product, Rows);
    case TRegGroupKind::Thermostatic:
        return new TfraGroupThermostatic(Owner, Product, Rows);
    case TRegGroupKind::Pressurestat:
        return new TfraGroupPressurestat(Owner, Product, Rows);
    case TRegGroupKind::WaterLevel:
        return new TfraGroupWaterLevel(Owner, Product, Rows);
    case TRegGroupKind::Fuel:
        return new TfraGroupFuel(Owner, Product, Rows);
    case TRegGroupKind::Motor:
        // Products 1 and 12 keep the engine type at parameter 65 with a valid version block and at
        // 59 without one, so the flag has to reach the constructor.
        return new TfraGroupMotor(Owner, Product, VersionValid, Rows);
    case TRegGroupKind::AuxiliarOutputs:
        return new TfraGroupAuxiliarOutputs(Owner, Product, Rows);
    case TRegGroupKind::WeeklyExercise:
        return new TfraGroupWeeklyExercise(Owner, Product, Rows);
    case TRegGroupKind::WorkingSchedule:
        return new TfraGroupWorkingSchedule(Owner, Product, Rows);
    case TRegGroupKind::PeakShaving:
        return new TfraGroupPeakShaving(Owner, Product, Rows);
    case TRegGroupKind::Holidays:
        // Without the flag, product 12 could not choose between its two holiday blocks, which
        // start at 113 and 106.
        return new TfraGroupHolidays(Owner, Product, VersionValid, Rows);
    case TRegGroupKind::AuxiliarInput:
        return new TfraGroupAuxiliarInput(Owner, Product, Rows);
    }
    // Reached only when Group holds a value outside the enumerators handled above, such as a
    // number cast to the type; a caller with such input must expect null.
    return nullptr;
}
