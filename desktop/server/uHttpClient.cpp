#include "uHttpClient.h"

#include "uHttpTransfer.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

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

// Writes the byte at out as QUrl::toPercentEncoding() writes it: the
// unreserved characters as they are, every other byte as "%" and two
// upper-case digits; returns where the next byte goes.
char *WriteEncodedByte(char *out, uchar byte)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')
                            || (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_'
                            || byte == '~';
    if (unreserved) {
        *out++ = char(byte);
        return out;
    }
    *out++ = '%';
    *out++ = kHex[byte >> 4];
    *out++ = kHex[byte & 0xF];
    return out;
}

// Appends the count bytes that byteAt(i) gives, encoded, writing in place
// (three bytes each at most).
template <typename ByteAt>
void AppendEncodedBytes(QByteArray &url, const ByteAt &byteAt, qsizetype count)
{
    const qsizetype at = url.size();
    url.resize(at + 3 * count);
    char *const begin = url.data();
    char *out = begin + at;
    for (qsizetype i = 0; i < count; ++i)
        out = WriteEncodedByte(out, uchar(byteAt(i)));
    url.truncate(out - begin);
}

// Appends the text percent-encoded as one segment (its UTF-8, as
// QUrl::toPercentEncoding() gives it), straight into the URL: the engine
// builds a URL per request, hundreds a second.
void AppendEncoded(QByteArray &url, QStringView text)
{
    // "." and ".." would be read as path steps; as data they go out encoded.
    if (text == u"." || text == u"..") {
        for (qsizetype i = 0; i < text.size(); ++i)
            url += "%2E";
        return;
    }
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        AppendEncodedBytes(url, [text](qsizetype i) { return text[i].unicode(); }, text.size());
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    AppendEncodedBytes(url, [&utf8](qsizetype i) { return utf8[i]; }, utf8.size());
}

void AppendSegment(QByteArray &url, QStringView segment)
{
    url += '/';
    AppendEncoded(url, segment);
}

} // namespace

namespace {

// Calls found(name, value) for each header line of head, in order, until it
// returns true.
template <typename Found>
void ForEachHeader(const QByteArray &head, Found found)
{
    const QByteArrayView all(head);
    for (qsizetype start = 0; start < all.size();) {
        qsizetype end = all.indexOf('\n', start);
        if (end < 0)
            end = all.size();
        const QByteArrayView line = all.sliced(start, end - start).trimmed();
        start = end + 1;
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && found(line.first(colon).trimmed(), line.sliced(colon + 1).trimmed()))
            return;
    }
}

} // namespace

QByteArray HttpReply::header(QByteArrayView name) const
{
    QByteArray value;
    ForEachHeader(head, [&](QByteArrayView key, QByteArrayView text) {
        if (key.compare(name, Qt::CaseInsensitive) != 0)
            return false;
        value = text.toByteArray();
        return true;
    });
    return value;
}

QList<QPair<QByteArray, QByteArray>> HttpReply::headers() const
{
    QList<QPair<QByteArray, QByteArray>> all;
    ForEachHeader(head, [&](QByteArrayView key, QByteArrayView text) {
        all.append({key.toByteArray(), text.toByteArray()});
        return false;
    });
    return all;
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
    const QByteArray origin = CachedOriginOf(request.baseUrl, error);
    if (origin.isEmpty())
        return origin;
    // Room for any URL of plain text, every character encoded, in one
    // allocation.
    qsizetype room = origin.size() + 3 * request.resource.size() + 1;
    for (const QString &segment : request.segments)
        room += 3 * segment.size() + 1;
    for (const auto &item : request.query)
        room += 3 * (item.first.size() + item.second.size()) + 2;
    QByteArray url;
    url.reserve(room);
    url += origin;
    for (QStringView part : QStringView(request.resource).tokenize(u'/', Qt::SkipEmptyParts))
        AppendSegment(url, part);
    for (const QString &segment : request.segments)
        AppendSegment(url, segment);
    for (qsizetype i = 0; i < request.query.size(); ++i) {
        url += (i == 0 ? '?' : '&');
        AppendEncoded(url, request.query[i].first);
        url += '=';
        AppendEncoded(url, request.query[i].second);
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
