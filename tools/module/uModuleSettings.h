#pragma once
// The fixed values that the Ethernet module's firmware and boot loader
// expect from both service programs. They live here only, so the programs
// and the module simulator always agree; they are chosen at build time
// (CMake options CALVOR_MODULE_RESTART_GUARD, CALVOR_MODULE_HW_COMPATIBILITY,
// CALVOR_MODULE_HANDSHAKE_ANSWER, CALVOR_MODULE_FLASH_SIZE).

#include <QByteArray>

namespace ModuleSettings {

// The two bytes the module requires in the restart command.
QByteArray RestartGuard();
// The two bytes the boot loader sends to tell which hardware it runs on.
QByteArray HardwareCompatibility();
// The three bytes sent to the boot loader once its hardware is accepted.
QByteArray HandshakeAnswer();
// The bytes of program memory the boot loader writes the image into: no
// image holds more data than that.
qint64 FlashSize();

} // namespace ModuleSettings
