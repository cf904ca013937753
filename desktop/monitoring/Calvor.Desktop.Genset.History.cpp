#include "Calvor.Desktop.Genset.History.h"

#include "uAniIndicator.h"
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

QString NotificationsListSuffix(qint32 GensetID)
{
    return QStringLiteral("NotificationsList\\%1\\5000\\1\\DESKTOP").arg(GensetID);
}

QString JsonTextWithoutQuotes(const QJsonValue &value)
{
    const QString text = JsonValueText(value);
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        return text.mid(1, text.size() - 2);
    return text;
}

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

    lstview_history_list_page = new TTextDetailListView(HistoryItemAppearance(), this);
    lstview_history_list_page->setObjectName("lstview_history_list_page");
    column->addWidget(lstview_history_list_page, 1);

    AniIndicator1 = new TAniIndicator(lstview_history_list_page);
    AniIndicator1->setObjectName("AniIndicator1");
    AniIndicator1->hide();
    lstview_history_list_page->installEventFilter(this);

    StatusBar1 = new QWidget(this);
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setAttribute(Qt::WA_StyledBackground);
    StatusBar1->setFixedHeight(30);
    auto *bar = new QHBoxLayout(StatusBar1);
    bar->setContentsMargins(12, 0, 12, 0);
    bar->setSpacing(6);
    Label1 = new QLabel(QStringLiteral("Total:"), StatusBar1);
    Label1->setObjectName("Label1");
    Label2 = new QLabel(StatusBar1);
    Label2->setObjectName("Label2");
    bar->addWidget(Label1);
    bar->addWidget(Label2);
    bar->addStretch(1);
    column->addWidget(StatusBar1);

    VeskRestAsync1 = new TVeskRestAsync(this);
    VeskRestAsync1->setObjectName("VeskRestAsync1");
    VeskRestAsync1->setIsPeriodic(false);
    VeskRestAsync1->setAutoStart(false);
    VeskRestAsync1->OnBeforeStart = [this](TVeskRestAsync *sender) { VeskRestAsync1BeforeStart(sender); };
    VeskRestAsync1->OnParameterization = [this](TVeskRestAsync *sender, TVeskRestRequest &request) {
        VeskRestAsync1Parameterization(sender, request);
    };
    VeskRestAsync1->OnCompletion = [this](TVeskRestAsync *sender, const TVeskRestResponse &response, bool &repeat,
                                          quint32 count) { VeskRestAsync1Completion(sender, response, repeat, count); };
    VeskRestAsync1->OnAfterTerminate = [this](TVeskRestAsync *sender) { VeskRestAsync1AfterTerminate(sender); };
}

TfraGensetHistory::~TfraGensetHistory()
{
    // The component goes with us and drops a late answer; no handler may
    // run on what is left of this frame meanwhile.
    VeskRestAsync1->OnBeforeStart = nullptr;
    VeskRestAsync1->OnParameterization = nullptr;
    VeskRestAsync1->OnCompletion = nullptr;
    VeskRestAsync1->OnAfterTerminate = nullptr;
}

void TfraGensetHistory::Init(const TGensetInfo &Genset_Info)
{
    QString suffix;
    try {
        suffix = NotificationsListSuffix(Genset_Info.GetID());
    } catch (const std::exception &) {
        // An entry without a readable identifier has no history to ask for.
    }
    if (suffix != FResourceSuffix) {
        // Another genset's events must not stand under this one.
        lstview_history_list_page->SetItems({});
        Label2->clear();
    }
    FCalvorInfo = Genset_Info;
    FResourceSuffix = suffix;
    Update();
}

void TfraGensetHistory::Update()
{
    StartRequest();
}

void TfraGensetHistory::StartPeriodicUpdate()
{
    FIsRunningPeriodicUpdate = true;
    StartRequest();
}

void TfraGensetHistory::StopPeriodicUpdate()
{
    FIsRunningPeriodicUpdate = false;
}

void TfraGensetHistory::StartRequest()
{
    if (FResourceSuffix.isEmpty())
        return;
    try {
        VeskRestAsync1->Start();
    } catch (const std::exception &error) {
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
    // The session's token, read now, goes with the request being built.
    Sender->setToken(SessionBearerToken());
    bool replaced = false;
    for (auto &header : RestRequest.Headers) {
        if (header.first.compare("Authorization", Qt::CaseInsensitive) == 0) {
            header.second = Sender->Token().toUtf8();
            replaced = true;
        }
    }
    if (!replaced)
        RestRequest.AddHeader("Authorization", Sender->Token().toUtf8());
    RestRequest.ResourceSuffix = FResourceSuffix;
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
        const THistoryReply reply = ReadHistoryReply(RestResponse.Content);
        if (reply.Length)
            Label2->setText(*reply.Length);
        if (reply.Events)
            lstview_history_list_page->SetItems(*reply.Events);
    }
    HasToRepeat = FIsRunningPeriodicUpdate || stale;
}

void TfraGensetHistory::VeskRestAsync1AfterTerminate(TVeskRestAsync *)
{
    HideIndicator();
}

void TfraGensetHistory::ShowIndicator()
{
    PlaceIndicator();
    AniIndicator1->show();
    AniIndicator1->raise();
    AniIndicator1->StartAnimation();
}

void TfraGensetHistory::HideIndicator()
{
    AniIndicator1->StopAnimation();
    AniIndicator1->hide();
}

void TfraGensetHistory::PlaceIndicator()
{
    QRect box(QPoint(), AniIndicator1->size());
    box.moveCenter(lstview_history_list_page->rect().center());
    AniIndicator1->setGeometry(box);
}

bool TfraGensetHistory::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lstview_history_list_page && event->type() == QEvent::Resize)
        PlaceIndicator();
    return QWidget::eventFilter(watched, event);
}
