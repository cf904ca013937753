/*
 * Simulates a fleet of gensets in memory and answers the vendor server's device routes from it. No
 * timer runs: each unit keeps the instant it was last brought up to, and AdvanceLocked() makes up
 * the time since then when findLocked() or gensets() reaches the unit. SettleLocked() adds what
 * the controller does by itself, ApplyCommandLocked() what a command does, and registersLocked()
 * turns the outcome into register words. Requests pass through answer(), where an injection can
 * replace, drop or delay the reply. Methods ending in Locked expect their caller to hold m_mutex.
 */
#include "FakeFleet.h"

#include "FakeFleetFamilies.h"
#include "FakeVendorServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// A product number from here up means that the controller gives no data: HasControllerData() asks
// for a smaller one, and registersLocked() then fills in register 0 alone, apart from overrides.
constexpr quint16 kNoControllerData = 32767;
// registersLocked() works on at least this many words, so its fixed indexes up to 59 stay in range
// for a genset with a shorter BlockLength; the block is cut to length at the end.
constexpr int kCompleteBlock = 60;
constexpr int kVersionBlockWords = 17;
constexpr quint16 kVersionPresentMarker = 12345;
constexpr double kAmbientC = 28.0;
constexpr double kRunningC = 82.0;
constexpr double kLowFuelPercent = 20.0;
constexpr quint32 kWarningLowFuel = 1u << 5; // "Baixo Nível de Combustível" in every group

// LED word bits.
enum : quint16 {
    // The blinking bits are set while the engine is starting and the steady ones once it turns, so
    // the two are not set together. Bits 11 and 13 are not assigned here.
    LED_AUTOMATIC = 1u << 0,
    LED_MANUAL = 1u << 1,
    LED_INHIBITED = 1u << 2,
    LED_MAINS_BREAKER = 1u << 3,
    LED_GENSET_BREAKER = 1u << 4,
    LED_WARNING = 1u << 5,
    LED_FAULT = 1u << 6,
    LED_ENGINE_BLINKING = 1u << 7,
    LED_ENGINE = 1u << 8,
    LED_GENSET_VOLTAGE_BLINKING = 1u << 9,
    LED_GENSET_VOLTAGE = 1u << 10,
    LED_MAINS = 1u << 12,
    LED_LOAD = 1u << 14,
    LED_TEST = 1u << 15,
};
constexpr quint16 kStatusCoolingDown = 1u << 15;

// A JSON document holds an array or an object. Any other value would come out as "{}", because
// toObject() gives an empty object for it.
QByteArray Json(const QJsonValue &value)
{
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

FakeResponse Error(int status, const QString &message)
{
    const QJsonObject body {{"error", QString::fromLatin1(FakeReasonPhrase(status))}, {"message", message}};
    return FakeResponse::json(status, Json(body));
}

// Words and not JSON booleans: the list entries and "Is_Genset_Single_Phase" carry these texts,
// while calvorInfo() sends real booleans.
QString BooleanText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// A small reproducible variation of a reading: the same genset, register
// and second always give the same offset in [-amplitude, amplitude].
int Jitter(qint32 id, int reg, qint64 ms, int amplitude)
{
    // Keeps the divisor in the last line positive; a negative amplitude would turn it into a huge
    // unsigned number.
    if (amplitude <= 0)
        return 0;
    // Dividing by 1000 holds the value for a whole second, so two reads within the same second
    // agree. Id, register and second go into one seed, which makes neighbouring registers vary
    // independently of each other.
    quint64 x = quint64(quint32(id)) << 32 ^ quint64(reg) << 48 ^ quint64(ms / 1000);
    // These are the mixing steps of SplitMix64. Seeds that differ in a single bit give unrelated
    // results, and the multiplications may overflow because unsigned arithmetic wraps by
    // definition.
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    x ^= x >> 31;
    // With an amplitude of 2 the remainder is 0 to 4, which the subtraction moves to -2 to 2.
    return int(x % quint64(2 * amplitude + 1)) - amplitude;
}

// Clamps where a plain cast would wrap: a reading that jitter takes to -1 becomes 0 and not 65535.
quint16 Word(long value)
{
    return quint16(std::clamp<long>(value, 0, 65535));
}

// Negative values are stored in two's complement, so -5 becomes the word 65531; values beyond
// 32767 stay at 32767.
quint16 SignedWord(long value)
{
    return quint16(qint16(std::clamp<long>(value, -32768, 32767)));
}

// Decides the breaker interlock in ApplyCommandLocked(): these products may close one breaker
// while the other is still closed, the others may not.
bool IsNimbra(quint16 product)
{
    return product == 9 || product == 15 || product == 302;
}

// For these products registers 8 to 10 show currents only while the genset supplies the load; for
// the others they show the load's currents whichever side supplies it.
bool HasGensetCurrents(quint16 product)
{
    return product == 15 || product == 302;
}

bool HasControllerData(const FakeGenset &g)
{
    return g.HasController && g.Product < kNoControllerData;
}

// Cooling down counts as turning: the hour meter runs, fuel is burnt and the genset voltage is
// present. Starting does not count.
bool EngineTurning(FakeEngineState engine)
{
    return engine == FakeEngineState::Running || engine == FakeEngineState::CoolingDown;
}

// Doubles as the list of known codes: command() answers 400 to a code whose name is empty. A new
// code needs a case both here and in ApplyCommandLocked(), which refuses what it does not list.
QString CommandName(int code)
{
    switch (code) {
    case 0: return QStringLiteral("Abrir chave de rede");
    case 1: return QStringLiteral("Modo automático");
    case 2: return QStringLiteral("Modo manual");
    case 3: return QStringLiteral("Modo inibido");
    case 5: return QStringLiteral("Partir motor");
    case 6: return QStringLiteral("Parar motor");
    case 7: return QStringLiteral("Fechar chave de grupo");
    case 8: return QStringLiteral("Abrir chave de grupo");
    case 9: return QStringLiteral("Fechar chave de rede");
    case 19: return QStringLiteral("Modo teste");
    case 80: return QStringLiteral("Limpar falhas");
    default: return QString();
    }
}

QString EngineEvent(FakeEngineState state)
{
    switch (state) {
    case FakeEngineState::Starting: return QStringLiteral("Partida do motor");
    case FakeEngineState::Running: return QStringLiteral("Motor em funcionamento");
    case FakeEngineState::CoolingDown: return QStringLiteral("Motor em resfriamento");
    case FakeEngineState::Stopped: return QStringLiteral("Motor parado");
    }
    return QString();
}

// The version block of a current model of that product; none for the
// older products.
QVector<quint16> DefaultVersionBlock(quint16 product, quint16 serial)
{
    // The first argument is the model and can differ from the product: product 12 reports model
    // 810. A product without a case gets an empty block, which deviceData() sends as an empty
    // "Controller_Version" array.
    switch (product) {
    case 9: return FakeFleet::MakeVersionBlock(9, FakeFleet::FirmwareDate(22, 5, 30), serial);
    case 11: return FakeFleet::MakeVersionBlock(720, FakeFleet::FirmwareDate(23, 4, 12), serial);
    case 12: return FakeFleet::MakeVersionBlock(810, FakeFleet::FirmwareDate(24, 3, 18), serial);
    case 13: return FakeFleet::MakeVersionBlock(300, FakeFleet::FirmwareDate(23, 11, 9), serial);
    case 15: return FakeFleet::MakeVersionBlock(201, FakeFleet::FirmwareDate(24, 8, 1), serial);
    case 302: return FakeFleet::MakeVersionBlock(302, FakeFleet::FirmwareDate(25, 6, 2), serial, 7);
    default: return {};
    }
}

// One phase's share of the load, as the controller measures it.
struct PhasePower
{
    long p = 0;  // tenths of kW
    long q = 0;  // tenths of kVAr
    long s = 0;  // tenths of kVA
    long pf = 0; // hundredths
    long amps = 0;
};

// Turns one phase's real power into register units. For 28 kW at a power factor of 0.8 and 127 V:
// p = 280, q = 280 × 0.75 = 210, s = √(280² + 210²) = 350, pf = 80 and amps = 35000 / 127, rounded
// to 276.
PhasePower Phase(double kw, double powerFactor, double voltsToNeutral)
{
    // Without load or voltage every value stays 0, which also keeps the division by the voltage
    // below from meeting a zero.
    PhasePower phase;
    if (kw <= 0 || voltsToNeutral <= 0)
        return phase;
    // The caller adds jitter of up to 0.005, so a factor of 1.0 can arrive as 1.005, for which
    // acos() is not defined. The lower bound keeps tan() from growing without limit.
    const double pf = std::clamp(powerFactor, 0.05, 1.0);
    phase.p = std::lround(kw * 10);
    phase.q = std::lround(kw * std::tan(std::acos(pf)) * 10);
    // Computed from the rounded p and q, so the values in the registers agree with one another.
    phase.s = std::lround(std::sqrt(double(phase.p) * phase.p + double(phase.q) * phase.q));
    phase.pf = phase.s > 0 ? std::lround(100.0 * phase.p / phase.s) : 0;
    phase.amps = std::lround(phase.s / 10.0 * 1000.0 / voltsToNeutral);
    return phase;
}

QString EventTime(const QDateTime &at)
{
    return at.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

} // namespace

// ---------------------------------------------------------------- set-up

FakeFleet::FakeFleet()
{
    // The clock has to be there before a genset is added, because addGenset() reads it. That is
    // why the other constructors delegate to this one first.
    m_clock = [] { return QDateTime::currentDateTime(); };
}

FakeFleet::FakeFleet(DemoTag) : FakeFleet()
{
    addDemoFleet();
}

FakeFleet::FakeFleet(int count) : FakeFleet()
{
    addGenerated(count);
}

// Everything follows from i by remainders, so the same count gives the same gensets. For i = 7:
// "Gerador 007", link type 1, off line, serial number E300000007A, product 15, mains absent and a
// load of 20 + 49 = 69 kW.
void FakeFleet::addGenerated(int count)
{
    static const quint16 products[] = {12, 302, 13, 1, 9, 5, 11, 15, 10, 6};
    for (int i = 1; i <= count; ++i) {
        FakeGenset g;
        g.Id = i;
        g.Name = QStringLiteral("Gerador %1").arg(i, 3, 10, QLatin1Char('0'));
        g.LinkType = i % 3 == 0 ? 0 : 1;
        g.OnLine = i % 10 != 7;
        g.SerialNumber = QStringLiteral("%1%2%3")
                             .arg(QChar(g.LinkType == 0 ? u'G' : u'E'))
                             .arg(300000000 + i, 9, 10, QLatin1Char('0'))
                             .arg(QChar(i % 2 ? u'A' : u'B'));
        g.Product = products[i % int(std::size(products))];
        g.SinglePhase = i % 4 == 0;
        g.LoadKw = 20 + (i * 7) % 60;
        g.Mode = i % 5 == 0 ? FakeGensetMode::Manual : FakeGensetMode::Automatic;
        g.MainsPresent = i % 6 != 1;
        g.MainsBreakerClosed = g.MainsPresent;
        // Between 100 and 999 hours, kept in seconds; i = 1 gives 113 hours.
        g.HourMeterSeconds = 3600LL * (100 + i * 13 % 900);
        g.FuelPercent = 30 + (i * 11) % 70;
        // From 150 seconds slow to 149 seconds fast; i = 1 gives 37 - 150 = -113 seconds.
        g.ClockOffsetMs = qint64((i * 37) % 300 - 150) * 1000;
        g.VersionBlock = DefaultVersionBlock(g.Product, quint16(1000 + i));
        addGenset(g);
    }
}

// Sets words 0, 2, 4, 11 and 12 of the 17; the others stay 0. The firmware argument is a date
// packed by FirmwareDate().
QVector<quint16> FakeFleet::MakeVersionBlock(quint16 model, quint16 firmware, quint16 serial, quint16 prefix)
{
    QVector<quint16> block(kVersionBlockWords, 0);
    block[0] = model;
    block[2] = firmware;
    block[4] = serial;
    block[11] = kVersionPresentMarker;
    block[12] = prefix;
    return block;
}

quint16 FakeFleet::FirmwareDate(int year, int month, int day)
{
    // The year takes the bits from 9 up, the month bits 5 to 8 and the day bits 0 to 4. For (24,
    // 3, 18) that is 12288 + 96 + 18 = 12402. A four-digit year gives the same word, since only
    // its last two digits count.
    return quint16((year % 100) << 9 | (month & 0x0F) << 5 | (day & 0x1F));
}

void FakeFleet::addDemoFleet()
{
    const auto make = [](qint32 id, const QString &name, quint16 product, quint8 link, const QString &serial) {
        FakeGenset g;
        g.Id = id;
        g.Name = name;
        g.Product = product;
        g.LinkType = link;
        g.SerialNumber = serial;
        g.LastIp = QStringLiteral("127.0.1.%1").arg(id % 250);
        return g;
    };

    // Stand-by in automatic mode, mains supplying the load.
    FakeGenset hospital = make(101, QStringLiteral("Hospital Central"), 12, 1, QStringLiteral("E200000101A"));
    hospital.VersionBlock = MakeVersionBlock(810, FirmwareDate(24, 3, 18), 1041);
    hospital.LoadKw = 85;
    hospital.HourMeterSeconds = 1287 * 3600 + 42 * 60;
    hospital.FuelPercent = 92;
    hospital.ClockOffsetMs = -95 * 1000; // a controller clock somewhat late
    addGenset(hospital);

    // Mains failed: running in manual mode and supplying the load.
    FakeGenset factory = make(102, QStringLiteral("Fábrica Norte"), 302, 1, QStringLiteral("E200000102B"));
    factory.VersionBlock = MakeVersionBlock(302, FirmwareDate(25, 6, 2), 2210, 7);
    factory.Mode = FakeGensetMode::Manual;
    factory.Engine = FakeEngineState::Running;
    factory.MainsPresent = false;
    factory.MainsBreakerClosed = false;
    factory.GensetBreakerClosed = true;
    factory.LoadKw = 120;
    factory.PowerFactor = 0.92;
    factory.TemperatureC = 81;
    factory.HourMeterSeconds = 5230 * 3600 + 5 * 60;
    factory.FuelPercent = 64;
    addGenset(factory);

    // GPRS, low on fuel and due for maintenance: warnings only.
    FakeGenset market = make(103, QStringLiteral("Supermercado Sul"), 13, 0, QStringLiteral("G200000103A"));
    market.VersionBlock = MakeVersionBlock(300, FirmwareDate(23, 11, 9), 3318);
    // The low-fuel warning is not set here: registersLocked() adds it because 14 percent is below
    // kLowFuelPercent.
    market.WarningMask = 1u << 1; // "Manutenção preventiva vencida"
    market.FuelPercent = 14;
    market.LoadKw = 30;
    market.HourMeterSeconds = 802 * 3600;
    addGenset(market);

    // GPRS, failed to start: a latched fault, waiting in manual mode.
    FakeGenset tower = make(104, QStringLiteral("Torre de Telecom"), 9, 0, QStringLiteral("G200000104B"));
    tower.VersionBlock = MakeVersionBlock(9, FirmwareDate(22, 5, 30), 977);
    tower.NewerLayout = false;
    // In manual mode command 80 can clear the fault and command 5 can then start the engine;
    // ApplyCommandLocked() refuses both in the other modes.
    tower.Mode = FakeGensetMode::Manual;
    tower.MainsPresent = false;
    tower.MainsBreakerClosed = false;
    tower.FaultMask = 1u << 10;   // "Falha na Partida"
    tower.WarningMask = 1u << 4;  // "Bateria Descarregada"
    tower.LoadKw = 12;
    tower.HourMeterSeconds = 311 * 3600 + 20 * 60;
    tower.FuelPercent = 47;
    tower.ClockOffsetMs = 3 * 60 * 1000;
    addGenset(tower);

    // Off line: the modem has not reported for a while.
    FakeGenset office = make(105, QStringLiteral("Escritório Centro"), 5, 1, QStringLiteral("E200000105A"));
    office.OnLine = false;
    office.NewerLayout = false;
    office.LoadKw = 18;
    addGenset(office);

    // An older single-phase controller without version block.
    FakeGenset station = make(106, QStringLiteral("Posto Rodovia"), 1, 0, QStringLiteral("G200000106A"));
    station.NewerLayout = false;
    station.SinglePhase = true;
    station.PressureSensor = false;
    station.LoadKw = 9;
    station.HourMeterSeconds = 2044 * 3600;
    station.FuelPercent = 71;
    addGenset(station);

    // A module whose controller does not answer.
    FakeGenset warehouse = make(107, QStringLiteral("Depósito Leste"), kNoControllerData, 1, QStringLiteral("E200000107B"));
    warehouse.HasController = false;
    warehouse.NewerLayout = false;
    addGenset(warehouse);

    // Ready to be added from the client's add box.
    FakeGenset spare = make(0, QString(), 12, 1, QStringLiteral("E200000201A"));
    spare.VersionBlock = MakeVersionBlock(810, FirmwareDate(25, 1, 20), 1502);
    spare.LoadKw = 50;
    addUnownedModule(spare);
    FakeGenset plus = make(0, QString(), 10, 0, QStringLiteral("G200000202B"));
    plus.NewerLayout = false;
    plus.LoadKw = 25;
    addUnownedModule(plus);
    addForeignModule(QStringLiteral("E200000999A"));

    // Read once, so the events below keep exact distances from one another. Their order here does
    // not matter, as addEvent() sorts by time.
    const QDateTime start = now();
    addEvent(101, QStringLiteral("Retorno da rede"), start.addSecs(-2 * 3600));
    addEvent(101, QStringLiteral("Falha da rede"), start.addSecs(-2 * 3600 - 40 * 60));
    addEvent(102, QStringLiteral("Falha da rede"), start.addSecs(-25 * 60));
    addEvent(103, QStringLiteral("Aviso: Manutenção preventiva vencida"), start.addSecs(-3 * 86400));
    addEvent(104, QStringLiteral("Falha: Falha na Partida"), start.addSecs(-50 * 60));
    addEvent(104, QStringLiteral("Aviso: Bateria Descarregada"), start.addSecs(-52 * 60));
    addEvent(105, QStringLiteral("Modem desconectado"), start.addDays(-2));
}

namespace {

// A family's genset as its table row describes it; the link follows the
// serial number's first letter (G for GPRS).
template <std::size_t N> FakeGenset FamilyGenset(const FakePanelFamily (&families)[N], qint32 id)
{
    // The id must be one the table has, since a missing row is not reported. If two rows shared an
    // id, the last one would count.
    FakePanelFamily f {};
    for (const FakePanelFamily &row : families)
        if (row.Id == id)
            f = row;
    FakeGenset g;
    g.Id = f.Id;
    g.Name = QString::fromUtf8(f.Name);
    g.Product = f.Product;
    g.SinglePhase = f.SinglePhase;
    g.SerialNumber = QString::fromLatin1(f.Serial);
    g.LinkType = g.SerialNumber.startsWith(u'G') ? 0 : 1;
    g.LastIp = QStringLiteral("127.0.1.%1").arg(id % 250);
    g.VersionBlock = DefaultVersionBlock(f.Product, quint16(4000 + id));
    return g;
}

} // namespace

void FakeFleet::addPanelFamilies()
{
    const auto make = [](qint32 id, quint8 link) {
        FakeGenset g = FamilyGenset(kFakePanelFamilies, id);
        g.LinkType = link;
        return g;
    };

    FakeGenset hotel = make(108, 1);
    hotel.Mode = FakeGensetMode::Manual;
    hotel.Engine = FakeEngineState::Running;
    // Manual mode keeps the breakers as they are set here. In automatic mode addGenset() would
    // settle them at once by whether the mains are present.
    hotel.MainsBreakerClosed = false;
    hotel.GensetBreakerClosed = true;
    hotel.LoadKw = 65;
    hotel.TemperatureC = 96;
    hotel.WarningMask = 1u << 11; // "Erro no Sensor de Temperatura"
    hotel.HourMeterSeconds = 3411 * 3600 + 30 * 60;
    hotel.FuelPercent = 58;
    // Bits 0 and 2 are on. registersLocked() copies the six low bits into register 55, below the
    // output bits.
    hotel.AuxInputs = 0b000101;
    addGenset(hotel);

    FakeGenset farm = make(109, 0);
    farm.PressureSensor = false;
    farm.LoadKw = 6;
    farm.NominalVoltage = 127;
    farm.HourMeterSeconds = 640 * 3600 + 6 * 60;
    farm.FuelPercent = 33;
    addGenset(farm);

    FakeGenset mall = make(110, 1);
    mall.VersionBlock = MakeVersionBlock(14, FirmwareDate(24, 9, 2), 4110);
    mall.Mode = FakeGensetMode::Manual;
    mall.FuelSensor = false;
    mall.FaultMask = 1u << 12; // "Baixa Pressão do Óleo"
    mall.LoadKw = 140;
    mall.HourMeterSeconds = 12077 * 3600;
    mall.AuxInputs = 0b000010;
    addGenset(mall);

    FakeGenset pump = make(111, 1);
    pump.Engine = FakeEngineState::Running;
    pump.MainsPresent = false;
    pump.MainsBreakerClosed = false;
    pump.GensetBreakerClosed = true;
    pump.LoadKw = 48;
    pump.PowerFactor = 0.81;
    pump.TemperatureC = 84;
    pump.HourMeterSeconds = 987 * 3600 + 54 * 60;
    pump.FuelPercent = 71;
    pump.AuxInputs = 0b101001;
    addGenset(pump);

    const QDateTime start = now();
    addEvent(108, QStringLiteral("Aviso: Erro no Sensor de Temperatura"), start.addSecs(-12 * 60));
    addEvent(110, QStringLiteral("Falha: Baixa Pressão do Óleo"), start.addSecs(-3 * 3600));
    addEvent(111, QStringLiteral("Falha da rede"), start.addSecs(-40 * 60));
}

void FakeFleet::addModelFamilies()
{
    // Controllers the status panel has no layout for: the screen shows their
    // card, as the list entries of such modules say.
    const auto older = [](qint32 id) {
        FakeGenset g = FamilyGenset(kFakeModelFamilyGensets, id);
        g.NewerLayout = false;
        return g;
    };
    FakeGenset bakery = older(112);
    bakery.LoadKw = 22;
    bakery.HourMeterSeconds = 1530 * 3600 + 12 * 60;
    bakery.FuelPercent = 66;
    addGenset(bakery);

    FakeGenset clinic = older(113);
    clinic.Engine = FakeEngineState::Running;
    clinic.MainsPresent = false;
    clinic.MainsBreakerClosed = false;
    clinic.GensetBreakerClosed = true;
    clinic.LoadKw = 35;
    clinic.TemperatureC = 79;
    clinic.HourMeterSeconds = 455 * 3600 + 40 * 60;
    clinic.FuelPercent = 52;
    addGenset(clinic);

    FakeGenset school = older(114);
    school.LoadKw = 55;
    school.HourMeterSeconds = 2890 * 3600;
    school.FuelPercent = 88;
    addGenset(school);

    FakeGenset farm = FamilyGenset(kFakeModelFamilyGensets, 115);
    farm.VersionBlock.clear(); // a firmware from before the version block
    farm.LoadKw = 8;
    farm.NominalVoltage = 127;
    farm.HourMeterSeconds = 377 * 3600 + 15 * 60;
    farm.FuelPercent = 41;
    addGenset(farm);

    addEvent(113, QStringLiteral("Falha da rede"), now().addSecs(-15 * 60));
}

// ---------------------------------------------------------------- clock

void FakeFleet::setClock(std::function<QDateTime()> clock)
{
    QMutexLocker lock(&m_mutex);
    // The old time has to be read before the clock is replaced: moveLocked() simulates up to that
    // instant and only then shifts the units to the new one.
    const qint64 before = nowMsLocked();
    m_clock = std::move(clock);
    // A fixed time takes precedence in nowMsLocked(), so the new clock would have no effect while
    // one is set.
    m_fixedMs.reset();
    moveLocked(before, nowMsLocked());
}

void FakeFleet::useFixedTime(const QDateTime &time)
{
    QMutexLocker lock(&m_mutex);
    const qint64 ms = time.toMSecsSinceEpoch();
    // The units are moved before m_fixedMs changes, because nowMsLocked() must still give the old
    // time here.
    moveLocked(nowMsLocked(), ms);
    m_fixedMs = ms;
}

// The whole fleet moves to that time as it stands: nothing is simulated for
// the jump, and the history and registrations keep their age.
void FakeFleet::moveLocked(qint64 fromMs, qint64 toMs)
{
    const qint64 shift = toMs - fromMs;
    for (auto &[id, unit] : m_units) {
        // First catches the unit up to the old time, then shifts every stored instant by the same
        // amount. An engine two seconds into its start is still two seconds into it after the
        // jump, forwards or backwards.
        AdvanceLocked(unit, fromMs);
        unit.lastMs = toMs;
        unit.phaseStartMs += shift;
        unit.genset.CreatedAt = unit.genset.CreatedAt.addMSecs(shift);
        for (FakeFleetEvent &event : unit.events)
            event.CreatedAt = event.CreatedAt.addMSecs(shift);
    }
}

// Here the time that passes is simulated, unlike in useFixedTime(): the next read runs each unit
// through the interval. A running clock is first frozen at its present time and then stands still
// between calls. A negative ms counts as 0.
void FakeFleet::advanceTime(qint64 ms)
{
    QMutexLocker lock(&m_mutex);
    if (!m_fixedMs)
        m_fixedMs = nowMsLocked();
    *m_fixedMs += std::max<qint64>(ms, 0);
}

QDateTime FakeFleet::now() const
{
    QMutexLocker lock(&m_mutex);
    return QDateTime::fromMSecsSinceEpoch(nowMsLocked());
}

qint64 FakeFleet::nowMsLocked() const
{
    return m_fixedMs ? *m_fixedMs : m_clock().toMSecsSinceEpoch();
}

// ---------------------------------------------------------------- simulation

FakeFleet::Unit *FakeFleet::findLocked(qint32 id) const
{
    const auto it = m_units.find(id);
    if (it == m_units.end())
        return nullptr;
    // Brings the unit up to the present before the caller reads or changes it, so commands and
    // changes act on its current state. The pointer is good only while the lock is held, as
    // removeGenset() destroys the unit.
    AdvanceLocked(it->second, nowMsLocked());
    return &it->second;
}

// Asking for the state the engine is already in does nothing. SettleLocked() relies on that, since
// it asks for Stopped on each pass while a fault is present: without the check every pass would
// add an event and restart the phase. phaseStartMs is the instant from which starting and cooling
// down are timed.
void FakeFleet::SetEngineLocked(Unit &unit, FakeEngineState state, qint64 atMs)
{
    if (unit.genset.Engine == state)
        return;
    unit.genset.Engine = state;
    unit.phaseStartMs = atMs;
    if (state != FakeEngineState::Running)
        unit.genset.GensetBreakerClosed = false;
    AddEventLocked(unit, EngineEvent(state), atMs);
}

// What the controller does of itself in its mode, at one instant.
void FakeFleet::SettleLocked(Unit &unit, qint64 atMs)
{
    FakeGenset &g = unit.genset;
    // A unit without controller data has nothing that could act, so its engine and breakers stay
    // as they were given.
    if (!HasControllerData(g))
        return;
    if (g.FaultMask != 0) // a fault shuts the engine down
        SetEngineLocked(unit, FakeEngineState::Stopped, atMs);

    switch (g.Mode) {
    case FakeGensetMode::Automatic:
    case FakeGensetMode::Test: {
        // Test mode wants the engine running even with the mains present; automatic mode wants it
        // only when they are absent.
        const bool needed = !g.MainsPresent || g.Mode == FakeGensetMode::Test;
        if (needed) {
            // A stopped engine goes through a full start, and only without a fault. One that is
            // still cooling down is at speed already, so it goes straight back to Running.
            if (g.Engine == FakeEngineState::Stopped && g.FaultMask == 0)
                SetEngineLocked(unit, FakeEngineState::Starting, atMs);
            else if (g.Engine == FakeEngineState::CoolingDown)
                SetEngineLocked(unit, FakeEngineState::Running, atMs);
        } else if (g.Engine == FakeEngineState::Running) {
            // An engine that ran has to cool down before it stops; one that was still starting, in
            // the next branch, stops at once.
            SetEngineLocked(unit, FakeEngineState::CoolingDown, atMs);
        } else if (g.Engine == FakeEngineState::Starting) {
            SetEngineLocked(unit, FakeEngineState::Stopped, atMs);
        }
        // The breakers follow the mains and not the mode: in a test with the mains present the
        // engine runs without load. With the mains absent the genset breaker waits for Running, so
        // nothing supplies the load during the start.
        if (g.MainsPresent) {
            g.GensetBreakerClosed = false;
            g.MainsBreakerClosed = true;
        } else {
            g.MainsBreakerClosed = false;
            g.GensetBreakerClosed = g.Engine == FakeEngineState::Running;
        }
        break;
    }
    case FakeGensetMode::Inhibited:
        SetEngineLocked(unit, FakeEngineState::Stopped, atMs);
        g.MainsBreakerClosed = g.MainsPresent;
        break;
    // Nothing happens by itself in manual mode: engine and breakers wait for commands, and a mains
    // failure does not start the engine.
    case FakeGensetMode::Manual:
        break;
    }
    // Holds for every mode. SetEngineLocked() already opens the breaker, but a changeGenset()
    // callback can write Engine directly and bypass it.
    if (g.Engine != FakeEngineState::Running)
        g.GensetBreakerClosed = false;
}

// Brings the unit's state from its last instant up to toMs, taking each
// engine transition at its own instant.
void FakeFleet::AdvanceLocked(Unit &unit, qint64 toMs)
{
    FakeGenset &g = unit.genset;
    SettleLocked(unit, unit.lastMs);
    while (unit.lastMs < toMs) {
        // Each step ends at toMs or at the engine's next transition, whichever comes first. If an
        // hour passes while the engine is starting, the first step ends when the start is
        // complete, and the rest of the hour then counts as running time.
        qint64 next = toMs;
        if (g.Engine == FakeEngineState::Starting)
            next = std::min(next, unit.phaseStartMs + EngineStartMs);
        else if (g.Engine == FakeEngineState::CoolingDown)
            next = std::min(next, unit.phaseStartMs + CoolingDownMs);
        const qint64 dt = std::max<qint64>(next - unit.lastMs, 0);

        if (EngineTurning(g.Engine)) {
            // The hour meter holds whole seconds, so the remainder is carried over to the next
            // step. Two steps of 600 ms give 0 seconds and 600 ms left, then 1 second and 200 ms
            // left; without the carry, frequent reads would stop the meter.
            unit.runMsCarry += dt;
            g.HourMeterSeconds += unit.runMsCarry / 1000;
            unit.runMsCarry %= 1000;
            // 3.6e6 is the number of milliseconds in an hour, so half an hour under load takes 6
            // points off the percentage and half an hour without load 1.5.
            const double ratePerHour = g.GensetBreakerClosed ? 12.0 : 3.0; // percent of the tank
            g.FuelPercent = std::max(0.0, g.FuelPercent - ratePerHour * double(dt) / 3.6e6);
        }
        // The temperature approaches its target exponentially, so many short steps give the same
        // result as one long one. An engine at 28 degrees that has turned for 240 seconds is at 82
        // - 54 × 0.368, about 62 degrees; cooling takes longer, with 900 seconds in place of 240.
        const double target = EngineTurning(g.Engine) ? kRunningC : kAmbientC;
        const double tauMs = EngineTurning(g.Engine) ? 240e3 : 900e3;
        g.TemperatureC = target + (g.TemperatureC - target) * std::exp(-double(dt) / tauMs);

        unit.lastMs = next;
        if (g.Engine == FakeEngineState::Starting && next >= unit.phaseStartMs + EngineStartMs)
            SetEngineLocked(unit, FakeEngineState::Running, next);
        else if (g.Engine == FakeEngineState::CoolingDown && next >= unit.phaseStartMs + CoolingDownMs)
            SetEngineLocked(unit, FakeEngineState::Stopped, next);
        // Lets the controller react at the instant of the transition. In automatic mode without
        // mains, an engine that has just reached Running gets its breaker closed here, so the next
        // step already uses the fuel rate under load.
        SettleLocked(unit, next);
    }
}

void FakeFleet::AddEventLocked(Unit &unit, const QString &description, qint64 atMs)
{
    // Events are kept newest first, the order in which notifications() pages through them. Callers
    // therefore have to add them in time order; addEvent() finds the place itself.
    unit.events.prepend({description, QDateTime::fromMSecsSinceEpoch(atMs)});
}

// The controller's answer to a command: false when it refuses it in its
// present state (the interlocks of the command buttons).
bool FakeFleet::ApplyCommandLocked(Unit &unit, int code, qint64 atMs)
{
    FakeGenset &g = unit.genset;
    const bool manual = g.Mode == FakeGensetMode::Manual;
    const bool nimbra = IsNimbra(g.Product);
    // Used at the end to place the command's own event just below those it caused. If a start
    // command makes the list grow from 5 to 6, the command is inserted at index 1, under the start
    // event at index 0.
    const qsizetype eventsBefore = unit.events.size();
    bool applied = false;
    switch (code) {
    // The four mode commands are accepted in any state, even with a fault present. The commands
    // below work in manual mode only.
    case 1: g.Mode = FakeGensetMode::Automatic; applied = true; break;
    case 2: g.Mode = FakeGensetMode::Manual; applied = true; break;
    case 3: g.Mode = FakeGensetMode::Inhibited; applied = true; break;
    case 19: g.Mode = FakeGensetMode::Test; applied = true; break;
    case 5:
        // A fault blocks the start until command 80 has cleared it. The engine then passes through
        // Starting, and AdvanceLocked() takes it to Running.
        applied = manual && g.Engine == FakeEngineState::Stopped && g.FaultMask == 0;
        if (applied)
            SetEngineLocked(unit, FakeEngineState::Starting, atMs);
        break;
    case 6:
        // The genset breaker has to be open first, so a loaded engine is not stopped. Starting and
        // cooling engines can be stopped too, and the stop skips the cooling phase.
        applied = manual && g.Engine != FakeEngineState::Stopped && !g.GensetBreakerClosed;
        if (applied)
            SetEngineLocked(unit, FakeEngineState::Stopped, atMs);
        break;
    case 7:
        // Except on the products of IsNimbra(), the mains breaker must be open, so that the two
        // supplies are not connected together. Command 9 applies the same rule the other way
        // round.
        applied = manual && g.Engine == FakeEngineState::Running && !g.GensetBreakerClosed
                  && (nimbra || !g.MainsBreakerClosed);
        if (applied)
            g.GensetBreakerClosed = true;
        break;
    case 8:
        applied = manual && g.GensetBreakerClosed;
        if (applied)
            g.GensetBreakerClosed = false;
        break;
    case 9:
        applied = manual && g.MainsPresent && !g.MainsBreakerClosed && (nimbra || !g.GensetBreakerClosed);
        if (applied)
            g.MainsBreakerClosed = true;
        break;
    case 0:
        applied = manual && g.MainsBreakerClosed;
        if (applied)
            g.MainsBreakerClosed = false;
        break;
    case 80:
        // Accepted even when there is no fault. WarningMask is left alone, so warnings outlast
        // this command.
        applied = manual;
        if (applied)
            g.FaultMask = 0;
        break;
    default:
        break;
    }
    if (applied) {
        // A new mode takes effect here: a switch to automatic without mains starts the engine at
        // once. It has to run before the insertion below, which counts the events it adds.
        SettleLocked(unit, atMs);
        // The command goes before the events it caused.
        unit.events.insert(unit.events.size() - eventsBefore,
                           {QStringLiteral("Comando: ") + CommandName(code), QDateTime::fromMSecsSinceEpoch(atMs)});
    }
    return applied;
}

QVector<quint16> FakeFleet::registersLocked(const Unit &unit) const
{
    const FakeGenset &g = unit.genset;
    // At least one word, because register 0 is written for every genset.
    const int length = std::max(g.BlockLength, 1);
    QVector<quint16> r(std::max(length, kCompleteBlock), 0);
    // Overrides go in last, so they win over the computed values, and before the cut, so one
    // beyond BlockLength is dropped with the rest. Indexes outside the working block are ignored.
    const auto finish = [&] {
        for (auto it = g.RegisterOverrides.cbegin(); it != g.RegisterOverrides.cend(); ++it) {
            if (it.key() >= 0 && it.key() < r.size())
                r[it.key()] = it.value();
        }
        r.resize(length);
        return r;
    };
    if (!HasControllerData(g)) {
        r[0] = g.Product >= kNoControllerData ? g.Product : kNoControllerData;
        return finish();
    }
    // The instant the unit was simulated up to, not a new reading of the clock, so that the
    // registers and the state they describe belong together.
    const qint64 t = unit.lastMs;
    const qint32 id = g.Id;
    const auto jitter = [&](int reg, int amplitude) { return Jitter(id, reg, t, amplitude); };

    // Engine and genset output.
    double progress = 0; // 0 stopped, 1 at speed
    if (EngineTurning(g.Engine))
        progress = 1;
    else if (g.Engine == FakeEngineState::Starting)
        progress = std::clamp(double(t - unit.phaseStartMs) / EngineStartMs, 0.0, 1.0);
    const bool gensetVoltage = EngineTurning(g.Engine);
    // The voltage builds up in the second half of the start while the frequency rises from the
    // beginning. Three quarters of the way through, a 220 V, 60 Hz genset shows 220 × 0.25 × 2 =
    // 110 V and 45 Hz.
    const double gensetVolts = progress >= 0.5 ? g.NominalVoltage * (progress - 0.5) * 2 + (gensetVoltage ? jitter(47, 2) : 0) : 0;
    const double gensetHz = g.NominalFrequency * progress;
    const double mainsVolts = g.MainsPresent ? g.NominalVoltage + jitter(44, 3) : 0;

    // The load: varies slowly over a few minutes around its value.
    const bool gensetSupplies = g.GensetBreakerClosed && gensetVoltage;
    // Only one side counts as the supply: with both breakers closed the load is shown on the
    // genset.
    const bool mainsSupplies = !gensetSupplies && g.MainsBreakerClosed && g.MainsPresent;
    // The sine has a period of 180000 ms, three minutes, and an amplitude of 6 percent, so 100 kW
    // swings between 94 and 106 before up to 0.3 kW of jitter. Adding the id shifts the phase, so
    // that gensets do not move in step.
    const double loadKw = g.LoadKw * (1 + 0.06 * std::sin(2 * std::numbers::pi * double(t % 180000) / 180000.0 + id)) + jitter(30, 1) * 0.3;
    // Slightly uneven shares that add up to 1; a single-phase genset carries everything on the
    // first phase.
    const double shares[3] = {g.SinglePhase ? 1.0 : 0.35, g.SinglePhase ? 0.0 : 0.33, g.SinglePhase ? 0.0 : 0.32};
    const double supplyVolts = gensetSupplies ? gensetVolts : mainsVolts;
    PhasePower phases[3];
    if (gensetSupplies || mainsSupplies) {
        for (int i = 0; i < 3; ++i)
            phases[i] = Phase(loadKw * shares[i], g.PowerFactor + jitter(40 + i, 1) * 0.005, supplyVolts);
    }
    long pTotal = 0, qTotal = 0, amps = 0;
    for (const PhasePower &phase : phases) {
        pTotal += phase.p;
        qTotal += phase.q;
        amps += phase.amps;
    }
    // Computed from the summed real and reactive power rather than from the phases' own kVA
    // values, so it agrees with the two totals reported beside it.
    const long sTotal = std::lround(std::sqrt(double(pTotal) * pTotal + double(qTotal) * qTotal));
    const long pfTotal = sTotal > 0 ? std::lround(100.0 * pTotal / sTotal) : 0;
    const int phaseCount = g.SinglePhase ? 1 : 3;

    r[0] = g.Product;
    // Voltages: line to line from line to neutral; a single-phase
    // installation measures one phase only.
    const auto lineVolts = [&](double toNeutral) { return std::lround(toNeutral * (g.SinglePhase ? 1.0 : std::sqrt(3.0))); };
    // At 127 V to neutral, registers 2 to 7 get about 127 × 1.732 = 220 and registers 44 to 49
    // about 127. With a single phase only the first of each group of three is written and the
    // others stay 0.
    for (int i = 0; i < phaseCount; ++i) {
        r[2 + i] = Word(g.MainsPresent ? lineVolts(mainsVolts) + jitter(2 + i, 1) : 0);
        r[5 + i] = Word(gensetVolts > 0 ? lineVolts(gensetVolts) + jitter(5 + i, 1) : 0);
        r[44 + i] = Word(std::lround(mainsVolts));
        r[47 + i] = Word(std::lround(gensetVolts));
    }
    const bool currentsOfGenset = HasGensetCurrents(g.Product);
    for (int i = 0; i < 3; ++i)
        r[8 + i] = Word(!currentsOfGenset || gensetSupplies ? phases[i].amps : 0);
    // In tenths: 60 Hz is stored as 600, give or take the jitter.
    r[11] = Word(gensetHz > 0 ? std::lround(gensetHz * 10) + jitter(11, 2) : 0);
    const bool lowBattery = g.WarningMask & (1u << 4);
    // The turning engine is tested first, so a low-battery warning lowers this reading only while
    // the engine stands still or is starting.
    r[12] = Word((EngineTurning(g.Engine) ? 138 : lowBattery ? 112 : 126) + jitter(12, 1));
    r[13] = Word(g.TemperatureSensor ? std::lround(g.TemperatureC) : 0);
    // The pressure rises with the start and falls as the engine warms up: 420 at 28 degrees and
    // 420 - 54 = 366 at 82 degrees, plus jitter.
    r[14] = Word(g.PressureSensor && progress > 0 ? std::lround(420 * progress - (g.TemperatureC - kAmbientC)) + jitter(14, 4) : 0);
    // 30 revolutions per minute for each hertz, so 60 Hz gives 1800, as on a four-pole machine.
    r[15] = Word(progress > 0 ? std::lround(gensetHz * 30) + jitter(15, 3) : 0);

    // The low-fuel warning is worked out on each read and not stored in WarningMask, so it
    // disappears once the tank is at 20 percent or above. Without a fuel sensor it is not raised.
    const quint32 warnings = g.WarningMask | (g.FuelSensor && g.FuelPercent < kLowFuelPercent ? kWarningLowFuel : 0);
    quint16 leds = 0;
    switch (g.Mode) {
    case FakeGensetMode::Automatic: leds |= LED_AUTOMATIC; break;
    case FakeGensetMode::Manual: leds |= LED_MANUAL; break;
    case FakeGensetMode::Inhibited: leds |= LED_INHIBITED; break;
    case FakeGensetMode::Test: leds |= LED_TEST; break;
    }
    if (g.MainsBreakerClosed)
        leds |= LED_MAINS_BREAKER;
    if (g.GensetBreakerClosed)
        leds |= LED_GENSET_BREAKER;
    if (warnings)
        leds |= LED_WARNING;
    if (g.FaultMask)
        leds |= LED_FAULT;
    if (g.Engine == FakeEngineState::Starting)
        leds |= LED_ENGINE_BLINKING | LED_GENSET_VOLTAGE_BLINKING;
    if (EngineTurning(g.Engine))
        leds |= LED_ENGINE | LED_GENSET_VOLTAGE;
    if (g.MainsPresent)
        leds |= LED_MAINS;
    if (gensetSupplies || mainsSupplies)
        leds |= LED_LOAD;
    // Automatic mode with the mains supplying the load and no warning or fault gives 1 + 8 + 4096
    // + 16384 = 20489.
    r[16] = leds;
    r[17] = g.Engine == FakeEngineState::CoolingDown ? kStatusCoolingDown : 0;
    // The 32-bit masks are split with the high word first. A fault mask of 1 << 10 leaves register
    // 20 at 0 and puts 1024 in register 21.
    r[18] = quint16(warnings >> 16);
    r[19] = quint16(warnings & 0xFFFF);
    r[20] = quint16(g.FaultMask >> 16);
    r[21] = quint16(g.FaultMask & 0xFFFF);
    // Seconds, again with the high word first: 80 hours are 288000 = 4 × 65536 + 25856, so the
    // registers hold 4 and 25856.
    r[22] = quint16(quint64(g.HourMeterSeconds) >> 16);
    r[23] = quint16(quint64(g.HourMeterSeconds) & 0xFFFF);

    // The offset is constant, so the controller's clock runs along with the simulated time. Two
    // values share each word: 14:05:30 on 18 March 2024 gives 3 << 8 | 18 = 786, 14 << 8 | 24 =
    // 3608 and 30 << 8 | 5 = 7685.
    const QDateTime clock = QDateTime::fromMSecsSinceEpoch(t + g.ClockOffsetMs);
    const QDate date = clock.date();
    const QTime time = clock.time();
    r[25] = quint16(date.month() << 8 | date.day());
    r[26] = quint16(time.hour() << 8 | date.year() % 100);
    r[27] = quint16(time.second() << 8 | time.minute());
    r[28] = Word(g.FuelSensor ? std::lround(g.FuelPercent) : 0);
    // These two products get sensor bits here as well, at other positions than in register 54:
    // pressure is bit 1 in both, but fuel is bit 2 here and bit 0 there.
    if (g.Product == 6 || g.Product == 12)
        r[29] = quint16((g.PressureSensor ? 2 : 0) | (g.FuelSensor ? 4 : 0));

    // While the genset supplies the load, power is given for each phase and in total. The mains
    // branch below gives totals only, and since just one side supplies, the other side's registers
    // stay 0.
    if (gensetSupplies) {
        r[30] = SignedWord(pTotal);
        for (int i = 0; i < 3; ++i) {
            r[32 + i] = SignedWord(phases[i].p);
            r[36 + i] = SignedWord(phases[i].q);
            r[40 + i] = SignedWord(phases[i].pf);
        }
        r[56] = SignedWord(qTotal);
        r[57] = SignedWord(pfTotal);
        r[58] = Word(sTotal);
    }
    if (mainsSupplies) {
        r[35] = SignedWord(pTotal);
        r[39] = SignedWord(qTotal);
        r[43] = SignedWord(pfTotal);
        // The mean over the phases in use; dividing by 3 on a single-phase genset would show a
        // third of its current.
        r[59] = Word(std::lround(double(amps) / phaseCount));
    }
    r[53] = Word(g.MainsPresent ? std::lround(g.NominalFrequency * 10) + jitter(53, 1) : 0);
    r[54] = quint16((g.FuelSensor ? 1 : 0) | (g.PressureSensor ? 2 : 0) | (g.TemperatureSensor ? 4 : 0)
                    | (g.SinglePhase ? 0 : 1 << 9));
    // Outputs: fuel solenoid, genset contactor, mains contactor.
    r[55] = quint16((g.Engine != FakeEngineState::Stopped ? 1 << 8 : 0) | (g.GensetBreakerClosed ? 1 << 9 : 0)
                    | (g.MainsBreakerClosed ? 1 << 10 : 0) | (g.AuxInputs & 0x3F));
    return finish();
}

// The fields are joined with ":" and nothing is escaped, so a colon in the name would shift all
// that follow. putDevice() refuses such names for that reason.
QString FakeFleet::entryLocked(const Unit &unit) const
{
    const FakeGenset &g = unit.genset;
    // Field 4 is not read by the clients.
    return QStringList {QString::number(g.Id), g.Name, g.OnLine ? QStringLiteral("ON-LINE") : QStringLiteral("OFF-LINE"),
                        QString::number(g.LinkType), QStringLiteral("0"), g.SerialNumber, BooleanText(g.HasController),
                        BooleanText(g.CanUserView), BooleanText(g.NewerLayout)}
        .join(u':');
}

// ---------------------------------------------------------------- fleet API

qint32 FakeFleet::addGenset(const FakeGenset &genset)
{
    QMutexLocker lock(&m_mutex);
    // Works on a copy, so the caller's genset keeps its id. An id of 0 asks for the next free one;
    // a negative or taken id, or a serial number already in the fleet, adds nothing and returns 0.
    FakeGenset g = genset;
    if (g.Id == 0) {
        while (m_units.count(m_nextId))
            ++m_nextId;
        g.Id = m_nextId;
    }
    if (g.Id <= 0 || m_units.count(g.Id))
        return 0;
    for (const auto &[id, unit] : m_units) {
        if (unit.genset.SerialNumber == g.SerialNumber)
            return 0;
    }
    // Keeps the next id above the highest one given explicitly: after 107 the next is 108. It does
    // not go back, so an id freed by removeGenset() is not given out again by itself.
    m_nextId = std::max(m_nextId, g.Id + 1);
    const qint64 nowMs = nowMsLocked();
    // Invents an age that differs between gensets: id 101 counts as registered 30 + 101 = 131 days
    // ago.
    if (!g.CreatedAt.isValid())
        g.CreatedAt = QDateTime::fromMSecsSinceEpoch(nowMs).addDays(-30 - g.Id % 300);
    Unit unit;
    unit.genset = g;
    // The unit starts at the present, so no earlier running time is simulated for it.
    unit.lastMs = unit.phaseStartMs = nowMs;
    // Applies the mode's rules at once: a stopped automatic genset added without mains and without
    // a fault is already starting when it is first read.
    SettleLocked(unit, nowMs);
    m_units[g.Id] = unit;
    return g.Id;
}

bool FakeFleet::removeGenset(qint32 id)
{
    QMutexLocker lock(&m_mutex);
    return m_units.erase(id) > 0;
}

bool FakeFleet::changeGenset(qint32 id, const std::function<void(FakeGenset &)> &change)
{
    QMutexLocker lock(&m_mutex);
    Unit *unit = findLocked(id);
    if (!unit)
        return false;
    const FakeEngineState engine = unit->genset.Engine;
    // Runs with the lock held, on a unit that findLocked() has brought up to date, so the change
    // takes effect from the present instant.
    change(unit->genset);
    // The id is the unit's key in m_units, so a value written by the callback must not stay.
    unit->genset.Id = id;
    // A newly set state begins its phase now. Timed from the old phaseStartMs, a start could be
    // over at the next read.
    if (unit->genset.Engine != engine)
        unit->phaseStartMs = unit->lastMs;
    SettleLocked(*unit, unit->lastMs);
    return true;
}

QList<FakeGenset> FakeFleet::gensets() const
{
    QMutexLocker lock(&m_mutex);
    QList<FakeGenset> list;
    for (auto &[id, unit] : m_units) {
        // Reading advances each unit too, so the copies show the present hour meter, fuel level
        // and temperature.
        AdvanceLocked(unit, nowMsLocked());
        list.append(unit.genset);
    }
    return list;
}

std::optional<FakeGenset> FakeFleet::genset(qint32 id) const
{
    QMutexLocker lock(&m_mutex);
    const Unit *unit = findLocked(id);
    if (!unit)
        return std::nullopt;
    return unit->genset;
}

QVector<quint16> FakeFleet::registers(qint32 id) const
{
    QMutexLocker lock(&m_mutex);
    const Unit *unit = findLocked(id);
    return unit ? registersLocked(*unit) : QVector<quint16>();
}

QVector<quint16> FakeFleet::versionBlock(qint32 id) const
{
    QMutexLocker lock(&m_mutex);
    // Looked up directly and not through findLocked(): time does not change the version block, so
    // the unit need not be advanced.
    const auto it = m_units.find(id);
    return it == m_units.end() ? QVector<quint16>() : it->second.genset.VersionBlock;
}

QStringList FakeFleet::entries() const
{
    QMutexLocker lock(&m_mutex);
    QStringList list;
    // Units are not advanced here, because none of the fields in an entry depends on the running
    // time.
    for (const auto &[id, unit] : m_units)
        list.append(entryLocked(unit));
    return list;
}

void FakeFleet::addUnownedModule(const FakeGenset &module)
{
    QMutexLocker lock(&m_mutex);
    m_unowned.append(module);
}

void FakeFleet::addForeignModule(const QString &serialNumber)
{
    QMutexLocker lock(&m_mutex);
    m_foreign.append(serialNumber);
}

QList<FakeFleetCommand> FakeFleet::receivedCommands() const
{
    QMutexLocker lock(&m_mutex);
    return m_commands;
}

QList<FakeFleetClockSetting> FakeFleet::receivedClockSettings() const
{
    QMutexLocker lock(&m_mutex);
    return m_clockSettings;
}

void FakeFleet::clearReceived()
{
    QMutexLocker lock(&m_mutex);
    m_commands.clear();
    m_clockSettings.clear();
}

QList<FakeFleetEvent> FakeFleet::events(qint32 id) const
{
    QMutexLocker lock(&m_mutex);
    const Unit *unit = findLocked(id);
    return unit ? unit->events : QList<FakeFleetEvent>();
}

void FakeFleet::addEvent(qint32 id, const QString &description, const QDateTime &createdAt)
{
    QMutexLocker lock(&m_mutex);
    Unit *unit = findLocked(id);
    if (!unit)
        return;
    const qint64 at = createdAt.isValid() ? createdAt.toMSecsSinceEpoch() : nowMsLocked();
    // Kept newest first whatever order they are added in.
    const FakeFleetEvent event {description, QDateTime::fromMSecsSinceEpoch(at)};
    // The "<=" puts a new event above those of the same millisecond, as AddEventLocked() does when
    // it prepends.
    const auto position = std::find_if(unit->events.begin(), unit->events.end(),
                                       [&](const FakeFleetEvent &e) { return e.CreatedAt.toMSecsSinceEpoch() <= at; });
    unit->events.insert(position, event);
}

void FakeFleet::inject(FakeFleetResource resource, const FakeFleetInjection &injection)
{
    QMutexLocker lock(&m_mutex);
    m_injections.append({resource, injection});
}

void FakeFleet::clearInjections()
{
    QMutexLocker lock(&m_mutex);
    m_injections.clear();
}

// ---------------------------------------------------------------- routes

void FakeFleet::install(FakeVendorServer &server)
{
    using R = FakeFleetResource;
    // The handlers hold a plain pointer to the fleet, which must exist for as long as the server
    // can call these routes.
    server.routeApi("GET", {"Devices", "DESKTOP"}, [this](const FakeRequest &) {
        return answer(R::DevicesList, 0, [this] { return devicesList(); });
    });
    server.routeApi("GET", {"DeviceData", "*"}, [this](const FakeRequest &request) {
        const QString id = FakeVendorServer::apiSegments(request).value(1);
        return answer(R::DeviceData, IdOf(id), [this, id] { return deviceData(id); });
    });
    server.routeApi("PUT", {"Commands", "*", "*"}, [this](const FakeRequest &request) {
        const QStringList s = FakeVendorServer::apiSegments(request);
        return answer(R::Commands, IdOf(s.value(1)), [this, s] { return command(s.value(1), s.value(2)); });
    });
    server.routeApi("PUT", {"DateTime"}, [this](const FakeRequest &request) {
        // Read here only so that an injection can be matched by genset; dateTime() parses and
        // checks the body itself.
        const qint32 id = IdOf(QJsonDocument::fromJson(request.body).object().value("ID_Modem").toString());
        return answer(R::DateTime, id, [this, request] { return dateTime(request); });
    });
    server.routeApi("GET", {"NotificationsList", "*", "*", "*", "DESKTOP"}, [this](const FakeRequest &request) {
        const QStringList s = FakeVendorServer::apiSegments(request);
        return answer(R::Notifications, IdOf(s.value(1)), [this, s] { return notifications(s); });
    });
    server.routeApi("PUT", {"Devices"}, [this](const FakeRequest &request) {
        return answer(R::DevicesPut, 0, [this, request] { return putDevice(request); });
    });
    const auto remove = [this](const FakeRequest &request) {
        const QString id = FakeVendorServer::apiSegments(request).value(1);
        return answer(R::DevicesDelete, IdOf(id), [this, id] { return deleteDevice(id); });
    };
    server.routeApi("DELETE", {"Devices", "*"}, remove);
    server.routeApi("DELETE", {"Devices", "*", "DELETE"}, remove);
    server.routeApi("GET", {"CalvorInfo", "*"}, [this](const FakeRequest &request) {
        const QString serial = FakeVendorServer::apiSegments(request).value(1);
        return answer(R::CalvorInfo, 0, [this, serial] { return calvorInfo(serial); });
    });
}

// Text that is not a number gives -1. addGenset() refuses ids below 1, so the lookup then finds no
// unit and the route answers 404.
qint32 FakeFleet::IdOf(const QString &text)
{
    bool ok = false;
    const qint32 id = text.toInt(&ok);
    return ok ? id : -1;
}

FakeResponse FakeFleet::answer(FakeFleetResource resource, qint32 id, const std::function<FakeResponse()> &handler)
{
    std::optional<FakeFleetInjection> injection;
    {
        // The lock covers only the choice of the injection. It must be released before the handler
        // runs, because the handlers take it themselves.
        QMutexLocker lock(&m_mutex);
        for (auto it = m_injections.begin(); it != m_injections.end(); ++it) {
            FakeFleetInjection &candidate = it->second;
            // An injection with Id 0 fits every genset of its resource. Times counts the replies
            // left, and a negative value means without end. The first fit in the order of the
            // inject() calls is used.
            if (it->first != resource || (candidate.Id != 0 && candidate.Id != id) || candidate.Times == 0)
                continue;
            // Copied before the entry may be erased on the next line, which ends the candidate
            // reference and the iterator; the loop is left right after for the same reason.
            injection = candidate;
            if (candidate.Times > 0 && --candidate.Times == 0)
                m_injections.erase(it);
            break;
        }
    }
    if (!injection)
        return handler();
    if (injection->Drop)
        return FakeResponse::drop();
    // With a status outside 200 to 299 the handler does not run, so an injected 500 on a command
    // neither applies nor records it. With a 2xx status, or with only a body or a delay, the
    // handler runs and its effects stay, whatever the reply then says.
    const bool failure = injection->Status && (*injection->Status < 200 || *injection->Status > 299);
    FakeResponse response = failure ? Error(*injection->Status, QString::fromLatin1(FakeReasonPhrase(*injection->Status)))
                                    : handler();
    if (injection->Status)
        response.status = *injection->Status;
    if (injection->Body)
        response.body = *injection->Body;
    response.delayMs = injection->DelayMs;
    return response;
}

FakeResponse FakeFleet::devicesList()
{
    QMutexLocker lock(&m_mutex);
    QJsonArray list;
    for (const auto &[id, unit] : m_units)
        list.append(entryLocked(unit));
    return FakeResponse::json(200, Json(list));
}

FakeResponse FakeFleet::deviceData(const QString &idText)
{
    QMutexLocker lock(&m_mutex);
    const Unit *unit = findLocked(IdOf(idText));
    if (!unit)
        return Error(404, QStringLiteral("Dispositivo não encontrado"));
    // Also 404, so only the message tells an off-line genset from an unknown one.
    if (!unit->genset.OnLine)
        return Error(404, QStringLiteral("Dispositivo desconectado"));
    QJsonArray data;
    for (const quint16 word : registersLocked(*unit))
        data.append(int(word));
    QJsonArray version;
    for (const quint16 word : unit->genset.VersionBlock)
        version.append(int(word));
    const QJsonObject reply {{"Device_Data", data},
                             {"Is_Genset_Single_Phase", BooleanText(unit->genset.SinglePhase)},
                             {"Controller_Version", version}};
    return FakeResponse::json(200, Json(reply));
}

FakeResponse FakeFleet::command(const QString &idText, const QString &codeText)
{
    QMutexLocker lock(&m_mutex);
    const qint64 nowMs = nowMsLocked();
    const qint32 id = IdOf(idText);
    bool codeOk = false;
    const int code = codeText.toInt(&codeOk);
    // Every request that reaches this point is recorded, including refused ones; a code that is
    // not a number is recorded as -1. The reply is 200 even when the controller refuses the
    // command, so only Applied shows whether it took effect.
    FakeFleetCommand received {id, codeOk ? code : -1, QDateTime::fromMSecsSinceEpoch(nowMs), false};
    Unit *unit = findLocked(id);
    FakeResponse response;
    if (!unit) {
        response = Error(404, QStringLiteral("Dispositivo não encontrado"));
    } else if (!codeOk || CommandName(code).isEmpty()) {
        response = Error(400, QStringLiteral("Comando inválido"));
    } else if (!unit->genset.OnLine) {
        response = Error(404, QStringLiteral("Dispositivo desconectado"));
    } else {
        // The server relays the command; the controller may still refuse it.
        received.Applied = HasControllerData(unit->genset) && ApplyCommandLocked(*unit, code, nowMs);
        response = FakeResponse::json(200, Json(QJsonObject {{"ID_Modem", QString::number(id)}, {"Command", code}}));
    }
    m_commands.append(received);
    return response;
}

FakeResponse FakeFleet::dateTime(const FakeRequest &request)
{
    QMutexLocker lock(&m_mutex);
    FakeFleetClockSetting received;
    received.Body = request.body;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(request.body, &parseError);
    const QJsonObject body = document.object();
    const QJsonValue idValue = body.value("ID_Modem");
    const QJsonArray parts = body.value("Date_Time").toArray();
    received.IdModem = idValue.toString();
    // Six whole numbers in the order hour, minute, second, day, month and two-digit year: [14, 5,
    // 30, 18, 3, 24] is 14:05:30 on 18 March 2024.
    bool numbers = parts.size() == 6;
    for (const QJsonValue &part : parts) {
        numbers = numbers && part.isDouble() && part.toDouble() == std::floor(part.toDouble());
        received.DateTime.append(part.toInt());
    }
    // An incomplete or malformed list is emptied, so the record holds six numbers or none. value()
    // then gives 0 for each part below and cannot read past the end.
    if (!numbers)
        received.DateTime.clear();
    const QDate date(2000 + received.DateTime.value(5), received.DateTime.value(4), received.DateTime.value(3));
    const QTime time(received.DateTime.value(0), received.DateTime.value(1), received.DateTime.value(2));

    FakeResponse response;
    // The unit is looked up first, but a bad body is answered first: 400 comes before the two 404
    // replies.
    Unit *unit = idValue.isString() ? findLocked(IdOf(received.IdModem)) : nullptr;
    if (parseError.error != QJsonParseError::NoError || !document.isObject() || !idValue.isString() || !numbers
        || received.DateTime.value(5) > 99 || !date.isValid() || !time.isValid()) {
        response = Error(400, QStringLiteral("Data e hora inválidas"));
    } else if (!unit) {
        response = Error(404, QStringLiteral("Dispositivo não encontrado"));
    } else if (!unit->genset.OnLine) {
        response = Error(404, QStringLiteral("Dispositivo desconectado"));
    } else {
        // Stores the difference to the simulated time and not the time itself, so the clock goes
        // on running. Setting 14:05:30 when it is 14:00:00 gives an offset of 330000 ms.
        const qint64 nowMs = nowMsLocked();
        // Seconds are what the controller keeps: it runs on from the whole second.
        unit->genset.ClockOffsetMs = QDateTime(date, time).toMSecsSinceEpoch() - nowMs;
        received.Applied = true;
        AddEventLocked(*unit, QStringLiteral("Data e hora do controlador atualizadas"), nowMs);
        response = FakeResponse::json(200, Json(QJsonObject {{"ID_Modem", received.IdModem}}));
    }
    m_clockSettings.append(received);
    return response;
}

FakeResponse FakeFleet::notifications(const QStringList &segments)
{
    QMutexLocker lock(&m_mutex);
    const Unit *unit = findLocked(IdOf(segments.value(1)));
    bool sizeOk = false, pageOk = false;
    const int size = segments.value(2).toInt(&sizeOk);
    const int page = segments.value(3).toInt(&pageOk);
    if (!unit)
        return Error(404, QStringLiteral("Dispositivo não encontrado"));
    if (!sizeOk || !pageOk || size <= 0 || page <= 0)
        return Error(400, QStringLiteral("Página inválida"));
    QJsonArray events;
    // Pages count from 1: with a size of 10, page 3 starts at index 20. The 64-bit product cannot
    // overflow for two int values. A page past the end gives an empty "Events" list, while
    // "Length" still tells the total.
    const qint64 first = qint64(page - 1) * size;
    for (qint64 i = first; i < std::min<qint64>(first + size, unit->events.size()); ++i) {
        const FakeFleetEvent &event = unit->events.at(int(i));
        events.append(QJsonObject {{"Description", event.Description}, {"CreatedDateTime", EventTime(event.CreatedAt)}});
    }
    return FakeResponse::json(200, Json(QJsonObject {{"Length", int(unit->events.size())}, {"Events", events}}));
}

FakeResponse FakeFleet::putDevice(const FakeRequest &request)
{
    const QJsonDocument document = QJsonDocument::fromJson(request.body);
    const QJsonObject body = document.object();
    if (!document.isObject() || !body.value("Serial").isString() || !body.value("Name").isString())
        return Error(400, QStringLiteral("Informe \"Serial\" e \"Name\""));
    const QString serial = body.value("Serial").toString();
    const QString name = body.value("Name").toString();
    if (name.contains(u':'))
        return Error(400, QStringLiteral("O nome não pode conter \":\""));

    QMutexLocker lock(&m_mutex);
    const qint64 nowMs = nowMsLocked();
    for (auto &[id, unit] : m_units) {
        // A serial number already in the fleet means a rename, answered with 200; a module added
        // for the first time is answered with 201.
        if (unit.genset.SerialNumber == serial) {
            unit.genset.Name = name;
            return FakeResponse::json(200, Json(QJsonObject {{"ID", id}, {"Serial", serial}, {"Name", name}}));
        }
    }
    if (m_foreign.contains(serial))
        return Error(403, QStringLiteral("Este dispositivo pertence a outra empresa"));
    for (qsizetype i = 0; i < m_unowned.size(); ++i) {
        if (m_unowned.at(i).SerialNumber != serial)
            continue;
        // Taking the module out of the list makes the addition happen once; another request with
        // the same serial number then finds the unit above and renames it.
        FakeGenset g = m_unowned.takeAt(i);
        while (m_units.count(m_nextId))
            ++m_nextId;
        g.Id = m_nextId++;
        g.Name = name;
        g.CreatedAt = QDateTime::fromMSecsSinceEpoch(nowMs);
        Unit unit;
        unit.genset = g;
        unit.lastMs = unit.phaseStartMs = nowMs;
        // The registration goes in before settling, so an engine start that settling causes is
        // listed above it as the newer event.
        AddEventLocked(unit, QStringLiteral("Dispositivo cadastrado"), nowMs);
        SettleLocked(unit, nowMs);
        m_units[g.Id] = unit;
        return FakeResponse::json(201, Json(QJsonObject {{"ID", g.Id}, {"Serial", serial}, {"Name", name}}));
    }
    return Error(404, QStringLiteral("Número de série não cadastrado"));
}

FakeResponse FakeFleet::deleteDevice(const QString &idText)
{
    QMutexLocker lock(&m_mutex);
    const qint32 id = IdOf(idText);
    // Not advanced to the present, so the freed module keeps the hour meter and fuel level of its
    // last read.
    const auto it = m_units.find(id);
    if (it == m_units.end())
        return Error(404, QStringLiteral("Dispositivo não encontrado"));
    // The module is free again for any company to add.
    FakeGenset module = it->second.genset;
    module.Id = 0;
    module.Name.clear();
    m_unowned.append(module);
    // Removes the unit together with its event history; the genset data copied above is all that
    // remains of it.
    m_units.erase(it);
    return FakeResponse::json(200, Json(QJsonObject {{"ID", id}}));
}

FakeResponse FakeFleet::calvorInfo(const QString &serial)
{
    QMutexLocker lock(&m_mutex);
    // Found by serial number, and an off-line module is answered too, with "IS_CONNECTED" false. A
    // module that is still unowned gets the 404 below, like an unknown number.
    for (const auto &[id, unit] : m_units) {
        const FakeGenset &g = unit.genset;
        if (g.SerialNumber != serial)
            continue;
        const QJsonObject info {{"NAME", g.Name},
                                {"SERIAL_NUMBER", g.SerialNumber},
                                {"SOFTWARE_VERSION", g.SoftwareVersion},
                                {"HARDWARE_VERSION", g.HardwareVersion},
                                {"CREATED_AT", EventTime(g.CreatedAt)},
                                {"LAST_IP", g.LastIp},
                                {"HAS_GENSET", g.HasController},
                                {"IS_CONNECTED", g.OnLine}};
        return FakeResponse::json(200, Json(info));
    }
    if (m_foreign.contains(serial))
        return Error(403, QStringLiteral("Este dispositivo pertence a outra empresa"));
    return Error(404, QStringLiteral("Número de série não cadastrado"));
}
