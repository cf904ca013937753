/*
 * Checks e-mail validation, the Portuguese "time ago" texts, the conversion of ISO times to local
 * text, and downloads into a stream. Most tests are tables of input and expected result, filled by
 * a _data function and run row by row. Time tests depend on state of the whole process, the TZ
 * variable and the default QLocale, so they set it themselves and put it back. Download tests talk
 * to a local HTTPS server that init() starts and cleanup() stops around each row, and they judge
 * the outcome by the bytes and position of a prefilled buffer.
 */
#include "TrustedHttpsServer.h"
#include "uAppSettings.h"
#include "uEmailValidation.h"
#include "uExceptions.h"
#include "vesk_utils.h"

#include <QBuffer>
#include <QLocale>
#include <QTimeZone>
#include <QTest>

#include <time.h>

namespace {

// Sets the process's time zone for the life of the object (POSIX TZ
// strings, so no zone database is needed).
class ScopedTimeZone
{
public:
    // The old value is saved before TZ is overwritten. qgetenv returns an empty array both for an
    // unset and for an empty variable, so a separate flag tells them apart. tzset makes the C
    // library read the new value. Since TZ belongs to the process, objects of this class must be
    // destroyed in reverse order of creation.
    explicit ScopedTimeZone(const char *tz)
        : m_old(qgetenv("TZ")), m_hadOld(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", tz);
        tzset();
    }
    ~ScopedTimeZone()
    {
        // An unset TZ has to be unset again: an empty one is a setting of its own and need not
        // mean the system's zone.
        if (m_hadOld)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_old;
    bool m_hadOld;
};

// A fixed present, so that each age in the tables is exact whatever the day the tests run.
const QDateTime kNow = QDateTime(QDate(2024, 6, 15), QTime(12, 0, 0), QTimeZone::utc());

// Gives the UTC time with a final Z and whole seconds: 90 becomes 2024-06-15T11:58:30Z. A negative
// argument gives a time after kNow.
QString IsoSecondsBefore(qint64 seconds)
{
    return kNow.addSecs(-seconds).toString(Qt::ISODate);
}

} // namespace

class tst_Utils : public QObject
{
    Q_OBJECT

    TrustedHttpsServer server;

    // A buffer that already holds "ABCDEF" with its position at 2, so a test
    // sees where a download writes and whether it wrote at all.
    struct Target
    {
        // Must be declared before the buffer, which keeps a pointer to it: members are built in
        // this order and destroyed in reverse.
        QByteArray data = "ABCDEF";
        QBuffer buffer{&data};
        Target()
        {
            buffer.open(QIODevice::ReadWrite);
            buffer.seek(2);
        }
    };

private slots:
    void initTestCase()
    {
        // Date texts expected below, such as 10/03/2024 15:04:05, are in this locale's format. A
        // test that changes the default must restore it.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }

    void init()
    {
        // Runs before every test and every data row. Tests read their own request as
        // requests().value(0), so the list has to be empty after each start.
        QVERIFY(server.Start());
    }

    // Also runs after a failed test, and after the one that has already closed the server itself.
    void cleanup() { server.Stop(); }

    // --- IsValidEmail -------------------------------------------------------

    void isValidEmail_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("international");
        QTest::addColumn<bool>("valid");

        // Takes the values in column order. With international false, characters of code 128 or
        // more are refused.
        auto row = [](const char *name, const QString &email, bool international, bool valid) {
            QTest::newRow(name) << email << international << valid;
        };
        // Empty and the shortest forms
        row("empty", "", false, false);
        row("one-letter parts", "a@b", false, true);
        row("one-letter second label", "a@b.c", false, true);
        row("ordinary", "joao.silva@example.com.br", false, true);
        row("no at", "joao.example.com", false, false);
        row("ends after local part", "joao", false, false);
        row("ends at the at", "joao@", false, false);
        row("two ats", "a@b@c", false, false);
        row("nothing before at", "@b.c", false, false);
        // Local part
        row("atom specials", "!#$%&'*+-/=?^_`{|}~@b.c", false, true);
        row("leading dot", ".a@b.c", false, false);
        row("trailing dot", "a.@b.c", false, false);
        row("two dots", "a..b@c.d", false, false);
        row("dot then end", "a.", false, false);
        row("blank in atom", "a b@c.d", false, false);
        row("comma in atom", "a,b@c.d", false, false);
        row("quoted with blank", "\"a b\"@c.d", false, true);
        row("quoted with escaped quote", "\"a\\\"b\"@c.d", false, true);
        // Without the C++ escapes this is "a\\"@c.d: the second backslash is escaped, so the quote
        // after it closes the string. In "ab\"@c.d, two rows down, the quote itself is escaped and
        // the string stays open.
        row("quoted with escaped backslash", "\"a\\\\\"@c.d", false, true);
        row("quoted unterminated", "\"ab@c.d", false, false);
        row("quoted escaped closing quote", "\"ab\\\"@c.d", false, false);
        row("quoted then dot atom", "\"a\".b@c.d", false, true);
        row("quoted at end", "\"a\"", false, false);
        row("quoted empty", "\"\"@c.d", false, true);
        // Domain
        row("ends with bang", "a@b.c!", false, false);
        row("label starts with hyphen", "a@-b.c", false, false);
        row("second label starts with hyphen", "a@b.-c", false, false);
        row("label ends with hyphen", "a@b-.c", false, true);
        row("domain ends with dot", "a@b.c.", false, false);
        row("domain two dots", "a@b..c", false, false);
        row("domain starts with dot", "a@.b", false, false);
        row("underscore in domain", "a@b_c.d", false, false);
        // Address literals: at least ten characters after "["
        row("ipv4 literal too short", "a@[1.2.3.4]", false, false);
        row("ipv4 literal nine", "a@[1.2.3.45]", false, false);
        row("ipv4 literal ten, group above 255", "a@[1.2.3.456]", false, false);
        row("ipv4 literal ten valid", "a@[1.2.33.45]", false, true);
        row("ipv4 literal full", "a@[192.168.100.200]", false, true);
        row("ipv4 group above 255", "a@[192.168.256.20]", false, false);
        row("ipv4 group of four digits", "a@[1921.68.1.20]", false, false);
        row("ipv4 three groups", "a@[192.168.100]", false, false);
        row("ipv4 five groups", "a@[10.10.10.10.10]", false, false);
        row("ipv4 empty group", "a@[192..168.1.2]", false, false);
        row("literal without bracket", "a@[192.168.100.200", false, false);
        row("literal followed by text", "a@[192.168.100.200]x", false, false);
        row("ipv6 compressed", "a@[IPv6:1::2]", false, true);
        row("ipv6 tag any case", "a@[ipV6:1::2]", false, true);
        // Only eight characters follow the opening bracket, below the minimum of ten; IPv6:1::2]
        // has exactly ten.
        row("ipv6 tag short", "a@[IPv6::1]", false, false);
        row("ipv6 two compressions", "a@[IPv6:1::2::3]", false, false);
        row("ipv6 three colons", "a@[IPv6:1:::2]", false, false);
        row("ipv6 group of five digits", "a@[IPv6:12345::1]", false, false);
        // The next rows mark the limits on colons after the tag. Without a double colon, two and
        // six pass while one and seven fail; with one, five pass and six fail, its own two colons
        // included.
        row("ipv6 one colon", "a@[IPv6:1234:5678]", false, false);
        row("ipv6 two single colons", "a@[IPv6:1234:5678:9]", false, true);
        row("ipv6 six colons", "a@[IPv6:1:2:3:4:5:6:7]", false, true);
        row("ipv6 seven colons", "a@[IPv6:1:2:3:4:5:6:7:8]", false, false);
        row("ipv6 compressed five colons", "a@[IPv6:1::2:3:4:5]", false, true);
        row("ipv6 compressed six colons", "a@[IPv6:1::2:3:4:5:6]", false, false);
        row("ipv6 with ipv4 tail", "a@[IPv6:1:2:3::1.2.3.4]", false, true);
        row("ipv6 with bad ipv4 tail", "a@[IPv6:1:2:3::1.2.3.400]", false, false);
        row("ipv6 non-hex", "a@[IPv6:1::g]", false, false);
        // The international flag is on, so the letter is not refused merely for its code. The row
        // fails only if the case-blind comparison of the tag takes this letter for a plain i.
        row("ipv6 tag with dotted capital I", QString::fromUtf8("a@[\u0130pv6:1::2]"), true, false);
        // Characters of code 128 or more
        row("accent in local part", QString::fromUtf8("jo\u00e3o@b.c"), false, false);
        row("accent in domain", QString::fromUtf8("a@s\u00e3o.br"), false, false);
        row("accent in quoted string", QString::fromUtf8("\"jo\u00e3o\"@b.c"), false, false);
        row("accent in local part, international", QString::fromUtf8("jo\u00e3o@b.c"), true, true);
        row("accent in domain, international", QString::fromUtf8("a@s\u00e3o.br"), true, true);
        row("accent in quoted string, international", QString::fromUtf8("\"jo\u00e3o\"@b.c"), true, true);
        row("accent starts label, international", QString::fromUtf8("a@\u00e3b.c"), true, true);
        row("non-breaking blank, international", QString::fromUtf8("a\u00a0b@c.d"), true, true);
    }
    void isValidEmail()
    {
        QFETCH(QString, email);
        QFETCH(bool, international);
        QFETCH(bool, valid);
        QCOMPARE(IsValidEmail(email, international), valid);
    }

    // --- TimeAgoText --------------------------------------------------------

    void timeAgoText_data()
    {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("expected");

        constexpr qint64 day = 86400;
        // The row is named after its seconds, so a failure reads as, for example, "2700 s".
        auto row = [](qint64 seconds, const QString &text) {
            QTest::addRow("%lld s", seconds) << seconds << text;
        };
        row(0, "0 segundos atrás");
        row(1, "Um segundo atrás");
        row(2, "2 segundos atrás");
        row(59, "59 segundos atrás");
        // The blanks at the start or end of some texts are part of the expected result and must
        // not be trimmed.
        row(60, " um minuto atrás");
        row(90, " um minuto atrás");
        row(119, " um minuto atrás");
        row(120, "2 minutos atrás ");
        row(2699, "44 minutos atrás ");
        // Hours begin at 45 minutes (2700 s), and "uma hora" lasts until 90 minutes. From 5400 s
        // the hours are divided out and cut: 5400 / 3600 gives 1, and 86399 / 3600 gives 23.
        row(2700, "uma hora atrás");
        row(5399, "uma hora atrás");
        row(5400, "1 horas atrás");
        row(7200, "2 horas atrás");
        row(86399, "23 horas atrás");
        row(86400, "ontem ");
        row(100000, "ontem ");
        row(172799, "ontem ");
        row(172800, "2 dias atrás ");
        row(2591999, "29 dias atrás ");
        // A month counts as 30 days: 2592000 s is 30 days, and 70 days give 70 / 30 = 2 months.
        row(2592000, "um mês atrás");
        row(40 * day, "um mês atrás");
        row(60 * day - 1, "um mês atrás");
        row(60 * day, "2 meses atrás");
        row(70 * day, "2 meses atrás");
        // One second short of 360 days leaves 359 whole days, and 359 / 30 is 11. At 360 days the
        // text changes to one year, which holds until 730 days; from there years are days / 365,
        // so 3650 gives 10.
        row(31103999, "11 meses atrás");
        row(31104000, "um ano atrás");
        row(361 * day, "um ano atrás");
        row(730 * day - 1, "um ano atrás");
        row(730 * day, "2 anos atrás");
        row(3650 * day, "10 anos atrás");
        // Times in the future read like past ones of the same distance; the sign is dropped.
        row(-1, "Um segundo atrás");
        row(-90, " um minuto atrás");
        row(-70 * day, "2 meses atrás");
    }
    void timeAgoText()
    {
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, expected);
        QCOMPARE(TimeAgoText(IsoSecondsBefore(secondsAgo), kNow), expected);
    }

    void timeAgoTextOfEmptyTextIsNever()
    {
        // Only empty text means never; a single blank raises EConvertError, as
        // notIsoRaisesConvertError checks.
        QCOMPARE(TimeAgoText(QString(), kNow), QStringLiteral("Nunca"));
    }

    void timeAgoTextForms_data()
    {
        // In the first row 11:59:58.100 is 1.9 seconds before kNow and reads as one second. The
        // fraction is therefore cut from the difference; cutting it from the timestamp would give
        // two.
        QTest::addColumn<QString>("iso");
        QTest::addColumn<QString>("expected");
        // kNow is 2024-06-15 12:00:00 UTC.
        QTest::newRow("Z with milliseconds, part of a second dropped")
            << "2024-06-15T11:59:58.100Z" << "Um segundo atrás";
        QTest::newRow("no offset is UTC") << "2024-06-15T11:59:00" << " um minuto atrás";
        // 14:00 at +02:00 is 12:00 UTC, which is kNow itself. In the next row 07:00 at -03:00 is
        // 10:00 UTC, two hours before.
        QTest::newRow("offset honoured") << "2024-06-15T14:00:00+02:00" << "0 segundos atrás";
        QTest::newRow("negative offset") << "2024-06-15T07:00:00-03:00" << "2 horas atrás";
        // Taken as midnight UTC this is 36 hours before kNow, between one day and two.
        QTest::newRow("date alone") << "2024-06-14" << "ontem ";
    }
    void timeAgoTextForms()
    {
        QFETCH(QString, iso);
        QFETCH(QString, expected);
        // The local zone must not change the result, also across a zone
        // with daylight-saving time.
        for (const char *tz : {"UTC0", "<-03>3", "<+0530>-5:30", "CET-1CEST,M3.5.0,M10.5.0/3"}) {
            // POSIX offsets count westwards, so <-03>3 is three hours behind UTC and CET-1 one
            // hour ahead. The object ends with each turn of the loop, which restores TZ before the
            // next zone is set.
            ScopedTimeZone zone(tz);
            QCOMPARE(TimeAgoText(iso, kNow), expected);
        }
    }

    void timeAgoTextAcrossDaylightSavingCountsRealSeconds()
    {
        // Clocks in this zone go forward one hour at 2024-03-31 01:00 UTC.
        ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
        // The two times are 3600 real seconds apart, but local clocks show 01:30 and 03:30.
        // Subtracting local clock times would give 7200 s and the text "2 horas atrás".
        const QDateTime now(QDate(2024, 3, 31), QTime(1, 30), QTimeZone::utc());
        QCOMPARE(TimeAgoText("2024-03-31T00:30:00Z", now), QStringLiteral("uma hora atrás"));
    }

    void notIsoRaisesConvertError_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("words") << "ontem";
        QTest::newRow("day first") << "15/06/2024 12:00";
        // Well formed, but there is no month 13, so the shape of the text alone is not enough.
        QTest::newRow("bad month") << "2024-13-01T00:00:00Z";
        QTest::newRow("blank") << " ";
    }
    void notIsoRaisesConvertError()
    {
        QFETCH(QString, text);
        QVERIFY_THROWS_EXCEPTION(EConvertError, TimeAgoText(text, kNow));
        QVERIFY_THROWS_EXCEPTION(EConvertError, IsoToLocalDateTimeText(text));
    }

    // --- IsoToLocalDateTimeText ---------------------------------------------

    void isoToLocalDateTimeText_data()
    {
        QTest::addColumn<QByteArray>("tz");
        QTest::addColumn<QString>("iso");
        QTest::addColumn<QString>("expected");
        QTest::newRow("UTC") << QByteArray("UTC0") << "2024-03-10T15:04:05Z" << "10/03/2024 15:04:05";
        QTest::newRow("Brasília") << QByteArray("<-03>3") << "2024-03-10T15:04:05Z" << "10/03/2024 12:04:05";
        QTest::newRow("no offset is UTC") << QByteArray("<-03>3") << "2024-03-10T15:04:05" << "10/03/2024 12:04:05";
        // 15:04:05 at +02:00 is 13:04:05 UTC, and three hours less gives 10:04:05.
        QTest::newRow("offset honoured") << QByteArray("<-03>3") << "2024-03-10T15:04:05+02:00"
                                         << "10/03/2024 10:04:05";
        QTest::newRow("day before in local time") << QByteArray("<-03>3") << "2024-03-10T01:00:00Z"
                                                  << "09/03/2024 22:00:00";
        // The time is left out when it is exactly midnight after conversion: 03:00 UTC less three
        // hours. Midnight in UTC, in the next row, becomes 21:00 the day before and keeps its
        // time.
        QTest::newRow("local midnight shows the date alone") << QByteArray("<-03>3") << "2024-03-10T03:00:00Z"
                                                             << "10/03/2024";
        QTest::newRow("UTC midnight is not local midnight") << QByteArray("<-03>3") << "2024-03-10T00:00:00Z"
                                                            << "09/03/2024 21:00:00";
        // Milliseconds are not shown but still count in the test for midnight.
        QTest::newRow("a millisecond past midnight keeps the time")
            << QByteArray("UTC0") << "2024-03-10T00:00:00.001Z" << "10/03/2024 00:00:00";
        QTest::newRow("summer time") << QByteArray("CET-1CEST,M3.5.0,M10.5.0/3") << "2024-07-01T10:00:00Z"
                                     << "01/07/2024 12:00:00";
        QTest::newRow("winter time") << QByteArray("CET-1CEST,M3.5.0,M10.5.0/3") << "2024-01-01T10:00:00Z"
                                     << "01/01/2024 11:00:00";
    }
    void isoToLocalDateTimeText()
    {
        QFETCH(QByteArray, tz);
        QFETCH(QString, iso);
        QFETCH(QString, expected);
        ScopedTimeZone zone(tz.constData());
        QCOMPARE(IsoToLocalDateTimeText(iso), expected);
    }

    void isoToLocalDateTimeTextFollowsTheLocale()
    {
        ScopedTimeZone zone("UTC0");
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const QString text = IsoToLocalDateTimeText("2024-03-10T15:04:05Z");
        // Restored before the comparison, because a failing QCOMPARE returns at once and would
        // leave the American locale to the tests that follow.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        QCOMPARE(text, QStringLiteral("3/10/24 3:04:05 PM"));
    }

    // --- DownloadToStream ---------------------------------------------------

    void downloadWritesTheBodyFromTheStreamPosition()
    {
        server->route("GET", "/avatar/u1.png", FakeResponse::text(200, "xy"));
        Target target;
        DownloadToStream(server->baseUrl() + "/avatar/u1.png", target.buffer);
        // Two bytes written at position 2 replace CD, leave EF in place and move the position to
        // 4.
        QCOMPARE(target.data, QByteArray("ABxyEF"));
        QCOMPARE(target.buffer.pos(), qint64(4));
        // value(0) gives a default request if none arrived, so the comparison fails instead of
        // reading past the end.
        QCOMPARE(server->requests().value(0).method, QByteArray("GET"));
    }

    void downloadTrimsBlanksAndControlsAndKeepsPathAndQuery()
    {
        server->route("GET", "/**", FakeResponse::text(200, "img"));
        Target target;
        const QString url = server->baseUrl()
                            + "/avatar/a%20b%2Fc.png?s=480&d=https%3A%2F%2Fcdn.example%2Fx.png&r=pg";
        DownloadToStream(QStringLiteral(" \t\r\n") + url + QStringLiteral("\x01 \n"), target.buffer);
        QCOMPARE(target.data, QByteArray("ABimgF"));
        const FakeRequest got = server->requests().value(0);
        // The server sees "a b/c.png" as one segment only if %2F was sent still encoded; decoded
        // on the way, it would split the path in two. The address inside the d parameter likewise
        // has to stay encoded to come out whole.
        QCOMPARE(got.segments, (QStringList{"avatar", "a b/c.png"}));
        QCOMPARE(got.query, (QList<QPair<QString, QString>>{
                                {"s", "480"}, {"d", "https://cdn.example/x.png"}, {"r", "pg"}}));
    }

    void downloadFollowsAtMostThreeRedirects_data()
    {
        QTest::addColumn<int>("redirects");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("one") << 1 << QByteArray("ABokEF");
        QTest::newRow("three") << 3 << QByteArray("ABokEF");
        QTest::newRow("four") << 4 << QByteArray("ABCDEF");
    }
    void downloadFollowsAtMostThreeRedirects()
    {
        QFETCH(int, redirects);
        QFETCH(QByteArray, expected);
        const QByteArray base = server->baseUrl().toUtf8();
        for (int i = 0; i < redirects; ++i) {
            // Builds a chain in which the last hop leads to /end. With three redirects it runs
            // /r0, /r1, /r2, /end; with four, the limit is reached before /end and nothing is
            // written.
            const QByteArray next = i + 1 < redirects ? "/r" + QByteArray::number(i + 1) : QByteArray("/end");
            server->route("GET", "/r" + QString::number(i), FakeResponse::text(302).withHeader("Location", base + next));
        }
        server->route("GET", "/end", FakeResponse::text(200, "ok"));
        Target target;
        DownloadToStream(server->baseUrl() + "/r0", target.buffer);
        QCOMPARE(target.data, expected);
    }

    // Failures of every kind are swallowed and leave the stream as it was.
    void failedDownloadLeavesTheStream_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::newRow("not found") << "/missing" << 404;
        QTest::newRow("refused") << "/secret" << 403;
        QTest::newRow("server error") << "/broken" << 500;
        // Status 0 is not sent: it tells the test to drop the connection instead of answering.
        QTest::newRow("connection dropped") << "/drop" << 0;
    }
    void failedDownloadLeavesTheStream()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        // Error answers carry a body on purpose, so that writing it to the stream would be
        // noticed.
        server->route("GET", path, status ? FakeResponse::text(status, "erro do servidor") : FakeResponse::drop());
        Target target;
        DownloadToStream(server->baseUrl() + path, target.buffer);
        QCOMPARE(target.data, QByteArray("ABCDEF"));
        QCOMPARE(target.buffer.pos(), qint64(2));
    }

    void downloadsThatAreNotTriedLeaveTheStream_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks") << " \t ";
        QTest::newRow("not a URL") << "imagem.png";
        // This row and the two after it are complete URLs that differ from an accepted one in
        // their scheme or in the user name and password they carry.
        QTest::newRow("plain http") << "http://127.0.0.1:1/a.png";
        QTest::newRow("file") << "file:///etc/hostname";
        QTest::newRow("credentials in the URL") << "https://u:p@127.0.0.1:1/a.png";
    }
    void downloadsThatAreNotTriedLeaveTheStream()
    {
        QFETCH(QString, url);
        Target target;
        DownloadToStream(url, target.buffer);
        QCOMPARE(target.data, QByteArray("ABCDEF"));
        QCOMPARE(target.buffer.pos(), qint64(2));
    }

    void downloadFromUnreachableHostReturns()
    {
        // Read while the server still listens, so that the URL names its real port.
        const QString url = server->baseUrl() + "/a.png";
        server->close(); // nothing listens on that port any more
        Target target;
        DownloadToStream(url, target.buffer);
        QCOMPARE(target.data, QByteArray("ABCDEF"));
    }

    void downloadRefusesAnUntrustedCertificate()
    {
        // Has to follow init(), after which the other downloads accept the server's certificate.
        // Nothing here puts the settings back. The route below answers 200, so the certificate is
        // the reason left for an unchanged stream.
        SetAppSettings(TAppSettings()); // the test authority is not trusted now
        server->route("GET", "/a.png", FakeResponse::text(200, "img"));
        Target target;
        DownloadToStream(server->baseUrl() + "/a.png", target.buffer);
        QCOMPARE(target.data, QByteArray("ABCDEF"));
    }

    void downloadGivesUpAfterTheTimeOut()
    {
        server->route("GET", "/slow.png", FakeResponse::text(200, "img").withDelay(3000));
        Target target;
        // The limit is 300 ms against a delay of 3000 ms. If it were ignored, the answer would
        // arrive and the buffer would hold ABimgF.
        DownloadToStream(server->baseUrl() + "/slow.png", target.buffer, 300);
        QCOMPARE(target.data, QByteArray("ABCDEF"));
    }

    // --- IsWindows10 --------------------------------------------------------

    void isWindows10IsFalseOffWindows()
    {
        QVERIFY(!IsWindows10());
    }
};

// Creates a QCoreApplication, which networking needs for its events, and requires no display. The
// moc file is included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_Utils)
#include "tst_Utils.moc"
