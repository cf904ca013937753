#include "uHttpAsync.h"

#include "uHttpTransfer.h"
#include "uPlatform.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QThread>

#include <pthread.h>

#include <exception>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

// The longest the engine's thread sleeps when nothing happens; curl wakes it
// sooner for its own time-outs, and submit() at once.
constexpr int kIdleWaitMs = 1000;
// Handles kept for the next requests once their exchange ended: every one
// made, as no more run at once.
constexpr size_t kMaxIdleTransfers = size_t(HttpAsync::kMaxRunning);
// How long the answers of one batch run before the receiving thread's other
// events get a turn.
constexpr int kDeliverySliceMs = 8;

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
        std::lock_guard lock(m_mutex);
        m_receiver = receiver;
    }

    // The receiving thread ends: answers still on their way are dropped.
    void detach()
    {
        std::vector<Completion> dropped;
        std::lock_guard lock(m_mutex);
        m_receiver = nullptr;
        dropped.swap(m_pending);
    }

    void push(Completion &&completion)
    {
        Completion dropped;
        std::lock_guard lock(m_mutex);
        if (!m_receiver) {
            dropped = std::move(completion);
            return;
        }
        m_pending.push_back(std::move(completion));
        if (!m_posted) {
            m_posted = true;
            QCoreApplication::postEvent(m_receiver, new QEvent(DeliverEvent()));
        }
    }

    std::vector<Completion> take()
    {
        std::vector<Completion> batch;
        std::lock_guard lock(m_mutex);
        m_posted = false;
        batch.swap(m_pending);
        return batch;
    }

private:
    std::mutex m_mutex;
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
        for (Completion &completion : m_queue->take())
            m_backlog.push_back(std::move(completion));
        if (m_backlog.empty()) // an earlier turn ran them
            return true;
        QElapsedTimer slice;
        slice.start();
        // At least one answer per turn, whatever it takes.
        do {
            Completion completion = std::move(m_backlog.front());
            m_backlog.pop_front();
            Run(completion);
        } while (!m_backlog.empty() && slice.elapsed() < kDeliverySliceMs);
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
    Engine();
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

    void run();
    bool takeQueued();
    void startWaiting();
    void start(Job &job);
    void collectFinished();
    // Hands the reply to its caller's thread and keeps the handle for later.
    void end(std::unique_ptr<HttpTransfer> transfer, Completion &&completion, DeliveryQueue &delivery, CURLcode result);
    void dropAll();
    std::unique_ptr<HttpTransfer> takeTransfer();
    void recycle(std::unique_ptr<HttpTransfer> transfer);

    CURLM *m_multi = nullptr;
    std::mutex m_mutex; // guards m_queued and m_stopping
    std::vector<Job> m_queued;
    bool m_stopping = false;
    // Used by the engine's thread alone.
    std::deque<Job> m_waiting; // for a free place among the exchanges running
    std::unordered_map<CURL *, Running> m_running;
    std::vector<std::unique_ptr<HttpTransfer>> m_idle;
    std::thread m_thread;
};

HttpAsync::Engine::Engine()
{
    // Whatever the transfers use is made first, so it is destroyed after us.
    HttpTransfer::InitGlobals();
    m_multi = curl_multi_init();
    if (!m_multi)
        return;
    // The engine's connections stay in the multi handle's own cache (see
    // HttpConnectionPool). Without a limit of its own the handle trims it
    // to four connections per transfer running, closing live connections as
    // the transfers of a burst end.
    curl_multi_setopt(m_multi, CURLMOPT_MAXCONNECTS, HttpTransfer::kMaxCachedConnections);
    m_thread = std::thread([this] { run(); });
}

HttpAsync::Engine::~Engine()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    if (m_thread.joinable()) {
        curl_multi_wakeup(m_multi);
        m_thread.join();
    }
    m_idle.clear();
    if (m_multi)
        curl_multi_cleanup(m_multi);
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
        curl_multi_wakeup(m_multi);
}

void HttpAsync::Engine::run()
{
    pthread_setname_np(pthread_self(), "HttpAsync");
    // Handshakes and transfers wait a little rather than the window.
    Platform::LowerCurrentThreadPriority();
    while (takeQueued()) {
        startWaiting();
        int running = 0;
        curl_multi_perform(m_multi, &running);
        collectFinished();
        if (!m_waiting.empty() && m_running.size() < size_t(kMaxRunning))
            continue; // places came free: start the next ones at once
        curl_multi_poll(m_multi, nullptr, 0, kIdleWaitMs, nullptr);
    }
    dropAll();
}

bool HttpAsync::Engine::takeQueued()
{
    std::vector<Job> jobs;
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return false;
        jobs.swap(m_queued);
    }
    for (Job &job : jobs)
        m_waiting.push_back(std::move(job));
    return true;
}

void HttpAsync::Engine::startWaiting()
{
    while (!m_waiting.empty() && m_running.size() < size_t(kMaxRunning)) {
        Job job = std::move(m_waiting.front());
        m_waiting.pop_front();
        start(job);
    }
}

void HttpAsync::Engine::start(Job &job)
{
    std::unique_ptr<HttpTransfer> transfer = takeTransfer();
    CURLcode refused = CURLE_OK; // a failed prepare() carries its own reason
    if (transfer->prepare(job.request)) {
        CURL *easy = transfer->handle();
        if (curl_multi_add_handle(m_multi, easy) == CURLM_OK) {
            m_running.emplace(easy, Running {std::move(transfer), std::move(job.completion), std::move(job.delivery)});
            return;
        }
        refused = CURLE_FAILED_INIT;
    }
    end(std::move(transfer), std::move(job.completion), *job.delivery, refused);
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
        const auto found = m_running.find(easy);
        if (found == m_running.end())
            continue;
        Running done = std::move(found->second);
        m_running.erase(found);
        end(std::move(done.transfer), std::move(done.completion), *done.delivery, result);
    }
}

void HttpAsync::Engine::end(std::unique_ptr<HttpTransfer> transfer, Completion &&completion, DeliveryQueue &delivery,
                            CURLcode result)
{
    completion.reply = transfer->finish(result);
    delivery.push(std::move(completion));
    recycle(std::move(transfer));
}

void HttpAsync::Engine::dropAll()
{
    for (auto &[easy, running] : m_running)
        curl_multi_remove_handle(m_multi, easy);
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

HttpAsync::HttpAsync() : d(std::make_unique<Engine>()) {}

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
