#include "Calvor.Desktop.Genset.List.h"

#include "Calvor.Desktop.DataModule.CheckConnection.h"
#include "Calvor.Desktop.DataModule.Login.h"
#include "Calvor.Desktop.Genset.Delete.h"
#include "Calvor.Desktop.Genset.List.Rules.h"
#include "uOffThread.h"
#include "Calvor.Desktop.Genset.delete.list.h"
#include "Calvor.FrameStand.h"
#include "Frame.Genset.AddBox.h"
#include "uFreedMemory.h"
#include "uCellGridLayout.h"
#include "uGuardedCall.h"
#include "uHttpAsync.h"
#include "uHttpClient.h"
#include "uStandWidgets.h"
#include "uThemes.h"
#include "uVendorRequest.h"
#include "udmRest.h"
#include "vesk.ksLoadingIndicator.h"


#include <QAbstractAnimation>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace {

// A label that reports clicks ("+ ADICIONAR GERADOR").
class TClickableLabel : public QLabel
{
public:
    TClickableLabel(const QString &text, QWidget *parent, std::function<void()> onClick)
        : QLabel(text, parent)
        , FOnClick(std::move(onClick))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QLabel::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            Guarded::Show(FOnClick);
    }

private:
    std::function<void()> FOnClick;
};

QToolButton *NewHeaderButton(const QString &name, const QString &text, const QString &standStyle, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setProperty("standStyle", standStyle);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setMinimumSize(90, 36);
    button->hide(); // shown by Init and the replies, by the user's rights
    return button;
}

const char *const kListStyleSheet = R"(
QToolButton[standStyle="addtoolbuttonmultiview"], QToolButton[standStyle="trashtoolbuttonmultiview"] {
    color: #FFFFFF; background-color: #1E90FF; border: none; border-radius: 4px;
    font-size: 14px; padding: 0 14px;
}
QToolButton[standStyle="trashtoolbuttonmultiview"] { background-color: #E53935; }
QToolButton[standStyle="addtoolbuttonmultiview"]:hover { background-color: #3AA0FF; }
QToolButton[standStyle="trashtoolbuttonmultiview"]:hover { background-color: #EF5350; }
#VertScrollBox1, #VertScrollBox1 > QWidget > QWidget, #GridLayout1 { background: transparent; border: none; }
#tabitemNoGenset QLabel#lblNoGensetCaption { color: #FFFFFF; font-size: 28px; }
#Rectangle4 { background-color: #23272F; border: 1px dashed #3A404C; border-radius: 8px; }
#Label3 { color: #23B3FF; font-size: 18px; font-weight: bold; }
QRadioButton { color: #ECEFF4; font-size: 14px; }
)";

// Cards made at once when a build starts: the first ones in sight show with
// the reply, and the rest follow slice by slice.
constexpr int kCardsAtOnce = 4;

} // namespace

TFrameGensetList::TFrameGensetList(QWidget *parent, const TGensetListConfig &config)
    : TfraHeader(parent)
    , FConfig(config)
{
    setObjectName("FrameGensetList1");
    // The main window leaves this screen's theme to it (uThemes): its parts
    // wear the theme and the list's own rules, and the cards, hundreds of
    // widgets each, stay out of every style sheet.
    setProperty("themesItsParts", true);
    lblHeader()->setText(QStringLiteral("Geradores"));

    FbtnAddGenset = NewHeaderButton("btnAddGenset", QStringLiteral("Adicionar"), "addtoolbuttonmultiview", lytHeaderRight());
    FbtnRemoveGenset = NewHeaderButton("btnRemoveGenset", QStringLiteral("Remover"), "trashtoolbuttonmultiview", lytHeaderRight());
    HeaderRightLayout()->addWidget(FbtnAddGenset);
    HeaderRightLayout()->addWidget(FbtnRemoveGenset);
    connect(FbtnAddGenset, &QToolButton::clicked, this, [this] { Guarded::Show([this] { btnAddGensetClick(); }); });
    connect(FbtnRemoveGenset, &QToolButton::clicked, this, [this] { Guarded::Show([this] { btnRemoveGensetClick(); }); });

    BuildTabs();
    const QString sheet = ThemeStyleSheet(TTheme::Dark) + QLatin1Char('\n') + QString::fromLatin1(kListStyleSheet);
    for (QWidget *part : std::initializer_list<QWidget *> {rctnglHeader(), FrbtAll, FrbtOnline, FtabitemNoGenset,
                                                           FVertScrollBox1->verticalScrollBar()})
        part->setStyleSheet(sheet);

    FksLoadingIndicator1 = new TVeskksLoadingIndicator(this);
    FksLoadingIndicator1->setObjectName("ksLoadingIndicator1");

    FBuildJob = new TSlicedJob(this);
}

TFrameGensetList::~TFrameGensetList()
{
    // Cards belong to the shared stand; they go with the screen.
    FIsClosingApp = true;
    CloseCards();
    for (const QPointer<TFrameInfo> &info : std::as_const(FClosingStands))
        if (info)
            info->Close();
}

void TFrameGensetList::BuildTabs()
{
    FtabctrlGensetList = new QStackedWidget(this);
    FtabctrlGensetList->setObjectName("tabctrlGensetList");
    ContentLayout()->addWidget(FtabctrlGensetList, 1);

    FtabitemShowGensets = new QWidget(FtabctrlGensetList);
    FtabitemShowGensets->setObjectName("tabitemShowGensets");
    auto *showColumn = new QVBoxLayout(FtabitemShowGensets);
    showColumn->setContentsMargins(20, 4, 10, 10);
    auto *filterRow = new QHBoxLayout;
    FrbtAll = new QRadioButton(QStringLiteral("Exibir todos"), FtabitemShowGensets);
    FrbtAll->setObjectName("rbtAll");
    FrbtOnline = new QRadioButton(QStringLiteral("Exibir somente online"), FtabitemShowGensets);
    FrbtOnline->setObjectName("rbtOnline");
    FrbtOnline->setChecked(true);
    // One group for the two: left to find each other, a radio button looks
    // for its fellows among every object under its parent (the page, with
    // every card on it) when it is pressed, takes the focus or is checked.
    auto *filter = new QButtonGroup(FtabitemShowGensets);
    filter->setObjectName("grpFilter");
    filter->addButton(FrbtAll);
    filter->addButton(FrbtOnline);
    filterRow->addWidget(FrbtAll);
    filterRow->addSpacing(16);
    filterRow->addWidget(FrbtOnline);
    filterRow->addStretch(1);
    showColumn->addLayout(filterRow);

    FVertScrollBox1 = new QScrollArea(FtabitemShowGensets);
    FVertScrollBox1->setObjectName("VertScrollBox1");
    FVertScrollBox1->setWidgetResizable(true);
    FVertScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FVertScrollBox1->setFrameShape(QFrame::NoFrame);
    FGridLayout1 = new QWidget;
    FGridLayout1->setObjectName("GridLayout1");
    FGrid = new TCellGridLayout(QSize(440, 486), FGridLayout1);
    FGrid->setSpacing(10);
    FVertScrollBox1->setWidget(FGridLayout1);
    // The window's background shows through (no style sheet paints it), and
    // nothing else lies under the cards: they fade in under a cover of the
    // window's colour, not each through an opacity effect.
    FVertScrollBox1->viewport()->setAutoFillBackground(false);
    FGridLayout1->setAutoFillBackground(false);
    FGridLayout1->setProperty(StandPlainBackdrop, true);
    connect(FVertScrollBox1->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { ShowHeldReadouts(); });
    FVertScrollBox1->viewport()->installEventFilter(this);
    FGridLayout1->installEventFilter(this);
    showColumn->addWidget(FVertScrollBox1, 1);
    FtabctrlGensetList->addWidget(FtabitemShowGensets);

    FtabitemNoGenset = new QWidget(FtabctrlGensetList);
    FtabitemNoGenset->setObjectName("tabitemNoGenset");
    auto *noColumn = new QVBoxLayout(FtabitemNoGenset);
    noColumn->setContentsMargins(20, 20, 20, 20);
    auto *caption = new QLabel(QStringLiteral("Geradores"), FtabitemNoGenset);
    caption->setObjectName("lblNoGensetCaption");
    caption->setAlignment(Qt::AlignHCenter);
    noColumn->addWidget(caption);
    FRectangle4 = new QWidget(FtabitemNoGenset);
    FRectangle4->setObjectName("Rectangle4");
    FRectangle4->setAttribute(Qt::WA_StyledBackground);
    FRectangle4->setFixedSize(360, 120);
    auto *panel = new QVBoxLayout(FRectangle4);
    FLabel3 = new TClickableLabel(QStringLiteral("+ ADICIONAR GERADOR"), FRectangle4, [this] { Label3Click(); });
    FLabel3->setObjectName("Label3");
    FLabel3->setAlignment(Qt::AlignCenter);
    panel->addWidget(FLabel3);
    noColumn->addWidget(FRectangle4, 0, Qt::AlignHCenter);
    noColumn->addStretch(1);
    FtabctrlGensetList->addWidget(FtabitemNoGenset);
}

TFrameStand *TFrameGensetList::GensetStand() const
{
    return FrameStandContainer ? FrameStandContainer->frmstndGensetsList() : nullptr;
}

std::shared_ptr<const IJWTSession> TFrameGensetList::Session() const
{
    return dmLogin ? dmLogin->ClientSession() : nullptr;
}

QString TFrameGensetList::SessionToken() const
{
    // Read for every request, so a renewed token is used from the next poll on.
    const std::shared_ptr<const IJWTSession> session = Session();
    return session ? session->Token() : QString();
}

// ---- screen ---------------------------------------------------------------------------

void TFrameGensetList::Init()
{
    const bool cloud = dmCheckInternet && dmCheckInternet->Use_Vesk_Server();
    const std::shared_ptr<const IJWTSession> session = Session();
    FRectangle4->setVisible(IsAddPanelVisible(cloud));
    FbtnRemoveGenset->setVisible(SeesAllGensets(session));
    FbtnAddGenset->setVisible(IsAddGensetVisible(session, cloud));

    FtabctrlGensetList->setCurrentWidget(FtabitemShowGensets);
    FIs_Running = true;
    FIsClosingApp = false;
    lblHeader()->setText(QStringLiteral("Geradores"));

    if (FInitialised)
        return;
    FInitialised = true;
    FCalvor_Info_Set.clear();
    FCalvor_Info_Obj_List.clear();
    FBaseURL = dmRest ? dmRest->BaseURL() : QString();
    FTimer_Refresh_List = new QTimer(this);
    FTimer_Refresh_List->setObjectName("FTimer_Refresh_List");
    FTimer_Refresh_List->setSingleShot(true); // re-armed by the end of each request
    FTimer_Refresh_List->setInterval(FConfig.RefreshIntervalMs);
    FTimer_Refresh_List->setTimerType(Qt::PreciseTimer); // a coarse timer may fire 5% early
    connect(FTimer_Refresh_List, &QTimer::timeout, this, [this] { On_Refresh_List_Timer(); });
    FTimer_Refresh_List->start();
    FksLoadingIndicator1->ShowLoading();
}

void TFrameGensetList::RestartAllUpdate()
{
    FIs_Running = true;
    if (FTimer_Refresh_List && !FTimer_Refresh_List->isActive() && !FThreadRest && !FIsClosingApp)
        On_Refresh_List_Timer();
    for (TfraGensetInfo *card : Cards())
        card->StartUpdate();
    // Left covered under another page, the cards held their readouts back
    // (they get no show event when it goes).
    QueueShowHeldReadouts();
}

void TFrameGensetList::StopAllUpdate()
{
    FIs_Running = false;
    // A poll waiting for its tick would be one request too many.
    if (FTimer_Refresh_List)
        FTimer_Refresh_List->stop();
    for (TfraGensetInfo *card : Cards())
        card->StopUpdate();
    for (TPendingCard &pending : FPendingCards)
        pending.Calls.append(std::nullopt);
}

void TFrameGensetList::CloseAll()
{
    if (FTimer_Refresh_List)
        FTimer_Refresh_List->stop();
    FksLoadingIndicator1->HideLoading();
    FIsClosingApp = true;
    CloseCards();
    if (FFrameInfoGensetList)
        FFrameInfoGensetList->Close();
    // The request in flight is not waited for: its reply finds the screen
    // closing and is dropped, and its end re-arms nothing.
}

// ---- poll -----------------------------------------------------------------------------

void TFrameGensetList::On_Refresh_List_Timer()
{
    FTimer_Refresh_List->stop();
    if (FThreadRest || !FInitialised)
        return;

    TVendorRequest request;
    request.BaseUrl = FBaseURL;
    request.Segments = {QStringLiteral("Devices"), QStringLiteral("DESKTOP")};
    request.MaxReplyBytes = kGensetListReplyMaxBytes;
    request.Token = [this] { return SessionToken(); };
    request.TimeoutMs = FConfig.RequestTimeoutMs;

    FThreadRest = std::make_unique<QObject>();
    const QPointer<QObject> context(FThreadRest.get());
    HttpAsync::instance().submit(VendorHttpRequest(request), context, [this, context](const HttpReply &reply) {
        if (reply.hasAnswer() && ReadOffThread(reply.status, reply.body, context))
            return; // shown, and the poll re-armed, once read
        if (reply.hasAnswer())
            DevicesListReceived(reply.status, reply.body);
        if (context) // neither replaced nor freed by what the reply did
            RequestThreadTerminated();
    });
}

bool TFrameGensetList::ReadOffThread(int status, const QByteArray &body, const QPointer<QObject> &context)
{
    if (status != 200 || FIsClosingApp || QCoreApplication::closingDown())
        return false;
    const bool onlineOnly = FrbtOnline->isChecked();
    if (FLastList && FLastList->Body == body && FLastList->OnlineOnly == onlineOnly)
        return false; // read as it was last time
    // The list of a large fleet takes longer to read than the window may
    // wait: it is read on the pool, the request counting as in flight
    // until the list is shown.
    RunOffThread(context, "TFrameGensetList::ReadGensetListBody",
                 [body, onlineOnly] {
                     // An entry that cannot be read drops the reply; the poll goes on.
                     std::optional<TGensetListRead> read;
                     Guarded::Log("TFrameGensetList::DevicesListReceived",
                                  [&] { read = ReadGensetListBody(body, onlineOnly); });
                     return read;
                 },
                 [this, context, body, onlineOnly](std::optional<TGensetListRead> read) {
                     if (read && !read->NoGenset)
                         KeepList(std::move(*read), body, onlineOnly);
                     if (read && (read->NoGenset || FrbtOnline->isChecked() == onlineOnly))
                         DevicesListReceived(200, body);
                     if (context)
                         RequestThreadTerminated();
                 });
    return true;
}

void TFrameGensetList::RequestThreadTerminated()
{
    FThreadRest.reset();
    if (FIs_Running && !FIsClosingApp && FTimer_Refresh_List)
        FTimer_Refresh_List->start();
}

void TFrameGensetList::DevicesListReceived(int status, const QByteArray &body)
{
    if (FIsClosingApp || QCoreApplication::closingDown())
        return;
    if (status != 200)
        return;
    // A reply that cannot be shown is dropped; the next poll tries again.
    Guarded::Log("TFrameGensetList::DevicesListReceived", [&] {
            const bool onlineOnly = FrbtOnline->isChecked();
            // The list seldom changes from one poll to the next: a reply equal
            // to the last one read, under the same filter, reads as it did then.
            if (!FLastList || FLastList->Body != body || FLastList->OnlineOnly != onlineOnly) {
                // Everything is read before anything changes: an entry that
                // cannot be read drops the whole reply and leaves the screen as
                // it was.
                std::optional<TGensetListRead> read = ReadGensetListBody(body, onlineOnly);
                if (!read)
                    return;
                if (read->NoGenset) {
                    ShowNoGenset();
                    return;
                }
                KeepList(std::move(*read), body, onlineOnly);
            }
            const QList<TGensetInfo> &entries = FLastList->Entries;
            const QStringList &keys = FLastList->Keys;
            const bool changed = !SameGensetKeys(FCalvor_Info_Set, keys);

            FtabctrlGensetList->setCurrentWidget(FtabitemShowGensets);
            FCalvor_Info_Obj_List = entries;
            if (changed) {
                FCalvor_Info_Set = QSet<QString>(keys.begin(), keys.end());
                RebuildFrames();
            } else {
                Update_List_Of_Frames();
            }
            FbtnRemoveGenset->setVisible(IsRemoveGensetVisible(Session(), !FCalvor_Info_Obj_List.isEmpty()));
            // A build still under way hides the overlay when it ends.
            if (FPendingCards.isEmpty())
                FksLoadingIndicator1->HideLoading();
    });
}

void TFrameGensetList::KeepList(TGensetListRead read, const QByteArray &body, bool onlineOnly)
{
    TReadGensetList kept;
    kept.Entries = std::move(read.Entries);
    kept.Keys = std::move(read.Keys);
    kept.Body = body;
    kept.OnlineOnly = onlineOnly;
    FLastList = std::move(kept);
}

void TFrameGensetList::ShowNoGenset()
{
    FbtnRemoveGenset->hide();
    CloseCards();
    FCalvor_Info_Set.clear();
    FCalvor_Info_Obj_List.clear();
    FksLoadingIndicator1->HideLoading();
    FtabctrlGensetList->setCurrentWidget(FtabitemNoGenset);
}

// ---- cards ----------------------------------------------------------------------------

QList<TfraGensetInfo *> TFrameGensetList::Cards() const
{
    QList<TfraGensetInfo *> cards;
    if (TFrameStand *stand = GensetStand())
        for (TFrameInfo *info : stand->FrameInfos())
            if (auto *card = info->FrameAs<TfraGensetInfo>(); card && !card->Is_Closed())
                cards.append(card);
    return cards;
}

void TFrameGensetList::ShowHeldReadouts()
{
    FShowHeldQueued = false;
    for (TfraGensetInfo *card : Cards())
        card->ShowHeldReadouts();
}

void TFrameGensetList::QueueShowHeldReadouts()
{
    if (FShowHeldQueued)
        return;
    FShowHeldQueued = true;
    QTimer::singleShot(0, this, [this] { ShowHeldReadouts(); });
}

bool TFrameGensetList::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == FGridLayout1 || watched == FVertScrollBox1->viewport()) &&
        (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        QueueShowHeldReadouts();
    return TfraHeader::eventFilter(watched, event);
}

void TFrameGensetList::CloseCards()
{
    // Closing is at once (no request of a closed card is sent or answered
    // any more, and the grid no longer shows it); freeing the widgets is
    // work for the slices.
    FPendingCards.clear();
    TFrameStand *stand = GensetStand();
    if (!stand)
        return;
    QSet<const QWidget *> setAside;
    for (TFrameInfo *info : stand->FrameInfos()) {
        auto *card = info->FrameAs<TfraGensetInfo>();
        if (card && card->Is_Closed())
            continue;
        if (card)
            card->CloseAll();
        if (QWidget *cardStand = info->Stand()) {
            SetAside(cardStand);
            setAside.insert(cardStand);
        }
        FClosingStands.append(info);
    }
    FGrid->TakeWidgets(setAside);
    if (!FClosingStands.isEmpty())
        StartBuild();
}

void TFrameGensetList::SetAside(QWidget *cardStand) const
{
    // Hiding a stand walks every widget of its card, hundreds of them: for
    // a whole list that would hold the window. Out of the grid (left of
    // it), the grid's own rectangle clips the stand away at once; the
    // slices free it from there.
    cardStand->move(-cardStand->width() - FGrid->spacing(), 0);
}

void TFrameGensetList::RebuildFrames()
{
    TFrameStand *stand = GensetStand();
    if (!stand)
        return;
    FksLoadingIndicator1->LoadingText()->setText(QStringLiteral("Atualizando geradores..."));
    FksLoadingIndicator1->ShowLoading();

    CloseCards();
    const std::shared_ptr<const IJWTSession> session = Session();
    for (const TGensetInfo &entry : FCalvor_Info_Obj_List)
        if (IsGensetShown(session, entry))
            FPendingCards.append(TPendingCard{{entry}});
    // The first cards at once, the rest in slices from the top down: the
    // cards in sight come first. (Switching the grid's updates off and on
    // would walk every widget of every card.)
    try {
        for (int made = 0; made < kCardsAtOnce && !FPendingCards.isEmpty(); ++made)
            CreateCard(FPendingCards.takeFirst());
    } catch (...) {
        FPendingCards.clear();
        FinishBuild();
        throw;
    }
    if (FPendingCards.isEmpty())
        FinishBuild();
    else
        StartBuild();
}

void TFrameGensetList::CreateCard(const TPendingCard &pending)
{
    TFrameInfo *info = GensetStand()->NewFrame<TfraGensetInfo>(FGridLayout1, QStringLiteral("stand1"));
    auto *card = info->FrameAs<TfraGensetInfo>();
    if (FGrid->CellSize() != card->sizeHint()) // every card has the same size
        FGrid->setCellSize(card->sizeHint());
    info->Stand()->setFixedSize(FGrid->CellSize());
    card->Init();
    for (const std::optional<TGensetInfo> &call : pending.Calls) {
        if (call)
            card->UpdateInfo(*call);
        else
            card->StopUpdate();
    }
    card->SetOnConfigGenset([this](const TGensetInfo &genset, TProduct_ID product) {
        DoGensetConfig(genset, product);
    });
    const bool inSight = IsPlaceInSight(int(Cards().size()) - 1); // its place among the cards shown
    info->Show();
    // A card that comes out of sight (below the view) skips its fade-in:
    // nobody sees it, and while it lasts the card is drawn through an
    // opacity effect.
    if (!inSight)
        if (auto *fade = info->findChild<QAbstractAnimation *>())
            fade->setCurrentTime(fade->totalDuration());
    // Laid out here, inside its slice: left to the window's next layout
    // pass, the cards of several slices would be laid out together.
    FGrid->activate();
}

bool TFrameGensetList::IsPlaceInSight(int index) const
{
    // Where the grid will put the card with this index, against the part
    // of the grid the view shows.
    const QWidget *view = FVertScrollBox1->viewport();
    const QSize item = FGrid->CellSize();
    const int columns = FGrid->Columns(view->width());
    const int top = FGrid->contentsMargins().top() + (index / columns) * (item.height() + FGrid->spacing());
    const int shownTop = FVertScrollBox1->verticalScrollBar()->value();
    return top < shownTop + view->height() && top + item.height() > shownTop;
}

void TFrameGensetList::StartBuild()
{
    // A run going on takes the new cards and stands too.
    if (FBuildJob->IsRunning())
        return;
    FGrowGrid = false;
    FBuildJob->Start([this] { return GuardedBuildUnit(); }, FConfig.BuildSliceMs, [this] { BuildEnded(); },
                     [this] { BuildSliceEnded(); });
}

TSliceStep TFrameGensetList::GuardedBuildUnit()
{
    TSliceStep step = TSliceStep::Done;
    bool failed = true;
    Guarded::Log("TFrameGensetList::BuildSlice", [&] {
        step = BuildUnit();
        failed = false;
    });
    // What is left waits for the next rebuild or close, which start the
    // build again.
    if (failed)
        FBuildJob->Stop();
    return step;
}

TSliceStep TFrameGensetList::BuildUnit()
{
    if (FIsClosingApp)
        FPendingCards.clear();
    // Closed cards go first, so that their memory is there for the new ones.
    // Their stands are freed here, inside the slice (the stand then forgets
    // them), rather than all together by the next pass of the event loop.
    if (!FClosingStands.isEmpty()) {
        const QPointer<TFrameInfo> info = FClosingStands.takeFirst();
        if (info)
            delete info->Stand();
        FFreedSinceTrim = true;
        return IsBuilding() ? TSliceStep::More : TSliceStep::Done;
    }
    if (FPendingCards.isEmpty())
        return TSliceStep::Done;
    CreateCard(FPendingCards.takeFirst());
    if (FPendingCards.isEmpty()) {
        FinishBuild();
        return TSliceStep::Done;
    }
    FGrowGrid = true;
    return TSliceStep::More;
}

void TFrameGensetList::BuildSliceEnded()
{
    // Only a slice that made cards changes the grid; one that only freed
    // closed cards leaves its height as it was.
    if (!FGrowGrid)
        return;
    FGrowGrid = false;
    GrowGrid();
}

void TFrameGensetList::BuildEnded()
{
    FGrowGrid = false;
    if (!FFreedSinceTrim)
        return;
    // What the closed cards left free goes back to the system once the new
    // ones are made, in a pass of its own.
    FFreedSinceTrim = false;
    QTimer::singleShot(0, this, [] { ReturnFreedMemory(); });
}

void TFrameGensetList::FinishBuild()
{
    FksLoadingIndicator1->HideLoading();
    FrameResize();
}

void TFrameGensetList::Update_List_Of_Frames()
{
    // No updates-off bracket here: switching updates off and on walks every
    // widget of every card, and the cards' repaints are batched by the event
    // loop anyway.
    const QList<TfraGensetInfo *> cards = Cards();
    // Several entries with one serial number: the last one wins, as when
    // each is handed to the card in turn.
    QHash<QString, int> bySerial;
    bySerial.reserve(FCalvor_Info_Obj_List.size());
    for (int i = 0; i < FCalvor_Info_Obj_List.size(); ++i)
        bySerial.insert(FCalvor_Info_Obj_List.at(i).GetSerial_Number(), i);
    for (TfraGensetInfo *card : cards) {
        const auto found = bySerial.constFind(card->Serial_Number());
        if (found != bySerial.constEnd())
            card->UpdateInfo(FCalvor_Info_Obj_List.at(found.value()));
    }
    // Cards still to be made get what they would have got.
    for (TPendingCard &pending : FPendingCards) {
        const std::optional<TGensetInfo> &first = pending.Calls.first();
        const auto found = bySerial.constFind(first->GetSerial_Number());
        if (found != bySerial.constEnd())
            pending.Calls.append(FCalvor_Info_Obj_List.at(found.value()));
    }
}

void TFrameGensetList::DoGensetConfig(const TGensetInfo &info, TProduct_ID product)
{
    if (FOnGensetConfig)
        FOnGensetConfig(info, product);
}

void TFrameGensetList::FrameResize()
{
    // The grid's height follows its rows (the layout's height for the
    // width), so the scroll box scrolls over all of them.
    if (FGrid->count() == 0)
        return;
    FGridLayout1->setMinimumHeight(FGrid->heightForWidth(FVertScrollBox1->viewport()->width()));
    FVertScrollBox1->updateGeometry();
}

void TFrameGensetList::GrowGrid()
{
    // While cards are added the grid grows with them, so the view scrolls
    // over those made; the rest of the window is laid out again once, when
    // the build ends (FrameResize), not after every slice.
    FGridLayout1->setMinimumHeight(FGrid->heightForWidth(FVertScrollBox1->viewport()->width()));
}

void TFrameGensetList::resizeEvent(QResizeEvent *event)
{
    TfraHeader::resizeEvent(event);
    FrameResize();
}

// ---- add and remove -------------------------------------------------------------------

QWidget *TFrameGensetList::BoxParent() const
{
    return window();
}

void TFrameGensetList::btnAddGensetClick()
{
    TFrameStand *dialogs = FrameStandContainer->ResetDialogs();
    dialogs->CommonActions().Add(QStringLiteral("Save*"), [](TFrameInfo *info) {
        auto *box = info->FrameAs<TframeAddGensetBox>();
        if (!box)
            return;
        const QPointer<TFrameInfo> shown(info);
        box->TryCheck([shown](TAddDeviceAnswer answer) {
            if (answer == AD_SUCCESS && shown)
                shown->Hide([info = shown.data()] { info->Close(); });
        });
    });
    TFrameInfo *info = dialogs->NewFrame<TframeAddGensetBox>(BoxParent(), QStringLiteral("lightBoxAddCalvor"));
    info->Show();
}

void TFrameGensetList::Label3Click()
{
    btnAddGensetClick();
}

void TFrameGensetList::btnRemoveGensetClick()
{
    TFrameStand *stand = FrameStandContainer->frameStandLightBoxDeleteList();
    if (!FDeleteListStandReady) {
        FDeleteListStandReady = true;
        stand->SetDefaultParent(BoxParent());
        stand->CommonActions().Add(QStringLiteral("Close*"), [](TFrameInfo *info) { info->Close(); });
    }
    TFrameInfo *info = stand->NewFrame<TfraGensetList>();
    FFrameInfoGensetList = info;
    auto *list = info->FrameAs<TfraGensetList>();
    list->Init(FCalvor_Info_Obj_List);
    list->setOnClick([this](int id) { OnRemove(id); });
    info->Show();
}

void TFrameGensetList::OnRemove(int Id_Genset)
{
    TFrameStand *dialogs = FrameStandContainer->ResetDialogs();
    QPointer<TFrameGensetList> self(this);
    dialogs->CommonActions().Add(QStringLiteral("Delete*"), [self](TFrameInfo *info) {
        auto *box = info->FrameAs<TFrameGensetDelete>();
        if (!box)
            return;
        const QPointer<TFrameInfo> shown(info);
        box->TryDeleteGenset([self, shown](bool removed) {
            if (!removed)
                return;
            if (self && self->FFrameInfoGensetList)
                self->FFrameInfoGensetList->Close();
            if (shown)
                shown->Hide([info = shown.data()] { info->Close(); });
        });
    });
    TFrameInfo *info = dialogs->NewFrame<TFrameGensetDelete>(BoxParent(), QStringLiteral("lightBoxDeleteCalvor"));
    info->FrameAs<TFrameGensetDelete>()->Init(QString::number(Id_Genset));
    info->Show();
}
