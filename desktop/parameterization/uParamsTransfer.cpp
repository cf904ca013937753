/*
 * Runs load, reload and send as a state machine in which each reply or timer starts the next step.
 * There is one timer with one stored action, and one slot for an action that waits on a running
 * verification read, so setting either replaces what it held. Replies carry the generation they
 * were submitted under, which lets Stop() cut off whatever is still on its way. Every operation
 * that is not stopped ends through Finish(), which frees the transfer before it reports.
 */
#include "uParamsTransfer.h"

#include "uHttpAsync.h"

#include <chrono>

TParamsTransfer::TParamsTransfer(TParamLists &Lists, QObject *parent, TParamsTransferIntervals Intervals)
    : QObject(parent), FLists(Lists), FIntervals(Intervals)
{
    FTimer.setSingleShot(true);
    // A coarse timer may fire up to 5% early; a precise one keeps to the
    // millisecond, and TimerFired() waits out whatever it still left.
    FTimer.setTimerType(Qt::PreciseTimer);
    connect(&FTimer, &QTimer::timeout, this, &TParamsTransfer::TimerFired);
}

qint64 TParamsTransfer::SteadyClockMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

TParamsTransfer::~TParamsTransfer() = default;

bool TParamsTransfer::StartLoad()
{
    if (IsBusy())
        return false;
    Begin(Load, ReadingMin);
    ReadList();
    return true;
}

bool TParamsTransfer::StartReload()
{
    if (IsBusy())
        return false;
    Begin(Reload, ReadingValues);
    ReadList();
    return true;
}

bool TParamsTransfer::StartSend(const QVector<quint16> &Values)
{
    if (IsBusy())
        return false;
    Begin(Send, Writing);
    FSent = Values;
    FSends = 0;
    FUnequalPasses = 0;
    // Cleared for each send, since a match left from an earlier one would end this send without
    // any read back.
    FEqual = false;
    emit StepText(tr("Enviando parâmetros..."));
    Submit(ParamsWriteRequest(FTarget, FSent), &TParamsTransfer::WriteReplied);
    return true;
}

void TParamsTransfer::Stop()
{
    // Replies of the old generation never reach their handlers, so the flags those handlers would
    // have cleared are reset here.
    ++FGeneration;
    FTimer.stop();
    FTimerAction = nullptr;
    FWhenQuiet = nullptr;
    FReadInFlight = false;
    FPassWaiting = false;
    FState = Idle;
}

void TParamsTransfer::Begin(TOperation Operation, TState State)
{
    FOperation = Operation;
    FState = State;
    FReads = 0;
    FError.clear();
}

void TParamsTransfer::Submit(const HttpRequest &Request, void (TParamsTransfer::*Handler)(const HttpReply &))
{
    ++FRequestCount;
    const quint64 generation = FGeneration;
    HttpAsync::instance().submit(Request, this, [this, generation, Handler](const HttpReply &reply) {
        if (generation == FGeneration)
            (this->*Handler)(reply);
    });
}

void TParamsTransfer::After(int Ms, std::function<void()> Action)
{
    FTimerAction = std::move(Action);
    FTimerDeadline = FClock() + Ms;
    FTimer.start(Ms);
}

void TParamsTransfer::TimerFired()
{
    // If a 1000 ms pause fires after 950 ms, the timer is started again for the remaining 50 and
    // the action stays stored.
    const qint64 left = FTimerDeadline - FClock();
    if (left > 0)
        return FTimer.start(int(left));
    // Taken out of the member before it runs, because the action may call After() and store its
    // own successor there.
    auto action = std::move(FTimerAction);
    FTimerAction = nullptr;
    if (action)
        action();
}

void TParamsTransfer::WhenQuiet(std::function<void()> Action)
{
    if (FReadInFlight)
        FWhenQuiet = std::move(Action);
    else
        Action();
}

// Loading -----------------------------------------------------------------

QString TParamsTransfer::CurrentListName() const
{
    switch (FState) {
    case ReadingMin: return kParamListMin;
    case ReadingMax: return kParamListMax;
    default: return kParamListValues;
    }
}

bool TParamsTransfer::IsAcceptedRead(const QVector<quint16> &Values) const
{
    // Only the values list is held to the rule on item 0; the limit lists need just an accepted
    // count.
    return FState == ReadingValues ? IsAcceptedValuesList(Values) : IsAcceptedParamCount(int(Values.size()));
}

void TParamsTransfer::ReadList()
{
    Submit(ParamsListRequest(FTarget, CurrentListName()), &TParamsTransfer::ListReplied);
}

void TParamsTransfer::ListReplied(const HttpReply &Reply)
{
    const TParamListReply read = ReadParamListReply(Reply, CurrentListName());
    ++FReads;
    if (read.Kind == TParamListReply::TransportError) {
        FError = read.Error;
        return Finish(TransportError);
    }
    if (read.Kind == TParamListReply::Malformed)
        return Finish(Malformed);
    if (read.Kind == TParamListReply::Read && IsAcceptedRead(read.Values))
        return ListAccepted(read.Values);
    // Unreadable replies and unaccepted lists share this budget. ListAccepted() resets the count,
    // so each list gets its own MaxReads.
    if (FReads >= FIntervals.MaxReads)
        return Finish(NotAccepted);
    if (FState == ReadingValues)
        After(FIntervals.ValuesReadPauseMs, [this] { ReadList(); });
    else
        ReadList();
}

void TParamsTransfer::ListAccepted(const QVector<quint16> &Values)
{
    FReads = 0;
    switch (FState) {
    case ReadingMin:
        *FLists.Min = Values;
        // The state must change before ReadList(), which takes the list's name from it.
        FState = ReadingMax;
        return ReadList();
    case ReadingMax:
        *FLists.Max = Values;
        FState = ReadingValues;
        return ReadList();
    default:
        *FLists.Values = Values;
        return Finish(Done);
    }
}

// Writing and verifying -----------------------------------------------------

void TParamsTransfer::WriteReplied(const HttpReply &Reply)
{
    if (FState == Resending) // what a repeated write answers is not looked at
        return StartPass();
    if (!Reply.hasAnswer()) {
        FError = Reply.error;
        return Finish(TransportError);
    }
    if (!Reply.isSuccess())
        return Finish(SendFailed);
    FSends = 1;
    FState = Settling;
    // The two settle times follow one another, so with the defaults the first read back starts no
    // sooner than 2000 ms after the write's answer.
    After(FIntervals.SettleMs, [this] {
        emit StepText(tr("Conferindo..."));
        After(FIntervals.SettleMs, [this] { StartPass(); });
    });
}

void TParamsTransfer::StartPass()
{
    FState = Verifying;
    // If the previous pass's read is still running, this pass starts from its reply, which may
    // already have brought the match.
    WhenQuiet([this] {
        if (FEqual) // the late read of the previous pass matched
            return Finish(Done);
        FReadInFlight = true;
        FPassWaiting = true;
        Submit(ParamsListRequest(FTarget, kParamListValues), &TParamsTransfer::PassReplied);
        After(FIntervals.PassWaitMs, [this] {
            FPassWaiting = false;
            PassEnded();
        });
    });
}

void TParamsTransfer::PassReplied(const HttpReply &Reply)
{
    // Cleared before the waiting action runs below, as that action may start a new read and set it
    // again.
    FReadInFlight = false;
    TParamListReply read = ReadParamListReply(Reply, kParamListValues);
    if (read.Kind == TParamListReply::Read && IsAcceptedValuesList(read.Values)) {
        // Patched before both the store and the comparison, so the unreported item neither spoils
        // the match nor shows a stale word.
        if (FPatch)
            FPatch(read.Values, FSent);
        *FLists.Values = read.Values;
        // Once true it stays true for this send; a reply that cannot be accepted leaves it as it
        // was and so counts as an unequal pass.
        FEqual = FEqual || read.Values == FSent;
    }
    if (auto quiet = std::move(FWhenQuiet)) {
        // A moved-from std::function has no specified content, so the slot is emptied explicitly
        // before the action can fill it again.
        FWhenQuiet = nullptr;
        return quiet();
    }
    if (FPassWaiting) { // answered within the wait: decide now
        FPassWaiting = false;
        FTimer.stop();
        FTimerAction = nullptr;
        PassEnded();
    }
    // A late answer is looked at when the pause after its pass ends.
}

// Runs once per pass, from the reply or from the end of the wait, whichever comes first;
// FPassWaiting and the stopped timer keep the other from running it too.
void TParamsTransfer::PassEnded()
{
    if (FEqual)
        return Finish(Done);
    After(FIntervals.UnequalPassPauseMs, [this] { AfterUnequalPause(); });
}

void TParamsTransfer::AfterUnequalPause()
{
    if (FEqual)
        return Finish(Done);
    // With the defaults, passes 1 to 10 repeat the read and the 11th falls through to another
    // write, so three sends allow 33 passes in all.
    if (++FUnequalPasses < FIntervals.UnequalPassesPerSend)
        return StartPass();
    FUnequalPasses = 0;
    // The last send is read back as often as the others before the write
    // is given up: success is only ever a write that was read back equal.
    if (FSends >= FIntervals.MaxSends)
        return Finish(VerifyFailed);
    ++FSends;
    FState = Resending;
    // A late read is waited for here too, so the repeated write never overlaps it.
    WhenQuiet([this] { Submit(ParamsWriteRequest(FTarget, FSent), &TParamsTransfer::WriteReplied); });
}

void TParamsTransfer::Finish(TResult Result)
{
    // The transfer ends only once its last read has answered, so a new
    // operation never overlaps a read of this one.
    WhenQuiet([this, Result] {
        const TOperation operation = FOperation;
        // Idle is set and the timer cleared before the signal, so a connected slot can start the
        // next operation at once; nothing here touches the state after the emit. Until then
        // IsBusy() stays true, even while a last read is awaited.
        FState = Idle;
        FTimer.stop();
        FTimerAction = nullptr;
        emit Finished(operation, Result);
    });
}
