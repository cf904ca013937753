#include "uHttpAsync.h"

#include "uHttpTransfer.h"
#include "uPlatform.h"
#include "uSlicedJob.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QThread>

#include <pthread.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

// The longest the engine's thread sleeps when nothing happens; curl's timer
// wakes it sooner for its own time-outs, and submit() at once.
constexpr int kIdleWaitMs = 1000;
// Sockets served per wake-up at most; the rest are ready at the next wait.
constexpr int kEventsPerWait = 64;
// Handles kept for the next requests once their exchange ended: every one
// made, as no more run at once.
constexpr size_t kMaxIdleTransfers = size_t(HttpAsync::kMaxRunning);

struct Completion
{
    QPointer<QObject> context;
    HttpAsync::Done done;
    HttpReply reply;
};

QEvent::Type DeliverEvent()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

// The answers bound for one thread, handed over in batches: one posted event
// however many exchanges ended meanwhile.
class DeliveryQueue
{
public:
    void attach(QObject *receiver)
    {
        std::scoped_lock lock(m_receiverMutex, m_mutex);
        m_receiver = receiver;
    }

    // The receiving thread ends: answers still on their way are dropped.
    void detach()
    {
        std::vector<Completion> dropped;
        std::scoped_lock lock(m_receiverMutex, m_mutex);
        m_receiver = nullptr;
        dropped.swap(m_pending);
    }

    void push(Completion &&completion)
    {
        if (queue(std::move(completion)))
            post();
    }

    // Adds the answer to the batch; true when the receiver is still to be
    // told of it with post().
    bool queue(Completion &&completion)
    {
        Completion dropped;
        std::lock_guard lock(m_mutex);
        if (!m_receiver) {
            dropped = std::move(completion);
            return false;
        }
        m_pending.push_back(std::move(completion));
        const bool post = !m_posted;
        m_posted = true;
        return post;
    }

    // Posted with the queue unlocked: the receiving thread, woken by the
    // post, takes the batch without waiting for the one who posted.
    void post()
    {
        std::lock_guard lock(m_receiverMutex);
        if (m_receiver)
            QCoreApplication::postEvent(m_receiver, new QEvent(DeliverEvent()));
    }

    // Hands the batch over for into, an empty vector whose room the next
    // batch then fills: once both have grown, no answer allocates here.
    void take(std::vector<Completion> &into)
    {
        std::lock_guard lock(m_mutex);
        m_posted = false;
        into.swap(m_pending);
    }

private:
    std::mutex m_receiverMutex; // held while posting, so the receiver outlives the post
    std::mutex m_mutex;         // guards the rest; m_receiver is changed under both
    QObject *m_receiver = nullptr;
    bool m_posted = false;
    std::vector<Completion> m_pending;
};

// Lives on the receiving thread and runs the callbacks there, in the order
// the exchanges ended. A batch that takes long (hundreds of cards answered
// at once, each showing its first block) runs in slices: the thread handles
// its other events (input, painting, timers) before the rest.
class DeliveryReceiver : public QObject
{
public:
    explicit DeliveryReceiver(std::shared_ptr<DeliveryQueue> queue) : m_queue(std::move(queue)) {}

    bool event(QEvent *event) override
    {
        if (event->type() != DeliverEvent())
            return QObject::event(event);
        m_queue->take(m_batch);
        for (Completion &completion : m_batch)
            m_backlog.push_back(std::move(completion));
        m_batch.clear();
        if (m_backlog.empty()) // an earlier turn ran them
            return true;
        // The usual slice's budget, but not a TSlicedJob: answers run in the
        // posted event that brought them, never in a slice that waits for a
        // pass of the event loop another job took (the oldest job wins a
        // pass, and an answer would wait behind, say, a frame's pictures
        // made ahead). At least one answer per turn, whatever it takes.
        QElapsedTimer slice;
        slice.start();
        do {
            Completion completion = std::move(m_backlog.front());
            m_backlog.pop_front();
            Run(completion);
        } while (!m_backlog.empty() && slice.elapsed() < kSliceBudgetMs);
        if (!m_backlog.empty())
            QCoreApplication::postEvent(this, new QEvent(DeliverEvent()));
        return true;
    }

private:
    static void Run(Completion &completion)
    {
        if (!completion.context) // checked right before each call: an earlier one may have deleted it
            return;
        try {
            completion.done(completion.reply);
        } catch (const std::exception &error) {
            qWarning("HttpAsync: answer handler failed: %s", error.what());
        } catch (...) {
            qWarning("HttpAsync: answer handler failed");
        }
    }

    std::shared_ptr<DeliveryQueue> m_queue;
    std::vector<Completion> m_batch; // empty between turns (see DeliveryQueue::take())
    std::deque<Completion> m_backlog; // taken from the queue, not yet run
};

// The calling thread's queue and receiver, made on first use and taken down
// when the thread ends.
class ThreadDelivery
{
public:
    ThreadDelivery() : m_queue(std::make_shared<DeliveryQueue>()), m_receiver(new DeliveryReceiver(m_queue))
    {
        m_queue->attach(m_receiver);
    }
    ~ThreadDelivery()
    {
        m_queue->detach();
        delete m_receiver; // its posted events go with it
    }
    ThreadDelivery(const ThreadDelivery &) = delete;
    ThreadDelivery &operator=(const ThreadDelivery &) = delete;

    const std::shared_ptr<DeliveryQueue> &queue() const { return m_queue; }

private:
    std::shared_ptr<DeliveryQueue> m_queue;
    DeliveryReceiver *m_receiver;
};

const std::shared_ptr<DeliveryQueue> &CurrentThreadQueue()
{
    thread_local ThreadDelivery delivery;
    return delivery.queue();
}

} // namespace

// ---- the engine's thread ---------------------------------------------------------------

class HttpAsync::Engine
{
public:
    explicit Engine(std::chrono::milliseconds quiet);
    ~Engine();
    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;

    struct Job
    {
        HttpRequest request;
        Completion completion;
        std::shared_ptr<DeliveryQueue> delivery;
    };
    void submit(Job &&job);

private:
    struct Running
    {
        std::unique_ptr<HttpTransfer> transfer;
        Completion completion;
        std::shared_ptr<DeliveryQueue> delivery;
    };
    using Clock = std::chrono::steady_clock;

    // curl tells which sockets it waits on, for what, and when its next
    // time-out is due; the thread sleeps in epoll until one of them is
    // ready, that time comes or submit() writes m_wake, and then serves
    // only what is ready. While it is quiet (see kQuietMs) it waits for
    // m_wake and the time-out alone (see wait()).
    static int OnSocket(CURL *easy, curl_socket_t socket, int what, void *engine, void *);
    static int OnTimer(CURLM *multi, long timeoutMs, void *engine);
    static curl_socket_t OnOpen(void *engine, curlsocktype purpose, curl_sockaddr *address);
    static int OnClose(void *engine, curl_socket_t socket);
    void watch(curl_socket_t socket, int what);
    void forget(curl_socket_t socket);
    int waitMs() const;
    int wait(epoll_event *events);
    void serveDueTimer();
    void serveEvents(const epoll_event *events, int count);
    void wake();
    void readWake();

    void run();
    bool takeQueued();
    void startWaiting();
    void start(Job &job);
    void collectFinished();
    void noteEnd();
    // Hands the reply to its caller's thread and keeps the handle for later.
    void end(std::unique_ptr<HttpTransfer> transfer, Completion &&completion,
             const std::shared_ptr<DeliveryQueue> &delivery, CURLcode result);
    // Wakes the threads whose answers were queued, once before the engine
    // sleeps: a woken thread then takes all of them at once and does not
    // take the engine's core from it in the middle of its turn.
    void notifyReceivers();
    void dropAll();
    std::unique_ptr<HttpTransfer> takeTransfer();
    void recycle(std::unique_ptr<HttpTransfer> transfer);

    CURLM *m_multi = nullptr;
    int m_epoll = -1;
    int m_wake = -1; // an eventfd: submit() and the destructor wake the thread with it
    // The engine's thread alone: curl's next time-out, when one is set, and
    // what epoll watches each socket for. A connection's socket, which the
    // engine opens and closes for curl, stays watched while curl keeps it
    // for the next exchange (idle) until it is used again, the server
    // closes it or curl does: its exchanges then cost no epoll_ctl calls of
    // their own. Other sockets curl reports are dropped when it says so.
    bool m_timerSet = false;
    Clock::time_point m_timerDue;
    // Sockets that come ready are left until m_quietUntil, m_quiet after
    // an exchange ended close behind two others (see kQuietMs and
    // noteEnd()). A submit is not held: curl's timer sends it at once;
    // what comes back for it (a handshake's answer too) waits like any.
    const std::chrono::milliseconds m_quiet;
    Clock::time_point m_quietUntil;
    Clock::time_point m_endedBefore[2]; // when the last two exchanges ended, the earlier first
    struct Watched
    {
        uint32_t events = 0;
        bool registered = false; // epoll knows it
        bool idle = false;
        bool ours = false; // a connection's: opened and closed through the engine
    };
    // Indexed by socket number (the few the process has open), so serving
    // an event does not hash; a number nobody watches holds the defaults.
    std::vector<Watched> m_watched;
    Watched &slot(curl_socket_t socket);
    bool m_woken = true; // submit() or the destructor wrote m_wake
    std::mutex m_mutex; // guards m_queued and m_stopping
    std::vector<Job> m_queued;
    bool m_stopping = false;
    // Used by the engine's thread alone.
    std::vector<Job> m_taken; // taken from m_queued, not yet started or waiting
    std::deque<Job> m_waiting; // for a free place among the exchanges running
    // At most kMaxRunning, in room made once: starting and ending an
    // exchange allocates nothing here.
    std::vector<Running> m_running;
    std::vector<std::unique_ptr<HttpTransfer>> m_idle;
    std::vector<std::shared_ptr<DeliveryQueue>> m_toNotify;
    std::thread m_thread;
};

HttpAsync::Engine::Engine(std::chrono::milliseconds quiet) : m_quiet(quiet)
{
    // Whatever the transfers use is made first, so it is destroyed after us.
    HttpTransfer::InitGlobals();
    m_multi = curl_multi_init();
    m_epoll = epoll_create1(EPOLL_CLOEXEC);
    m_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    epoll_event wakeEvent {};
    wakeEvent.events = EPOLLIN;
    wakeEvent.data.fd = m_wake;
    if (!m_multi || m_epoll < 0 || m_wake < 0 || epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wake, &wakeEvent) != 0) {
        if (m_multi)
            curl_multi_cleanup(m_multi);
        m_multi = nullptr; // submit() then answers every request with an error
        return;
    }
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &Engine::OnSocket);
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &Engine::OnTimer);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
    // The engine's connections stay in the multi handle's own cache (see
    // HttpConnectionPool). Without a limit of its own the handle trims it
    // to four connections per transfer running, closing live connections as
    // the transfers of a burst end.
    curl_multi_setopt(m_multi, CURLMOPT_MAXCONNECTS, HttpTransfer::kMaxCachedConnections);
    m_running.reserve(size_t(kMaxRunning));
    m_thread = std::thread([this] { run(); });
}

HttpAsync::Engine::~Engine()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    if (m_thread.joinable()) {
        wake();
        m_thread.join();
    }
    m_idle.clear();
    if (m_multi)
        curl_multi_cleanup(m_multi);
    if (m_wake >= 0)
        close(m_wake);
    if (m_epoll >= 0)
        close(m_epoll);
}

void HttpAsync::Engine::wake()
{
    const uint64_t one = 1;
    // A full counter (never, in practice) still wakes the thread.
    [[maybe_unused]] const ssize_t written = write(m_wake, &one, sizeof one);
}

void HttpAsync::Engine::submit(Job &&job)
{
    if (!m_multi) {
        job.completion.reply.error = QStringLiteral("the HTTP layer could not start");
        job.delivery->push(std::move(job.completion));
        return;
    }
    bool wake = false;
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return;
        // One wake-up per batch: while the queue holds entries, the engine
        // has been woken and not yet taken them.
        wake = m_queued.empty();
        m_queued.push_back(std::move(job));
    }
    if (wake)
        this->wake();
}

void HttpAsync::Engine::run()
{
    pthread_setname_np(pthread_self(), "HttpAsync");
    // Handshakes and transfers wait a little rather than the window.
    Platform::LowerCurrentThreadPriority();
    epoll_event events[kEventsPerWait];
    while (takeQueued()) {
        // curl reads what has come whenever it runs a transfer, for a
        // submit or its timer, also while the engine is quiet: what ends
        // then is held with the rest until the quiet time is over.
        const bool quiet = Clock::now() < m_quietUntil;
        startWaiting(); // a new transfer sets curl's timer to now
        serveDueTimer();
        collectFinished();
        if (!m_waiting.empty() && m_running.size() < size_t(kMaxRunning))
            continue; // places came free: start the next ones at once
        if (!quiet)
            notifyReceivers();
        const int ready = wait(events);
        if (ready > 0)
            serveEvents(events, ready);
        else if (ready < 0 && errno != EINTR)
            qWarning("HttpAsync: epoll_wait failed (errno %d)", errno);
    }
    notifyReceivers(); // what ended before the stop still reaches its caller
    dropAll();
}

int HttpAsync::Engine::OnSocket(CURL *, curl_socket_t socket, int what, void *engine, void *)
{
    static_cast<Engine *>(engine)->watch(socket, what);
    return 0;
}

curl_socket_t HttpAsync::Engine::OnOpen(void *engine, curlsocktype, curl_sockaddr *address)
{
    const int opened = socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (opened < 0)
        return CURL_SOCKET_BAD;
    Watched &watched = static_cast<Engine *>(engine)->slot(opened);
    watched = Watched();
    watched.ours = true;
    return opened;
}

int HttpAsync::Engine::OnClose(void *engine, curl_socket_t socket)
{
    // Closing drops the socket from epoll too; its number may come back
    // for another socket, which must then be added afresh.
    static_cast<Engine *>(engine)->slot(socket) = Watched();
    return close(socket);
}

int HttpAsync::Engine::OnTimer(CURLM *, long timeoutMs, void *engine)
{
    auto *self = static_cast<Engine *>(engine);
    self->m_timerSet = timeoutMs >= 0;
    if (self->m_timerSet)
        self->m_timerDue = Clock::now() + std::chrono::milliseconds(timeoutMs);
    return 0;
}

HttpAsync::Engine::Watched &HttpAsync::Engine::slot(curl_socket_t socket)
{
    if (size_t(socket) >= m_watched.size())
        m_watched.resize(size_t(socket) + 1);
    return m_watched[size_t(socket)];
}

void HttpAsync::Engine::watch(curl_socket_t socket, int what)
{
    Watched &watched = slot(socket);
    if (what == CURL_POLL_REMOVE) {
        if (watched.ours)
            watched.idle = true; // see serveEvents() for what wakes it
        else
            forget(socket);
        return;
    }
    epoll_event event {};
    event.events = ((what & CURL_POLL_IN) ? EPOLLIN : 0u) | ((what & CURL_POLL_OUT) ? EPOLLOUT : 0u);
    event.data.fd = socket;
    watched.idle = false;
    if (watched.registered && watched.events == event.events)
        return;
    const int operation = watched.registered ? EPOLL_CTL_MOD : EPOLL_CTL_ADD;
    // A socket number of a closed socket curl did not close through the
    // engine may still be marked registered: the other operation then works.
    if (epoll_ctl(m_epoll, operation, socket, &event) != 0)
        epoll_ctl(m_epoll, operation == EPOLL_CTL_ADD ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, socket, &event);
    watched.events = event.events;
    watched.registered = true;
}

void HttpAsync::Engine::forget(curl_socket_t socket)
{
    epoll_ctl(m_epoll, EPOLL_CTL_DEL, socket, nullptr);
    Watched &watched = slot(socket);
    if (watched.ours) { // its close still goes through OnClose
        watched.registered = false;
        watched.idle = false;
    } else {
        watched = Watched();
    }
}

int HttpAsync::Engine::waitMs() const
{
    if (!m_timerSet)
        return kIdleWaitMs;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(m_timerDue - Clock::now()).count();
    return int(std::clamp<long long>(left, 0, kIdleWaitMs));
}

int HttpAsync::Engine::wait(epoll_event *events)
{
    const int timerMs = waitMs();
    const auto quietLeft = std::chrono::ceil<std::chrono::milliseconds>(m_quietUntil - Clock::now()).count();
    if (quietLeft > 0) {
        // The sockets that come ready meanwhile wait for the end of the
        // quiet time, and are then served in one go; a submit or curl's
        // timer ends this wait at once.
        pollfd wake {m_wake, POLLIN, 0};
        if (poll(&wake, 1, int(std::min<long long>(quietLeft, timerMs))) > 0)
            if (wake.revents & POLLIN)
                readWake();
        return 0;
    }
    return epoll_wait(m_epoll, events, kEventsPerWait, timerMs);
}

void HttpAsync::Engine::serveDueTimer()
{
    if (!m_timerSet || Clock::now() < m_timerDue)
        return;
    m_timerSet = false; // curl sets it again from inside the call when it needs it
    int running = 0;
    curl_multi_socket_action(m_multi, CURL_SOCKET_TIMEOUT, 0, &running);
    // curl tells a time-out only when it changes: one not yet due by its
    // own clock (ours rounds to the millisecond) stays set without a word.
    long leftMs = -1;
    if (!m_timerSet && curl_multi_timeout(m_multi, &leftMs) == CURLM_OK && leftMs >= 0)
        OnTimer(m_multi, leftMs, this);
}

void HttpAsync::Engine::readWake()
{
    uint64_t wakes = 0;
    [[maybe_unused]] const ssize_t read = ::read(m_wake, &wakes, sizeof wakes);
    m_woken = true; // takeQueued() picks up what was submitted
}

void HttpAsync::Engine::serveEvents(const epoll_event *events, int count)
{
    int running = 0;
    for (int i = 0; i < count; ++i) {
        const int fd = events[i].data.fd;
        if (fd == m_wake) {
            readWake();
            continue;
        }
        // An idle connection that wakes the thread was closed by the server
        // or sent what nobody asked for: curl finds out when it next uses
        // it; epoll stops watching it until then.
        if (size_t(fd) < m_watched.size() && m_watched[size_t(fd)].idle) {
            forget(fd);
            continue;
        }
        const uint32_t ready = events[i].events;
        const int mask = ((ready & EPOLLIN) ? CURL_CSELECT_IN : 0) | ((ready & EPOLLOUT) ? CURL_CSELECT_OUT : 0)
                         | ((ready & (EPOLLERR | EPOLLHUP)) ? CURL_CSELECT_ERR : 0);
        curl_multi_socket_action(m_multi, fd, mask, &running);
    }
}

bool HttpAsync::Engine::takeQueued()
{
    // submit() and the destructor always wake the thread: until they did,
    // there is nothing to take and no need to lock.
    if (!m_woken)
        return true;
    m_woken = false;
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return false;
        m_taken.swap(m_queued); // m_queued keeps the room m_taken had
    }
    return true;
}

void HttpAsync::Engine::startWaiting()
{
    const auto room = [this] { return m_running.size() < size_t(kMaxRunning); };
    while (!m_waiting.empty() && room()) {
        Job job = std::move(m_waiting.front());
        m_waiting.pop_front();
        start(job);
    }
    // Then the ones just taken, in their order; those that find no place
    // wait behind the others.
    for (Job &job : m_taken) {
        if (m_waiting.empty() && room())
            start(job);
        else
            m_waiting.push_back(std::move(job));
    }
    m_taken.clear();
}

void HttpAsync::Engine::start(Job &job)
{
    std::unique_ptr<HttpTransfer> transfer = takeTransfer();
    CURLcode refused = CURLE_OK; // a failed prepare() carries its own reason
    if (transfer->prepare(job.request)) {
        CURL *easy = transfer->handle();
        // Only a connection this transfer opens takes these: the engine
        // then knows its socket from its opening to its closing.
        curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &Engine::OnOpen);
        curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, this);
        curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, &Engine::OnClose);
        curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, this);
        if (curl_multi_add_handle(m_multi, easy) == CURLM_OK) {
            m_running.push_back(Running {std::move(transfer), std::move(job.completion), std::move(job.delivery)});
            return;
        }
        refused = CURLE_FAILED_INIT;
    }
    end(std::move(transfer), std::move(job.completion), job.delivery, refused);
}

void HttpAsync::Engine::collectFinished()
{
    int left = 0;
    while (CURLMsg *message = curl_multi_info_read(m_multi, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        CURL *easy = message->easy_handle;
        const CURLcode result = message->data.result;
        curl_multi_remove_handle(m_multi, easy); // message is gone from here on
        const auto found = std::find_if(m_running.begin(), m_running.end(),
                                        [easy](const Running &running) { return running.transfer->handle() == easy; });
        if (found == m_running.end())
            continue;
        Running done = std::move(*found);
        if (found != m_running.end() - 1)
            *found = std::move(m_running.back());
        m_running.pop_back();
        noteEnd();
        end(std::move(done.transfer), std::move(done.completion), done.delivery, result);
    }
}

void HttpAsync::Engine::noteEnd()
{
    // Three exchanges ended within the quiet time: answers are coming
    // faster than one per quiet time, so the next one is likely in it.
    // Sparse answers are served as they come: a quiet time in which none
    // came would cost a wake-up of its own.
    // A quiet time is never drawn out by what ends in it, so nothing
    // waits longer than one.
    const Clock::time_point now = Clock::now();
    if (now >= m_quietUntil && now - m_endedBefore[0] < m_quiet)
        m_quietUntil = now + m_quiet;
    m_endedBefore[0] = m_endedBefore[1];
    m_endedBefore[1] = now;
}

void HttpAsync::Engine::end(std::unique_ptr<HttpTransfer> transfer, Completion &&completion,
                            const std::shared_ptr<DeliveryQueue> &delivery, CURLcode result)
{
    completion.reply = transfer->finish(result);
    if (delivery->queue(std::move(completion)))
        m_toNotify.push_back(delivery);
    recycle(std::move(transfer));
}

void HttpAsync::Engine::notifyReceivers()
{
    for (const std::shared_ptr<DeliveryQueue> &delivery : m_toNotify)
        delivery->post();
    m_toNotify.clear();
}

void HttpAsync::Engine::dropAll()
{
    for (Running &running : m_running)
        curl_multi_remove_handle(m_multi, running.transfer->handle());
    m_running.clear();
    m_waiting.clear();
    std::vector<Job> queued;
    std::lock_guard lock(m_mutex);
    queued.swap(m_queued);
}

std::unique_ptr<HttpTransfer> HttpAsync::Engine::takeTransfer()
{
    if (m_idle.empty())
        return std::make_unique<HttpTransfer>(HttpConnectionPool::Driver);
    std::unique_ptr<HttpTransfer> transfer = std::move(m_idle.back());
    m_idle.pop_back();
    return transfer;
}

void HttpAsync::Engine::recycle(std::unique_ptr<HttpTransfer> transfer)
{
    if (m_idle.size() < kMaxIdleTransfers)
        m_idle.push_back(std::move(transfer));
}

// ---- public face -----------------------------------------------------------------------------

HttpAsync::HttpAsync(std::chrono::milliseconds quiet) : d(std::make_unique<Engine>(quiet)) {}

HttpAsync::~HttpAsync() = default;

HttpAsync &HttpAsync::instance()
{
    static HttpAsync engine;
    return engine;
}

void HttpAsync::submit(const HttpRequest &request, QObject *context, Done done)
{
    Q_ASSERT(!context || context->thread() == QThread::currentThread());
    d->submit(Engine::Job {request, Completion {context, std::move(done), HttpReply()}, CurrentThreadQueue()});
}
