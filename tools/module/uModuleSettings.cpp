/*
 * Turns the build options into byte arrays and a number; a byte option expands to a
 * comma-separated list inside the braces.
 */
#include "uModuleSettings.h"

#include <initializer_list>

namespace {

QByteArray FromBytes(std::initializer_list<unsigned> bytes)
{
    QByteArray result;
    // Only the low 8 bits of each value are kept: 0x1FF would become FF.
    for (unsigned b : bytes)
        result.append(char(quint8(b)));
    return result;
}

} // namespace

namespace ModuleSettings {

QByteArray RestartGuard()
{
    return FromBytes({CALVOR_MODULE_RESTART_GUARD});
}

QByteArray HardwareCompatibility()
{
    return FromBytes({CALVOR_MODULE_HW_COMPATIBILITY});
}

QByteArray HandshakeAnswer()
{
    return FromBytes({CALVOR_MODULE_HANDSHAKE_ANSWER});
}

qint64 FlashSize()
{
    return qint64(CALVOR_MODULE_FLASH_SIZE);
}

} // namespace ModuleSettings
