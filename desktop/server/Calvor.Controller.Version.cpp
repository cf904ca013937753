/*
 * Keeps controller version blocks per genset and turns their raw words into display text.
 * StoreControllerVersion files a block under its genset and also makes it the current one;
 * ControllerVersionOf hands back a copy by genset. The text methods go through HasWord and
 * GetRegister, so a short block gives empty text or zeros instead of an out-of-range read. The
 * model number in word 0 selects the name, the serial format and the fuel rule.
 */
#include "Calvor.Controller.Version.h"

#include <QHash>

TController_Version Current_Controller_Version;

namespace {
QHash<qint32, TController_Version> &VersionsByGenset()
{
    // Built on the first call, so it is ready even if another file's static initialisation gets
    // here first.
    static QHash<qint32, TController_Version> versions;
    return versions;
}
} // namespace

void StoreControllerVersion(qint32 GensetId, const TController_Version &Version)
{
    Current_Controller_Version = Version;
    // Every answer of every card brings its genset's block again, mostly
    // the one kept already: that one stays.
    TController_Version &kept = VersionsByGenset()[GensetId];
    if (!(kept == Version))
        kept = Version;
}

TController_Version ControllerVersionOf(qint32 GensetId)
{
    // value() leaves the hash unchanged for an unknown genset, where operator[] would insert an
    // empty record.
    return VersionsByGenset().value(GensetId);
}

namespace {

constexpr int kWordModel = 0;
constexpr int kWordFirmware = 2;
constexpr int kWordSerial = 4;
constexpr int kWordMarker = 11;
constexpr int kWordSerialPrefix = 12;
constexpr quint16 kPresentMarker = 12345;
// Firmware words above this hold bit fields, the others a day count.
constexpr quint16 kLastDayCountVersion = 6934;

QString Digits(int Value, int Width)
{
    // Pads but never cuts: 42 at width 5 gives "00042", 123 at width 2 stays "123".
    return QString::number(Value).rightJustified(Width, u'0');
}

} // namespace

TController_Version::TController_Version(const QVector<quint16> &Registers)
{
    FHas_Created = false;
    if (Registers.isEmpty())
        return;
    FRegisters = Registers;
    const TProduct_ID product = ProductOfModelNumber(FRegisters.at(kWordModel));
    if (product != PID_NONE)
        FProduct_Type = product;
    FHas_Created = true;
}

bool TController_Version::HasWord(int Index) const
{
    return Index >= 0 && Index < FRegisters.size();
}

bool TController_Version::Is_Valid() const
{
    // The size test must come first, because at() requires an index inside the block.
    return FRegisters.size() >= 12 && FRegisters.at(kWordMarker) == kPresentMarker;
}

quint16 TController_Version::GetRegister(int Index) const
{
    return HasWord(Index) ? FRegisters.at(Index) : 0;
}

QString TController_Version::Model_Code_As_String() const
{
    return HasWord(kWordModel) ? QString::number(GetRegister(kWordModel)) : QString();
}

QString TController_Version::Model_Name_As_String() const
{
    switch (GetRegister(kWordModel)) {
    case 201: return QStringLiteral("Nimbra ");
    case 300: return QStringLiteral("Lumo Sen ");
    case 302: return QStringLiteral("Nimbra Vo ");
    case 720: return QStringLiteral("LumoRa ");
    case 810: return QStringLiteral("LumoRae ");
    default: return QString();
    }
}

QString TController_Version::Serial_Number_As_String() const
{
    if (!HasWord(kWordSerial))
        return QString();
    const QString serial = Digits(GetRegister(kWordSerial), 5);
    switch (GetRegister(kWordModel)) {
    case 201: return QStringLiteral("LumoN200") + serial;
    case 300: return QStringLiteral("Lumo300") + serial;
    case 302: {
        // Word 12 is 0 when the controller has no prefix (or the block is
        // too short to hold one).
        const quint16 prefix = GetRegister(kWordSerialPrefix);
        // Prefix 7 and serial 42 give "LumoN3020700042".
        if (prefix != 0)
            return QStringLiteral("LumoN302") + Digits(prefix, 2) + serial;
        return QStringLiteral("LumoN302") + serial;
    }
    case 720: return QStringLiteral("Lumo720") + serial;
    case 810: return QStringLiteral("Lumo810") + serial;
    default: return QString();
    }
}

QString TController_Version::Version_As_String() const
{
    if (!HasWord(kWordFirmware))
        return QString();
    const quint16 v = GetRegister(kWordFirmware);
    int year, month, day;
    // 6935 splits into bits as 13, 8, 23 and gives "130823". 6934 is divided as 18 * 365 + 12 * 30
    // + 4 and gives "181204". The division uses 30-day months counted from zero, so month and day
    // can come out as 00.
    if (v > kLastDayCountVersion) {
        year = v >> 9;
        month = (v >> 5) & 0x0F;
        day = v & 0x1F;
    } else {
        year = v / 365;
        month = (v % 365) / 30;
        day = (v % 365) % 30;
    }
    return Digits(year, 2) + Digits(month, 2) + Digits(day, 2);
}

bool TController_Version::Check_Version_that_included_fuel(quint16 Version) const
{
    switch (GetRegister(kWordModel)) {
    // Compares the argument, not the stored word 2. Bit-field words exceed both thresholds, so
    // they pass too.
    case 300: return Version >= 5033;
    case 302: return true;
    case 810: return Version >= 6843;
    default: return false;
    }
}
