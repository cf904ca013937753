#pragma once
// Constants shared by the live views: the controller's fault and warning
// names per product group, the command codes sent to a genset, the event
// types by which buttons hand commands to their screens, the mains
// supervision type, and the auxiliary input and output function names that
// both the parameter editor and the status panel read.

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

// Command codes sent to a genset; each is the last path segment of the
// server's command resource, so the values are part of the protocol.
enum TDeviceCommand : quint16 {
    CMD_OPEN_MAINS_BREAKER = 0,
    CMD_AUTOMATIC_MODE = 1,
    CMD_MANUAL_MODE = 2,
    CMD_INHIBITED_MODE = 3,
    CMD_START_ENGINE = 5,
    CMD_STOP_ENGINE = 6,
    CMD_CLOSE_GENSET_BREAKER = 7,
    CMD_OPEN_GENSET_BREAKER = 8,
    CMD_CLOSE_MAINS_BREAKER = 9,
    CMD_TEST_MODE = 19,
    CMD_CLEAR_FAULTS = 80,
};

// A mode or on/off button hands its command to the screen that owns it.
using TNotifyCommand = std::function<void(TDeviceCommand Command)>;
// An event without parameters (the status panel's clock setting).
using TNotifyNoParameter = std::function<void()>;

enum TMainsSupervisionType : quint8 {
    SINGLE_PHASE_SUPERVISION = 0,
    THREE_PHASE_SUPERVISION = 1,
};

// The product groups that share one pair of fault and warning name tables.
enum TAlarmNamesGroup : quint8 {
    ALARM_NAMES_NONE = 0,
    ALARM_NAMES_A, // products 1, 2, 3, 4
    ALARM_NAMES_B, // products 5, 7, 10, 11, 13, 14
    ALARM_NAMES_C, // product 6
    ALARM_NAMES_D, // products 9, 15, 302
    ALARM_NAMES_E, // product 12
};

constexpr int kAlarmNamesCount = 32;
// Entry i names bit i of a 32-bit fault or warning mask.
using TAlarmNames = std::array<QString, kAlarmNamesCount>;

// The name group of a product identifier (register 0 of a live block);
// ALARM_NAMES_NONE for product 8 and every unknown value.
TAlarmNamesGroup AlarmNamesGroupOf(quint16 Product);

// Fill Names with the fault or warning names of the product's group; for a
// product without a group Names is left as the caller gave it.
void GetFaultNames(quint16 Product, TAlarmNames &Names);
void GetWarningNames(quint16 Product, TAlarmNames &Names);

// Names of the auxiliary input and output functions, item k for function
// word k. The parameter editor offers them in its list rows and the status
// panel names the configured functions with them, so both read these lists.
// Lookups are by text: every text is the controller's own, inconsistent
// capitals and spacing included. In every output list item 1 is
// "Estrangulador", which the throttle rules rely on.
extern const QStringList Input_Functions_Sen_300;
extern const QStringList Input_Functions_Ra;
extern const QStringList Input_Functions_Nimbra;
extern const QStringList Output_Functions_Sen;
extern const QStringList Output_Functions_Sen_Fuel;
// Not read by the status panel itself: the base of Output_Functions_Ra_Fuel.
extern const QStringList Output_Functions_Ra;
extern const QStringList Output_Functions_Ra_Fuel;
extern const QStringList Output_Functions_Nimbra;
extern const QStringList Output_Functions_Nimbra_Vo;
