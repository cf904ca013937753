#pragma once
// Product identifiers and the model table: every fact the screens switch on
// per controller product, held as data. Things that later screens provide
// (model frame classes, logo images, gauge menus) appear here as
// identifiers and names those screens bind to.

#include "Calvor.Consts.h"

#include <QString>

// The controller's product identifier: register 0 of every live block, also
// derived from the model number of the version block.
enum TProduct_ID : quint16 {
    PID_NONE = 0,
    PID_1 = 1,
    PID_2 = 2,
    PID_3 = 3,
    PID_4 = 4,
    PID_5 = 5,
    PID_6 = 6,
    PID_7 = 7,
    PID_9 = 9,
    PID_10 = 10,
    PID_11 = 11,
    PID_12 = 12,
    PID_13 = 13,
    PID_14 = 14,
    PID_15 = 15,
    PID_302 = 302,
};

// Live data is shown as controller data only for these register-0 values:
// 1 to 15 (8 included, which has no entry in the tables) and 302.
bool IsAcceptedProduct(quint16 Product);

// The product a version-block model number maps to: 1-7 and 9-15 are
// product identifiers themselves, 201, 300, 302, 720 and 810 are the current
// models' numbers; PID_NONE for every other number.
TProduct_ID ProductOfModelNumber(quint16 ModelNumber);

// The parameterization frame of a controller family.
enum TModelFrameClass : quint8 {
    MF_NONE = 0,          // no parameterization
    MF_RA,                // TfraControllerRa, forces product 1
    MF_SEN,               // TfraControllerSen, forces 5
    MF_NIMBRA2,           // TfraControllerNimbra2, forces 9
    MF_LUMO_PLUS,         // TfraControllerLumoPlus, forces 10
    MF_RAE_RX,            // TfraControllerRaeRX, forces 12
    MF_SEN_300,           // TfraControllerSen_300, forces 13
    MF_NIMBRA200_BOIA,    // TfraControllerNimbra200_Boia, forces 15
    MF_NIMBRA_VO,         // TfraControllerNimbraVo, forces 302
};

// A gauge menu of the status panel; its name also names the INI section
// "Gauges_" + Name. An empty name means no menu.
struct TGaugeMenu
{
    QString Name {};
    int Items = 0;
};

// How the status panel's LED of an auxiliary input follows the input bit of
// register 55 and the configured input logic.
enum TInputLed : quint8 {
    INPUT_LED_NONE = 0, // the product gets no input or output rows
    INPUT_LED_INVERTED, // not (bit xor logic)
    INPUT_LED_DIRECT,   // bit xor logic
};

// One row per live product (register 0 of the genset's block).
struct TLiveProductModel
{
    TProduct_ID Product = PID_NONE;
    // Version-block model number that maps to this product besides the
    // product number itself; 0 when there is none.
    quint16 FurtherModelNumber = 0;
    TModelFrameClass ModelFrame = MF_NONE;
    // The identifier the model frame forces on its groups, rows and files.
    TProduct_ID FrameProduct = PID_NONE;
    // Object name of the genset card's logo image; empty: no logo.
    QString CardLogo {};
    // Image resource the status panel loads as product logo; empty: the
    // logo keeps what it showed.
    QString PanelLogo {};
    TGaugeMenu GaugeMenuThreePhase {};
    TGaugeMenu GaugeMenuSinglePhase {};
    TAlarmNamesGroup AlarmNames = ALARM_NAMES_NONE;
    int PanelInputs = 0;
    int PanelOutputs = 0;
    TInputLed InputLed = INPUT_LED_NONE;

    // Further product switches of the live views.
    // Nimbra line: relaxed breaker interlocks, mains rows from 59, 35, 39, 43.
    bool NimbraLine = false;
    // Registers 8-10 are genset currents ("I-GMG ...") rather than load currents.
    bool GensetPhaseCurrents = false;
    // The genset card shows one value instead of three on its genset and load rows.
    bool OneValueRows = false;
    bool TestModeButton = false;
    bool OilPressureHidden = false;
    // Register 29 carries sensor-presence bits (1 pressure, 2 fuel).
    bool SensorPresenceBits = false;

    // The three-phase menu when configuration bit 9 is set, else the single-phase one.
    const TGaugeMenu &GaugeMenu(bool ThreePhase) const
    {
        return ThreePhase ? GaugeMenuThreePhase : GaugeMenuSinglePhase;
    }
};

// Time-of-day parameters: M = minutes since midnight; NONE = the row writes
// 0xFFFF and shows 00:00.
enum TTimeEncoding : quint8 {
    TIME_ENCODING_NONE = 0,
    TIME_ENCODING_M,
};

// Day-and-month parameters: A = bit 15 set when disabled, bits 8-14 month,
// bits 0-7 day (0 shows 1 January); B = bit 9 set when enabled, bits 4-8 day,
// bits 0-3 month.
enum TDateEncoding : quint8 {
    DATE_ENCODING_NONE = 0,
    DATE_ENCODING_A,
    DATE_ENCODING_B,
};

// One entry of the program files' open and save dialogs.
struct TFileFilter
{
    QString Description {};
    QString Pattern {};
};

// One row per forced (frame) product.
struct TFrameProductModel
{
    TProduct_ID FrameProduct = PID_NONE;
    TModelFrameClass ModelFrame = MF_NONE;
    QString DefaultExtension {};
    TFileFilter SaveFilter {};
    TFileFilter LoadFilter {};
    TTimeEncoding TimeEncoding = TIME_ENCODING_NONE;
    TDateEncoding DateEncoding = DATE_ENCODING_NONE;
};

// The row of a live product; an empty row (PID_NONE, nothing set) for
// product 8 and every value without an entry.
const TLiveProductModel &LiveProductModel(quint16 Product);

// The row of a forced product (1, 5, 9, 10, 12, 13, 15 or 302); an empty
// row for any other value.
const TFrameProductModel &FrameProductModel(quint16 FrameProduct);
