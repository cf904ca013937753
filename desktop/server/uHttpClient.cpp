#include "uHttpClient.h"

#include "uHttpTransfer.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QUrl>

namespace {

// ---- URL building -------------------------------------------------------------------

bool IsValidHost(const QString &host)
{
    if (host.isEmpty())
        return false;
    if (!QHostAddress(host).isNull())
        return true;
    static const QRegularExpression hostName(
        QStringLiteral("^(?=.{1,253}$)[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?"
                       "(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*\\.?$"));
    return hostName.match(host).hasMatch();
}

QByteArray EncodeSegment(const QString &segment)
{
    // "." and ".." would be read as path steps; as data they go out encoded.
    if (segment == QLatin1String(".") || segment == QLatin1String(".."))
        return QByteArray(segment.size(), '.').replace(".", "%2E");
    return QUrl::toPercentEncoding(segment);
}

} // namespace

QByteArray HttpReply::header(const QByteArray &name) const
{
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return QByteArray();
}

static QByteArray CompleteUrl(const QString &text, QString *error)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || !IsValidHost(url.host())
        || !url.userInfo().isEmpty()) {
        if (error)
            *error = QStringLiteral("invalid URL: %1").arg(text);
        return QByteArray();
    }
    return url.toEncoded(QUrl::FullyEncoded);
}

namespace {

// "https://host[:port]" of a base URL, or empty with *error set.
QByteArray OriginOf(const QString &baseUrl, QString *error)
{
    const QUrl base(baseUrl, QUrl::StrictMode);
    const QString path = base.path();
    if (!base.isValid() || base.scheme() != QLatin1String("https") || !IsValidHost(base.host())
        || !base.userInfo().isEmpty() || base.hasQuery() || base.hasFragment()
        || !(path.isEmpty() || path == QLatin1String("/"))) {
        if (error)
            *error = QStringLiteral("invalid server address: %1").arg(baseUrl);
        return QByteArray();
    }
    QUrl origin;
    origin.setScheme(QStringLiteral("https"));
    origin.setHost(base.host());
    if (base.port() != -1)
        origin.setPort(base.port());
    return origin.toEncoded();
}

// Polls ask the same server hundreds of times a second: the last base URL
// of each thread is checked once.
QByteArray CachedOriginOf(const QString &baseUrl, QString *error)
{
    thread_local QString lastBase;
    thread_local QByteArray lastOrigin;
    if (lastOrigin.isEmpty() || baseUrl != lastBase) {
        const QByteArray origin = OriginOf(baseUrl, error);
        if (origin.isEmpty())
            return origin;
        lastBase = baseUrl;
        lastOrigin = origin;
    }
    return lastOrigin;
}

} // namespace

QByteArray HttpClient::BuildUrl(const HttpRequest &request, QString *error)
{
    if (!request.url.isEmpty())
        return CompleteUrl(request.url, error);
    QByteArray url = CachedOriginOf(request.baseUrl, error);
    if (url.isEmpty())
        return url;
    for (const QString &part : request.resource.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        url += '/' + EncodeSegment(part);
    for (const QString &segment : request.segments)
        url += '/' + EncodeSegment(segment);
    for (qsizetype i = 0; i < request.query.size(); ++i) {
        url += (i == 0 ? '?' : '&');
        url += EncodeSegment(request.query[i].first) + '=' + EncodeSegment(request.query[i].second);
    }
    return url;
}

HttpClient::HttpClient()
    : m_transfer(std::make_unique<HttpTransfer>())
{
}

HttpClient::~HttpClient() = default;

HttpReply HttpClient::execute(const HttpRequest &request)
{
    if (!m_transfer->prepare(request))
        return m_transfer->finish(CURLE_OK);
    return m_transfer->finish(curl_easy_perform(m_transfer->handle()));
}
