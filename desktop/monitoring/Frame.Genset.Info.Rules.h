#pragma once
// What the genset card shows, decided apart from its widgets: the pages and
// the connection LED, the poll intervals, the reading of a device-data
// reply, the readouts of one register block, the no-data count and what a
// basic user may do. The card (Frame.Genset.Info) only applies these.

#include "Calvor.Consts.h"
#include "Calvor.Controller.Models.h"
#include "Calvor.Controller.Registers.h"
#include "Calvor.Gensets.ListInfo.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// The pages of the card, in the order of its page stack.
enum class TGensetCardPage {
    FirstTime,         // tabFirstTime: no answer yet
    Home,              // tabHome: measures and commands
    FaultsWarnings,    // tabFaultsWarnings
    NoGensetConnected, // tabitemNoGensetConnected: the modem answers without controller data
    Offline,           // tabitemOffline
};

// The object name of a page ("tabHome", ...).
QString GensetCardPageName(TGensetCardPage Page);

// The header's tab buttons may be used on the home and faults pages only.
bool TabButtonsEnabledOn(TGensetCardPage Page);
// Changing to any page but the off-line one hides the model logos (the
// next accepted block shows the right one again).
bool LogosHiddenOnChangeTo(TGensetCardPage Page);

// The connection LED of the header.
enum TConnectionLedState : quint8 {
    CONNECTION_ONLINE = 0,
    CONNECTION_OFFLINE = 1,
    CONNECTION_UNSTABLE = 2,
};

// The card's timers. The defaults are the product's; tests shorten them.
struct TGensetCardIntervals
{
    int FirstMs = 500;     // between requests until the first 200 answer
    int EthernetMs = 1000; // afterwards, for a genset linked by Ethernet (any kind but GPRS)
    int GprsMs = 2000;     // afterwards, for a GPRS-linked genset
    int SnowMs = 500;      // the cooling indicator's blink
};

// The intervals new cards take (the product's unless changed).
const TGensetCardIntervals &DefaultGensetCardIntervals();
void SetDefaultGensetCardIntervals(const TGensetCardIntervals &Intervals);

// The poll interval once the server has answered 200: GPRS (link kind 0)
// polls slower. An entry whose link kind cannot be read counts as not GPRS.
int PollIntervalAfterAnswer(const TGensetInfo &Genset, const TGensetCardIntervals &Intervals);

// --- the device-data reply

// The largest DeviceData reply read. A register block of at most 60 words
// and the version block, every word at its longest ("-32768,"), make well
// under 1 KiB; real replies are under 2 KB with their names and spacing.
// The bound leaves a wide margin for a server that indents its JSON; a
// larger reply is refused by the transport before anything parses it.
inline constexpr qint64 kDeviceDataReplyMaxBytes = 16 * 1024;

// The reply body as a JSON object; EConvertError when it is not one. The
// card and the status panel read their replies through TDeviceDataReply
// (Frame.Genset.Info.Reply.h), which gives what the readers here give.
QJsonObject DeviceDataReplyObject(const QByteArray &Body);
// The array named Key as 16-bit words, or nullopt when the pair is absent;
// EConvertError when it is not an array of numbers that each fit a word.
// A word is a number's whole part from -32768 to 65535 (a register read as
// signed or unsigned), kept to 16 bits; anything beyond is no register value
// and makes the reply malformed.
std::optional<QVector<quint16>> ReadWordArray(const QJsonObject &Reply, const QString &Key);
// "Is_Genset_Single_Phase" as a Boolean text; false when absent;
// EConvertError when unreadable.
bool ReadSinglePhaseFlag(const QJsonObject &Reply);

// What ReadWordArray finds, kept to be told later: absent, the words, or
// why the pair holds none (the first element at fault).
struct TWordArrayReading
{
    enum TFault : quint8 { NoFault, NotAnArray, NotANumber, OutOfRange };
    bool Present = false;
    TFault Fault = NoFault;
    QVector<quint16> Words;

    // The next element's number; NaN for an element that is no number.
    // Nothing after the first fault counts.
    void Append(double Number);
    // The word of a number (a whole number, for the integer's form, which
    // gives what its double gives); a fault when it holds none.
    static TFault WordOf(double Number, quint16 &Word);
    static TFault WordOf(qint64 Whole, quint16 &Word);
    // What ReadWordArray gives for the pair named Key.
    std::optional<QVector<quint16>> Result(const QString &Key) const;
};
TWordArrayReading ReadWordArrayOf(const QJsonObject &Reply, const QString &Key);
// The single-phase flag from its value (Undefined when the pair is absent),
// as ReadSinglePhaseFlag reads it.
bool SinglePhaseFlagOf(const QJsonValue &Value);
// A word 0 of 32767 or more: the modem answered without controller data.
// EConvertError for an empty block.
bool IsNoControllerData(const QVector<quint16> &DeviceData);
// The version block to store: an empty array stands for seventeen words
// of 0x3023, an invalid block without a product.
QVector<quint16> VersionBlockOf(const QVector<quint16> &ControllerVersion);

// --- one register block

// Blocks of 25, 28, 30 or 60 words whose product is accepted.
bool IsAcceptedRegisterBlock(const QVector<quint16> &Words);

struct TThreePhaseReadout
{
    float A = 0, B = 0, C = 0;
    bool LedOn = false;
    bool LedBlinking = false;
    bool SinglePhase = false;       // handed to UpdateThree
    std::optional<bool> ShowOne;    // then ShowOne(value) when set
};

// Everything one accepted block shows.
struct TGensetCardReadouts
{
    TProduct_ID Product = PID_NONE;
    QString Logo;                   // object name of the logo to show; empty: none
    bool Nimbra = false;
    bool SinglePhase = false;       // the reply's flag, cancelled on the Nimbra line
    bool ShowTestButton = false;
    QString ClockText;              // "Data e hora: <date> - <time>"

    TThreePhaseReadout Genset, Mains, Load;

    bool SnowRunning = false;       // the cooling indicator blinks
    bool SnowHidden = false;        // the cooling indicator and its text are hidden

    quint32 Temperature = 0;
    bool TemperatureShown = true;   // else img_parameter_unavailable
    float SpeedMax = 999;
    quint32 Speed = 0;
    bool BatteryDecimalPoint = false; // set: show it; clear: leave it as it is
    float Battery = 0;
    bool FuelVisible = false;
    quint32 Fuel = 0;
    bool FuelShown = true;
    bool PressureVisible = true;
    quint32 Pressure = 0;           // hundredths of bar (scale 0.01)
    bool PressureShown = true;
    quint32 HourMeterSeconds = 0;

    bool LedAutomatic = false, LedManual = false, LedInhibited = false, LedTest = false;
    TControllerLeds Leds;
    bool ClearFailsEnabled = false;

    bool HasFaultsOrWarnings = false;
    QStringList Faults, Warnings;
    int AlarmCount() const { return int(Faults.size() + Warnings.size()); }
};

TGensetCardReadouts GensetCardReadoutsOf(const TControllerRegisters &Registers, bool ReplySinglePhase);

// What every accepted block changes on the card whether it is seen or not,
// and the two readouts that last once a block sets them: read from a few
// words, without the block's fault and warning names or its texts.
struct TGensetCardState
{
    TProduct_ID Product = PID_NONE;
    bool SnowRunning = false;
    bool SnowHidden = false;
    bool ShowTestButton = false;
    bool BatteryDecimalPoint = false;
};

TGensetCardState GensetCardStateOf(const QVector<quint16> &Words);

// The clock text of the home page.
QString ClockText(const TControllerRegisters &Registers);

// --- replies without controller data

struct TNoDataStep
{
    bool Unstable = false; // LED unstable, name dimmed, page "no controller"
    bool Offline = false;  // page "off line"
};

// What the n-th reply in a row without controller data does (n from 1).
TNoDataStep NoDataStepFor(quint64 Count);

// --- what the user may do

struct TCardUserRights
{
    bool CommandsEnabled = false;   // the seven command frames
    bool MoreVisible = false;       // btnMore
    bool ClockVisible = false;      // Button1
    bool ClearFailsVisible = false; // btnClearFails
};

// Basic users only watch; without a session nothing may be commanded.
TCardUserRights CardUserRightsFor(bool HasSession, bool IsBasicUser);

// --- requests

// "Commands\<id>\<code>" (the component sends each "\" as "/").
QString CommandSuffix(qint32 GensetId, TDeviceCommand Command);
// The clock body, keys in this order: "ID_Modem" (the identifier as a
// decimal text) and "Date_Time" [hour, minute, second, day, month, year
// modulo 100] of LocalTime.
QByteArray DateTimeBody(qint32 GensetId, const QDateTime &LocalTime);

// The clock confirmation's question.
extern const char *const kSyncClockQuestion;
