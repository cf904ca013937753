/*
 * Collects callbacks while a close is under way and runs them when it ends, with one reusable
 * timer as the limit.
 */
#include "uCloseWait.h"

#include <QTimer>

#include <utility>

void TCloseWait::Add(std::function<void()> Closed)
{
    if (Closed)
        FClosed.append(std::move(Closed));
}

void TCloseWait::StartDeadline(int Ms, std::function<void()> OnDeadline)
{
    if (!FDeadline) {
        FDeadline = new QTimer(FOwner);
        FDeadline->setObjectName(QStringLiteral("FCloseDeadline"));
        FDeadline->setSingleShot(true);
    }
    // A call during a running deadline changes nothing: the first time and handler stay.
    if (FDeadline->isActive())
        return;
    // The timer is reused, so an earlier handler must go or both would run.
    FDeadline->disconnect();
    QObject::connect(FDeadline, &QTimer::timeout, FOwner, std::move(OnDeadline));
    FDeadline->start(Ms);
}

bool TCloseWait::Waiting() const
{
    return FDeadline && FDeadline->isActive();
}

void TCloseWait::End()
{
    if (FDeadline)
        FDeadline->stop();
    // A caller may start another close: it waits afresh.
    const QList<std::function<void()>> closed = std::exchange(FClosed, {});
    for (const std::function<void()> &then : closed)
        then();
}
