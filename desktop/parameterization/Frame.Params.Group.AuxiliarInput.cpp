/*
 * Groups the table's rows in threes, one set per input, and links each function list to the
 * ownership class. Updates of the lists share one path: ReadLists copies the list boxes into plain
 * values, the ownership works on them, and WriteLists puts back the lists it is told to. FInputs
 * is filled once, in the constructor, and its order gives the input numbers used as holders. The
 * close-popup step has no effect until Init has filled the ownership.
 */
#include "Frame.Params.Group.AuxiliarInput.h"

#include "Frame.Params.Reg.Combo.h"
#include "uFMXTComboBoxNoMouseWheel.h"

namespace {

constexpr int RowsPerInput = 3; // function, logic, time limit

} // namespace

TfraGroupAuxiliarInput::TfraGroupAuxiliarInput(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows)
    : TfraGroupTable(Owner, TRegGroupKind::AuxiliarInput, Product, false, Rows)
{
    // Nothing in the model frame depends on the inputs' functions, and its
    // change handling would run this group's close-popup step again.
    SetNotifiesModel(false);
    QList<TfraKeyValueBase *> &rows = GetTemp_Reg_Array();
    // Stops at the last complete set: 8 rows give sets at 0 and 3, and the last two rows belong to
    // no input.
    for (int first = 0; first + RowsPerInput <= rows.size(); first += RowsPerInput) {
        TInputRegGroup input {ListRow(first), rows.at(first + 1), rows.at(first + 2)};
        if (input.Function == nullptr)
            continue;
        const int index = int(FInputs.size());
        input.Function->cmbValue()->setDontUseMouseWheel(true);
        // Qt emits activated for the user's choices only, so narrowing a list from code does not
        // start another close-popup step. The index is captured by value and stays right because
        // FInputs only grows here.
        connect(input.Function->cmbValue(), &QComboBox::activated, this,
                [this, index] { OnClosePopup(index); });
        FInputs.append(input);
    }
    for (int input = 0; input < InputCount(); ++input)
        OnComboFunctionChange(input);
}

TComboBox *TfraGroupAuxiliarInput::FunctionList(int Input) const
{
    return Input >= 0 && Input < InputCount() ? FInputs.at(Input).Function->cmbValue() : nullptr;
}

void TfraGroupAuxiliarInput::ListChanged(int Position)
{
    // Integer division finds the set: positions 3 to 5 give input 1. This holds as long as the
    // constructor skipped no set.
    OnComboFunctionChange(Position / RowsPerInput);
}

void TfraGroupAuxiliarInput::OnComboFunctionChange(int Input)
{
    if (Input < 0 || Input >= InputCount())
        return;
    const TInputRegGroup &input = FInputs.at(Input);
    const bool enabled = AuxiliarInputRowsEnabled(input.Function->cmbValue()->currentIndex());
    input.Logic->setEnabled(enabled);
    input.Delay->setEnabled(enabled);
}

QStringList TfraGroupAuxiliarInput::FunctionNames() const
{
    // Taken from the row's own value list, not from the list box, whose items shrink with the
    // other inputs' claims. The first input speaks for all, so the inputs must share one option
    // list.
    return FInputs.isEmpty() ? QStringList() : FInputs.first().Function->Values_List();
}

void TfraGroupAuxiliarInput::Init()
{
    QVector<TAuxInputList> lists = ReadLists();
    // Kept to compare with the result, so that only list boxes that differ are written.
    const QVector<TAuxInputList> before = lists;
    FOwnership.Rebuild(FunctionNames(), lists);
    QVector<int> changed;
    for (int input = 0; input < lists.size(); ++input)
        if (!(lists[input] == before[input]))
            changed << input;
    WriteLists(lists, changed);
}

void TfraGroupAuxiliarInput::ExecOnClosePopup()
{
    if (InputCount() == 0)
        return;
    if (!FOwnership.IsEmpty() && !FOwnership.Matches(ReadLists()))
        Init();
    OnClosePopup(0);
}

void TfraGroupAuxiliarInput::OnClosePopup(int Input)
{
    QVector<TAuxInputList> lists = ReadLists();
    const QVector<int> rebuilt = FOwnership.ClosePopup(Input, lists);
    WriteLists(lists, rebuilt);
}

QVector<TAuxInputList> TfraGroupAuxiliarInput::ReadLists() const
{
    QVector<TAuxInputList> lists;
    for (const TInputRegGroup &input : FInputs) {
        const TComboBox *combo = input.Function->cmbValue();
        TAuxInputList list;
        for (int item = 0; item < combo->count(); ++item)
            list.Items << combo->itemText(item);
        // No selection must reach the ownership as an empty text, which makes it pass over this
        // input.
        if (combo->currentIndex() >= 0)
            list.Selected = combo->currentText();
        lists.append(list);
    }
    return lists;
}

void TfraGroupAuxiliarInput::WriteLists(const QVector<TAuxInputList> &Lists, const QVector<int> &Inputs)
{
    for (int input : Inputs)
        WriteList(input, Lists.at(input));
}

void TfraGroupAuxiliarInput::WriteList(int Input, const TAuxInputList &List)
{
    // The row keeps its selection while it is offered and otherwise has
    // none; it never takes one of its own (TfraRegCombo::Offer), so an
    // input nobody edited gives back what it was given.
    FInputs.at(Input).Function->Offer(List.Items);
}
