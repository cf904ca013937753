#pragma once
// The list row: a combo box of the description's option texts; raw value r
// selects item r - List_Index_Start. In input-register mode the raw value is
// the position of the chosen text in the full option list, so it stays right
// when a group offers only part of the list.
//
// A raw value beyond the list (or below its start) is shown as its number,
// with nothing selected, and given back unchanged until the user chooses an
// option. Every selection change updates the alert mark and then runs the
// row's change handler: by default it raises the change notification; a
// group that makes other rows depend on this list replaces it with
// SetListChangeHandler (and may still call RaiseChangeParameter).

#include "Frame.Params.KeyValue.Base.h"

#include <QStringList>

#include <functional>

class TComboBox;

class TfraRegCombo : public TfraKeyValueBase
{
    Q_OBJECT
public:
    TfraRegCombo(QWidget *Parent, const QString &KeyText);

    void SetValue_Old(const TRegistersProperty &Value) override;
    void SetValue_New(quint16 Value) override;
    quint16 GetValue_New() const override;
    void SetOnChangeParameter(TNotifyChangeParameter Value) override;

    // Replaces what runs after the alert mark on every selection change,
    // including the one a (re)load of the row makes once at its end; an
    // empty handler restores the row's own (RaiseChangeParameter).
    void SetListChangeHandler(std::function<void()> Handler);
    // Raises the change notification, if one is set.
    void RaiseChangeParameter();
    // Input-register mode: offers only Items (the part of the full option
    // list a group leaves this row, in option order). The selected text
    // stays selected while it is offered; otherwise nothing is selected.
    // Nothing is ever selected that was not: a row without a selection
    // keeps none and so goes on giving back the value it was given (a
    // combo box would select its first item as it gets items). The
    // selection change handling runs once, when the selection changed.
    void Offer(const QStringList &Items);

    const TRegistersProperty &RegConfig() const { return FRegConfig; }
    // The description's full option list.
    const QStringList &Values_List() const { return FValues_List; }
    TComboBox *cmbValue() const { return FcmbValue; }

private slots:
    void fraValueCombocmbValueChange();

private:
    // What the combo box shows: the selected text, or nothing selected. In
    // input-register mode the text is what counts, else the position.
    struct TSelection
    {
        int Index = -1;
        QString Text;
    };
    TSelection Selection() const;
    bool SameSelection(const TSelection &A, const TSelection &B) const;
    void RebuildOptions();
    void Select(quint16 Raw);

    TRegistersProperty FRegConfig;
    QStringList FValues_List;
    TNotifyChangeParameter FOnChangeParameter;
    std::function<void()> FListChangeHandler;
    TSelection FConfigured; // as SetValue_Old left it
    TSelection FGiven;      // as the last SetValue_Old or SetValue_New left it
    quint16 FGivenRaw = 0;
    TComboBox *FcmbValue = nullptr;
};
