#pragma once
// The option lists of the controllers' list parameters: item k (from 0) is
// the text of raw value k + the description's List_Index_Start. The texts are
// the controllers' own and rows look them up by text, so they stay exactly as
// they are, inconsistent capitals and spellings included. The auxiliary input
// and output function lists, which the status panel reads too, are in
// Calvor.Consts; a list that extends another is built from it.

#include "Calvor.Consts.h"

#include <QList>
#include <QString>
#include <QStringList>

extern const QStringList Input_Functions_LumoPlus;
extern const QStringList Input_Functions_Sen;
extern const QStringList Output_Functions_LumoPlus;
extern const QStringList Input_Logic_Options;
extern const QStringList Temperature_Sensor_Options;
extern const QStringList Thermostat_Sensor_Options;
extern const QStringList Pressostat_Sensor_Options;
extern const QStringList Pressure_Sensor_Options;
extern const QStringList Pressure_Sensor_Options_Nimbra_200;
extern const QStringList Speed_Sensor_Options;
extern const QStringList No_Yes_Options;
extern const QStringList Disabled_Enabled_Options;
extern const QStringList Mains_Phase_Options;
extern const QStringList Breaker_Feedback_Options;
extern const QStringList Breaker_Feedback_Options_Nimbra_Vo;
extern const QStringList Breaker_Type_Options_Nimbra_Vo;
extern const QStringList Breaker_Type_Options_Nimbra_200;
extern const QStringList Fault_Action_Options_Nimbra_Vo;
extern const QStringList Fuel_Low_Action_Options;
extern const QStringList Fuel_Critical_Action_Options;
extern const QStringList Demand_Action_Options_Nimbra_Vo;
extern const QStringList Engine_Types_Ra;
extern const QStringList Engine_Types_Nimbra_2;
extern const QStringList Engine_Types_Nimbra_Vo;
extern const QStringList Engine_Types_Nimbra_200;
extern const QStringList Week_Day_Options_Sen;
extern const QStringList Week_Day_Options_Nimbra;
extern const QStringList Week_Day_Options_Sen_300;
extern const QStringList Week_Day_Options_Ra;
extern const QStringList Schedule_Day_Options;
extern const QStringList Schedule_Day_Options_Nimbra;
extern const QStringList Load_Transition_Options;
extern const QStringList Load_Transition_Options_Nimbra_Vo;
extern const QStringList Nominal_Frequency_Options;
extern const QStringList V_Bias_Options;
extern const QStringList Speed_Bias_Options;

// An option list with the name the model tables know it by.
struct TOptionListEntry
{
    const char *Name = nullptr;
    const QStringList *Texts = nullptr;
};

// All option lists, shared ones included, in catalogue order.
const QList<TOptionListEntry> &OptionLists();
