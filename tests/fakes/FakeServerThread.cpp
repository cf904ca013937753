/*
 * Starts a thread with its context object already moved there, and tears it down in order: the
 * children first, then the event loop.
 */
#include "FakeServerThread.h"

FakeServerThread::FakeServerThread(const QString &name)
    : m_context(new QObject)
{
    m_thread.setObjectName(name);
    m_context->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_context, &QObject::deleteLater);
    m_thread.start();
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
        // Works on a copy, since each deleted child leaves the context's own list.
        qDeleteAll(children);
    });
    m_thread.quit();
    m_thread.wait();
}
