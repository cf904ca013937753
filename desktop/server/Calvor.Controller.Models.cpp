/*
 * Answers which features, names and file formats belong to a controller product by searching two
 * constant tables. A version-block model number first becomes a product, the product selects a
 * live row, and that row's FrameProduct selects the parameterization row, which several products
 * can share. Lookups are linear and never fail: an unknown value yields PID_NONE or an empty row
 * whose fields keep the defaults from the header. Callers receive references into static data, so
 * nothing needs to be freed.
 */
#include "Calvor.Controller.Models.h"

#include <QVector>

namespace {

// Designated initialisers have to follow the declaration order of TLiveProductModel, and a field
// left out keeps its default. A row without PanelInputs, such as that of PID_5, thus gets no input
// or output rows, and one without ModelFrame, such as that of PID_2, has no parameterization.
const QVector<TLiveProductModel> &LiveProducts()
{
    // FrameProduct may differ from Product: 7 and 11 use the frame of 1, 6 that of 12, and 14 that
    // of 13. Each FrameProduct given here needs a row in FrameProducts(), or its extension and
    // filters come out empty.
    static const QVector<TLiveProductModel> table = {
        {.Product = PID_1, .ModelFrame = MF_RA, .FrameProduct = PID_1,
         .PanelLogo = "IMG_LOGO_Lumo_Ra", .AlarmNames = ALARM_NAMES_A,
         .PanelInputs = 5, .PanelOutputs = 4, .InputLed = INPUT_LED_INVERTED,
         .OilPressureHidden = true},
        {.Product = PID_2, .PanelLogo = "IMG_LOGO_Lumo_Rae", .AlarmNames = ALARM_NAMES_A},
        {.Product = PID_3, .AlarmNames = ALARM_NAMES_A},
        {.Product = PID_4, .AlarmNames = ALARM_NAMES_A},
        {.Product = PID_5, .ModelFrame = MF_SEN, .FrameProduct = PID_5,
         .CardLogo = "imgSen", .PanelLogo = "IMG_LOGO_Lumo_Sen", .AlarmNames = ALARM_NAMES_B,
         .OneValueRows = true, .OilPressureHidden = true},
        {.Product = PID_6, .ModelFrame = MF_RAE_RX, .FrameProduct = PID_12,
         .CardLogo = "imgRae", .PanelLogo = "IMG_LOGO_Lumo_Rae", .AlarmNames = ALARM_NAMES_C,
         .SensorPresenceBits = true},
        {.Product = PID_7, .ModelFrame = MF_RA, .FrameProduct = PID_1,
         .CardLogo = "imgRa", .PanelLogo = "IMG_LOGO_Lumo_Ra", .AlarmNames = ALARM_NAMES_B,
         .OilPressureHidden = true},
        {.Product = PID_9, .ModelFrame = MF_NIMBRA2, .FrameProduct = PID_9,
         .CardLogo = "imgNimbra", .AlarmNames = ALARM_NAMES_D,
         .PanelInputs = 5, .PanelOutputs = 4, .InputLed = INPUT_LED_DIRECT,
         .NimbraLine = true},
        {.Product = PID_10, .ModelFrame = MF_LUMO_PLUS, .FrameProduct = PID_10,
         .CardLogo = "imgLumoPlus", .PanelLogo = "IMG_LOGO_Lumo_PLUS", .AlarmNames = ALARM_NAMES_B,
         .TestModeButton = true},
        {.Product = PID_11, .FurtherModelNumber = 720, .ModelFrame = MF_RA, .FrameProduct = PID_1,
         .CardLogo = "imgRa", .PanelLogo = "IMG_LOGO_Lumo_Ra",
         .GaugeMenuThreePhase = {"LumoRa", 25}, .GaugeMenuSinglePhase = {"LumoRa_Mono", 9},
         .AlarmNames = ALARM_NAMES_B,
         .PanelInputs = 5, .PanelOutputs = 4, .InputLed = INPUT_LED_INVERTED,
         .OilPressureHidden = true},
        {.Product = PID_12, .FurtherModelNumber = 810, .ModelFrame = MF_RAE_RX, .FrameProduct = PID_12,
         .CardLogo = "imgRae", .PanelLogo = "IMG_LOGO_Lumo_Rae",
         .GaugeMenuThreePhase = {"LumoRae", 38}, .GaugeMenuSinglePhase = {"LumoRae_Mono", 9},
         .AlarmNames = ALARM_NAMES_E,
         .PanelInputs = 5, .PanelOutputs = 4, .InputLed = INPUT_LED_INVERTED,
         .SensorPresenceBits = true},
        {.Product = PID_13, .FurtherModelNumber = 300, .ModelFrame = MF_SEN_300, .FrameProduct = PID_13,
         .CardLogo = "imgSen", .PanelLogo = "IMG_LOGO_Lumo_Sen", .AlarmNames = ALARM_NAMES_B,
         .PanelInputs = 5, .PanelOutputs = 3, .InputLed = INPUT_LED_DIRECT,
         .OneValueRows = true},
        {.Product = PID_14, .ModelFrame = MF_SEN_300, .FrameProduct = PID_13,
         .CardLogo = "imgSen", .PanelLogo = "IMG_LOGO_Lumo_Sen",
         .GaugeMenuThreePhase = {"LumoSen300Plus", 11},
         .GaugeMenuSinglePhase = {"LumoSen300Plus_Mono", 9},
         .AlarmNames = ALARM_NAMES_B,
         .PanelInputs = 5, .PanelOutputs = 3, .InputLed = INPUT_LED_DIRECT,
         .OneValueRows = true},
        {.Product = PID_15, .FurtherModelNumber = 201, .ModelFrame = MF_NIMBRA200_BOIA,
         .FrameProduct = PID_15, .CardLogo = "imgNimbra",
         .GaugeMenuThreePhase = {"LumoVo", 45}, .GaugeMenuSinglePhase = {"LumoVo", 45},
         .AlarmNames = ALARM_NAMES_D,
         .PanelInputs = 6, .PanelOutputs = 6, .InputLed = INPUT_LED_DIRECT,
         .NimbraLine = true, .GensetPhaseCurrents = true},
        {.Product = PID_302, .FurtherModelNumber = 302, .ModelFrame = MF_NIMBRA_VO,
         .FrameProduct = PID_302, .CardLogo = "imgNimbra",
         .GaugeMenuThreePhase = {"LumoVo", 45}, .GaugeMenuSinglePhase = {"LumoVo", 45},
         .AlarmNames = ALARM_NAMES_D,
         .PanelInputs = 5, .PanelOutputs = 4, .InputLed = INPUT_LED_DIRECT,
         .NimbraLine = true, .GensetPhaseCurrents = true},
    };
    return table;
}

// These rows are filled by position. The save filter comes before the load filter, and as both
// have the same type, swapping them would compile unnoticed; for PID_302 their descriptions do
// differ.
const QVector<TFrameProductModel> &FrameProducts()
{
    static const QVector<TFrameProductModel> table = {
        {PID_1, MF_RA, "lumora",
         {"Arquivos LumoRa (*.lumora)", "*.lumora"},
         {"Arquivos LumoRa (*.lumora)", "*.lumora"},
         TIME_ENCODING_M, DATE_ENCODING_B},
        {PID_5, MF_SEN, "lumosen",
         {"Arquivos LumoSen (*.lumosen)", "*.lumosen"},
         {"Arquivos LumoSen (*.lumosen)", "*.lumosen"},
         TIME_ENCODING_M, DATE_ENCODING_B},
        {PID_9, MF_NIMBRA2, "lumonimbra",
         {"Arquivos LumoNimbra (*.lumonimbra)", "*.lumonimbra"},
         {"Arquivos LumoNimbra (*.lumonimbra)", "*.lumonimbra"},
         TIME_ENCODING_M, DATE_ENCODING_B},
        {PID_10, MF_LUMO_PLUS, "lumoplus",
         {"Arquivos LumoPlus (*.lumoplus)", "*.lumoplus"},
         {"Arquivos LumoPlus (*.lumoplus)", "*.lumoplus"},
         TIME_ENCODING_NONE, DATE_ENCODING_B},
        {PID_12, MF_RAE_RX, "lumorae",
         {"Arquivos LumoRae (*.lumorae)", "*.lumorae"},
         {"Arquivos LumoRae (*.lumorae)", "*.lumorae"},
         TIME_ENCODING_M, DATE_ENCODING_A},
        // The default extension and the dialogs' pattern differ for this model.
        {PID_13, MF_SEN_300, "lumosen_300",
         {"Arquivos LumoSen 300 (*.lumosen300)", "*.lumosen300"},
         {"Arquivos LumoSen 300 (*.lumosen300)", "*.lumosen300"},
         TIME_ENCODING_M, DATE_ENCODING_B},
        {PID_15, MF_NIMBRA200_BOIA, "lumonimbra201",
         {"Arquivos LumoNimbra (*.lumonimbra201)", "*.lumonimbra201"},
         {"Arquivos LumoNimbra (*.lumonimbra201)", "*.lumonimbra201"},
         TIME_ENCODING_M, DATE_ENCODING_A},
        {PID_302, MF_NIMBRA_VO, "lumonimbravo",
         {"Arquivos LumoNimbra (*.lumonimbravo)", "*.lumonimbravo"},
         {"Arquivos LumoNimbraVo (*.lumonimbravo)", "*.lumonimbravo"},
         TIME_ENCODING_M, DATE_ENCODING_A},
    };
    return table;
}

} // namespace

bool IsAcceptedProduct(quint16 Product)
{
    // Wider than the tables: 8 passes here, yet LiveProductModel(8) returns the empty row.
    // Acceptance therefore does not promise a logo, a frame or alarm names.
    return (Product >= 1 && Product <= 15) || Product == 302;
}

TProduct_ID ProductOfModelNumber(quint16 ModelNumber)
{
    // Needed because 0 also means "no further number" in the rows. Without this test, model number
    // 0 would match the first row's empty FurtherModelNumber and come back as PID_1.
    if (ModelNumber == PID_NONE)
        return PID_NONE;
    for (const TLiveProductModel &row : LiveProducts()) {
        // Either number may match: 11 and 720 both give PID_11, and 201 gives PID_15. The first
        // matching row wins, so a new further number must not equal a number used in another row.
        if (row.Product == ModelNumber || row.FurtherModelNumber == ModelNumber)
            return row.Product;
    }
    return PID_NONE;
}

const TLiveProductModel &LiveProductModel(quint16 Product)
{
    // The fallback is static because the function returns a reference; a local object would be
    // gone by the time the caller reads it.
    static const TLiveProductModel none;
    for (const TLiveProductModel &row : LiveProducts()) {
        if (row.Product == Product)
            return row;
    }
    return none;
}

// Expects the forced product, not the live one: 11 has no row here and gives the empty row, while
// its FrameProduct 1 finds the "lumora" files.
const TFrameProductModel &FrameProductModel(quint16 FrameProduct)
{
    static const TFrameProductModel none;
    // The table is const, so this loop does not detach the QVector, and the returned row stays
    // valid as long as the table.
    for (const TFrameProductModel &row : FrameProducts()) {
        if (row.FrameProduct == FrameProduct)
            return row;
    }
    return none;
}
