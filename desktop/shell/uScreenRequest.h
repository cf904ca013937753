#pragma once
// A screen's own one-shot vendor-server requests: the HTTP exchange runs on
// a thread-pool task and its answer is handed to the user-interface thread,
// where it reaches the handler only while the screen's context object still
// lives. Inputs (base URL, token, body) are taken on the user-interface
// thread before the task starts.
//
//   TScreenRequest call;
//   call.Method = "GET";
//   call.Segments = {"UserCalvors", userId};
//   RunScreenRequest(this, call, [this](const TScreenReply &reply) { ... });

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

struct TScreenRequest
{
    QString BaseUrl;             // "https://host:port"
    QByteArray Method = "GET";
    QStringList Segments;        // below "api/v1/TServerMethods1"
    QByteArray Authorization;    // sent as it stands; none when empty
    QByteArray Body;
    int TimeoutMs = 30000;
};

struct TScreenReply
{
    int Status = 0; // 0 when no answer arrived
    QByteArray Body;
};

// Starts the request; done runs on context's thread after the answer, and
// never once context is gone.
void RunScreenRequest(QObject *context, const TScreenRequest &request,
                      std::function<void(const TScreenReply &reply)> done);

// Runs work on the user-interface thread (the application object's), later;
// nothing when the application is gone. Callable from any thread.
void DeliverToUserInterface(std::function<void()> work);
