#pragma once
// The few facts of the operating system the desktop client relies on, in one
// place: folders, the machine's identity, the program's own name and version,
// the network state and starting a new instance of the program.

#include <QString>

namespace Platform {

// Call once from the user-interface thread at start: loads the network
// information backend that HasNetworkConnection() reads.
void Init();

QString MachineGuid();        // /etc/machine-id (then the D-Bus copy); empty when neither exists
QString ComputerName();       // the host name
QString AppDataFolder();      // the user's configuration folder (~/.config)
QString DocumentsFolder();    // the user's documents folder
QString ProgramFileName();    // the executable's base name, e.g. "CalvorDesktop"
QString FileVersion();        // the program's version, e.g. "1.0.0"
QString OperatingSystemText(); // a short description of the running system

// False only when the system reports that no network is up at all.
bool HasNetworkConnection();

// Starts a new instance of this program without arguments.
bool StartNewInstance();

// The calling thread yields to the user interface's: a worker that wakes
// on the core the user-interface thread runs on would otherwise take turns
// with it (a TLS handshake in the middle of a paint), while other cores sit
// idle. On Linux the thread's nice value goes up by Steps (a thread's own
// there); elsewhere the thread's priority goes down.
void LowerCurrentThreadPriority(int Steps = 5);

} // namespace Platform
