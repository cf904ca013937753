#include "uBusyRequest.h"

#include "uHttpAsync.h"
#include "vesk.ksLoadingIndicator.h"

#include <QTimer>
#include <QWidget>

TBusyRequest::TBusyRequest(QWidget *owner)
    : QObject(owner), FOverlay(new TVeskksLoadingIndicator(owner))
{
    FOverlay->LoadingText()->setVisible(false);
    FOverlay->setIsModal(true);
}

TBusyRequest::~TBusyRequest() = default;

void TBusyRequest::Begin()
{
    FCall = std::make_unique<QObject>(); // an older call's answer is dropped with its context
    FOverlay->ShowLoading();
}

void TBusyRequest::End()
{
    // Called from the call's own callback: its context goes once that
    // returned, and no other answer is waiting for it.
    if (FCall)
        FCall.release()->deleteLater();
    FOverlay->HideLoading();
}

void TBusyRequest::Run(const HttpRequest &request, TDone done)
{
    Begin();
    HttpAsync::instance().submit(request, FCall.get(), [this, done = std::move(done)](const HttpReply &reply) {
        End();
        if (done)
            done(reply);
    });
}

void TBusyRequest::Pause(int ms, std::function<void()> then)
{
    Begin();
    QTimer::singleShot(qMax(0, ms), FCall.get(), [this, then = std::move(then)] {
        End();
        if (then)
            then();
    });
}

void TBusyRequest::Cancel()
{
    FCall.reset();
    FOverlay->HideLoading();
}
