#include "uVeskRestAsync.h"

#include "uHttpClient.h"
#include "udmRest.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <exception>

namespace {

// The workers of every component; apart from the global pool so polls never
// wait behind other background work.
QThreadPool &RestWorkers()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool();
        p->setMaxThreadCount(32);
        return p;
    }();
    return *pool;
}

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
    , FClient(std::make_shared<HttpClient>())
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
        QPointer<TVeskRestAsync> self(this);
        std::shared_ptr<HttpClient> client = FClient;
        RestWorkers().start([self, client, http] {
            const HttpReply reply = client->execute(http);
            // Hand the answer to the user-interface thread; the application
            // object outlives every component, so the post itself is safe and
            // the component is looked up there, where it is deleted.
            QMetaObject::invokeMethod(QCoreApplication::instance(), [self, reply] {
                if (!self)
                    return;
                if (reply.hasAnswer())
                    self->Complete(TVeskRestResponse {reply.status, reply.body});
                if (self)
                    self->RequestEnd();
            }, Qt::QueuedConnection);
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
