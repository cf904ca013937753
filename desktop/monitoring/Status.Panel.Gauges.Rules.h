#pragma once
// What the status panel shows, decided apart from its widgets: the outer
// page by the run of replies without controller data, the poll intervals,
// the reading of a device-data reply, the mode and breaker buttons' colours
// and enabling, the single-line diagram, the logo and the information tab.
// The panel (Status.Panel.Gauges) only applies these.

#include "Calvor.Controller.Registers.h"
#include "Calvor.Controller.Version.h"
#include "Calvor.Gensets.ListInfo.h"
#include "uHttpClient.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QVector>

#include <optional>

// The pages of the outer page control, in the order of its page stack.
enum class TStatusPanelPage {
    CalvorOnline,      // TabItemCalvorOnline: the panel itself
    NoGensetConnected, // tabitemNoGensetConnected
    Offline,           // tabitemOffline
};

QString StatusPanelPageName(TStatusPanelPage Page);

// The page the Count-th reply in a row without controller data shows (Count
// from 1): none for the first two, "no controller" for the 3rd to the 10th,
// "off line" from the 11th on.
std::optional<TStatusPanelPage> PageForNoDataCount(quint64 Count);

// The panel's timers. The defaults are the product's; tests shorten them.
struct TStatusPanelIntervals
{
    int FirstMs = 100;     // the first tick after the seed, until a 200 reply sets the pace
    int EthernetMs = 1000; // after a 200 reply, for a genset linked by Ethernet
    int GprsMs = 2000;     // after a 200 reply, for a GPRS-linked genset
};

const TStatusPanelIntervals &DefaultStatusPanelIntervals();
void SetDefaultStatusPanelIntervals(const TStatusPanelIntervals &Intervals);

// The interval a 200 reply sets for the genset's link.
int PanelPollInterval(const TGensetInfo &Genset, const TStatusPanelIntervals &Intervals);

// One device-data reply, read in the order the panel handles it.
struct TPanelDeviceData
{
    std::optional<QVector<quint16>> DeviceData;        // "Device_Data", when present
    std::optional<QVector<quint16>> ControllerVersion; // "Controller_Version", when present
    bool NoControllerData = false;                     // word 0 at 32767 or above
};

// EConvertError when the body is not a JSON object, an array holds something
// other than numbers, or "Device_Data" is empty.
TPanelDeviceData ReadPanelDeviceData(const QByteArray &Body);

// The seed read's words to store: a 200 reply whose "Device_Data" holds
// controller data; nothing for any other reply (also a malformed one).
std::optional<QVector<quint16>> SeedRegistersOf(int Status, const QByteArray &Body);

// A seed read that failed in a way its caller must hear of: no answer at all,
// or a server error (5xx).
bool IsFailedSeed(const HttpReply &Reply);

// --- buttons and diagram

const QColor kPanelWhite = QColor::fromRgba(0xFFFFFFFF);
const QColor kPanelLime = QColor::fromRgba(0xFF00FF00);
const QColor kPanelGoldenrod = QColor::fromRgba(0xFFDAA520);
const QColor kPanelRed = QColor::fromRgba(0xFFFF0000);
const QColor kPanelEngineStartOn = QColor::fromRgba(0xFF03FDFA);
const QColor kPanelEngineStopOn = QColor::fromRgba(0xFFFD4403);

struct TPanelButtons
{
    QColor Auto = kPanelWhite, Manual = kPanelWhite, Inhibited = kPanelWhite;
    QColor EngineActivate = kPanelWhite, EngineDeactivate = kPanelWhite;
    QColor GCBActivate = kPanelWhite; // also the genset breaker's bar
    QColor MCBActivate = kPanelWhite; // also the mains breaker's bar
    bool EngineActivateEnabled = false, EngineDeactivateEnabled = false;
    bool GCBActivateEnabled = false, GCBDeactivateEnabled = false;
    bool MCBActivateEnabled = false, MCBDeactivateEnabled = false;
};

// The Nimbra line (products 9, 15, 302) relaxes the breaker interlocks.
TPanelButtons PanelButtonsOf(TControllerLeds Leds, quint16 Product);

struct TPanelDiagram
{
    bool MainsTint = false;     // FillRGBMains: mains present
    bool LoadTint = false;      // FillRGBLoad: load supplied or a breaker closed
    bool EngineWorking = false; // the spinning symbol: engine running
    bool GensetGlow = false;    // GlowEffect3: genset voltage present
};

TPanelDiagram PanelDiagramOf(TControllerLeds Leds);

// The resource of the product's logo; empty: the logo keeps what it shows.
QString PanelLogoResourceOf(quint16 Product);

// --- information tab

struct TPanelInformation
{
    bool VersionVisible = false; // Panel2
    QString Product;             // lblProductValue
    QString SerialNumber;        // lblSerialNumberValue
    QString DateTime;            // lblDateTime
};

TPanelInformation PanelInformationOf(const TController_Version &Version, const TControllerRegisters &Registers);
