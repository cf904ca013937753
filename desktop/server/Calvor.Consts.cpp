/*
 * Turns a product number into the names of its 32 fault bits and 32 warning bits, and holds the
 * texts of the auxiliary input and output functions. A request goes from the product to its group,
 * from the group to a column, and ends as a copy of that column's names in the caller's array. The
 * tables stay UTF-8 literals until the first request for their kind, which decodes all groups at
 * once and keeps the result. The function lists work by position, so inserting or moving an item
 * renames the function words from there on.
 */
#include "Calvor.Consts.h"

namespace {

// Must equal the number of groups in TAlarmNamesGroup without ALARM_NAMES_NONE. If it grows, every
// row of both tables needs another text: a row that is left short still compiles, and its last
// pointer is null, which decodes to an empty name.
constexpr int kGroupCount = 5; // columns A, B, C, D, E

// One row per mask bit, one column per product group (A to E), every text
// as the controller's documentation names it.
// Faults: bits of the mask in registers 20 (high) and 21 (low).
const char *const FaultNames[kAlarmNamesCount][kGroupCount] = {
    /*  0 */ {"Chave de Grupo não Fecha", "Chave de Grupo não Fecha", "Chave de Grupo não Fecha", "Chave de Grupo não Fecha", "Chave de Grupo não Fecha"},
    /*  1 */ {"Parada de Emergência", "Parada de Emergência", "Parada de Emergência", "Parada de Emergência", "Parada de Emergência"},
    /*  2 */ {"Chave de Rede não Abre", "Chave de Rede não Abre", "Chave de Rede não Abre", "Chave de Rede não Abre", "Chave de Rede não Abre"},
    /*  3 */ {"RESERVADO", "RESERVADO", "RESERVADO", "Falha Externa 1", "RESERVADO"},
    /*  4 */ {"Sem Sensores de Partida", "Erro de Sequência de Fase GMG", "Erro de Sequência de Fase GMG", "Erro de Sequência de Fase GMG", "Erro de Sequência de Fase GMG"},
    /*  5 */ {"Sobretensão no Gerador", "Sem Sensores de Partida", "Sem Sensores de Partida", "Sem Sensores de Partida", "Sem Sensores de Partida"},
    /*  6 */ {"Subtensão no Gerador", "Sobretensão no Gerador", "Sobretensão no Gerador", "Sobretensão no Gerador", "Sobretensão no Gerador"},
    /*  7 */ {"Sobrecarga no Gerador", "Subtensão no Gerador", "Subtensão no Gerador", "Subtensão no Gerador", "Subtensão no Gerador"},
    /*  8 */ {"Subfrequência", "Sobrecarga no Gerador", "Sobrecarga no Gerador", "Sobrecarga no Gerador", "Sobrecarga no Gerador"},
    /*  9 */ {"RESERVADO", "Subfrequência", "Subfrequência", "Subfrequência", "Subfrequência"},
    /* 10 */ {"Falha na Partida", "Falha na Partida", "Falha na Partida", "Falha na Partida", "Falha na Partida"},
    /* 11 */ {"RESERVADO", "RESERVADO", "RESERVADO", "Falha Externa 2", "Nível Crítico de Combustível"},
    /* 12 */ {"Baixa Pressão do Óleo", "Baixa Pressão do Óleo", "Baixa Pressão do Óleo", "Baixa Pressão do Óleo", "Baixa Pressão do Óleo"},
    /* 13 */ {"Sem Combustível", "RESERVADO", "Sem Combustível", "Falha Externa 3", "Sem Combustível"},
    /* 14 */ {"Falha no Arrefecimento", "Falha no Arrefecimento", "Falha no Arrefecimento", "Falha no Arrefecimento", "Falha no Arrefecimento"},
    /* 15 */ {"Falha de Sobrevelocidade", "Falha de Sobrevelocidade", "Falha de Sobrevelocidade", "Falha de Sobrevelocidade", "Falha de Sobrevelocidade"},
    /* 16 */ {"Falha no Pick-up", "Falha no Pick-up", "Falha no Pick-up", "Falha no Pick-up", "Falha no Pick-up"},
    /* 17 */ {"Alta Temperatura", "Alta Temperatura", "Alta Temperatura", "Alta Temperatura", "Alta Temperatura"},
    /* 18 */ {"Baixo Nível de Água", "Baixo Nível de Água", "Baixo Nível de Água", "Baixo Nível de Água", "Baixo Nível de Água"},
    /* 19 */ {"RESERVADO", "RESERVADO", "RESERVADO", "Falha de Sincronismo", "RESERVADO"},
    /* 20 */ {"RESERVADO", "RESERVADO", "RESERVADO", "POTENCIA INVERSA", "RESERVADO"},
    /* 21 */ {"RESERVADO", "RESERVADO", "RESERVADO", "PERDA SENSOR PRESSAO", "RESERVADO"},
    /* 22 */ {"RESERVADO", "RESERVADO", "RESERVADO", "PERDA SENSOR TEMP", "RESERVADO"},
    /* 23 */ {"RESERVADO", "RESERVADO", "RESERVADO", "RESERVADO", "RESERVADO"},
    /* 24 */ {"RESERVADO", "RESERVADO", "RESERVADO", "RESERVADO", "RESERVADO"},
    /* 25 */ {"RESERVADO", "RESERVADO", "RESERVADO", "RESERVADO", "RESERVADO"},
    /* 26 */ {"RESERVADO", "RESERVADO", "RESERVADO", "RESERVADO", "RESERVADO"},
    /* 27 */ {"RESERVADO", "RESERVADO", "RESERVADO", "RESERVADO", "RESERVADO"},
    /* 28 */ {"RESERVADO", "RESERVADO", "RESERVADO", "RESERVADO", "RESERVADO"},
    /* 29 */ {"RESERVADO", "RESERVADO", "RESERVADO", "RESERVADO", "RESERVADO"},
    /* 30 */ {"RESERVADO", "RESERVADO", "RESERVADO", "RESERVADO", "RESERVADO"},
    /* 31 */ {"RESERVADO", "RESERVADO", "RESERVADO", "RESERVADO", "RESERVADO"},
};

// Warnings: bits of the mask in registers 18 (high) and 19 (low).
const char *const WarningNames[kAlarmNamesCount][kGroupCount] = {
    /*  0 */ {"Chave de Grupo não Abre", "Chave de Grupo não Abre", "Chave de Grupo não Abre", "Chave de Grupo não Abre", "Chave de Grupo não Abre"},
    /*  1 */ {"Manutenção preventiva vencida", "Manutenção preventiva vencida", "Manutenção preventiva vencida", "Manutenção preventiva vencida", "Manutenção preventiva vencida"},
    /*  2 */ {"CAN Desconectada", "CAN Desconectada", "CAN Desconectada", "Perda da J1939", "CAN Desconectada"},
    /*  3 */ {"Falha no Carregador de Baterias", "Falha no Carregador de Baterias", "Falha no Carregador de Baterias", "Falha no Carregador de Baterias", "Falha no Carregador de Baterias"},
    /*  4 */ {"Bateria Descarregada", "Bateria Descarregada", "Bateria Descarregada", "Bateria Descarregada", "Bateria Descarregada"},
    /*  5 */ {"Baixo Nível de Combustível", "Baixo Nível de Combustível", "Baixo Nível de Combustível", "Baixo Nível de Combustível", "Baixo Nível de Combustível"},
    /*  6 */ {"Motor Frio", "Motor Frio", "Motor Frio", "Motor Frio", "Motor Frio"},
    /*  7 */ {"Sem Sensor de Óleo", "Sem Sensor de Óleo", "Sem Sensor de Óleo", "Sem Sensor de Óleo", "Sem Sensor de Óleo"},
    /*  8 */ {"Erro no Sensor de Pressão", "Erro no Sensor de Pressão", "Erro no Sensor de Pressão", "Erro no Sensor de Pressão", "Erro no Sensor de Pressão"},
    /*  9 */ {"Erro no Pressostato", "Erro no Pressostato", "Erro no Pressostato", "Erro no Pressostato", "Erro no Pressostato"},
    /* 10 */ {"Sem Sensor de Temperatura", "Sem Sensor de Temperatura", "Sem Sensor de Temperatura", "Sem Sensor de Temperatura", "Sem Sensor de Temperatura"},
    /* 11 */ {"Erro no Sensor de Temperatura", "Erro no Sensor de Temperatura", "Erro no Sensor de Temperatura", "Erro no Sensor de Temperatura", "Erro no Sensor de Temperatura"},
    /* 12 */ {"Sem Sensor de Combustível", "RESERVADO", "Sem Sensor de Combustível", "RESERVADO", "Nível de Combustível baixo"},
    /* 13 */ {"Fora do Horário de Serviço", "Fora do Horário de Serviço", "Fora do Horário de Serviço", "Fora do Horário de Serviço", "Fora do Horário de Serviço"},
    /* 14 */ {"Chave de Rede não Fecha", "Chave de Rede não Fecha", "Chave de Rede não Fecha", "Chave de Rede não Fecha", "Chave de Rede não Fecha"},
    /* 15 */ {"RESERVADO", "RESERVADO", "RESERVADO", "Potência Reversa de Rede", "RESERVADO"},
    /* 16 */ {"Erro de Sequência de Fase de Rede", "Erro de Sequência de Fase de Rede", "Erro de Sequência de Fase de Rede", "Erro de Sequência de Fase de Rede", "Erro de Sequência de Fase de Rede"},
    /* 17 */ {"RESERVADO", "RESERVADO", "RESERVADO", "BARRA VIVA", "RESERVADO"},
    /* 18 */ {"RESERVADO", "RESERVADO", "RESERVADO", "Falha de Sincronismo", "RESERVADO"},
    /* 19 */ {"RESERVADO", "RESERVADO", "RESERVADO", "RESERVADO", "RESERVADO"},
    /* 20 */ {"RESERVADO", "RESERVADO", "RESERVADO", "RESERVADO", "RESERVADO"},
    /* 21 */ {"RESERVADO", "RESERVADO", "RESERVADO", "RESERVADO", "RESERVADO"},
    /* 22 */ {"RESERVADO", "RESERVADO", "RESERVADO", "RESERVADO", "RESERVADO"},
    /* 23 */ {"RESERVADO", "RESERVADO", "RESERVADO", "RESERVADO", "RESERVADO"},
    /* 24 */ {"RESERVADO", "RESERVADO", "RESERVADO", "RESERVADO", "RESERVADO"},
    /* 25 */ {"RESERVADO", "RESERVADO", "RESERVADO", "RESERVADO", "RESERVADO"},
    /* 26 */ {"RESERVADO", "RESERVADO", "RESERVADO", "RESERVADO", "RESERVADO"},
    /* 27 */ {"RESERVADO", "RESERVADO", "RESERVADO", "Partida Condicionada", "RESERVADO"},
    /* 28 */ {"RESERVADO", "RESERVADO", "RESERVADO", "Partidas Programadas", "RESERVADO"},
    /* 29 */ {"RESERVADO", "RESERVADO", "RESERVADO", "Partida Remota", "RESERVADO"},
    /* 30 */ {"RESERVADO", "RESERVADO", "RESERVADO", "Partida Remota s/Carga", "RESERVADO"},
    /* 31 */ {"RESERVADO", "RESERVADO", "RESERVADO", "Partida Horário de Ponta", "RESERVADO"},
};

using TAlarmNameTable = const char *const[kAlarmNamesCount][kGroupCount];

// Every register block asks for its product's names: they are decoded from
// the tables once per group.
std::array<TAlarmNames, kGroupCount> DecodedGroups(TAlarmNameTable &Table)
{
    // The parameter is a reference to an array with both bounds in its type, so a table of another
    // shape does not compile.
    std::array<TAlarmNames, kGroupCount> groups;
    // Swaps the axes, so that one group's names lie together and can be copied in one assignment:
    // Table[11][4] becomes groups[4][11], in the fault table "Nível Crítico de Combustível". The
    // texts hold accents, so this source file has to stay UTF-8 encoded.
    for (int column = 0; column < kGroupCount; ++column)
        for (int bit = 0; bit < kAlarmNamesCount; ++bit)
            groups[column][bit] = QString::fromUtf8(Table[bit][column]);
    return groups;
}

// Copies all 32 entries over the caller's array. QString shares its data between copies, so this
// costs reference counts rather than new texts.
void FillNames(const std::array<TAlarmNames, kGroupCount> &Groups, quint16 Product, TAlarmNames &Names)
{
    const TAlarmNamesGroup group = AlarmNamesGroupOf(Product);
    // Must come before the subtraction below: ALARM_NAMES_NONE is 0 and would give index -1.
    if (group == ALARM_NAMES_NONE)
        return;
    // ALARM_NAMES_A is 1 and column 0, hence the subtraction. Product 12 is in group E, value 5,
    // and so takes column 4. This holds only while the enum lists the groups in column order
    // without gaps.
    Names = Groups[int(group) - int(ALARM_NAMES_A)];
}

} // namespace

// The AlarmNames fields in LiveProducts() state the same grouping, so a product that is added or
// moved has to be changed in both places.
TAlarmNamesGroup AlarmNamesGroupOf(quint16 Product)
{
    switch (Product) {
    // Group A has no phase sequence fault at bit 4, so its next five faults sit one bit lower than
    // in the other groups. Bit 5 is "Sobretensão no Gerador" here and "Sem Sensores de Partida"
    // elsewhere; a product in the wrong group therefore shows a plausible but false fault.
    case 1: case 2: case 3: case 4:
        return ALARM_NAMES_A;
    case 5: case 7: case 10: case 11: case 13: case 14:
        return ALARM_NAMES_B;
    // Group C differs from B in two texts only: fault bit 13 and warning bit 12, both about fuel.
    case 6:
        return ALARM_NAMES_C;
    // Group D is the one that names fault bits 19 to 22 and warning bits 27 to 31, which are
    // "RESERVADO" in the other groups.
    case 9: case 15: case 302:
        return ALARM_NAMES_D;
    // Group E differs from C at fault bit 11 and warning bit 12.
    case 12:
        return ALARM_NAMES_E;
    // Product 8 ends here although IsAcceptedProduct lets it through, so a caller can meet live
    // data that has no names.
    default:
        return ALARM_NAMES_NONE;
    }
}

void GetFaultNames(quint16 Product, TAlarmNames &Names)
{
    // Initialised on the first call only, and C++ makes concurrent first callers wait for it. The
    // table itself holds plain pointers to literals, so it is ready even if the call comes during
    // static initialisation.
    static const auto groups = DecodedGroups(FaultNames);
    FillNames(groups, Product, Names);
}

void GetWarningNames(quint16 Product, TAlarmNames &Names)
{
    // A separate static from the one for faults: the same bit means different things in the two
    // masks. In group B, bit 0 is "Chave de Grupo não Fecha" as a fault and "Chave de Grupo não
    // Abre" as a warning.
    static const auto groups = DecodedGroups(WarningNames);
    FillNames(groups, Product, Names);
}

// The lists that extend another list are built from it, so that the two
// cannot drift apart; each follows its base in this file.
const QStringList Input_Functions_Sen_300 = {
    "Desativada",
    "Parada de emergência",
    "Defeito no carregador",
    "Baixo nível de combustível",
    "Falha de arrefecimento",
    "Motor funcionando",
    "Partida remota com carga",
    "Partida remota sem carga",
    "Partida condicionada",
    "Termostato",
    "Pressostato",
    "Confirma CRD Fechada",
    "Confirma CGR Fechada",
    "Trocar tensão nominal",
};

// Positions are not interchangeable with Input_Functions_Sen_300: "Pressostato" is item 9 here and
// 10 there, "Termostato" the reverse. A function word has to be read with the list of its own
// product.
const QStringList Input_Functions_Ra = {
    "Desativada",
    "Parada de emergência",
    "Defeito no carregador",
    "Baixo nível de combustível",
    "Falha no arrefecimento",
    "Reset remoto",
    "Partida remota com carga",
    "Partida condicionada",
    "Inibir horário de ponta",
    "Pressostato",
    "Termostato",
    "Partida Remota Sem Carga",
    "Partida Remota em Modo Escravo",
    "Motor funcionando",
    "Trocar Tensão Nominal",
};

// Matches Input_Functions_Ra up to item 11. The slave mode item is absent here, so "Motor
// funcionando" is item 12 rather than 13.
const QStringList Input_Functions_Nimbra = {
    "Desativada",
    "Parada de emergência",
    "Defeito no carregador",
    "Baixo nível de combustível",
    "Falha no arrefecimento",
    "Reset remoto",
    "Partida remota com carga",
    "Partida condicionada",
    "Inibir horário de ponta",
    "Pressostato",
    "Termostato",
    "Partida Remota Sem Carga",
    "Motor funcionando",
};

// Item 0 reads "Desativada" here but "Saída Desativada" in the Ra and Nimbra lists, so a lookup by
// text for the disabled state needs the text of the list in use.
const QStringList Output_Functions_Sen = {
    "Desativada",
    "Estrangulador",
    "Aquecedor de vela (preglow)",
    "Acionar motor de partida",
    "Acionar válvula de combustível",
    "Sinalizar GMG em modo automático",
    "Alarme sonoro",
    "Relé liga/desliga CRD",
    "Relé liga/desliga CGR",
    "Pré-aquecedor",
};

// Appending keeps the base items at their positions 0 to 9 and makes the diesel pump item 10.
// Objects in one source file are initialised in the order they are defined; placed above its base,
// this list would be built from one not yet filled.
const QStringList Output_Functions_Sen_Fuel = Output_Functions_Sen + QStringList {
    "Bomba de transferência de diesel",
};

const QStringList Output_Functions_Ra = {
    "Saída Desativada",
    "Estrangulador",
    "Pré-aquecimento de vela",
    "Partida",
    "Relé de funcionamento",
    "Modo automático",
    "Alarme sonoro",
    "Relé liga/desliga CRD",
    "Relé liga/desliga CGR",
    "Pré-aquecedor",
    "Marcha lenta",
};

// The pump is item 11 here, as the base already has "Marcha lenta" at 10. An item added to the
// base moves the pump too.
const QStringList Output_Functions_Ra_Fuel = Output_Functions_Ra + QStringList {
    "Bomba de transferência de diesel",
};

// The mains and genset breaker relays are items 10 and 11 here, against 7 and 8 in the Sen and Ra
// lists.
const QStringList Output_Functions_Nimbra = {
    "Saída Desativada",
    "Estrangulador",
    "Pré-aquecimento de vela",
    "Partida",
    "Acionar válvula de combustível",
    "Pré-aquecedor",
    "Modo inibido",
    "Modo manual",
    "Modo automático",
    "Alarme sonoro",
    "Relé liga/desliga CRD",
    "Relé liga/desliga CGR",
    "Banco de capacitores",
    "Marcha lenta",
    "ByPass sincronismo",
};

// The base ends at item 14, so the pump is item 15.
const QStringList Output_Functions_Nimbra_Vo = Output_Functions_Nimbra + QStringList {
    "Bomba de transferência de diesel",
};
