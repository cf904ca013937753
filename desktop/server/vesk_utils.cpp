/*
 * Turns ISO 8601 texts into relative or local date texts and fetches the body of a URL into a
 * stream. Both date routines go through IsoToUtcDateTime, so they agree on the instant a text
 * means and fail alike, with EConvertError, on a text that does not parse. The fetch works the
 * other way round: it reports nothing, and its caller learns of a failure only from a stream that
 * received no data.
 */
#include "vesk_utils.h"

#include "uExceptions.h"
#include "uHttpClient.h"

#include <QOperatingSystemVersion>
#include <QTime>
#include <QTimeZone>
#include <QUrl>

namespace {

QDateTime IsoToUtcDateTime(const QString &IsoDate)
{
    QDateTime instant = QDateTime::fromString(IsoDate, Qt::ISODateWithMs);
    if (!instant.isValid())
        throw EConvertError(QStringLiteral("'%1' is not a valid ISO 8601 date and time").arg(IsoDate));
    // Qt reads a text without an offset as local time; ours are UTC.
    if (instant.timeSpec() == Qt::LocalTime)
        instant.setTimeSpec(Qt::UTC);
    // Applies a written offset, so "2024-03-10T12:00:00+02:00" becomes 10:00 UTC.
    return instant.toUTC();
}

// The limits are tested in ascending order and each return relies on the earlier ones having
// failed, so a new step must go in at its place by size. The divisions cut off: 7300 seconds give
// 7300 / 3600 = 2 hours.
QString RelativeText(qint64 n)
{
    constexpr qint64 minute = 60;
    constexpr qint64 hour = 3600;
    constexpr qint64 day = 86400;
    if (n == 1)
        return QStringLiteral("Um segundo atrás");
    if (n < minute)
        return QString::number(n) + QStringLiteral(" segundos atrás");
    if (n < 2 * minute)
        return QStringLiteral(" um minuto atrás");
    if (n < 45 * minute)
        return QString::number(n / minute) + QStringLiteral(" minutos atrás ");
    if (n < 90 * minute)
        return QStringLiteral("uma hora atrás");
    if (n < day)
        return QString::number(n / hour) + QStringLiteral(" horas atrás");
    if (n < 2 * day)
        return QStringLiteral("ontem ");
    if (n < 30 * day)
        return QString::number(n / day) + QStringLiteral(" dias atrás ");
    if (n < 360 * day) {
        // A month counts as 30 days: 59 days give 1 and read "um mês atrás", 60 days give 2.
        const qint64 months = n / day / 30;
        return months > 1 ? QString::number(months) + QStringLiteral(" meses atrás")
                          : QStringLiteral("um mês atrás");
    }
    // Years count 365 days although this branch starts at 360, so 360 to 364 days give 0. That
    // reads as one year, just like 1 does; 730 days are the first to give 2.
    const qint64 years = n / day / 365;
    return years > 1 ? QString::number(years) + QStringLiteral(" anos atrás") : QStringLiteral("um ano atrás");
}

// The locale's long time format names the time zone ("HH:mm:ss t"); the
// texts we show carry the local time without it.
QString LongTimeFormatWithoutZone(const QLocale &locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString result;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        // Text between quotes is literal in a time format, so a "t" there is kept.
        if (!quoted && c == u't')
            continue;
        result += c;
    }
    // Removes the blank left beside the dropped zone: "HH:mm:ss t" has become "HH:mm:ss ".
    return result.trimmed();
}

// Blanks and control characters, the way the URL is cleaned at both ends.
bool IsBlankOrControl(QChar c)
{
    return c.unicode() <= 0x20;
}

QString TrimBlanksAndControls(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlankOrControl(text.at(begin)))
        ++begin;
    while (end > begin && IsBlankOrControl(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

QString TimeAgoText(const QString &IsoDate)
{
    return TimeAgoText(IsoDate, QDateTime::currentDateTimeUtc());
}

QString TimeAgoText(const QString &IsoDate, const QDateTime &Now)
{
    // Tested before the parse, which would raise for an empty text.
    if (IsoDate.isEmpty())
        return QStringLiteral("Nunca");
    const QDateTime then = IsoToUtcDateTime(IsoDate);
    const qint64 seconds = qAbs(then.msecsTo(Now)) / 1000;
    return RelativeText(seconds);
}

QString IsoToLocalDateTimeText(const QString &IsoDate)
{
    const QDateTime local = IsoToUtcDateTime(IsoDate).toLocalTime();
    const QLocale locale;
    const QString date = locale.toString(local.date(), QLocale::ShortFormat);
    if (local.time() == QTime(0, 0))
        return date;
    return date + u' ' + locale.toString(local.time(), LongTimeFormatWithoutZone(locale));
}

bool IsWindows10()
{
    const QOperatingSystemVersion os = QOperatingSystemVersion::current();
    return os.type() == QOperatingSystemVersion::Windows && os.majorVersion() == 10;
}

HttpRequest DownloadRequest(const QString &URL, int ReadTimeoutMs)
{
    HttpRequest request;
    request.url = TrimBlanksAndControls(URL);
    request.timeoutMs = ReadTimeoutMs;
    request.maxRedirects = 3;
    // Bounds what a reply may hold in memory, since the body is collected whole before
    // DownloadToStream writes it.
    request.maxReplyBytes = HttpRequest::kMaxPictureBytes;
    return request;
}

void DownloadToStream(const QString &URL, QIODevice &Stream, int ReadTimeoutMs)
{
    if (URL.isEmpty())
        return;
    try {
        HttpClient client;
        const HttpReply reply = client.execute(DownloadRequest(URL, ReadTimeoutMs));
        // An error status's body is the server's message, not the picture.
        if (reply.isSuccess())
            Stream.write(reply.body);
    } catch (...) {
        // Nothing of a failed download reaches the caller.
    }
}
