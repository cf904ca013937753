#pragma once
// The thread a fake server runs on. Clients under test are often synchronous
// on the test's thread; a server sharing that thread would never get to
// answer. Objects of the server live under context() and are deleted on this
// thread by stop().

#include <QObject>
#include <QThread>

#include <memory>
#include <type_traits>

class FakeServerThread
{
public:
    explicit FakeServerThread(const QString &name);
    ~FakeServerThread();
    FakeServerThread(const FakeServerThread &) = delete;
    FakeServerThread &operator=(const FakeServerThread &) = delete;

    // The parent of every object that lives on this thread.
    QObject *context() const { return m_context; }

    // Runs f on this thread and waits for it. Must not be called from this thread.
    template <typename F>
    auto call(F f) const -> std::invoke_result_t<F>
    {
        using R = std::invoke_result_t<F>;
        if constexpr (std::is_void_v<R>) {
            QMetaObject::invokeMethod(m_context, std::move(f), Qt::BlockingQueuedConnection);
        } else {
            R result{};
            QMetaObject::invokeMethod(m_context, std::move(f), Qt::BlockingQueuedConnection, &result);
            return result;
        }
    }

    // Deletes what lives under context() and ends the thread; idempotent.
    void stop();

private:
    QThread m_thread;
    QObject *m_context = nullptr;
};
