#pragma once
// One live register block of a genset controller, as the server returns it
// for a genset: typed access by register index, the gauge names of the
// registers, the LED and status words, the configuration and auxiliary input
// bits, the controller's date and time as text and the active fault and
// warning names.

#include "Calvor.Consts.h"
#include "Calvor.Controller.Models.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The controller status word (register 17); bit 15 is set while the engine
// cools down.
class TControllerStatus
{
public:
    TControllerStatus() = default;
    explicit TControllerStatus(quint16 Status) : FControllerStatus(Status) {}
    // Bit 0-15 of the word; any other bit number reads as false.
    bool GetBit(int Bit) const;

private:
    quint16 FControllerStatus = 0;
};

// The controller LED word (register 16): 0 automatic, 1 manual, 2 inhibited,
// 3 mains breaker closed, 4 genset breaker closed, 5 warning, 6 fault,
// 7 engine blinking, 8 engine running, 9 genset voltage blinking, 10 genset
// voltage, 11 mains blinking, 12 mains present, 13 load blinking, 14 load
// supplied, 15 test mode.
class TControllerLeds
{
public:
    TControllerLeds() = default;
    explicit TControllerLeds(quint16 Led_Register) : FLed_Register(Led_Register) {}
    // Bit 0-15 of the word; any other bit number reads as false.
    bool GetBit(int Bit) const;

private:
    quint16 FLed_Register = 0;
};

// A value: copies share the block and the name lists, which nothing changes
// after construction. Every block the server sends is accepted: a register
// at or beyond the block's length reads as 0 (and as false in every bit
// test), so short or odd blocks are read safely.
class TControllerRegisters
{
public:
    // The empty record: no registers, product 0, no names.
    TControllerRegisters() = default;
    explicit TControllerRegisters(const QVector<quint16> &Registers_Array);

    // The register read as 16-bit two's complement for the signed powers and
    // power factors (30, 32-43, 56, 57), unsigned otherwise; 100-103 the
    // derived apparent powers. 0 for a register the block does not hold.
    float GetRegisterValueByIndex(int Index) const;
    // The caption under which the status panel's gauges show a register;
    // empty for an index without a name.
    QString GetRegisterName(int Index) const;

    TControllerLeds LEDs_Status() const { return FLeds_Status; }
    TControllerStatus Controller_Status() const { return FController_Status; }

    quint16 GetProduct() const;
    TProduct_ID GetProduct_ID() const;

    // Bit of the configuration register 54 (0 fuel sensor, 1 pressure sensor,
    // 2 temperature sensor, 9 three-phase genset); false whenever the block
    // has 30 words or fewer.
    bool GetConfigFlag(int Bit) const;
    // Bit of register 55: auxiliary inputs in bits 0-5, outputs in bits 8-13.
    bool GetAuxInputBit(int Bit) const;

    // The controller's date "dd/mm/yy" ("-" when invalid) and time
    // "hh:mm:ss" (" - " when invalid), with the locale's separators.
    QString Date_As_String() const;
    QString Time_As_String() const;

    // Names of the active faults and warnings (mask bits 0 to 26).
    const QStringList &GetFaults_List() const { return FFaults_List; }
    const QStringList &GetWarnings_List() const { return FWarnings_List; }

    // Some active fault or warning name, lower-cased, contains "press" / "temp".
    bool GetHasPressureProblem() const;
    bool GetHasTemperatureProblem() const;

    // Derived apparent powers (indexes 100-103), tenths of kVA.
    float GetGMG_kVA_U() const;
    float GetGMG_kVA_V() const;
    float GetGMG_kVA_W() const;
    float GetMains_kVA() const;

    // The block has exactly 60 words.
    bool IsTheCompleteVersion() const { return FIsTheCompleteVersion; }

private:
    quint16 Word(int Index) const;
    bool HasName(const QString &Part) const;

    TControllerStatus FController_Status;
    TControllerLeds FLeds_Status;
    QVector<quint16> FRegisters_Array;
    QStringList FFaults_List;
    QStringList FWarnings_List;
    // Nothing in the block sets it.
    TMainsSupervisionType FMains_Supervision_Type = SINGLE_PHASE_SUPERVISION;
    bool FIsTheCompleteVersion = false;
};

// The status panel's latest block, empty at start. User-interface thread only.
extern TControllerRegisters Current_Controller_Registers;
