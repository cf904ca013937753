#pragma once
// One request as the fake HTTPS server received it, and one scripted answer.

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

using FakeHeaders = QList<QPair<QByteArray, QByteArray>>;

struct FakeRequest
{
    QByteArray method;   // "GET", "PUT", ...
    QByteArray target;   // the request target exactly as sent, e.g. "/a%2Fb/c?x=1"
    QStringList segments; // the path split at "/" and then percent-decoded, one entry per segment
    QList<QPair<QString, QString>> query; // percent-decoded name/value pairs, in order ("+" stays "+")
    FakeHeaders headers; // in arrival order, names as sent
    QByteArray body;
    qint64 arrivalMs = 0; // ms since the epoch, when the whole request had arrived
    int connectionId = 0; // 1 for the first connection accepted, 2 for the next, ...

    // The decoded segments joined with "/" (a "/" inside a segment is
    // indistinguishable here: compare segments when it matters).
    QString path() const { return segments.join('/'); }
    // First header of that name, compared case-insensitively; empty when absent.
    QByteArray header(QByteArrayView name) const;
    bool hasHeader(QByteArrayView name) const;
    // First query value of that name; empty when absent.
    QString queryValue(const QString &name) const;
    // The body as a JSON object; none when it is not one.
    std::optional<QJsonObject> jsonObject() const;
};

struct FakeResponse
{
    int status = 200;
    QByteArray body;
    FakeHeaders headers; // sent as given; Content-Length and Connection are added by the server
    int delayMs = 0;     // the answer leaves this long after the request arrived
    bool dropConnection = false; // close the connection instead of answering

    static FakeResponse json(int status, const QByteArray &body = {});
    static FakeResponse text(int status, const QByteArray &body = {});
    // Closes the connection without a byte of answer (a transport error for the client).
    static FakeResponse drop();

    FakeResponse withHeader(const QByteArray &name, const QByteArray &value) const;
    FakeResponse withDelay(int ms) const;
};

// Where a connection is closed under the client, for runs that check the
// client survives its peer going away at any moment (see
// FakeHttpsServer::setClosingPoints).
enum class FakeClosePoint {
    None,                // answered as routed
    BeforeRequest,       // closed as the request's first bytes arrive, unread
    MidBody,             // the answer's head and half its body, then closed
    AfterKeepAliveReply, // answered with "Connection: keep-alive", then closed
};

// Computes the answer to a request. Runs on the server's own thread, one
// request at a time for the whole server: keep it short, lock whatever it
// shares with the test, and use FakeResponse::delayMs rather than sleeping.
using FakeHandler = std::function<FakeResponse(const FakeRequest &)>;

// The usual reason phrase of an HTTP status ("OK", "Not Found", ...).
QByteArray FakeReasonPhrase(int status);
