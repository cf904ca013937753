#include "Frame.Params.Controller.Base.h"

#include "Frame.Params.Group.Base.h"
#include "Frame.Params.KeyValue.Base.h"
#include "Frame.Params.Reg.Factory.h"
#include "uExceptions.h"
#include "uGuardedCall.h"
#include "vesk.ksLoadingIndicator.h"

#include <QApplication>
#include <QIcon>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int kToolBarItemHeight = 40;
constexpr int kWideItemWidth = 228;
constexpr int kNarrowItemWidth = 60;
constexpr int kButtonLeftMargin = 8;
constexpr int kBottomSpace = 50;
constexpr QSize kIconSize(50, 32);

struct TToolButtonDef
{
    const char *Name;
    const char *Caption;
    const char *Icon;
};

const TToolButtonDef kToolButtons[4] = {
    {"btnDownloadParameterization", "Ler parametrização", ":/images/params_read.svg"},
    {"btnUploadParameterization", "Enviar parametrização", ":/images/params_send.svg"},
    {"btnSave", "Salvar parâmetros", ":/images/params_save.svg"},
    {"btnLoad", "Importar parâmetros", ":/images/params_load.svg"},
};

// Item I-1 of a limit or values list, or the named error of a list that does
// not reach parameter I.
quint16 ItemOf(const TRegWordListRef &List, int I, const char *What)
{
    if (!List || I < 1 || I > List->size())
        throw EArgumentOutOfRangeException(
            QStringLiteral("Parameter %1 has no %2: the list holds %3 items")
                .arg(I).arg(QLatin1String(What)).arg(List ? List->size() : 0));
    return List->at(I - 1);
}

} // namespace

TToolBarLayout ToolBarLayoutFor(int FrameWidth)
{
    if (FrameWidth < 2 * kWideItemWidth)
        return {.Captions = false, .ItemWidth = kNarrowItemWidth, .LeftPadding = 8};
    return {};
}

int ToolBarHeightFor(int ToolBarWidth, int ItemWidth, bool SaveVisible)
{
    // Counted by the places the buttons take, not by the buttons' own width:
    // a bar between four buttons' and four places' width would otherwise
    // keep one line and cut off the last button.
    const int perLine = ItemWidth > 0 ? ToolBarWidth / ItemWidth : 0;
    if (perLine == 1 && SaveVisible)
        return 160;
    if (perLine == 2 && SaveVisible)
        return 120;
    if (perLine == 3)
        return 80;
    return kToolBarItemHeight;
}

TfraParamsController::TfraParamsController(QWidget *AOwner, const TController_Version &Version)
    : QWidget(AOwner), FVersion(Version)
{
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);

    FToolBar1 = new QWidget(this);
    FToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    SetToolBarHeight(kToolBarItemHeight);
    FGridLayout1 = new QWidget(FToolBar1);
    FGridLayout1->setObjectName(QStringLiteral("GridLayout1"));
    for (int k = 0; k < 4; ++k) {
        auto *button = new QToolButton(FGridLayout1);
        button->setObjectName(QLatin1String(kToolButtons[k].Name));
        button->setIcon(QIcon(QLatin1String(kToolButtons[k].Icon)));
        button->setIconSize(kIconSize);
        button->setAutoRaise(true);
        FButtons[k] = button;
    }
    connect(FButtons[0], &QToolButton::clicked, this, &TfraParamsController::btnDownloadParameterizationClick);
    connect(FButtons[1], &QToolButton::clicked, this, &TfraParamsController::btnUploadParameterizationClick);
    connect(FButtons[2], &QToolButton::clicked, this, &TfraParamsController::btnSaveClick);
    connect(FButtons[3], &QToolButton::clicked, this, &TfraParamsController::btnLoadClick);
    frame->addWidget(FToolBar1);

    FVertScrollBox1 = new QScrollArea(this);
    FVertScrollBox1->setObjectName(QStringLiteral("VertScrollBox1"));
    FVertScrollBox1->setWidgetResizable(true);
    FVertScrollBox1->setFrameShape(QFrame::NoFrame);
    FVertScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("VertScrollBox1Content"));
    auto *page = new QVBoxLayout(content);
    page->setContentsMargins(FToolBarLayout.LeftPadding, 0, 0, 0);
    page->setSpacing(0);
    FlytMain = new QWidget(content);
    FlytMain->setObjectName(QStringLiteral("lytMain"));
    auto *groups = new QVBoxLayout(FlytMain);
    groups->setContentsMargins(0, 0, 0, 0);
    groups->setSpacing(0);
    groups->setAlignment(Qt::AlignTop);
    page->addWidget(FlytMain);
    auto *bottom = new QWidget(content);
    bottom->setObjectName(QStringLiteral("lytBottomSpace"));
    bottom->setFixedHeight(kBottomSpace);
    page->addWidget(bottom);
    page->addStretch();
    FVertScrollBox1->setWidget(content);
    FVertScrollBox1->installEventFilter(this);
    frame->addWidget(FVertScrollBox1, 1);

    Fksload = new TVeskksLoadingIndicator(this);
    Fksload->setObjectName(QStringLiteral("ksload"));
}

void TfraParamsController::CreateFrame()
{
    CreateParameterizationFields();
    PutFieldsInVertScroll();
    FinishCreation();
}

void TfraParamsController::FinishCreation()
{
    btnDownloadParameterizationClick();
    ResizeFrames();
    FBuilt = true;
}

void TfraParamsController::LoadInSlices(TRegWordListRef Value, int SliceMs)
{
    if (FClosing)
        return;
    if (FBuilt && FBuildSteps < 0) {
        // Made at once: filled at once.
        bool done = true;
        try {
            setRegValuesList(std::move(Value));
        } catch (...) {
            done = false;
        }
        emit Ready(done);
        return;
    }
    if (!FJob)
        FJob = new TSlicedJob(this);
    if (FBuilt) {
        BeginFill(std::move(Value));
    } else {
        FLoadValues = std::move(Value);
        FBuildStep = 0;
        FBuildSteps = CreationSteps();
    }
    // A run before (a load, a disposal) is replaced.
    FJob->Start([this] { return LoadUnit(); }, SliceMs);
}

TSliceStep TfraParamsController::LoadUnit()
{
    return FBuilt ? FillStepUnit() : BuildStepUnit();
}

TSliceStep TfraParamsController::BuildStepUnit()
{
    try {
        // Each slice does at least one unit. Left to the event loop, the
        // styling and the first layout of a whole group would come at once.
        // The frame's first sizing and the fill's start come in a slice of
        // their own.
        if (BuildUnit())
            return FToFinish.isEmpty() && FBuildStep >= FBuildSteps ? TSliceStep::EndSlice : TSliceStep::More;
        EndBuild();
        FinishCreation();
    } catch (...) {
        // Ready still comes, with IsBuilt false: whoever waits must not
        // wait for ever.
        Guarded::LogError("TfraParamsController::BuildSlice", Guarded::CurrentErrorText());
        CutBuild();
        emit Ready(false);
        return TSliceStep::Done;
    }
    BeginFill(std::move(FLoadValues));
    return TSliceStep::EndSlice;
}

// One unit of a build: style and lay out one row or group made before,
// make one row of the next group ahead, or make the next group from the
// rows made ahead. False when nothing is left.
bool TfraParamsController::BuildUnit()
{
    if (FStock && FStock->Place())
        return true;
    if (!FToFinish.isEmpty()) {
        FinishWidget(FToFinish.takeFirst());
        return true;
    }
    if (FBuildStep >= FBuildSteps)
        return false;
    if (!FStock) {
        // The rows wait where their groups will live: a row moved into its
        // group is styled again, and that costs least from the same page.
        FStock = std::make_unique<TRegRowStock>(FlytMain);
    }
    if (FPlannedStep != FBuildStep) {
        FPlannedStep = FBuildStep;
        FStock->Plan(CreationStepRows(FBuildStep));
    }
    if (FStock->MakeNext())
        return true;
    CreateParameterizationStep(FBuildStep++, FStock.get());
    // Made ahead and taken by no group: the step's plan does not match what
    // it made (each row it made in place is logged as it is made).
    if (const int left = FStock->Waiting())
        qWarning("TfraParamsController: %d rows made ahead for step %d were not taken", left, FBuildStep - 1);
    FStock->Clear();
    PutFieldsInVertScroll(true);
    return true;
}

// The rows made ahead and their holder go: nothing of the build's own is
// left in the frame.
void TfraParamsController::CutBuild()
{
    FBuildStep = FBuildSteps;
    FToFinish.clear();
    EndBuild();
}

void TfraParamsController::EndBuild()
{
    // The groups that took rows keep them, also when the build is cut short.
    if (FStock)
        FStock->PlaceAll();
    FStock.reset();
    FPlannedStep = -1;
}

void TfraParamsController::FinishWidget(const QPointer<QWidget> &Widget)
{
    if (!Widget)
        return;
    Widget->ensurePolished();
    // The sizes its cells' layouts compute are kept; the page's first
    // layout then finds them.
    for (QLayout *layout : Widget->findChildren<QLayout *>())
        layout->activate();
}

void TfraParamsController::DisposeInSlices(int SliceMs)
{
    if (FClosing)
        return; // already on its way
    FClosing = true;
    hide();
    for (TfraKeyValueBase *row : std::as_const(FRegDict))
        row->SetOnChangeParameter({});
    FRegDict.clear();
    FFillNext = 0; // a fill still running sets nothing more
    CutBuild();    // nor does a build
    if (!FJob)
        FJob = new TSlicedJob(this);
    FSliceFresh = true;
    FJob->Start([this] { return DisposeUnit(); }, SliceMs, {}, [this] { FSliceFresh = true; });
}

// A row or a group a unit: a large group freed at once would take a slice
// several times over. A group, its rows gone, is freed first in a slice of
// its own: that free is where the allocator gathers the memory of all the
// rows freed before it (a few milliseconds, at times many more), and after
// a slice's worth of rows it would run the slice that far over.
TSliceStep TfraParamsController::DisposeUnit()
{
    const bool fresh = std::exchange(FSliceFresh, false);
    if (!FRegGroupList.isEmpty()) {
        TfraGroupBase *group = FRegGroupList.last();
        if (!group->FreeLastRow()) {
            if (!fresh)
                return TSliceStep::EndSlice;
            FRegGroupList.removeLast();
            FPlacedGroups = std::min(FPlacedGroups, int(FRegGroupList.size()));
            group->CloseAll();
            delete group;
        }
    }
    if (!FRegGroupList.isEmpty())
        return TSliceStep::More;
    // The frame itself once this slice has returned: the job that runs it
    // is the frame's.
    deleteLater();
    return TSliceStep::Done;
}

TfraParamsController::~TfraParamsController()
{
    // From here on no row may reach the model's rules: the model part of
    // this frame is gone already.
    FClosing = true;
    for (TfraKeyValueBase *row : std::as_const(FRegDict))
        row->SetOnChangeParameter({});
    FRegDict.clear();
    CloseAll();
}

void TfraParamsController::SetProduct_ID(TProduct_ID Value)
{
    FProduct_ID = Value;
    FDerived.SetProduct(Value);
}

void TfraParamsController::AddGroup(TfraGroupBase *Group)
{
    FRegGroupList.append(Group);
}

void TfraParamsController::PutFieldsInVertScroll(bool Later)
{
    auto *groups = static_cast<QVBoxLayout *>(FlytMain->layout());
    for (; FPlacedGroups < FRegGroupList.size(); ++FPlacedGroups) {
        TfraGroupBase *group = FRegGroupList.at(FPlacedGroups);
        if (group->parentWidget() != FlytMain)
            group->setParent(FlytMain);
        groups->addSpacing(TfraGroupBase::TopMargin);
        groups->addWidget(group);
        if (Later) {
            // Styled by the slices, a row at a time: the requests each new
            // widget posts would have the event loop style the whole group
            // in one go.
            QCoreApplication::removePostedEvents(group, QEvent::PolishRequest);
            for (QWidget *child : group->findChildren<QWidget *>())
                QCoreApplication::removePostedEvents(child, QEvent::PolishRequest);
            for (TfraKeyValueBase *row : group->GetTemp_Reg_Array())
                FToFinish.append(row);
            FToFinish.append(group);
        }
    }
}

void TfraParamsController::RemoveGroup(TfraGroupBase *Group)
{
    if (!Group)
        return;
    if (const qsizetype at = FRegGroupList.indexOf(Group); at >= 0 && at < FPlacedGroups)
        --FPlacedGroups;
    FRegGroupList.removeAll(Group);
    for (auto it = FRegDict.begin(); it != FRegDict.end();) {
        if (Group->isAncestorOf(it.value()))
            it = FRegDict.erase(it);
        else
            ++it;
    }
    Group->CloseAll();
    // A row of this group may be the one whose change led here: the group
    // goes once that change has run its course.
    static_cast<QVBoxLayout *>(FlytMain->layout())->removeWidget(Group);
    Group->hide();
    Group->deleteLater();
}

void TfraParamsController::PlaceGroupBelow(TfraGroupBase *Group, TfraGroupBase *Below)
{
    auto *groups = static_cast<QVBoxLayout *>(FlytMain->layout());
    if (!Group || !Below || groups->indexOf(Group) < 0 || groups->indexOf(Below) < 0)
        return;
    groups->removeWidget(Group);
    groups->insertWidget(groups->indexOf(Below) + 1, Group);
}

TRegistersProperty TfraParamsController::FillDefaultProperty(int I) const
{
    TRegistersProperty property;
    property.ID = quint16(I);
    property.Product = FProduct_ID;
    property.Value = ItemOf(FRegValuesList, I, "value");
    property.Max = ItemOf(FRegMaxList, I, "upper limit");
    property.Min = ItemOf(FRegMinList, I, "lower limit");
    return property;
}

void TfraParamsController::RefreshRegPropertyValue(int I)
{
    if (I < 1 || I > FRegPropertyList.size())
        throw EArgumentOutOfRangeException(QStringLiteral("Parameter %1 has no description").arg(I));
    FRegPropertyList[I - 1].Value = ItemOf(FRegValuesList, I, "value");
}

void TfraParamsController::FillRegDict(QObject *Parent)
{
    for (QObject *child : Parent->children()) {
        if (auto *row = qobject_cast<TfraKeyValueBase *>(child)) {
            FRegDict.insert(row->objectName(), row); // a later row of the same name wins
            continue;
        }
        FillRegDict(child);
    }
}

void TfraParamsController::NotifyParameterChanged()
{
    if (!FClosing)
        OnParameterChanged();
}

TfraKeyValueBase *TfraParamsController::WalkRegister(int I)
{
    FillRegPropertyList(I);
    if (FRegPropertyList.size() < I)
        throw EArgumentOutOfRangeException(QStringLiteral("Parameter %1 got no description").arg(I));
    TfraKeyValueBase *row = FRegDict.value(RegRowName(I));
    if (row) {
        row->SetOnChangeParameter({});
        row->MoveToEndOfParent();
        row->SetOnChangeParameter([this] { NotifyParameterChanged(); });
    }
    return row;
}

void TfraParamsController::ForEachRegister(const TRegisterCallback &Callback)
{
    if (!FRegValuesList)
        return;
    // The count is taken once: a callback must not change the list.
    const int count = int(FRegValuesList->size());
    for (int I = 1; I <= count; ++I) {
        TfraKeyValueBase *row = WalkRegister(I);
        if (Callback)
            Callback(row, FRegPropertyList.at(I - 1));
    }
    AuxiliarInputsAlign();
}

void TfraParamsController::BeginFill(TRegWordListRef Value)
{
    FRegValuesList = std::move(Value);
    FDerived.SetValues(FRegValuesList);
    FIsUpdatingController = true;
    // For a fill in slices: the count is taken once, as by the walk.
    FFillCount = FRegValuesList ? int(FRegValuesList->size()) : 0;
    FFillNext = 1;
}

void TfraParamsController::FillRegister(int I)
{
    if (IRegisters *row = WalkRegister(I))
        row->SetValue_Old(FRegPropertyList.at(I - 1));
}

void TfraParamsController::EndFill()
{
    if (FRegValuesList)
        AuxiliarInputsAlign(); // the walk's end
    AuxiliarInputsInit();
}

void TfraParamsController::CloseFill()
{
    FIsUpdatingController = false;
    OnParameterChanged();
}

void TfraParamsController::setRegValuesList(TRegWordListRef Value)
{
    BeginFill(std::move(Value));
    try {
        if (FRegDict.isEmpty())
            FillRegDict(this);
        const int count = FRegValuesList ? int(FRegValuesList->size()) : 0;
        for (int I = 1; I <= count; ++I)
            FillRegister(I);
        EndFill();
    } catch (...) {
        CloseFill();
        throw;
    }
    CloseFill();
}

TSliceStep TfraParamsController::FillStepUnit()
{
    try {
        if (FRegDict.isEmpty())
            FillRegDict(this);
        if (FFillNext <= FFillCount) {
            FillRegister(FFillNext++);
            // Every row set: the closing steps (the model's rules over all
            // the values) have a slice of their own.
            return FFillNext <= FFillCount ? TSliceStep::More : TSliceStep::EndSlice;
        }
        FFillNext = 0;
        EndFill();
    } catch (...) {
        FFillNext = 0;
        FillEnded(false);
        return TSliceStep::Done;
    }
    FillEnded(true);
    return TSliceStep::Done;
}

void TfraParamsController::FillEnded(bool Done)
{
    // As after a fill at once: the rules run, also when a step failed.
    bool ruled = true;
    try {
        CloseFill();
    } catch (...) {
        ruled = false;
    }
    emit Ready(Done && ruled);
}

void TfraParamsController::SetNewValues(const TRegWordList &Values)
{
    FIsUpdatingController = true;
    try {
        if (FRegDict.isEmpty())
            FillRegDict(this);
        const int count = FRegValuesList ? int(FRegValuesList->size()) : 0;
        for (int I = 1; I <= std::min(count, int(Values.size())); ++I) {
            if (TfraKeyValueBase *row = FRegDict.value(RegRowName(I)))
                row->SetValue_New(Values.at(I - 1));
        }
        AuxiliarInputsInit();
    } catch (...) {
        FIsUpdatingController = false;
        OnParameterChanged();
        throw;
    }
    FIsUpdatingController = false;
    OnParameterChanged();
}

void TfraParamsController::GatherShownValues()
{
    FRegValuesSentList.clear();
    ForEachRegister([this](IRegisters *Row, const TRegistersProperty &) {
        if (Row)
            FRegValuesSentList.append(Row->GetValue_New());
    });
}

void TfraParamsController::btnDownloadParameterizationClick()
{
    const std::function<void()> handler = OnDownloadClick;
    if (handler)
        handler();
}

void TfraParamsController::GatherValuesToSend()
{
    // An editor still being typed into commits its text when it loses the focus.
    if (QWidget *focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        focus->clearFocus();
    FRegValuesSentList.clear();
    ForEachRegister([this](IRegisters *Row, const TRegistersProperty &Property) {
        FRegValuesSentList.append(Row ? Row->GetValue_New() : Property.Value);
    });
}

void TfraParamsController::btnUploadParameterizationClick()
{
    GatherValuesToSend();
    const std::function<void()> handler = OnUploadClick;
    if (handler)
        handler();
}

void TfraParamsController::ResizeFrames()
{
    for (TfraGroupBase *group : std::as_const(FRegGroupList))
        group->ResizeGroupFrame();
    FToolBarLayout = ToolBarLayoutFor(width());
    for (int k = 0; k < 4; ++k) {
        FButtons[k]->setText(FToolBarLayout.Captions ? QString::fromUtf8(kToolButtons[k].Caption) : QString());
        FButtons[k]->setToolButtonStyle(FToolBarLayout.Captions ? Qt::ToolButtonTextBesideIcon
                                                                : Qt::ToolButtonIconOnly);
    }
    if (auto *page = FVertScrollBox1->widget()->layout())
        page->setContentsMargins(FToolBarLayout.LeftPadding, 0, 0, 0);
    PlaceToolButtons();
}

void TfraParamsController::PlaceToolButtons()
{
    const int width = FToolBar1->width();
    FGridLayout1->setGeometry(0, 0, width, FToolBar1->height());
    const int perLine = std::max(1, width / FToolBarLayout.ItemWidth);
    int position = 0;
    for (QToolButton *button : FButtons) {
        if (button->isHidden())
            continue;
        button->setGeometry(position % perLine * FToolBarLayout.ItemWidth + kButtonLeftMargin,
                            position / perLine * kToolBarItemHeight,
                            FToolBarLayout.ItemWidth - kButtonLeftMargin, kToolBarItemHeight);
        ++position;
    }
}

void TfraParamsController::VertScrollBox1Resize()
{
    const int height = ToolBarHeightFor(FToolBar1->width(), FToolBarLayout.ItemWidth, !btnSave()->isHidden());
    if (FToolBar1->height() != height)
        SetToolBarHeight(height);
    PlaceToolButtons();
}

void TfraParamsController::SetToolBarHeight(int Height)
{
    // The main window's style sheet fixes the height of its own bar of the
    // same name; this bar's own sheet takes precedence over it.
    FToolBar1->setStyleSheet(QStringLiteral("#ToolBar1 { min-height: %1px; max-height: %1px; }").arg(Height));
    FToolBar1->setFixedHeight(Height);
}

void TfraParamsController::CloseAll()
{
    for (TfraGroupBase *group : std::as_const(FRegGroupList))
        group->CloseAll();
    FRegGroupList.clear();
    FPlacedGroups = 0;
}

void TfraParamsController::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    FToolBar1->resize(width(), FToolBar1->height()); // the layout hands it on later
    ResizeFrames();
    // The scrolled page does not always learn of a change of width alone.
    VertScrollBox1Resize();
}

bool TfraParamsController::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == FVertScrollBox1 && Event->type() == QEvent::Resize)
        VertScrollBox1Resize();
    return QWidget::eventFilter(Watched, Event);
}
