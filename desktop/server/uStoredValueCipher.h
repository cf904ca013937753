#pragma once
// The cipher of the values the login module keeps in its INI section:
// PKCS #5 padding, Blowfish in electronic-codebook mode (standard big-endian
// blocks, the standard key schedule over all the key's bytes) and Base64.
// Values written by earlier versions of the program decipher unchanged.

#include "uExceptions.h"

#include <QByteArray>

namespace StoredValueCipher {

// Blowfish could not be set up (the legacy provider of OpenSSL is missing).
class ECipherError : public ECalvorError
{
public:
    using ECalvorError::ECalvorError;
};

// Pads, enciphers and Base64-encodes value; an empty value stays empty.
// Raises EArgumentNilException for an empty key.
QByteArray EncryptStoredValue(const QByteArray &value, const QByteArray &key);

// Base64-decodes text up to the first character outside the alphabet,
// deciphers every whole 8-byte block and drops the padding when the last
// byte n is 1 to 8 and the last n bytes all equal n; otherwise the
// deciphered bytes are returned as they are. Bytes after the last whole
// block are kept undeciphered. Raises EArgumentNilException for an empty key.
QByteArray DecryptStoredValue(const QByteArray &text, const QByteArray &key);

// Blowfish-ECB of data, whose size must be a multiple of 8, without padding.
// Keys of 1 to 72 bytes; the schedule uses at most the first 72.
QByteArray BlowfishEcb(const QByteArray &data, const QByteArray &key, bool encrypt);

} // namespace StoredValueCipher
