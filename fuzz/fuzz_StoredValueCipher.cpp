// Values read back from the INI file: any text deciphered with a key, and
// what is enciphered comes back whole.
#include "FuzzInput.h"
#include "uStoredValueCipher.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TFuzzReader input(FuzzBytes(data, size));
    QByteArray key = input.Piece();
    if (key.isEmpty())
        key = "fuzz-machine-id";
    const QByteArray rest = input.Rest();
    try {
        (void)StoredValueCipher::DecryptStoredValue(rest, key);
        const QByteArray stored = StoredValueCipher::EncryptStoredValue(rest, key);
        if (StoredValueCipher::DecryptStoredValue(stored, key) != rest)
            std::abort(); // a value that does not come back is a finding
    } catch (const StoredValueCipher::ECipherError &) {
        // No Blowfish in this OpenSSL.
    }
    return 0;
}
