#pragma once
// A "programação": a controller's whole parameter set in a file, to load
// into the editor rows again on the same genset or another of its model.
//
// The file is 16-bit little-endian words with no checksum and no length:
//   version header  AA AA, product, firmware word, parameter 1, 2, ...
//   plain header    product, serial number, parameter 1, 2, ...
// The version header is written whenever the controller's version block is
// valid (also for firmware without the fuel parameters, so that such a
// controller can load the files it writes itself); the plain header when the
// block is not valid.
//
// Everything here is plain data: the model frame's buttons do the dialogs and
// the file, and hand the bytes to these functions.

#include "Calvor.Controller.Models.h"
#include "Calvor.Controller.Version.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <optional>

// The words before parameter 1 in a file written or read for this block.
int ProgramFileHeaderWords(const TController_Version &Version);

// The whole file for a save: header, then every value in order.
QByteArray EncodeProgramFile(TProduct_ID FrameProduct, const TController_Version &Version,
                             quint16 SerialNumber, const QVector<quint16> &Values);

// How many bytes an import reads at most: the header and ParameterCount
// words. Anything after that is never looked at.
qint64 ProgramFileBytesToRead(const TController_Version &Version, int ParameterCount);

// The largest program file of any model: the version header's three words
// and the 123 parameters of the longest controller. An import refuses a
// larger file.
inline constexpr qint64 kLargestProgramFileBytes = 2 * (3 + 123);

// The parameters of an imported file, ParameterCount of them, when the file
// was written for this controller: with a valid block, a version header of
// this product whose firmware word has the fuel parameters or equals this
// controller's own firmware word; without one, a plain header of this
// product. Nothing when the header does not match or the file ends before
// the last parameter. An odd last byte and words beyond are ignored.
std::optional<QVector<quint16>> DecodeProgramFile(const QByteArray &Bytes, TProduct_ID FrameProduct,
                                                  const TController_Version &Version,
                                                  int ParameterCount);

// <Documents>/Vesk/Telvaro/<EXTENSION>/, the extension upper-cased by the
// user's locale, with the trailing separator.
QString ProgramFileDefaultFolder(const QString &DocumentsFolder, const QString &DefaultExtension);

// Shown when an import does not fit this controller.
inline const char *const kProgramFileMismatch =
    "O Arquivo salvo é de uma versão diferente de software e não poderá ser carregado neste "
    "controlador.";
