/*
 * Computes the status panel's figures from the shared list of parameter words. Each getter looks
 * up the product's layout, which says at which item a figure lies, and reads that item through
 * Item. A position of -1, a missing list or a short one all come out of Item as no value, which
 * the getters turn into their neutral answers.
 */
#include "Params.Derived.Values.h"

#include "Calvor.Consts.h"

#include <QVector>

namespace {

const QString kNoFunction = QStringLiteral("Desativado");
// The pressure switch and the thermostat are looked for among the first five
// inputs.
constexpr int kConfiguredInputs = 5;

// Positions are zero-based items, so InputFunction 24 is parameter 25. Fields a row leaves out
// keep -1, null or false: product 5 names no pressure switch or thermostat code, so both searches
// give -1 for it.
const QVector<TDerivedValuesLayout> &Layouts()
{
    static const QVector<TDerivedValuesLayout> table = {
        {.Products = {PID_1, PID_12}, .InputFunction = 24, .InputLogic = 25, .OutputFunction = 39,
         .InputNames = &Input_Functions_Ra, .OutputNames = &Output_Functions_Ra_Fuel,
         .PressurestatCode = 9, .ThermostatCode = 10,
         .MainsVoltage = 2, .GensetVoltage = 7, .GensetCurrent = 17, .TCRatio = 16,
         .PowerFromVoltageAndCurrent = true},
        {.Products = {PID_5}, .InputFunction = 23, .InputLogic = 24, .OutputFunction = 38,
         .InputNames = &Input_Functions_Sen_300, .OutputNames = &Output_Functions_Sen_Fuel,
         .MainsVoltage = 2},
        {.Products = {PID_13}, .InputFunction = 23, .InputLogic = 24, .OutputFunction = 38,
         .InputNames = &Input_Functions_Sen_300, .OutputNames = &Output_Functions_Sen_Fuel,
         .PressurestatCode = 10, .ThermostatCode = 9,
         .MainsVoltage = 2, .GensetVoltage = 7, .GensetCurrent = 16, .TCRatio = 15,
         .PowerFromVoltageAndCurrent = true},
        {.Products = {PID_15}, .InputFunction = 21, .InputLogic = 22, .OutputFunction = 40,
         .InputNames = &Input_Functions_Nimbra, .OutputNames = &Output_Functions_Nimbra,
         .PressurestatCode = 9, .ThermostatCode = 10,
         .MainsVoltage = 1, .GensetVoltage = 5, .GensetCurrent = 14, .TCRatio = 83,
         .NominalPower = 93},
        {.Products = {PID_302}, .InputFunction = 29, .InputLogic = 30, .OutputFunction = 47,
         .InputNames = &Input_Functions_Nimbra, .OutputNames = &Output_Functions_Nimbra_Vo,
         .PressurestatCode = 9, .ThermostatCode = 10,
         .MainsVoltage = 2, .GensetVoltage = 7, .GensetCurrent = 21, .TCRatio = 86,
         .NominalPower = 89},
        {.Products = {PID_9, PID_10}, .MainsVoltage = 1},
    };
    return table;
}

QString NameAt(const QStringList *Names, std::optional<quint16> Word)
{
    // A word equal to the list's size is already past its last name.
    if (!Names || !Word || *Word >= Names->size())
        return kNoFunction;
    return Names->at(*Word);
}

} // namespace

const TDerivedValuesLayout &DerivedValuesLayout(quint16 Product)
{
    // Static because callers receive a reference that must outlive this call.
    static const TDerivedValuesLayout none;
    for (const TDerivedValuesLayout &layout : Layouts()) {
        if (layout.Products.contains(Product))
            return layout;
    }
    return none;
}

std::optional<quint16> TParamsDerivedValues::Item(int Index) const
{
    // The negative check is what lets getters pass a layout's -1 straight in.
    if (!FValues || Index < 0 || Index >= FValues->size())
        return std::nullopt;
    return FValues->at(Index);
}

QString TParamsDerivedValues::Aux_Input_Function(int i) const
{
    const TDerivedValuesLayout &layout = Layout();
    if (layout.InputFunction < 0 || i < 0)
        return kNoFunction;
    // Inputs lie three items apart: for product 1, input 2 has its function at item 3 * 2 + 24 =
    // 30 and its logic at item 31.
    return NameAt(layout.InputNames, Item(3 * i + layout.InputFunction));
}

bool TParamsDerivedValues::Aux_Input_Logic(int i) const
{
    const TDerivedValuesLayout &layout = Layout();
    if (layout.InputLogic < 0 || i < 0)
        return false;
    return Item(3 * i + layout.InputLogic).value_or(0) != 0;
}

QString TParamsDerivedValues::Aux_Output_Function(int i) const
{
    const TDerivedValuesLayout &layout = Layout();
    if (layout.OutputFunction < 0 || i < 0)
        return kNoFunction;
    // Outputs lie one after another, so for product 1 output 2 is item 41.
    return NameAt(layout.OutputNames, Item(i + layout.OutputFunction));
}

int TParamsDerivedValues::FirstInputWithFunction(int Code) const
{
    const TDerivedValuesLayout &layout = Layout();
    // Without the check on Code, -1 would become 65535 in the cast below and match an input
    // holding that word.
    if (Code < 0 || layout.InputFunction < 0)
        return -1;
    for (int i = 0; i < kConfiguredInputs; ++i) {
        // The lowest matching input wins. For product 1 the items tried are 24, 27, 30, 33 and 36;
        // an item the list lacks compares unequal and is passed over.
        if (Item(3 * i + layout.InputFunction) == quint16(Code))
            return i;
    }
    return -1;
}

int TParamsDerivedValues::HasPressurestatConfigured() const
{
    return FirstInputWithFunction(Layout().PressurestatCode);
}

int TParamsDerivedValues::HasThermostatConfigured() const
{
    return FirstInputWithFunction(Layout().ThermostatCode);
}

qint64 TParamsDerivedValues::Mains_Voltage_Max() const
{
    return Item(Layout().MainsVoltage).value_or(0);
}

qint64 TParamsDerivedValues::Genset_Voltage_Max() const
{
    return Item(Layout().GensetVoltage).value_or(0);
}

qint64 TParamsDerivedValues::Genset_Current_Max() const
{
    // The word counts tens of amperes, so 50 gives 500.
    return qint64(Item(Layout().GensetCurrent).value_or(0)) * 10;
}

qint64 TParamsDerivedValues::Genset_TC_Ratio() const
{
    // The word counts fives of amperes, so 40 gives 200.
    return qint64(Item(Layout().TCRatio).value_or(0)) * 5;
}

qint64 TParamsDerivedValues::Nominal_Power() const
{
    const TDerivedValuesLayout &layout = Layout();
    if (layout.PowerFromVoltageAndCurrent)
        return Genset_Voltage_Max() * Genset_Current_Max() / 1000; // both non-negative
    return Item(layout.NominalPower).value_or(0);
}
