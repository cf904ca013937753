#pragma once
// The date row: a day and month with an enable flag, packed into one word by
// the layout of the description's product (Params.Reg.Values.h) and shown in
// the current year. The configured date and flag stand in a second,
// read-only date edit (dtedtReadOnly) over the emptied configured text; a
// word that holds no valid date of the current year is shown as its number
// instead. Until the user changes the date or the flag, GetValue_New gives
// back the raw value it was given.

#include "Frame.Params.KeyValue.Base.h"

#include <QDate>

class QCheckBox;
class QDateEdit;

// A date edit with a check box in front of it: the check box is the flag,
// and the date can be edited only while it is checked.
class TCheckDateEdit : public QWidget
{
    Q_OBJECT
public:
    explicit TCheckDateEdit(QWidget *Parent = nullptr);

    bool IsChecked() const;
    QDate Date() const;
    // Sets both without reporting a change.
    void SetState(bool Checked, const QDate &Date);
    void SetReadOnly();

    QCheckBox *CheckBox() const { return FCheckBox; }
    QDateEdit *DateEdit() const { return FDateEdit; }

signals:
    void CheckChanged(); // the date or the check box changed

private:
    QCheckBox *FCheckBox = nullptr;
    QDateEdit *FDateEdit = nullptr;
};

class TfraRegDate : public TfraKeyValueBase
{
    Q_OBJECT
public:
    TfraRegDate(QWidget *Parent, const QString &KeyText);

    void SetValue_Old(const TRegistersProperty &Value) override;
    void SetValue_New(quint16 Value) override;
    quint16 GetValue_New() const override;
    void SetOnChangeParameter(TNotifyChangeParameter) override {} // never raised

    const TRegistersProperty &RegConfig() const { return FRegConfig; }
    TCheckDateEdit *DateEditValue() const { return FDateEditValue; }
    TCheckDateEdit *dtedtReadOnly() const { return FdtedtReadOnly; }

private slots:
    void fraValueDateDateEditValueCheckChanged();

private:
    struct TState
    {
        bool Checked = false;
        QDate Date;
        bool operator==(const TState &) const = default;
    };
    TState Decoded(quint16 Raw, bool *Valid = nullptr) const;
    TState EditorState() const;

    TRegistersProperty FRegConfig;
    TState FConfigured;
    TState FGiven;
    quint16 FGivenRaw = 0;
    TCheckDateEdit *FDateEditValue = nullptr;
    TCheckDateEdit *FdtedtReadOnly = nullptr;
};
