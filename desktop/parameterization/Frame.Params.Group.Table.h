#pragma once
// A parameter group whose rows come from its table (Frame.Params.Group.Layouts.h):
// the 29 group classes derive from it and add only their rules.
//
// Making a group for a model frame: either the class itself,
//
//   auto *throttle = new TfraGroupThrottle(modelFrame, Product);
//   auto *motor = new TfraGroupMotor(modelFrame, Product, Version().Is_Valid);
//
// or, from a table of group kinds, CreateRegGroup (Frame.Params.Group.Factory.h).
// The model frame passes its forced product and, where the rows depend on it,
// whether its version block is valid; a product without rows in the table
// gets an empty group. A model frame built in slices also passes the rows it
// made ahead for the group (Rows, see TfraGroupBase::AddRegRow); without
// them the group makes its rows itself.
//
// List rows marked with the group's handler run the group's ListChanged in
// place of the row's own handler (after the row's alert mark, on every
// selection change, the user's or a load's), and then raise the row's change
// notification as the row itself would, so that the model frame's rules
// follow the change at once.

#include "Frame.Params.Group.Base.h"
#include "Frame.Params.Group.Layouts.h"
#include "Frame.Params.Group.Rules.h"

class TfraRegCombo;

class TfraGroupTable : public TfraGroupBase
{
    Q_OBJECT
public:
    TfraGroupTable(QWidget *Owner, TRegGroupKind Group, TProduct_ID Product, bool VersionValid,
                   TRegRowStock *Rows = nullptr);

    TRegGroupKind GroupKind() const { return FGroup; }
    const TGroupLayout &Layout() const { return FLayout; }

protected:
    // Runs when the list row at Position (one marked with the group's
    // handler) changed its selection.
    virtual void ListChanged(int Position);

    // Whether the group's handler raises the row's change notification
    // after ListChanged; true unless a group turns it off.
    void SetNotifiesModel(bool Value) { FNotifiesModel = Value; }

    // The row at Position of GetTemp_Reg_Array as a list row, or null.
    TfraRegCombo *ListRow(int Position);
    // The selected index of the list row at Position; -1 when nothing is
    // selected or the row is no list row.
    int Choice(int Position);
    int RowCount() { return int(GetTemp_Reg_Array().size()); }
    // Shows and hides rows as a rule decided.
    void ApplyShows(const TRowShows &Shows);

private:
    void GroupHandler(int Position);

    TRegGroupKind FGroup;
    TGroupLayout FLayout;
    bool FNotifiesModel = true;
};
