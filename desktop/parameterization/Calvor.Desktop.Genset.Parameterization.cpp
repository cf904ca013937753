/*
 * Runs the screen of one genset: its information, status, history and parameter tabs. Init stops
 * the old work, applies the layout and starts two separate reads, one for the information tab and
 * one for the parameters. The parameter load passes through FLoad's states: lists read, version
 * known, frame built and filled, status panel seeded, frame shown. Once shown, the frame's reloads
 * and writes share FTransfer and FLists with that load, so a new one is refused while another
 * runs. CloseAll stops the work and gives up the card and the frame.
 */
#include "Calvor.Desktop.Genset.Parameterization.h"

#include "Calvor.Controller.Version.h"
#include "Calvor.Desktop.DataModule.Login.h"
#include "Calvor.Desktop.Genset.Delete.h"
#include "Calvor.Desktop.Genset.History.h"
#include "Calvor.Desktop.Genset.Parameterization.Rules.h"
#include "Calvor.FrameStand.h"
#include "Frame.Genset.EditBox.h"
#include "Frame.Genset.Info.h"
#include "Frame.Genset.Info.Rules.h"
#include "Frame.Params.Controller.Base.h"
#include "Status.Panel.Gauges.h"
#include "Status.Panel.Gauges.Rules.h"
#include "uExceptions.h"
#include "uGuardedCall.h"
#include "uHttpAsync.h"
#include "uMessageNotifier.h"
#include "uParamsProgramFileActions.h"
#include "uRestReply.h"
#include "uSessionToken.h"
#include "udmRest.h"
#include "vesk.ksLoadingIndicator.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Lets a request's context go once its answer arrived; it is deleted after
// the handler that holds it has returned.
void EndRequest(std::unique_ptr<QObject> &Context)
{
    // Emptying the pointer comes first: IsBusy stops counting the information read at once,
    // although the object itself lives until the event loop deletes it.
    if (QObject *context = Context.release())
        context->deleteLater();
}

QString BaseUrl()
{
    return dmRest ? dmRest->BaseURL() : QString();
}

HttpRequest ServerGet(const QStringList &Segments)
{
    // Both callers return early when dmRest is null, so the empty request is only a fallback.
    return dmRest ? dmRest->ServerRequestEx(Segments, "GET") : HttpRequest();
}

} // namespace

TFrameGensetParameterization::TFrameGensetParameterization(QWidget *parent)
    : TfraHeader(parent)
{
    setObjectName("FrameGensetParameterization1");
    lblHeader()->setText(QString());

    FTabControl1 = new QTabWidget(this);
    FTabControl1->setObjectName("TabControl1");
    FTabControl1->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { height: 40px; }"));
    ContentLayout()->addWidget(FTabControl1, 1);

    FtabitemStatus = AddTab("tabitemStatus", QStringLiteral("Informações"));
    FtabitemNewStatus = AddTab("tabitemNewStatus", QStringLiteral("Status"));
    FtabitemHistory = AddTab("tabitemHistory", QStringLiteral("Histórico"));
    FtabitemParameterization = AddTab("tabitemParameterization", QStringLiteral("Parametrização"));

    BuildInformationTab();
    auto *statusLayout = new QVBoxLayout(FtabitemNewStatus);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    FfraStatusPanelGauge = new TfraStatusPanelGauge(FtabitemNewStatus);
    FfraStatusPanelGauge->setObjectName("fraStatusPanelGauge");
    statusLayout->addWidget(FfraStatusPanelGauge);
    BuildHistoryTab();
    FParameterizationLayout = new QVBoxLayout(FtabitemParameterization);
    FParameterizationLayout->setContentsMargins(0, 0, 0, 0);

    FksLoadingIndicator1 = new TVeskksLoadingIndicator(this);
    FksLoadingIndicator1->setObjectName("ksLoadingIndicator1");
    // On the window as soon as the screen is: the first load then starts
    // without the window styling the overlay's parts.
    QTimer::singleShot(0, this, [this] { FksLoadingIndicator1->Prepare(); });

    FRemovedTimer = new QTimer(this);
    FRemovedTimer->setSingleShot(true);
    connect(FRemovedTimer, &QTimer::timeout, this,
            [this] { Guarded::Log("TFrameGensetParameterization::AfterRemoval", [this] { AfterRemoval(); }); });

    // Creates FTransfer, which IsBusy, StopWork and the loading methods use without a null check,
    // so it has to happen before the constructor ends.
    setIntervals(FIntervals);
    // Taken, and the signal connected, only after the tabs exist: QTabWidget makes the first added
    // tab current and emits currentChanged, which would otherwise start tab handling on a
    // half-built screen.
    FPreviousTab = FTabControl1->currentWidget();
    connect(FTabControl1, &QTabWidget::currentChanged, this, [this] { Guarded::Show([this] { TabControl1Change(); }); });
    connect(FfraStatusPanelGauge, &TfraStatusPanelGauge::SeedFinished, this, [this](bool Started) {
        Guarded::Log("TFrameGensetParameterization::SeedFinished", [this, Started] { SeedFinished(Started); });
    });
}

TFrameGensetParameterization::~TFrameGensetParameterization()
{
    // Stopped while the members still stand: they are destroyed before the base class destructor
    // deletes the child objects.
    if (FTransfer)
        FTransfer->Stop();
}

// Gives the frame only once it is fully loaded. While it is being filled or its panel seeded,
// FFrame is set but this returns null, and that is how reload, upload and the program file buttons
// know to do nothing.
TfraParamsController *TFrameGensetParameterization::FrameController() const
{
    return FLoad == TLoadState::Shown ? FFrame.data() : nullptr;
}

TfraGensetInfo *TFrameGensetParameterization::fraGensetInfo() const
{
    return FfraGensetInfo;
}

QWidget *TFrameGensetParameterization::AddTab(const QString &Name, const QString &Text)
{
    auto *tab = new QWidget;
    tab->setObjectName(Name);
    FTabControl1->addTab(tab, Text);
    return tab;
}

void TFrameGensetParameterization::SetTabText(QWidget *Tab, const QString &Text)
{
    FTabControl1->setTabText(FTabControl1->indexOf(Tab), Text);
}

bool TFrameGensetParameterization::IsCurrentTab(QWidget *Tab) const
{
    return FTabControl1->currentWidget() == Tab;
}

void TFrameGensetParameterization::BuildInformationTab()
{
    auto *column = new QVBoxLayout(FtabitemStatus);
    auto *grid = new QGridLayout;
    const auto addRow = [this, grid](const char *Name, const QString &Label) {
        // Read before either widget is added, so label and edit share the row. An empty
        // QGridLayout already counts one row, so the eight fields land in rows 1 to 8.
        const int row = grid->rowCount();
        auto *label = new QLabel(Label, FtabitemStatus);
        auto *edit = new QLineEdit(FtabitemStatus);
        edit->setObjectName(QLatin1String(Name));
        edit->setReadOnly(true);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        return edit;
    };
    FedtName = addRow("edtName", QStringLiteral("Nome:"));
    // QLineEdit applies the limit to setText too: of a 35-character name this edit holds the first
    // 30, while the header shows it whole.
    FedtName->setMaxLength(30);
    FedtSerialNumber = addRow("edtSerialNumber", QStringLiteral("Número de série:"));
    FedtSoftwareVersion = addRow("edtSoftwareVersion", QStringLiteral("Versão do software:"));
    FedtHardwareVersion = addRow("edtHardwareVersion", QStringLiteral("Versão do hardware:"));
    FedtCreatedAt = addRow("edtCreatedAt", QStringLiteral("Data de criação:"));
    FedtLastIP = addRow("edtLastIP", QStringLiteral("Último IP:"));
    FedtHasGenset = addRow("edtHasGenset", QStringLiteral("Controlador conectado?"));
    FedtIsConnected = addRow("edtIsConnected", QStringLiteral("Está online?"));
    column->addLayout(grid);

    auto *buttons = new QHBoxLayout;
    FbtnRename = new QPushButton(QStringLiteral("Renomear..."), FtabitemStatus);
    FbtnRename->setObjectName("btnRename");
    FbtnDelete = new QPushButton(QStringLiteral("Remover..."), FtabitemStatus);
    FbtnDelete->setObjectName("btnDelete");
    buttons->addWidget(FbtnRename);
    buttons->addWidget(FbtnDelete);
    buttons->addStretch(1);
    column->addLayout(buttons);
    connect(FbtnRename, &QPushButton::clicked, this, [this] { Guarded::Show([this] { btnRenameClick(); }); });
    connect(FbtnDelete, &QPushButton::clicked, this, [this] { Guarded::Show([this] { btnDeleteClick(); }); });

    FlytGensetInfo = new QWidget(FtabitemStatus);
    FlytGensetInfo->setObjectName("lytGensetInfo");
    // ShowEmbeddedCard reaches this layout through FlytGensetInfo->layout(), so it must exist
    // before the first Init.
    auto *cardLayout = new QVBoxLayout(FlytGensetInfo);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(FlytGensetInfo, 1);
}

void TFrameGensetParameterization::BuildHistoryTab()
{
    auto *column = new QVBoxLayout(FtabitemHistory);
    column->setContentsMargins(0, 0, 0, 0);
    auto *toolBar = new QWidget(FtabitemHistory);
    toolBar->setObjectName("ToolBar1");
    auto *row = new QHBoxLayout(toolBar);
    FButton1 = new QPushButton(QStringLiteral("Atualizar"), toolBar);
    FButton1->setObjectName("Button1");
    FchkHistoryPeriodicUpdate = new QCheckBox(QStringLiteral("Atualizar periodicamente"), toolBar);
    FchkHistoryPeriodicUpdate->setObjectName("chkHistoryPeriodicUpdate");
    row->addWidget(FButton1);
    row->addWidget(FchkHistoryPeriodicUpdate);
    row->addStretch(1);
    column->addWidget(toolBar);
    FfraGensetHistory = new TfraGensetHistory(FtabitemHistory);
    FfraGensetHistory->setObjectName("fraGensetHistory");
    column->addWidget(FfraGensetHistory, 1);
    connect(FButton1, &QPushButton::clicked, this, [this] { Guarded::Show([this] { Button1Click(); }); });
    // toggled also fires when code changes the box, so TabControl1Change and CloseAll start and
    // stop the periodic update just by calling setChecked.
    connect(FchkHistoryPeriodicUpdate, &QCheckBox::toggled, this,
            [this] { Guarded::Show([this] { chkHistoryPeriodicUpdateChange(); }); });
}

// Replaces the transfer object as a whole. While a transfer runs the call is ignored and the new
// intervals are not kept for later.
void TFrameGensetParameterization::setIntervals(const TParamsTransferIntervals &Intervals)
{
    if (FTransfer && FTransfer->IsBusy())
        return;
    FIntervals = Intervals;
    // The old object's connections go with it, so the patch and both signals are set up again
    // below on the new one.
    delete FTransfer;
    FTransfer = new TParamsTransfer(FLists, this, FIntervals);
    FTransfer->SetPatch([this](QVector<quint16> &Read, const QVector<quint16> &Sent) { PatchUnechoed(Read, Sent); });
    connect(FTransfer, &TParamsTransfer::Finished, this,
            [this](TParamsTransfer::TOperation Operation, TParamsTransfer::TResult Result) {
                Guarded::Show([&] { TransferFinished(Operation, Result); });
            });
    connect(FTransfer, &TParamsTransfer::StepText, this, [this](const QString &Text) {
        // A step text that comes while no frame is shown is dropped; the first load has its own
        // fixed text on the screen's overlay.
        TfraParamsController *frame = FrameController();
        if (!frame)
            return;
        frame->ksload()->LoadingText()->setText(Text);
        frame->ksload()->ShowLoading();
    });
}

bool TFrameGensetParameterization::IsBusy() const
{
    // Covers the states from ReadingLists to Seeding. The version request needs no test of its
    // own, as it is pending only in ReadingVersion.
    const bool loading = FLoad != TLoadState::Idle && FLoad != TLoadState::Shown;
    return loading || FTransfer->IsBusy() || FInfoRequest;
}

// ---- Init and CloseAll ----------------------------------------------------------

void TFrameGensetParameterization::Init(const TGensetInfo &GensetInfo, TProduct_ID Product_ID)
{
    // Whatever still runs belongs to the genset shown before.
    StopWork();
    // Without a login module or session both rights are false, which hides rename, delete and the
    // parameter tab.
    const std::shared_ptr<const IJWTSession> session = dmLogin ? dmLogin->ClientSession() : nullptr;
    const TParameterizationLayout layout =
        ParameterizationLayoutFor(session && session->Is_Admin(), session && session->Is_Owner(), GensetInfo);
    FbtnDelete->setVisible(layout.RenameAndDelete);
    FbtnRename->setVisible(layout.RenameAndDelete);
    {
        // Hiding the current tab moves to another one: no tab may load
        // anything before the entry below is this genset's.
        const QSignalBlocker blocker(FTabControl1);
        FTabControl1->setTabVisible(FTabControl1->indexOf(FtabitemParameterization), layout.Parameterization);
    }
    FCalvorInfo = GensetInfo;
    FProduct_ID = Product_ID;
    ApplyLayout(layout, GensetInfo);
    lblHeader()->setText(QStringLiteral("Gerador"));
    // StopWork leaves a shown frame in place. It belongs to the genset before, and if it stayed,
    // LoadParameterization would only reload values into it instead of making the frame for this
    // product.
    FreeControllerFrame();
    // Runs even when the parameter tab is hidden, because the status panel's updates are started
    // only at the end of this load.
    LoadParameterization();
    LoadDeviceInfo();
}

void TFrameGensetParameterization::ApplyLayout(const TParameterizationLayout &Layout, const TGensetInfo &GensetInfo)
{
    {
        // Silences the tab widget's own signal only; the page still switches, and the handler is
        // called by hand below when the tab has really changed.
        const QSignalBlocker blocker(FTabControl1);
        SetTabText(FtabitemStatus, Layout.StatusText);
        SetTabText(FtabitemNewStatus, Layout.NewStatusText);
        FreeEmbeddedCard();
        if (!Layout.PanelLayout)
            ShowEmbeddedCard(GensetInfo);
        FTabControl1->setCurrentWidget(Layout.PanelLayout ? FtabitemNewStatus : FtabitemStatus);
    }
    // FPreviousTab still names the tab shown before Init, also when hiding the parameter tab moved
    // the selection. As the new tab is one of the two status tabs, this call mainly records the
    // history box when the history was left.
    if (FTabControl1->currentWidget() != FPreviousTab)
        TabControl1Change();
}

void TFrameGensetParameterization::ShowEmbeddedCard(const TGensetInfo &GensetInfo)
{
    FfraGensetInfo = new TfraGensetInfo(FlytGensetInfo);
    FfraGensetInfo->setObjectName("fraGensetInfo");
    FlytGensetInfo->layout()->addWidget(FfraGensetInfo);
    FfraGensetInfo->Init();
    FfraGensetInfo->btnMore()->hide();
    FfraGensetInfo->UpdateInfo(GensetInfo);
    FfraGensetInfo->show();
}

void TFrameGensetParameterization::FreeEmbeddedCard()
{
    if (!FfraGensetInfo)
        return;
    TfraGensetInfo *card = FfraGensetInfo;
    // Cleared before CloseAll, so fraGensetInfo already returns null while the card shuts down.
    // Deletion waits for the event loop.
    FfraGensetInfo = nullptr;
    card->CloseAll();
    card->hide();
    card->deleteLater();
}

// Brings the screen back to one of two resting states, Shown or Idle, from wherever a load or
// transfer stands. Init and CloseAll both call it first.
void TFrameGensetParameterization::StopWork()
{
    FTransfer->Stop();
    // Deletes the contexts at once, unlike EndRequest, which has to outlast the handler that calls
    // it.
    FVersionRequest.reset();
    FInfoRequest.reset();
    if (FLoad != TLoadState::Shown && FFrame) {
        // A frame still being made or seeded goes, and its job with it.
        FFrame->DisposeInSlices(FSliceBudgetMs);
        FFrame = nullptr;
    }
    // A load left in Seeding has just lost its frame and becomes Idle; a shown frame keeps Shown,
    // which FreeControllerFrame needs to find it. This is settled before the panel is stopped, so
    // a SeedFinished sent during the stop is ignored.
    FLoad = FFrame ? TLoadState::Shown : TLoadState::Idle;
    FfraStatusPanelGauge->StopAutoUpdate();
    FksLoadingIndicator1->HideLoading();
    if (FFrame)
        FFrame->ksload()->HideLoading();
}

void TFrameGensetParameterization::CloseAll()
{
    StopWork();
    // A history left updating would poll a screen nobody looks at.
    if (IsCurrentTab(FtabitemHistory) && FchkHistoryPeriodicUpdate->isChecked()) {
        FchkHistoryPeriodicUpdateLastState = true;
        FchkHistoryPeriodicUpdate->setChecked(false);
    }
    FreeEmbeddedCard();
    FreeControllerFrame();
}

// ---- tabs and history -----------------------------------------------------------

void TFrameGensetParameterization::TabControl1Change()
{
    QWidget *current = FTabControl1->currentWidget();
    QWidget *previous = FPreviousTab;
    // Recorded before any work, so that a load or history start that throws still leaves the right
    // previous tab for the next change.
    FPreviousTab = current;
    if (current == FtabitemParameterization)
        LoadParameterization();
    if (current == FtabitemHistory) {
        // The history gets its genset before the box is set, since checking the box starts the
        // periodic update straight away.
        FfraGensetHistory->Init(FCalvorInfo);
        FchkHistoryPeriodicUpdate->setChecked(FchkHistoryPeriodicUpdateLastState);
    } else if (previous == FtabitemHistory) {
        // Kept only when leaving the history: another tab change in between
        // must not overwrite it with the box's unchecked state.
        FchkHistoryPeriodicUpdateLastState = FchkHistoryPeriodicUpdate->isChecked();
        FchkHistoryPeriodicUpdate->setChecked(false);
    }
}

void TFrameGensetParameterization::Button1Click()
{
    FfraGensetHistory->Update();
}

void TFrameGensetParameterization::chkHistoryPeriodicUpdateChange()
{
    if (FchkHistoryPeriodicUpdate->isChecked())
        FfraGensetHistory->StartPeriodicUpdate();
    else
        FfraGensetHistory->StopPeriodicUpdate();
}

// ---- loading --------------------------------------------------------------------

TParamsTarget TFrameGensetParameterization::Target() const
{
    TParamsTarget target;
    target.BaseUrl = BaseUrl();
    target.GensetId = FCalvorInfo.GetID();
    // Handed over as a function rather than a string, so the token is looked up when it is asked
    // for and not frozen when the target is made.
    target.BearerToken = [] { return SessionBearerToken(); };
    if (dmRest)
        target.TimeoutMs = dmRest->RequestTimeoutMs();
    return target;
}

// Has two paths. Without a shown frame it starts the whole first load; with one it only puts the
// frame in place and reads the values again. Init and each activation of the parameter tab come
// through here.
void TFrameGensetParameterization::LoadParameterization()
{
    if (!FrameController()) {
        // A load or transfer under way is left to finish. Shown is let through because FFrame
        // turns null by itself if the frame was destroyed elsewhere, and then a new load must be
        // possible.
        if ((FLoad != TLoadState::Idle && FLoad != TLoadState::Shown) || FTransfer->IsBusy())
            return;
        // Set before the transfer starts, so that activating the tab again during the read returns
        // at the check above.
        FLoad = TLoadState::ReadingLists;
        FksLoadingIndicator1->LoadingText()->setText(kLoadingParameterization);
        FksLoadingIndicator1->LoadingText()->setVisible(true);
        FksLoadingIndicator1->setIsModal(true);
        FksLoadingIndicator1->ShowLoading();
        FTransfer->SetTarget(Target());
        FTransfer->StartLoad();
        return;
    }
    PlaceControllerFrame();
    ReloadParameterValues();
}

void TFrameGensetParameterization::TransferFinished(TParamsTransfer::TOperation Operation,
                                                    TParamsTransfer::TResult Result)
{
    switch (Operation) {
    case TParamsTransfer::Load: return LoadFinished(Result);
    case TParamsTransfer::Reload: return ReloadFinished(Result);
    case TParamsTransfer::Send: return UploadFinished(Result);
    }
}

// Only these two results have a text here; others pass silently. Writes do not come here, as
// UploadFinished takes its message from UploadMessageFor.
void TFrameGensetParameterization::ShowTransferError(TParamsTransfer::TResult Result)
{
    if (Result == TParamsTransfer::TransportError)
        Guarded::ShowError(FTransfer->Error());
    else if (Result == TParamsTransfer::Malformed)
        Guarded::ShowError(QStringLiteral("The reply's parameter list is not an array"));
}

void TFrameGensetParameterization::LoadFinished(TParamsTransfer::TResult Result)
{
    if (Result == TParamsTransfer::Done)
        return ReadVersionThenCreate();
    // The state is Idle and the overlay gone before the error shows, so the next activation of the
    // tab can try again.
    EndLoading();
    ShowTransferError(Result);
}

void TFrameGensetParameterization::ReadVersionThenCreate()
{
    FLoad = TLoadState::ReadingVersion;
    // A version block already stored for this genset saves the request. Without dmRest no request
    // is possible, and the frame is made from what is known.
    const TController_Version known = ControllerVersionOf(FCalvorInfo.GetID());
    if (known.Has_Created() || !dmRest)
        return CreateControllerFrame(known);
    // No block of this genset came yet: one read of its device data, so the
    // frame never gets the block of whichever genset answered last.
    FVersionRequest = std::make_unique<QObject>();
    // Copied for the handler, so the answer is stored under the genset that was asked for,
    // whatever FCalvorInfo holds by then.
    const qint32 id = FCalvorInfo.GetID();
    HttpRequest request = ServerGet({QStringLiteral("DeviceData"), QString::number(id)});
    request.maxReplyBytes = kDeviceDataReplyMaxBytes;
    HttpAsync::instance().submit(request, FVersionRequest.get(),
                                 [this, id](const HttpReply &Reply) {
                                     EndRequest(FVersionRequest);
                                     TController_Version version;
                                     try {
                                         // Parsed before the status is checked: a body that cannot
                                         // be converted and a status other than 200 end the same
                                         // way, with a version that holds no block.
                                         const TPanelDeviceData data = ReadPanelDeviceData(Reply.body);
                                         if (Reply.status == 200 && data.ControllerVersion) {
                                             version = TController_Version(VersionBlockOf(*data.ControllerVersion));
                                             StoreControllerVersion(id, version);
                                         }
                                     } catch (const EConvertError &) {
                                         // no block: the variant without one
                                     }
                                     // Outside the try block and reached with or without a
                                     // version: a failed read does not stop the load, it only
                                     // leaves the frame without a version block.
                                     Guarded::Log("TFrameGensetParameterization::CreateControllerFrame",
                                                  [&] { CreateControllerFrame(version); });
                                 });
}

void TFrameGensetParameterization::CreateControllerFrame(const TController_Version &Version)
{
    TfraParamsController *frame =
        FModelFrameFactory ? FModelFrameFactory(FProduct_ID, FtabitemParameterization, Version) : nullptr;
    // No factory, or one that returns no frame, ends the load without a message.
    if (!frame)
        return EndLoading();
    // An explicit hide keeps Qt from showing the child together with its tab while it is still
    // being built; PlaceControllerFrame shows it later.
    frame->hide();
    // The frame and the state must be set before LoadInSlices: a frame made at once emits Ready
    // inside that call, and ControllerFrameReady ignores it unless both match.
    FFrame = frame;
    FLoad = TLoadState::Preparing;
    // One job: built (what is not built yet), then filled, in slices for a
    // frame made in slices (the fill walks every row and would otherwise
    // hold the window as long as several slices); a frame made at once is
    // Ready before LoadInSlices returns. Leaving meanwhile lets the frame
    // go (StopWork), and its job with it.
    connect(frame, &TfraParamsController::Ready, this, [this, frame](bool Done) {
        Guarded::Log("TFrameGensetParameterization::ControllerFrameReady",
                     [&] { ControllerFrameReady(frame, Done); });
    });
    // The limits go in before the values, because the fill starts, and may even end, within
    // LoadInSlices.
    frame->setRegMinList(FLists.Min);
    frame->setRegMaxList(FLists.Max);
    frame->LoadInSlices(FLists.Values, FSliceBudgetMs);
}

void TFrameGensetParameterization::ControllerFrameReady(TfraParamsController *frame, bool Done)
{
    // Turns away a signal from a frame given up in the meantime, and a second Ready once seeding
    // has begun.
    if (frame != FFrame || FLoad != TLoadState::Preparing)
        return;
    if (!Done)
        return DiscardControllerFrame();
    try {
        BindControllerFrame(frame);
        StartStatusPanel(frame);
    } catch (...) {
        // An exception from binding or from starting the panel counts as a failed build; it is not
        // passed on.
        DiscardControllerFrame();
    }
}

// Called only for a filled frame, so its buttons have no effect on this screen while it is still
// being built.
void TFrameGensetParameterization::BindControllerFrame(TfraParamsController *frame)
{
    frame->setObjectName("FrameController");
    frame->OnDownloadClick = [this] { ReloadParameterValues(); };
    frame->OnUploadClick = [this] { OnUploadClick(); };
    connect(frame, &TfraParamsController::SaveClicked, this, [this] { ProgramFileClicked(true); });
    connect(frame, &TfraParamsController::LoadClicked, this, [this] { ProgramFileClicked(false); });
}

void TFrameGensetParameterization::StartStatusPanel(TfraParamsController *frame)
{
    // Set before InitAutoUpdate, because SeedFinished ignores a result that arrives in another
    // state. From here the load waits for that signal.
    FLoad = TLoadState::Seeding;
    FfraStatusPanelGauge->InitAutoUpdate(FCalvorInfo, SessionBearerToken(), frame->DerivedValues(), BaseUrl());
}

void TFrameGensetParameterization::DiscardControllerFrame()
{
    // A frame that cannot be built or filled, or whose panel did not start,
    // is given up without a word; the next activation of the tab tries
    // again. Gone by the time the screen is idle.
    if (FFrame)
        FFrame->deleteLater();
    // Cleared now because FrameController and StopWork test this pointer. The deletion itself
    // waits, since this can run inside the frame's own Ready signal.
    FFrame = nullptr;
    EndLoading();
}

void TFrameGensetParameterization::SeedFinished(bool Started)
{
    if (FLoad != TLoadState::Seeding)
        return;
    // FFrame can be null here although nothing in this class cleared it: the pointer empties when
    // the frame is destroyed elsewhere.
    if (!FFrame || !Started)
        return DiscardControllerFrame();
    // Must come before the reload below, which does nothing until FrameController returns the
    // frame. The values filled in so far were read before the frame was built, so they are fetched
    // again.
    FLoad = TLoadState::Shown;
    FksLoadingIndicator1->HideLoading();
    PlaceControllerFrame();
    ReloadParameterValues();
}

void TFrameGensetParameterization::EndLoading()
{
    FLoad = TLoadState::Idle;
    FksLoadingIndicator1->HideLoading();
}

void TFrameGensetParameterization::PlaceControllerFrame()
{
    // indexOf gives -1 until the frame is in the layout, so repeated activations of the tab add it
    // only once. Callers make sure FFrame is set.
    if (FParameterizationLayout->indexOf(FFrame) < 0)
        FParameterizationLayout->addWidget(FFrame);
    FFrame->show();
}

void TFrameGensetParameterization::FreeControllerFrame()
{
    // Finds a shown frame only; one still loading is given up by StopWork, which both callers run
    // beforehand.
    TfraParamsController *frame = FrameController();
    if (!frame)
        return;
    FFrame = nullptr;
    FLoad = TLoadState::Idle;
    frame->ksload()->HideLoading();
    FParameterizationLayout->removeWidget(frame);
    // Hidden now, freed a slice at a time from the event loop's next pass
    // on: this may run inside one of the frame's own handlers.
    frame->DisposeInSlices(FSliceBudgetMs);
}

// ---- reload and write -----------------------------------------------------------

void TFrameGensetParameterization::ReloadParameterValues()
{
    // The download button, the tab, the end of seeding and a successful write all lead here. A
    // request that comes while a transfer runs is dropped, not queued.
    if (!FrameController() || FTransfer->IsBusy())
        return;
    FTransfer->SetTarget(Target());
    FTransfer->StartReload();
}

void TFrameGensetParameterization::ReloadFinished(TParamsTransfer::TResult Result)
{
    if (Result == TParamsTransfer::Done) {
        // Asked for again, as the frame may have gone during the read. After a failed read this is
        // skipped and the frame keeps its old values.
        if (TfraParamsController *frame = FrameController())
            frame->setRegValuesList(FLists.Values);
        return;
    }
    ShowTransferError(Result);
}

void TFrameGensetParameterization::OnUploadClick()
{
    TfraParamsController *frame = FrameController();
    if (!frame || FTransfer->IsBusy())
        return;
    // Only prepares the frame's overlay. The StepText handler shows it, and UploadFinished hides
    // it again.
    TVeskksLoadingIndicator *overlay = frame->ksload();
    overlay->LoadingText()->setVisible(true);
    overlay->setIsModal(true);
    FTransfer->SetTarget(Target());
    FTransfer->StartSend(frame->RegValuesSentList()); // its first step text shows the overlay
}

void TFrameGensetParameterization::UploadFinished(TParamsTransfer::TResult Result)
{
    if (TfraParamsController *frame = FrameController())
        frame->ksload()->HideLoading();
    // No message means the values were read back equal, and they are then loaded into the frame.
    // After a failure there is no reload, so the entries stay in the frame for another try.
    if (const std::optional<QString> message = UploadMessageFor(Result, FTransfer->Error()))
        MessageNotifier::ShowError(*message);
    else
        ReloadParameterValues();
}

// Called by FTransfer through SetPatch. It may change the values read back, but not those sent,
// before the write is judged.
void TFrameGensetParameterization::PatchUnechoed(QVector<quint16> &Read, const QVector<quint16> &Sent) const
{
    const qint32 id = FCalvorInfo.GetID();
    // The panel counts only if its registers are of this genset: with the panel on genset 7 and
    // this screen on 9, or with product 0, FProduct_ID is used instead.
    const quint16 live = LiveProductFor(FfraStatusPanelGauge->Registers().GetProduct(),
                                        FfraStatusPanelGauge->RegistersGensetId(), id, FProduct_ID);
    const TController_Version version = ControllerVersionOf(id);
    PatchUnechoedValues(Read, Sent, live, version.Has_Created(), version.Is_Valid());
}

void TFrameGensetParameterization::ProgramFileClicked(bool Save)
{
    // The tool bar does nothing while a read or write runs.
    TfraParamsController *frame = FrameController();
    if (!frame || FTransfer->IsBusy())
        return;
    Guarded::Show([frame, Save] { Save ? SaveProgramFile(frame) : ImportProgramFile(frame); });
}

// ---- information, rename and removal ---------------------------------------------

void TFrameGensetParameterization::ClearDeviceInfo()
{
    for (QLineEdit *edit : {FedtName, FedtSerialNumber, FedtSoftwareVersion, FedtHardwareVersion, FedtCreatedAt,
                            FedtLastIP, FedtHasGenset, FedtIsConnected})
        edit->clear();
}

void TFrameGensetParameterization::LoadDeviceInfo()
{
    // Emptied before the request, so that a failed read or a null dmRest leaves blank fields
    // rather than those of the genset before.
    ClearDeviceInfo();
    if (!dmRest)
        return;
    // Also called after a rename: assigning a new context deletes the one of a read still pending,
    // so only the latest read is tracked.
    FInfoRequest = std::make_unique<QObject>();
    HttpAsync::instance().submit(ServerGet({QStringLiteral("CalvorInfo"), FCalvorInfo.GetSerial_Number()}),
                                 FInfoRequest.get(), [this](const HttpReply &Reply) {
                                     EndRequest(FInfoRequest);
                                     Guarded::Log("TFrameGensetParameterization::LoadDeviceInfo",
                                                  [&] { ShowCalvorInfo(Reply.body, Reply.status); });
                                 });
}

void TFrameGensetParameterization::ShowCalvorInfo(const QByteArray &Body, int Status)
{
    HttpReply reply;
    reply.status = Status;
    reply.body = Body;
    const TdmRest::ServerAnswer answer = TdmRest::ServerAnswerOf(reply);
    // A refused status, a reply without a value and one that is no object all leave the fields as
    // LoadDeviceInfo cleared them, with no message.
    if (!IsReadServerStatus(answer.status) || !answer.value || !answer.value->isObject())
        return;
    const QJsonObject object = answer.value->toObject();
    if (object.contains(QStringLiteral("error")))
        return;
    const TCalvorInfoTexts texts = CalvorInfoTexts(object);
    FedtName->setText(texts.Name);
    // Without a NAME the header keeps its text, which is "Gerador" after Init. A NAME that is
    // present but null empties it.
    if (texts.HasName)
        lblHeader()->setText(texts.Name);
    FedtSerialNumber->setText(texts.SerialNumber);
    FedtSoftwareVersion->setText(texts.SoftwareVersion);
    FedtHardwareVersion->setText(texts.HardwareVersion);
    FedtCreatedAt->setText(texts.CreatedAt);
    FedtLastIP->setText(texts.LastIP);
    FedtHasGenset->setText(texts.HasGenset);
    FedtIsConnected->setText(texts.IsConnected);
}

void TFrameGensetParameterization::btnRenameClick()
{
    if (!FrameStandContainer)
        return;
    TFrameStand *dialogs = FrameStandContainer->ResetDialogs();
    // The dialog can outlive this screen and the answer can outlive the dialog, so both are held
    // by guarded pointers and tested again on arrival.
    QPointer<TFrameGensetParameterization> self(this);
    dialogs->CommonActions().Add(QStringLiteral("Save*"), [self](TFrameInfo *info) {
        auto *box = info->FrameAs<TframeEditGenset>();
        if (!box)
            return;
        const QPointer<TFrameInfo> shown(info);
        box->TryEdit([self, shown](bool renamed) {
            if (!renamed)
                return;
            // The two are tested apart: the fields are read again even if the dialog has gone, and
            // the dialog closes even if the screen has.
            if (self)
                self->LoadDeviceInfo();
            if (shown)
                shown->Hide([info = shown.data()] { info->Close(); });
        });
    });
    TFrameInfo *info = dialogs->NewFrame<TframeEditGenset>(window(), QStringLiteral("lightBoxEditCalvor"));
    // Taken from the edits, so both texts are empty until the answer to LoadDeviceInfo has filled
    // them.
    info->FrameAs<TframeEditGenset>()->Init(FedtSerialNumber->text(), FedtName->text());
    info->Show();
}

void TFrameGensetParameterization::btnDeleteClick()
{
    // Without FOnDelete the button does nothing, as there would be no one to tell that the genset
    // is gone.
    if (!FOnDelete || !FrameStandContainer)
        return;
    TFrameStand *dialogs = FrameStandContainer->ResetDialogs();
    QPointer<TFrameGensetParameterization> self(this);
    dialogs->CommonActions().Add(QStringLiteral("Delete*"), [self](TFrameInfo *info) {
        auto *box = info->FrameAs<TFrameGensetDelete>();
        if (!box || !self)
            return;
        const QPointer<TFrameInfo> shown(info);
        box->TryDeleteGenset([self, shown](bool removed) {
            // Unlike after a rename, all three are needed: the pause runs on this screen's overlay
            // and timer, and the dialog is closed only when it ends.
            if (!removed || !self || !shown)
                return;
            // The pause after a removal, before the list is shown again, with
            // input held off as it would be by a wait.
            self->FRemovedBox = shown.data();
            // The pause shows the overlay without a text; the next LoadParameterization that
            // starts a load makes the text visible again.
            self->FksLoadingIndicator1->LoadingText()->setVisible(false);
            self->FksLoadingIndicator1->setIsModal(true);
            self->FksLoadingIndicator1->ShowLoading();
            self->FRemovedTimer->start(self->FRemovedPauseMs);
        });
    });
    TFrameInfo *info = dialogs->NewFrame<TFrameGensetDelete>(window(), QStringLiteral("lightBoxDeleteCalvor"));
    info->FrameAs<TFrameGensetDelete>()->Init(QString::number(FCalvorInfo.GetID()));
    info->Show();
}

// Ends the pause after a removal: input is released, the owner of FOnDelete is told, and then the
// dialog closes.
void TFrameGensetParameterization::AfterRemoval()
{
    FksLoadingIndicator1->HideLoading();
    // Moved into a local before the callback, which may replace or destroy this screen; nothing
    // after FOnDelete touches a member.
    QPointer<TFrameInfo> box = FRemovedBox;
    FRemovedBox = nullptr;
    if (FOnDelete)
        FOnDelete();
    if (box)
        box->Hide([box] {
            // Tested once more, since the dialog can be gone by the time Hide calls back.
            if (box)
                box->Close();
        });
}
