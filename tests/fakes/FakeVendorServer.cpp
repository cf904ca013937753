/*
 * Brings up an HTTPS REST port and a TCP device port, and places routes under one base resource.
 * Certificates come first: the public constructor picks or makes them and delegates to the private
 * one, which hands them to the base class and then listens. Invalid certificates leave the REST
 * port closed, so isListening() returns false.
 */
#include "FakeVendorServer.h"

namespace {

std::shared_ptr<TestCertificates> CertificatesFor(const FakeVendorServerOptions &options)
{
    if (options.certificates)
        return options.certificates;
    // 127.0.0.1 and ::1 are in every server certificate; another address
    // clients dial (127.0.0.5, say) has to be added.
    const QHostAddress &address = options.address;
    const bool inEveryCertificate = address.isEqual(QHostAddress::LocalHost) || address.isEqual(QHostAddress::LocalHostIPv6);
    const bool wildcard = address.isEqual(QHostAddress::AnyIPv4) || address.isEqual(QHostAddress::AnyIPv6) || address.isEqual(QHostAddress::Any);
    QList<QHostAddress> extra;
    // A wildcard or null address is not one that clients dial, so it adds nothing.
    if (!inEveryCertificate && !wildcard && !address.isNull())
        extra.append(address);
    return std::make_shared<TestCertificates>(extra, options.certificateDir);
}

} // namespace

const QStringList FakeVendorServer::BaseResource = {"api", "v1", "TServerMethods1"};

FakeVendorServer::FakeVendorServer(const FakeVendorServerOptions &options)
    : FakeVendorServer(options, CertificatesFor(options))
{
}

// The base class is built from *certificates before the pointer is moved into the member, since
// bases are initialised first.
FakeVendorServer::FakeVendorServer(const FakeVendorServerOptions &options, std::shared_ptr<TestCertificates> certificates)
    : FakeHttpsServer(*certificates), m_certificates(std::move(certificates))
{
    if (m_certificates->isValid())
        listen(options.address, options.port);
    m_deviceListener.listen(options.address, options.devicePort);
}

FakeVendorServer::~FakeVendorServer()
{
    shutdown(); // before the personalities their handlers use go
}

bool FakeVendorServer::isListening() const
{
    return FakeHttpsServer::isListening() && m_deviceListener.isListening();
}

void FakeVendorServer::routeApi(const QByteArray &method, const QStringList &segments, const FakeResponse &response)
{
    routeSegments(method, BaseResource + segments, response);
}

void FakeVendorServer::routeApi(const QByteArray &method, const QStringList &segments, FakeHandler handler)
{
    routeSegments(method, BaseResource + segments, std::move(handler));
}

// For api/v1/TServerMethods1/CalvorInfo/7 the result is CalvorInfo and 7. The base resource alone
// gives an empty list, the same as a foreign path.
QStringList FakeVendorServer::apiSegments(const FakeRequest &request)
{
    if (request.segments.size() < BaseResource.size() || request.segments.mid(0, BaseResource.size()) != BaseResource)
        return {};
    return request.segments.mid(BaseResource.size());
}
