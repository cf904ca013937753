#include "uVeskRestAsync.h"

#include "uHttpAsync.h"
#include "uPollScheduler.h"
#include "uRestReply.h"

#include <QThread>

#include <exception>

namespace {

QStringList SplitPath(QString path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

} // namespace

std::optional<QJsonValue> TVeskRestResponse::JSONValue() const
{
    return ParseJsonValue(Content);
}

TVeskRestAsync::TVeskRestAsync(QObject *owner)
    : QObject(owner)
{
}

TVeskRestAsync::~TVeskRestAsync()
{
    if (FDestroyed)
        *FDestroyed = true;
    CancelTick();
}

void TVeskRestAsync::ScheduleTick()
{
    // The component stays on its thread: its scheduler is looked up once.
    if (!FScheduler || FScheduler->thread() != QThread::currentThread())
        FScheduler = &TPollScheduler::ForCurrentThread();
    FScheduler->Schedule(this, FInterval, [this] { Tick(); });
}

void TVeskRestAsync::CancelTick()
{
    if (FScheduler)
        FScheduler->Cancel(this);
}

void TVeskRestAsync::setBaseURL(const QString &value)
{
    FBaseURL = value;
    FBaseURL.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

void TVeskRestAsync::setToken(const QString &value)
{
    // Owners hand the same token in for every request.
    if (value == FTokenGiven && !FTokenHeader.isNull())
        return;
    FTokenGiven = value;
    FToken = value.contains(QLatin1String("Bearer ")) ? value : QStringLiteral("Bearer ") + value;
    FTokenHeader = FToken.toUtf8();
}

bool TVeskRestAsync::IsTimerActive() const
{
    return FScheduler && FScheduler->IsScheduled(this);
}

void TVeskRestAsync::Start()
{
    FRepetitionCount = 0;
    if (OnBeforeStart)
        OnBeforeStart(this);
    Tick();
}

void TVeskRestAsync::Tick()
{
    try {
        CancelTick();

        if (FTokenSource)
            setToken(FTokenSource());
        TVeskRestRequest request;
        request.ResourceSuffix = FResourceSuffix;
        request.MaxReplyBytes = FMaxReplyBytes;
        request.AddHeader(QByteArrayLiteral("Authorization"), FTokenHeader.isNull() ? FToken.toUtf8() : FTokenHeader);
        if (OnParameterization)
            OnParameterization(this, request);

        if (FInFlight)
            return; // the running request's end re-arms the timer

        HttpRequest http;
        http.method = request.Method;
        http.baseUrl = FBaseURL;
        // A card asks for the same path every time: it is split once.
        if (request.Resource != FSplitResource || request.ResourceSuffix != FSplitSuffix || FSegments.isEmpty()) {
            FSplitResource = request.Resource;
            FSplitSuffix = request.ResourceSuffix;
            FSegments = SplitPath(request.Resource) + SplitPath(request.ResourceSuffix);
        }
        http.segments = FSegments;
        http.headers = request.Headers;
        http.body = request.Body;
        http.maxReplyBytes = request.MaxReplyBytes;
        if (FRequestTimeoutMs > 0) {
            http.timeoutMs = FRequestTimeoutMs;
            http.connectTimeoutMs = VendorConnectTimeoutMs(FRequestTimeoutMs);
        }

        FInFlight = true;
        // The engine drops the answer should this component be gone by then.
        HttpAsync::instance().submit(http, this, [this](const HttpReply &reply) {
            // The completion handler may delete us: the destructor says so
            // here (a guard of the component's own, where a weak pointer
            // would touch shared bookkeeping for every answer).
            bool destroyed = false;
            bool *const outer = FDestroyed;
            FDestroyed = &destroyed;
            // A reply above the bound is an answer whose body nobody can
            // read: malformed to the owner, as an empty body.
            if (reply.hasAnswer() || reply.overLimit)
                Complete(TVeskRestResponse {reply.status, reply.body});
            if (destroyed) {
                if (outer)
                    *outer = true;
                return;
            }
            FDestroyed = outer;
            RequestEnd();
        });
    } catch (const std::exception &error) {
        qWarning("TVeskRestAsync: request not started: %s", error.what());
    }
}

void TVeskRestAsync::Complete(const TVeskRestResponse &response)
{
    if (!OnCompletion)
        return;
    FHasToRepeat = false;
    ++FRepetitionCount;
    try {
        OnCompletion(this, response, FHasToRepeat, FRepetitionCount);
    } catch (const std::exception &error) {
        qWarning("TVeskRestAsync: completion handler failed: %s", error.what());
    }
}

void TVeskRestAsync::RequestEnd()
{
    FInFlight = false;
    if (FHasToRepeat && FInterval == 0)
        FInterval = 1000;
    if (FIsPeriodic || FHasToRepeat)
        ScheduleTick();
    else
        CancelTick();
    if (!FHasToRepeat && OnAfterTerminate) {
        try {
            OnAfterTerminate(this);
        } catch (const std::exception &error) {
            qWarning("TVeskRestAsync: after-terminate handler failed: %s", error.what());
        }
    }
}
