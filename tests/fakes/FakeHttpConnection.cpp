/*
 * Serves one accepted TLS connection: bytes from the socket collect in a buffer, are cut into
 * HTTP/1 requests, handed to the dispatch callback, and the answers are written back in the order
 * the requests came. Head, buffer and the pending and closing flags persist between reads, so a
 * request may arrive in pieces and several may arrive at once. While a delayed answer is
 * outstanding, parsing pauses, and the timer resumes it. A close point, chosen as a request
 * begins, can cut the connection before, during or after its answer.
 */
#include "FakeHttpConnection.h"

#include "FakeRouteTable.h"

#include <QDateTime>
#include <QTimer>

#include <utility>

namespace {

// Tested only while the blank line ending the head is still missing: 65536 buffered bytes keep
// waiting, 65537 are answered with 431.
constexpr qsizetype MaxHeadBytes = 64 * 1024;
constexpr qint64 MaxBodyBytes = 64 * 1024 * 1024;

// Compares whole list items, so "Upgrade, Close" contains "close" but "closed" does not.
bool HasToken(const QByteArray &headerValue, QByteArrayView token)
{
    for (const QByteArray &part : headerValue.split(',')) {
        if (token.compare(part.trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString Decode(const QByteArray &percentEncoded)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(percentEncoded));
}

// For "/a/b%2Fc?x=1=2&y" the segments end in "b/c", and the query holds x with "1=2" and y with an
// empty value. A "+" is not turned into a space.
void SplitTarget(const QByteArray &target, FakeRequest &request)
{
    const qsizetype question = target.indexOf('?');
    const QByteArray path = target.left(question < 0 ? target.size() : question);
    // Split before decoding, so an encoded "/" stays inside its segment.
    for (const QString &raw : FakeRouteTable::splitPath(QString::fromLatin1(path)))
        request.segments.append(Decode(raw.toLatin1()));
    if (question < 0)
        return;
    for (const QByteArray &item : target.mid(question + 1).split('&')) {
        if (item.isEmpty())
            continue;
        const qsizetype equals = item.indexOf('=');
        if (equals < 0)
            request.query.append({Decode(item), QString()});
        else
            request.query.append({Decode(item.left(equals)), Decode(item.mid(equals + 1))});
    }
}

bool MayHaveBody(int status)
{
    return status >= 200 && status != 204 && status != 304;
}

} // namespace

FakeHttpConnection::FakeHttpConnection(QSslSocket *socket, int id, Dispatch dispatch, ClosePoint closePoint,
                                       QObject *parent)
    : QObject(parent), m_socket(socket), m_id(id), m_dispatch(std::move(dispatch)), m_closePoint(std::move(closePoint))
{
    // The socket now lives and dies with this object, so deleting the connection is enough to
    // release both.
    m_socket->setParent(this);
    connect(m_socket, &QSslSocket::readyRead, this, [this] {
        if (m_closing)
            return;
        // The first bytes of a new request choose where it is closed.
        if (m_buffer.isEmpty() && !m_head && !m_answerPending && m_closePoint) {
            // Asked once per fresh start on an empty buffer: later pieces of the same request, or
            // a second request arriving in the same read, do not ask again.
            m_closingAt = m_closePoint();
            if (m_closingAt == FakeClosePoint::BeforeRequest) {
                closeNow();
                return;
            }
        }
        m_buffer += m_socket->readAll();
        processBuffer();
    });
    connect(m_socket, &QSslSocket::disconnected, this, &QObject::deleteLater);
    connect(m_socket, &QSslSocket::errorOccurred, this, [this] {
        // A refused handshake or a reset: nothing more will come.
        if (m_socket->state() != QAbstractSocket::ConnectedState || !m_socket->isEncrypted()) {
            m_socket->abort();
            deleteLater();
        }
    });
}

void FakeHttpConnection::processBuffer()
{
    // Pipelined requests are taken one after another until the buffer runs short, an answer is
    // delayed or the connection is closing.
    while (!m_answerPending && !m_closing) {
        if (!m_head) {
            const qsizetype end = m_buffer.indexOf("\r\n\r\n");
            if (end < 0) {
                if (m_buffer.size() > MaxHeadBytes)
                    refuse(431);
                return;
            }
            Head head;
            const bool ok = parseHead(m_buffer.left(end), head);
            m_buffer.remove(0, end + 4);
            if (!ok)
                return; // parseHead refused it
            // Keeping the parsed head lets a body arrive over several reads without parsing the
            // head again.
            m_head = std::move(head);
            m_continueSent = false;
        }
        if (m_buffer.size() < m_head->bodyLength) {
            // A client that sent this header may hold its body back until told to go on. The flag
            // limits the interim reply to one per request.
            if (!m_continueSent && m_head->request.header("Expect").compare("100-continue", Qt::CaseInsensitive) == 0) {
                m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
                m_continueSent = true;
            }
            return;
        }
        Head head = std::move(*m_head);
        // Moving from the optional leaves it engaged, so it must be reset before the next bytes
        // can be read as a new head.
        m_head.reset();
        head.request.body = m_buffer.left(head.bodyLength);
        m_buffer.remove(0, head.bodyLength);
        handle(std::move(head));
    }
}

// On false the refusal has already been written and closing has begun, so the caller must just
// stop.
bool FakeHttpConnection::parseHead(const QByteArray &head, Head &out)
{
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1.")) {
        refuse(400);
        return false;
    }
    FakeRequest &request = out.request;
    request.method = requestLine[0];
    request.target = requestLine[1];
    request.connectionId = m_id;
    SplitTarget(request.target, request);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].chopped(lines[i].endsWith('\r') ? 1 : 0);
        const qsizetype colon = line.indexOf(':');
        // Rejects a missing colon, an empty name and folded continuation lines.
        if (colon <= 0 || line.startsWith(' ') || line.startsWith('\t')) {
            refuse(400);
            return false;
        }
        request.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
    }

    const QByteArray connection = request.header("Connection");
    // HTTP/1.0 closes unless keep-alive is requested; later 1.x versions stay open unless close is
    // requested.
    out.keepAlive = requestLine[2] == "HTTP/1.0" ? HasToken(connection, "keep-alive") : !HasToken(connection, "close");
    if (request.hasHeader("Transfer-Encoding")) {
        refuse(501); // only Content-Length bodies
        return false;
    }
    if (request.hasHeader("Content-Length")) {
        bool ok = false;
        out.bodyLength = request.header("Content-Length").toLongLong(&ok);
        if (!ok || out.bodyLength < 0 || out.bodyLength > MaxBodyBytes) {
            // A number above the limit gives 413; a negative or unreadable one gives 400.
            refuse(ok && out.bodyLength > 0 ? 413 : 400);
            return false;
        }
    }
    return true;
}

void FakeHttpConnection::handle(Head head)
{
    // Stamped once the whole body is in, so slow uploading is not counted as time after arrival.
    head.request.arrivalMs = QDateTime::currentMSecsSinceEpoch();
    const FakeResponse response = m_dispatch(head.request);
    if (response.delayMs <= 0) {
        writeResponse(head.request, response, head.keepAlive);
        return;
    }
    // Other connections go on being served meanwhile; this one answers in order.
    m_answerPending = true;
    // Never earlier than asked (a coarse timer may fire 5% early).
    QTimer::singleShot(response.delayMs, Qt::PreciseTimer, this, [this, request = head.request, response, keepAlive = head.keepAlive] {
        // Cleared before processBuffer, whose loop would otherwise exit at once and leave already
        // buffered requests unanswered.
        m_answerPending = false;
        writeResponse(request, response, keepAlive);
        processBuffer();
    });
}

void FakeHttpConnection::writeResponse(const FakeRequest &request, const FakeResponse &response, bool keepAlive)
{
    if (response.dropConnection) {
        closeNow();
        return;
    }
    // Taking the value resets it, so a close point affects one answer only.
    const FakeClosePoint closingAt = std::exchange(m_closingAt, FakeClosePoint::None);
    if (closingAt == FakeClosePoint::AfterKeepAliveReply)
        keepAlive = true; // the client thinks it may send its next request here
    const bool withBody = MayHaveBody(response.status);
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + FakeReasonPhrase(response.status) + "\r\n";
    // Length and connection headers set by the handler are skipped, because the ones written below
    // must match what is really sent.
    for (const auto &[name, value] : response.headers) {
        if (QByteArrayView("Content-Length").compare(name, Qt::CaseInsensitive) != 0
            && QByteArrayView("Connection").compare(name, Qt::CaseInsensitive) != 0)
            out += name + ": " + value + "\r\n";
    }
    if (withBody)
        out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    out += "\r\n";
    // A HEAD answer still announces the body's length but carries no body.
    if (withBody && request.method != "HEAD")
        out += response.body;
    if (closingAt == FakeClosePoint::MidBody) {
        // The head and half the body (at least the head and one byte short
        // of the whole), then the connection goes.
        const qsizetype bodyStart = out.size() - (withBody && request.method != "HEAD" ? response.body.size() : 0);
        // With a 200-byte head and a 10-byte body, 205 of 210 bytes go out. With an empty body the
        // head itself loses its last byte, so the answer is still incomplete.
        m_socket->write(out.left(std::min(out.size() - 1, bodyStart + response.body.size() / 2)));
        // Set before disconnecting so that neither the parse loop nor a late read handles further
        // requests.
        m_closing = true;
        m_socket->disconnectFromHost();
        return;
    }
    m_socket->write(out);
    if (!keepAlive || closingAt == FakeClosePoint::AfterKeepAliveReply) {
        m_closing = true;
        m_socket->disconnectFromHost(); // after the answer has been written
    }
}

// Unlike disconnectFromHost, abort discards unsent output, so the client gets no answer at all.
void FakeHttpConnection::closeNow()
{
    m_closing = true;
    m_socket->abort();
    deleteLater();
}

void FakeHttpConnection::refuse(int status)
{
    // An empty request is enough here: its method is not HEAD, so the reason text is sent as the
    // body.
    FakeRequest none;
    writeResponse(none, FakeResponse::text(status, FakeReasonPhrase(status)), false);
}
