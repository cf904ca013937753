#pragma once
// The controller's version block, as the server returns it beside a
// genset's live registers.

#include "Calvor.Controller.Models.h"

#include <QString>
#include <QVector>

// A value: copies share the block, which nothing changes after construction.
// Words 0 model number, 2 firmware version coded as a date, 4 serial number,
// 11 the marker 12345 of a present block, 12 (model 302 only) a serial
// prefix. A word the block does not hold reads as 0, and a text made from a
// missing word is empty, whatever the server sends.
class TController_Version
{
public:
    // The empty record: no block, product 0.
    TController_Version() = default;
    // An empty block leaves the record empty; any other block is stored and
    // its model number mapped to a product (0 for unknown models).
    explicit TController_Version(const QVector<quint16> &Registers);

    // At least 12 words and word 11 is 12345, whatever the model.
    bool Is_Valid() const;
    // Word of the block; 0 beyond its end.
    quint16 GetRegister(int Index) const;

    // Word 0 as decimal text.
    QString Model_Code_As_String() const;
    // Display name of the model with a trailing blank; empty for other models.
    QString Model_Name_As_String() const;
    // The serial number in the model's format; empty for other models.
    QString Serial_Number_As_String() const;
    // Firmware version from word 2: "%.2d%.2d%.2d", year, month, day.
    QString Version_As_String() const;
    // The firmware of this model has the fuel parameters (raw word compared).
    bool Check_Version_that_included_fuel(quint16 Version) const;

    // The last construction received a non-empty block.
    bool Has_Created() const { return FHas_Created; }
    // The product the model number maps to; PID_NONE when none.
    TProduct_ID Product_Type() const { return FProduct_Type; }

    bool operator==(const TController_Version &) const = default;

private:
    bool HasWord(int Index) const;

    QVector<quint16> FRegisters;
    bool FHas_Created = false;
    [[maybe_unused]] qint32 FAttempts_Count = 0; // kept with the record, not used by it
    TProduct_ID FProduct_Type = PID_NONE;
};

// The last version block any screen received. User-interface thread only.
extern TController_Version Current_Controller_Version;

// A version block that arrived for a genset: it becomes
// Current_Controller_Version and the genset's own last block, so a screen
// showing one genset never describes it with another genset's block.
// User-interface thread only.
void StoreControllerVersion(qint32 GensetId, const TController_Version &Version);
// The last block stored for the genset; the empty record when none came.
TController_Version ControllerVersionOf(qint32 GensetId);
