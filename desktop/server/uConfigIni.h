#pragma once
// The program's INI file: <application data>/<company>/<program>/<program>.ini.
//
// Every reader and writer of that file opens it through OpenConfigIni (the
// connectivity module, the login module, the status panel's gauge choices,
// and any section still to come): it knows where the file lies and keeps it
// private to the user. The file holds the enciphered sign-in tokens, whose
// key every local account can read, so the program's folder is 0700 and the
// file 0600, also when an older file or folder had wider modes. Do not open
// the path with a QSettings of your own: a file QSettings makes is readable
// by everyone. Values go in and out through IniValues (uIniValues.h).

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

// Opens the INI file, creating its folder and the (empty) file when missing,
// both private to the user, and tightening them when they were not. Raises
// EArgumentNilException ("A Company name is a must on Windows.") when the
// company folder is empty.
//
// When the folder cannot be created (a file in the way, no permission), the
// object still points at the same path but cannot write there
// (isWritable() is false): callers work on their defaults for this run,
// writes are kept in memory and sync() reports QSettings::AccessError.
// Nothing is ever written to any other place.
TConfigIni OpenConfigIni(const QString &companyFolder);
