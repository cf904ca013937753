/*
 * Builds one model frame's parameter groups and applies that model's display rules whenever a
 * value changes. The model kind and the version's validity choose the groups, their rows and the
 * parameter descriptions from shared tables, so the frame has no per-model subclass logic here.
 * Creation runs in steps, one group each, and files every group both by kind for the rules and in
 * the base's display-order list. On a change, one walk over the rows gathers the new values, the
 * rules then show, hide, move or remove groups, and the layout follows.
 */
#include "Frame.Params.Controller.Family.h"

#include "Frame.Params.Group.AuxiliarInput.h"
#include "Frame.Params.Group.Factory.h"
#include "Frame.Params.Group.Ignition.h"
#include "Frame.Params.Group.Velocity.h"

TfraControllerFamily::TfraControllerFamily(QWidget *Owner, const TController_Version &Version,
                                           TModelKind Model)
    : TfraParamsController(Owner, Version), FModel(Model)
{
}

bool TfraControllerFamily::VersionValid() const
{
    return Version().Is_Valid();
}

void TfraControllerFamily::CreateParameterizationFields()
{
    for (int step = 0; step < CreationSteps(); ++step)
        CreateParameterizationStep(step, nullptr);
}

int TfraControllerFamily::CreationSteps()
{
    // At least one step, even when the model has no groups: step 0 also sets the product, and then
    // returns without making a group.
    return std::max(1, int(ModelGroups(FModel, VersionValid()).size()));
}

void TfraControllerFamily::CreateParameterizationStep(int Step, TRegRowStock *Rows)
{
    // Must come before the group is made, because CreateRegGroup is given Product_ID().
    if (Step == 0)
        SetProduct_ID(Def().ForcedProduct);
    const bool versionValid = VersionValid();
    const auto kinds = ModelGroups(FModel, versionValid);
    if (Step < 0 || Step >= int(kinds.size()))
        return;
    const TRegGroupKind kind = kinds[Step];
    TfraGroupTable *group = CreateRegGroup(kind, GroupParent(), Product_ID(), versionValid, Rows);
    FGroups.insert(kind, group);
    AddGroup(group);
}

QList<TRegRowPlan> TfraControllerFamily::CreationStepRows(int Step)
{
    const bool versionValid = VersionValid();
    const auto kinds = ModelGroups(FModel, versionValid);
    if (Step < 0 || Step >= int(kinds.size()))
        return {};
    // The rows of the group's table, as TfraGroupTable makes them.
    QList<TRegRowPlan> rows;
    // Takes the product from Def(), not Product_ID(): the rows are planned before the step runs,
    // and for step 0 the frame's product is not set until then.
    for (const TGroupRow &row : GroupLayout(kinds[Step], Def().ForcedProduct, versionValid).Rows)
        rows.append({row.Kind, row.Parameter, row.Label});
    return rows;
}

void TfraControllerFamily::FillRegPropertyList(int I)
{
    // Units, options, flags and limits are those of the first read; later
    // reads only bring new values.
    if (GetRegPropertyList().size() >= I) {
        RefreshRegPropertyValue(I);
        return;
    }
    // Relies on parameters arriving in ascending order from 1: with two descriptions held, I = 3
    // is appended as item 2.
    AppendRegProperty(DescribeParameter(FModel, VersionValid(), I, FillDefaultProperty(I)));
}

void TfraControllerFamily::OnParameterChanged()
{
    // A fill runs the rules once at its end, over all the values it loaded.
    if (GetIsUpdatingController())
        return;
    // Counts the groups still listed, so RemoveGroup and CloseAll both lower it; at or below the
    // threshold no rule runs and nothing is laid out.
    if (RegGroupList().size() <= Def().GroupThreshold)
        return;
    CollectRuleValues();
    ApplyThrottleRule();
    ApplyModelRule();
    if (Def().SpeedUpdate) {
        if (auto *speed = GroupAs<TfraGroupVelocity>(TRegGroupKind::Velocity))
            speed->DoUpdate();
    }
    ResizeFrames();
}

void TfraControllerFamily::CollectRuleValues()
{
    FRuleValues.clear();
    FRuleCollected = 0;
    ForEachRegister([this](IRegisters *Row, const TRegistersProperty &Property) {
        if (!Row)
            return;
        FRuleValues.insert(Property.ID, Row->GetValue_New());
        // Counts rows, not parameters: 100 parameters of which 3 have no row give 97.
        ++FRuleCollected;
    });
}

void TfraControllerFamily::ApplyThrottleRule()
{
    TfraGroupTable *throttle = Group(TRegGroupKind::Throttle);
    if (!throttle)
        return;
    // Without an answer from the rule, the group keeps its present visibility.
    if (const std::optional<bool> visible = ThrottleVisible(FModel, FRuleValues, FRuleCollected))
        throttle->setVisible(*visible);
}

void TfraControllerFamily::ApplyModelRule()
{
    switch (Def().Rule) {
    case TModelRule::None:
        return;
    case TModelRule::HolidaysRemoval:
        if (RemovesHolidays(FModel, FRuleCollected))
            RemoveHolidays();
        return;
    case TModelRule::IgnitionSensors:
        if (auto *ignition = GroupAs<TfraGroupIgnition>(TRegGroupKind::Ignition)) {
            if (const std::optional<TIgnitionSensors> sensors = IgnitionSensors(FModel, FRuleValues)) {
                ignition->setHas_Pressure_Sensor(sensors->HasPressureSensor);
                ignition->setHas_Velocity_Sensor(sensors->HasVelocitySensor);
            }
        }
        return;
    case TModelRule::ThrottlePlacement:
        // Whatever the page did with the groups before, the throttle (or
        // stop) time stands right under the outputs that drive it.
        PlaceGroupBelow(Group(TRegGroupKind::Throttle), Group(TRegGroupKind::AuxiliarOutputs));
        return;
    }
}

void TfraControllerFamily::RemoveHolidays()
{
    // Already removed by an earlier change: nothing is left to do.
    TfraGroupTable *holidays = Group(TRegGroupKind::Holidays);
    if (!holidays)
        return;
    // Gone for the rest of this frame's life: the next walk must not reach
    // its rows, and a later fill must not bring it back.
    FGroups.remove(TRegGroupKind::Holidays);
    // The group is freed once the event loop runs again, so an entry left in FGroups would point
    // to a deleted group.
    RemoveGroup(holidays);
}

void TfraControllerFamily::AuxiliarInputsInit()
{
    if (auto *inputs = GroupAs<TfraGroupAuxiliarInput>(TRegGroupKind::AuxiliarInput))
        inputs->Init();
}

void TfraControllerFamily::AuxiliarInputsAlign()
{
    auto *inputs = GroupAs<TfraGroupAuxiliarInput>(TRegGroupKind::AuxiliarInput);
    if (!inputs)
        return;
    // Runs at the end of every ForEachRegister, and so also during each OnParameterChanged that
    // gathers values, before the rules are applied.
    inputs->ResizeGroupFrame();
    if (Def().CloseAuxiliarPopup)
        inputs->ExecOnClosePopup();
}
