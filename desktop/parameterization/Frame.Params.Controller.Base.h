#pragma once
// The base of the eight model frames: one controller's parameter lists and
// descriptions, its group frames one below the other in a scrolled page,
// every editor row found by name, the walk over the parameters that fills
// the rows or gathers their values, and the tool bar of the parameterization
// tab (read, send, save, import). It also gives the status panel its derived
// values (IParamsDerivedValues) from the shared values list.
//
// Making one: always through CreateParamsController, which runs the creation
// steps that need the model's overrides after the model's constructor (a
// virtual call from the base's constructor would not reach the model):
//
//   TfraControllerRa *frame = CreateParamsController<TfraControllerRa>(owner, version);
//   frame->setRegMinList(minima);          // the screen's own lists, shared
//   frame->setRegMaxList(maxima);
//   frame->setRegValuesList(values);       // fills the rows (may throw, see below)
//
// Or in slices, so the event loop runs (input, painting, the panel's and
// the cards' polls) while a hundred rows are made: the frame comes back
// empty, and one sliced job (LoadInSlices) builds it a few milliseconds at
// a time, then fills it a few rows a slice, and ends with Ready. A group's
// rows are made ahead one by one (CreationStepRows, TRegRowStock) and
// handed to the step that makes the group, which takes them; they are moved
// into the group one by one after it is made. Deleting the frame meanwhile
// ends the job; nothing of it runs later. A frame made at once is loaded at
// once by the same call, so that a caller has one way for both.
//
//   auto *frame = CreateParamsControllerInSlices<TfraControllerRa>(owner, version);
//   frame->setRegMinList(minima);
//   frame->setRegMaxList(maxima);
//   connect(frame, &TfraParamsController::Ready, this, [=](bool Done) { ... });
//   frame->LoadInSlices(values);
//
// A frame with many rows is best let go in slices as well (DisposeInSlices).
//
// A model frame overrides the five operations below. Parameter I (from 1) is
// item I-1 of every list and is edited in the row named RegRowName(I)
// ("Reg" + (I + 300)); a parameter without a row keeps its configured value
// in everything gathered.
//
// Errors: a minima or maxima list shorter than the values list makes the
// description of the parameters beyond it impossible; the fill then throws
// EArgumentOutOfRangeException after its closing OnParameterChanged ran.

#include "Calvor.Controller.Version.h"
#include "Frame.Params.Reg.Stock.h"
#include "uSlicedJob.h"
#include "Params.Derived.Values.h"
#include "Params.Registers.Interf.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QScrollArea;
class QToolButton;
class TfraGroupBase;
class TfraKeyValueBase;
class TVeskksLoadingIndicator;

// How the tool bar looks at a frame width: captions and wide buttons, or
// icons only on a narrow frame.
struct TToolBarLayout
{
    bool Captions = true;
    int ItemWidth = 228;
    int LeftPadding = 48; // of the scrolled page
};
TToolBarLayout ToolBarLayoutFor(int FrameWidth);
// The tool bar's height for its width and the width of one button's place
// (TToolBarLayout::ItemWidth): it grows as fewer buttons fit on a line, so
// that every button stays in reach.
int ToolBarHeightFor(int ToolBarWidth, int ItemWidth, bool SaveVisible);

class TfraParamsController : public QWidget, public IParamsDerivedValues
{
    Q_OBJECT
public:
    // The walk's callback: the parameter's row (null when the model shows
    // none) and its description.
    using TRegisterCallback = std::function<void(IRegisters *Row, const TRegistersProperty &Property)>;

    ~TfraParamsController() override;

    TProduct_ID Product_ID() const { return FProduct_ID; }
    // Whether every group and row is made (at once always; in slices from
    // the end of LoadInSlices' build on).
    bool IsBuilt() const { return FBuilt; }
    // Lets the frame go a few milliseconds at a time: hidden at once, its
    // rows cut off from the model's rules, a build still running stopped,
    // then its groups freed slice by slice (a large one a few rows at a
    // time) and the frame last. Safe inside
    // one of the frame's own handlers: nothing is freed before control is
    // back in the event loop.
    void DisposeInSlices(int SliceMs = kSliceBudgetMs);
    const TController_Version &Version() const { return FVersion; }

    // The values list is shared with the caller; setting it refills the
    // rows: the first fill builds the descriptions and finds the rows, later
    // ones refresh only the values.
    const TRegWordListRef &RegValuesList() const { return FRegValuesList; }
    void setRegValuesList(TRegWordListRef Value);
    // The one job in slices of about SliceMs, from the event loop's next
    // pass on: the groups and rows still to make, then the same fill as
    // setRegValuesList, a row a unit; Ready tells its end. The frame counts
    // as being filled (GetIsUpdatingController) from the fill's start until
    // then. Letting the frame go (DisposeInSlices) ends the job without
    // Ready. A frame made at once (CreateParamsController) is filled at once
    // instead, as by setRegValuesList, and emits Ready before this returns.
    void LoadInSlices(TRegWordListRef Value, int SliceMs = kSliceBudgetMs);
    // Puts imported values into the rows as their new values (the configured
    // ones stay), guarded like a fill, then AuxiliarInputsInit and one
    // OnParameterChanged. Item I-1 goes to parameter I's row; values beyond
    // the controller's parameters, and parameters without a row, are left.
    void SetNewValues(const TRegWordList &Values);
    const TRegWordListRef &RegMinList() const { return FRegMinList; }
    void setRegMinList(TRegWordListRef Value) { FRegMinList = std::move(Value); }
    const TRegWordListRef &RegMaxList() const { return FRegMaxList; }
    void setRegMaxList(TRegWordListRef Value) { FRegMaxList = std::move(Value); }
    // The values gathered for sending or saving (see GatherValuesToSend).
    const TRegWordList &RegValuesSentList() const { return FRegValuesSentList; }
    // Commits a pending edit and rebuilds RegValuesSentList with every
    // parameter's value: the row's new value, or the configured value
    // without a row.
    void GatherValuesToSend();

    const QList<TRegistersProperty> &GetRegPropertyList() const { return FRegPropertyList; }
    const QList<TfraGroupBase *> &RegGroupList() const { return FRegGroupList; }
    // Every editor row of the frame by object name, found on the first fill.
    TfraKeyValueBase *Row(const QString &Name) const { return FRegDict.value(Name); }
    bool GetIsUpdatingController() const { return FIsUpdatingController; }
    quint16 Serial_Number() const { return FSerial_Number; }

    std::function<void()> OnDownloadClick;
    std::function<void()> OnUploadClick;

    // Walks parameters 1 to the count of the values list (nothing without
    // one): refreshes each description (FillRegPropertyList), puts each row
    // after the rows of lower parameters in its group and binds its change
    // notification to OnParameterChanged, then calls Callback; finally
    // AuxiliarInputsAlign.
    void ForEachRegister(const TRegisterCallback &Callback);
    // Lays out every group for the width, then the tool bar.
    void ResizeFrames();
    // Every group's CloseAll; then the group list is emptied.
    void CloseAll();

    // The status panel's view of the values (see Params.Derived.Values.h).
    QString Aux_Input_Function(int i) const override { return FDerived.Aux_Input_Function(i); }
    bool Aux_Input_Logic(int i) const override { return FDerived.Aux_Input_Logic(i); }
    QString Aux_Output_Function(int i) const override { return FDerived.Aux_Output_Function(i); }
    int HasPressurestatConfigured() const override { return FDerived.HasPressurestatConfigured(); }
    int HasThermostatConfigured() const override { return FDerived.HasThermostatConfigured(); }
    qint64 Mains_Voltage_Max() const override { return FDerived.Mains_Voltage_Max(); }
    qint64 Genset_Voltage_Max() const override { return FDerived.Genset_Voltage_Max(); }
    qint64 Genset_Current_Max() const override { return FDerived.Genset_Current_Max(); }
    qint64 Genset_TC_Ratio() const override { return FDerived.Genset_TC_Ratio(); }
    qint64 Nominal_Power() const override { return FDerived.Nominal_Power(); }
    // The derived values with this frame's lifetime, for the status panel.
    TParamsDerivedValuesRef DerivedValues() { return {this, this}; }

    QWidget *ToolBar1() const { return FToolBar1; }
    QToolButton *btnDownloadParameterization() const { return FButtons[0]; }
    QToolButton *btnUploadParameterization() const { return FButtons[1]; }
    QToolButton *btnSave() const { return FButtons[2]; }
    QToolButton *btnLoad() const { return FButtons[3]; }
    QScrollArea *VertScrollBox1() const { return FVertScrollBox1; }
    TVeskksLoadingIndicator *ksload() const { return Fksload; }

public slots:
    void btnDownloadParameterizationClick();
    // GatherValuesToSend, then OnUploadClick.
    void btnUploadParameterizationClick();
    // The program files' buttons; the program-file unit connects to them.
    void btnSaveClick() { emit SaveClicked(); }
    void btnLoadClick() { emit LoadClicked(); }

signals:
    void SaveClicked();
    void LoadClicked();
    // LoadInSlices has ended. Done is false when a build step threw (the
    // error is logged, IsBuilt stays false) or the fill did, as
    // setRegValuesList would have (the rules still ran).
    void Ready(bool Done);

protected:
    TfraParamsController(QWidget *AOwner, const TController_Version &Version);

    // ---- what each model frame provides ----
    // Sets the product (SetProduct_ID) and creates the groups, each owned by
    // this frame, adding them with AddGroup in display order.
    virtual void CreateParameterizationFields() = 0;
    // Makes item I-1 of the descriptions parameter I's: the first time
    // FillDefaultProperty(I) plus the model's settings, appended with
    // AppendRegProperty; later only its Value refreshed (RefreshRegPropertyValue).
    virtual void FillRegPropertyList(int I) = 0;
    // Nothing while GetIsUpdatingController(); else the model's rules, then
    // ResizeFrames.
    virtual void OnParameterChanged() = 0;
    virtual void AuxiliarInputsInit() = 0;
    virtual void AuxiliarInputsAlign() = 0;
    // For a build in slices, the groups in steps: how many, then each in
    // display order, from 0 (what CreateParameterizationFields does, cut in
    // parts; the product is set by the first). Rows holds the rows made
    // ahead for the step (CreationStepRows), for its groups to take
    // (CreateRegGroup's Rows). By default one step that is
    // CreateParameterizationFields.
    virtual int CreationSteps() { return 1; }
    virtual void CreateParameterizationStep(int, TRegRowStock * /*Rows*/) { CreateParameterizationFields(); }
    // The rows step Step will make (AddRegRow's arguments, in order), so a
    // build in slices can make them a few at a time before the step runs.
    // None by default: the step then makes its rows itself. A plan that
    // does not match what the step makes is logged (TfraGroupBase::AddRegRow).
    virtual QList<TRegRowPlan> CreationStepRows(int) { return {}; }

    // ---- helpers for the model frames ----
    void SetProduct_ID(TProduct_ID Value);
    // Parameter I's defaults: its item of the values, maxima and minima
    // lists, the frame's product, no unit or options, scale and step 1.
    // Throws EArgumentOutOfRangeException when a list does not hold item I-1.
    TRegistersProperty FillDefaultProperty(int I) const;
    void AppendRegProperty(const TRegistersProperty &Property) { FRegPropertyList.append(Property); }
    // Item I-1 of the descriptions takes item I-1 of the values list.
    void RefreshRegPropertyValue(int I);
    // Appends a group to RegGroupList (display order).
    void AddGroup(TfraGroupBase *Group);
    // Where the groups live in the page: a group made with it as its owner
    // is styled once, not again when it is put in the page.
    QWidget *GroupParent() const { return FlytMain; }
    // Takes a group out of the frame for good: out of RegGroupList, its rows
    // out of the row dictionary, the group hidden and freed once control
    // returns to the event loop.
    void RemoveGroup(TfraGroupBase *Group);
    // Shows Group directly below Below in the page.
    void PlaceGroupBelow(TfraGroupBase *Group, TfraGroupBase *Below);
    // Rebuilds RegValuesSentList from the rows only: one entry per parameter
    // that has a row, in ascending order (what the models' rules read).
    void GatherShownValues();
    TRegWordList &RegValuesSentListRef() { return FRegValuesSentList; }

    void resizeEvent(QResizeEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    template <class TFrame>
    friend TFrame *CreateParamsController(QWidget *Owner, const TController_Version &Version);
    // The creation steps that call the model's operations.
    void CreateFrame();
    // One unit of LoadInSlices: of the build, its close, of the fill or
    // its close.
    TSliceStep LoadUnit();
    TSliceStep BuildStepUnit();
    TSliceStep FillStepUnit();
    bool BuildUnit();
    void CutBuild();
    void EndBuild();
    void FinishCreation();
    TSliceStep DisposeUnit();
    // Puts the groups added since the last call in the page; with Later
    // their rows and they are queued to be styled and laid out by the
    // build's next slices (FinishWidget), else the event loop does it.
    void PutFieldsInVertScroll(bool Later = false);
    void FinishWidget(const QPointer<QWidget> &Widget);
    void FillRegDict(QObject *Parent);
    // Parameter I's step of the walk: its description refreshed, its row
    // (null without one) put after the lower parameters' and bound to the
    // model's rules.
    TfraKeyValueBase *WalkRegister(int I);
    // A fill's parts: the list taken, one parameter's row set, the
    // auxiliary inputs after the last row, and the rules once it is over.
    void BeginFill(TRegWordListRef Value);
    void FillRegister(int I);
    void EndFill();
    void CloseFill();
    void FillEnded(bool Done);
    void NotifyParameterChanged();
    void VertScrollBox1Resize();
    void PlaceToolButtons();
    void SetToolBarHeight(int Height);

    TProduct_ID FProduct_ID = PID_NONE;
    TController_Version FVersion;
    TRegWordListRef FRegValuesList;
    TRegWordListRef FRegMinList;
    TRegWordListRef FRegMaxList;
    TRegWordList FRegValuesSentList;
    QList<TRegistersProperty> FRegPropertyList;
    QList<TfraGroupBase *> FRegGroupList;
    QHash<QString, TfraKeyValueBase *> FRegDict;
    bool FIsUpdatingController = false;
    bool FClosing = false;
    bool FSliceFresh = false;     // the disposal's next unit is the first of its slice
    bool FBuilt = false;
    int FPlacedGroups = 0;        // of RegGroupList, already in the page
    int FBuildStep = 0;
    int FBuildSteps = -1;         // of a build in slices; -1 before one (made at once)
    int FPlannedStep = -1;        // whose rows FStock holds or makes
    TRegWordListRef FLoadValues;  // what LoadInSlices fills in after the build
    int FFillNext = 0;            // of a fill in slices, the next parameter; 0 when none runs
    int FFillCount = 0;           // its parameters
    std::unique_ptr<TRegRowStock> FStock; // rows made ahead during a build
    TSlicedJob *FJob = nullptr;   // the load's or the disposal's slices: one at a time
    QList<QPointer<QWidget>> FToFinish; // made by the build, to be styled and laid out
    quint16 FSerial_Number = 0;
    TParamsDerivedValues FDerived;
    TToolBarLayout FToolBarLayout;

    QWidget *FToolBar1 = nullptr;
    QWidget *FGridLayout1 = nullptr;
    QToolButton *FButtons[4] = {};
    QScrollArea *FVertScrollBox1 = nullptr;
    QWidget *FlytMain = nullptr;
    TVeskksLoadingIndicator *Fksload = nullptr;
};

// Makes a model frame and runs its creation steps: the groups, their place
// in the page, the first sizing.
template <class TFrame>
TFrame *CreateParamsController(QWidget *Owner, const TController_Version &Version)
{
    auto *frame = new TFrame(Owner, Version);
    static_cast<TfraParamsController *>(frame)->CreateFrame();
    return frame;
}

// Makes a model frame to be built in slices: empty until LoadInSlices
// builds it.
template <class TFrame>
TFrame *CreateParamsControllerInSlices(QWidget *Owner, const TController_Version &Version)
{
    return new TFrame(Owner, Version);
}
