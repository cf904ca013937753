#pragma once
// Small byte-string helpers of the boot loader.

#include <QByteArray>
#include <QString>

// Returns the first n bytes of s (all of s when it is shorter) and removes
// them from the front of s.
QByteArray CutHead(QByteArray &s, qsizetype n);

// The whole file as bytes (empty for an empty file). Throws EFirmwareFileError
// with the file error when the file cannot be read.
QByteArray LoadFileToAnsiString(const QString &fileName);
