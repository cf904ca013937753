/*
 * Makes two P-256 key pairs with OpenSSL, signs a CA certificate with its own key and a server
 * certificate with the CA's key, and turns the results into PEM text that feeds both the Qt
 * objects and the files. The constructor does all of this, building each certificate in a fixed
 * order: fields, extensions, signature. The CA's private key is neither stored nor written, so no
 * further certificate can be signed once the constructor ends.
 */
#include "TestCertificates.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace {

// One deleter for the OpenSSL types used here: the pointer type picks the overload, so each object
// reaches its own free function on every early return.
struct Free
{
    void operator()(EVP_PKEY *p) const { EVP_PKEY_free(p); }
    void operator()(X509 *p) const { X509_free(p); }
    void operator()(X509_EXTENSION *p) const { X509_EXTENSION_free(p); }
    void operator()(BIO *p) const { BIO_free(p); }
    void operator()(BIGNUM *p) const { BN_free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Free>;
using Cert = std::unique_ptr<X509, Free>;

constexpr long ValiditySeconds = 30L * 24 * 3600;

// EC P-256: made in microseconds, unlike RSA, so every test can afford its own CA.
Key NewKey()
{
    return Key(EVP_EC_gen("P-256"));
}

// The context lets OpenSSL derive values from the certificates: "hash" needs the subject's public
// key already set, and "keyid:always" takes the issuer's subject key identifier, so the CA must
// have that extension first. X509_add_ext stores a copy, so ext is freed here.
bool AddExtension(X509 *cert, X509 *issuer, int nid, const char *value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    std::unique_ptr<X509_EXTENSION, Free> ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value));
    return ext && X509_add_ext(cert, ext.get(), -1) == 1;
}

bool SetRandomSerial(X509 *cert)
{
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        return false;
    // Clearing the top bit, 0xFF to 0x7F for example, leaves 127 random bits and keeps the encoded
    // number within 16 bytes.
    bytes[0] &= 0x7f; // positive
    std::unique_ptr<BIGNUM, Free> bn(BN_bin2bn(bytes, sizeof bytes, nullptr));
    return bn && BN_to_ASN1_INTEGER(bn.get(), X509_get_serialNumber(cert));
}

// A certificate for subjectKey named commonName; issuer == nullptr makes it self-signed.
Cert NewCertificate(EVP_PKEY *subjectKey, const QByteArray &commonName, X509 *issuer)
{
    Cert cert(X509_new());
    // Version numbers count from zero, so 2 means X.509 v3, the version that allows extensions.
    if (!cert || X509_set_version(cert.get(), 2) != 1 || !SetRandomSerial(cert.get()))
        return {};
    // Starting an hour in the past tolerates a clock that runs slightly behind.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), ValiditySeconds);
    // This name belongs to the certificate, so entries added to it change the subject directly.
    X509_NAME *name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8, reinterpret_cast<const unsigned char *>("Calvor tests"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char *>(commonName.constData()), -1, -1, 0);
    X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : name);
    if (X509_set_pubkey(cert.get(), subjectKey) != 1)
        return {};
    return cert;
}

// Comes after the last AddExtension(), because the signature covers the extensions too. X509_sign
// returns the signature's length, or 0 on failure.
bool Sign(X509 *cert, EVP_PKEY *key)
{
    return X509_sign(cert, key, EVP_sha256()) > 0;
}

QByteArray ToPem(X509 *cert)
{
    std::unique_ptr<BIO, Free> bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_X509(bio.get(), cert) != 1)
        return {};
    // data points into the BIO's own buffer, so the bytes are copied before bio frees it.
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, int(size));
}

QByteArray ToPem(EVP_PKEY *key)
{
    std::unique_ptr<BIO, Free> bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return {};
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, int(size));
}

bool WriteFile(const QString &path, const QByteArray &bytes, QFile::Permissions permissions)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Set while the file is still empty, so that the private key's narrower mode is applied before
    // its bytes are written.
    file.setPermissions(permissions);
    return file.write(bytes) == bytes.size() && file.flush();
}

QByteArray SubjectAltNames(const QList<QHostAddress> &extraAddresses)
{
    QByteArray names = "DNS:localhost,IP:127.0.0.1,IP:::1";
    for (const QHostAddress &address : extraAddresses) {
        const QByteArray ip = address.toString().toLatin1();
        if (!address.isNull() && !names.contains("IP:" + ip + ","))
            names += ",IP:" + ip;
    }
    return names;
}

} // namespace

TestCertificates::TestCertificates(const QList<QHostAddress> &extraAddresses, const QString &dir)
{
    if (dir.isEmpty()) {
        m_tempDir = std::make_unique<QTemporaryDir>();
        m_dir = m_tempDir->path();
    } else {
        m_dir = QDir(dir).absolutePath();
        QDir().mkpath(m_dir);
    }

    // Distinct names keep two authorities of one run apart even by subject.
    static QAtomicInt instances;
    const QByteArray caName = "Calvor Test CA " + QByteArray::number(instances.fetchAndAddRelaxed(1) + 1);

    const Key caKey = NewKey();
    const Key serverKey = NewKey();
    // Early returns from here on leave m_valid false, which is how callers learn of a failure.
    if (!caKey || !serverKey)
        return;

    const Cert ca = NewCertificate(caKey.get(), caName, nullptr);
    if (!ca || !AddExtension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE")
        || !AddExtension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign")
        || !AddExtension(ca.get(), ca.get(), NID_subject_key_identifier, "hash")
        || !Sign(ca.get(), caKey.get()))
        return;

    const QByteArray altNames = SubjectAltNames(extraAddresses);
    const Cert server = NewCertificate(serverKey.get(), "localhost", ca.get());
    if (!server || !AddExtension(server.get(), ca.get(), NID_basic_constraints, "critical,CA:FALSE")
        || !AddExtension(server.get(), ca.get(), NID_key_usage, "critical,digitalSignature,keyAgreement")
        || !AddExtension(server.get(), ca.get(), NID_ext_key_usage, "serverAuth")
        || !AddExtension(server.get(), ca.get(), NID_subject_alt_name, altNames.constData())
        || !AddExtension(server.get(), ca.get(), NID_subject_key_identifier, "hash")
        || !AddExtension(server.get(), ca.get(), NID_authority_key_identifier, "keyid:always")
        || !Sign(server.get(), caKey.get()))
        return;

    const QByteArray caPem = ToPem(ca.get());
    const QByteArray certPem = ToPem(server.get());
    const QByteArray keyPem = ToPem(serverKey.get());
    m_ca = QSslCertificate(caPem, QSsl::Pem);
    m_cert = QSslCertificate(certPem, QSsl::Pem);
    m_key = QSslKey(keyPem, QSsl::Ec, QSsl::Pem, QSsl::PrivateKey);

    const auto readable = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    // The chain stops at the first failure: nothing is written unless Qt could parse all three PEM
    // texts, and a failed write skips the files after it.
    m_valid = !m_ca.isNull() && !m_cert.isNull() && !m_key.isNull()
              && WriteFile(caFile(), caPem, readable)
              && WriteFile(certFile(), certPem, readable)
              && WriteFile(keyFile(), keyPem, QFile::ReadOwner | QFile::WriteOwner);
}

QString TestCertificates::caFile() const
{
    return m_dir + "/ca.pem";
}

QString TestCertificates::certFile() const
{
    return m_dir + "/server.pem";
}

QString TestCertificates::keyFile() const
{
    return m_dir + "/server.key";
}

QSslConfiguration TestCertificates::clientConfiguration() const
{
    // Works on a copy, so the process-wide default keeps its own CA list.
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setCaCertificates({m_ca});
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    return config;
}
