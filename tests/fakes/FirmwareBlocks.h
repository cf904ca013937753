#pragma once
// A firmware image's block as the boot loader reads it (uFirmwareImage.h),
// for the images the tests, the benchmark and the simulated module's program
// write: the 17-byte header, marker 0xBB, sequence identifier at 1 and data
// length at 7, little-endian. Its other bytes are Fill, which the program
// passes on without reading; each image picks its own, so that a header
// taken for data shows.

#include <QByteArray>
#include <QtEndian>

inline QByteArray FirmwareBlockHeader(quint16 Id, quint32 Length, char Fill = '\0')
{
    QByteArray header(17, Fill);
    header[0] = char(0xBB);
    qToLittleEndian<quint16>(Id, header.data() + 1);
    qToLittleEndian<quint32>(Length, header.data() + 7);
    return header;
}
