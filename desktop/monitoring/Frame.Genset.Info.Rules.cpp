/*
 * Turns a device-data reply into 16-bit words, and a register block into plain values for a card,
 * without touching a widget. DeviceDataReplyObject parses the body and ReadWordArrayOf collects an
 * array's words; the first fault is stored in the reading and becomes an EConvertError only when
 * Result is called. GensetCardReadoutsOf works from TControllerRegisters and GensetCardStateOf
 * from the bare words, and both take their common values from CardStateOf so that they agree.
 * Small rules for pages, polling, missing data, user rights and request texts complete it. The
 * default intervals are the only state kept between calls.
 */
#include "Frame.Genset.Info.Rules.h"

#include "uExceptions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

const char *const kSyncClockQuestion = "Deseja sincronizar o controlador com data e horário de seu computador?";

namespace {

// Register numbers of the block.
enum : int {
    // These numbers index both the bare words in GensetCardStateOf and GetRegisterValueByIndex in
    // GensetCardReadoutsOf, so changing one moves both readings.
    REG_PRODUCT = 0,
    REG_MAINS_A = 2, REG_MAINS_B = 3, REG_MAINS_C = 4,
    REG_GENSET_A = 5, REG_GENSET_B = 6, REG_GENSET_C = 7,
    REG_LOAD_A = 8, REG_LOAD_B = 9, REG_LOAD_C = 10,
    REG_BATTERY = 12, REG_TEMPERATURE = 13, REG_PRESSURE = 14, REG_SPEED = 15,
    REG_LEDS = 16, REG_STATUS = 17,
    REG_HOURS_HIGH = 22, REG_HOURS_LOW = 23,
    REG_FUEL = 28, REG_SENSORS = 29,
};

// Bits of the LED word.
enum : int {
    // Bit positions for GetBit, not masks.
    LED_AUTOMATIC = 0, LED_MANUAL = 1, LED_INHIBITED = 2, LED_WARNING = 5, LED_FAULT = 6,
    LED_ENGINE_BLINKING = 7, LED_ENGINE_RUNNING = 8,
    LED_GENSET_BLINKING = 9, LED_GENSET = 10, LED_MAINS_BLINKING = 11, LED_MAINS = 12,
    LED_LOAD_BLINKING = 13, LED_LOAD = 14, LED_TEST = 15,
};

constexpr int kStatusCooling = 15;
// A lower bound, not one exact mark: a -1 in the reply is stored as 65535 and counts as no data
// too.
constexpr quint16 kNoControllerData = 32767;
// Compared exactly, before any bit is tested: 32767 has its low fifteen bits set, so its bit 1
// alone would pass for a pressure sensor.
constexpr quint16 kSensorBitsAbsent = 32767;

TGensetCardIntervals &DefaultIntervals()
{
    static TGensetCardIntervals intervals;
    return intervals;
}

// Negative values become 0 because converting them to an unsigned integer is undefined; otherwise
// the fraction is cut, so 12.9 gives 12.
quint32 Whole(float Value)
{
    return Value <= 0 ? 0u : quint32(Value);
}

} // namespace

QString GensetCardPageName(TGensetCardPage Page)
{
    switch (Page) {
    case TGensetCardPage::FirstTime: return QStringLiteral("tabFirstTime");
    case TGensetCardPage::Home: return QStringLiteral("tabHome");
    case TGensetCardPage::FaultsWarnings: return QStringLiteral("tabFaultsWarnings");
    case TGensetCardPage::NoGensetConnected: return QStringLiteral("tabitemNoGensetConnected");
    case TGensetCardPage::Offline: return QStringLiteral("tabitemOffline");
    }
    // Reached only by a value outside the enumeration. With no default case, compilers can warn
    // when a new page lacks a name.
    return {};
}

bool TabButtonsEnabledOn(TGensetCardPage Page)
{
    return Page == TGensetCardPage::Home || Page == TGensetCardPage::FaultsWarnings;
}

bool LogosHiddenOnChangeTo(TGensetCardPage Page)
{
    return Page != TGensetCardPage::Offline;
}

const TGensetCardIntervals &DefaultGensetCardIntervals()
{
    return DefaultIntervals();
}

void SetDefaultGensetCardIntervals(const TGensetCardIntervals &Intervals)
{
    // Assigns into the one shared object, so references already obtained from
    // DefaultGensetCardIntervals show the new values, while copies keep the old ones.
    DefaultIntervals() = Intervals;
}

int PollIntervalAfterAnswer(const TGensetInfo &Genset, const TGensetCardIntervals &Intervals)
{
    try {
        return Genset.GetCalvor_Type() == CALVOR_GPRS ? Intervals.GprsMs : Intervals.EthernetMs;
    } catch (const EConvertError &) {
        return Intervals.EthernetMs;
    }
}

QJsonObject DeviceDataReplyObject(const QByteArray &Body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(Body, &error);
    // Valid JSON is not enough: a body such as [1] parses without error and is still refused.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw EConvertError(QStringLiteral("The device data reply is not a JSON object"));
    return document.object();
}

std::optional<QVector<quint16>> ReadWordArray(const QJsonObject &Reply, const QString &Key)
{
    return ReadWordArrayOf(Reply, Key).Result(Key);
}

TWordArrayReading ReadWordArrayOf(const QJsonObject &Reply, const QString &Key)
{
    // One look-up of the key, and each element read once.
    TWordArrayReading reading;
    const auto found = Reply.constFind(Key);
    // An absent key leaves Present false with no fault, which Result turns into nullopt; an empty
    // array instead gives a present, empty list.
    if (found == Reply.constEnd())
        return reading;
    reading.Present = true;
    const QJsonValue value = *found;
    if (!value.isArray()) {
        reading.Fault = TWordArrayReading::NotAnArray;
        return reading;
    }
    const QJsonArray array = value.toArray();
    reading.Words.reserve(array.size());
    // The elements are read in place, without a value made of each.
    for (auto element = array.constBegin(); element != array.constEnd() && !reading.Fault; ++element) {
        const QJsonValueConstRef ref = *element;
        // Append receives only doubles, so NaN stands for any other type. A text such as "12" is
        // therefore a fault, not converted.
        reading.Append(ref.isDouble() ? ref.toDouble() : std::numeric_limits<double>::quiet_NaN());
    }
    return reading;
}

void TWordArrayReading::Append(double Number)
{
    if (Fault)
        return;
    quint16 word = 0;
    Fault = WordOf(Number, word);
    if (!Fault)
        Words.append(word);
}

TWordArrayReading::TFault TWordArrayReading::WordOf(double Number, quint16 &Word)
{
    if (!std::isfinite(Number))
        return NotANumber;
    // Range-checked before the conversion: beyond the integer's range a
    // conversion has no defined result.
    const double whole = std::trunc(Number);
    // Checked after truncation, so 65535.9 passes as 65535 and -32768.5 as -32768, while 65536 is
    // refused. Word is left unchanged on a fault.
    if (whole < -32768 || whole > 65535)
        return OutOfRange;
    // Goes through a signed integer because a negative double has no defined unsigned conversion;
    // the mask then turns -1 into 65535.
    Word = quint16(qint32(whole) & 0xFFFF);
    return NoFault;
}

TWordArrayReading::TFault TWordArrayReading::WordOf(qint64 Whole, quint16 &Word)
{
    // Must keep the same limits as the double form, or the streamed and document readings of one
    // reply would differ.
    if (Whole < -32768 || Whole > 65535)
        return OutOfRange;
    Word = quint16(Whole & 0xFFFF);
    return NoFault;
}

std::optional<QVector<quint16>> TWordArrayReading::Result(const QString &Key) const
{
    // A fault outranks words already gathered: [1,"x"] has stored 1, yet the caller gets the
    // exception and no partial list.
    switch (Fault) {
    case NoFault:
        break;
    case NotAnArray:
        throw EConvertError(QStringLiteral("'%1' is not an array").arg(Key));
    case NotANumber:
        throw EConvertError(QStringLiteral("'%1' holds an element that is not a number").arg(Key));
    case OutOfRange:
        throw EConvertError(QStringLiteral("'%1' holds a number outside a word's range").arg(Key));
    }
    if (!Present)
        return std::nullopt;
    return Words;
}

bool ReadSinglePhaseFlag(const QJsonObject &Reply)
{
    return SinglePhaseFlagOf(Reply.value(QLatin1StringView("Is_Genset_Single_Phase")));
}

bool SinglePhaseFlagOf(const QJsonValue &Value)
{
    if (Value.isUndefined())
        return false;
    if (Value.isBool())
        return Value.toBool();
    if (Value.isString())
        return StrToBoolean(Value.toString());
    // Any number but zero counts as true, so 2 and -1 do as well.
    if (Value.isDouble())
        return Value.toDouble() != 0;
    // Null, arrays and objects end here; only an absent pair is quietly false.
    throw EConvertError(QStringLiteral("'Is_Genset_Single_Phase' is not a Boolean text"));
}

bool IsNoControllerData(const QVector<quint16> &DeviceData)
{
    if (DeviceData.isEmpty())
        throw EConvertError(QStringLiteral("The device data block is empty"));
    return DeviceData.first() >= kNoControllerData;
}

QVector<quint16> VersionBlockOf(const QVector<quint16> &ControllerVersion)
{
    if (ControllerVersion.isEmpty())
        return QVector<quint16>(17, 0x3023);
    return ControllerVersion;
}

bool IsAcceptedRegisterBlock(const QVector<quint16> &Words)
{
    const qsizetype n = Words.size();
    // The size test also guarantees that first() below has a word to read.
    if (n != 25 && n != 28 && n != 30 && n != 60)
        return false;
    return IsAcceptedProduct(Words.first());
}

QString ClockText(const TControllerRegisters &Registers)
{
    // Both texts go into one arg call, so a percent sign in the first could not be taken for a
    // place marker.
    return QStringLiteral("Data e hora: %1 - %2").arg(Registers.Date_As_String(), Registers.Time_As_String());
}

namespace {

TGensetCardState CardStateOf(quint16 Product, TControllerLeds Leds, TControllerStatus Status, quint16 Battery)
{
    TGensetCardState state;
    state.Product = TProduct_ID(Product);
    const bool cooling = Status.GetBit(kStatusCooling);
    // Blinking needs a steady engine LED, while hiding depends on the cooling bit alone. Cooling
    // with the engine LED blinking thus shows the indicator without blinking it.
    state.SnowRunning = cooling && Leds.GetBit(LED_ENGINE_RUNNING) && !Leds.GetBit(LED_ENGINE_BLINKING);
    state.SnowHidden = !cooling;
    state.ShowTestButton = LiveProductModel(Product).TestModeButton;
    state.BatteryDecimalPoint = Battery > 0;
    return state;
}

} // namespace

// QVector's value() gives 0 past the end, so a short block reads as zeros instead of failing.
TGensetCardState GensetCardStateOf(const QVector<quint16> &Words)
{
    // The battery register is unsigned: its word is its value.
    return CardStateOf(Words.value(REG_PRODUCT), TControllerLeds(Words.value(REG_LEDS)),
                       TControllerStatus(Words.value(REG_STATUS)), Words.value(REG_BATTERY));
}

TGensetCardReadouts GensetCardReadoutsOf(const TControllerRegisters &Registers, bool ReplySinglePhase)
{
    const auto reg = [&](int Index) { return Registers.GetRegisterValueByIndex(Index); };
    const auto word = [&](int Index) { return quint16(Whole(reg(Index))); };
    const TControllerLeds leds = Registers.LEDs_Status();
    const auto led = [&](int Bit) { return leds.GetBit(Bit); };
    const quint16 product = Registers.GetProduct();
    const TLiveProductModel &model = LiveProductModel(product);
    const quint16 battery = word(REG_BATTERY);
    const TGensetCardState state = CardStateOf(product, leds, Registers.Controller_Status(), battery);

    TGensetCardReadouts r;
    r.Product = state.Product;
    r.Logo = model.CardLogo;
    r.Nimbra = model.NimbraLine;
    // Must be set before the rows are built, since each row copies it.
    r.SinglePhase = ReplySinglePhase && !r.Nimbra;
    r.ShowTestButton = state.ShowTestButton;
    r.ClockText = ClockText(Registers);

    const auto row = [&](int A, int B, int C, int On, int Blinking) {
        TThreePhaseReadout t;
        t.A = reg(A);
        t.B = reg(B);
        t.C = reg(C);
        t.LedOn = led(On);
        t.LedBlinking = led(Blinking);
        t.SinglePhase = r.SinglePhase;
        return t;
    };
    r.Genset = row(REG_GENSET_A, REG_GENSET_B, REG_GENSET_C, LED_GENSET, LED_GENSET_BLINKING);
    r.Mains = row(REG_MAINS_A, REG_MAINS_B, REG_MAINS_C, LED_MAINS, LED_MAINS_BLINKING);
    r.Load = row(REG_LOAD_A, REG_LOAD_B, REG_LOAD_C, LED_LOAD, LED_LOAD_BLINKING);
    // Mains is left out, so its ShowOne stays unset.
    r.Genset.ShowOne = model.OneValueRows;
    r.Load.ShowOne = model.OneValueRows;

    r.SnowRunning = state.SnowRunning;
    r.SnowHidden = state.SnowHidden;

    r.Temperature = word(REG_TEMPERATURE);
    r.TemperatureShown = r.Temperature <= 499;

    r.Speed = word(REG_SPEED);
    // The scale switches at 999 itself: 998 keeps the 999 maximum, 999 takes 3000.
    r.SpeedMax = r.Speed < 999 ? 999 : 3000;

    r.BatteryDecimalPoint = state.BatteryDecimalPoint;
    // The register counts tenths: 124 gives 12.4.
    r.Battery = battery > 0 ? float(battery) / 10 : 0;

    const quint16 sensors = word(REG_SENSORS);
    r.Fuel = word(REG_FUEL);
    // Configuration flag 0 is enough by itself; sensor bit 2 counts only on models that report
    // presence bits.
    r.FuelVisible = Registers.GetConfigFlag(0) || (model.SensorPresenceBits && (sensors & (1u << 2)));
    r.FuelShown = r.Fuel <= 499;

    // The order matters: a model that hides oil pressure does so whatever its sensor bits say, and
    // one without such bits always shows it.
    if (model.OilPressureHidden)
        r.PressureVisible = false;
    else if (model.SensorPresenceBits)
        r.PressureVisible = sensors != kSensorBitsAbsent && (sensors & (1u << 1));
    else
        r.PressureVisible = true;
    r.Pressure = word(REG_PRESSURE);
    r.PressureShown = r.Pressure < 1000;

    // High word 1 and low word 10 give 65546. The largest pair, 65535 twice, just fits 32 bits.
    r.HourMeterSeconds = quint32(word(REG_HOURS_HIGH)) * 65536u + word(REG_HOURS_LOW);

    r.LedAutomatic = led(LED_AUTOMATIC);
    r.LedManual = led(LED_MANUAL);
    r.LedInhibited = led(LED_INHIBITED);
    r.LedTest = led(LED_TEST);
    r.Leds = leds;
    r.ClearFailsEnabled = led(LED_MANUAL) && led(LED_FAULT);

    r.HasFaultsOrWarnings = led(LED_WARNING) || led(LED_FAULT);
    // Without either LED both lists stay empty, so AlarmCount gives 0 even if the registers hold
    // names.
    if (r.HasFaultsOrWarnings) {
        r.Faults = Registers.GetFaults_List();
        r.Warnings = Registers.GetWarnings_List();
    }
    return r;
}

TNoDataStep NoDataStepFor(quint64 Count)
{
    TNoDataStep step;
    // Counts 1 to 5 change nothing, 6 to 10 are unstable and 11 onwards off-line; the two flags
    // are never set together.
    step.Unstable = Count >= 6 && Count <= 10;
    step.Offline = Count > 10;
    return step;
}

TCardUserRights CardUserRightsFor(bool HasSession, bool IsBasicUser)
{
    const bool may = HasSession && !IsBasicUser;
    return TCardUserRights {may, may, may, may};
}

QString CommandSuffix(qint32 GensetId, TDeviceCommand Command)
{
    return QStringLiteral("Commands\\%1\\%2").arg(GensetId).arg(int(Command));
}

QByteArray DateTimeBody(qint32 GensetId, const QDateTime &LocalTime)
{
    const QDate date = LocalTime.date();
    const QTime time = LocalTime.time();
    // The ordered type keeps insertion order; the plain json type sorts its keys and would put
    // Date_Time first.
    nlohmann::ordered_json body;
    body["ID_Modem"] = std::to_string(GensetId);
    // 14:05:09 on 3 February 2025 becomes [14,5,9,3,2,25].
    body["Date_Time"] = nlohmann::ordered_json::array(
        {time.hour(), time.minute(), time.second(), date.day(), date.month(), date.year() % 100});
    return QByteArray::fromStdString(body.dump());
}
