#pragma once
// The live front panel of one genset's controller: redraws from every
// register block its link (Status.Panel.Link) brings the mode and breaker
// buttons, the single-line diagram, the measure tabs, the gauges, the status
// icons, the inputs and outputs and the fault list; its buttons send
// operating commands and set the controller's clock through the link.
//
//   auto *panel = new TfraStatusPanelGauge(parent);
//   QObject::connect(panel, &TfraStatusPanelGauge::SeedFinished, screen, [](bool Started) { ... });
//   panel->InitAutoUpdate(entry, SessionBearerToken(), derivedValues, dmRest->BaseURL());
//   ...
//   panel->StopAutoUpdate(); // when the screen closes
//
// InitAutoUpdate first reads one block (the seed) without blocking the
// window and reports its outcome with SeedFinished: false after a transport
// failure or a server error, and the panel then does not run (the screen may
// discard its model frame); true otherwise, and the poll starts. A stop or a
// new InitAutoUpdate while the seed runs discards its result (no signal).
// The link holds the requests, their pace and the reply count; the panel
// holds what is shown.
//
// The derived values (the model frame's) are held through a guarded
// reference and forgotten by StopAutoUpdate, so a late reply never reads a
// freed frame. Freeing the panel while a request is in flight is safe: the
// late answer is dropped.

#include "Calvor.Consts.h"
#include "Calvor.Controller.Registers.h"
#include "Calvor.Gensets.ListInfo.h"
#include "Status.Panel.Gauges.Rules.h"
#include "Status.Panel.GaugeMenus.h"
#include "Status.Panel.Link.h"
#include "Status.Panel.Rows.h"
#include "uPanelButton.h"
#include "uParamsDerivedValues.h"

#include <QList>
#include <QPair>
#include <QWidget>

#include <array>
#include <optional>

class QLabel;
class QListWidget;
class QMenu;
class TSegmentGauge;
class QVariantAnimation;
class TfraLedVesk;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class TShapeImage;
class TTintEffect;
class TGlowEffect;
class TShapeRectangle;
class TPanelSpinner;
class TScaledLayout;
class TVeskCircularGauge;
class TVeskSquaredGauge;
class TfraStatusMeasureThreeValues;

class TfraStatusPanelGauge : public QWidget
{
    Q_OBJECT

public:
    explicit TfraStatusPanelGauge(QWidget *Parent = nullptr);
    ~TfraStatusPanelGauge() override;

    // Starts the panel for the genset: its link reads the seed, then polls.
    // May be called again for the next genset; the reply count, the poll's
    // pace and the poll's base URL carry over from the first call. Token is
    // used while no session exists; otherwise every request reads the
    // session's current token.
    void InitAutoUpdate(const TGensetInfo &CalvorInfo, const QString &Token, TParamsDerivedValuesRef FrameParamsController,
                        const QString &BaseURL);
    // Shows the off-line page and lets the poll end: a tick already armed
    // still sends one request, whose end does not arm another.
    void StopAutoUpdate();
    // Resets the display; InitAutoUpdate calls it.
    void Init();
    // Redraws everything from one register block.
    void UpdateGauges(const QVector<quint16> &Registers_Array, TParamsDerivedValuesRef FrameParamsController);

    // Handlers.
    void btnClick(TDeviceCommand Command);
    // The gauge menu was opened on square gauge Gauge (0 to 2).
    void PopupMenu1Popup(int Gauge);
    void GaugeMenuItemClick(int Tag);
    void actSendDateAndTimeExecute();
    void imgAlertFaultClick();

    // Through the link: queued after the requests before them, one at a time.
    void SendCommand(TDeviceCommand Command);
    void SendDateTime();

    // The link to the server: seed, poll, command queue, clock and token.
    TStatusPanelLink *Link() const { return FLink; }

    // State.
    TGensetInfo CalvorInfo() const { return FLink->CalvorInfo(); }
    bool Is_Running() const { return FLink->Is_Running(); }
    bool IsCalvorOnline() const { return FIsCalvorOnline; }
    TStatusPanelPage ActivePage() const;
    const IParamsDerivedValues *FrameParamsController() const { return FFrameParamsController.get(); }
    // The last block the panel showed, and the genset it belongs to.
    const TControllerRegisters &Registers() const { return FRegisters; }
    // The square gauges (0 to 2: GaugeSquare1 to GaugeSquare3; each one's tag
    // is the register it shows) and the round gauges (0 to 2: gaugePressure,
    // gaugeRPM, gaugeTemperature).
    TVeskSquaredGauge *GaugeSquare(int Gauge) const { return FGaugeSquare[Gauge]; }
    TVeskCircularGauge *RoundGauge(int Gauge) const { return FRoundGauge[Gauge]; }
    // The gauge menu: its table's name (also the INI section's) and the menu.
    QString Product_Name() const { return FProduct_Name; }
    QMenu *PopupMenu1() const { return FPopupMenu1; }
    // The pulses of the pressure, temperature and alert images.
    bool IsPulsing(const QString &PulseName) const;
    qint32 RegistersGensetId() const { return FRegistersGensetId; }

    // The layout that scales the content down below the design size.
    TScaledLayout *ScaledLayout1() const { return FScaledLayout1; }

    QSize sizeHint() const override { return kPanelDesignSize; }

signals:
    // The outcome of InitAutoUpdate's seed read: true when the panel runs.
    void SeedFinished(bool Started);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void BuildLayout();
    // Applies what the link reports.
    void ConnectLink();
    // A strip's button, painted in the look given, that sends Command.
    TPanelButton *CommandButton(QWidget *Parent, const char *Name, const QString &Caption, TDeviceCommand Command,
                                const TPanelButtonLook &Look);
    // Names Button and has its click send Command.
    void ConnectCommand(QPushButton *Button, const char *Name, TDeviceCommand Command);
    QWidget *BuildTopStrip(QWidget *Parent);
    QWidget *BuildRightColumn(QWidget *Parent);
    QWidget *BuildBottomStrip(QWidget *Parent);
    QWidget *BuildAdjustsPage(QWidget *Parent);
    QWidget *AddCenterPage(const char *Name);
    void SelectCenterPage(int Index);
    void ShowPage(TStatusPanelPage Page);

    QWidget *BuildMeasureGrid(QWidget *Page, bool Mains);
    QWidget *BuildInOutPage(QWidget *Page);
    QWidget *BuildFaultsPage(QWidget *Page);
    void BuildStatusIcons();
    QVariantAnimation *Pulse(TShapeImage *Image, const char *Name, int Margin, int StepMs);
    void SetPulse(QVariantAnimation *Pulse, bool On);

    QWidget *BuildHomePage(QWidget *Page);
    QWidget *BuildEnginePage(QWidget *Page);
    void BuildGaugeMenu();
    void SaveGaugeChoice();
    void SetupGaugeScale(int Gauge);
    void SetGaugeValue(int Gauge);
    void UpdateSquareGauges();
    void UpdateRoundGauges();

    void UpdateMeasureRows();
    void UpdateStatusIcons();
    void UpdateFaultsAndAlerts();
    void ShowSensorIcon(const TPanelSensorIcon &Icon, QLabel *Caption, TTintEffect *Colour,
                        QVariantAnimation *Pulse);
    void UpdateInformation();
    void UpdateLogo();
    void UpdateButtons();
    void UpdateImages();

    // Panel state.
    TStatusPanelLink *FLink = nullptr;
    TParamsDerivedValuesRef FFrameParamsController;
    bool FIsCalvorOnline = false;
    TControllerRegisters FRegisters;
    qint32 FRegistersGensetId = 0;

    // Layout.
    TScaledLayout *FScaledLayout1 = nullptr;
    TShapeImage *FimgProductLogo = nullptr;
    QStackedWidget *FTabControl2 = nullptr;
    QStackedWidget *FTabControl1 = nullptr;
    QList<QPushButton *> FTabButtons;

    TPanelButton *FbtnAuto = nullptr;
    TPanelButton *FbtnManual = nullptr;
    TPanelButton *FbtnInhibited = nullptr;
    TPanelButton *FbtnEngineActivate = nullptr;
    TPanelButton *FbtnEngineDeactivate = nullptr;
    TPanelButton *FbtnGCBActivate = nullptr;
    TPanelButton *FbtnGCBDeactivate = nullptr;
    TPanelButton *FbtnMCBActivate = nullptr;
    TPanelButton *FbtnMCBDeactivate = nullptr;
    QPushButton *FbtnAlert = nullptr;
    TShapeImage *FimgAlertFault = nullptr;
    QWidget *FgridlytStatusIcons = nullptr;

    TShapeImage *FimgGenset = nullptr;
    TGlowEffect *FGlowEffect3 = nullptr;
    TPanelSpinner *FimgEngineWorking = nullptr;
    TShapeRectangle *FRectangle2 = nullptr;
    TShapeImage *FimgLoad = nullptr;
    TTintEffect *FFillRGBLoad = nullptr;
    TShapeRectangle *FRectangle3 = nullptr;
    TShapeImage *FimgMains = nullptr;
    TTintEffect *FFillRGBMains = nullptr;

    // Measure grids: cells, displays and the totals' captions; [0] genset, [1] mains.
    std::array<std::array<QWidget *, CELL_COUNT>, 2> FCells {};
    std::array<std::array<TfraStatusMeasureThreeValues *, CELL_COUNT>, 2> FDisplays {};
    QLabel *FLabel12 = nullptr;
    QLabel *FLabel19 = nullptr;

    // Inputs and outputs, rows 1 to 6.
    std::array<QWidget *, 6> FInRows {}, FOutRows {};
    std::array<QLabel *, 6> FlblInDescription {}, FlblInLogic {}, FlblOutDescription {};
    std::array<TfraLedVesk *, 6> FLedIn {}, FLedOut {};

    // Status icons.
    TShapeImage *FimgWaterTemp = nullptr;
    TTintEffect *FFillRGBEffectTemp = nullptr;
    QVariantAnimation *FrectaniTemp = nullptr;
    QLabel *FlblWaterTemp = nullptr;
    QLabel *FlblBat = nullptr;
    QLabel *FlblEngine = nullptr;
    TShapeImage *FimgPressure = nullptr;
    TTintEffect *FFillRGBEffectPressure = nullptr;
    QVariantAnimation *FrectaniPressure = nullptr;
    QLabel *FlblPressure = nullptr;
    TShapeImage *FimgFuel = nullptr;
    QLabel *FlblFuel = nullptr;

    // Faults.
    QListWidget *Flstbx_faults_warnings = nullptr;
    QLabel *FText1 = nullptr;
    TShapeImage *Fimg_fault = nullptr;
    TShapeImage *Fimg_warning = nullptr;
    TTintEffect *FFillRGBEffect1 = nullptr;
    QVariantAnimation *FrectaniImageAlert = nullptr;
    QStringList FShownFaults, FShownWarnings;
    bool FFaultItemsShown = false;

    // Gauges and their menu.
    std::array<TVeskSquaredGauge *, 3> FGaugeSquare {};
    std::array<TVeskCircularGauge *, 3> FRoundGauge {}; // gaugePressure, gaugeRPM, gaugeTemperature
    TSegmentGauge *FILSegmentGauge1 = nullptr; // tenths of an hour
    TSegmentGauge *FILSegmentGauge2 = nullptr; // whole hours
    QMenu *FPopupMenu1 = nullptr;
    int FPopupGauge = -1;
    bool FHasTriphase = false;
    QString FProduct_Name;
    // The table the menu was built from and the genset whose block chose it.
    const QVector<TMenuItemTag> *FMenuItems = nullptr;
    qint32 FMenuGensetId = -1;
    bool FMenuRebuildPending = false;
    bool FMenuSavePending = false; // the waiting rebuild saves the choice

    QWidget *FPanel2 = nullptr;
    QLabel *FlblDateTime = nullptr;
    QLabel *FlblProductValue = nullptr;
    QLabel *FlblSerialNumberValue = nullptr;
    QPushButton *FButton5 = nullptr;
};

// The colour a panel button's caption shows.
QColor PanelButtonTextColor(const QPushButton *Button);
