/*
 * Shows a genset's event history: a list of events with their times and a total below. Init picks
 * the genset and asks for its events; the REST component then calls back to set up the request,
 * name the resource and take the answer, which is parsed off the user-interface thread and shown
 * by ShowReply. Two checks keep one genset's events from appearing under another: FRequestedSuffix
 * tells which resource the request in flight named, and FReplyGeneration tells whether a parsed
 * reply is still the latest.
 */
#include "Calvor.Desktop.Genset.History.h"

#include "uAniIndicator.h"
#include "uOffThread.h"
#include "uRestReply.h"
#include "uSessionToken.h"
#include "uVeskRestAsync.h"
#include "udmRest.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QVBoxLayout>

#include <exception>

namespace {

const char kHistoryStyle[] = R"(
#StatusBar1 {
    background-color: #14171C;
    border-top: 1px solid #2B3039;
}
#StatusBar1 QLabel {
    background: transparent;
    font-size: 13px;
}
#Label1 { color: #9AA3B2; }
#Label2 { color: #FFFFFF; font-weight: 600; }
)";

} // namespace

// The doubled backslashes are C++ escapes, so identifier 42 gives
// NotificationsList\42\5000\1\DESKTOP.
QString NotificationsListSuffix(qint32 GensetID)
{
    return QStringLiteral("NotificationsList\\%1\\5000\\1\\DESKTOP").arg(GensetID);
}

QString JsonTextWithoutQuotes(const QJsonValue &value)
{
    const QString text = JsonValueText(value);
    // Needs two characters, so a lone quote is kept and not taken for both ends; one outer pair at
    // most is removed.
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        return text.mid(1, text.size() - 2);
    return text;
}

// Runs on a pool thread, so it must not touch the widgets. A body that is no JSON object gives a
// reply with neither part set, and each part is set only when found, so ShowReply can tell a
// missing part from an empty one.
THistoryReply ReadHistoryReply(const QByteArray &Content)
{
    THistoryReply reply;
    const std::optional<QJsonValue> value = ParseJsonValue(Content);
    if (!value || !value->isObject())
        return reply;
    const QJsonObject object = value->toObject();
    if (object.contains(QLatin1String("Length")))
        reply.Length = JsonTextWithoutQuotes(object.value(QLatin1String("Length")));
    const QJsonValue events = object.value(QLatin1String("Events"));
    if (events.isArray()) {
        QVector<TListItemTextDetail> items;
        for (const QJsonValue &element : events.toArray()) {
            // An element that is no object is skipped, but an object lacking either field still
            // makes a row with that text left unset.
            if (!element.isObject())
                continue;
            const QJsonObject event = element.toObject();
            TListItemTextDetail item;
            if (event.contains(QLatin1String("Description")))
                item.Text = JsonTextWithoutQuotes(event.value(QLatin1String("Description")));
            if (event.contains(QLatin1String("CreatedDateTime")))
                item.Detail = JsonTextWithoutQuotes(event.value(QLatin1String("CreatedDateTime")));
            items.append(item);
        }
        reply.Events = items;
    }
    return reply;
}

TTextDetailAppearance HistoryItemAppearance()
{
    TTextDetailAppearance appearance;
    appearance.TextColor = QColor(0xB4, 0xB4, 0xB4); // #FFB4B4B4
    appearance.TextX = 130;
    appearance.TextWidth = 637;
    appearance.DetailColor = QColor(0x5B, 0x99, 0xF0); // #FF5B99F0
    // The detail column ends at 0 + 130, just where the text column starts, so the two must change
    // together.
    appearance.DetailX = 0;
    appearance.DetailWidth = 130;
    return appearance;
}

TfraGensetHistory::TfraGensetHistory(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("fraGensetHistory");
    setStyleSheet(QString::fromLatin1(kHistoryStyle));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    Flstview_history_list_page = new TTextDetailListView(HistoryItemAppearance(), this);
    Flstview_history_list_page->setObjectName("lstview_history_list_page");
    column->addWidget(Flstview_history_list_page, 1);

    FAniIndicator1 = new TAniIndicator(Flstview_history_list_page);
    FAniIndicator1->setObjectName("AniIndicator1");
    FAniIndicator1->hide();
    // The indicator is a child of the list but in no layout, so the list's resizes are watched to
    // centre it again.
    Flstview_history_list_page->installEventFilter(this);

    FStatusBar1 = new QWidget(this);
    FStatusBar1->setObjectName("StatusBar1");
    FStatusBar1->setAttribute(Qt::WA_StyledBackground);
    FStatusBar1->setFixedHeight(30);
    auto *bar = new QHBoxLayout(FStatusBar1);
    bar->setContentsMargins(12, 0, 12, 0);
    bar->setSpacing(6);
    FLabel1 = new QLabel(QStringLiteral("Total:"), FStatusBar1);
    FLabel1->setObjectName("Label1");
    FLabel2 = new QLabel(FStatusBar1);
    FLabel2->setObjectName("Label2");
    bar->addWidget(FLabel1);
    bar->addWidget(FLabel2);
    bar->addStretch(1);
    column->addWidget(FStatusBar1);

    FVeskRestAsync1 = new TVeskRestAsync(this);
    FVeskRestAsync1->setObjectName("VeskRestAsync1");
    FVeskRestAsync1->setIsPeriodic(false);
    FVeskRestAsync1->setAutoStart(false);
    FVeskRestAsync1->setMaxReplyBytes(kHistoryReplyMaxBytes);
    // The session's token, read as each request is made.
    FVeskRestAsync1->setTokenSource(SessionBearerToken);
    FVeskRestAsync1->OnBeforeStart = [this](TVeskRestAsync *sender) { VeskRestAsync1BeforeStart(sender); };
    FVeskRestAsync1->OnParameterization = [this](TVeskRestAsync *sender, TVeskRestRequest &request) {
        VeskRestAsync1Parameterization(sender, request);
    };
    FVeskRestAsync1->OnCompletion = [this](TVeskRestAsync *sender, const TVeskRestResponse &response, bool &repeat,
                                          quint32 count) { VeskRestAsync1Completion(sender, response, repeat, count); };
    FVeskRestAsync1->OnAfterTerminate = [this](TVeskRestAsync *sender) { VeskRestAsync1AfterTerminate(sender); };
}

TfraGensetHistory::~TfraGensetHistory()
{
    // The component goes with us and drops a late answer; no handler may
    // run on what is left of this frame meanwhile.
    FVeskRestAsync1->OnBeforeStart = nullptr;
    FVeskRestAsync1->OnParameterization = nullptr;
    FVeskRestAsync1->OnCompletion = nullptr;
    FVeskRestAsync1->OnAfterTerminate = nullptr;
}

void TfraGensetHistory::Init(const TGensetInfo &Genset_Info)
{
    QString suffix;
    try {
        suffix = NotificationsListSuffix(Genset_Info.GetID());
    } catch (const std::exception &) {
        // An entry without a readable identifier has no history to ask for.
    }
    // For the same genset the old events stay up until a new answer replaces them.
    if (suffix != FResourceSuffix) {
        // Another genset's events must not stand under this one (nor those
        // of a reply still being read).
        ++FReplyGeneration;
        Flstview_history_list_page->SetItems({});
        FLabel2->clear();
    }
    FCalvorInfo = Genset_Info;
    // Stored before Update, because the parameterization handler reads it when the request is
    // made.
    FResourceSuffix = suffix;
    Update();
}

void TfraGensetHistory::Update()
{
    StartRequest();
}

void TfraGensetHistory::StartPeriodicUpdate()
{
    // Set before the start, because the completion handler reads it to decide on a repeat.
    FIsRunningPeriodicUpdate = true;
    StartRequest();
}

// Cancels nothing: an answer in flight is still shown, and its completion then asks for a repeat
// only if it is stale.
void TfraGensetHistory::StopPeriodicUpdate()
{
    FIsRunningPeriodicUpdate = false;
}

void TfraGensetHistory::StartRequest()
{
    if (FResourceSuffix.isEmpty())
        return;
    try {
        FVeskRestAsync1->Start();
    } catch (const std::exception &error) {
        // The before-start handler may have shown the indicator already, and a start that failed
        // may bring no later call to hide it.
        HideIndicator();
        qWarning("Event history: request not started: %s", error.what());
    }
}

void TfraGensetHistory::VeskRestAsync1BeforeStart(TVeskRestAsync *Sender)
{
    Sender->setBaseURL(dmRest ? dmRest->BaseURL() : QString());
    Sender->setInterval(FRepeatIntervalMs);
    ShowIndicator();
}

void TfraGensetHistory::VeskRestAsync1Parameterization(TVeskRestAsync *Sender, TVeskRestRequest &RestRequest)
{
    RestRequest.ResourceSuffix = FResourceSuffix;
    // While a request runs, FRequestedSuffix must keep naming that one. If genset 42 is asked for
    // and Init switches to 43, the completion then finds 42's suffix against 43's, drops the
    // answer and repeats.
    if (!Sender->IsRequestInFlight())
        FRequestedSuffix = FResourceSuffix; // this one is sent
}

void TfraGensetHistory::VeskRestAsync1Completion(TVeskRestAsync *, const TVeskRestResponse &RestResponse,
                                                 bool &HasToRepeat, quint32)
{
    // A reply about the genset shown before the last Init is not shown; the
    // genset now shown is asked for instead.
    const bool stale = FRequestedSuffix != FResourceSuffix;
    if (!stale && RestResponse.StatusCode == 200) {
        HideIndicator();
        // A page of 5000 events takes longer to read than the window may
        // wait: it is read on the pool and shown when read, unless a newer
        // reply or another genset came meanwhile.
        const quint64 generation = ++FReplyGeneration;
        const QString suffix = FResourceSuffix;
        ++FRepliesBeingRead;
        RunOffThread(this, "TfraGensetHistory::ReadHistoryReply",
                     [content = RestResponse.Content] { return ReadHistoryReply(content); },
                     [this, generation, suffix](THistoryReply reply) {
                         --FRepliesBeingRead;
                         if (generation == FReplyGeneration && suffix == FResourceSuffix)
                             ShowReply(reply);
                     });
    }
    // A stale answer asks for a repeat even with periodic updates off, since it told nothing about
    // the genset now shown.
    HasToRepeat = FIsRunningPeriodicUpdate || stale;
}

// A part missing from the reply leaves what is shown as it was; an empty event array clears the
// list.
void TfraGensetHistory::ShowReply(const THistoryReply &Reply)
{
    if (Reply.Length)
        FLabel2->setText(*Reply.Length);
    if (Reply.Events)
        Flstview_history_list_page->SetItems(*Reply.Events);
}

void TfraGensetHistory::VeskRestAsync1AfterTerminate(TVeskRestAsync *)
{
    // Covers the endings in which the completion handler left the indicator up: another status or
    // a stale answer.
    HideIndicator();
}

void TfraGensetHistory::ShowIndicator()
{
    PlaceIndicator();
    FAniIndicator1->show();
    FAniIndicator1->raise();
    FAniIndicator1->StartAnimation();
}

void TfraGensetHistory::HideIndicator()
{
    FAniIndicator1->StopAnimation();
    FAniIndicator1->hide();
}

void TfraGensetHistory::PlaceIndicator()
{
    QRect box(QPoint(), FAniIndicator1->size());
    box.moveCenter(Flstview_history_list_page->rect().center());
    FAniIndicator1->setGeometry(box);
}

bool TfraGensetHistory::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Flstview_history_list_page && event->type() == QEvent::Resize)
        PlaceIndicator();
    // The base result is passed on, so the list still handles its own resize.
    return QWidget::eventFilter(watched, event);
}
