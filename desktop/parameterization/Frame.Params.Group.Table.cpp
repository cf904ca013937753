/*
 * Creates a group's rows from its layout and routes marked lists through GroupHandler, which runs
 * the subclass's rule before telling the model frame. Layout positions also index the created
 * rows, so both must keep the same order.
 */
#include "Frame.Params.Group.Table.h"

#include "Frame.Params.Reg.Combo.h"
#include "uFMXTComboBoxNoMouseWheel.h"

// The layout is looked up twice because the base needs the caption before FLayout is initialized.
TfraGroupTable::TfraGroupTable(QWidget *Owner, TRegGroupKind Group, TProduct_ID Product,
                               bool VersionValid, TRegRowStock *Rows)
    : TfraGroupBase(Owner, Product, GroupLayout(Group, Product, VersionValid).Caption),
      FGroup(Group),
      FLayout(GroupLayout(Group, Product, VersionValid))
{
    setObjectName(QString::fromUtf8(GroupDef(Group).ClassName));
    if (!GroupDef(Group).PasswordProtected)
        SetHasPasswordProtection(false);
    for (int position = 0; position < FLayout.Rows.size(); ++position) {
        const TGroupRow &row = FLayout.Rows.at(position);
        AddRegRow(row.Kind, row.Parameter, row.Label, Rows);
        if (!row.GroupHandler)
            continue;
        // The position is captured by value, as the handler outlives the loop.
        if (TfraRegCombo *combo = ListRow(position))
            combo->SetListChangeHandler([this, position] { GroupHandler(position); });
    }
}

void TfraGroupTable::ListChanged(int)
{
}

void TfraGroupTable::GroupHandler(int Position)
{
    // Visibility is settled first, so the model frame's rules run on the updated group.
    ListChanged(Position);
    if (!FNotifiesModel)
        return;
    if (TfraRegCombo *row = ListRow(Position))
        row->RaiseChangeParameter();
}

TfraRegCombo *TfraGroupTable::ListRow(int Position)
{
    if (Position < 0 || Position >= RowCount())
        return nullptr;
    // The cast yields null for a row of another kind, which Choice reports as -1.
    return qobject_cast<TfraRegCombo *>(GetTemp_Reg_Array().at(Position));
}

int TfraGroupTable::Choice(int Position)
{
    TfraRegCombo *row = ListRow(Position);
    return row ? row->cmbValue()->currentIndex() : -1;
}

void TfraGroupTable::ApplyShows(const TRowShows &Shows)
{
    // Positions beyond the created rows are skipped, so a rule may name row 1 in an empty group.
    for (const TRowShow &show : Shows)
        if (show.Row >= 0 && show.Row < RowCount())
            GetTemp_Reg_Array().at(show.Row)->setVisible(show.Visible);
}
