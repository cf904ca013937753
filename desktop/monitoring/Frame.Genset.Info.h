#pragma once
// The live card of one genset: polls the server for the genset's register
// block, shows measures, LEDs, mode, breakers, engine, faults and warnings,
// sends operating commands and sets the controller's clock. The genset list
// shows one per visible genset; the parameterization screen embeds one and
// hides its btnMore.
//
//   auto *card = new TfraGensetInfo(parent);
//   card->Init();
//   card->SetOnConfigGenset([](const TGensetInfo &info, TProduct_ID product) { ... });
//   card->UpdateInfo(entry);  // the first call starts the poll
//   ...
//   card->CloseAll();         // before the card is freed
//
// Freeing the card while a request is in flight is safe: the late answer is
// dropped.

#include "Calvor.Consts.h"
#include "Calvor.Controller.Models.h"
#include "Calvor.Gensets.ListInfo.h"
#include "Frame.Genset.Info.Rules.h"
#include "uMainScreens.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;
class TAniIndicator;
class TfraGensetButton;
class TfraGensetDoubleButton;
class TfraGensetDoubleButtonMotor;
class TfraGensetDoubleButtonSwitch;
class TfraHourMeter;
class TfraThreePhase;
class TfraValue;
class TShapeCircle;
class TShapeImage;
class TBlinkRest;
class TBusyRequest;
class TCardClockLabel;
class TVeskRestAsync;
struct TVeskRestRequest;
struct TVeskRestResponse;

// TOnConfigGenset (uMainScreens.h): how a card hands its genset to the
// screen that opens the genset's parameterization.

class TfraGensetInfo : public QWidget
{
    Q_OBJECT

public:
    explicit TfraGensetInfo(QWidget *Parent = nullptr);
    ~TfraGensetInfo() override;

    // Sets the card up for the signed-in user; called once after creation.
    void Init();
    // Gives the card its entry: the first call starts the poll; later calls
    // refresh the name and the on-line state.
    void UpdateInfo(const TGensetInfo &GensetInfo);
    // Does nothing.
    void StartUpdate();
    // Clears Is_Running only: the poll goes on, and the next UpdateInfo
    // starts it again (one request at once unless one is in flight).
    void StopUpdate();
    // Stops the indicator, the cooling blink and both server components for
    // good; called before the card is closed.
    void CloseAll();

    QString GetSerial_Number() const;
    QString Serial_Number() const { return GetSerial_Number(); }
    TOnConfigGenset OnConfigGenset() const { return FOnConfigGenset; }
    void SetOnConfigGenset(TOnConfigGenset Handler) { FOnConfigGenset = std::move(Handler); }

    // Handlers.
    void btnMoreClick();
    void btnClearFailsClick();
    void Button1Click();
    void tab_controlChange();
    void VeskRestAsyncDeviceDataBeforeStart(TVeskRestAsync *Sender);
    void VeskRestAsyncDeviceDataParameterization(TVeskRestAsync *Sender, TVeskRestRequest &RestRequest);
    void VeskRestAsyncDeviceDataCompletion(TVeskRestAsync *Sender, const TVeskRestResponse &RestResponse,
                                           bool &HasToRepeat, quint32 RepetitionCount);
    void VeskRestAsyncCommandParameterization(TVeskRestAsync *Sender, TVeskRestRequest &RestRequest);
    void VeskRestAsyncCommandAfterTerminate(TVeskRestAsync *Sender);
    void tmrSnowTimer();

    // Sends a command through the command component; dropped while the
    // previous command is still in flight.
    void SendCommand(TDeviceCommand Command);
    // The clock setting, after the confirmation: the request goes through
    // the request engine with the busy overlay over the window (no input
    // meanwhile), and the answer sets the connection LED or shows the
    // failure. A second one while the first runs is not sent.
    void SendDateTime();
    bool IsSettingClock() const;
    // Shows one register block. A card that is out of sight (on a hidden
    // page, or scrolled out of its list's view) keeps the block's readouts
    // and shows them when it comes into view; its state (product,
    // connection LED, cooling blink) follows every block at once.
    void Update(const QVector<quint16> &Words, bool Is_Genset_Single_Phase);
    // Shows the readouts kept while the card was out of sight, if it can be
    // seen now. The list calls it when its view scrolls or changes size.
    void ShowHeldReadouts();
    bool HasHeldReadouts() const { return FHeldBlock.has_value(); }
    void SetConnectionLed(TConnectionLedState State);

    // State.
    TGensetInfo CalvorInfo() const { return FCalvorInfo; }
    TProduct_ID Product_ID() const { return FProduct_ID; }
    quint64 TimeOut_Count() const { return FTimeOut_Count; }
    bool Is_Running() const { return FIs_Running; }
    bool Is_Closed() const { return FClosed; }
    bool HasAnswered() const { return FHasAnswered; }
    TConnectionLedState ConnectionLed() const { return FConnectionLed; }
    TGensetCardPage ActivePage() const;
    void ShowPage(TGensetCardPage Page);

    // The card's intervals (DefaultGensetCardIntervals() at construction).
    const TGensetCardIntervals &Intervals() const { return FIntervals; }
    void setIntervals(const TGensetCardIntervals &Intervals);

    // Null after CloseAll.
    TVeskRestAsync *VeskRestAsyncDeviceData() const { return FVeskRestAsyncDeviceData; }
    TVeskRestAsync *VeskRestAsyncCommand() const { return FVeskRestAsyncCommand; }
    QTimer *tmrSnow() const { return FtmrSnow; }
    // The parameterization screen hides it.
    QToolButton *btnMore() const { return FbtnMore; }

    QSize sizeHint() const override { return QSize(440, 486); }

protected:
    bool event(QEvent *Event) override;
    void showEvent(QShowEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;

private:
    void BuildHeader();
    void BuildPages();
    QWidget *BuildHomePage();
    QWidget *BuildFaultsPage();
    // What a block changes beyond the widgets, seen or not.
    void ApplyReadoutState(const TGensetCardState &State);
    void HoldBlock(const QVector<quint16> &Words, bool Is_Genset_Single_Phase, const TGensetCardState &State);
    // Shows the kept readouts, if any, in sight or not.
    void ShowKeptReadouts();
    void ShowReadouts(const TGensetCardReadouts &Readouts);
    void ShowFaultsAndWarnings(const TGensetCardReadouts &Readouts);
    void AddFaultWarningItem(const QString &Name, bool IsFault);
    // Reads a 200 answer in order; EConvertError ends it where it is malformed.
    void ReadDeviceDataReply(const QByteArray &Body);
    void NoDataStep();
    void HideLogos();
    void SetNameOpacity(double Opacity);
    void ShowTestButton();
    TNotifyCommand CommandSender();
    // Reads FGensetId, FDeviceDataSuffix and FAnsweredIntervalMs from the
    // entry and the intervals.
    void ReadEntry();

    // Components and their state.
    TVeskRestAsync *FVeskRestAsyncDeviceData = nullptr;
    TVeskRestAsync *FVeskRestAsyncCommand = nullptr;
    TBusyRequest *FClockRequest = nullptr; // made at the first clock setting
    QTimer *FtmrSnow = nullptr;
    TBlinkRest *FSnowRest = nullptr; // made with FtmrSnow
    bool FSnowBlinking = false;      // FtmrSnow runs or rests
    TProduct_ID FProduct_ID = PID_NONE;
    TGensetInfo FCalvorInfo;
    quint64 FTimeOut_Count = 0;
    TOnConfigGenset FOnConfigGenset;
    bool FIs_Running = false;
    bool FInitialised = false;
    bool FClosed = false;
    bool FHasAnswered = false; // a 200 answer arrived: the poll runs at its link's pace
    bool FThemeChecked = false;
    TConnectionLedState FConnectionLed = CONNECTION_OFFLINE;
    bool FConnectionLedShown = false; // the LED's picture is FConnectionLed's
    // What the entry gives every poll, read from its texts when the entry
    // comes (the list hands the same entry again every refresh): the
    // genset's number, its device-data path and the pace after an answer.
    // No number (a malformed entry): each request reads it again and fails
    // as it would.
    std::optional<qint32> FGensetId;
    QString FDeviceDataSuffix;
    int FAnsweredIntervalMs = 0;
    TGensetCardIntervals FIntervals;
    // The latest block, kept while the card is out of sight: it is read
    // into readouts only when the card comes into sight.
    struct THeldBlock
    {
        QVector<quint16> Words;
        bool Is_Genset_Single_Phase = false;
        // Set by any block held since the last one shown.
        bool ShowTestButton = false;
        bool BatteryDecimalPoint = false;
    };
    std::optional<THeldBlock> FHeldBlock;
    // The page shown, as the pages' stack last told (every block asks).
    TGensetCardPage FShownPage = TGensetCardPage::FirstTime;
    // The cooling blink may have left its two widgets shown.
    bool FSnowMayShow = false;
    // What the faults and warnings list shows now.
    QStringList FShownFaults;
    QStringList FShownWarnings;
    bool FFaultItemsShown = false;

    QWidget *FrctnglCard = nullptr; // the body that carries the card's look

    // Header bar.
    QWidget *FrctnglHeader = nullptr;
    QLabel *FlblGensetName = nullptr;
    TShapeImage *Fimg_led_connection_status = nullptr;
    TShapeImage *Fimg_led_online = nullptr;
    TShapeImage *Fimg_led_offline = nullptr;
    TShapeImage *Fimg_led_unstable = nullptr;
    QList<TShapeImage *> FLogos; // imgRa, imgRae, imgSen, imgLumoPlus, imgNimbra
    QToolButton *FbtnTabFaults = nullptr;
    TShapeCircle *Fcircle_active_faults_warnings = nullptr;
    QLabel *Flbl_faults_alarms_count = nullptr;
    QToolButton *FbtnTabHome = nullptr;
    TShapeImage *FcircleSnow = nullptr;
    QToolButton *FbtnMore = nullptr;

    // Pages.
    QStackedWidget *Ftab_control = nullptr;
    TAniIndicator *FAniIndicator1 = nullptr;
    QListWidget *Flstbx_faults_warnings = nullptr;
    QLabel *FlblNoFaultsOrWarnings = nullptr;
    QPushButton *FbtnClearFails = nullptr;
    TShapeImage *Fimg_fault = nullptr;
    TShapeImage *Fimg_warning = nullptr;

    // Home page.
    TfraThreePhase *FfraThreePhaseGMG = nullptr;
    TfraThreePhase *FfraThreePhaseMains = nullptr;
    TfraThreePhase *FfraThreePhaseLoad = nullptr;
    TfraValue *FfraFuelLevel = nullptr;
    TfraValue *FfraValueTemperature = nullptr;
    TfraValue *FfraValueSpeed = nullptr;
    TfraValue *FfraValueBattery = nullptr;
    TfraValue *FfraPressure = nullptr;
    TfraHourMeter *FfraHourmeter = nullptr;
    TCardClockLabel *FLabel1 = nullptr;
    QToolButton *FButton1 = nullptr;
    TfraGensetButton *FfraBtnAutomatic = nullptr;
    TfraGensetButton *FfraBtnManual = nullptr;
    TfraGensetButton *FfraBtnInhibited = nullptr;
    TfraGensetButton *FfraBtnTest = nullptr;
    TfraGensetDoubleButtonMotor *FfraBtnMotor = nullptr;
    TfraGensetDoubleButtonSwitch *FfraBtnGMG = nullptr;
    TfraGensetDoubleButtonSwitch *FfraBtnMains = nullptr;
    QLabel *FlblCooling = nullptr;
};
