#include "uVeskRestAsync.h"

#include "uHttpAsync.h"
#include "udmRest.h"

#include <QPointer>
#include <QTimer>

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
    , FTimer_Refresh_List(new QTimer(this))
{
    FTimer_Refresh_List->setSingleShot(true);
    FTimer_Refresh_List->setInterval(FInterval);
    connect(FTimer_Refresh_List, &QTimer::timeout, this, &TVeskRestAsync::Tick);
}

TVeskRestAsync::~TVeskRestAsync() = default;

void TVeskRestAsync::setBaseURL(const QString &value)
{
    FBaseURL = value;
    FBaseURL.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

void TVeskRestAsync::setToken(const QString &value)
{
    FToken = value.contains(QLatin1String("Bearer ")) ? value : QStringLiteral("Bearer ") + value;
}

bool TVeskRestAsync::IsTimerActive() const
{
    return FTimer_Refresh_List->isActive();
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
        FTimer_Refresh_List->stop();
        FTimer_Refresh_List->setInterval(FInterval);

        TVeskRestRequest request;
        request.ResourceSuffix = FResourceSuffix;
        request.AddHeader("Authorization", FToken.toUtf8());
        if (OnParameterization)
            OnParameterization(this, request);

        if (FInFlight)
            return; // the running request's end re-arms the timer

        HttpRequest http;
        http.method = request.Method;
        http.baseUrl = FBaseURL;
        http.segments = SplitPath(request.Resource) + SplitPath(request.ResourceSuffix);
        http.headers = request.Headers;
        http.body = request.Body;
        http.timeoutMs = kRequestTimeoutMs;
        http.connectTimeoutMs = kRequestTimeoutMs;

        FInFlight = true;
        // The engine drops the answer should this component be gone by then.
        HttpAsync::instance().submit(http, this, [this](const HttpReply &reply) {
            const QPointer<TVeskRestAsync> self(this); // the completion handler may delete us
            if (reply.hasAnswer())
                Complete(TVeskRestResponse {reply.status, reply.body});
            if (self)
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
    FTimer_Refresh_List->setInterval(FInterval);
    if (FHasToRepeat && FInterval == 0) {
        FInterval = 1000;
        FTimer_Refresh_List->setInterval(FInterval);
    }
    if (FIsPeriodic || FHasToRepeat)
        FTimer_Refresh_List->start();
    else
        FTimer_Refresh_List->stop();
    if (!FHasToRepeat && OnAfterTerminate) {
        try {
            OnAfterTerminate(this);
        } catch (const std::exception &error) {
            qWarning("TVeskRestAsync: after-terminate handler failed: %s", error.what());
        }
    }
}
