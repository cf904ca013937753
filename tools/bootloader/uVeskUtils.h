#pragma once
// Small byte-string helpers of the boot loader.

#include <QByteArray>
#include <QString>

// Returns the first n bytes of s (all of s when it is shorter) and removes
// them from the front of s.
QByteArray CutHead(QByteArray &s, qsizetype n);

// The file's bytes, at most limit + 1 of them (so a caller sees a file
// longer than limit without reading it all); empty for an empty file. Only a
// regular file is read: a pipe, a device or a directory is refused without
// waiting for it. Throws EFirmwareFileError with the file error when the
// file cannot be opened or read.
QByteArray LoadFileToAnsiString(const QString &fileName, qint64 limit);
