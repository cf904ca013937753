/*
 * Decodes one block of 16-bit controller registers into values, names, flags, date and time. The
 * constructor stores the block first and then derives the LED and status words and the lists of
 * active faults and warnings from it; the other getters decode on demand. Reads go through Word,
 * which gives 0 beyond the end, so short blocks are allowed and the methods for which 0 would
 * mislead check the length themselves. Product-specific behaviour follows from register 0 through
 * the name and model tables.
 */
#include "Calvor.Controller.Registers.h"

#include <QDate>
#include <QLocale>

#include <cmath>

TControllerRegisters Current_Controller_Registers;

namespace {

constexpr int kRegProduct = 0;
constexpr int kRegLeds = 16;
constexpr int kRegStatus = 17;
constexpr int kRegWarningsHigh = 18;
constexpr int kRegWarningsLow = 19;
constexpr int kRegFaultsHigh = 20;
constexpr int kRegFaultsLow = 21;
constexpr int kRegDate = 25;         // low byte day, high byte month
constexpr int kRegYearHour = 26;     // low byte year of the century, high byte hour
constexpr int kRegMinuteSecond = 27; // low byte minute, high byte second
constexpr int kRegConfig = 54;
constexpr int kRegAuxIo = 55;

// Blocks of this many words or fewer carry no configuration register.
constexpr int kConfigMinExclusiveLength = 30;
// Compared for equality: a block of 61 words does not count as complete either.
constexpr int kCompleteLength = 60;
// Bits 27-31 of the masks never reach a list, although some tables name them.
constexpr int kListedAlarmBits = 27;

// Indexes 100 to 103 are not registers but computed values, numbered beyond the block so that
// callers can ask for them like any register.
constexpr int kKvaGmgU = 100;
constexpr int kKvaGmgV = 101;
constexpr int kKvaGmgW = 102;
constexpr int kKvaMains = 103;

bool IsSignedRegister(int Index)
{
    // The power and power factor registers, which can be negative. An index missing here turns a
    // small negative reading into a large positive one.
    return Index == 30 || (Index >= 32 && Index <= 43) || Index == 56 || Index == 57;
}

bool WordBit(quint16 Word, int Bit)
{
    // The range test comes first because shifting by a negative count or by the full width of the
    // type is undefined in C++.
    return Bit >= 0 && Bit < 16 && (Word >> Bit) & 1u;
}

quint8 LowByte(quint16 Word) { return quint8(Word & 0xFF); }
quint8 HighByte(quint16 Word) { return quint8(Word >> 8); }

QString TwoDigits(int Value)
{
    // Pads but never cuts: 5 gives "05", while 123 stays "123".
    return QString::number(Value).rightJustified(2, u'0');
}

// The first separator character of a locale format ("dd.MM.yy" gives ".");
// blanks and quoted literals do not count.
QString SeparatorOf(const QString &Format, const QString &Fallback)
{
    bool quoted = false;
    for (const QChar c : Format) {
        if (c == u'\'') {
            // A doubled quote toggles twice and so leaves the state as it was.
            quoted = !quoted;
            continue;
        }
        if (!quoted && !c.isLetter() && !c.isSpace())
            return QString(c);
    }
    return Fallback;
}

QString LocaleDateSeparator()
{
    return SeparatorOf(QLocale().dateFormat(QLocale::ShortFormat), QStringLiteral("/"));
}

QString LocaleTimeSeparator()
{
    return SeparatorOf(QLocale().timeFormat(QLocale::ShortFormat), QStringLiteral(":"));
}

QStringList ActiveNames(quint32 Mask, const TAlarmNames &Names)
{
    QStringList list;
    // Names come out in ascending bit order, whatever their severity.
    for (int bit = 0; bit < kListedAlarmBits; ++bit) {
        // If the product has no name group, the entries are empty, and each set bit adds an empty
        // text to the list.
        if (Mask & (quint32(1) << bit))
            list.append(Names[bit]);
    }
    return list;
}

// Apparent power from active and reactive power (both signed tenths),
// rounded to the nearest integer with halves to even. Computed in double:
// single precision cannot tell n + 0.5 from its neighbours at these sizes.
float ApparentPower(float Active, float Reactive)
{
    // The result keeps the unit of its inputs, so 300 and 400 give 500, all in tenths.
    const double p = Active;
    const double q = Reactive;
    return float(std::nearbyint(std::sqrt(p * p + q * q)));
}

} // namespace

bool TControllerStatus::GetBit(int Bit) const
{
    return WordBit(FControllerStatus, Bit);
}

bool TControllerLeds::GetBit(int Bit) const
{
    return WordBit(FLed_Register, Bit);
}

TControllerRegisters::TControllerRegisters(const QVector<quint16> &Registers_Array)
    : FRegisters_Array(Registers_Array)
{
    // The block is already stored by the initialiser list, which matters because Word and
    // GetProduct below read it.
    FIsTheCompleteVersion = FRegisters_Array.size() == kCompleteLength;
    FLeds_Status = TControllerLeds(Word(kRegLeds));
    FController_Status = TControllerStatus(Word(kRegStatus));

    TAlarmNames faultNames;
    GetFaultNames(GetProduct(), faultNames);
    // The high word is widened before the shift, so that its top bit does not land in the sign of
    // an int. With 0x0001 in register 20 and 0x0400 in 21, the mask is 0x00010400: bits 10 and 16,
    // "Falha na Partida" and "Falha no Pick-up".
    FFaults_List = ActiveNames(quint32(Word(kRegFaultsHigh)) << 16 | Word(kRegFaultsLow), faultNames);

    TAlarmNames warningNames;
    GetWarningNames(GetProduct(), warningNames);
    FWarnings_List =
        ActiveNames(quint32(Word(kRegWarningsHigh)) << 16 | Word(kRegWarningsLow), warningNames);
}

quint16 TControllerRegisters::Word(int Index) const
{
    return Index >= 0 && Index < FRegisters_Array.size() ? FRegisters_Array.at(Index) : 0;
}

float TControllerRegisters::GetRegisterValueByIndex(int Index) const
{
    // The computed cases call back into this method, but with indexes 32 to 39, which take the
    // default branch, so the recursion ends after one level.
    switch (Index) {
    case kKvaGmgU:
        return GetGMG_kVA_U();
    case kKvaGmgV:
        return GetGMG_kVA_V();
    case kKvaGmgW:
        return GetGMG_kVA_W();
    case kKvaMains:
        return GetMains_kVA();
    default:
        break;
    }
    const quint16 word = Word(Index);
    // The word 0xFFF6 reads as -10 in a signed register and as 65526 in the others. A float holds
    // every 16-bit value exactly.
    return IsSignedRegister(Index) ? float(qint16(word)) : float(word);
}

float TControllerRegisters::GetGMG_kVA_U() const
{
    return ApparentPower(GetRegisterValueByIndex(32), GetRegisterValueByIndex(36));
}

float TControllerRegisters::GetGMG_kVA_V() const
{
    return ApparentPower(GetRegisterValueByIndex(33), GetRegisterValueByIndex(37));
}

float TControllerRegisters::GetGMG_kVA_W() const
{
    return ApparentPower(GetRegisterValueByIndex(34), GetRegisterValueByIndex(38));
}

float TControllerRegisters::GetMains_kVA() const
{
    return ApparentPower(GetRegisterValueByIndex(35), GetRegisterValueByIndex(39));
}

QString TControllerRegisters::GetRegisterName(int Index) const
{
    // A product without a row has the flag false and gets the load current names.
    const bool gensetCurrents = LiveProductModel(GetProduct()).GensetPhaseCurrents;
    switch (Index) {
    case 2: return QStringLiteral("Rede R-S");
    case 3: return QStringLiteral("Rede S-T");
    case 4: return QStringLiteral("Rede T-R");
    case 5: return QStringLiteral("GMG U-V");
    case 6: return QStringLiteral("GMG V-W");
    case 7: return QStringLiteral("GMG W-U");
    case 8: return gensetCurrents ? QStringLiteral("I-GMG U") : QStringLiteral("I Carga U");
    case 9: return gensetCurrents ? QStringLiteral("I-GMG V") : QStringLiteral("I Carga V");
    case 10: return gensetCurrents ? QStringLiteral("I-GMG W") : QStringLiteral("I Carga W");
    case 11: return QStringLiteral("Hz GMG");
    case 30: return QStringLiteral("GMG kW Total");
    case 32: return QStringLiteral("GMG kW U");
    case 33: return QStringLiteral("GMG kW V");
    case 34: return QStringLiteral("GMG kW W");
    case 35: return QStringLiteral("Rede kW Total");
    case 36: return QStringLiteral("GMG kVAr U");
    case 37: return QStringLiteral("GMG kVAr V");
    case 38: return QStringLiteral("GMG kVAr W");
    case 39: return QStringLiteral("Rede kVAr Total");
    case 40: return QStringLiteral("GMG FP U");
    case 41: return QStringLiteral("GMG FP V");
    case 42: return QStringLiteral("GMG FP W");
    case 43: return QStringLiteral("Rede FP Médio");
    case 44: return QStringLiteral("Rede R-N");
    case 45: return QStringLiteral("Rede S-N");
    case 46: return QStringLiteral("Rede T-N");
    case 47: return QStringLiteral("GMG U-N");
    case 48: return QStringLiteral("GMG V-N");
    case 49: return QStringLiteral("GMG W-N");
    case 53: return QStringLiteral("Hz Rede");
    case 56: return QStringLiteral("GMG kVAr Total");
    case 57: return QStringLiteral("GMG FP Médio");
    case 59: return QStringLiteral("I Rede");
    case 100: return QStringLiteral("GMG kVA U");
    case 101: return QStringLiteral("GMG kVA V");
    case 102: return QStringLiteral("GMG kVA W");
    case 103: return QStringLiteral("Rede kVA R");
    default: return QString();
    }
}

quint16 TControllerRegisters::GetProduct() const
{
    return Word(kRegProduct);
}

TProduct_ID TControllerRegisters::GetProduct_ID() const
{
    // The cast does not check: 8 passes through as a value without an enumerator, and an empty
    // block gives PID_NONE.
    return TProduct_ID(GetProduct());
}

bool TControllerRegisters::GetConfigFlag(int Bit) const
{
    if (FRegisters_Array.size() <= kConfigMinExclusiveLength)
        return false;
    // A block of 31 to 54 words passes the length test but does not reach register 54; Word then
    // gives 0 and the flag is false.
    return WordBit(Word(kRegConfig), Bit);
}

bool TControllerRegisters::GetAuxInputBit(int Bit) const
{
    const auto value = qint64(GetRegisterValueByIndex(kRegAuxIo));
    return Bit >= 0 && Bit < 16 && (value >> Bit) & 1;
}

QString TControllerRegisters::Date_As_String() const
{
    // With 0x0C19 in register 25 and 0x0E17 in 26, the day is 25, the month 12 and the year 23,
    // shown as "25/12/23" where the locale separates with a slash.
    const int day = LowByte(Word(kRegDate));
    const int month = HighByte(Word(kRegDate));
    // The byte is the year number itself (23 is the year 23), so that the
    // two digits print as they came; 0 is no year.
    const int year = LowByte(Word(kRegYearHour));
    if (FRegisters_Array.size() <= kRegYearHour || !QDate::isValid(year, month, day))
        return QStringLiteral("-");
    const QString separator = LocaleDateSeparator();
    // The year byte can reach 255, and the remainder keeps the text at two digits.
    return TwoDigits(day) + separator + TwoDigits(month) + separator + TwoDigits(year % 100);
}

QString TControllerRegisters::Time_As_String() const
{
    // The hour shares register 26 with the year. 0x0E17 there and 0x1E05 in register 27 give
    // 14:05:30.
    const int hour = HighByte(Word(kRegYearHour));
    const int minute = LowByte(Word(kRegMinuteSecond));
    const int second = HighByte(Word(kRegMinuteSecond));
    // A block without the time registers has no time, rather than midnight.
    if (FRegisters_Array.size() <= kRegMinuteSecond || hour > 23 || minute > 59 || second > 59)
        return QStringLiteral(" - ");
    const QString separator = LocaleTimeSeparator();
    // An all-zero time in a block that is long enough counts as valid and shows midnight.
    return TwoDigits(hour) + separator + TwoDigits(minute) + separator + TwoDigits(second);
}

bool TControllerRegisters::HasName(const QString &Part) const
{
    for (const QStringList *list : {&FFaults_List, &FWarnings_List}) {
        for (const QString &name : *list) {
            // Only the name is lowered, so Part must be given in lower case.
            if (name.toLower().contains(Part))
                return true;
        }
    }
    return false;
}

bool TControllerRegisters::GetHasPressureProblem() const
{
    // Depends on the wording of the name tables: "Baixa Pressão do Óleo" and "Erro no Pressostato"
    // both match. Rewording an alarm there can change this result.
    return HasName(QStringLiteral("press"));
}

bool TControllerRegisters::GetHasTemperatureProblem() const
{
    return HasName(QStringLiteral("temp"));
}
