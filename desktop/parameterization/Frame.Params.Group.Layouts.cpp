/*
 * Holds, as compile-time tables, which parameters each settings group has on each product, and
 * turns them into row lists. A lookup goes from the kind to its kGroups entry, then to the first
 * variant that names the product and fits the version block, then to its rows. A row's parameter
 * number is the variant's First plus the row's position unless the row carries its own, so row
 * order is part of the data. GroupLayout leaves out rows without a label, while GroupParameters
 * keeps their numbers. The tables are constant, so lookups share no changing state.
 */
#include "Frame.Params.Group.Layouts.h"

#include <algorithm>

namespace {

// Short names that keep the row tables narrow. Num is written out only in kInputsLumoPlus, where a
// later positional field has to be filled; rows that name no kind take the default of
// TGroupRowDef.
constexpr TRegRowKind Num = TRegRowKind::SpinBox;
constexpr TRegRowKind List = TRegRowKind::Combo;
constexpr TRegRowKind Switch = TRegRowKind::Switch;
constexpr TRegRowKind Time = TRegRowKind::Time;
constexpr TRegRowKind Date = TRegRowKind::Date;
// Stands for true in the third field of a row, GroupHandler, which GroupLayout copies to the
// finished row.
constexpr bool Handler = true;

// ---- Electrical groups -----------------------------------------------------

// Products 1, 5 and 13 list the mains rows in the same order; 13 carries the
// same fourth label as the other two.
constexpr TGroupRowDef kMainsRaSen[] = {
    {"Tensão mínima"}, {"Tempo de estabilização"}, {"Tensão máxima"},
    {"Limite de tempo de chave de rede"},
};
// The stabilization time is parameter 4 here but 2 in kMainsRaSen, so these products need their
// own table although both have four rows.
constexpr TGroupRowDef kMainsRae[] = {
    {"Tensão mínima"}, {"Limite de tempo de subtensão"}, {"Tensão máxima"},
    {"Tempo de estabilização"},
};
constexpr TGroupRowDef kMainsNimbra[] = {
    {"Tensão mínima"}, {"Tensão máxima"}, {"Tempo de estabilização"},
};
// With First at 1, position 0 is parameter 1: kMainsRaSen and kMainsRae cover 1-4, kMainsNimbra
// 1-3. Inserting or moving a row renumbers the ones after it, and their labels would then stand
// beside other parameters.
constexpr TGroupVariant kMains[] = {
    {.Products = {PID_1, PID_5, PID_13}, .First = 1, .Rows = kMainsRaSen},
    {.Products = {PID_12, PID_302}, .First = 1, .Rows = kMainsRae},
    {.Products = {PID_9, PID_10, PID_15}, .First = 1, .Rows = kMainsNimbra},
};

// The confirmation list sits sixth, so with First 6 it is parameter 11 and the frequency rows are
// 12-15. In kGmg, which lacks it, the frequency rows are 11-14 from the same start.
constexpr TGroupRowDef kGmgRa[] = {
    {"Tensão mínima"}, {"Limite de tempo de subtensão"}, {"Tensão máxima"},
    {"Limite de tempo de sobretensão"},
    {"Tempo de estabilização para ligar chave de grupo (CGR)"},
    {"Confirmação de retorno de CRD e CGR", List},
    {"Frequência mínima"}, {"Limite de tempo de subfrequência"}, {"Frequência máxima"},
    {"Limite de tempo de sobrefrequência"},
};
// Shared by two variants with different First values: minimum frequency is the sixth row, so it is
// parameter 11 for products 5 and 13 but 9 for products 9, 10 and 15.
constexpr TGroupRowDef kGmg[] = {
    {"Tensão mínima"}, {"Limite de tempo de subtensão"}, {"Tensão máxima"},
    {"Limite de tempo de sobretensão"},
    {"Tempo de estabilização para ligar chave de grupo (CGR)"},
    {"Frequência mínima"}, {"Limite de tempo de subfrequência"}, {"Frequência máxima"},
    {"Limite de tempo de sobrefrequência"},
};
// Each limit is followed by its delay and then its action list, which makes 13 rows, parameters
// 5-17 for product 302.
constexpr TGroupRowDef kGmgVo[] = {
    {"Tensão mínima"}, {"Limite de tempo de subtensão"},
    {"Ação quando houver subtensão", List},
    {"Tensão máxima"}, {"Limite de tempo de sobretensão"},
    {"Ação quando houver sobretensão", List},
    {"Tempo de estabilização para ligar chave de grupo (CGR)"},
    {"Frequência mínima"}, {"Limite de tempo de subfrequência"},
    {"Ação quando houver subfrequência", List},
    {"Frequência máxima"}, {"Limite de tempo de sobrefrequência"},
    {"Ação quando houver sobrefrequência", List},
};
// Blocks can touch: for product 1 the rows take 6-15 and the supervision list starts at 16, so a
// row added to kGmgRa would collide with the next group.
constexpr TGroupVariant kGMG[] = {
    {.Products = {PID_1, PID_12}, .First = 6, .Rows = kGmgRa},
    {.Products = {PID_5, PID_13}, .First = 6, .Rows = kGmg},
    {.Products = {PID_9, PID_10, PID_15}, .First = 4, .Rows = kGmg},
    {.Products = {PID_302}, .First = 5, .Rows = kGmgVo},
};

constexpr TGroupRowDef kTransitionRows[] = {{"Tempo de transição entre rede/grupo"}};
// The first variant's products take 5, right after their four mains parameters; product 10 has it
// at 22, between fault supervision at 21 and cooling at 23.
constexpr TGroupVariant kTransition[] = {
    {.Products = {PID_1, PID_5, PID_12, PID_13}, .First = 5, .Rows = kTransitionRows},
    {.Products = {PID_10}, .First = 22, .Rows = kTransitionRows},
};

constexpr TGroupRowDef kSupervisionRa[] = {{"Supervisão Rede/GMG", List}};
constexpr TGroupRowDef kSupervisionSen[] = {{"Supervisão da Rede", List}};
// Products 5 and 13 start one lower than 1 and 12, in step with the one row that kGmg has fewer
// than kGmgRa.
constexpr TGroupVariant kSupervision[] = {
    {.Products = {PID_1, PID_12}, .First = 16, .Rows = kSupervisionRa},
    {.Products = {PID_5, PID_13}, .First = 15, .Rows = kSupervisionSen},
};

constexpr TGroupRowDef kLoadCt[] = {
    {"Relação de TC da carga"}, {"Carga máxima por fase para o GMG"},
    {"Limite de tempo de sobrecarga"},
};
// Lacks the first row of kLoadCt, so the maximum load is at First itself, parameter 15 for
// products 9 and 15.
constexpr TGroupRowDef kLoadNimbra[] = {
    {"Carga máxima por fase para o GMG"}, {"Limite de tempo de sobrecarga"},
};
constexpr TGroupRowDef kLoadVo[] = {
    {"Carga máxima por fase para o GMG"}, {"Limite de tempo de sobrecarga"},
    {"Ação quando houver sobrecarga", List},
};
// Product 10 shares its generator limits with 9 and 15 but uses the three-row kLoadCt here, at
// 13-15, so these products cannot be merged into one variant.
constexpr TGroupVariant kLoad[] = {
    {.Products = {PID_1, PID_12}, .First = 17, .Rows = kLoadCt},
    {.Products = {PID_5, PID_13}, .First = 16, .Rows = kLoadCt},
    {.Products = {PID_10}, .First = 13, .Rows = kLoadCt},
    {.Products = {PID_9, PID_15}, .First = 15, .Rows = kLoadNimbra},
    {.Products = {PID_302}, .First = 22, .Rows = kLoadVo},
};

constexpr TGroupRowDef kBreakerNimbra[] = {
    {"Configuração de chave de rede", List}, {"Configuração de chave de grupo", List},
};
constexpr TGroupRowDef kBreakerVo[] = {
    {"Tipo de chave de rede", List}, {"Tipo de confirmação de chave de rede", List},
    {"Tipo de chave de grupo", List}, {"Tipo de confirmação de chave de grupo", List},
};
// Products not listed have no such group: FindVariant returns null and the layout stays not shown.
// Product 302 splits each switch into a type and a confirmation, so it fills 18-21 where product
// 15 needs only 13 and 14.
constexpr TGroupVariant kCircuitBreaker[] = {
    {.Products = {PID_15}, .First = 13, .Rows = kBreakerNimbra},
    {.Products = {PID_302}, .First = 18, .Rows = kBreakerVo},
};

constexpr TGroupRowDef kTransformerRows[] = {{"Primário do TP"}, {"Secundário do TP"}};
// Only product 10 has these as a group of their own; the synchronism tables of products 9 and 15
// and the generator settings of 302 hold the same two labels among their rows.
constexpr TGroupVariant kTransformer[] = {
    {.Products = {PID_10}, .First = 44, .Rows = kTransformerRows},
};

// Seventeen rows from 83 to 99. The load transfer list, position 4 and so parameter 87, is the
// only handler row.
constexpr TGroupRowDef kSyncNimbra2[] = {
    {"TC da rede"}, {"TC's do GMG"}, {"Primário do TP"}, {"Secundário do TP"},
    {"Transição de carga", List, Handler},
    {"Máxima diferença de tensão"}, {"Máxima diferença de Frequência"},
    {"Máxima defasagem permitida"}, {"Escorregamento"},
    {"Tempo de permanência em sincronizado"}, {"Tempo máximo da rampa"},
    {"Potência nominal do gerador"}, {"Inclinação da rampa"}, {"Compensação de reativos"},
    {"Frequência nominal do gerador", List},
    {"Potência inversa máxima"}, {"Limite de tempo de pot. inversa"},
};
// Parameters 89, 91 and 96 have no row, but keep their numbers.
constexpr TGroupRowDef kSyncNimbra200[] = {
    {"TC da rede"}, {"TC's do GMG"}, {"Primário do TP"}, {"Secundário do TP"},
    {"Transição de carga", List, Handler},
    {"Máxima diferença de tensão"}, {},
    {"Máxima defasagem permitida"}, {},
    {"Tempo de permanência em fase"}, {"Tempo máximo da rampa"},
    {"Potência nominal do gerador"}, {"Tempo da rampa"}, {},
    {"Frequência nominal do gerador", List},
    {"Potência inversa máxima"}, {"Limite de tempo de pot. inversa"},
};
// Has no handler row, not even on the load transfer list, and no ratings rows, which product 302
// keeps in its generator settings group at 86-91. This block follows at 92-100.
constexpr TGroupRowDef kSyncVo[] = {
    {"Saída V-Bias", List}, {"Saída Speed-Bias", List}, {"Transição de carga", List},
    {"Tempo máximo da rampa"}, {"Máxima diferença de tensão"},
    {"Máxima defasagem permitida"}, {"Tempo de permanência em sincronizado"},
    {"Potência inversa máxima"}, {"Limite de tempo de pot. inversa"},
};
constexpr TGroupVariant kSynchronism[] = {
    {.Products = {PID_9}, .First = 83, .Rows = kSyncNimbra2},
    {.Products = {PID_15}, .First = 83, .Rows = kSyncNimbra200},
    {.Products = {PID_302}, .First = 92, .Rows = kSyncVo},
};

constexpr TGroupRowDef kGmgConfigRows[] = {
    {"TC da rede"}, {"TC's do GMG"}, {"Primário do TP"}, {"Secundário do TP"},
    {"Potência nominal do gerador"}, {"Frequência nominal do gerador", List},
};
constexpr TGroupVariant kGMGConfig[] = {
    {.Products = {PID_302}, .First = 86, .Rows = kGmgConfigRows},
};

constexpr TGroupRowDef kDemandRows[] = {
    {"Demanda máxima"}, {"Histerese"}, {"Limite de tempo de sobredemanda"},
    {"Ação quando houver sobredemanda", List},
};
// Four rows, parameters 80-83; the engine type of the same product follows at 84.
constexpr TGroupVariant kDemand[] = {
    {.Products = {PID_302}, .First = 80, .Rows = kDemandRows},
};

// ---- Engine, protection and output groups ----------------------------------

constexpr TGroupRowDef kIgnitionRows[] = {
    {"Tempo de espera para partir"}, {"Tentativas de partida"},
    {"Duração do pulso de partida"}, {"Intervalo entre tentativas de partida"},
};
// Has cut-out rows by pressure and by speed, parameters 19 and 20, in place of the interval
// between attempts. These are the rows that the sensor flags of TfraGroupIgnition are about.
constexpr TGroupRowDef kIgnitionLumoPlus[] = {
    {"Tempo de espera para partir"}, {"Tentativas de partida"},
    {"Duração do pulso de partida"}, {"Pressão para desligar motor de partida"},
    {"Velocidade para desligar motor de partida"},
};
// kIgnitionRows serves four variants that differ only in First: the start delay is parameter 20,
// 19, 17 or 25 depending on the product.
constexpr TGroupVariant kIgnition[] = {
    {.Products = {PID_1, PID_12}, .First = 20, .Rows = kIgnitionRows},
    {.Products = {PID_5, PID_13}, .First = 19, .Rows = kIgnitionRows},
    {.Products = {PID_9, PID_15}, .First = 17, .Rows = kIgnitionRows},
    {.Products = {PID_302}, .First = 25, .Rows = kIgnitionRows},
    {.Products = {PID_10}, .First = 16, .Rows = kIgnitionLumoPlus},
};

constexpr TGroupRowDef kCoolingRows[] = {{"Tempo de resfriamento"}};
// With one row, First is the parameter itself. For products 1 and 12 that is 24, right after the
// start settings at 20-23.
constexpr TGroupVariant kCooling[] = {
    {.Products = {PID_1, PID_12}, .First = 24, .Rows = kCoolingRows},
    {.Products = {PID_5, PID_10, PID_13}, .First = 23, .Rows = kCoolingRows},
    {.Products = {PID_9, PID_15}, .First = 21, .Rows = kCoolingRows},
    {.Products = {PID_302}, .First = 29, .Rows = kCoolingRows},
};

constexpr TGroupRowDef kFailSupervisionRows[] = {{"Tempo de espera para supervisionar"}};
// Products 5 and 13 share a variant in several groups but not here: 43 against 53. The same
// distance of ten separates them in the throttle, temperature, speed and maintenance tables.
constexpr TGroupVariant kFailSupervision[] = {
    {.Products = {PID_1, PID_12}, .First = 57, .Rows = kFailSupervisionRows},
    {.Products = {PID_5}, .First = 43, .Rows = kFailSupervisionRows},
    {.Products = {PID_13}, .First = 53, .Rows = kFailSupervisionRows},
    {.Products = {PID_9, PID_15}, .First = 62, .Rows = kFailSupervisionRows},
    {.Products = {PID_302}, .First = 71, .Rows = kFailSupervisionRows},
    {.Products = {PID_10}, .First = 21, .Rows = kFailSupervisionRows},
};

// Products 15 and 302 have a stop output in place of the choke.
constexpr TGroupRowDef kThrottleChoke[] = {{"Tempo do estrangulador"}};
constexpr TGroupRowDef kThrottleStop[] = {{"Tempo de parada"}};
// Products 9 and 15 both use parameter 47 but need separate variants, since the row label and the
// heading differ. A Caption given here replaces the group's own in GroupLayout; variants without
// one keep the general heading.
constexpr TGroupVariant kThrottle[] = {
    {.Products = {PID_1, PID_12}, .First = 44, .Rows = kThrottleChoke},
    {.Products = {PID_5}, .First = 32, .Rows = kThrottleChoke},
    {.Products = {PID_13}, .First = 42, .Rows = kThrottleChoke},
    {.Products = {PID_9}, .First = 47, .Rows = kThrottleChoke},
    {.Products = {PID_10}, .First = 34, .Rows = kThrottleChoke},
    {.Products = {PID_15}, .First = 47, .Rows = kThrottleStop, .Caption = "Parada"},
    {.Products = {PID_302}, .First = 54, .Rows = kThrottleStop, .Caption = "Parada"},
};

constexpr TGroupRowDef kTemperatureRows[] = {
    {"Sensor de temperatura", List, Handler}, {"Temperatura de pré-aquecimento"},
    {"Temperatura máxima"}, {"Limite de tempo de alta temperatura"},
};
// Adds the action list as a fifth row, parameter 59 for product 302, just before its pressure rows
// start at 60.
constexpr TGroupRowDef kTemperatureVo[] = {
    {"Sensor de temperatura", List, Handler}, {"Temperatura de pré-aquecimento"},
    {"Temperatura máxima"}, {"Limite de tempo de alta temperatura"},
    {"Ação quando houver alta temperatura", List},
};
// The maximum comes before the preheating temperature: for product 10 they are parameters 36 and
// 37. With kTemperatureRows each would be shown under the other's label.
constexpr TGroupRowDef kTemperatureLumoPlus[] = {
    {"Sensor de temperatura", List, Handler}, {"Temperatura máxima"},
    {"Temperatura de pré-aquecimento"}, {"Limite de tempo de alta temperatura"},
};
constexpr TGroupVariant kTemperature[] = {
    {.Products = {PID_1, PID_12}, .First = 45, .Rows = kTemperatureRows},
    {.Products = {PID_5}, .First = 33, .Rows = kTemperatureRows},
    {.Products = {PID_13}, .First = 43, .Rows = kTemperatureRows},
    {.Products = {PID_9, PID_15}, .First = 48, .Rows = kTemperatureRows},
    {.Products = {PID_302}, .First = 55, .Rows = kTemperatureVo},
    {.Products = {PID_10}, .First = 35, .Rows = kTemperatureLumoPlus},
};

constexpr TGroupRowDef kPressureRows[] = {
    {"Sensor de pressão", List, Handler}, {"Pressão de corte"},
    {"Limite mínimo de pressão baixa"}, {"Limite de tempo de pressão mínima"},
};
constexpr TGroupRowDef kPressureVo[] = {
    {"Sensor de pressão", List, Handler}, {"Pressão de corte"},
    {"Limite mínimo de pressão baixa"}, {"Limite de tempo de pressão mínima"},
    {"Ação quando houver pressão mínima", List},
};
// Has no cut-off pressure row, so the low limit is the second row, parameter 40 for product 10.
constexpr TGroupRowDef kPressureLumoPlus[] = {
    {"Sensor de pressão", List, Handler}, {"Limite mínimo de pressão baixa"},
    {"Limite de tempo de pressão mínima"},
};
// Products 1, 5, 12 and 13 are not listed and so have no pressure group.
constexpr TGroupVariant kPressure[] = {
    {.Products = {PID_9, PID_15}, .First = 52, .Rows = kPressureRows},
    {.Products = {PID_302}, .First = 60, .Rows = kPressureVo},
    {.Products = {PID_10}, .First = 39, .Rows = kPressureLumoPlus},
};

constexpr TGroupRowDef kVelocityRa[] = {
    {"Sensor de velocidade", List, Handler}, {"Número de dentes da cremalheira"},
    {"Velocidade máxima"}, {"Velocidade para desligar o arranque"},
};
// The cut-out speed comes before the maximum speed, the reverse of kVelocityRa: for product 9 they
// are 58 and 59, while for product 1 the maximum is 53 and the cut-out 54.
constexpr TGroupRowDef kVelocityNimbra[] = {
    {"Sensor de velocidade", List, Handler}, {"Número de dentes da cremalheira"},
    {"Velocidade para desligar o arranque"}, {"Velocidade máxima"},
};
// Ends after the tooth count, parameters 42-43; the cut-out speed of this product is in its start
// settings instead.
constexpr TGroupRowDef kVelocityLumoPlus[] = {
    {"Sensor de velocidade", List, Handler}, {"Número de dentes da cremalheira"},
};
constexpr TGroupVariant kVelocity[] = {
    {.Products = {PID_1, PID_12}, .First = 51, .Rows = kVelocityRa},
    {.Products = {PID_5}, .First = 37, .Rows = kVelocityRa},
    {.Products = {PID_13}, .First = 47, .Rows = kVelocityRa},
    {.Products = {PID_9, PID_15}, .First = 56, .Rows = kVelocityNimbra},
    {.Products = {PID_302}, .First = 65, .Rows = kVelocityNimbra},
    {.Products = {PID_10}, .First = 42, .Rows = kVelocityLumoPlus},
};

constexpr TGroupRowDef kMaintainanceRows[] = {
    {"Alerta de manutenção", List, Handler}, {"Intervalo de manutenção"},
};
// Two rows each. Except for product 10, the block ends right before the fault supervision delay:
// 55-56 and then 57 for product 1, for example.
constexpr TGroupVariant kMaintainance[] = {
    {.Products = {PID_1, PID_12}, .First = 55, .Rows = kMaintainanceRows},
    {.Products = {PID_5}, .First = 41, .Rows = kMaintainanceRows},
    {.Products = {PID_13}, .First = 51, .Rows = kMaintainanceRows},
    {.Products = {PID_9, PID_15}, .First = 60, .Rows = kMaintainanceRows},
    {.Products = {PID_302}, .First = 69, .Rows = kMaintainanceRows},
    {.Products = {PID_10}, .First = 46, .Rows = kMaintainanceRows},
};

constexpr TGroupRowDef kThermostaticRows[] = {
    {"Lógica de termostato", List}, {"Limite de tempo de alta temperatura"},
};
// Only product 5 has this group, at 27-28; its pressure switch pair follows at 29-30 and its
// single auxiliary output at 31.
constexpr TGroupVariant kThermostatic[] = {
    {.Products = {PID_5}, .First = 27, .Rows = kThermostaticRows},
};

constexpr TGroupRowDef kPressurestatRows[] = {
    {"Lógica de pressostato", List}, {"Limite de tempo de pressão"},
};
constexpr TGroupVariant kPressurestat[] = {
    {.Products = {PID_5}, .First = 29, .Rows = kPressurestatRows},
};

constexpr TGroupRowDef kWaterLevelRa[] = {{"Limite de tempo de nível de água baixo"}};
// The sensor list comes first, so the time limit is parameter 64 for products 9 and 15, while in
// kWaterLevelRa it is First itself, 58.
constexpr TGroupRowDef kWaterLevelNimbra[] = {
    {"Sensor de nível de água", List, Handler}, {"Limite de tempo de nível de água baixo"},
};
// Here the handler sits on the action list and only keeps its alert mark.
constexpr TGroupRowDef kWaterLevelVo[] = {
    {"Limite de tempo de nível de água baixo"},
    {"Ação quando houver nível de água baixo", List, Handler},
};
constexpr TGroupVariant kWaterLevel[] = {
    {.Products = {PID_1, PID_12}, .First = 58, .Rows = kWaterLevelRa},
    {.Products = {PID_9, PID_15}, .First = 63, .Rows = kWaterLevelNimbra},
    {.Products = {PID_302}, .First = 72, .Rows = kWaterLevelVo},
};

constexpr TGroupRowDef kFuelRows[] = {
    {"Limite de nível de combustível baixo"},
    {"Ação quando nível de combustível for baixo", List},
    {"Limite de nível de combustível crítico"},
    {"Ação quando nível de combustível for crítico", List},
    {"Limite de nível de combustível alto"},
};
// The same five rows land on 59-63, 54-58, 74-78 and 101-105, so a change to kFuelRows shifts
// numbers on five products at once.
constexpr TGroupVariant kFuel[] = {
    {.Products = {PID_1, PID_12}, .First = 59, .Rows = kFuelRows},
    {.Products = {PID_13}, .First = 54, .Rows = kFuelRows},
    {.Products = {PID_302}, .First = 74, .Rows = kFuelRows},
    {.Products = {PID_15}, .First = 101, .Rows = kFuelRows},
};

// Without a version block, the older Ra and Rae firmware keeps the engine
// type where the fuel parameters start in the newer one.
constexpr TGroupRowDef kMotorRows[] = {{"Tipo do motor", List}};
// The last two variants name the same products and differ in version need, so a lookup can accept
// only one of them: product 1 gets 65 with a valid block and 59 without. The first two set no need
// and match either way.
constexpr TGroupVariant kMotor[] = {
    {.Products = {PID_9, PID_15}, .First = 65, .Rows = kMotorRows},
    {.Products = {PID_302}, .First = 84, .Rows = kMotorRows},
    {.Products = {PID_1, PID_12}, .First = 65, .Rows = kMotorRows, .Version = TVersionNeed::Valid},
    {.Products = {PID_1, PID_12}, .First = 59, .Rows = kMotorRows, .Version = TVersionNeed::Missing},
};

constexpr TGroupRowDef kOutputRows[] = {
    {"Função da saída auxiliar 01", List}, {"Função da saída auxiliar 02", List},
    {"Função da saída auxiliar 03", List}, {"Função da saída auxiliar 04", List},
    {"Função da saída auxiliar 05", List}, {"Função da saída auxiliar 06", List},
};
// Gives the first Count output rows, so that one table serves products with one to six outputs.
// Count must not exceed the rows of kOutputRows, a precondition of span::first. The span only
// points into that table, which lives as long as the program.
constexpr std::span<const TGroupRowDef> Outputs(std::size_t Count)
{
    return std::span<const TGroupRowDef>(kOutputRows).first(Count);
}
// The number of outputs sets the block length: Outputs(4) from 40 gives 40-43 for products 1 and
// 12, and Outputs(6) from 41 gives 41-46 for products 9 and 15.
constexpr TGroupVariant kAuxiliarOutputs[] = {
    {.Products = {PID_1, PID_12}, .First = 40, .Rows = Outputs(4)},
    {.Products = {PID_302}, .First = 48, .Rows = Outputs(4)},
    {.Products = {PID_5}, .First = 31, .Rows = Outputs(1)},
    {.Products = {PID_13}, .First = 39, .Rows = Outputs(3)},
    {.Products = {PID_9, PID_15}, .First = 41, .Rows = Outputs(6)},
    {.Products = {PID_10}, .First = 32, .Rows = Outputs(2)},
};

// ---- Schedule groups -------------------------------------------------------

constexpr TGroupRowDef kWeeklyRaSen[] = {
    {"Horário de partida", Time}, {"Horário de parada", Time},
    {"Calendário de partida periódica", List}, {"Assumir carga no exercício?", Switch},
};
// Gives a duration and a day list where kWeeklyRaSen has a stop time and a calendar. Both tables
// have four rows with the same kinds in the same places, so only the product decides how the
// second and third parameters are to be read.
constexpr TGroupRowDef kWeeklyDay[] = {
    {"Horário de partida", Time}, {"Duração", Time}, {"Dia", List},
    {"Assumir carga no exercício?", Switch},
};
// Products 1 and 12 both start at 70, and 9 and 15 both at 69, but they are listed apart because
// their row tables differ.
constexpr TGroupVariant kWeeklyExercise[] = {
    {.Products = {PID_1}, .First = 70, .Rows = kWeeklyRaSen},
    {.Products = {PID_5}, .First = 51, .Rows = kWeeklyRaSen},
    {.Products = {PID_9}, .First = 69, .Rows = kWeeklyRaSen},
    {.Products = {PID_12}, .First = 70, .Rows = kWeeklyDay},
    {.Products = {PID_13}, .First = 61, .Rows = kWeeklyDay},
    {.Products = {PID_15}, .First = 69, .Rows = kWeeklyDay},
    {.Products = {PID_302}, .First = 102, .Rows = kWeeklyDay},
};

constexpr TGroupRowDef kWorkingRows[] = {
    {"Horário do início de serviço", Time}, {"Horário do fim de serviço", Time},
    {"Calendário de serviço semanal", List},
};
// Three rows, which for products 1 and 12 fill 74-76, between the exercise rows ending at 73 and
// the peak rows starting at 77.
constexpr TGroupVariant kWorkingSchedule[] = {
    {.Products = {PID_1, PID_12}, .First = 74, .Rows = kWorkingRows},
    {.Products = {PID_9, PID_15}, .First = 73, .Rows = kWorkingRows},
    {.Products = {PID_13}, .First = 69, .Rows = kWorkingRows},
    {.Products = {PID_302}, .First = 106, .Rows = kWorkingRows},
};

constexpr TGroupRowDef kPeakRows[] = {
    {"Horário de partida", Time}, {"Horário de parada", Time},
    {"Calendário de horário de ponta", List},
    {"Em caso de falha, chavear para a rede?", Switch},
};
// Four rows: 77-80, 76-79 and 109-112. On product 302 the holidays follow directly at 113.
constexpr TGroupVariant kPeakShaving[] = {
    {.Products = {PID_1, PID_12}, .First = 77, .Rows = kPeakRows},
    {.Products = {PID_9, PID_15}, .First = 76, .Rows = kPeakRows},
    {.Products = {PID_302}, .First = 109, .Rows = kPeakRows},
};

constexpr TGroupRowDef kHolidayRows[] = {
    {"Feriado 01", Date}, {"Feriado 02", Date}, {"Feriado 03", Date}, {"Feriado 04", Date},
    {"Feriado 05", Date}, {"Feriado 06", Date}, {"Feriado 07", Date}, {"Feriado 08", Date},
    {"Feriado 09", Date}, {"Feriado 10", Date}, {"Feriado 11", Date}, {"Feriado 12", Date},
    {"Feriado 13", Date}, {"Feriado 14", Date}, {"Feriado 15", Date},
};
// Gives the first Count dates, with Count limited to the 15 rows of the table. Holidays(11) from
// 113 covers 113-123; Holidays(15) from 106 covers 106-120.
constexpr std::span<const TGroupRowDef> Holidays(std::size_t Count)
{
    return std::span<const TGroupRowDef>(kHolidayRows).first(Count);
}
// The older Rae firmware keeps its holidays seven parameters lower.
constexpr TGroupVariant kHolidays[] = {
    {.Products = {PID_302}, .First = 113, .Rows = Holidays(11)},
    {.Products = {PID_12}, .First = 113, .Rows = Holidays(11), .Version = TVersionNeed::Valid},
    {.Products = {PID_12}, .First = 106, .Rows = Holidays(11), .Version = TVersionNeed::Missing},
    {.Products = {PID_15}, .First = 106, .Rows = Holidays(15)},
};

// ---- Auxiliary inputs --------------------------------------------------------

// Input n owns positions 3(n-1) to 3(n-1)+2: function, logic, time limit.
constexpr TGroupRowDef kInputRows[] = {
    {"Função da entrada auxiliar 01", List, Handler}, {"Lógica da entrada auxiliar 01", List},
    {"Limite de tempo da entrada auxiliar 01"},
    {"Função da entrada auxiliar 02", List, Handler}, {"Lógica da entrada auxiliar 02", List},
    {"Limite de tempo da entrada auxiliar 02"},
    {"Função da entrada auxiliar 03", List, Handler}, {"Lógica da entrada auxiliar 03", List},
    {"Limite de tempo da entrada auxiliar 03"},
    {"Função da entrada auxiliar 04", List, Handler}, {"Lógica da entrada auxiliar 04", List},
    {"Limite de tempo da entrada auxiliar 04"},
    {"Função da entrada auxiliar 05", List, Handler}, {"Lógica da entrada auxiliar 05", List},
    {"Limite de tempo da entrada auxiliar 05"},
    {"Função da entrada auxiliar 06", List, Handler}, {"Lógica da entrada auxiliar 06", List},
    {"Limite de tempo da entrada auxiliar 06"},
};
// Counts in inputs, not rows: Inputs(5) yields 15 rows, which from First 25 are parameters 25-39.
// Count may be at most 6, as the table has 18 rows. Cutting at a multiple of three keeps the
// function, logic and time limit of an input together.
constexpr std::span<const TGroupRowDef> Inputs(std::size_t Count)
{
    return std::span<const TGroupRowDef>(kInputRows).first(3 * Count);
}
// LumoPlus keeps function and time limit of an input side by side and the
// logics in a block of their own further up.
constexpr TGroupRowDef kInputsLumoPlus[] = {
    {"Função da entrada auxiliar 01", List, Handler, 24}, {"Lógica da entrada auxiliar 01", List, false, 52},
    {"Limite de tempo da entrada auxiliar 01", Num, false, 25},
    {"Função da entrada auxiliar 02", List, Handler, 26}, {"Lógica da entrada auxiliar 02", List, false, 53},
    {"Limite de tempo da entrada auxiliar 02", Num, false, 27},
    {"Função da entrada auxiliar 03", List, Handler, 28}, {"Lógica da entrada auxiliar 03", List, false, 54},
    {"Limite de tempo da entrada auxiliar 03", Num, false, 29},
    {"Função da entrada auxiliar 04", List, Handler, 30}, {"Lógica da entrada auxiliar 04", List, false, 55},
    {"Limite de tempo da entrada auxiliar 04", Num, false, 31},
};
// The last variant sets no First because each row of kInputsLumoPlus names its own number, within
// 24-31 and 52-55. A row added there must carry a number too, or ParameterAt would fall back to
// First plus position.
constexpr TGroupVariant kAuxiliarInput[] = {
    {.Products = {PID_1, PID_12}, .First = 25, .Rows = Inputs(5)},
    {.Products = {PID_13}, .First = 24, .Rows = Inputs(5)},
    {.Products = {PID_302}, .First = 30, .Rows = Inputs(5)},
    {.Products = {PID_9, PID_15}, .First = 22, .Rows = Inputs(6)},
    {.Products = {PID_5}, .First = 24, .Rows = Inputs(1)},
    {.Products = {PID_10}, .Rows = kInputsLumoPlus},
};

// ---- The family --------------------------------------------------------------

using G = TRegGroupKind;
using R = TGroupRule;

// One entry per kind, in enum order, because GroupDef uses the kind as the index. Caption is the
// heading for products whose variant has none. PasswordProtected is turned off for the four
// schedule groups alone. Synchronism, ignition and water level have a rule but leave
// RuleAtCreation unset, unlike the other groups with a rule.
constexpr TGroupDef kGroups[] = {
    {.Group = G::Mains, .ClassName = "TfraGroupMains", .Caption = "Rede", .Variants = kMains},
    {.Group = G::GMG, .ClassName = "TfraGroupGMG", .Caption = "Gerador (GMG)", .Variants = kGMG},
    {.Group = G::Transition, .ClassName = "TfraGroupTransition", .Caption = "Transição",
     .Variants = kTransition},
    {.Group = G::Supervision, .ClassName = "TfraGroupSupervision", .Caption = "Supervisão de rede",
     .Variants = kSupervision},
    {.Group = G::Load, .ClassName = "TfraGroupLoad", .Caption = "Carga", .Variants = kLoad},
    {.Group = G::CircuitBreaker, .ClassName = "TfraGroupCircuitBreaker",
     .Caption = "Contatores/Disjuntores", .Variants = kCircuitBreaker},
    {.Group = G::Transformer, .ClassName = "TfraGroupTransformer", .Caption = "Transformador",
     .Variants = kTransformer},
    {.Group = G::Synchronism, .ClassName = "TfraGroupSynchronism", .Caption = "Sincronismo",
     .Variants = kSynchronism, .Rule = R::Synchronism},
    {.Group = G::GMGConfig, .ClassName = "TfraGroupGMGConfig", .Caption = "Configurações do GMG",
     .Variants = kGMGConfig},
    {.Group = G::Demand, .ClassName = "TfraGroupDemand", .Caption = "Controle de demanda",
     .Variants = kDemand},
    {.Group = G::Ignition, .ClassName = "TfraGroupIgnition", .Caption = "Partida",
     .Variants = kIgnition, .Rule = R::Ignition},
    {.Group = G::Cooling, .ClassName = "TfraGroupCooling", .Caption = "Resfriamento",
     .Variants = kCooling},
    {.Group = G::FailSupervision, .ClassName = "TfraGroupFailSupervision",
     .Caption = "Supervisão de falha", .Variants = kFailSupervision},
    {.Group = G::Throttle, .ClassName = "TfraGroupThrottle", .Caption = "Estrangulador",
     .Variants = kThrottle},
    {.Group = G::Temperature, .ClassName = "TfraGroupTemperature", .Caption = "Temperatura",
     .Variants = kTemperature, .Rule = R::Temperature, .RuleAtCreation = true},
    {.Group = G::Pressure, .ClassName = "TfraGroupPressure", .Caption = "Pressão",
     .Variants = kPressure, .Rule = R::Pressure, .RuleAtCreation = true},
    {.Group = G::Velocity, .ClassName = "TfraGroupVelocity", .Caption = "Velocidade",
     .Variants = kVelocity, .Rule = R::Speed, .RuleAtCreation = true},
    {.Group = G::Maintainance, .ClassName = "TfraGroupMaintainance", .Caption = "Manutenção",
     .Variants = kMaintainance, .Rule = R::Maintenance, .RuleAtCreation = true},
    {.Group = G::Thermostatic, .ClassName = "TfraGroupThermostatic", .Caption = "Termostato",
     .Variants = kThermostatic},
    {.Group = G::Pressurestat, .ClassName = "TfraGroupPressurestat", .Caption = "Pressostato",
     .Variants = kPressurestat},
    {.Group = G::WaterLevel, .ClassName = "TfraGroupWaterLevel", .Caption = "Nível de água",
     .Variants = kWaterLevel, .Rule = R::WaterLevel},
    {.Group = G::Fuel, .ClassName = "TfraGroupFuel", .Caption = "Combustível", .Variants = kFuel},
    {.Group = G::Motor, .ClassName = "TfraGroupMotor", .Caption = "Motor", .Variants = kMotor},
    {.Group = G::AuxiliarOutputs, .ClassName = "TfraGroupAuxiliarOutputs",
     .Caption = "Saídas auxiliares", .Variants = kAuxiliarOutputs},
    {.Group = G::WeeklyExercise, .ClassName = "TfraGroupWeeklyExercise",
     .Caption = "Partida periódica", .Variants = kWeeklyExercise, .PasswordProtected = false},
    {.Group = G::WorkingSchedule, .ClassName = "TfraGroupWorkingSchedule",
     .Caption = "Horário de serviço", .Variants = kWorkingSchedule, .PasswordProtected = false},
    {.Group = G::PeakShaving, .ClassName = "TfraGroupPeakShaving", .Caption = "Horário de ponta",
     .Variants = kPeakShaving, .PasswordProtected = false},
    {.Group = G::Holidays, .ClassName = "TfraGroupHolidays", .Caption = "Feriados",
     .Variants = kHolidays, .PasswordProtected = false},
    {.Group = G::AuxiliarInput, .ClassName = "TfraGroupAuxiliarInput",
     .Caption = "Entradas auxiliares", .Variants = kAuxiliarInput, .Rule = R::AuxiliarInputs,
     .RuleAtCreation = true},
};
// The count has to match so that the order check below can index kGroups up to RegGroupKindCount.
static_assert(std::size(kGroups) == RegGroupKindCount);

// Compares each entry's kind with its index. Two swapped entries make it false and stop the build;
// otherwise GroupDef would hand out another group's rows.
constexpr bool GroupsInKindOrder()
{
    for (int i = 0; i < RegGroupKindCount; ++i)
        if (int(kGroups[i].Group) != i)
            return false;
    return true;
}
static_assert(GroupsInKindOrder(), "GroupDef indexes the family by its kind");

// Walks the group's variants and returns the first that names the product and does not need the
// opposite version state, or null when the product lacks the group. For the motor group, product 1
// and VersionValid false, the variant at 65 is skipped for its need and the one at 59 is returned.
// Where two variants would both fit, table order decides. The result points into the constant
// tables, so callers neither free it nor outlive it.
const TGroupVariant *FindVariant(TRegGroupKind Group, TProduct_ID Product, bool VersionValid)
{
    // Names the one need that rules a variant out, so a variant with no need set passes whether or
    // not the version block is valid.
    const TVersionNeed unmet = VersionValid ? TVersionNeed::Missing : TVersionNeed::Valid;
    for (const TGroupVariant &variant : GroupDef(Group).Variants) {
        if (variant.Version == unmet)
            continue;
        // PID_NONE is refused before the search, so it gets no variant even if a Products list
        // contains that value.
        if (Product != PID_NONE
            && std::find(variant.Products.begin(), variant.Products.end(), Product)
                   != variant.Products.end())
            return &variant;
    }
    return nullptr;
}

// Works out the number of one row for both GroupLayout and GroupParameters, so the two cannot
// disagree. Position is an index into Variant.Rows and is not checked, so callers keep it below
// the size. For product 15's synchronism, position 7 gives 83 + 7 = 90.
quint16 ParameterAt(const TGroupVariant &Variant, std::size_t Position)
{
    const TGroupRowDef &row = Variant.Rows[Position];
    // Zero means that the row has no number of its own, so parameter 0 cannot be assigned through
    // this field.
    return row.Parameter != 0 ? row.Parameter : quint16(Variant.First + Position);
}

// Writes parameter numbers as text, with neighbours joined into ranges. The LumoPlus inputs give
// "24-31, 52-55". The list is taken by value because it is sorted here, which leaves the caller's
// order alone.
QString RangesText(QList<quint16> Parameters)
{
    // A dash stands for no parameters, so a product without the group still gets visible text.
    if (Parameters.isEmpty())
        return QStringLiteral("—");
    // Runs are found by comparing neighbours, which works only on ascending numbers.
    std::sort(Parameters.begin(), Parameters.end());
    QStringList ranges;
    for (qsizetype i = 0; i < Parameters.size();) {
        qsizetype j = i;
        // Stretches j to the end of the run that starts at i. The bound is tested first so that
        // the last element is never compared with one beyond it. A repeated number is not one
        // higher, so it ends the run and is listed again.
        while (j + 1 < Parameters.size() && Parameters[j + 1] == Parameters[j] + 1)
            ++j;
        // A run of one is written as a plain number, so 65 does not become 65-65.
        ranges << (i == j ? QString::number(Parameters[i])
                          : QStringLiteral("%1-%2").arg(Parameters[i]).arg(Parameters[j]));
        // The loop header has no step; continuing after the run keeps its numbers from being
        // listed twice.
        i = j + 1;
    }
    return ranges.join(QStringLiteral(", "));
}

} // namespace

// A plain array access without a range check, so Group must be one of the real kinds. The static
// asserts on kGroups make the index and the entry's kind agree. The reference stays valid for the
// whole program.
const TGroupDef &GroupDef(TRegGroupKind Group)
{
    return kGroups[int(Group)];
}

// Goes through RegObjectName so that a row and code that knows only the number arrive at the same
// name.
QString TGroupRow::ObjectName() const
{
    return RegObjectName(Parameter);
}

// Adds 300 to the number, so parameter 1 becomes Reg301 and parameter 65 becomes Reg365. Code that
// finds widgets by name depends on this offset.
QString RegObjectName(quint16 Parameter)
{
    return QStringLiteral("Reg") + QString::number(300 + int(Parameter));
}

// Builds the heading and the visible rows of a group for one product. Without a matching variant
// it returns early with the general caption and no rows, leaving Shown unset, so callers should
// test Shown rather than the caption. Otherwise Shown is true and the rows come in table order,
// which need not be ascending by parameter.
TGroupLayout GroupLayout(TRegGroupKind Group, TProduct_ID Product, bool VersionValid)
{
    TGroupLayout layout;
    const TGroupDef &def = GroupDef(Group);
    layout.Caption = QString::fromUtf8(def.Caption);
    const TGroupVariant *variant = FindVariant(Group, Product, VersionValid);
    if (variant == nullptr)
        return layout;
    layout.Shown = true;
    // Overrides the general heading, as for product 302, where the throttle group is headed
    // "Parada".
    if (variant->Caption != nullptr)
        layout.Caption = QString::fromUtf8(variant->Caption);
    for (std::size_t k = 0; k < variant->Rows.size(); ++k) {
        const TGroupRowDef &row = variant->Rows[k];
        // An entry without a label only holds its number. Product 15's synchronism table has 17
        // entries, of which 14 become rows.
        if (row.Label == nullptr)
            continue;
        // The number comes from the table position k, not from the count of rows added so far;
        // after the skipped 89 the next row is therefore still 90.
        layout.Rows.append({.Label = QString::fromUtf8(row.Label), .Kind = row.Kind,
                            .GroupHandler = row.GroupHandler,
                            .Parameter = ParameterAt(*variant, k)});
    }
    return layout;
}

// Lists the numbers a group occupies, in ascending order, or an empty list if the product lacks
// it. Unlike GroupLayout it keeps entries without a label, so product 15's synchronism gives all
// of 83-99, including 89, 91 and 96. Use it for the parameter range and GroupLayout for what is
// displayed.
QList<quint16> GroupParameters(TRegGroupKind Group, TProduct_ID Product, bool VersionValid)
{
    QList<quint16> parameters;
    const TGroupVariant *variant = FindVariant(Group, Product, VersionValid);
    if (variant == nullptr)
        return parameters;
    for (std::size_t k = 0; k < variant->Rows.size(); ++k)
        parameters << ParameterAt(*variant, k);
    // Needed for the LumoPlus inputs, whose table order starts 24, 52, 25; callers get ascending
    // numbers whatever the row order.
    std::sort(parameters.begin(), parameters.end());
    return parameters;
}

// Describes a group's numbers for both version states in one text. Product 12's holidays give
// "113-123 or 106-116" and product 1's motor gives "65 or 59", with the valid state first.
QString GroupParameterMap(TRegGroupKind Group, TProduct_ID Product)
{
    const QString valid = RangesText(GroupParameters(Group, Product, true));
    const QString missing = RangesText(GroupParameters(Group, Product, false));
    // Equal texts are written once. That covers groups that ignore the version block as well as
    // products without the group, where both sides are the dash.
    return valid == missing ? valid : valid + QStringLiteral(" or ") + missing;
}
