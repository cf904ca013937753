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

TfraGroupTable *CreateRegGroup(TRegGroupKind Group, QWidget *Owner, TProduct_ID Product,
                               bool VersionValid)
{
    switch (Group) {
    case TRegGroupKind::Mains:
        return new TfraGroupMains(Owner, Product);
    case TRegGroupKind::GMG:
        return new TfraGroupGMG(Owner, Product);
    case TRegGroupKind::Transition:
        return new TfraGroupTransition(Owner, Product);
    case TRegGroupKind::Supervision:
        return new TfraGroupSupervision(Owner, Product);
    case TRegGroupKind::Load:
        return new TfraGroupLoad(Owner, Product);
    case TRegGroupKind::CircuitBreaker:
        return new TfraGroupCircuitBreaker(Owner, Product);
    case TRegGroupKind::Transformer:
        return new TfraGroupTransformer(Owner, Product);
    case TRegGroupKind::Synchronism:
        return new TfraGroupSynchronism(Owner, Product);
    case TRegGroupKind::GMGConfig:
        return new TfraGroupGMGConfig(Owner, Product);
    case TRegGroupKind::Demand:
        return new TfraGroupDemand(Owner, Product);
    case TRegGroupKind::Ignition:
        return new TfraGroupIgnition(Owner, Product);
    case TRegGroupKind::Cooling:
        return new TfraGroupCooling(Owner, Product);
    case TRegGroupKind::FailSupervision:
        return new TfraGroupFailSupervision(Owner, Product);
    case TRegGroupKind::Throttle:
        return new TfraGroupThrottle(Owner, Product);
    case TRegGroupKind::Temperature:
        return new TfraGroupTemperature(Owner, Product);
    case TRegGroupKind::Pressure:
        return new TfraGroupPressure(Owner, Product);
    case TRegGroupKind::Velocity:
        return new TfraGroupVelocity(Owner, Product);
    case TRegGroupKind::Maintainance:
        return new TfraGroupMaintainance(Owner, Product);
    case TRegGroupKind::Thermostatic:
        return new TfraGroupThermostatic(Owner, Product);
    case TRegGroupKind::Pressurestat:
        return new TfraGroupPressurestat(Owner, Product);
    case TRegGroupKind::WaterLevel:
        return new TfraGroupWaterLevel(Owner, Product);
    case TRegGroupKind::Fuel:
        return new TfraGroupFuel(Owner, Product);
    case TRegGroupKind::Motor:
        return new TfraGroupMotor(Owner, Product, VersionValid);
    case TRegGroupKind::AuxiliarOutputs:
        return new TfraGroupAuxiliarOutputs(Owner, Product);
    case TRegGroupKind::WeeklyExercise:
        return new TfraGroupWeeklyExercise(Owner, Product);
    case TRegGroupKind::WorkingSchedule:
        return new TfraGroupWorkingSchedule(Owner, Product);
    case TRegGroupKind::PeakShaving:
        return new TfraGroupPeakShaving(Owner, Product);
    case TRegGroupKind::Holidays:
        return new TfraGroupHolidays(Owner, Product, VersionValid);
    case TRegGroupKind::AuxiliarInput:
        return new TfraGroupAuxiliarInput(Owner, Product);
    }
    return nullptr;
}
