#pragma once
// The vendor server as the desktop client sees it: the HTTPS REST interface
// (all of FakeHttpsServer) with helpers for the resources under the base
// resource "api/v1/TServerMethods1", plus the device port, which only
// accepts connections. Listens as soon as it is constructed.
//
//   FakeVendorServer server;
//   QVERIFY(server.isListening());
//   server.routeApi("GET", {"CalvorInfo", "*"}, FakeResponse::json(200, R"({"NAME":"G1"})"));
//   server.install(std::make_shared<FakeDemoPersonality>());
//   ... client with server.caFile() as its extra CA, server.port(), server.devicePort() ...

#include "FakeHttpsServer.h"
#include "FakePersonality.h"
#include "FakeTcpListener.h"
#include "TestCertificates.h"

#include <memory>

struct FakeVendorServerOptions
{
    QHostAddress address = QHostAddress::LocalHost; // both ports listen here
    quint16 port = 0;       // REST port; 0 picks a free one
    quint16 devicePort = 0; // 0 picks a free one
    // Certificates shared with other fakes (one CA for all); when null the
    // server makes its own, valid for address too, in certificateDir
    // (a temporary folder when empty).
    std::shared_ptr<TestCertificates> certificates;
    QString certificateDir;
};

class FakeVendorServer : public FakeHttpsServer
{
public:
    static const QStringList BaseResource; // {"api", "v1", "TServerMethods1"}

    explicit FakeVendorServer(const FakeVendorServerOptions &options = {});
    ~FakeVendorServer() override;

    // Both the REST port and the device port listen.
    bool isListening() const;
    const TestCertificates &certificates() const { return *m_certificates; }
    QString caFile() const { return m_certificates->caFile(); }

    FakeTcpListener &deviceListener() { return m_deviceListener; }
    quint16 devicePort() const { return m_deviceListener.port(); }

    // Routes a resource under the base resource; segments may hold "*" and a
    // trailing "**" as in FakeRouteTable.
    void routeApi(const QByteArray &method, const QStringList &segments, const FakeResponse &response);
    void routeApi(const QByteArray &method, const QStringList &segments, FakeHandler handler);

    // The decoded segments after the base resource; empty when the request
    // is not under it.
    static QStringList apiSegments(const FakeRequest &request);

    // Installs a route group and keeps it as long as the server.
    template <typename P>
    std::shared_ptr<P> install(std::shared_ptr<P> personality)
    {
        m_personalities.push_back(personality);
        personality->install(*this);
        return personality;
    }

private:
    FakeVendorServer(const FakeVendorServerOptions &options, std::shared_ptr<TestCertificates> certificates);

    std::shared_ptr<TestCertificates> m_certificates;
    FakeTcpListener m_deviceListener;
    std::vector<std::shared_ptr<FakePersonality>> m_personalities;
};
