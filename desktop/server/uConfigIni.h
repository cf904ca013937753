#pragma once
// The program's INI file: <application data>/<company>/<program>/<program>.ini.
// The connectivity module, the login module and the status panel all open it
// through OpenConfigIni, so they always agree on where it lies.

#include <QSettings>
#include <QString>

#include <memory>

// The company folder every built-in caller passes.
inline constexpr char CompanyFolderName[] = "Vesk";

struct TConfigIni
{
    std::unique_ptr<QSettings> Ini; // IniFormat; never null
    bool Existed = false;           // the file was there before the call
};

// The full path of the INI file for this program under the given company
// folder. Raises EArgumentNilException when the company folder is empty.
QString ConfigIniPath(const QString &companyFolder);

// Opens the INI file, creating its folder when missing. Raises
// EArgumentNilException ("A Company name is a must on Windows.") when the
// company folder is empty.
//
// When the folder cannot be created (a file in the way, no permission), the
// object still points at the same path but cannot write there
// (isWritable() is false): callers work on their defaults for this run,
// writes are kept in memory and sync() reports QSettings::AccessError.
// Nothing is ever written to any other place.
TConfigIni OpenConfigIni(const QString &companyFolder);
