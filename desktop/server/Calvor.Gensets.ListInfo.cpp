/*
 * Splits one genset entry at its colons and converts single fields when a getter asks for them.
 * Construction accepts any text, so a malformed number or Boolean shows up only as an
 * EConvertError from the getter that reads it.
 */
#include "Calvor.Gensets.ListInfo.h"

#include "uExceptions.h"

namespace {

// Optional sign followed by at least one decimal digit, nothing else (no
// blanks, no hexadecimal prefix).
bool IsDecimalText(const QString &Text)
{
    int start = 0;
    if (!Text.isEmpty() && (Text[0] == u'+' || Text[0] == u'-'))
        start = 1;
    // Rejects the empty text and a lone sign: "-" gives start 1 and size 1.
    if (start == Text.size())
        return false;
    for (int i = start; i < Text.size(); ++i) {
        if (Text[i] < u'0' || Text[i] > u'9')
            return false;
    }
    return true;
}

qint32 ToInteger(const QString &Text)
{
    bool ok = false;
    // Digits alone are not enough: "2147483648" passes IsDecimalText, but toInt reports overflow
    // and the text is refused.
    const qint32 value = IsDecimalText(Text) ? Text.toInt(&ok, 10) : 0;
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(Text));
    return value;
}

} // namespace

bool StrToBoolean(const QString &Text)
{
    if (Text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (Text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    // Tested digit by digit without conversion, so length cannot overflow: "-05" is true, "+00"
    // false.
    if (!IsDecimalText(Text))
        throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(Text));
    // Any number other than zero is true, however many digits it has.
    for (const QChar c : Text) {
        if (c >= u'1' && c <= u'9')
            return true;
    }
    return false;
}

TGensetInfo::TGensetInfo(const QString &GensetInfo)
{
    if (!GensetInfo.isEmpty())
        FGenset_Info_Array = GensetInfo.split(u':', Qt::KeepEmptyParts);
}

QString TGensetInfo::Field(int Position) const
{
    // value() returns an empty string for a position past the end, where operator[] would be
    // invalid.
    return FGenset_Info_Array.value(Position);
}

qint32 TGensetInfo::GetID() const
{
    return ToInteger(Field(0));
}

QString TGensetInfo::GetName() const
{
    return Field(1);
}

bool TGensetInfo::GetStatus() const
{
    return Field(2).contains(QLatin1String("ON-LINE"), Qt::CaseSensitive);
}

TCalvorType TGensetInfo::GetCalvor_Type() const
{
    // The cast keeps the low byte: 257 becomes 1, CALVOR_ETHERNET, and -1 becomes 255.
    return TCalvorType(quint8(ToInteger(Field(3))));
}

QString TGensetInfo::GetSerial_Number() const
{
    return Field(5);
}

bool TGensetInfo::GetHas_Controller() const
{
    return StrToBoolean(Field(6));
}

bool TGensetInfo::GetCanThisUserView() const
{
    return StrToBoolean(Field(7));
}

bool TGensetInfo::GetShow_Controller_Panel() const
{
    return StrToBoolean(Field(8));
}
