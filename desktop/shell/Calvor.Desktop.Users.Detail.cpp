/*
 * Shows one user in read-only fields, beside a list of the company's gensets with a switch for
 * each one the user may view. Init starts a chain in which each reply starts the next request: the
 * user, the ids the user may view, then the company's devices, which become rows. FGeneration
 * marks the chain, so replies that belong to an earlier Init are dropped. Switch changes are saved
 * by one request at a time, and changes made meanwhile go out together in the next. CloseAllThen
 * stops the chain and holds its callback until running requests have ended or a deadline passes.
 */
#include "Calvor.Desktop.Users.Detail.h"

#include "Calvor.Desktop.DataModule.Login.h"
#include "Calvor.Desktop.Users.Delete.h"
#include "Calvor.Desktop.Users.Edit.h"
#include "Calvor.Desktop.Users.Rules.h"
#include "Calvor.FrameStand.h"
#include "Calvor.Gensets.ListInfo.h"
#include "Frame.Modem.Info.h"
#include "Frame.User.New.h"
#include "uExceptions.h"
#include "uGuardedCall.h"
#include "uOffThread.h"
#include "uBusyRequest.h"
#include "uHttpClient.h"
#include "uMessageNotifier.h"
#include "uRowTable.h"
#include "uScreenRequest.h"
#include "udmRest.h"
#include "vesk_utils.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

// How long, in milliseconds, a save may stay unanswered before SaveWaitEnded gives the rows back.
// It is shared by every instance of the screen, and a new value counts from the next StartSave on.
int GSaveWaitMs = 5000;

const char kDetailsStyle[] = R"(
QLabel { color: #9AA3B2; font-size: 13px; background: transparent; }
QLabel[title="true"] { color: #FFFFFF; font-size: 14px; font-weight: bold; }
QLabel[hint="true"] { color: #9AA3B2; font-size: 12px; }
QLineEdit[readOnly="true"] { color: #ECEFF4; background-color: #1F232A; border: 1px solid #2B3039; font-size: 14px; }
#lytRightPanel { background-color: #23272F; border: 1px solid #2B3039; border-radius: 8px; }
)";

QLineEdit *ReadOnlyEdit(const QString &name, const QString &prompt, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setPlaceholderText(prompt);
    // The field can be clicked to select and copy its text, but the Tab key passes over it.
    edit->setFocusPolicy(Qt::ClickFocus);
    return edit;
}

QLabel *FieldLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// A date that cannot be parsed is shown as it was received, so one odd value does not stop
// FillUser halfway and leave the remaining fields with the previous user's data.
QString DateText(const QString &iso)
{
    if (iso.isEmpty())
        return QString();
    try {
        return IsoToLocalDateTimeText(iso);
    } catch (const EConvertError &) {
        return iso;
    }
}

} // namespace

void TFrameUsersDetails::SetSaveWaitMs(int ms)
{
    GSaveWaitMs = ms;
}

TFrameUsersDetails::TFrameUsersDetails(QWidget *parent)
    : TfraHeader(parent)
{
    setObjectName("FrameUsersDetails1");
    lblHeader()->setText(QStringLiteral("Detalhes do usuário"));

    auto *body = new QWidget(this);
    body->setObjectName("lytDetailsBody");
    // Kept off the header, whose title keeps its own look.
    body->setStyleSheet(kDetailsStyle);
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(20, 12, 20, 16);
    row->setSpacing(20);
    row->addWidget(BuildLeftBlock(), 1, Qt::AlignTop);
    row->addWidget(BuildRightPanel());
    ContentLayout()->addWidget(body, 1);

    FUserRead = new TBusyRequest(this);
    FSaveWait = new QTimer(this);
    // One shot per save: StartSave starts it again for the next one and SaveAnswered stops it.
    FSaveWait->setSingleShot(true);
    connect(FSaveWait, &QTimer::timeout, this, [this] { Guarded::Show([this] { SaveWaitEnded(); }); });
}

TFrameUsersDetails::~TFrameUsersDetails()
{
    // An exception that left a destructor would end the program, so a failure while closing the
    // rows is dropped here.
    try {
        CloseRows();
    } catch (...) {
    }
}

QWidget *TFrameUsersDetails::BuildLeftBlock()
{
    auto *left = new QWidget(this);
    left->setObjectName("lytLeftBlock");
    auto *column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);
    grid->setColumnMinimumWidth(0, 130);
    FedtName = ReadOnlyEdit("edtName", QStringLiteral("Nome do Usuário"), left);
    FedtEmail = ReadOnlyEdit("edtEmail", QStringLiteral("E-mail"), left);
    FedtAccessLevel = ReadOnlyEdit("edtAccessLevel", QStringLiteral("Nível de acesso"), left);
    FlblEmail = FieldLabel(QStringLiteral("E-mail"), left);
    FlblEmail->setObjectName("lblEmail");
    grid->addWidget(FieldLabel(QStringLiteral("Nome:"), left), 0, 0);
    grid->addWidget(FedtName, 0, 1);
    grid->addWidget(FlblEmail, 1, 0);
    grid->addWidget(FedtEmail, 1, 1);
    grid->addWidget(FieldLabel(QStringLiteral("Nível de acesso:"), left), 2, 0);
    grid->addWidget(FedtAccessLevel, 2, 1);
    column->addLayout(grid);

    // The buttons share the edits' column, however wide the window leaves it.
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(10);
    grid->addLayout(buttons, 3, 1);
    FbtnEdit = new QPushButton(QStringLiteral("Editar..."), left);
    FbtnEdit->setObjectName("btnEdit");
    FbtnEdit->setProperty("primary", true);
    FbtnDelete = new QPushButton(QStringLiteral("Remover..."), left);
    FbtnDelete->setObjectName("btnDelete");
    for (QPushButton *button : {FbtnEdit, FbtnDelete}) {
        button->setCursor(Qt::PointingHandCursor);
        // 110 wide where there is room; narrower (down to 90) beside the
        // gensets' panel in the default window.
        button->setMinimumWidth(90);
        button->setMaximumWidth(110);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    connect(FbtnEdit, &QPushButton::clicked, this, [this] { Guarded::Show([this] { EditClick(); }); });
    connect(FbtnDelete, &QPushButton::clicked, this, [this] { Guarded::Show([this] { DeleteClick(); }); });

    // These fields sit in a widget of their own so that Init can hide them together in
    // local-server mode.
    FlytReadOnly = new QWidget(left);
    FlytReadOnly->setObjectName("lytReadOnly");
    auto *readOnly = new QGridLayout(FlytReadOnly);
    readOnly->setContentsMargins(0, 10, 0, 0);
    readOnly->setHorizontalSpacing(12);
    readOnly->setVerticalSpacing(10);
    readOnly->setColumnMinimumWidth(0, 130);
    FedtCreateDate = ReadOnlyEdit("edtCreateDate", QString(), FlytReadOnly);
    FedtUpdateDate = ReadOnlyEdit("edtUpdateDate", QString(), FlytReadOnly);
    FedtLastLogin = ReadOnlyEdit("edtLastLogin", QString(), FlytReadOnly);
    FedtNumberOfLogins = ReadOnlyEdit("edtNumberOfLogins", QString(), FlytReadOnly);
    FedtLastIP = ReadOnlyEdit("edtLastIP", QString(), FlytReadOnly);
    const QList<QPair<QString, QLineEdit *>> rows {{QStringLiteral("Data criação:"), FedtCreateDate},
                                                    {QStringLiteral("Data atualização:"), FedtUpdateDate},
                                                    {QStringLiteral("Último login:"), FedtLastLogin},
                                                    {QStringLiteral("Número de logins:"), FedtNumberOfLogins},
                                                    {QStringLiteral("Último IP:"), FedtLastIP}};
    for (int i = 0; i < rows.size(); ++i) {
        readOnly->addWidget(FieldLabel(rows[i].first, FlytReadOnly), i, 0);
        readOnly->addWidget(rows[i].second, i, 1);
    }
    column->addWidget(FlytReadOnly);
    column->addStretch(1);
    return left;
}

QWidget *TFrameUsersDetails::BuildRightPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName("lytRightPanel");
    // Asks Qt to paint the background, border and rounded corners that the style sheet gives this
    // plain widget.
    panel->setAttribute(Qt::WA_StyledBackground);
    // The 24 are the column's left and right margins of 12 each, which leaves exactly ItemWidth
    // for the list.
    panel->setFixedWidth(TfraModemDetail::ItemWidth + 24);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(6);

    auto *hint = new QLabel(QStringLiteral("Escolha abaixo os geradores que serão vinculados a este usuário."), panel);
    hint->setObjectName("lblHint");
    hint->setProperty("hint", true);
    hint->setWordWrap(true);
    column->addWidget(hint);

    auto *titles = new QHBoxLayout;
    titles->setContentsMargins(10, 6, 6, 2);
    auto *genset = new QLabel(QStringLiteral("Gerador"), panel);
    genset->setObjectName("lblGensetTitle");
    genset->setProperty("title", true);
    auto *view = new QLabel(QStringLiteral("Visualizar"), panel);
    view->setObjectName("lblViewTitle");
    view->setProperty("title", true);
    titles->addWidget(genset, 1);
    titles->addWidget(view);
    column->addLayout(titles);

    FVertScrollBox1 = new QScrollArea(panel);
    FVertScrollBox1->setObjectName("VertScrollBox1");
    FVertScrollBox1->setWidgetResizable(true);
    FVertScrollBox1->setFrameShape(QFrame::NoFrame);
    FVertScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setObjectName("lytModemsBody");
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    FGridLayout1 = new QWidget(content);
    FGridLayout1->setObjectName("GridLayout1");
    // The height is managed by hand: ShowDevices sets it to the number of rows times ItemHeight
    // and CloseRows puts it back to 0. Code that adds or removes rows elsewhere has to adjust it
    // too.
    FGridLayout1->setFixedHeight(0);
    auto *grid = new QVBoxLayout(FGridLayout1);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    contentColumn->addWidget(FGridLayout1);
    // Takes up the spare height, so a short list stays at the top of the scroll area.
    contentColumn->addStretch(1);
    FVertScrollBox1->setWidget(content);
    column->addWidget(FVertScrollBox1, 1);
    return panel;
}

// The requests of this screen are given this function itself, not a token read beforehand. It
// yields an empty text while there is no login module or no session.
QString TFrameUsersDetails::Authorization()
{
    const auto session = dmLogin ? dmLogin->ClientSession() : nullptr;
    return session ? session->Token() : QString();
}

// The rows are not kept in a list of their own; they are looked up in the frame stand on every
// call, so closed rows cannot linger here. Frames of another type are skipped, and without a
// container the result is empty.
QList<TfraModemDetail *> TFrameUsersDetails::Rows() const
{
    QList<TfraModemDetail *> rows;
    if (!FrameStandContainer)
        return rows;
    for (TFrameInfo *info : FrameStandContainer->frmstndModemsList()->FrameInfos())
        if (auto *row = info->FrameAs<TfraModemDetail>())
            rows.append(row);
    return rows;
}

void TFrameUsersDetails::CloseRows()
{
    if (!FrameStandContainer)
        return;
    TFrameStand *stand = FrameStandContainer->frmstndModemsList();
    // The first entry is fetched anew on each pass because Close is what shrinks the stand.
    // Iterating over the list while closing its entries would work on a list that changes
    // underneath.
    while (stand->Count() > 0) {
        TFrameInfo *info = stand->FrameInfos().first();
        if (QWidget *standWidget = info->Stand())
            standWidget->hide();
        info->Close();
    }
    if (FGridLayout1)
        FGridLayout1->setFixedHeight(0);
}

void TFrameUsersDetails::Init(const QString &User_ID)
{
    // From here on, genset replies of an earlier Init no longer match and are ignored. Changes
    // that still wait for a save are forgotten, as their rows are closed next, while a save
    // already sent runs on.
    ++FGeneration;
    FWaitingRows.clear();
    CloseRows();
    const bool cloud = UsersCloudMode();
    lblHeader()->setText(QStringLiteral("Detalhes do usuário"));
    FlblEmail->setText(cloud ? QStringLiteral("E-mail") : QStringLiteral("Login"));
    // Keeps the address for the genset requests that follow, so the whole chain talks to one
    // server even if the settings change in between.
    FBaseUrl = dmRest->BaseURL();
    FlytReadOnly->setVisible(cloud);

    // The screen waits for the user as it always did, input blocked, but the
    // window keeps painting; a newer Init drops this answer.
    const HttpRequest request = cloud ? dmRest->GetUserByIDRequest(User_ID) : dmRest->GetUserLocalByIDRequest(User_ID);
    // The mode is captured together with the request, because the two modes answer in different
    // forms and the reader has to match the request that was sent.
    FUserRead->Run(request, [this, cloud, User_ID](const HttpReply &reply) {
        Guarded::Show([&] {
            UserReceived(User_ID, cloud ? TdmRest::SuccessTable(dmRest->ManagementAnswerOf(reply))
                                        : TdmRest::LocalUsersTable(TdmRest::ServerAnswerOf(reply)),
                         cloud);
        });
    });
}

void TFrameUsersDetails::UserReceived(const QString &User_ID, const TRowTable &table, bool cloud)
{
    // A refusal gives an empty table. The chain then ends here: the fields keep what they showed,
    // and no gensets are requested.
    if (table.IsEmpty() || table.RowCount() == 0)
        return;
    // Must come before the buttons are set, since FillUser reads the owner and administrator flags
    // that decide whether they are visible.
    FillUser(table, cloud);

    const auto session = dmLogin ? dmLogin->ClientSession() : nullptr;
    const QString signedInId = session ? session->Auth0_User_ID() : QString();
    FbtnDelete->setVisible(CanDeleteUser(FIs_Owner, FIs_Admin, User_ID, signedInId));
    FbtnEdit->setVisible(CanEditUser(FIs_Owner, session && session->Is_Owner()));

    // The id as the server wrote it, kept for the later save, edit and delete calls.
    FUserID = table.Text(0, QStringLiteral("user_id"));
    Get_Calvors_List_User_Can_View(User_ID);
}

void TFrameUsersDetails::FillUser(const TRowTable &table, bool cloud)
{
    const QString name = table.Text(0, QStringLiteral("app_metadata.client_name"));
    FedtName->setText(name);
    lblHeader()->setText(name);
    FedtEmail->setText(table.Text(0, QStringLiteral("email")));
    FIs_Admin = table.Bool(0, QStringLiteral("app_metadata.is_admin"));
    FCan_Write = table.Bool(0, QStringLiteral("app_metadata.can_write"));
    FIs_Owner = table.Bool(0, QStringLiteral("app_metadata.is_owner"));
    FedtAccessLevel->setText(AccessLevelText(FIs_Owner, FIs_Admin, FCan_Write));

    // Local-server mode hides the block with these two dates, so they are filled for cloud users
    // only.
    if (cloud) {
        FedtCreateDate->setText(DateText(table.Text(0, QStringLiteral("created_at"))));
        FedtUpdateDate->setText(DateText(table.Text(0, QStringLiteral("updated_at"))));
    }
    // The default is written first and replaced only where the reply has the column. A user who
    // has not signed in yet may come without "last_login", and the field must then not keep the
    // value of the user shown before.
    const QString never = QStringLiteral("Nunca");
    FedtLastLogin->setText(never);
    FedtNumberOfLogins->setText(never);
    FedtLastIP->setText(never);
    if (table.HasField(QStringLiteral("last_login")))
        FedtLastLogin->setText(DateText(table.Text(0, QStringLiteral("last_login"))));
    if (table.HasField(QStringLiteral("logins_count")))
        FedtNumberOfLogins->setText(table.Text(0, QStringLiteral("logins_count")));
    if (table.HasField(QStringLiteral("last_ip")))
        FedtLastIP->setText(table.Text(0, QStringLiteral("last_ip")));
}

void TFrameUsersDetails::Get_Calvors_List_User_Can_View(const QString &User_ID)
{
    TVendorRequest request;
    request.BaseUrl = FBaseUrl.isEmpty() ? dmRest->BaseURL() : FBaseUrl;
    request.Method = "GET";
    request.Segments = {QStringLiteral("UserCalvors"), User_ID};
    request.Token = Authorization;
    request.TimeoutMs = dmRest->RequestTimeoutMs();
    ++FThreadRestEnabled_Calvors;
    const quint64 generation = FGeneration;
    RunScreenRequest(this, request, [this, generation](const TScreenReply &reply) {
        // Lowered before the generation is compared, because a reply that is too old to be used
        // still ends its request. Skipping this for old replies would keep a closing screen
        // waiting until its deadline.
        --FThreadRestEnabled_Calvors;
        if (generation == FGeneration)
            UserCalvorsReceived(reply.Status, reply.Body);
        ClosingWorkEnded();
    });
}

void TFrameUsersDetails::UserCalvorsReceived(int status, const QByteArray &body)
{
    // After a failure the list stays empty, as Init has already closed the old rows. Showing the
    // gensets without the user's ids would draw every switch as off, and the next save would then
    // send that wrong set.
    if (status != 200)
        return;
    const auto ids = VisibleCalvorIds(body);
    // Tests whether the reply could be read, not whether it names a genset. A user who may view
    // none gives an empty list, which goes on and shows all switches off.
    if (!ids)
        return;
    FCalvors_IDs_User_Can_View_List = *ids;
    List_All_Company_Calvors();
}

void TFrameUsersDetails::List_All_Company_Calvors()
{
    CloseRows();
    TVendorRequest request;
    request.BaseUrl = FBaseUrl.isEmpty() ? dmRest->BaseURL() : FBaseUrl;
    request.Method = "GET";
    request.Segments = {QStringLiteral("Devices"), QStringLiteral("DESKTOP")};
    request.MaxReplyBytes = kGensetListReplyMaxBytes;
    request.Token = Authorization;
    request.TimeoutMs = dmRest->RequestTimeoutMs();
    ++FThreadRestAll_Calvors;
    const quint64 generation = FGeneration;
    RunScreenRequest(this, request, [this, generation](const TScreenReply &reply) {
        // A failed or outdated reply ends the request here. Otherwise the counter stays raised
        // during the reading on the pool, and the second callback lowers it, so every path lowers
        // it exactly once.
        if (reply.Status != 200 || generation != FGeneration) {
            --FThreadRestAll_Calvors;
            ClosingWorkEnded();
            return;
        }
        // The list of a large fleet takes longer to read than the window
        // may wait: it is read on the pool, the request counting as
        // running until its rows are shown.
        RunOffThread(this, "TFrameUsersDetails::DeviceEntryTexts",
                     [body = reply.Body] { return DeviceEntryTexts(body); },
                     [this, generation](std::optional<QStringList> entries) {
                         // The generation is compared a second time because an Init or a close may
                         // have happened while the list was being read.
                         --FThreadRestAll_Calvors;
                         if (generation == FGeneration && entries)
                             ShowDevices(*entries);
                         ClosingWorkEnded();
                     });
    });
}

void TFrameUsersDetails::ShowDevices(const QStringList &entries)
{
    if (!FrameStandContainer)
        return;
    TFrameStand *stand = FrameStandContainer->frmstndModemsList();
    // Counts the rows made, not the entries received. With three entries of which the second has
    // no readable identifier, the rows are named fraModemDetail0 and fraModemDetail1 and the list
    // is two rows high.
    int n = 0;
    for (const QString &text : entries) {
        const TGensetInfo entry(text);
        qint32 id = 0;
        try {
            id = entry.GetID();
        } catch (const EConvertError &) {
            continue; // an entry without a readable identifier cannot be saved
        }
        TFrameInfo *info = stand->NewFrame<TfraModemDetail>(FGridLayout1, QStringLiteral("Calvor"));
        if (QWidget *standWidget = info->Stand())
            standWidget->setFixedHeight(TfraModemDetail::ItemHeight);
        auto *row = info->FrameAs<TfraModemDetail>();
        row->setObjectName(QStringLiteral("fraModemDetail%1").arg(n));
        row->Init(entry);
        // The sign is tested before the cast because a negative id would turn into a huge unsigned
        // one: -1 would become 18446744073709551615.
        row->SetCanView(id >= 0 && FCalvors_IDs_User_Can_View_List.contains(quint64(id)));
        // Only now: setting the switch above must not save anything.
        row->setOnChange([this](TfraModemDetail *sender) { VisibilitySaver(sender); });
        info->Show();
        ++n;
    }
    FGridLayout1->setFixedHeight(n * TfraModemDetail::ItemHeight);
}

// Only one save runs at a time, so a late reply to an older set cannot be mistaken for the newest
// one. A change made during a save stays in FWaitingRows until SaveAnswered starts the next.
void TFrameUsersDetails::VisibilitySaver(TfraModemDetail *row)
{
    FWaitingRows.append(row);
    if (!FSaveInFlight)
        StartSave();
}

// Sends the complete set of visible gensets, not the single change. If three switches are changed
// while a save runs, one further request covers them all. The waiting rows become the saving rows,
// which SaveAnswered releases when the reply comes.
void TFrameUsersDetails::StartSave()
{
    FSavingRows = FWaitingRows;
    FWaitingRows.clear();
    // What the switches show when this save starts, so a change that waited
    // for the previous save is part of it.
    QList<quint64> ids;
    for (TfraModemDetail *row : Rows()) {
        if (!row->CanView())
            continue;
        try {
            const qint32 id = row->GetID();
            // Negative and unreadable ids are left out of the set, in line with ShowDevices, which
            // never switches such a row on.
            if (id >= 0)
                ids.append(quint64(id));
        } catch (const EConvertError &) {
        }
    }
    TVendorRequest request;
    request.BaseUrl = FBaseUrl.isEmpty() ? dmRest->BaseURL() : FBaseUrl;
    request.Method = "PUT";
    request.Segments = {QStringLiteral("UserCalvors")};
    request.Token = Authorization;
    request.Body = VisibilityBody(FUserID, ids);
    request.TimeoutMs = dmRest->RequestTimeoutMs();
    // Raised before the request is started, so a change arriving from now on is queued instead of
    // starting a second save.
    FSaveInFlight = true;
    FSaveWait->start(GSaveWaitMs);
    // Unlike the reads, this callback does not compare the generation. The reply must be handled
    // even after a new Init, or FSaveInFlight would stay raised and no later change would be sent.
    RunScreenRequest(this, request, [this](const TScreenReply &reply) {
        SaveAnswered(reply.Status);
        ClosingWorkEnded();
    });
}

void TFrameUsersDetails::SaveAnswered(int status)
{
    FSaveInFlight = false;
    FSaveWait->stop();
    // Copied and cleared first, because the StartSave below fills FSavingRows with the next save's
    // rows. The pointers turn null when a row is closed, hence the test before EndChange.
    const QList<QPointer<TfraModemDetail>> rows = FSavingRows;
    FSavingRows.clear();
    for (const QPointer<TfraModemDetail> &row : rows)
        if (row)
            row->EndChange();
    // The next save starts before the message about this one, so a failure does not hold up
    // changes that are already waiting.
    if (!FWaitingRows.isEmpty())
        StartSave();
    // The switch keeps its new position; the user is told it was not kept.
    if (status != 201)
        MessageNotifier::ShowError(QStringLiteral("Cannot Update"));
}

// Runs when a save has gone unanswered for GSaveWaitMs. FSaveInFlight stays raised, so new changes
// still queue behind the slow save, and both row lists are left for SaveAnswered to work through.
void TFrameUsersDetails::SaveWaitEnded()
{
    // The answer is still awaited (and a failure will still be shown), but
    // the rows are given back to the user.
    for (const QPointer<TfraModemDetail> &row : FSavingRows + FWaitingRows)
        if (row)
            row->EndChange();
    MessageNotifier::ShowWarning(
        QStringLiteral("O servidor ainda não confirmou a alteração. Ela será confirmada assim que ele responder."));
}

void TFrameUsersDetails::EditClick()
{
    TFrameStand *dialogs = FrameStandContainer->FrameStandDialogs();
    // The dialogs' stand is shared, so actions of the box opened before, such as "Delete*", are
    // removed before this box adds its own.
    dialogs->CommonActions().Clear();
    dialogs->CommonActions().Add(QStringLiteral("Close*"), [](TFrameInfo *info) { info->Hide(); });
    // The action stays registered with the stand and can outlive this screen, so it holds a
    // guarded pointer instead of "this".
    QPointer<TFrameUsersDetails> screen(this);
    dialogs->CommonActions().Add(QStringLiteral("Save*"), [screen](TFrameInfo *info) {
        auto *box = info->FrameAs<TframeUsersEdit>();
        if (!box)
            return;
        const QPointer<TFrameInfo> shown(info);
        box->TryCheck([screen, shown](bool saved) {
            // After a failed check or save the box stays open with what the user typed.
            if (!saved)
                return;
            // Reads the user again from the server, so the fields and the access level show what
            // was really stored and not what was typed.
            if (screen)
                screen->Init(screen->FUserID);
            if (shown)
                shown->Hide();
        });
    });
    TFrameInfo *info = dialogs->NewFrame<TframeUsersEdit>(window(), QStringLiteral("lightBoxEditUser"));
    info->FrameAs<TframeUsersEdit>()->Init(FUserID, FedtName->text(), FIs_Owner, FCan_Write, FIs_Admin,
                                           FedtEmail->text());
    info->Show();
}

void TFrameUsersDetails::DeleteClick()
{
    // The screen cannot go on showing a removed user, so without a callback that leads away from
    // it the box is not even offered.
    if (!FOnAfterDelete)
        return;
    TFrameStand *dialogs = FrameStandContainer->FrameStandDialogs();
    dialogs->CommonActions().Clear();
    dialogs->CommonActions().Add(QStringLiteral("Close*"), [](TFrameInfo *info) { info->Hide(); });
    QPointer<TFrameUsersDetails> screen(this);
    dialogs->CommonActions().Add(QStringLiteral("Delete*"), [screen](TFrameInfo *info) {
        auto *box = info->FrameAs<TframeUsersDelete>();
        if (!box || !screen)
            return;
        // The box may be closed while the request runs, so it is held by a guarded pointer as
        // well.
        const QPointer<TFrameInfo> shown(info);
        box->DeleteUser(screen->FUserID, [screen, shown](const QString &error) {
            if (!error.isEmpty())
                return;
            // This callback may take down the screen or the box, which is why the box's pointer is
            // tested only afterwards.
            if (screen && screen->FOnAfterDelete)
                screen->FOnAfterDelete();
            if (shown)
                shown->Hide();
        });
    });
    TFrameInfo *info = dialogs->NewFrame<TframeUsersDelete>(window(), QStringLiteral("lightboxDeleteUser"));
    info->Show();
}

bool TFrameUsersDetails::IsReadingUser() const
{
    return FUserRead->IsRunning();
}

TVeskksLoadingIndicator *TFrameUsersDetails::BusyOverlay() const
{
    return FUserRead->Overlay();
}

void TFrameUsersDetails::CloseAll()
{
    CloseAllThen({});
}

// Ends what the screen is doing in a fixed order: the user read is cancelled, the raised
// generation makes later genset replies void, and waiting changes are dropped before their rows
// close. Closed is registered before the test for running work, so the immediate end and the
// delayed one both find it. With the default time-out the deadline is 30000 + 5000 = 35000 ms.
void TFrameUsersDetails::CloseAllThen(std::function<void()> Closed)
{
    FUserRead->Cancel();
    ++FGeneration;
    FWaitingRows.clear();
    CloseRows();
    FCloseWait.Add(std::move(Closed));
    if (!IsReading() && !FSaveInFlight) {
        ClosingEnded();
        return;
    }
    // The reads and a save in flight end within their own time-out; each
    // end checks whether the wait is over.
    FCloseWait.StartDeadline((dmRest ? dmRest->RequestTimeoutMs() : 30000) + 5000, [this] { ClosingEnded(); });
}

bool TFrameUsersDetails::IsClosing() const
{
    return FCloseWait.Waiting();
}

// Called whenever a genset read or a save ends. In normal use it does nothing, as no close is
// waiting. During a close, reads and a save may overlap, so only the last of them to end passes
// the test.
void TFrameUsersDetails::ClosingWorkEnded()
{
    if (IsClosing() && !IsReading() && !FSaveInFlight)
        ClosingEnded();
}

// Reached directly from CloseAllThen, from the last request to end, or from the deadline. Stopping
// the timer keeps the warning about an unconfirmed save from appearing once the screen is closed.
void TFrameUsersDetails::ClosingEnded()
{
    FSaveWait->stop();
    FSavingRows.clear();
    FCloseWait.End();
}
