#pragma once
// One HTTP/1.1 connection of the fake HTTPS server, on the server's thread:
// reads requests (Content-Length bodies, "Expect: 100-continue"), hands each
// to the server and writes the answers in order. Connections persist until
// the client closes, sends "Connection: close" or speaks HTTP/1.0 without
// "keep-alive". Deletes itself when the socket is gone.

#include "FakeHttpMessage.h"

#include <QObject>
#include <QSslSocket>

#include <optional>

class FakeHttpConnection : public QObject
{
    Q_OBJECT // for findChildren<FakeHttpConnection *>

public:
    using Dispatch = std::function<FakeResponse(const FakeRequest &)>;
    // Where the request now starting has its connection closed.
    using ClosePoint = std::function<FakeClosePoint()>;

    // Takes ownership of socket, whose server handshake has been started.
    FakeHttpConnection(QSslSocket *socket, int id, Dispatch dispatch, ClosePoint closePoint, QObject *parent);

private:
    struct Head
    {
        FakeRequest request;
        qint64 bodyLength = 0;
        bool keepAlive = true;
    };

    void processBuffer();
    bool parseHead(const QByteArray &head, Head &out); // refuses the request when false
    void handle(Head head);
    void writeResponse(const FakeRequest &request, const FakeResponse &response, bool keepAlive);
    void refuse(int status);
    void closeNow();

    QSslSocket *m_socket;
    int m_id;
    Dispatch m_dispatch;
    ClosePoint m_closePoint;
    FakeClosePoint m_closingAt = FakeClosePoint::None; // of the request being read or answered
    QByteArray m_buffer;
    std::optional<Head> m_head;  // parsed head of a request whose body is still arriving
    bool m_continueSent = false;
    bool m_answerPending = false; // a delayed answer; later requests wait for it
    bool m_closing = false;
};
