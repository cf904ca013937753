#pragma once
// A worker thread's synchronous hand-over to the thread of a context object
// (the user-interface thread for a form): the step runs there, and the worker
// waits until it has run. The wait ends early when the worker is asked to
// stop (QThread::requestInterruption), so a user-interface thread that
// stops and joins its worker never deadlocks with it. A step whose context
// is destroyed before it runs is dropped.

#include <QObject>

#include <functional>

// True when the step ran; false when it was dropped or the wait was given up.
bool CallOnContextThreadAndWait(QObject *context, std::function<void()> step);
