/*
 * Converts a network configuration to and from the module's fixed-position record. Encode appends
 * the fields in order while Decode reads them at numeric offsets, so a change to one needs the
 * same change in the other. Complete selects the layout on writing and follows from the record's
 * length on reading.
 */
#include "uNetConfigRecord.h"

namespace NetConfigRecord {

namespace {

char Flag(bool on)
{
    return on ? 1 : 0;
}

bool IsOn(const QByteArray &record, int at)
{
    // Any value other than 1 reads as off. The caller must have checked the length.
    return quint8(record[at]) == 1;
}

} // namespace

QByteArray StoreAddress(const TIPv4 &address)
{
    QByteArray field(4, '\0');
    for (int i = 0; i < 4; ++i)
        field[i] = char(address[3 - i]);
    return field;
}

TIPv4 LoadAddress(const QByteArray &field)
{
    TIPv4 address {};
    // A short field gives 0.0.0.0.
    if (field.size() < 4)
        return address;
    for (int i = 0; i < 4; ++i)
        address[3 - i] = quint8(field[i]);
    return address;
}

QByteArray StoreServerAddress(const QString &text)
{
    // The cut keeps the padding count below from going negative. A text of 36 or more characters
    // leaves no zero at the end, which LoadServerAddress allows for.
    QByteArray field = text.toLatin1().left(kServerAddressSize);
    field.append(QByteArray(kServerAddressSize - field.size(), '\0'));
    return field;
}

QString LoadServerAddress(const QByteArray &field)
{
    const qsizetype end = field.indexOf('\0');
    return QString::fromLatin1(end < 0 ? field : field.left(end));
}

QByteArray TNetConfig::Encode() const
{
    QByteArray record;
    if (!Complete) {
        record.append(Flag(DHCP));
        record.append(StoreAddress(IPAddress));
        record.append(StoreAddress(SubnetMask));
        record.append(StoreAddress(Gateway));
        return record;
    }
    record.append(char(ConfigVersion));
    // Byte 1 is written as zero and not read by Decode; it keeps DHCP at offset 2.
    record.append('\0');
    record.append(Flag(DHCP));
    record.append(Flag(UseVeskCloud));
    record.append(StoreAddress(IPAddress));
    record.append(StoreAddress(SubnetMask));
    record.append(StoreAddress(Gateway));
    record.append(StoreAddress(DNS));
    record.append(StoreServerAddress(ServerAddress));
    // Low byte first: 8080 (0x1F90) goes out as 90 1F.
    record.append(char(ServerPort & 0xFF));
    record.append(char(ServerPort >> 8));
    return record;
}

std::optional<TNetConfig> TNetConfig::Decode(const QByteArray &record)
{
    TNetConfig config;
    if (record.size() == kBasicRecordSize) {
        config.DHCP = IsOn(record, 0);
        config.IPAddress = LoadAddress(record.mid(1, 4));
        config.SubnetMask = LoadAddress(record.mid(5, 4));
        config.Gateway = LoadAddress(record.mid(9, 4));
        return config;
    }
    // 4 leading bytes, 16 of addresses and 36 of server text put the port at offset 56.
    if (record.size() == kCompleteRecordSize) {
        config.Complete = true;
        config.ConfigVersion = quint8(record[0]);
        config.DHCP = IsOn(record, 2);
        config.UseVeskCloud = IsOn(record, 3);
        config.IPAddress = LoadAddress(record.mid(4, 4));
        config.SubnetMask = LoadAddress(record.mid(8, 4));
        config.Gateway = LoadAddress(record.mid(12, 4));
        config.DNS = LoadAddress(record.mid(16, 4));
        config.ServerAddress = LoadServerAddress(record.mid(20, kServerAddressSize));
        config.ServerPort = quint16(quint8(record[56]) | (quint8(record[57]) << 8));
        return config;
    }
    return std::nullopt;
}

} // namespace NetConfigRecord
