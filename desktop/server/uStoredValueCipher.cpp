/*
 * Stored values go out as padded, enciphered Base64 text and come back by the reverse path.
 * EncryptStoredValue chains Pad, BlowfishEcb and toBase64; DecryptStoredValue chains
 * DecodeBase64Prefix, BlowfishEcb and Unpad. Both directions share BlowfishEcb, which works on
 * whole blocks with OpenSSL's own padding switched off, so the padding rules live here alone. The
 * cipher is fetched once per process, on first use.
 */
#include "uStoredValueCipher.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <memory>
#include <mutex>

namespace StoredValueCipher {

namespace {

constexpr int kBlockSize = 8;
constexpr int kMaxKeyBytes = 72; // 18 subkeys of 32 bits

// Blowfish lives in OpenSSL's legacy provider. It is loaded into a library
// context of our own, so the rest of the process keeps its default providers.
struct BlowfishContext
{
    OSSL_LIB_CTX *library = nullptr;
    EVP_CIPHER *cipher = nullptr;
};

const BlowfishContext &Blowfish()
{
    static BlowfishContext context;
    static std::once_flag once;
    // The lambda returns normally even when set-up fails, so call_once counts it as done: a failed
    // set-up is not tried again, and each later call throws at the check below.
    std::call_once(once, [] {
        context.library = OSSL_LIB_CTX_new();
        if (!context.library)
            return;
        OSSL_PROVIDER_load(context.library, "legacy");
        // Loading a provider explicitly stops OpenSSL from loading the default one by itself in
        // that context, so it is named here too.
        OSSL_PROVIDER_load(context.library, "default");
        context.cipher = EVP_CIPHER_fetch(context.library, "BF-ECB", nullptr);
    });
    if (!context.cipher)
        throw ECipherError(QStringLiteral("Blowfish is not available (OpenSSL legacy provider)"));
    return context;
}

struct ContextDeleter
{
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};

void RequireKey(const QByteArray &key)
{
    if (key.isEmpty())
        throw EArgumentNilException(QStringLiteral("The stored-value key is empty."));
}

QByteArray Pad(const QByteArray &value)
{
    // 5 bytes gain three bytes of value 3; 8 bytes gain a whole block of eight 8s, so there is
    // padding to drop even after a full block.
    const int count = kBlockSize - int(value.size() % kBlockSize); // 1 to 8
    return value + QByteArray(count, char(count));
}

QByteArray Unpad(const QByteArray &data)
{
    if (data.isEmpty())
        return data;
    const int count = quint8(data.back());
    // The size test also keeps the loop below from starting at a negative index when data is
    // shorter than its last byte claims.
    if (count < 1 || count > kBlockSize || count > data.size())
        return data;
    for (qsizetype i = data.size() - count; i < data.size(); ++i)
        if (quint8(data[i]) != count)
            return data;
    return data.left(data.size() - count);
}

bool IsBase64Character(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Decoding ends at the first character outside the alphabet ("=" included).
QByteArray DecodeBase64Prefix(const QByteArray &text)
{
    qsizetype end = 0;
    while (end < text.size() && IsBase64Character(text[end]))
        ++end;
    // Qt accepts the run without its "=" signs: 11 characters still give 8 bytes.
    return QByteArray::fromBase64(text.left(end));
}

} // namespace

QByteArray BlowfishEcb(const QByteArray &data, const QByteArray &key, bool encrypt)
{
    RequireKey(key);
    if (data.size() % kBlockSize != 0)
        throw EArgumentOutOfRangeException(QStringLiteral("Blowfish data is not a whole number of blocks."));
    if (data.isEmpty())
        return QByteArray();
    const QByteArray usedKey = key.left(kMaxKeyBytes);
    std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter> context(EVP_CIPHER_CTX_new());
    // The key length is set before the key itself: the cipher's default is 16 bytes.
    bool ok = context && EVP_CipherInit_ex2(context.get(), Blowfish().cipher, nullptr, nullptr, encrypt ? 1 : 0, nullptr)
              && EVP_CIPHER_CTX_set_key_length(context.get(), int(usedKey.size()))
              && EVP_CipherInit_ex2(context.get(), nullptr, reinterpret_cast<const unsigned char *>(usedKey.constData()),
                                    nullptr, -1, nullptr)
              && EVP_CIPHER_CTX_set_padding(context.get(), 0);
    // EVP_CipherUpdate may ask for up to a block more room than its input; the truncate below cuts
    // the buffer to what was written.
    QByteArray out(data.size() + kBlockSize, Qt::Uninitialized);
    int written = 0;
    int finalWritten = 0;
    ok = ok
         && EVP_CipherUpdate(context.get(), reinterpret_cast<unsigned char *>(out.data()), &written,
                             reinterpret_cast<const unsigned char *>(data.constData()), int(data.size()))
         && EVP_CipherFinal_ex(context.get(), reinterpret_cast<unsigned char *>(out.data()) + written, &finalWritten);
    if (!ok)
        throw ECipherError(QStringLiteral("Blowfish failed"));
    out.truncate(written + finalWritten);
    return out;
}

QByteArray EncryptStoredValue(const QByteArray &value, const QByteArray &key)
{
    RequireKey(key);
    if (value.isEmpty())
        return QByteArray();
    return BlowfishEcb(Pad(value), key, true).toBase64();
}

QByteArray DecryptStoredValue(const QByteArray &text, const QByteArray &key)
{
    RequireKey(key);
    const QByteArray bytes = DecodeBase64Prefix(text);
    const qsizetype whole = bytes.size() - bytes.size() % kBlockSize;
    // With less than one whole block this call returns empty before it reaches OpenSSL. For 19
    // decoded bytes, 16 are deciphered and 3 are appended as they came, and Unpad judges the
    // joined bytes.
    const QByteArray deciphered = BlowfishEcb(bytes.left(whole), key, false);
    return Unpad(deciphered + bytes.mid(whole));
}

} // namespace StoredValueCipher
