#pragma once
// The contracts between a model frame, its parameter groups and their editor
// rows.
//
// Parameter numbering: a controller has N parameters, numbered 1 to N.
// Parameter I is item I-1 of every parameter list (values, maxima, minima,
// sent values, descriptions) and is edited in the row whose object name is
// "Reg" + (I + 300): Reg301 for parameter 1. Every value is the controller's
// raw 16-bit word; a description's Scale turns it into displayed units.
//
// Ownership: rows are owned by their group frame and groups by their model
// frame (Qt parent-child). Everyone else holds them through IRegisters and
// IRegGroup as non-owning pointers and never deletes them through these.

#include "Calvor.Controller.Models.h"

#include <QString>
#include <QStringList>

#include <functional>

// The description of one controller parameter, copied into the row that
// shows it. Defaults are those of a parameter the model says nothing about.
struct TRegistersProperty
{
    quint16 ID = 0;                  // parameter number I (1-based)
    QString Name {};                 // reserved: rows take their labels from the groups
    quint16 Max = 0;                 // upper limit, raw
    quint16 Min = 0;                 // lower limit, raw
    quint16 Value = 0;               // value configured in the controller, raw
    bool Has_To_USe_Min_As_Disabled = false; // raw == Min shows "Desabilitado"
    // A list parameter whose raw value is the position of the chosen text in
    // the full option list, even where the row offers only part of the list.
    bool Is_Input_Register = false;
    QStringList Input_Register_List {}; // option texts, in raw-value order
    quint16 List_Index_Start = 0;    // raw value of the first option
    QString Unit {};                 // shown after the number
    double Scale = 1.0;              // shown = raw * Scale (Min and Max too)
    double Increment = 1.0;          // the number editor's step, shown units
    TProduct_ID Product = PID_NONE;  // selects the time and date encodings
};

// A row's change notification: raised when its new value changed in a way
// that can change the model's rules. Copy it before calling it: the model
// frame re-binds every row's notification while walking the parameters.
using TNotifyChangeParameter = std::function<void()>;

// The five kinds of editor row; the row factory is the one place that
// switches over them.
enum class TRegRowKind : quint8 {
    SpinBox, // TfraRegSpinBox: a number
    Combo,   // TfraRegCombo: one of a list of texts
    Switch,  // TfraRegSwitch: 0 or 1
    Time,    // TfraRegTime: a time of day
    Date,    // TfraRegDate: a day and month
};

// An editor row, as the model frame and its groups see it.
class IRegisters
{
public:
    // Configures the row from a description: keeps a copy, shows the
    // configured value in the read-only part, sets limits, unit, scale and
    // options, and puts the same value into the editor as the new value.
    virtual void SetValue_Old(const TRegistersProperty &Value) = 0;
    // Puts a raw value into the editor as the new value (a program file's
    // import), keeping the configured value.
    virtual void SetValue_New(quint16 Value) = 0;
    // The raw value the editor holds now. Until the user changes the editor
    // it is exactly the raw value last given (SetValue_Old, or SetValue_New
    // after it), whether or not the editor can show it; nothing but the
    // user's own edit changes it (no rebuild of a list, no rule of a group
    // or model, no signal blocked or let through).
    virtual quint16 GetValue_New() const = 0;
    // Rows that never raise the notification accept and ignore it.
    virtual void SetOnChangeParameter(TNotifyChangeParameter Value) = 0;

protected:
    ~IRegisters() = default; // never deleted through this interface
};

// A parameter group, as the model frame sees it.
class IRegGroup
{
public:
    // Lays the rows out for the current width and fits the group's height.
    virtual void ResizeGroupFrame() = 0;
    // Drops the group's list of rows before the model frame goes away.
    virtual void CloseAll() = 0;
    virtual void SetHasPasswordProtection(bool Value) = 0;
    // A protected group enables its rows only while the password is valid.
    virtual void SetHasValidPassword(bool Value) = 0;

protected:
    ~IRegGroup() = default; // never deleted through this interface
};
