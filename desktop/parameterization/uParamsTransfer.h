#pragma once
// TParamsTransfer: reads a genset's parameter lists and writes and verifies
// its values, one request at a time through the request engine, never
// blocking the user-interface thread. The pauses are single-shot timers of
// TParamsTransferIntervals, which tests shorten. A pause is never shorter
// than its length: a controller read back before its settle time is over
// may not show what was written yet, so each pause is measured on a
// monotonic clock and waits on for whatever a timer left of it.
//
//  Load:   MIN ──accepted──▶ MAX ──accepted──▶ VALUES ──accepted──▶ Loaded
//          (each list read again until its count is accepted, at most
//           MaxReads reads; values wait ValuesReadPauseMs between reads and
//           also need item 0 below 1000)
//  Reload: VALUES ──accepted──▶ Loaded
//  Send:   PUT ─2xx─▶ settle ─"Conferindo..."─▶ settle ─▶ PASS
//          PASS: read the values (waited for at most PassWaitMs); equal to
//          what was sent (after PatchUnechoed) ─▶ Sent; else pause
//          UnequalPassPauseMs; the 11th unequal pass in a row sends again;
//          after the third send's 11 unequal passes ─▶ VerifyFailed.
//          A read still running when its wait ends is waited for before
//          the next pass reads, and before the transfer ends.
//
// Reads go to scratch lists: Lists() changes only when a read is accepted
// (a verification read that is accepted replaces the values too), so what
// is on screen, sent or saved is never an empty, short or foreign list.
// Stop() (or destroying the transfer) ends any operation: no signal, no list
// changes after it. A second operation while one runs is refused.

#include "Params.Derived.Values.h"
#include "uParamsResource.h"

#include <QObject>
#include <QTimer>

#include <functional>

struct TParamsTransferIntervals
{
    int ValuesReadPauseMs = 1000;  // between two reads of the values
    int SettleMs = 1000;           // after the write, and again after "Conferindo..."
    int PassWaitMs = 1000;         // the longest wait for one verification read
    int UnequalPassPauseMs = 250;  // after a verification read that did not match
    int MaxReads = 101;            // reads of one list before the load gives up
    int UnequalPassesPerSend = 11; // unequal passes that make the values go out again
    int MaxSends = 3;
};

// The screen's three lists; item I-1 belongs to parameter I. They are the
// very list objects the model frame and the status panel's derived values
// hold, so an accepted read is seen by all of them at once: the transfer
// replaces their contents, never the objects.
struct TParamLists
{
    TRegWordListRef Min = std::make_shared<TRegWordList>();
    TRegWordListRef Max = std::make_shared<TRegWordList>();
    TRegWordListRef Values = std::make_shared<TRegWordList>();
};

class TParamsTransfer : public QObject
{
    Q_OBJECT
public:
    enum TOperation { Load, Reload, Send };
    enum TResult {
        Done,           // loaded, reloaded, or written and read back equal
        NotAccepted,    // a list never reached an accepted count (silent)
        Malformed,      // a reply held a list pair that is no array
        TransportError, // no answer; Error() has the text
        SendFailed,     // the first write was refused
        VerifyFailed,   // the values never came back equal
    };
    Q_ENUM(TResult)

    // Decides which read item a controller does not echo; see PatchUnechoedValues.
    using TPatch = std::function<void(QVector<quint16> &Read, const QVector<quint16> &Sent)>;
    // Milliseconds on a clock that never goes back; the pauses are measured on it.
    using TClock = std::function<qint64()>;
    static qint64 SteadyClockMs();

    explicit TParamsTransfer(TParamLists &Lists, QObject *parent = nullptr,
                             TParamsTransferIntervals Intervals = {});
    ~TParamsTransfer() override;

    void SetTarget(const TParamsTarget &Target) { FTarget = Target; }
    void SetPatch(TPatch Patch) { FPatch = std::move(Patch); }
    void SetClock(TClock Clock) { FClock = std::move(Clock); }

    // Each returns false, doing nothing, while another operation runs.
    bool StartLoad();
    bool StartReload();
    bool StartSend(const QVector<quint16> &Values);
    void Stop();

    bool IsBusy() const { return FState != Idle; }
    QString Error() const { return FError; }
    int RequestCount() const { return FRequestCount; }
    TParamLists &Lists() { return FLists; }

signals:
    // The text for the busy overlay while writing: "Conferindo..."
    void StepText(const QString &Text);
    void Finished(TParamsTransfer::TOperation Operation, TParamsTransfer::TResult Result);

private:
    enum TState { Idle, ReadingMin, ReadingMax, ReadingValues, Writing, Settling, Verifying, Resending };

    void Begin(TOperation Operation, TState State);
    void Submit(const HttpRequest &Request, void (TParamsTransfer::*Handler)(const HttpReply &));
    // Runs Action once Ms have passed on FClock, however early FTimer fires.
    void After(int Ms, std::function<void()> Action);
    void TimerFired();
    // Runs Action now, or once the verification read still running answers.
    void WhenQuiet(std::function<void()> Action);

    void ReadList();
    void ListReplied(const HttpReply &Reply);
    void ListAccepted(const QVector<quint16> &Values);
    bool IsAcceptedRead(const QVector<quint16> &Values) const;
    QString CurrentListName() const;

    void WriteReplied(const HttpReply &Reply);
    void StartPass();
    void PassReplied(const HttpReply &Reply);
    void PassEnded();
    void AfterUnequalPause();
    void Finish(TResult Result);

    TParamLists &FLists;
    const TParamsTransferIntervals FIntervals;
    TParamsTarget FTarget;
    TPatch FPatch;
    TClock FClock = &TParamsTransfer::SteadyClockMs;

    TState FState = Idle;
    TOperation FOperation = Load;
    quint64 FGeneration = 0;  // a reply of an older generation is ignored
    int FReads = 0;
    QVector<quint16> FSent;
    int FSends = 0;
    int FUnequalPasses = 0;
    bool FEqual = false;
    bool FReadInFlight = false;   // a verification read has not answered yet
    bool FPassWaiting = false;    // the pass's wait has not ended yet
    std::function<void()> FWhenQuiet;   // what waits for that read
    std::function<void()> FTimerAction; // what FTimer runs
    qint64 FTimerDeadline = 0;          // ... once FClock reaches this
    QString FError;
    int FRequestCount = 0;
    QTimer FTimer;
};
