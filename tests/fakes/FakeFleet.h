#pragma once
// A company's fleet of simulated gensets behind the vendor server: the genset
// list, each genset's live register block and version block, commands, the
// controller clock, the event history, adding, renaming and removing modules
// and the module details. The simulation runs on a clock of its own (the
// system clock unless a test fixes it), so the live values a test reads are
// the same on every run.
//
//   auto fleet = server.install(std::make_shared<FakeFleet>(FakeFleet::Demo));
//   fleet->useFixedTime(QDateTime(QDate(2026, 1, 5), QTime(8, 0)));
//   ... client polls DeviceData/101, sends Commands/101/2 ...
//   fleet->advanceTime(FakeFleet::EngineStartMs);
//   QCOMPARE(fleet->receivedCommands().size(), 1);
//
// Every method may be called from any thread; the routes run on the server
// thread and share the fleet with the test under one lock.

#include "FakeHttpMessage.h"
#include "FakePersonality.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QVector>

#include <functional>
#include <map>
#include <optional>

enum class FakeGensetMode { Automatic, Manual, Inhibited, Test };
enum class FakeEngineState { Stopped, Starting, Running, CoolingDown };

// One genset (a modem with its controller) as the server knows it, and the
// state of its installation.
struct FakeGenset
{
    // What the genset list and the module details tell.
    qint32 Id = 0;                  // given by the fleet when 0
    QString Name;                   // no ":" (the list entry is split at ":")
    bool OnLine = true;
    quint8 LinkType = 1;            // 0 GPRS, 1 Ethernet
    QString SerialNumber;           // 11 characters, "E200000101A"
    bool HasController = true;
    bool CanUserView = true;
    bool NewerLayout = true;        // the status panel layout flag of the entry
    QString SoftwareVersion = QStringLiteral("3.2.7");  // the module's
    QString HardwareVersion = QStringLiteral("Rev. C");
    QDateTime CreatedAt;            // registration; some weeks before adding when invalid
    QString LastIp = QStringLiteral("127.0.1.1");

    // The controller. Product 32767 is a module without controller data.
    quint16 Product = 12;
    bool SinglePhase = false;
    int BlockLength = 60;           // words of "Device_Data" (25, 28, 30 or 60)
    QVector<quint16> VersionBlock;  // "Controller_Version"; empty: none
    bool FuelSensor = true;
    bool PressureSensor = true;
    bool TemperatureSensor = true;
    double NominalVoltage = 220.0;  // line to neutral, V
    double NominalFrequency = 60.0; // Hz
    double LoadKw = 40.0;           // the installation's load
    double PowerFactor = 0.88;
    // Words forced over the simulated block (scripted readings), by register.
    QMap<int, quint16> RegisterOverrides;

    // The installation's state: mode, engine, breakers, mains, alarms. A
    // test may set any of these; the simulation carries on from there.
    FakeGensetMode Mode = FakeGensetMode::Automatic;
    FakeEngineState Engine = FakeEngineState::Stopped;
    bool MainsPresent = true;
    bool MainsBreakerClosed = true;
    bool GensetBreakerClosed = false;
    quint32 FaultMask = 0;          // latched until cleared in manual mode
    quint32 WarningMask = 0;        // besides those the state gives (low fuel)
    qint64 HourMeterSeconds = 0;
    double FuelPercent = 80.0;
    double TemperatureC = 28.0;
    qint64 ClockOffsetMs = 0;       // controller clock minus the simulation clock
    quint8 AuxInputs = 0;           // auxiliary inputs set, bits 0-5 of register 55
};

// A command the server handled (one refused by an injected failure never
// reached it).
struct FakeFleetCommand
{
    qint32 Id = 0;
    int Code = 0;
    QDateTime At;       // simulation time
    bool Applied = false; // the genset took it (known, on line, valid code, state allowed)
};

// A clock setting as it arrived; DateTime empty when the body was unreadable.
struct FakeFleetClockSetting
{
    QString IdModem;
    QList<int> DateTime; // hour, minute, second, day, month, year of the century
    QByteArray Body;
    bool Applied = false;
};

struct FakeFleetEvent
{
    QString Description;
    QDateTime CreatedAt;
};

// The resources of the fleet, for injecting failures.
enum class FakeFleetResource {
    DevicesList,   // GET Devices/DESKTOP
    DeviceData,    // GET DeviceData/<id>
    Commands,      // PUT Commands/<id>/<code>
    DateTime,      // PUT DateTime
    Notifications, // GET NotificationsList/...
    DevicesPut,    // PUT Devices
    DevicesDelete, // DELETE Devices/<id>[/DELETE]
    CalvorInfo,    // GET CalvorInfo/<serial>
};

// What to do instead of or on top of the normal answer. A status outside
// 2xx or a dropped connection leaves the fleet unchanged (the request was
// not carried out); otherwise the request is carried out and the answer
// altered.
struct FakeFleetInjection
{
    std::optional<int> Status;      // a status outside 2xx alone gets an "error" object as body
    std::optional<QByteArray> Body; // sent as it is, e.g. malformed JSON
    int DelayMs = 0;
    bool Drop = false;              // close the connection without answering
    qint32 Id = 0;                  // only requests for this genset; 0: all
    int Times = -1;                 // requests it applies to; negative: until cleared
};

class FakeFleet : public FakePersonality
{
public:
    struct DemoTag {};
    static constexpr DemoTag Demo {};

    // Engine timings of the simulation.
    static constexpr qint64 EngineStartMs = 4000;    // cranking until running
    static constexpr qint64 CoolingDownMs = 20000;   // after the load left, before stopping

    // An empty fleet.
    FakeFleet();
    // The demo fleet: seven gensets of several products, links and states,
    // two modules ready to be added and one of another company.
    explicit FakeFleet(DemoTag);
    // count generated gensets of varied products and links, ids 1 to count,
    // about one in ten off line (for benchmarks).
    explicit FakeFleet(int count);
    // Adds those count generated gensets (ids 1 to count) to the fleet.
    void addGenerated(int count);

    // Adds the gensets of FakeFleetFamilies.h that the demo fleet lacks, so
    // that every family of the status panel has a genset (the demo does).
    void addPanelFamilies();
    // Adds the gensets of FakeFleetFamilies.h that every model family of the
    // parameterization screen still lacks after addPanelFamilies (the demo
    // adds both).
    void addModelFamilies();

    void install(FakeVendorServer &server) override;

    // A version block as the controllers send it: 17 words, model number,
    // firmware (see FirmwareDate), serial number, the present marker, and
    // the serial prefix of model 302.
    static QVector<quint16> MakeVersionBlock(quint16 model, quint16 firmware, quint16 serial, quint16 prefix = 0);
    // The firmware word of a release date (bit fields: year of the century,
    // month, day).
    static quint16 FirmwareDate(int year, int month, int day);

    // --- simulation clock
    // The system clock (the default) or a clock of the caller's own, called
    // on any thread under the fleet's lock. The fleet moves to the new
    // clock's present as it stands.
    void setClock(std::function<QDateTime()> clock);
    // A clock that stands still at time until advanced. The fleet moves to
    // that time as it stands (the jump is not simulated); advanceTime()
    // simulates what happens meanwhile.
    void useFixedTime(const QDateTime &time);
    // Moves the fixed clock on (fixing it at the present first when the
    // fleet runs on a clock), simulating every engine transition on the way.
    void advanceTime(qint64 ms);
    QDateTime now() const;

    // --- the fleet
    // Adds the genset (an id is given when it has none) and returns its id;
    // 0 when the id or the serial number is already in the fleet.
    qint32 addGenset(const FakeGenset &genset);
    bool removeGenset(qint32 id);
    // Changes a genset under the fleet's lock (change must not call the
    // fleet); the controller then reacts in its mode. False when there is
    // no genset of that id.
    bool changeGenset(qint32 id, const std::function<void(FakeGenset &)> &change);
    // Snapshots at the current simulation time.
    QList<FakeGenset> gensets() const;
    std::optional<FakeGenset> genset(qint32 id) const;
    // The live register block and version block as DeviceData would send them.
    QVector<quint16> registers(qint32 id) const;
    QVector<quint16> versionBlock(qint32 id) const;
    // The genset list as Devices/DESKTOP sends it, one entry text each.
    QStringList entries() const;

    // Modules the server knows that no company owns yet: PUT Devices adds
    // them with the name given. A removed genset goes back among them.
    void addUnownedModule(const FakeGenset &module);
    // Serial numbers owned by another company.
    void addForeignModule(const QString &serialNumber);

    // --- what arrived
    QList<FakeFleetCommand> receivedCommands() const;
    QList<FakeFleetClockSetting> receivedClockSettings() const;
    void clearReceived();

    // --- event history (newest first)
    QList<FakeFleetEvent> events(qint32 id) const;
    void addEvent(qint32 id, const QString &description, const QDateTime &createdAt = {});

    // --- failures
    void inject(FakeFleetResource resource, const FakeFleetInjection &injection);
    void clearInjections();

private:
    struct Unit
    {
        FakeGenset genset;
        qint64 lastMs = 0;       // simulation time the state was brought up to
        qint64 phaseStartMs = 0; // when the engine entered its present state
        qint64 runMsCarry = 0;   // hour meter: running ms not yet a whole second
        QList<FakeFleetEvent> events; // newest first
    };

    // The simulation is brought up to the present on every read, so the
    // readers change the units: m_units is mutable.
    qint64 nowMsLocked() const;
    void moveLocked(qint64 fromMs, qint64 toMs);
    Unit *findLocked(qint32 id) const;
    static void AdvanceLocked(Unit &unit, qint64 toMs);
    static void SettleLocked(Unit &unit, qint64 atMs);
    static void SetEngineLocked(Unit &unit, FakeEngineState state, qint64 atMs);
    static void AddEventLocked(Unit &unit, const QString &description, qint64 atMs);
    static bool ApplyCommandLocked(Unit &unit, int code, qint64 atMs);
    QVector<quint16> registersLocked(const Unit &unit) const;
    QString entryLocked(const Unit &unit) const;
    void addDemoFleet();

    FakeResponse answer(FakeFleetResource resource, qint32 id, const std::function<FakeResponse()> &handler);
    FakeResponse devicesList();
    FakeResponse deviceData(const QString &idText);
    FakeResponse command(const QString &idText, const QString &codeText);
    FakeResponse dateTime(const FakeRequest &request);
    FakeResponse notifications(const QStringList &segments);
    FakeResponse putDevice(const FakeRequest &request);
    FakeResponse deleteDevice(const QString &idText);
    FakeResponse calvorInfo(const QString &serial);
    static qint32 IdOf(const QString &text);

    mutable QMutex m_mutex;
    std::function<QDateTime()> m_clock;
    std::optional<qint64> m_fixedMs;
    mutable std::map<qint32, Unit> m_units; // by id: the list is in id order
    QList<FakeGenset> m_unowned;
    QStringList m_foreign;
    QList<FakeFleetCommand> m_commands;
    QList<FakeFleetClockSetting> m_clockSettings;
    QList<QPair<FakeFleetResource, FakeFleetInjection>> m_injections;
    qint32 m_nextId = 1;
};
