#pragma once
// A request a screen waits for with its input blocked, without blocking the
// user-interface thread: the request goes through the request engine
// (uHttpAsync.h) while the busy overlay lies over the screen's window
// (modal, no caption), and the window keeps painting. The answer's handler
// runs on the user-interface thread after the overlay came off, and never
// once the owner is gone or the call was dropped.
//
//   FLoad = new TBusyRequest(this);
//   FLoad->Run(dmRest->ListLocalUsersRequest(), [this](const HttpReply &reply) {
//       Show(TdmRest::LocalUsersTable(TdmRest::ServerAnswerOf(reply)));
//   });
//
// A Run while another is in flight drops the older answer. Where the
// screen pauses after an answer (as a blocking call would have slept), Pause
// keeps the overlay up for that long, on a timer.

#include <QObject>

#include <functional>
#include <memory>

class QWidget;
class TVeskksLoadingIndicator;
struct HttpReply;
struct HttpRequest;

class TBusyRequest : public QObject
{
    Q_OBJECT
public:
    using TDone = std::function<void(const HttpReply &reply)>;

    explicit TBusyRequest(QWidget *owner);
    ~TBusyRequest() override;

    void Run(const HttpRequest &request, TDone done);
    // The overlay stays up for ms more; then it comes off and then runs.
    void Pause(int ms, std::function<void()> then);
    // Drops the answer (or the pause) and takes the overlay off.
    void Cancel();
    // A request or a pause is running.
    bool IsRunning() const { return FCall != nullptr; }

    TVeskksLoadingIndicator *Overlay() const { return FOverlay; }

private:
    void Begin();
    void End();

    TVeskksLoadingIndicator *FOverlay;
    std::unique_ptr<QObject> FCall; // the answer's context: dropping it drops the answer
};
