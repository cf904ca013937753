#pragma once
// A certificate authority made at run time for tests and the demo, and a
// server certificate signed by it for localhost, 127.0.0.1 and ::1 (plus any
// extra addresses asked for). Clients trust the CA through caFile() or
// clientConfiguration(), never by switching verification off. Two instances
// are unrelated authorities: a client trusting one refuses the other's server.

#include <QHostAddress>
#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class TestCertificates
{
public:
    // Writes ca.pem, server.pem and server.key into dir (created when
    // missing); an empty dir means a temporary folder removed with this object.
    explicit TestCertificates(const QList<QHostAddress> &extraAddresses = {}, const QString &dir = {});
    TestCertificates(const TestCertificates &) = delete;
    TestCertificates &operator=(const TestCertificates &) = delete;

    // False when the keys, certificates or files could not be made.
    bool isValid() const { return m_valid; }

    QString dir() const { return m_dir; }
    QString caFile() const;   // the CA certificate, PEM
    QString certFile() const; // the server certificate, PEM
    QString keyFile() const;  // the server's private key, PEM (unencrypted, mode 0600)

    QSslCertificate caCertificate() const { return m_ca; }
    QSslCertificate certificate() const { return m_cert; }
    QSslKey key() const { return m_key; }

    // A client configuration that trusts this CA only and verifies the peer.
    QSslConfiguration clientConfiguration() const;

private:
    bool m_valid = false;
    std::unique_ptr<QTemporaryDir> m_tempDir;
    QString m_dir;
    QSslCertificate m_ca;
    QSslCertificate m_cert;
    QSslKey m_key;
};
