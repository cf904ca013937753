#pragma once
// Small stand-alone routines shared by several screens: relative-time and
// date texts, a download into a stream, and the operating-system test.
// None keeps state; all may run on any thread.

#include <QDateTime>
#include <QIODevice>
#include <QLocale>
#include <QString>

struct HttpRequest;

// The ISO 8601 texts below are read as UTC instants: a text without an
// offset is UTC, a written offset ("Z", "+02:00") is honoured.

// How long ago IsoDate was, in Portuguese ("Nunca" for an empty text,
// "ontem ", "3 dias atrás ", ...). An instant in the future reads like one
// as far in the past. The distance is counted between the two instants in
// whole seconds, so the local time zone and its daylight-saving changes do
// not alter it. Raises EConvertError for a text that is not ISO 8601.
QString TimeAgoText(const QString &IsoDate);
QString TimeAgoText(const QString &IsoDate, const QDateTime &Now);

// The instant of IsoDate in the computer's local time zone, written in the
// default locale's short date and long time (without the zone name), e.g.
// "10/03/2024 12:04:05"; the date alone when the local time is exactly
// midnight. Raises EConvertError for a text that is not ISO 8601.
QString IsoToLocalDateTimeText(const QString &IsoDate);

// Fetches URL with an HTTP GET into Stream, from its current position.
// An empty URL does nothing; blanks and control characters around it are
// dropped. Only https is fetched (redirects included, at most 3), with the
// server's certificate verified; the whole transfer may take ReadTimeoutMs.
// The body is written only for a 2xx answer. Every error is swallowed: the
// stream is then left as it was. Blocks the caller for the whole transfer.
void DownloadToStream(const QString &URL, QIODevice &Stream, int ReadTimeoutMs = 30000);
// The request DownloadToStream sends for a URL that is not empty, for a
// caller that runs it through the request engine instead; the answer's
// body counts only when it is a 2xx (HttpReply::isSuccess()).
HttpRequest DownloadRequest(const QString &URL, int ReadTimeoutMs = 30000);

// True when the operating system is Windows and reports major version 10
// (Windows 11 reports 10 as well). On Linux and every other system it is
// false, so the screens use their layout for other systems.
bool IsWindows10();
