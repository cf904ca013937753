/*
 * Translates between a register's raw word and the selected item of a combo box. Loading a value
 * rebuilds the items and selects with signals blocked, records the resulting selection and raw
 * word, then runs the change handling once by hand. Reading compares the present selection with
 * those records first and converts it only when it matches neither. SetValue_Old has to come
 * before the other calls, since it stores the description they work from.
 */
#include "Frame.Params.Reg.Combo.h"

#include "Params.Reg.Values.h"
#include "uFMXTComboBoxNoMouseWheel.h"

#include <QLineEdit>
#include <QSignalBlocker>

TfraRegCombo::TfraRegCombo(QWidget *Parent, const QString &KeyText)
    : TfraKeyValueBase(Parent, KeyText)
{
    QWidget *frame = NewEditorFrame(QStringLiteral("fraValueCombo"));
    FcmbValue = new TComboBox(frame);
    FcmbValue->setObjectName(QStringLiteral("cmbValue"));
    FcmbValue->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    FcmbValue->setMinimumContentsLength(8);
    FillEditorFrame(frame, FcmbValue);
    SetEditor(frame);
    connect(FcmbValue, &QComboBox::currentIndexChanged, this, &TfraRegCombo::fraValueCombocmbValueChange);
}

void TfraRegCombo::RebuildOptions()
{
    if (FRegConfig.Input_Register_List.isEmpty())
        return; // a description without options keeps the items the row has
    FValues_List = FRegConfig.Input_Register_List;
    FcmbValue->clear();
    FcmbValue->addItems(FValues_List);
}

void TfraRegCombo::Select(quint16 Raw)
{
    FcmbValue->setCurrentIndex(ListIndexOf(Raw, FRegConfig.List_Index_Start, FcmbValue->count()));
}

void TfraRegCombo::SetValue_Old(const TRegistersProperty &Value)
{
    // Stored before the rebuild, because RebuildOptions and Select both read the description.
    FRegConfig = Value;
    {
        // The rebuild passes through several selections; the row reacts
        // once, to the final one.
        const QSignalBlocker blocker(FcmbValue);
        RebuildOptions();
        Select(Value.Value);
    }
    // Read back from the combo box, so later comparisons set like against like even when the raw
    // value selected nothing.
    FConfigured = FGiven = Selection();
    FGivenRaw = Value.Value;
    edtReadOnly()->setText(FConfigured.Index >= 0 ? FConfigured.Text : QString::number(Value.Value));
    fraValueCombocmbValueChange();
}

void TfraRegCombo::SetValue_New(quint16 Value)
{
    {
        const QSignalBlocker blocker(FcmbValue);
        // Brings back the full list after Offer may have shortened it; Select needs the full
        // list's positions.
        RebuildOptions();
        Select(Value);
    }
    // FConfigured stays untouched, so the alert goes on comparing with the controller's value.
    FGiven = Selection();
    FGivenRaw = Value;
    fraValueCombocmbValueChange();
}

TfraRegCombo::TSelection TfraRegCombo::Selection() const
{
    const int index = FcmbValue->currentIndex();
    return {index, index >= 0 ? FcmbValue->itemText(index) : QString()};
}

bool TfraRegCombo::SameSelection(const TSelection &A, const TSelection &B) const
{
    if ((A.Index < 0) != (B.Index < 0))
        return false;
    if (A.Index < 0)
        return true;
    // Offer shifts positions: with A, B, C cut to A, C, the text C moves from index 2 to 1 and is
    // still the same choice.
    return FRegConfig.Is_Input_Register ? A.Text == B.Text : A.Index == B.Index;
}

quint16 TfraRegCombo::GetValue_New() const
{
    const TSelection now = Selection();
    // A user cannot choose "nothing": an empty selection (a group took the
    // item away) leaves the value as it was given.
    if (now.Index < 0 || SameSelection(now, FGiven))
        return FGivenRaw;
    // Choosing the configured option again returns its original word, not a converted one.
    if (SameSelection(now, FConfigured))
        return FRegConfig.Value;
    if (FRegConfig.Is_Input_Register) {
        // Looked up in the full list, not the offered one: C out of A, B, C gives 2 even when only
        // A and C are offered. A text missing from the full list gives 0xFFFF.
        const qsizetype position = now.Index >= 0 ? FValues_List.indexOf(now.Text) : -1;
        return position >= 0 ? quint16(position) : quint16(0xFFFF);
    }
    return ListRawOf(now.Index, FRegConfig.List_Index_Start);
}

void TfraRegCombo::Offer(const QStringList &Items)
{
    const TSelection before = Selection();
    {
        const QSignalBlocker blocker(FcmbValue);
        FcmbValue->clear();
        FcmbValue->addItems(Items);
        FcmbValue->setCurrentIndex(before.Index >= 0 ? int(Items.indexOf(before.Text)) : -1);
    }
    const TSelection now = Selection();
    // Indexes are compared only for being empty, since the same text may have moved within the
    // shorter list.
    if ((now.Index < 0) != (before.Index < 0) || now.Text != before.Text)
        fraValueCombocmbValueChange();
}

void TfraRegCombo::SetOnChangeParameter(TNotifyChangeParameter Value)
{
    FOnChangeParameter = std::move(Value);
}

void TfraRegCombo::SetListChangeHandler(std::function<void()> Handler)
{
    FListChangeHandler = std::move(Handler);
}

void TfraRegCombo::RaiseChangeParameter()
{
    // A copy: the handler may re-bind the notification of this very row.
    const TNotifyChangeParameter notify = FOnChangeParameter;
    if (notify)
        notify();
}

void TfraRegCombo::fraValueCombocmbValueChange()
{
    SetAlert(!SameSelection(Selection(), FConfigured));
    // Called through a copy, so a handler that replaces itself does not destroy the function being
    // run.
    const std::function<void()> handler = FListChangeHandler;
    if (handler)
        handler();
    else
        RaiseChangeParameter();
}
