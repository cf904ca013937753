#pragma once
// The Ethernet module's network configuration as it travels in the payload
// of the configuration read reply and the configuration write: a 13-byte
// record for the basic firmware generation, a 58-byte one for the complete
// generation. Addresses a.b.c.d are stored fourth octet first (d, c, b, a);
// the remote server port is little-endian; the server address is 8-bit text
// zero-padded to 36 bytes.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

namespace NetConfigRecord {

constexpr int kBasicRecordSize = 13;
constexpr int kCompleteRecordSize = 58;
constexpr int kServerAddressSize = 36;

// The octets a, b, c, d of a.b.c.d, in that order.
using TIPv4 = std::array<quint8, 4>;

// Four bytes of an address field (d, c, b, a) to and from its octets.
QByteArray StoreAddress(const TIPv4 &address);
TIPv4 LoadAddress(const QByteArray &field); // field must hold 4 bytes

// The server address text as the record holds it: Latin-1 (one byte per
// character), cut or zero-padded to 36 bytes; and back, up to the first zero.
QByteArray StoreServerAddress(const QString &text);
QString LoadServerAddress(const QByteArray &field);

struct TNetConfig
{
    bool Complete = false;        // which record layout
    quint8 ConfigVersion = 0;     // complete only: written back as read
    bool DHCP = false;
    bool UseVeskCloud = false;    // complete only
    TIPv4 IPAddress {};
    TIPv4 SubnetMask {};
    TIPv4 Gateway {};
    TIPv4 DNS {};                 // complete only
    QString ServerAddress;        // complete only
    quint16 ServerPort = 0;       // complete only

    // The 13- or 58-byte record.
    QByteArray Encode() const;
    // A record of exactly 13 or 58 bytes; nullopt for any other length.
    static std::optional<TNetConfig> Decode(const QByteArray &record);
};

} // namespace NetConfigRecord
