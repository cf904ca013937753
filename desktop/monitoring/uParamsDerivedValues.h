#pragma once
// What the status panel reads of the controller's parameters: the auxiliary
// inputs' and outputs' functions and logics, the inputs configured as
// pressure switch or thermostat, and the nominal figures that scale its
// gauges. The parameterization's model frame provides it; the panel holds it
// through TParamsDerivedValuesRef, which forgets it when the frame goes away.
// With no values list every reader gives its "no values" answer:
// "Desativado", false, 0, and -1 for the two "configured" inputs.

#include <QObject>
#include <QPointer>
#include <QString>

class IParamsDerivedValues
{
public:
    virtual QString Aux_Input_Function(int i) const = 0;   // input i from 0
    virtual bool Aux_Input_Logic(int i) const = 0;
    virtual QString Aux_Output_Function(int i) const = 0;  // output i from 0
    virtual int HasPressurestatConfigured() const = 0;     // first input, or -1
    virtual int HasThermostatConfigured() const = 0;       // first input, or -1
    virtual qint64 Mains_Voltage_Max() const = 0;          // volts
    virtual qint64 Genset_Voltage_Max() const = 0;         // volts
    virtual qint64 Genset_Current_Max() const = 0;         // amperes
    virtual qint64 Genset_TC_Ratio() const = 0;            // amperes (primary)
    virtual qint64 Nominal_Power() const = 0;

protected:
    ~IParamsDerivedValues() = default; // never deleted through this interface
};

// A non-owning reference to the derived values together with the QObject
// whose lifetime they share: get() is null once that object is destroyed.
class TParamsDerivedValuesRef
{
public:
    TParamsDerivedValuesRef() = default;
    TParamsDerivedValuesRef(const IParamsDerivedValues *Values, QObject *Owner)
        : FValues(Values), FOwner(Owner) {}

    const IParamsDerivedValues *get() const { return FOwner ? FValues : nullptr; }
    void clear() { FValues = nullptr; FOwner = nullptr; }

private:
    const IParamsDerivedValues *FValues = nullptr;
    QPointer<QObject> FOwner;
};
