#pragma once
// The auxiliary inputs ("Entradas auxiliares"): per input a function (list),
// a logic (list) and a time limit (number), three consecutive rows. A
// function can be given to one input only: the other inputs' lists do not
// offer it, except "Desativada", which any number of inputs may hold (see
// TAuxiliarInputOwnership). An input's logic and time limit are enabled only
// for a function other than "Desativada".
//
// An input left without a selection (its function is held by an earlier
// input, or its word is beyond the list) keeps none through every later
// rebuild of the lists, whoever starts it, and gives back the word it was
// given; only a choice the user makes in its own list changes that word.
//
// The model frame calls Init after every load of values and after every bulk
// set of new values (a program file's import), and ExecOnClosePopup at the end
// of its walks. A user's choice in a function list is handled once it is
// committed (QComboBox::activated), as the list closes.

#include "Frame.Params.Group.AuxiliarInput.Ownership.h"
#include "Frame.Params.Group.Table.h"

class TComboBox;

class TfraGroupAuxiliarInput : public TfraGroupTable
{
    Q_OBJECT
public:
    TfraGroupAuxiliarInput(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows = nullptr);

    // Rebuilds the ownership of the functions from the lists' selections
    // and narrows every function list to what no other input holds.
    void Init();
    // The close-popup step of input 1's list. Where the lists no longer
    // match the ownership (values were loaded or set since Init), the
    // ownership is rebuilt first, so no input loses its function to a
    // claim left from the values before.
    void ExecOnClosePopup();

    int InputCount() const { return int(FInputs.size()); }
    // The function list box of input Input (from 0).
    TComboBox *FunctionList(int Input) const;
    const TAuxiliarInputOwnership &Ownership() const { return FOwnership; }

protected:
    void ListChanged(int Position) override;

private:
    // TInputRegGroup: the rows of one input.
    struct TInputRegGroup
    {
        TfraRegCombo *Function = nullptr;
        TfraKeyValueBase *Logic = nullptr;
        TfraKeyValueBase *Delay = nullptr;
    };

    void OnComboFunctionChange(int Input);
    void OnClosePopup(int Input);
    QVector<TAuxInputList> ReadLists() const;
    void WriteLists(const QVector<TAuxInputList> &Lists, const QVector<int> &Inputs);
    void WriteList(int Input, const TAuxInputList &List);
    QStringList FunctionNames() const;

    QVector<TInputRegGroup> FInputs;
    TAuxiliarInputOwnership FOwnership;
};
