#pragma once
// The derived values the status panel reads (uParamsDerivedValues.h),
// computed from a controller's parameter values by the model frame's product:
// which parameter holds each auxiliary input's function and logic and each
// output's function, which function codes mean pressure switch and
// thermostat, and where the voltage, current and power limits lie.
//
// The values list is shared with the parameterization screen, which refills
// it on every read; every reader looks at it afresh. An item that the list
// does not hold (no list, a short list) gives the "no values" answer:
// "Desativado", false, 0, and -1 for the two "configured" inputs.

#include "Calvor.Controller.Models.h"
#include "uParamsDerivedValues.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

// A list of raw 16-bit parameter words, item I-1 for parameter I.
using TRegWordList = QList<quint16>;
// A word list shared between the screen and the model frame.
using TRegWordListRef = std::shared_ptr<TRegWordList>;

// Where a product keeps the figures the status panel derives; -1: nowhere.
struct TDerivedValuesLayout
{
    QList<quint16> Products {};
    int InputFunction = -1;   // input i's function word is item 3i + this
    int InputLogic = -1;      // input i's logic word is item 3i + this
    int OutputFunction = -1;  // output i's function word is item i + this
    const QStringList *InputNames = nullptr;
    const QStringList *OutputNames = nullptr;
    int PressurestatCode = -1; // input function word meaning pressure switch
    int ThermostatCode = -1;
    int MainsVoltage = -1;     // item of the maximum mains voltage, volts
    int GensetVoltage = -1;    // item of the maximum genset voltage, volts
    int GensetCurrent = -1;    // item of the maximum load current, tens of amperes
    int TCRatio = -1;          // item of the transformer's primary current, fives of amperes
    // Item of the nominal power; -1 with PowerFromVoltageAndCurrent: voltage
    // × current ÷ 1000.
    int NominalPower = -1;
    bool PowerFromVoltageAndCurrent = false;
};

// The layout of a model frame's product; an empty layout (nothing anywhere)
// for any other value.
const TDerivedValuesLayout &DerivedValuesLayout(quint16 Product);

class TParamsDerivedValues : public IParamsDerivedValues
{
public:
    TParamsDerivedValues() = default;
    TParamsDerivedValues(TProduct_ID Product, TRegWordListRef Values)
        : FProduct(Product), FValues(std::move(Values)) {}

    void SetProduct(TProduct_ID Product) { FProduct = Product; }
    void SetValues(TRegWordListRef Values) { FValues = std::move(Values); }

    QString Aux_Input_Function(int i) const override;
    bool Aux_Input_Logic(int i) const override;
    QString Aux_Output_Function(int i) const override;
    int HasPressurestatConfigured() const override;
    int HasThermostatConfigured() const override;
    qint64 Mains_Voltage_Max() const override;
    qint64 Genset_Voltage_Max() const override;
    qint64 Genset_Current_Max() const override;
    qint64 Genset_TC_Ratio() const override;
    qint64 Nominal_Power() const override;

private:
    const TDerivedValuesLayout &Layout() const { return DerivedValuesLayout(FProduct); }
    // Item Index of the values list, or nothing when the list does not hold it.
    std::optional<quint16> Item(int Index) const;
    int FirstInputWithFunction(int Code) const;

    TProduct_ID FProduct = PID_NONE;
    TRegWordListRef FValues;
};
