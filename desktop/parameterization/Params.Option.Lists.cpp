/*
 * Holds the texts that list parameters offer and gathers them, with the shared lists from
 * Calvor.Consts, into one catalogue of names and addresses. A text's position stands for the value
 * kept in the controller, so inserting, removing or moving an entry changes the meaning of values
 * already configured. Lists of similar purpose can differ in position as well as wording, so one
 * cannot simply stand in for another. Objects like these are initialised from top to bottom within
 * a source file, so a list built by appending to another must stay below it.
 */
#include "Params.Option.Lists.h"

const QStringList Input_Functions_LumoPlus = {
    "Desativada",
    "Parada de emergência",
    "Defeito no carregador",
    "Baixo nível de combustível",
    "Baixo nível de água",
    "Reset remoto",
    "Partida remota",
    "Partida condicionada",
    "Baixa pressão",
    "Alta temperatura",
    "Simular rede",
};

// Agrees with Input_Functions_LumoPlus only in positions 0 to 3. Position 5 is engine running here
// but remote reset there, and "Partida condicionada" is 8 here but 7 there.
const QStringList Input_Functions_Sen = {
    "Desativada",
    "Parada de emergência",
    "Defeito no carregador",
    "Baixo nível de combustível",
    "Falha de arrefecimento",
    "Motor funcionando",
    "Partida remota com carga",
    "Partida remota sem carga",
    "Partida condicionada",
    "Trocar tensão nominal",
};

// Positions run from 0 to 20. The last two operate the starter motor and the fuel valve, so an
// entry slipped in above them would do more than mislabel a signal: the text for engine running
// (18) would move to 19, the starter's value.
const QStringList Output_Functions_LumoPlus = {
    "Desativada",
    "Estrangulador",
    "Aquecedor de vela(preglow)",
    "Sinalizar GMG em modo Manual",
    "Sinalizar GMG em modo Auto",
    "Alarme sonoro",
    "Sinaliza falha na partida",
    "Sinaliza sobre-frequência",
    "Sinaliza baixa pressão",
    "Sinaliza alta temperatura",
    "Sinaliza sobrecarga",
    "Sinaliza sub-frequência",
    "Sinaliza tensão anormal GMG",
    "Sinaliza tensão GMG normal",
    "Sinaliza tensão da rede normal",
    "Sinaliza bateria descarregada",
    "Sinaliza rede alimentando",
    "Sinaliza grupo alimentando",
    "Sinaliza motor em funcionamento",
    "Acionar motor de partida",
    "Acionar válvula de combustível",
};

const QStringList Input_Logic_Options = {
    "Fechar para ativar",
    "Abrir para ativar",
};

const QStringList Temperature_Sensor_Options = {
    "Desativado",
    "PT-100",
};

// "PT-100" is at position 3 here but at 1 in Temperature_Sensor_Options, because the two switch
// types come first.
const QStringList Thermostat_Sensor_Options = {
    "Desativado",
    "Termostato aberto",
    "Termostato fechado",
    "PT-100",
};

// Follows the thermostat list: open contact 1, closed contact 2, analogue sensor 3. The same
// sensor text is at 1 in Pressure_Sensor_Options.
const QStringList Pressostat_Sensor_Options = {
    "Desativado",
    "Pressostato aberto",
    "Pressostato fechado",
    "Sensor 0-10 bar",
};

const QStringList Pressure_Sensor_Options = {
    "Desativado",
    "Sensor 0-10 bar",
};

// Same positions as Pressure_Sensor_Options; only the sensor's wording differs, which matters to a
// lookup by text.
const QStringList Pressure_Sensor_Options_Nimbra_200 = {
    "Desativado",
    "Sensor Vesk 0-10 bar",
};

// Has no "disabled" entry: position 0 is already a working choice, the generator frequency.
const QStringList Speed_Sensor_Options = {
    "Frequência do gerador",
    "Pickup magnético",
};

const QStringList No_Yes_Options = {
    "Não",
    "Sim",
};

const QStringList Disabled_Enabled_Options = {
    "Desabilitado",
    "Habilitado",
};

const QStringList Mains_Phase_Options = {
    "Monofásica",
    "Trifásica",
};

// N/F is normally closed and N/A normally open. Closed comes first here, the reverse of the
// thermostat and pressure switch lists, where open is 1 and closed is 2.
const QStringList Breaker_Feedback_Options = {
    "Sem confirmação",
    "Contatos N/F",
    "Contatos N/A",
};

const QStringList Breaker_Feedback_Options_Nimbra_Vo = {
    "Sem confirmação",
    "Contato normalmente fechado (NF)",
    "Contato normalmente aberto (NA)",
};

const QStringList Breaker_Type_Options_Nimbra_Vo = {
    "Contator magnético",
    "Disjuntor Pulso On Pulso Off",
};

// Differs from Breaker_Type_Options_Nimbra_Vo by a single slash, enough to make an exact text
// comparison fail.
const QStringList Breaker_Type_Options_Nimbra_200 = {
    "Contator magnético",
    "Disjuntor Pulso On/Pulso Off",
};

// Starts directly with an action, so cool down and stop is 0 and stop is 1. In
// Fuel_Critical_Action_Options the same texts are 1 and 2, after "Nenhuma ação".
const QStringList Fault_Action_Options_Nimbra_Vo = {
    "Resfriar e parar",
    "Parar",
};

const QStringList Fuel_Low_Action_Options = {
    "Nenhuma ação",
    "Aviso",
    "Ligar bomba de transferência",
};

const QStringList Fuel_Critical_Action_Options = {
    "Nenhuma ação",
    "Resfriar e parar",
    "Parar",
};

// From position 2 to 9 the share of load is position × 10 percent: 2 is 20%, 9 is 90%. Position 10
// is the whole load, and there is no 10% entry because 1 is the warning.
const QStringList Demand_Action_Options_Nimbra_Vo = {
    "Nenhuma ação",
    "Aviso",
    "GMG assume 20%",
    "GMG assume 30%",
    "GMG assume 40%",
    "GMG assume 50%",
    "GMG assume 60%",
    "GMG assume 70%",
    "GMG assume 80%",
    "GMG assume 90%",
    "GMG assume a carga",
};

// The number at the start of each text equals its position, so the two have to be kept in step.
const QStringList Engine_Types_Ra = {
    "0 - Injeção mecânica",
    "1 - Standard J1939",
    "2 - Scania EMS2 S6",
    "3 - Iveco",
    "4 - Perkins",
    "5 - Cummins CM570",
    "6 - Cummins CM850",
};

// Only the standard J1939 entry and the one after it share positions 1 and 2 with the other engine
// lists. The last engine of Engine_Types_Ra, 6 there, is 9 here and 4 in Engine_Types_Nimbra_Vo.
const QStringList Engine_Types_Nimbra_2 = {
    "Convencional",
    "Standard J1939",
    "Scania EMS2 S6",
    "Iveco J1939",
    "Caterpillar J1939",
    "Daimler Chrysler",
    "Deutz EMR2 2.3",
    "Perkins J1939",
    "Cummins CM570 1.2",
    "Cummins CM850",
    "Volvo EMS2 J1939",
    "Detroit DDEC IV",
    "Detroit DDEC",
    "John Deere JDEC",
};

const QStringList Engine_Types_Nimbra_Vo = {
    "Injeção mecânica",
    "Standard J1939",
    "Scania EMS2 S6",
    "Iveco J1939",
    "Cummins CM850",
    "Caterpillar J1939",
    "Volvo EMS2 GE",
};

// Appending leaves positions 0 to 6 of the base list as they are and puts the extra engine at 7.
// An entry added to the base would push it to 8.
const QStringList Engine_Types_Nimbra_200 = Engine_Types_Nimbra_Vo + QStringList {
    "Perkins",
};

// Sunday is 1 and Saturday 7, with 0 for disabled. QDate::dayOfWeek() counts Monday as 1 and
// Sunday as 7, so its result cannot be used as a position here.
const QStringList Week_Day_Options_Sen = {
    "Desativado",
    "Domingo",
    "Segunda-feira",
    "Terça-feira",
    "Quarta-feira",
    "Quinta-feira",
    "Sexta-feira",
    "Sábado",
};

// Daily is position 8 here but 10 in the two lists below, which put two day groups before it.
const QStringList Week_Day_Options_Nimbra = Week_Day_Options_Sen + QStringList {
    "Diariamente",
};

const QStringList Week_Day_Options_Sen_300 = Week_Day_Options_Sen + QStringList {
    "Segunda, Quarta e Sexta",
    "Terça, Quinta e Sábado",
    "Diariamente",
};

// Same positions as Week_Day_Options_Sen_300, with other capitals and another text for daily at
// 10.
const QStringList Week_Day_Options_Ra = Week_Day_Options_Sen + QStringList {
    "Segunda, quarta e sexta",
    "Terça, quinta e sábado",
    "Todos os dias",
};

const QStringList Schedule_Day_Options = {
    "Desativado",
    "Segunda à Sexta",
    "Segunda à Sábado",
    "Diariamente",
};

// Written out instead of extending Schedule_Day_Options because "sexta" and "sábado" are in lower
// case here; the additional choice is position 4.
const QStringList Schedule_Day_Options_Nimbra = {
    "Desativado",
    "Segunda à sexta",
    "Segunda à sábado",
    "Diariamente",
    "Segunda, quarta e sexta",
};

const QStringList Load_Transition_Options = {
    "Aberta",
    "Fechada",
    "Suave (Rampa)",
};

// From position 2 to 10 the share is (position − 1) × 10 percent: 2 is 10%, 10 is 90%, and 11
// takes the whole load. This is one step off Demand_Action_Options_Nimbra_Vo, where 2 is 20%.
const QStringList Load_Transition_Options_Nimbra_Vo = {
    "Aberta",
    "Fechada",
    "Assumir 10% da carga",
    "Assumir 20% da carga",
    "Assumir 30% da carga",
    "Assumir 40% da carga",
    "Assumir 50% da carga",
    "Assumir 60% da carga",
    "Assumir 70% da carga",
    "Assumir 80% da carga",
    "Assumir 90% da carga",
    "Assumir toda carga",
};

const QStringList Nominal_Frequency_Options = {
    "50 Hz",
    "60 Hz",
};

const QStringList V_Bias_Options = {
    "-1V à 1V",
    "-3V à 3V",
    "-5V à 5V",
    "-9V à 9V",
};

const QStringList Speed_Bias_Options = {
    "0V à 5V",
    "0V à 10V",
};

const QList<TOptionListEntry> &OptionLists()
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid. Entries hold addresses, not copies; code that runs during static initialisation
    // may therefore reach a list of another source file before its texts exist.
    static const QList<TOptionListEntry> catalogue = {
        {"Input_Functions_LumoPlus", &Input_Functions_LumoPlus},
        {"Input_Functions_Sen", &Input_Functions_Sen},
        {"Input_Functions_Sen_300", &Input_Functions_Sen_300},
        {"Input_Functions_Ra", &Input_Functions_Ra},
        {"Input_Functions_Nimbra", &Input_Functions_Nimbra},
        {"Output_Functions_LumoPlus", &Output_Functions_LumoPlus},
        {"Output_Functions_Sen", &Output_Functions_Sen},
        {"Output_Functions_Sen_Fuel", &Output_Functions_Sen_Fuel},
        {"Output_Functions_Ra", &Output_Functions_Ra},
        {"Output_Functions_Ra_Fuel", &Output_Functions_Ra_Fuel},
        {"Output_Functions_Nimbra", &Output_Functions_Nimbra},
        {"Output_Functions_Nimbra_Vo", &Output_Functions_Nimbra_Vo},
        {"Input_Logic_Options", &Input_Logic_Options},
        {"Temperature_Sensor_Options", &Temperature_Sensor_Options},
        {"Thermostat_Sensor_Options", &Thermostat_Sensor_Options},
        {"Pressostat_Sensor_Options", &Pressostat_Sensor_Options},
        {"Pressure_Sensor_Options", &Pressure_Sensor_Options},
        {"Pressure_Sensor_Options_Nimbra_200", &Pressure_Sensor_Options_Nimbra_200},
        {"Speed_Sensor_Options", &Speed_Sensor_Options},
        {"No_Yes_Options", &No_Yes_Options},
        {"Disabled_Enabled_Options", &Disabled_Enabled_Options},
        {"Mains_Phase_Options", &Mains_Phase_Options},
        {"Breaker_Feedback_Options", &Breaker_Feedback_Options},
        {"Breaker_Feedback_Options_Nimbra_Vo", &Breaker_Feedback_Options_Nimbra_Vo},
        {"Breaker_Type_Options_Nimbra_Vo", &Breaker_Type_Options_Nimbra_Vo},
        {"Breaker_Type_Options_Nimbra_200", &Breaker_Type_Options_Nimbra_200},
        {"Fault_Action_Options_Nimbra_Vo", &Fault_Action_Options_Nimbra_Vo},
        {"Fuel_Low_Action_Options", &Fuel_Low_Action_Options},
        {"Fuel_Critical_Action_Options", &Fuel_Critical_Action_Options},
        {"Demand_Action_Options_Nimbra_Vo", &Demand_Action_Options_Nimbra_Vo},
        {"Engine_Types_Ra", &Engine_Types_Ra},
        {"Engine_Types_Nimbra_2", &Engine_Types_Nimbra_2},
        {"Engine_Types_Nimbra_Vo", &Engine_Types_Nimbra_Vo},
        {"Engine_Types_Nimbra_200", &Engine_Types_Nimbra_200},
        {"Week_Day_Options_Sen", &Week_Day_Options_Sen},
        {"Week_Day_Options_Nimbra", &Week_Day_Options_Nimbra},
        {"Week_Day_Options_Sen_300", &Week_Day_Options_Sen_300},
        {"Week_Day_Options_Ra", &Week_Day_Options_Ra},
        {"Schedule_Day_Options", &Schedule_Day_Options},
        {"Schedule_Day_Options_Nimbra", &Schedule_Day_Options_Nimbra},
        {"Load_Transition_Options", &Load_Transition_Options},
        {"Load_Transition_Options_Nimbra_Vo", &Load_Transition_Options_Nimbra_Vo},
        {"Nominal_Frequency_Options", &Nominal_Frequency_Options},
        {"V_Bias_Options", &V_Bias_Options},
        {"Speed_Bias_Options", &Speed_Bias_Options},
    };
    return catalogue;
}
