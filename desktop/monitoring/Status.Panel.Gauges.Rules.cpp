/*
 * Turns replies, LED bits and version data into the plain values the status panel displays; the
 * default intervals are the only shared state that changes. A reply body goes through
 * ReadPanelDeviceData(), and SeedRegistersOf() passes its registers on only when they are usable,
 * while IsFailedSeed() judges the reply itself. The LED bits feed both the buttons and the
 * diagram. Poll timing and button interlocks are left to functions that also carry the genset
 * card's rules, so a change there reaches the panel too.
 */
#include "Status.Panel.Gauges.Rules.h"

#include "Calvor.Controller.Models.h"
#include "Calvor.Desktop.Genset.Button.h"
#include "Frame.Genset.Info.Reply.h"
#include "Frame.Genset.Info.Rules.h"
#include "uExceptions.h"
#include "uRestReply.h"

#include <QHash>

QString StatusPanelPageName(TStatusPanelPage Page)
{
    switch (Page) {
    case TStatusPanelPage::CalvorOnline: return QStringLiteral("TabItemCalvorOnline");
    case TStatusPanelPage::NoGensetConnected: return QStringLiteral("tabitemNoGensetConnected");
    case TStatusPanelPage::Offline: return QStringLiteral("tabitemOffline");
    }
    return QString();
}

std::optional<TStatusPanelPage> PageForNoDataCount(quint64 Count)
{
    // The higher bound is tested first: counts of 0 to 2 name no page, 3 to 10 give
    // NoGensetConnected, and 11 or more give Offline.
    if (Count > 10)
        return TStatusPanelPage::Offline;
    if (Count > 2)
        return TStatusPanelPage::NoGensetConnected;
    return std::nullopt;
}

namespace {
TStatusPanelIntervals &DefaultIntervals()
{
    static TStatusPanelIntervals intervals;
    return intervals;
}
} // namespace

const TStatusPanelIntervals &DefaultStatusPanelIntervals()
{
    // The reference leads to the shared object itself, so a later SetDefaultStatusPanelIntervals()
    // shows through it.
    return DefaultIntervals();
}

void SetDefaultStatusPanelIntervals(const TStatusPanelIntervals &Intervals)
{
    DefaultIntervals() = Intervals;
}

int PanelPollInterval(const TGensetInfo &Genset, const TStatusPanelIntervals &Intervals)
{
    // PollIntervalAfterAnswer() takes the card's interval type, so the panel's two figures are
    // copied into one.
    TGensetCardIntervals link;
    link.EthernetMs = Intervals.EthernetMs;
    link.GprsMs = Intervals.GprsMs;
    return PollIntervalAfterAnswer(Genset, link);
}

// Without a data block NoControllerData keeps its initial value, so callers test DeviceData first.
// Conversion errors are not caught here and reach the caller.
TPanelDeviceData ReadPanelDeviceData(const QByteArray &Body)
{
    const TDeviceDataReply reply = TDeviceDataReply::Read(Body);
    TPanelDeviceData data;
    data.DeviceData = reply.DeviceData();
    if (data.DeviceData)
        data.NoControllerData = IsNoControllerData(*data.DeviceData); // raises for an empty block
    data.ControllerVersion = reply.ControllerVersion();
    return data;
}

std::optional<QVector<quint16>> SeedRegistersOf(int Status, const QByteArray &Body)
{
    if (Status != 200)
        return std::nullopt;
    // Only EConvertError is absorbed, such as the one an empty block raises; other exceptions pass
    // through.
    try {
        const TPanelDeviceData data = ReadPanelDeviceData(Body);
        if (data.DeviceData && !data.NoControllerData)
            return data.DeviceData;
    } catch (const EConvertError &) {
        // an unreadable seed leaves the record as it was
    }
    return std::nullopt;
}

// A reply over the limit still counts as failed when its status is a server error.
bool IsFailedSeed(const HttpReply &Reply)
{
    // A reply above the resource's bound is malformed, not a failed reading.
    return (!Reply.hasAnswer() && !Reply.overLimit) || IsServerErrorStatus(Reply.status);
}

TPanelButtons PanelButtonsOf(TControllerLeds Leds, quint16 Product)
{
    const auto b = [&](int Bit) { return Leds.GetBit(Bit); };
    TPanelButtons buttons;
    buttons.Auto = b(0) ? kPanelLime : kPanelWhite;
    buttons.Manual = b(1) ? kPanelGoldenrod : kPanelWhite;
    buttons.Inhibited = b(2) ? kPanelRed : kPanelWhite;
    // Bit 8 lights both engine buttons, each in its own colour. The MCB and GCB deactivate buttons
    // are given no colour here, only their enabled state below.
    buttons.EngineActivate = b(8) ? kPanelEngineStartOn : kPanelWhite;
    buttons.EngineDeactivate = b(8) ? kPanelEngineStopOn : kPanelWhite;
    buttons.MCBActivate = b(3) ? kPanelLime : kPanelWhite;
    buttons.GCBActivate = b(4) ? kPanelLime : kPanelWhite;

    // The card's double buttons follow the same interlocks.
    const bool nimbra = LiveProductModel(Product).NimbraLine;
    const TDoubleButtonState engine = DoubleButtonStateOf(BT_MOTOR, Leds, nimbra);
    const TDoubleButtonState genset = DoubleButtonStateOf(BT_GENSET, Leds, nimbra);
    const TDoubleButtonState mains = DoubleButtonStateOf(BT_MAINS, Leds, nimbra);
    buttons.EngineActivateEnabled = engine.ActivateEnabled;
    buttons.EngineDeactivateEnabled = engine.DeactivateEnabled;
    buttons.GCBActivateEnabled = genset.ActivateEnabled;
    buttons.GCBDeactivateEnabled = genset.DeactivateEnabled;
    buttons.MCBActivateEnabled = mains.ActivateEnabled;
    buttons.MCBDeactivateEnabled = mains.DeactivateEnabled;
    return buttons;
}

TPanelDiagram PanelDiagramOf(TControllerLeds Leds)
{
    TPanelDiagram diagram;
    diagram.MainsTint = Leds.GetBit(12);
    // Any one of the three bits is enough; 3 and 4 are the ones that light the MCB and GCB
    // activate buttons.
    diagram.LoadTint = Leds.GetBit(14) || Leds.GetBit(4) || Leds.GetBit(3);
    diagram.EngineWorking = Leds.GetBit(8);
    diagram.GensetGlow = Leds.GetBit(10);
    return diagram;
}

QString PanelLogoResourceOf(quint16 Product)
{
    // The panel's logos are the card's pictures under the panel's names.
    static const QHash<QString, QString> pictures = {
        {QStringLiteral("IMG_LOGO_Lumo_Ra"), QStringLiteral(":/images/card_logo_ra.svg")},
        {QStringLiteral("IMG_LOGO_Lumo_Rae"), QStringLiteral(":/images/card_logo_rae.svg")},
        {QStringLiteral("IMG_LOGO_Lumo_Sen"), QStringLiteral(":/images/card_logo_sen.svg")},
        {QStringLiteral("IMG_LOGO_Lumo_PLUS"), QStringLiteral(":/images/card_logo_lumoplus.svg")},
    };
    // A logo name not in the table gives an empty string.
    return pictures.value(LiveProductModel(Product).PanelLogo);
}

TPanelInformation PanelInformationOf(const TController_Version &Version, const TControllerRegisters &Registers)
{
    TPanelInformation information;
    // The texts below are filled in even when the version is not valid, so the caller has to heed
    // this flag.
    information.VersionVisible = Version.Is_Valid();
    information.Product = Version.Model_Name_As_String() + Version.Model_Code_As_String() +
                          QStringLiteral(" Versão: ") + Version.Version_As_String();
    information.SerialNumber = Version.Serial_Number_As_String();
    information.DateTime = Registers.Date_As_String() + QStringLiteral(" - ") + Registers.Time_As_String();
    return information;
}
