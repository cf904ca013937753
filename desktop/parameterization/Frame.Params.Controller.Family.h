#pragma once
// What the eight model frames have in common, once: a model frame is this
// class pointed at its model's tables (Params.Model.Tables.h). It forces the
// model's product, creates the model's groups for its own version block,
// describes every parameter from the table the block selects, and after
// every fill and every reported list change runs the model's rules over the
// values the rows hold.
//
// A named model frame only passes its model:
//
//   class TfraControllerSen : public TfraControllerFamily
//   {
//   public:
//       TfraControllerSen(QWidget *Owner, const TController_Version &Version)
//           : TfraControllerFamily(Owner, Version, TModelKind::Sen) {}
//   };
//
// and is made like every model frame, through CreateParamsController (or
// CreateModelFrame, Params.Controller.Models.h, by product).
//
// The version block is the one given at creation (the genset's own); the
// frame never looks at another genset's block later.
//
// The rules read each parameter's value by its number from what the rows
// hold; RegValuesSentList is left alone, so what is sent or saved is always
// the full list gathered for that purpose (btnUploadParameterizationClick).

#include "Frame.Params.Controller.Base.h"
#include "Frame.Params.Group.Table.h"
#include "Params.Model.Tables.h"

#include <QHash>
#include <QPointer>

class TfraControllerFamily : public TfraParamsController
{
    Q_OBJECT
public:
    TModelKind Model() const { return FModel; }
    const TModelDef &Def() const { return ModelDef(FModel); }
    // Whether the frame's own version block is valid: it chooses the groups
    // and the descriptions of Ra, Rae and Sen 300.
    bool VersionValid() const;

    // The model's group of a kind; null when the model has none (for this
    // version block) or the group was removed.
    TfraGroupTable *Group(TRegGroupKind Kind) const { return FGroups.value(Kind); }
    template <class TGroup> TGroup *GroupAs(TRegGroupKind Kind) const
    {
        return qobject_cast<TGroup *>(Group(Kind));
    }

    // What the last run of the rules read: the values of the parameters
    // that have a row, by number, and how many there were.
    const TParamValues &RuleValues() const { return FRuleValues; }
    int RuleCollected() const { return FRuleCollected; }

protected:
    TfraControllerFamily(QWidget *Owner, const TController_Version &Version, TModelKind Model);

    void CreateParameterizationFields() override;
    int CreationSteps() override;
    void CreateParameterizationStep(int Step, TRegRowStock *Rows) override;
    QList<TRegRowPlan> CreationStepRows(int Step) override;
    void FillRegPropertyList(int I) override;
    void OnParameterChanged() override;
    void AuxiliarInputsInit() override;
    void AuxiliarInputsAlign() override;

private:
    // The values of the rowed parameters, walking them as every walk does.
    void CollectRuleValues();
    void ApplyThrottleRule();
    void ApplyModelRule();
    void RemoveHolidays();

    TModelKind FModel;
    QHash<TRegGroupKind, QPointer<TfraGroupTable>> FGroups;
    TParamValues FRuleValues;
    int FRuleCollected = 0;
};
