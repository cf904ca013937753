#pragma once
// One entry of the server's genset list: a text whose fields are separated
// by ":" and read by position.

#include <QString>
#include <QStringList>

// The modem's link to the server, as field 3 of the entry gives it (the
// value is taken as one byte; values other than these name no kind).
enum TCalvorType : quint8 {
    CALVOR_GPRS = 0,
    CALVOR_ETHERNET = 1,
};

// A Boolean text: "True" or "False" in any letter case, or a decimal number
// (0 false, any other value true); EConvertError for any other text.
bool StrToBoolean(const QString &Text);

// The largest Devices/DESKTOP reply read: the list of a fleet of up to
// 10000 gensets, with about 400 bytes for each entry's text (its name at
// full length, quoted and escaped), where a real entry takes under 100.
// A larger reply is refused by the transport before any parse, and the
// screens keep what they show.
inline constexpr qint64 kGensetListReplyMaxBytes = 4 * 1024 * 1024;

// A value: copies share the field list, which nothing changes after
// construction. Every getter reads its position afresh; a position beyond
// the last field reads as the empty text.
class TGensetInfo
{
public:
    TGensetInfo() = default;
    // Splits at every ":"; empty fields keep their place, an empty text
    // gives no fields. Nothing is validated here.
    explicit TGensetInfo(const QString &GensetInfo);

    // Field 0 as a decimal 32-bit integer; EConvertError when it is not one.
    qint32 GetID() const;
    QString GetName() const;
    // On line when field 2 contains "ON-LINE" (case-sensitive); never fails.
    bool GetStatus() const;
    // Field 3 as a decimal integer, kept to its low byte; EConvertError when
    // it is not a decimal integer.
    TCalvorType GetCalvor_Type() const;
    QString GetSerial_Number() const;
    // Fields 6, 7 and 8 as Boolean texts ("True"/"False" in any letter case,
    // or a decimal number, 0 false); EConvertError when empty, missing or
    // not a Boolean text.
    bool GetHas_Controller() const;
    bool GetCanThisUserView() const;
    bool GetShow_Controller_Panel() const;

    // The same fields.
    bool operator==(const TGensetInfo &) const = default;

private:
    QString Field(int Position) const;

    QStringList FGenset_Info_Array;
};
