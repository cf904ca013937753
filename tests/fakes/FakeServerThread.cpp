#include "FakeServerThread.h"

#include "uPlatform.h"

FakeServerThread::FakeServerThread(const QString &name)
    : m_context(new QObject)
{
    m_thread.setObjectName(name);
    m_context->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_context, &QObject::deleteLater);
    m_thread.start();
    // It stands for a server on another machine: its work must not take
    // turns with the client's user-interface thread on one core.
    call([] { Platform::LowerCurrentThreadPriority(10); });
}

FakeServerThread::~FakeServerThread()
{
    stop();
}

void FakeServerThread::stop()
{
    if (!m_thread.isRunning())
        return;
    call([this] {
        const QObjectList children = m_context->children();
        qDeleteAll(children);
    });
    m_thread.quit();
    m_thread.wait();
}
