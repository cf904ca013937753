#pragma once
// The event history of one genset as the vendor server keeps it (resource
// NotificationsList): the events in the order the server sends them, each
// with its description and its date, and their total. Shown inside the
// parameterization screen, which requests it once (Init, Update) or
// repeatedly (StartPeriodicUpdate until StopPeriodicUpdate).

#include "Calvor.Gensets.ListInfo.h"
#include "uTextDetailListView.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QVector>
#include <QWidget>

#include <optional>

class QLabel;
class TAniIndicator;
class TVeskRestAsync;
struct TVeskRestRequest;
struct TVeskRestResponse;

// "NotificationsList\<id>\5000\1\DESKTOP": page size 5000, page 1, the
// desktop kind of client (each backslash is sent as a slash).
QString NotificationsListSuffix(qint32 GensetID);

// A JSON value written as JSON text, without the double quotes that enclose
// a string; every escape inside stays as JSON writes it (a quote as \").
QString JsonTextWithoutQuotes(const QJsonValue &value);

// What a 200 reply changes: the total when "Length" is present, the events
// when "Events" is an array (an event object without "Description" or
// "CreatedDateTime" shows an empty text there; an element that is not an
// object is left out).
struct THistoryReply
{
    std::optional<QString> Length;
    std::optional<QVector<TListItemTextDetail>> Events;
};
THistoryReply ReadHistoryReply(const QByteArray &Content);

// The largest NotificationsList reply read: a page of 5000 events, each an
// object with a description and a date of about 150 bytes as the server
// writes them, makes under 1 MiB; the bound leaves about 1.6 KiB for each
// event of a full page. A larger reply is refused by the transport before
// any parse, and the list keeps what it shows.
inline constexpr qint64 kHistoryReplyMaxBytes = 8 * 1024 * 1024;

// The appearance of the list's items: the date on the left, the
// description beside it.
TTextDetailAppearance HistoryItemAppearance();

class TfraGensetHistory : public QWidget
{
    Q_OBJECT
public:
    explicit TfraGensetHistory(QWidget *parent = nullptr);
    ~TfraGensetHistory() override;

    // Keeps the genset and requests its history once. A genset other than
    // the one shown empties the list and the total first.
    void Init(const TGensetInfo &Genset_Info);
    // Requests once more (nothing more while a request is in flight).
    void Update();
    // Requests now and again 1000 ms after each request ended.
    void StartPeriodicUpdate();
    // The reply of the request in flight is the last one.
    void StopPeriodicUpdate();
    bool IsRunningPeriodicUpdate() const { return FIsRunningPeriodicUpdate; }
    // A reply is being read; it is shown (or dropped as stale) when read.
    bool IsReadingReply() const { return FRepliesBeingRead > 0; }

    // The pause between periodic requests (1000 ms; tests shorten it).
    int RepeatIntervalMs() const { return FRepeatIntervalMs; }
    void setRepeatIntervalMs(int value) { FRepeatIntervalMs = value; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void StartRequest();
    void VeskRestAsync1BeforeStart(TVeskRestAsync *Sender);
    void VeskRestAsync1Parameterization(TVeskRestAsync *Sender, TVeskRestRequest &RestRequest);
    void VeskRestAsync1Completion(TVeskRestAsync *Sender, const TVeskRestResponse &RestResponse, bool &HasToRepeat,
                                  quint32 RepetitionCount);
    void VeskRestAsync1AfterTerminate(TVeskRestAsync *Sender);
    void ShowReply(const THistoryReply &Reply);
    void ShowIndicator();
    void HideIndicator();
    void PlaceIndicator();

    TGensetInfo FCalvorInfo;
    bool FIsRunningPeriodicUpdate = false;
    int FRepeatIntervalMs = 1000;
    QString FResourceSuffix;      // of FCalvorInfo; empty when its identifier cannot be read
    QString FRequestedSuffix;     // of the request in flight
    quint64 FReplyGeneration = 0; // of the reply last handed to the pool
    int FRepliesBeingRead = 0;

    QWidget *FStatusBar1 = nullptr;
    QLabel *FLabel1 = nullptr;
    QLabel *FLabel2 = nullptr;
    TTextDetailListView *Flstview_history_list_page = nullptr;
    TAniIndicator *FAniIndicator1 = nullptr;
    TVeskRestAsync *FVeskRestAsync1 = nullptr;
};
