/*
 * Loads the users of the signed-in user's company and shows them as cards that can be sorted by
 * column. A header click or Init triggers a sort action, which calls LoadUsers with the opposite
 * of the direction dmRest holds. The reply is read into a table on a pool thread, and back on the
 * user-interface thread ShowUsers sorts it, keeps the company's rows and makes a card for each.
 * The current sort column and direction live in dmRest, not in this class, so the captions are
 * redrawn from there once a load ends. The cards sit in the users frame stand, which is emptied
 * when a load starts and again before new cards go in.
 */
#include "Calvor.Desktop.Users.List.h"

#include "Calvor.Desktop.DataModule.Login.h"
#include "Calvor.Desktop.Users.Info.h"
#include "Calvor.Desktop.Users.Rules.h"
#include "Calvor.FrameStand.h"
#include "Frame.User.New.h"
#include "uExceptions.h"
#include "uGuardedCall.h"
#include "uBusyRequest.h"
#include "uOffThread.h"
#include "uHttpClient.h"
#include "uRowTable.h"
#include "udmRest.h"
#include "vesk_utils.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

// Both the spacing between cards and the margin below the last one; the height set in ShowUsers
// counts on the two being equal.
constexpr int kCardGap = 12;
constexpr int kBodyMargin = 20; // left and right of the headers and the cards

const char kColumnStyle[] = "QLabel { color: #FFFFFF; font-size: 13px; font-weight: bold; background: transparent; }";

// The label comes without text: the four sortable headers get theirs from RefreshCaptions, the
// access level in the constructor. The width is only a start, as ApplyColumnWidths replaces it.
QLabel *ColumnLabel(const QString &name, int width, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setFixedWidth(width);
    label->setStyleSheet(kColumnStyle);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

// Throws without a container, because AddCard can't go on without a stand; CloseCards and Cards
// check for the container themselves and treat its absence as an empty list.
TFrameStand *UsersStand()
{
    if (!FrameStandContainer)
        throw EArgumentNilException("FrameStandContainer");
    return FrameStandContainer->frmstndUsersList();
}

// Resumes the scroll box's updates however the load ends.
class TUpdatesSuspended
{
public:
    explicit TUpdatesSuspended(QWidget *widget)
        : FWidget(widget)
    {
        FWidget->setUpdatesEnabled(false);
    }
    // Turns updates on whatever their state was before, so two of these nested on one widget would
    // resume painting when the inner one ends. The widget is held by plain pointer and must
    // outlive the object.
    ~TUpdatesSuspended() { FWidget->setUpdatesEnabled(true); }

private:
    QWidget *FWidget;
};

} // namespace

TFrameUsersList::TFrameUsersList(QWidget *parent)
    : TfraHeader(parent)
{
    setObjectName("FrameUsersList1");
    lblHeader()->setText(QStringLiteral("Usuários"));

    FButton1 = new QPushButton(QStringLiteral("Adicionar usuário"), lytHeaderRight());
    FButton1->setObjectName("Button1");
    FButton1->setProperty("primary", true);
    FButton1->setCursor(Qt::PointingHandCursor);
    HeaderRightLayout()->addWidget(FButton1);
    connect(FButton1, &QPushButton::clicked, this, [this] { Guarded::Show([this] { AddUserClick(); }); });

    // The actions must exist before RefreshCaptions runs at the end of the constructor, since it
    // reads the sort field back from each.
    FactSortByName = NewSortAction("actSortByName", SF_NAME);
    FactSortByEmail = NewSortAction("actSortByEmail", SF_EMAIL);
    FactSortByLastLogin = NewSortAction("actSortByLastLogin", SF_LATEST_LOGIN);
    FactSortByNumberOfLogins = NewSortAction("actSortByNumberOfLogins", SF_NUMBER_OF_LOGINS);

    FlytColumns = new QWidget(this);
    FlytColumns->setObjectName("lytColumns");
    FlytColumns->setFixedHeight(36);
    auto *columns = new QHBoxLayout(FlytColumns);
    // Puts the first header above the cards' name column: 20 + 16 + 32 + 12 = 80 pixels, past the
    // body margin, the card's own margin, the avatar and one gap.
    columns->setContentsMargins(kBodyMargin + UserColumns::LeftMargin + UserColumns::Avatar + UserColumns::Spacing, 0,
                                kBodyMargin, 0);
    columns->setSpacing(UserColumns::Spacing);
    FlblName = ColumnLabel("lblName", UserColumns::Name, FlytColumns);
    FlblEmail = ColumnLabel("lblEmail", UserColumns::Email, FlytColumns);
    FlblLatestLogin = ColumnLabel("lblLatestLogin", UserColumns::LatestLogin, FlytColumns);
    FlblNumberOfLogins = ColumnLabel("lblNumberOfLogins", UserColumns::NumberOfLogins, FlytColumns);
    FlblPermission = ColumnLabel("lblPermission", UserColumns::Permission, FlytColumns);
    FlblPermission->setText(QStringLiteral("Nível de acesso"));
    // Matches the widths the labels were just given, so the comparison in ApplyColumnWidths is
    // right from the first call.
    FColumnWidths = UserColumns::Design;
    for (QLabel *label : {FlblName, FlblEmail, FlblLatestLogin, FlblNumberOfLogins, FlblPermission}) {
        // The login columns are hidden on a local server; the access level
        // keeps its place above the cards' column.
        QSizePolicy policy = label->sizePolicy();
        // ApplyColumnWidths sets the hidden columns to zero width, so what they still keep is the
        // gaps beside them, which ColumnsRoom takes off in both modes.
        policy.setRetainSizeWhenHidden(true);
        label->setSizePolicy(policy);
        columns->addWidget(label);
        label->installEventFilter(this);
    }
    columns->addStretch(1);
    ContentLayout()->addWidget(FlytColumns);

    auto *line = new QWidget(this);
    line->setObjectName("lnColumns");
    line->setFixedHeight(1);
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(QStringLiteral("#lnColumns { background-color: #3A404C; margin: 0 20px; }"));
    ContentLayout()->addWidget(line);

    FVertScrollBox1 = new QScrollArea(this);
    FVertScrollBox1->setObjectName("VertScrollBox1");
    FVertScrollBox1->setWidgetResizable(true);
    FVertScrollBox1->setFrameShape(QFrame::NoFrame);
    FVertScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *body = new QWidget;
    body->setObjectName("lytUsersBody");
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(kBodyMargin, 10, kBodyMargin, 0);
    FGridLayout1 = new QWidget(body);
    FGridLayout1->setObjectName("GridLayout1");
    FGridLayout1->setFixedHeight(0);
    auto *grid = new QVBoxLayout(FGridLayout1);
    grid->setContentsMargins(0, 0, 0, kCardGap);
    grid->setSpacing(kCardGap);
    bodyColumn->addWidget(FGridLayout1);
    bodyColumn->addStretch(1);
    FVertScrollBox1->setWidget(body);
    // The viewport is watched rather than this widget because its width also changes when the
    // vertical scroll bar comes or goes.
    FVertScrollBox1->viewport()->installEventFilter(this);
    ContentLayout()->addWidget(FVertScrollBox1, 1);

    FLoad = new TBusyRequest(this);
    RefreshCaptions();
}

TFrameUsersList::~TFrameUsersList()
{
    // The handlers given to the cards capture this object, so the cards are closed before it goes.
    // An exception leaving a destructor would end the program, hence the catch.
    try {
        CloseCards();
    } catch (...) {
    }
}

// Stores the sort field as the action's data, from which SortActionExecute and RefreshCaptions
// read it, so one handler serves all the sort actions.
QAction *TFrameUsersList::NewSortAction(const QString &name, TSortField field)
{
    auto *action = new QAction(SortBaseCaption(field), this);
    action->setObjectName(name);
    action->setData(int(field));
    connect(action, &QAction::triggered, this, [this, action] { Guarded::Show([&] { SortActionExecute(action); }); });
    return action;
}

bool TFrameUsersList::eventFilter(QObject *watched, QEvent *event)
{
    // The resize is not consumed here: it goes on to the base class below, as the viewport still
    // has to handle it.
    if (watched == FVertScrollBox1->viewport() && event->type() == QEvent::Resize)
        ApplyColumnWidths();
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        QAction *action = nullptr;
        if (watched == FlblName)
            action = FactSortByName;
        else if (watched == FlblEmail)
            action = FactSortByEmail;
        else if (watched == FlblLatestLogin)
            action = FactSortByLastLogin;
        else if (watched == FlblNumberOfLogins || watched == FlblPermission)
            action = FactSortByNumberOfLogins;
        // Only a left-button release on a header gets an action; returning true then keeps the
        // release from the label itself.
        if (action) {
            action->trigger();
            return true;
        }
    }
    return TfraHeader::eventFilter(watched, event);
}

void TFrameUsersList::Init()
{
    const bool cloud = UsersCloudMode();
    // An existing cache is kept, so reopening the page does not download the same pictures again;
    // only CloseAll drops it.
    if (cloud && !FPicturesDict)
        FPicturesDict.emplace();
    // The visibility has to be set before ApplyColumnWidths, which reads it to decide whether the
    // login columns take any room.
    FlblLatestLogin->setVisible(cloud);
    FlblNumberOfLogins->setVisible(cloud);
    ApplyColumnWidths();
    // Going through the action, rather than calling LoadUsers, is what sets FLastAction and so
    // makes later calls take the reload path below.
    if (!FLastAction) {
        FactSortByName->trigger();
        return;
    }
    // The action flips the direction again, so the list comes back as it was.
    dmRest->setUsersSortedDirectionAs(OppositeDirection(dmRest->UsersSortedDirectionAs()));
    FLastAction->trigger();
}

// The direction is shared by all columns and flips on every trigger: with names shown ascending, a
// click on the e-mail header sorts e-mails descending.
void TFrameUsersList::SortActionExecute(QAction *action)
{
    FLastAction = action;
    const auto field = TSortField(action->data().toInt());
    LoadUsers(field, OppositeDirection(dmRest->UsersSortedDirectionAs()));
}

// Marks the sorted column only: sorted by name ascending, the headers read "Nome ^", "E-mail" and
// so on. Without dmRest no header gets a mark. The access level is left out, as its text never
// changes.
void TFrameUsersList::RefreshCaptions()
{
    const TSortField sortedBy = dmRest ? dmRest->UsersSortedAs() : SF_NAME;
    const TSortDirection direction = dmRest ? dmRest->UsersSortedDirectionAs() : SD_DESCENDING;
    const QList<QPair<QAction *, QLabel *>> pairs {{FactSortByName, FlblName},
                                                    {FactSortByEmail, FlblEmail},
                                                    {FactSortByLastLogin, FlblLatestLogin},
                                                    {FactSortByNumberOfLogins, FlblNumberOfLogins}};
    for (const auto &[action, label] : pairs) {
        const QString caption = dmRest ? SortCaption(TSortField(action->data().toInt()), sortedBy, direction)
                                       : SortBaseCaption(TSortField(action->data().toInt()));
        action->setText(caption);
        label->setText(caption);
    }
}

// Each sortable header is measured with both marks, so flipping the direction cannot change its
// least width. The access level is measured with its three possible texts as well, in the header's
// font.
TUserColumnWidths TFrameUsersList::LeastColumnWidths() const
{
    const auto widest = [](QLabel *label, const QStringList &texts) {
        label->ensurePolished(); // its style sheet's font
        int width = 0;
        for (const QString &text : texts)
            width = std::max(width, label->fontMetrics().horizontalAdvance(text));
        return width + 2;
    };
    // Passing the field as its own sort column makes SortCaption add the mark.
    const auto sortable = [&](QLabel *label, TSortField field) {
        return widest(label, {SortCaption(field, field, SD_DESCENDING), SortCaption(field, field, SD_ASCENDING)});
    };
    // The order here is the index order of TUserColumnWidths, on which ApplyColumnWidths and
    // UserColumnWidths rely: name, e-mail, last login, number of logins, access level.
    return {sortable(FlblName, SF_NAME), sortable(FlblEmail, SF_EMAIL), sortable(FlblLatestLogin, SF_LATEST_LOGIN),
            sortable(FlblNumberOfLogins, SF_NUMBER_OF_LOGINS),
            widest(FlblPermission, {FlblPermission->text(), PermissionText(true, true), PermissionText(false, true),
                                    PermissionText(false, false)})};
}

// Works out the columns' room from the viewport and applies new widths to headers and cards
// together, so they stay aligned. A viewport of 1061 pixels gives cards of 1021 and a room of 1021
// - 16 - 32 - 8 - 72 = 893, more than the 820 the design widths add up to.
void TFrameUsersList::ApplyColumnWidths()
{
    const int room = UserColumns::ColumnsRoom(FVertScrollBox1->viewport()->width() - 2 * kBodyMargin);
    TUserColumnWidths design = UserColumns::Design;
    // The check below uses isVisibleTo because isVisible would also be false for a shown column
    // while the page itself is hidden.
    TUserColumnWidths least = LeastColumnWidths();
    // The login columns, hidden at a local server, take no room.
    for (std::size_t i : {std::size_t(2), std::size_t(3)})
        if (!FlblLatestLogin->isVisibleTo(this))
            design[i] = least[i] = 0;
    const TUserColumnWidths widths = UserColumnWidths(room, design, least);
    // Returning early leaves no card behind, since AddCard gives each new card the widths in
    // FColumnWidths.
    if (widths == FColumnWidths)
        return;
    FColumnWidths = widths;
    const std::array<QLabel *, 5> headers {FlblName, FlblEmail, FlblLatestLogin, FlblNumberOfLogins, FlblPermission};
    for (std::size_t i = 0; i < headers.size(); ++i)
        headers[i]->setFixedWidth(widths[i]);
    for (TfraUserInfo *card : Cards())
        card->SetColumnWidths(widths);
}

// Closes whatever frames the users stand holds. Close changes the list, so the first frame is
// fetched anew each time; the loop ends only if Close takes the frame out of the stand at once.
void TFrameUsersList::CloseCards()
{
    if (!FrameStandContainer)
        return;
    TFrameStand *stand = FrameStandContainer->frmstndUsersList();
    while (stand->Count() > 0)
        stand->FrameInfos().first()->Close();
}

QList<TfraUserInfo *> TFrameUsersList::Cards() const
{
    QList<TfraUserInfo *> cards;
    if (!FrameStandContainer)
        return cards;
    for (TFrameInfo *info : FrameStandContainer->frmstndUsersList()->FrameInfos())
        if (auto *card = info->FrameAs<TfraUserInfo>())
            cards.append(card);
    return cards;
}

void TFrameUsersList::LoadUsers(TSortField SortField, TSortDirection SortDirection)
{
    // The old cards go before the request is sent, so the list stays empty until the answer is
    // shown, also when the load fails.
    CloseCards();
    const bool cloud = UsersCloudMode();
    HttpRequest request;
    if (cloud) {
        // Recorded before the request, as the blocking call does it.
        dmRest->setUsersSortedAs(SortField);
        dmRest->setUsersSortedDirectionAs(SortDirection);
        request = dmRest->ListUsersRequest(SortField, SortDirection);
    } else {
        request = dmRest->ListLocalUsersRequest();
    }
    // The page waits for its users as it always did, input blocked, but the
    // window keeps painting; a newer load drops this one's answer.
    FLoad->Run(request, [this, cloud, SortField, SortDirection](const HttpReply &reply) {
        // A table of a full page of users takes longer to read than the
        // window may wait: it is read on the pool; a newer load drops it.
        FUsersRead = std::make_unique<QObject>();
        // Both reply and cloud are captured by value: the task outlives the callback's reference,
        // and the reply must be read in the mode it was requested in even if the mode has changed
        // since.
        RunOffThread(FUsersRead.get(), "TFrameUsersList::LoadUsers",
                     [reply, cloud] { return ReadUsersReply(reply, cloud); },
                     [this, cloud, SortField, SortDirection](TUsersRead read) {
                         // Cleared first, so this read no longer counts in IsLoading when the
                         // error or the cards are shown.
                         FUsersRead.reset();
                         if (!read.Error.isEmpty()) {
                             // In cloud mode the new order was recorded before the request, so the
                             // captions have to follow it even after an error.
                             RefreshCaptions();
                             Guarded::ShowError(read.Error);
                             return;
                         }
                         if (!cloud) {
                             // A local load records its order only after the table was read; a
                             // failed one leaves the order dmRest had when the request was made.
                             dmRest->setUsersSortedAs(SortField);
                             dmRest->setUsersSortedDirectionAs(SortDirection);
                         }
                         Guarded::Show([&] { ShowUsers(read.Table, SortField, SortDirection, cloud); });
                         RefreshCaptions();
                     });
    });
}

// Runs on a pool thread, so it touches no widget and returns an error as text for the
// user-interface thread to show.
TFrameUsersList::TUsersRead TFrameUsersList::ReadUsersReply(const HttpReply &reply, bool cloud)
{
    TUsersRead read;
    Guarded::Run(
        [&] {
            read.Table = cloud ? TdmRest::SuccessTable(dmRest->ManagementAnswerOf(reply))
                               : TdmRest::LocalUsersTable(TdmRest::ServerAnswerOf(reply));
        },
        [&](const QString &text) { read.Error = text; });
    return read;
}

void TFrameUsersList::ShowUsers(TRowTable table, TSortField SortField, TSortDirection SortDirection, bool cloud)
{
    // Repeated after LoadUsers so that the card numbers and the grid's height below start from an
    // empty stand.
    CloseCards();
    // Ordered here in both modes, by each column's type.
    table = SortUsers(table, SortField, SortDirection);

    const auto session = dmLogin ? dmLogin->ClientSession() : nullptr;
    const quint32 company = session ? session->Company_Id() : 0;
    TUpdatesSuspended suspended(FVertScrollBox1);
    // Counts the cards, while row is the place in the table. RowsOfCompany keeps the table's
    // order, so the cards come out as sorted above.
    int n = 0;
    for (int row : RowsOfCompany(table, company))
        AddCard(table, row, n++, cloud);
    // One gap per card, the last being the grid's bottom margin: three cards need (53 + 12) * 3 =
    // 195 pixels.
    FGridLayout1->setFixedHeight(n == 0 ? 0 : (TfraUserInfo::DesignHeight + kCardGap) * n);
}

// A load has two stages, the request and then the reading of its table on the pool; both count.
bool TFrameUsersList::IsLoading() const
{
    return FLoad->IsRunning() || FUsersRead != nullptr;
}

TVeskksLoadingIndicator *TFrameUsersList::BusyOverlay() const
{
    return FLoad->Overlay();
}

void TFrameUsersList::AddCard(const TRowTable &table, int row, int n, bool cloud)
{
    TFrameInfo *info = UsersStand()->NewFrame<TfraUserInfo>(FGridLayout1, QStringLiteral("stand1"));
    auto *card = info->FrameAs<TfraUserInfo>();
    card->setObjectName(QStringLiteral("fraUserInfo%1").arg(n));
    // Needed for each new card, as ApplyColumnWidths does nothing while the widths stay the same.
    card->SetColumnWidths(FColumnWidths);
    card->setUserName(table.Text(row, QStringLiteral("app_metadata.client_name")));
    card->Permission(table.Bool(row, QStringLiteral("app_metadata.is_admin")),
                     table.Bool(row, QStringLiteral("app_metadata.can_write")));
    card->setEmail(table.Text(row, QStringLiteral("email")));

    if (cloud) {
        // A picture already in the cache is shown at once, any other address is downloaded, and a
        // user without one keeps the avatar as it is.
        const QString url = table.Text(row, QStringLiteral("picture"));
        if (FPicturesDict && FPicturesDict->contains(url)) {
            card->LoadAvatar(FPicturesDict->value(url));
        } else if (!url.isEmpty()) {
            // Set before the download starts, so the picture reaches the cache whenever it
            // arrives.
            card->setOnLoadImage([this](const QString &picture, const QByteArray &data) { StoreImage(picture, data); });
            card->setPicture(url);
        }
    }

    // Stays as the text for a missing field. Only EConvertError is caught below; another exception
    // leaves AddCard and the remaining cards are not made.
    QString latest = QStringLiteral(" - ");
    if (table.HasField(QStringLiteral("last_login"))) {
        try {
            latest = TimeAgoText(table.Text(row, QStringLiteral("last_login")));
        } catch (const EConvertError &) {
            // An unreadable date shows as no date.
        }
    }
    card->setLatestLogin(latest);
    card->setNumberOfLogins(table.HasField(QStringLiteral("logins_count"))
                                ? table.Text(row, QStringLiteral("logins_count"))
                                : QStringLiteral(" - "));
    if (!cloud)
        card->setUser_ID(table.HasField(QStringLiteral("user_id")) ? table.Text(row, QStringLiteral("user_id"))
                                                                   : QString());
    card->Init();
    card->setOnUpdateUserEvent([this](const QString &value) { UpdateUserForwarder(value); });
    card->setProperty("tag", n);
    info->Show();
}

// Does nothing once CloseAll has freed the cache.
void TFrameUsersList::StoreImage(const QString &url, const QByteArray &data)
{
    if (FPicturesDict)
        FPicturesDict->insert(url, data);
}

// The cards call this instead of holding the handler, so a handler set later also reaches the
// cards already shown.
void TFrameUsersList::UpdateUserForwarder(const QString &value)
{
    if (FOnUpdateUserEvent)
        FOnUpdateUserEvent(value);
}

// The request is cancelled before the cards are closed. FLastAction is kept, so the next Init
// reloads by the same column instead of starting again by name.
void TFrameUsersList::CloseAll()
{
    FLoad->Cancel();
    CloseCards();
    FPicturesDict.reset();
}

void TFrameUsersList::AddUserClick()
{
    TFrameStand *dialogs = FrameStandContainer->FrameStandDialogs();
    // The dialog stand and its actions are not this list's own; without clearing, every click
    // would add another pair of actions.
    dialogs->CommonActions().Clear();
    dialogs->CommonActions().Add(QStringLiteral("Close*"), [](TFrameInfo *info) { info->Hide(); });
    // The list may be gone by the time the box is saved or its check is answered, so the callbacks
    // hold it weakly.
    QPointer<TFrameUsersList> list(this);
    dialogs->CommonActions().Add(QStringLiteral("Save*"), [list](TFrameInfo *info) {
        auto *box = info->FrameAs<TfraUserNew>();
        if (!box)
            return;
        const QPointer<TFrameInfo> shown(info);
        // The frame too is held weakly, and box, a plain pointer, is used only after shown has
        // been tested. If the user was not created the box stays open with its input.
        box->TryCheck([list, shown, box](bool created) {
            if (!created || !shown)
                return;
            // The e-mail is read from the box before the box is hidden.
            if (UsersCloudMode() && list)
                list->UpdateUserForwarder(box->Email());
            shown->Hide();
        });
    });
    TFrameInfo *info = dialogs->NewFrame<TfraUserNew>(window(), QStringLiteral("lightBoxAddUser"));
    info->Show();
}
