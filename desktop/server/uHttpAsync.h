#pragma once
// HttpAsync: runs any number of HTTP exchanges at once on one thread of its
// own ("HttpAsync"), without a thread per request. Each exchange is set up
// and answered exactly as HttpClient::execute() does it (same connections,
// same trust, same reply), so a caller may move between the two freely.
//
//   HttpAsync::instance().submit(request, this, [this](const HttpReply &reply) { ... });
//
// The callback runs on the context object's thread, from its event loop, and
// never once the context is destroyed: a component deleted while its request
// is in flight simply gets no answer (the request itself still runs to its
// end). Submitting costs the caller a queue entry and, at most, one wake-up
// of the engine's thread. Requests start in the order they were submitted.
//
// A destroyed engine drops the exchanges still running; their callbacks do
// not run. The process-wide one is destroyed at exit, after the
// application object, and outlives nothing it needs.

#include "uHttpClient.h"

#include <chrono>
#include <functional>
#include <memory>

class QObject;

class HttpAsync
{
public:
    using Done = std::function<void(const HttpReply &reply)>;

    // When answers come close together (a third within kQuietMs of the two
    // before it), the engine's thread is quiet for kQuietMs: the answers
    // that come meanwhile are served together at its end and reach their
    // callers in one batch. Under load (hundreds of cards, an answer every
    // few milliseconds) both the engine's thread and the callers' then wake
    // once for several answers instead of once for each; sparse answers
    // are served as they come. A submit is never held: requests go out as
    // they come. Answers served together reach their callers in no
    // particular order; answers further apart, in the order they came.
    // 20 ms: twice as long as first chosen, it took the engine's time per
    // request down by another tenth at 500 cards, a delay no one sees on
    // a card, a command or a write (whose pauses count from the answer).
    static constexpr std::chrono::milliseconds kQuietMs {20};

    explicit HttpAsync(std::chrono::milliseconds quiet = kQuietMs);
    ~HttpAsync();
    HttpAsync(const HttpAsync &) = delete;
    HttpAsync &operator=(const HttpAsync &) = delete;

    // Exchanges run at once; later ones wait, untimed, for a place. When
    // every card of a long list polls at the same moment, the requests take
    // turns on a few live connections instead of each opening its own: on
    // one thread hundreds of handshakes would take longer than a request
    // may, and the time-outs would close the connections again.
    static constexpr int kMaxRunning = 32;

    // The engine the whole program shares; started on first use.
    static HttpAsync &instance();

    // Sends request; done(reply) runs later on context's thread unless
    // context is gone by then (with no context, nobody is told). Call it
    // from context's thread, which must run an event loop. done may be
    // destroyed on any thread.
    void submit(const HttpRequest &request, QObject *context, Done done);

private:
    class Engine;
    std::unique_ptr<Engine> d;
};
