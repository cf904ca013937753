/*
 * Drives a simulated genset fleet over TLS with the client's own HttpClient and reads the replies
 * through the client's record classes, so the simulation and the client's decoding are tested
 * against each other. One server and one client serve the whole run, while init() installs a fresh
 * FakeFleet with a fixed clock before each test; simulated time then moves only when a test calls
 * advanceTime(). Tests change the fleet directly or by request, then read the list, the register
 * block or the events to see the effect. The later tests cover injected failures, generated
 * fleets, the coverage of controller models and changes made while another thread is polling.
 */
#include "Calvor.Controller.Registers.h"
#include "Calvor.Controller.Version.h"
#include "Calvor.Desktop.DataModule.CheckConnection.h"
#include "Calvor.Gensets.ListInfo.h"
#include "Calvor.Controller.Models.h"
#include "FakeFleet.h"
#include "FakeFleetFamilies.h"
#include "FakeParameterLists.h"
#include "FakeVendorServer.h"
#include "uAppSettings.h"
#include "udmRest.h"
#include "uHttpClient.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSet>
#include <QTest>
#include <QThread>

#include <atomic>
#include <cmath>
#include <memory>

// The simulated fleet end to end: over TLS with the client's request layer,
// its replies read through the client's own records.
class tst_FakeFleet : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeVendorServer> server;
    // Shared with the server, which answers from it while the test changes it directly. Replaced
    // before each test.
    std::shared_ptr<FakeFleet> fleet;
    // One client for the run, built in initTestCase() once the settings name the server's CA.
    std::unique_ptr<HttpClient> client;
    // The fixed start of simulated time. Expected texts follow from it: a controller clock 95 s
    // late reads 07:58:25, and new events bear 05/01/2026 08:00:00.
    const QDateTime start {QDate(2026, 1, 5), QTime(8, 0, 0)};

    // Sends one request and waits for it. The path parts are passed as separate segments,
    // {"DeviceData", "101"} for example, below the common resource.
    HttpReply Call(const QByteArray &method, const QStringList &segments, const QByteArray &body = {})
    {
        HttpRequest request;
        request.method = method;
        request.baseUrl = server->baseUrl();
        request.resource = QStringLiteral("api/v1/TServerMethods1");
        request.segments = segments;
        request.headers = {{"Authorization", "Bearer test-token"}};
        request.body = body;
        // Has to stay well above the 300 ms that injectedDelay() adds to an answer.
        request.timeoutMs = 5000;
        return client->execute(request);
    }

    // Gives an empty object for a body that does not parse, so a check for the "error" field fails
    // on it instead of crashing.
    static QJsonObject Object(const HttpReply &reply)
    {
        return QJsonDocument::fromJson(reply.body).object();
    }

    // Converts a JSON array to 16-bit registers in the same order. Anything but an array gives an
    // empty vector, which the record classes then receive as an empty block.
    static QVector<quint16> Words(const QJsonValue &value)
    {
        QVector<quint16> words;
        for (const QJsonValue &word : value.toArray())
            words.append(quint16(word.toInt()));
        return words;
    }

    // Reads the live block as the client would. For any status but 200 the result is a default
    // record, so tests about refusals look at the reply itself.
    TControllerRegisters Registers(qint32 id)
    {
        const HttpReply reply = Call("GET", {"DeviceData", QString::number(id)});
        if (reply.status != 200)
            return TControllerRegisters();
        return TControllerRegisters(Words(Object(reply).value("Device_Data")));
    }

    QList<TGensetInfo> Entries()
    {
        QList<TGensetInfo> list;
        const HttpReply reply = Call("GET", {"Devices", "DESKTOP"});
        // Each element is one text with the fields joined by colons. Double quotes are taken out
        // before the record parses it.
        for (const QJsonValue &entry : QJsonDocument::fromJson(reply.body).array())
            list.append(TGensetInfo(entry.toString().remove(u'"')));
        return list;
    }

    // Fetches the list again on each call, so it shows the state after the latest change. Empty
    // when the id is not listed.
    std::optional<TGensetInfo> Entry(qint32 id)
    {
        for (const TGensetInfo &entry : Entries()) {
            if (entry.GetID() == id)
                return entry;
        }
        return std::nullopt;
    }

    // A status of 200 says that the command reached the genset, not that it took effect:
    // commands() expects 200 for refused ones too and looks at Applied.
    int Command(qint32 id, int code)
    {
        return Call("PUT", {"Commands", QString::number(id), QString::number(code)}).status;
    }

    // Lists the set bits from the lowest up, which makes a failed LED comparison readable: 17682
    // gives 1, 4, 8, 10 and 14. The shift binds tighter than the &, so the expression tests one
    // bit at a time.
    static QList<int> SetBits(quint16 word)
    {
        QList<int> bits;
        for (int bit = 0; bit < 16; ++bit) {
            if (word >> bit & 1)
                bits.append(bit);
        }
        return bits;
    }

private slots:
    void initTestCase()
    {
        // Date and time texts with "/" and ":" as the controllers' users read them.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        // Started once for all tests, with init() exchanging only the fleet behind it.
        server = std::make_unique<FakeVendorServer>();
        QVERIFY(server->isListening());
        TAppSettings settings;
        // Makes the client trust the test server. It is set before the client is built, so the
        // first connection already finds it.
        settings.ExtraCaFile = server->caFile();
        SetAppSettings(settings);
        client = std::make_unique<HttpClient>();
    }

    void init()
    {
        // A fresh fleet takes over every route of the previous one.
        fleet = server->install(std::make_shared<FakeFleet>(FakeFleet::Demo));
        // Stops the clock of the simulation. Without it the exact checks of times, hour meters and
        // fuel would depend on how fast the test runs.
        fleet->useFixedTime(start);
        // Drops the requests recorded for earlier tests, since the server outlives them.
        server->clearRequests();
    }

    // The client goes first, so that its connections are closed before the server they lead to.
    void cleanupTestCase()
    {
        client.reset();
        server.reset();
    }

    // ------------------------------------------------------------ genset list

    void entries_data()
    {
        // One row for each of the seven demo gensets. The serial numbers of the Ethernet modules
        // begin with E and those of the GPRS modules with G.
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("link");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<bool>("controller");
        QTest::addColumn<bool>("newerLayout");

        QTest::newRow("Ethernet stand-by") << 101 << "Hospital Central" << true << int(CALVOR_ETHERNET) << "E200000101A" << true << true;
        QTest::newRow("running") << 102 << "Fábrica Norte" << true << int(CALVOR_ETHERNET) << "E200000102B" << true << true;
        QTest::newRow("GPRS with warnings") << 103 << "Supermercado Sul" << true << int(CALVOR_GPRS) << "G200000103A" << true << true;
        QTest::newRow("GPRS with a fault") << 104 << "Torre de Telecom" << true << int(CALVOR_GPRS) << "G200000104B" << true << false;
        QTest::newRow("off line") << 105 << "Escritório Centro" << false << int(CALVOR_ETHERNET) << "E200000105A" << true << false;
        QTest::newRow("single phase") << 106 << "Posto Rodovia" << true << int(CALVOR_GPRS) << "G200000106A" << true << false;
        // The module is on line but has no controller behind it, which is a different state from
        // the off-line genset above.
        QTest::newRow("no controller") << 107 << "Depósito Leste" << true << int(CALVOR_ETHERNET) << "E200000107B" << false << false;
    }

    void entries()
    {
        QFETCH(int, id);
        QFETCH(QString, name);
        QFETCH(bool, online);
        QFETCH(int, link);
        QFETCH(QString, serial);
        QFETCH(bool, controller);
        QFETCH(bool, newerLayout);

        const HttpReply reply = Call("GET", {"Devices", "DESKTOP"});
        QCOMPARE(reply.status, 200);
        const QJsonArray list = QJsonDocument::fromJson(reply.body).array();
        // Ids 101 to 107. Other tests count on this number to show that a refused request added
        // nothing.
        QCOMPARE(list.size(), 7);
        for (const QJsonValue &element : list) {
            QVERIFY(element.isString());
            // The fields are split at colons, so a colon inside a name would give a tenth.
            // putDeviceRefusesMalformedBodies() checks that such a name is refused.
            QCOMPARE(element.toString().split(u':').size(), 9);
        }
        const std::optional<TGensetInfo> entry = Entry(id);
        QVERIFY(entry);
        QCOMPARE(entry->GetName(), name);
        QCOMPARE(entry->GetStatus(), online);
        QCOMPARE(int(entry->GetCalvor_Type()), link);
        QCOMPARE(entry->GetSerial_Number(), serial);
        QCOMPARE(entry->GetHas_Controller(), controller);
        QVERIFY(entry->GetCanThisUserView());
        // Tells whether the client would offer the newer panel, judged by the client's own record
        // from the entry's fields.
        QCOMPARE(entry->GetShow_Controller_Panel(), newerLayout);
    }

    void listFollowsChanges()
    {
        // Changes the genset in place and returns whether the id was found. Off line and hidden
        // from the user are separate flags, and both have to reach the list.
        QVERIFY(fleet->changeGenset(101, [](FakeGenset &g) {
            g.OnLine = false;
            g.CanUserView = false;
        }));
        FakeGenset extra;
        extra.Name = QStringLiteral("Extra");
        extra.SerialNumber = QStringLiteral("E200000555A");
        const qint32 id = fleet->addGenset(extra);
        // The demo ends at 107, so the next free id is 108.
        QCOMPARE(id, 108);
        // An id of 0 means that nothing was added.
        QCOMPARE(fleet->addGenset(extra), 0); // the serial number is taken
        QVERIFY(fleet->removeGenset(103));

        const std::optional<TGensetInfo> changed = Entry(101);
        QVERIFY(changed);
        QVERIFY(!changed->GetStatus());
        QVERIFY(!changed->GetCanThisUserView());
        QVERIFY(Entry(108));
        QVERIFY(!Entry(103));
        // Seven, plus one added, minus one removed. The refused second addition does not show.
        QCOMPARE(Entries().size(), 7);
    }

    // ------------------------------------------------------------ live data

    void deviceData_data()
    {
        // Genset 105 has no row because it is off line; deviceDataRefusals() covers it.
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("product");
        QTest::addColumn<QString>("singlePhase");
        QTest::addColumn<bool>("threePhaseBit");
        QTest::addColumn<bool>("versionValid");
        QTest::addColumn<int>("versionProduct");
        QTest::addColumn<QString>("modelName");
        QTest::addColumn<QString>("serialText");

        QTest::newRow("Rae") << 101 << 12 << "False" << true << true << 12 << "LumoRae " << "Lumo81001041";
        QTest::newRow("Nimbra Vo") << 102 << 302 << "False" << true << true << 302 << "Nimbra Vo " << "LumoN3020702210";
        QTest::newRow("Sen 300") << 103 << 13 << "False" << true << true << 13 << "Lumo Sen " << "Lumo30003318";
        // The version block is valid here and names the product, yet the model and serial texts
        // stay empty.
        QTest::newRow("Nimbra 2") << 104 << 9 << "False" << true << true << 9 << "" << "";
        QTest::newRow("Ra, no version block") << 106 << 1 << "True" << false << false << 0 << "" << "";
        // Product 32767 is what the block of a module without a controller holds.
        QTest::newRow("module without controller") << 107 << 32767 << "False" << true << false << 0 << "" << "";
    }

    void deviceData()
    {
        QFETCH(int, id);
        QFETCH(int, product);
        QFETCH(QString, singlePhase);
        QFETCH(bool, threePhaseBit);
        QFETCH(bool, versionValid);
        QFETCH(int, versionProduct);
        QFETCH(QString, modelName);
        QFETCH(QString, serialText);

        const HttpReply reply = Call("GET", {"DeviceData", QString::number(id)});
        QCOMPARE(reply.status, 200);
        const QJsonObject object = Object(reply);
        // The flag is a text, "True" or "False", not a JSON boolean.
        QCOMPARE(object.value("Is_Genset_Single_Phase").toString(), singlePhase);
        // The array is present even when it holds no valid version, so the client can read it
        // without asking first.
        QVERIFY(object.value("Controller_Version").isArray());

        const TControllerRegisters registers(Words(object.value("Device_Data")));
        QVERIFY(registers.IsTheCompleteVersion());
        QCOMPARE(int(registers.GetProduct()), product);
        // Without a controller the configuration flags have no meaning, and the product is not one
        // the client accepts.
        if (product != 32767) {
            QVERIFY(IsAcceptedProduct(registers.GetProduct()));
            QCOMPARE(registers.GetConfigFlag(9), threePhaseBit);
            QVERIFY(registers.GetConfigFlag(2)); // temperature sensor
        }
        // An invalid block decodes to product 0 and empty texts, which is what the rows for 106
        // and 107 expect.
        const TController_Version version(Words(object.value("Controller_Version")));
        QCOMPARE(version.Is_Valid(), versionValid);
        QCOMPARE(int(version.Product_Type()), versionProduct);
        QCOMPARE(version.Model_Name_As_String(), modelName);
        QCOMPARE(version.Serial_Number_As_String(), serialText);
        if (versionValid)
            QVERIFY(!version.Version_As_String().isEmpty());
    }

    void deviceDataRefusals_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("message");
        // Off line and unknown share the status 404, so only the message tells them apart. An id
        // that is not a number is treated as unknown.
        QTest::newRow("off line") << "105" << "Dispositivo desconectado";
        QTest::newRow("unknown") << "999" << "Dispositivo não encontrado";
        QTest::newRow("not a number") << "abc" << "Dispositivo não encontrado";
    }

    void deviceDataRefusals()
    {
        QFETCH(QString, id);
        QFETCH(QString, message);
        const HttpReply reply = Call("GET", {"DeviceData", id});
        QCOMPARE(reply.status, 404);
        QVERIFY(Object(reply).contains("error"));
        QCOMPARE(Object(reply).value("message").toString(), message);
    }

    void blockLengthFollowsTheGenset()
    {
        // Simulates a controller that sends 30 registers where the others in these tests send 60.
        // The client must see that the block is incomplete and still read the product from it.
        QVERIFY(fleet->changeGenset(106, [](FakeGenset &g) { g.BlockLength = 30; }));
        const TControllerRegisters registers = Registers(106);
        QVERIFY(!registers.IsTheCompleteVersion());
        QCOMPARE(int(registers.GetProduct()), 1);
        // Flag 0 reads as clear on the short block, so asking for flags of an incomplete block has
        // a defined result.
        QVERIFY(!registers.GetConfigFlag(0));
        QCOMPARE(fleet->registers(106).size(), 30);
    }

    void scriptedReadings()
    {
        QVERIFY(fleet->changeGenset(102, [](FakeGenset &g) {
            // Maps register numbers to fixed values. Register 70 lies beyond the 60 of the block,
            // whose indexes run from 0 to 59, and must neither lengthen it nor fail.
            g.RegisterOverrides = {{14, 1000}, {15, 1500}, {70, 1}};
        }));
        const TControllerRegisters r = Registers(102);
        QCOMPARE(r.GetRegisterValueByIndex(14), 1000.0f);
        QCOMPARE(r.GetRegisterValueByIndex(15), 1500.0f);
        QCOMPARE(fleet->registers(102).size(), 60);
        // Register 11 is the frequency in tenths of Hz, so 600 is 60.0 Hz.
        QVERIFY(qAbs(r.GetRegisterValueByIndex(11) - 600) <= 2); // the rest stays simulated
    }

    void runningGensetReadsAsIntended()
    {
        const TControllerRegisters r = Registers(102);
        const TControllerLeds leds = r.LEDs_Status();
        // Compares the whole LED word, so an extra bit fails as well as a missing one. Among those
        // set, 1 is manual mode, 4 the genset breaker and 8 the running engine, as the rows of
        // commands_data() show.
        QCOMPARE(SetBits(r.GetRegisterValueByIndex(16)), (QList<int> {1, 4, 8, 10, 14}));
        QVERIFY(!leds.GetBit(12)); // the mains failed
        // Status bit 15 marks the cooling down after a run, which has not begun while the genset
        // carries the load.
        QVERIFY(!r.Controller_Status().GetBit(15));

        // Readings waver a little with simulated time, so they are checked against a band around
        // the nominal value.
        QVERIFY(qAbs(r.GetRegisterValueByIndex(15) - 1800) <= 5);  // rpm
        QVERIFY(qAbs(r.GetRegisterValueByIndex(11) - 600) <= 2);   // tenths of Hz
        // Line voltages, which fit the phase voltages of registers 47 to 49 below: 220 V times the
        // square root of 3 is about 381 V.
        for (int reg = 5; reg <= 7; ++reg)
            QVERIFY2(qAbs(r.GetRegisterValueByIndex(reg) - 381) <= 6, qPrintable(QString::number(reg)));
        for (int reg = 47; reg <= 49; ++reg)
            QVERIFY(qAbs(r.GetRegisterValueByIndex(reg) - 220) <= 3);
        // Readings that are zero because the mains has failed. standbyGensetReadsAsIntended()
        // finds several of them, such as 2 to 4 and 35, with values when the mains is present.
        for (int reg : {2, 3, 4, 35, 39, 53, 59})
            QCOMPARE(r.GetRegisterValueByIndex(reg), 0.0f);
        // 138 while the engine runs against 126 at stand-by.
        QVERIFY(qAbs(r.GetRegisterValueByIndex(12) - 138) <= 1);   // battery charging
        QVERIFY(r.GetRegisterValueByIndex(13) >= 80 && r.GetRegisterValueByIndex(13) <= 83);
        QVERIFY(r.GetRegisterValueByIndex(14) > 200 && r.GetRegisterValueByIndex(14) < 600);

        // Powers: the load of about 120 kW on the genset, every derived value consistent.
        const float total = r.GetRegisterValueByIndex(30);
        // Power is in tenths of kW, so 120 kW reads as 1200.
        QVERIFY(total > 1000 && total < 1400);
        // Compared exactly: the total must be the sum of the three rounded phase values, not a
        // rounding of its own that could differ by one.
        QCOMPARE(r.GetRegisterValueByIndex(32) + r.GetRegisterValueByIndex(33) + r.GetRegisterValueByIndex(34), total);
        QCOMPARE(r.GetRegisterValueByIndex(36) + r.GetRegisterValueByIndex(37) + r.GetRegisterValueByIndex(38),
                 r.GetRegisterValueByIndex(56));
        const float apparent = r.GetRegisterValueByIndex(58);
        // Apparent power is the root of the squares of active and reactive power. With 1200 and
        // 900 it would be 1500, and the power factor in register 57 then 100 * 1200 / 1500 = 80.
        QCOMPARE(apparent, std::nearbyint(std::hypot(total, r.GetRegisterValueByIndex(56))));
        QCOMPARE(r.GetRegisterValueByIndex(57), std::nearbyint(100 * total / apparent));
        // The phase values come from the client's own calculation, so the checks below also tie
        // the simulated power factors and currents to what the client displays.
        const float kva[3] = {r.GetGMG_kVA_U(), r.GetGMG_kVA_V(), r.GetGMG_kVA_W()};
        for (int i = 0; i < 3; ++i) {
            QVERIFY(kva[i] > 0);
            const float pf = r.GetRegisterValueByIndex(40 + i);
            QVERIFY(qAbs(pf - 100 * r.GetRegisterValueByIndex(32 + i) / kva[i]) <= 1);
            // Genset currents of this product: the phase's apparent power over its voltage.
            const float amps = kva[i] / 10 * 1000 / r.GetRegisterValueByIndex(47 + i);
            // Worked through: 450 tenths are 45 kVA, and 45000 VA over 220 V are about 205 A. Two
            // amperes of slack cover the rounding of the three inputs.
            QVERIFY2(qAbs(r.GetRegisterValueByIndex(8 + i) - amps) <= 2, qPrintable(QString::number(i)));
        }
        // The same register is named "I Carga U" on genset 101, since its meaning depends on the
        // product.
        QCOMPARE(r.GetRegisterName(8), QStringLiteral("I-GMG U"));

        // A running genset without alarms is the base for aFaultShutsTheEngineDown(), which adds a
        // fault to it.
        QVERIFY(r.GetFaults_List().isEmpty());
        QVERIFY(r.GetWarnings_List().isEmpty());
        QCOMPARE(r.Date_As_String(), QStringLiteral("05/01/26"));
        QCOMPARE(r.Time_As_String(), QStringLiteral("08:00:00"));
        // The hour meter is in seconds, split over two 16-bit registers with the high half first.
        // 5230 h 5 min are 18828300 s, so register 22 holds 287 and register 23 holds 19468.
        QCOMPARE(qint64(r.GetRegisterValueByIndex(22)) * 65536 + qint64(r.GetRegisterValueByIndex(23)), 5230LL * 3600 + 5 * 60);
        QCOMPARE(r.GetRegisterValueByIndex(28), 64.0f);
        QCOMPARE(r.GetAuxInputBit(8), true);  // fuel solenoid
        QCOMPARE(r.GetAuxInputBit(9), true);  // genset contactor
        QCOMPARE(r.GetAuxInputBit(10), false);
    }

    void standbyGensetReadsAsIntended()
    {
        const TControllerRegisters r = Registers(101);
        // Automatic mode is bit 0, the mains breaker bit 3 and the mains present bit 12; none of
        // the engine's or the genset breaker's bits may be set.
        QCOMPARE(SetBits(r.GetRegisterValueByIndex(16)), (QList<int> {0, 3, 12, 14}));
        // Voltage, frequency, speed and powers of the genset itself are exactly zero with the
        // engine at rest, without the wavering of live readings.
        for (int reg : {5, 6, 7, 11, 15, 30, 32, 56, 58})
            QCOMPARE(r.GetRegisterValueByIndex(reg), 0.0f);
        for (int reg = 2; reg <= 4; ++reg)
            QVERIFY(qAbs(r.GetRegisterValueByIndex(reg) - 381) <= 7);
        // The frequency of the mains, in tenths of Hz like register 11 for the genset.
        QVERIFY(qAbs(r.GetRegisterValueByIndex(53) - 600) <= 1);
        QVERIFY(qAbs(r.GetRegisterValueByIndex(12) - 126) <= 1);
        // The temperature of a cold engine. automaticModeTakesOverOnMainsFailure() expects more
        // than this after a minute on load.
        QCOMPARE(r.GetRegisterValueByIndex(13), 28.0f);

        // The mains supplies the load of about 85 kW.
        const float mains = r.GetRegisterValueByIndex(35);
        QVERIFY(mains > 700 && mains < 1000);
        // The power factor of the mains in percent, from its active power and the apparent power
        // that the client works out.
        QCOMPARE(r.GetRegisterValueByIndex(43), std::nearbyint(100 * mains / r.GetMains_kVA()));
        float loadAmps = 0;
        for (int reg = 8; reg <= 10; ++reg) {
            QVERIFY(r.GetRegisterValueByIndex(reg) > 0);
            loadAmps += r.GetRegisterValueByIndex(reg);
        }
        // Register 59 is the mean of the three load currents; one ampere of slack covers the
        // rounding of the parts.
        QVERIFY(qAbs(r.GetRegisterValueByIndex(59) - loadAmps / 3) <= 1);
        QCOMPARE(r.GetRegisterName(8), QStringLiteral("I Carga U"));
        QCOMPARE(r.GetRegisterValueByIndex(29), 6.0f); // pressure and fuel sensors of product 12
        // The controller's clock runs 95 s late.
        QCOMPARE(r.Time_As_String(), QStringLiteral("07:58:25"));
    }

    void alarmsDecodeToNames_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QStringList>("faults");
        QTest::addColumn<QStringList>("warnings");
        QTest::newRow("none") << 101 << QStringList() << QStringList();
        // The order of the names matters, because the lists are compared element by element.
        QTest::newRow("warnings") << 103 << QStringList()
                                  << QStringList {"Manutenção preventiva vencida", "Baixo Nível de Combustível"};
        QTest::newRow("fault and warning") << 104 << QStringList {"Falha na Partida"} << QStringList {"Bateria Descarregada"};
    }

    void alarmsDecodeToNames()
    {
        QFETCH(int, id);
        QFETCH(QStringList, faults);
        QFETCH(QStringList, warnings);
        const TControllerRegisters r = Registers(id);
        QCOMPARE(r.GetFaults_List(), faults);
        QCOMPARE(r.GetWarnings_List(), warnings);
        // The two LED bits summarise the lists: bit 6 is set when there is a fault and bit 5 when
        // there is a warning.
        QCOMPARE(r.LEDs_Status().GetBit(6), !faults.isEmpty());
        QCOMPARE(r.LEDs_Status().GetBit(5), !warnings.isEmpty());
    }

    // ------------------------------------------------------------ commands

    void commands_data()
    {
        // Steps are command codes; -1 lets the engine come up to speed.
        QTest::addColumn<int>("id");
        // Command codes in the order they are sent.
        QTest::addColumn<QList<int>>("steps");
        // Holds one entry for each command sent. A wait of -1 is no command and has none, so this
        // list can be shorter than the steps.
        QTest::addColumn<QList<bool>>("applied");
        QTest::addColumn<QList<int>>("ledsSet");
        QTest::addColumn<QList<int>>("ledsClear");

        using B = QList<bool>;
        using I = QList<int>;
        // Codes as the rows use them: 1 automatic, 2 manual, 3 inhibited, 19 test mode, 5 start, 6
        // stop, 0 and 9 open and close the mains breaker, 8 and 7 open and close the genset
        // breaker, 80 clears faults.
        QTest::newRow("manual mode") << 101 << I {2} << B {true} << I {1, 3} << I {0};
        QTest::newRow("inhibited mode") << 101 << I {3} << B {true} << I {2, 3} << I {0, 1};
        QTest::newRow("start refused in automatic") << 101 << I {5} << B {false} << I {0} << I {7, 8};
        // Without a wait the engine is still cranking, bit 7; the next row waits and finds it
        // running, bit 8.
        QTest::newRow("manual start cranks") << 101 << I {2, 5} << B {true, true} << I {1, 7, 9} << I {8, 10};
        QTest::newRow("manual start runs") << 101 << I {2, 5, -1} << B {true, true} << I {1, 8, 10} << I {7, 9, 4};
        // The genset breaker may not close while the mains breaker is closed, as the two sources
        // would meet. The next row opens the mains breaker first with code 0, and then 7 is
        // applied.
        QTest::newRow("genset breaker interlocked with mains")
            << 101 << I {2, 5, -1, 7} << B {true, true, false} << I {3, 8} << I {4};
        QTest::newRow("transfer to genset")
            << 101 << I {2, 5, -1, 0, 7} << B {true, true, true, true} << I {4, 8, 10, 14} << I {3};
        // The stop comes while the genset breaker is closed and is refused. In the row after it,
        // the load goes back to the mains first and the same stop is applied.
        QTest::newRow("stop refused while supplying")
            << 101 << I {2, 5, -1, 0, 7, 6} << B {true, true, true, true, false} << I {4, 8} << I {};
        QTest::newRow("back to mains")
            << 101 << I {2, 5, -1, 0, 7, 8, 9, 6} << B {true, true, true, true, true, true, true} << I {3, 14}
            << I {4, 8, 10};
        // The engine runs in test mode while the mains breaker stays closed, so bit 4 of the
        // genset breaker remains clear.
        QTest::newRow("test mode runs unloaded") << 101 << I {19, -1} << B {true} << I {15, 3, 8, 10} << I {0, 4};
        QTest::newRow("clear faults refused in automatic") << 104 << I {1, 80} << B {true, false} << I {0, 6} << I {};
        // Genset 104 is in manual mode from the start, so no mode command is needed here. The row
        // before switches it to automatic and has code 80 refused.
        QTest::newRow("clear faults then start")
            << 104 << I {80, 5, -1, 7} << B {true, true, true} << I {1, 4, 8, 14} << I {6};
        QTest::newRow("mains breaker needs the mains") << 102 << I {9} << B {false} << I {4} << I {3};
    }

    void commands()
    {
        QFETCH(int, id);
        QFETCH(QList<int>, steps);
        QFETCH(QList<bool>, applied);
        QFETCH(QList<int>, ledsSet);
        QFETCH(QList<int>, ledsClear);

        QList<int> sent;
        for (const int step : steps) {
            if (step < 0) {
                // Moves simulated time to the end of the start, so the row runs without real
                // waiting.
                fleet->advanceTime(FakeFleet::EngineStartMs);
                continue;
            }
            // Refused commands are answered with 200 as well; the refusal shows up in the record
            // checked below.
            QCOMPARE(Command(id, step), 200);
            sent.append(step);
        }
        const QList<FakeFleetCommand> received = fleet->receivedCommands();
        // Checked before the loop, so a lost or doubled command is reported as a wrong count and
        // not as a shifted comparison.
        QCOMPARE(received.size(), sent.size());
        for (int i = 0; i < received.size(); ++i) {
            QCOMPARE(received.at(i).Id, id);
            QCOMPARE(received.at(i).Code, sent.at(i));
            QCOMPARE(received.at(i).Applied, applied.at(i));
        }
        // Read once after the last step: the LED lists of a row describe the final state, not
        // those in between.
        const TControllerLeds leds = Registers(id).LEDs_Status();
        for (const int bit : ledsSet)
            QVERIFY2(leds.GetBit(bit), qPrintable(QStringLiteral("LED bit %1 clear").arg(bit)));
        for (const int bit : ledsClear)
            QVERIFY2(!leds.GetBit(bit), qPrintable(QStringLiteral("LED bit %1 set").arg(bit)));
    }

    void commandRefusals_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("status");
        // Unlike a command refused because of the genset's state, a code that does not exist is
        // answered with an error status.
        QTest::newRow("unknown code") << "101" << "4" << 400;
        QTest::newRow("code not a number") << "101" << "x" << 400;
        QTest::newRow("unknown genset") << "999" << "2" << 404;
        QTest::newRow("off line") << "105" << "2" << 404;
    }

    void commandRefusals()
    {
        QFETCH(QString, id);
        // Kept as text so that a row can send a code that is no number.
        QFETCH(QString, code);
        QFETCH(int, status);
        const HttpReply reply = Call("PUT", {"Commands", id, code});
        QCOMPARE(reply.status, status);
        QVERIFY(Object(reply).contains("error"));
        // A request answered with 400 or 404 is still recorded, with Applied false. An injected
        // failure is not, as injectedCommandFailureChangesNothing() shows.
        QCOMPARE(fleet->receivedCommands().size(), 1);
        QVERIFY(!fleet->receivedCommands().first().Applied);
        QVERIFY(Registers(101).LEDs_Status().GetBit(0)); // still automatic
    }

    void automaticModeTakesOverOnMainsFailure()
    {
        // Taken before the failure, since the last check compares the hour meter with it.
        const qint64 hours = fleet->genset(101)->HourMeterSeconds;
        // From here on the simulated controller acts by itself: no command is sent in this test.
        QVERIFY(fleet->changeGenset(101, [](FakeGenset &g) { g.MainsPresent = false; }));
        TControllerRegisters r = Registers(101);
        // Bit 7 shows the engine cranking. The mains breaker, bit 3, has already opened, so the
        // load is without supply until the engine is up.
        QVERIFY(r.LEDs_Status().GetBit(7));
        QVERIFY(!r.LEDs_Status().GetBit(12));
        QVERIFY(!r.LEDs_Status().GetBit(3));

        // The start is followed by one minute on load. The final check adds 60 s and the cooling
        // down but nothing for the start, so cranking does not count as running time.
        fleet->advanceTime(FakeFleet::EngineStartMs + 60000);
        r = Registers(101);
        QCOMPARE(SetBits(r.GetRegisterValueByIndex(16)), (QList<int> {0, 4, 8, 10, 14}));
        QVERIFY(r.GetRegisterValueByIndex(30) > 0);
        QVERIFY(r.GetRegisterValueByIndex(13) > 28); // warming up

        // The return of the mains moves the load back at once, while the engine goes on running
        // without load.
        QVERIFY(fleet->changeGenset(101, [](FakeGenset &g) { g.MainsPresent = true; }));
        r = Registers(101);
        QVERIFY(r.Controller_Status().GetBit(15)); // cooling down off load
        QVERIFY(r.LEDs_Status().GetBit(8));
        QVERIFY(!r.LEDs_Status().GetBit(7));
        QVERIFY(!r.LEDs_Status().GetBit(4));
        QVERIFY(r.LEDs_Status().GetBit(3));

        // After the cooling down the engine stops by itself, with bit 8 clear and the speed
        // exactly 0.
        fleet->advanceTime(FakeFleet::CoolingDownMs);
        r = Registers(101);
        QVERIFY(!r.Controller_Status().GetBit(15));
        QVERIFY(!r.LEDs_Status().GetBit(8));
        QCOMPARE(r.GetRegisterValueByIndex(15), 0.0f);
        // The hour meter counted the minute on load and the cooling down.
        QCOMPARE(qint64(r.GetRegisterValueByIndex(22)) * 65536 + qint64(r.GetRegisterValueByIndex(23)),
                 hours + 60 + FakeFleet::CoolingDownMs / 1000);
    }

    void aFaultShutsTheEngineDown()
    {
        // Sets bit 12 of the fault mask, which the client decodes as low oil pressure. The genset
        // was running on load before.
        QVERIFY(fleet->changeGenset(102, [](FakeGenset &g) { g.FaultMask = 1u << 12; }));
        const TControllerRegisters r = Registers(102);
        QCOMPARE(r.GetFaults_List(), QStringList {"Baixa Pressão do Óleo"});
        QVERIFY(r.GetHasPressureProblem());
        QVERIFY(r.LEDs_Status().GetBit(6));
        // The fault stops the engine and opens the genset breaker with no time passing in between.
        QVERIFY(!r.LEDs_Status().GetBit(8));
        QVERIFY(!r.LEDs_Status().GetBit(4));
    }

    void liveValuesChangeOverTime()
    {
        // Half an hour before midnight, so that the hour added below also carries the controller's
        // date into the next day.
        fleet->useFixedTime(QDateTime(QDate(2026, 1, 5), QTime(23, 30, 0)));
        const TControllerRegisters before = Registers(102);
        fleet->advanceTime(3600 * 1000);
        const TControllerRegisters after = Registers(102);

        // Joins the high and low registers before subtracting, as the low one alone may wrap
        // around within the hour.
        const auto hourMeter = [](const TControllerRegisters &r) {
            return qint64(r.GetRegisterValueByIndex(22)) * 65536 + qint64(r.GetRegisterValueByIndex(23));
        };
        // The engine ran for the whole hour, so the meter advances by exactly 3600 s.
        QCOMPARE(hourMeter(after) - hourMeter(before), 3600);
        QCOMPARE(before.Date_As_String(), QStringLiteral("05/01/26"));
        QCOMPARE(after.Date_As_String(), QStringLiteral("06/01/26"));
        QCOMPARE(after.Time_As_String(), QStringLiteral("00:30:00"));
        // About 12 % of the tank an hour on load.
        QCOMPARE(before.GetRegisterValueByIndex(28) - after.GetRegisterValueByIndex(28), 12.0f);
        QVERIFY(qAbs(after.GetRegisterValueByIndex(15) - 1800) <= 5);

        // Readings vary from second to second but stay near their values.
        QSet<quint16> voltages;
        // Ten samples a second apart: each has to stay near 381 V, and together they must show at
        // least two different values.
        for (int i = 0; i < 10; ++i) {
            fleet->advanceTime(1000);
            const float volts = Registers(102).GetRegisterValueByIndex(5);
            QVERIFY(qAbs(volts - 381) <= 6);
            voltages.insert(quint16(volts));
        }
        QVERIFY(voltages.size() > 1);
    }

    void sameTimeSameBlock()
    {
        // The second fleet is not installed on the server and has no history in common with the
        // first. Equal blocks show that the wavering follows from time and genset, not from chance
        // or the number of reads.
        const QVector<quint16> first = fleet->registers(102);
        auto other = std::make_shared<FakeFleet>(FakeFleet::Demo);
        other->useFixedTime(start);
        QCOMPARE(other->registers(102), first);
    }

    // ------------------------------------------------------------ clock

    void clockSetting()
    {
        // The numbers are hour, minute, second, day, month and two-digit year, so this is 20/03/26
        // at 14:30:05. The id is sent as a text.
        const HttpReply reply = Call("PUT", {"DateTime"}, R"({"ID_Modem":"101","Date_Time":[14,30,5,20,3,26]})");
        QCOMPARE(reply.status, 200);
        const QList<FakeFleetClockSetting> settings = fleet->receivedClockSettings();
        QCOMPARE(settings.size(), 1);
        QCOMPARE(settings.first().IdModem, QStringLiteral("101"));
        QCOMPARE(settings.first().DateTime, (QList<int> {14, 30, 5, 20, 3, 26}));
        QVERIFY(settings.first().Applied);

        TControllerRegisters r = Registers(101);
        QCOMPARE(r.Date_As_String(), QStringLiteral("20/03/26"));
        QCOMPARE(r.Time_As_String(), QStringLiteral("14:30:05"));
        // The set clock goes on running: five simulated seconds later it reads 14:30:10.
        fleet->advanceTime(5000);
        QCOMPARE(Registers(101).Time_As_String(), QStringLiteral("14:30:10"));
        // The newest event comes first in the list.
        QCOMPARE(fleet->events(101).first().Description, QStringLiteral("Data e hora do controlador atualizadas"));
    }

    void clockRefusals_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        // Each body departs from the valid one of clockSetting() in a single respect, so the
        // status can be put down to that.
        QTest::newRow("not JSON") << QByteArray("{\"ID_Modem\":") << 400;
        QTest::newRow("identifier as a number") << QByteArray(R"({"ID_Modem":101,"Date_Time":[14,30,5,20,3,26]})") << 400;
        QTest::newRow("five numbers") << QByteArray(R"({"ID_Modem":"101","Date_Time":[14,30,5,20,3]})") << 400;
        // Six numbers, each within its usual range, but February has no day 31, so the date has to
        // be checked as a whole.
        QTest::newRow("no such day") << QByteArray(R"({"ID_Modem":"101","Date_Time":[14,30,5,31,2,26]})") << 400;
        QTest::newRow("no such hour") << QByteArray(R"({"ID_Modem":"101","Date_Time":[24,0,0,1,2,26]})") << 400;
        QTest::newRow("unknown genset") << QByteArray(R"({"ID_Modem":"999","Date_Time":[14,30,5,20,3,26]})") << 404;
        QTest::newRow("off line") << QByteArray(R"({"ID_Modem":"105","Date_Time":[14,30,5,20,3,26]})") << 404;
    }

    void clockRefusals()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        const HttpReply reply = Call("PUT", {"DateTime"}, body);
        QCOMPARE(reply.status, status);
        QVERIFY(Object(reply).contains("error"));
        QCOMPARE(fleet->receivedClockSettings().size(), 1);
        // The record keeps the raw bytes, which makes even a body that is not JSON available to a
        // test.
        QCOMPARE(fleet->receivedClockSettings().first().Body, body);
        QVERIFY(!fleet->receivedClockSettings().first().Applied);
        // Genset 101 still runs 95 s late, so the refused request did not touch its clock.
        QCOMPARE(Registers(101).Time_As_String(), QStringLiteral("07:58:25"));
    }

    // ------------------------------------------------------------ add, rename, remove

    void putDevice_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        // The id under which the module is listed afterwards, or 0 when the request is refused and
        // the list must not grow.
        QTest::addColumn<int>("listedId");
        // A serial number known to the fleet but with no owner. The same request gives 201 for a
        // new entry and 200 for a rename, as the next row shows.
        QTest::newRow("unowned module is added") << "E200000201A" << 201 << "" << 108;
        QTest::newRow("own module is renamed") << "E200000101A" << 200 << "" << 101;
        QTest::newRow("module of another company") << "E200000999A" << 403 << "Este dispositivo pertence a outra empresa" << 0;
        QTest::newRow("unknown serial number") << "E123456789A" << 404 << "Número de série não cadastrado" << 0;
    }

    void putDevice()
    {
        QFETCH(QString, serial);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(int, listedId);

        const QByteArray body = QJsonDocument(QJsonObject {{"Serial", serial}, {"Name", "Gerador Novo"}}).toJson();
        const HttpReply reply = Call("PUT", {"Devices"}, body);
        QCOMPARE(reply.status, status);
        const QJsonObject answer = Object(reply);
        // The "error" field has to be present exactly when the row expects a message.
        QCOMPARE(answer.contains("error"), !message.isEmpty());
        // An empty expected text is contained in any string, so this line checks the refused rows
        // only.
        QVERIFY(answer.value("message").toString().contains(message));
        if (listedId != 0) {
            const std::optional<TGensetInfo> entry = Entry(listedId);
            QVERIFY(entry);
            QCOMPARE(entry->GetName(), QStringLiteral("Gerador Novo"));
            QCOMPARE(entry->GetSerial_Number(), serial);
            // An added module answers with live data at once, like the ones of the demo.
            QCOMPARE(Call("GET", {"DeviceData", QString::number(listedId)}).status, 200);
        } else {
            QCOMPARE(Entries().size(), 7);
        }
    }

    void putDeviceRefusesMalformedBodies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("not JSON") << QByteArray("Serial=E200000201A");
        QTest::newRow("no name") << QByteArray(R"({"Serial":"E200000201A"})");
        // Uses a serial number of the user's own, so without the check on the colon this would be
        // a valid rename. The name is read back below to show that it did not happen.
        QTest::newRow("colon in the name") << QByteArray(R"({"Serial":"E200000101A","Name":"A:B"})");
    }

    void putDeviceRefusesMalformedBodies()
    {
        QFETCH(QByteArray, body);
        const HttpReply reply = Call("PUT", {"Devices"}, body);
        QCOMPARE(reply.status, 400);
        QVERIFY(Object(reply).contains("error"));
        QCOMPARE(Entry(101)->GetName(), QStringLiteral("Hospital Central"));
    }

    void deleteDevice_data()
    {
        // Both path forms name the same removal; the local server's has "DELETE" as an extra last
        // segment.
        QTest::addColumn<QStringList>("segments");
        QTest::newRow("cloud") << QStringList {"Devices", "102"};
        QTest::newRow("local server") << QStringList {"Devices", "102", "DELETE"};
    }

    void deleteDevice()
    {
        QFETCH(QStringList, segments);
        const HttpReply reply = Call("DELETE", segments);
        QCOMPARE(reply.status, 200);
        QVERIFY(!Object(reply).contains("error"));
        QVERIFY(!Entry(102));
        // The removal covers the live data too, not just the list.
        QCOMPARE(Call("GET", {"DeviceData", "102"}).status, 404);

        // The module is free again and can be added anew.
        const HttpReply added = Call("PUT", {"Devices"}, R"({"Serial":"E200000102B","Name":"De volta"})");
        QCOMPARE(added.status, 201);
        const qint32 id = Object(added).value("ID").toInt();
        // Ids are not given out again: the module comes back with a number above 107 and not as
        // 102, so an old reference cannot reach the new entry.
        QVERIFY(id > 107);
        QCOMPARE(Entry(id)->GetName(), QStringLiteral("De volta"));

        // The old id stays unknown although its module is listed again.
        const HttpReply unknown = Call("DELETE", {"Devices", "102"});
        QCOMPARE(unknown.status, 404);
        QVERIFY(Object(unknown).contains("error"));
    }

    // The client's own judgement of the answers: the statuses chosen are
    // among those it reads.
    void clientReadsTheAnswers()
    {
        TCheckConnectionConfig config;
        config.CloudRestPort = server->port();
        // Reports no network, and the first probe is put off by an hour, 3600000 ms, so the
        // connection check does not interfere during the test.
        config.HasNetworkConnection = [] { return false; };
        config.FirstProbeDelayMs = 60 * 60 * 1000;
        TdmCheckInternet connection(config);
        // The global pointer refers to a local object here and is set back to null at the end,
        // before that object is destroyed.
        dmCheckInternet = &connection;
        // Chooses the local server's address over the cloud, so the requests go to the test
        // server.
        connection.setUse_Vesk_Server(false);
        connection.setServerAddress(QStringLiteral("127.0.0.1"));
        connection.setServerPort(server->port());
        TdmRest rest;
        rest.SetTokenSource([] { return QStringLiteral("test-token"); });

        // An addition, answered with 201, and the rename below it, answered with 200, both have to
        // count as success. The two after them tell 403 and 404 apart.
        QCOMPARE(rest.TryAddDevice("E200000201A", "Novo"), AD_SUCCESS);
        QCOMPARE(rest.TryAddDevice("E200000101A", "Renomeado"), AD_SUCCESS);
        QCOMPARE(rest.TryAddDevice("E200000999A", "Alheio"), AD_MODEM_IS_OWNED_BY_OTHER_COMPANY);
        QCOMPARE(rest.TryAddDevice("E123456789A", "Nenhum"), AD_MODEM_INEXISTENT);
        QVERIFY(rest.TryDeleteGensetByID(103));
        QVERIFY(!rest.TryDeleteGensetByID(999));

        QJsonObject info;
        QVERIFY(rest.TryGetCalvorInfo("E200000101A", info));
        // Shows the name given by the rename above, so these calls depend on their order.
        QCOMPARE(info.value("NAME").toString(), QStringLiteral("Renomeado"));
        QVERIFY(!rest.TryGetCalvorInfo("E123456789A", info));
        dmCheckInternet = nullptr;
    }

    void calvorInfo_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("hasGenset");
        QTest::addColumn<bool>("connected");
        // Being connected and having a genset are independent: 105 has a genset but is off line,
        // and 107 is on line without one.
        QTest::newRow("on line") << "E200000101A" << "Hospital Central" << true << true;
        QTest::newRow("off line") << "E200000105A" << "Escritório Centro" << true << false;
        QTest::newRow("no controller") << "E200000107B" << "Depósito Leste" << false << true;
    }

    void calvorInfo()
    {
        QFETCH(QString, serial);
        QFETCH(QString, name);
        QFETCH(bool, hasGenset);
        QFETCH(bool, connected);
        const HttpReply reply = Call("GET", {"CalvorInfo", serial});
        QCOMPARE(reply.status, 200);
        const QJsonObject info = Object(reply);
        QCOMPARE(info.value("NAME").toString(), name);
        QCOMPARE(info.value("SERIAL_NUMBER").toString(), serial);
        // Only the type and presence are checked, since the values are the simulation's own
        // choice.
        for (const char *text : {"SOFTWARE_VERSION", "HARDWARE_VERSION", "CREATED_AT", "LAST_IP"}) {
            QVERIFY2(info.value(text).isString(), text);
            QVERIFY2(!info.value(text).toString().isEmpty(), text);
        }
        // toBool() gives false for a text or a missing field, so the type is checked first.
        // Otherwise the row that expects false could pass by accident.
        QVERIFY(info.value("HAS_GENSET").isBool());
        QCOMPARE(info.value("HAS_GENSET").toBool(), hasGenset);
        QCOMPARE(info.value("IS_CONNECTED").toBool(), connected);
    }

    void calvorInfoRefusals()
    {
        HttpReply reply = Call("GET", {"CalvorInfo", "E123456789A"});
        // The unknown serial number gets 404 and another company's module 403, the same statuses
        // as in putDevice().
        QCOMPARE(reply.status, 404);
        QVERIFY(Object(reply).value("message").toString().contains("Número de série não cadastrado"));
        reply = Call("GET", {"CalvorInfo", "E200000999A"});
        QCOMPARE(reply.status, 403);
        QVERIFY(Object(reply).contains("error"));
    }

    // ------------------------------------------------------------ event history

    void notifications()
    {
        // The segments are genset, page size, page number and kind of client. A size of 5000 puts
        // the whole history on page 1.
        HttpReply reply = Call("GET", {"NotificationsList", "104", "5000", "1", "DESKTOP"});
        QCOMPARE(reply.status, 200);
        QCOMPARE(Object(reply).value("Length").toInt(), 2);
        QCOMPARE(Object(reply).value("Events").toArray().first().toObject().value("Description").toString(),
                 QStringLiteral("Falha: Falha na Partida"));

        // Clearing the faults adds an event of its own, so the count goes from two to three. The
        // older ones stay in the history.
        QCOMPARE(Command(104, 80), 200);
        reply = Call("GET", {"NotificationsList", "104", "5000", "1", "DESKTOP"});
        const QJsonArray events = Object(reply).value("Events").toArray();
        QCOMPARE(Object(reply).value("Length").toInt(), 3);
        QCOMPARE(events.size(), 3);
        const QJsonObject newest = events.first().toObject();
        QCOMPARE(newest.value("Description").toString(), QStringLiteral("Comando: Limpar falhas"));
        QCOMPARE(newest.value("CreatedDateTime").toString(), QStringLiteral("05/01/2026 08:00:00"));

        // Pages of two: the second holds the oldest event.
        reply = Call("GET", {"NotificationsList", "104", "2", "2", "DESKTOP"});
        // Length counts all events of the genset and not those on the page: 3 in total, of which
        // page 2 holds 3 - 2 = 1.
        QCOMPARE(Object(reply).value("Length").toInt(), 3);
        QCOMPARE(Object(reply).value("Events").toArray().size(), 1);
        QCOMPARE(Object(reply).value("Events").toArray().first().toObject().value("Description").toString(),
                 QStringLiteral("Aviso: Bateria Descarregada"));

        // A page size of 0 is refused as a bad request, while the unknown genset below gives 404.
        QCOMPARE(Call("GET", {"NotificationsList", "104", "0", "1", "DESKTOP"}).status, 400);
        QCOMPARE(Call("GET", {"NotificationsList", "999", "5000", "1", "DESKTOP"}).status, 404);
    }

    void engineEventsAreKept()
    {
        // Manual mode first, as the start would be refused in automatic and the engine events
        // would be missing.
        QCOMPARE(Command(101, 2), 200);
        QCOMPARE(Command(101, 5), 200);
        fleet->advanceTime(FakeFleet::EngineStartMs);
        const QList<FakeFleetEvent> events = fleet->events(101);
        QCOMPARE(events.at(0).Description, QStringLiteral("Motor em funcionamento"));
        // The event bears the time at which the engine reached its speed, not the time at which
        // the list was read or the start was sent.
        QCOMPARE(events.at(0).CreatedAt, start.addMSecs(FakeFleet::EngineStartMs));
        QCOMPARE(events.at(1).Description, QStringLiteral("Partida do motor"));
        // The command is recorded before the start that it causes, so in this newest-first list it
        // stands below it.
        QCOMPARE(events.at(2).Description, QStringLiteral("Comando: Partir motor"));
        QCOMPARE(events.at(3).Description, QStringLiteral("Comando: Modo manual"));
    }

    // ------------------------------------------------------------ injected failures

    void injections_data()
    {
        QTest::addColumn<int>("resource");
        QTest::addColumn<QStringList>("segments");
        QTest::addColumn<QByteArray>("method");
        // A status of 0 leaves the injection's status unset, for the row that drops the
        // connection.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("drop");
        // What the same request gives once the injection is over.
        QTest::addColumn<int>("normalStatus");

        using R = FakeFleetResource;
        QTest::newRow("list 500") << int(R::DevicesList) << QStringList {"Devices", "DESKTOP"} << QByteArray("GET") << 500
                                  << QByteArray() << false << 200;
        QTest::newRow("list dropped") << int(R::DevicesList) << QStringList {"Devices", "DESKTOP"} << QByteArray("GET") << 0
                                      << QByteArray() << true << 200;
        QTest::newRow("data 401") << int(R::DeviceData) << QStringList {"DeviceData", "101"} << QByteArray("GET") << 401
                                  << QByteArray() << false << 200;
        // The status is 200 but the JSON breaks off in the middle, the case of a reply that only
        // fails when it is parsed.
        QTest::newRow("data malformed") << int(R::DeviceData) << QStringList {"DeviceData", "101"} << QByteArray("GET")
                                        << 200 << QByteArray(R"({"Device_Data":[12,0,)") << false << 200;
        // Valid JSON of the wrong kind: an array where the client expects an object.
        QTest::newRow("data not an object") << int(R::DeviceData) << QStringList {"DeviceData", "101"} << QByteArray("GET")
                                            << 200 << QByteArray("[]") << false << 200;
        QTest::newRow("history 503") << int(R::Notifications) << QStringList {"NotificationsList", "101", "5000", "1", "DESKTOP"}
                                     << QByteArray("GET") << 503 << QByteArray() << false << 200;
        QTest::newRow("info 500") << int(R::CalvorInfo) << QStringList {"CalvorInfo", "E200000101A"} << QByteArray("GET")
                                  << 500 << QByteArray() << false << 200;
        QTest::newRow("delete 500") << int(R::DevicesDelete) << QStringList {"Devices", "101"} << QByteArray("DELETE")
                                    << 500 << QByteArray() << false << 200;
    }

    void injections()
    {
        QFETCH(int, resource);
        QFETCH(QStringList, segments);
        QFETCH(QByteArray, method);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, drop);
        QFETCH(int, normalStatus);

        FakeFleetInjection injection;
        // Status and body are set only when the row gives them, so the fake's own defaults apply
        // to the rest.
        if (status != 0)
            injection.Status = status;
        if (!body.isEmpty())
            injection.Body = body;
        injection.Drop = drop;
        // A client may retry a request whose connection closed unanswered,
        // so a drop holds until cleared.
        injection.Times = drop ? -1 : 1;
        // Applies to requests for this resource from now on. -1 keeps it until clearInjections(),
        // 1 uses it up with the first request.
        fleet->inject(FakeFleetResource(resource), injection);

        const HttpReply failed = Call(method, segments);
        if (drop) {
            // A dropped connection has no status to compare; the client must report that nothing
            // came back.
            QVERIFY(!failed.hasAnswer());
        } else {
            QCOMPARE(failed.status, status);
            // A body given by the row must arrive byte for byte. Without one, an error status
            // still comes with an object that has an "error" field.
            if (!body.isEmpty())
                QCOMPARE(failed.body, body);
            else if (status >= 300)
                QVERIFY(Object(failed).contains("error"));
        }
        // Once only; a failed removal removed nothing.
        if (drop)
            fleet->clearInjections();
        QCOMPARE(Call(method, segments).status, normalStatus);
    }

    void injectedCommandFailureChangesNothing()
    {
        // Times is left at its default, under which the failure repeats: both commands below get
        // 503.
        FakeFleetInjection injection;
        injection.Status = 503;
        fleet->inject(FakeFleetResource::Commands, injection);
        QCOMPARE(Command(101, 2), 503);
        QCOMPARE(Command(101, 2), 503);
        // An injected failure answers before the fleet sees the command, so nothing is recorded
        // and the mode stays automatic.
        QVERIFY(fleet->receivedCommands().isEmpty());
        QVERIFY(Registers(101).LEDs_Status().GetBit(0));
        fleet->clearInjections();
        // The same command succeeds after clearing, which shows that the injection alone was in
        // the way.
        QCOMPARE(Command(101, 2), 200);
        QVERIFY(Registers(101).LEDs_Status().GetBit(1));
    }

    void injectionForOneGenset()
    {
        FakeFleetInjection injection;
        injection.Status = 404;
        // Limits the injection to one genset; a request for 102 goes through as usual.
        injection.Id = 101;
        fleet->inject(FakeFleetResource::DeviceData, injection);
        QCOMPARE(Call("GET", {"DeviceData", "101"}).status, 404);
        QCOMPARE(Call("GET", {"DeviceData", "102"}).status, 200);
    }

    void injectedDelay()
    {
        FakeFleetInjection injection;
        // Neither a status nor a body is set, so the normal answer comes, only later.
        injection.DelayMs = 300;
        injection.Times = 1;
        fleet->inject(FakeFleetResource::DeviceData, injection);
        QElapsedTimer clock;
        clock.start();
        const HttpReply reply = Call("GET", {"DeviceData", "101"});
        QCOMPARE(reply.status, 200);
        // Fifty milliseconds less than asked for, as timers are not exact. The answer itself must
        // be unharmed, with product 12 for genset 101.
        QVERIFY(clock.elapsed() >= 250);
        QCOMPARE(int(TControllerRegisters(Words(Object(reply).value("Device_Data"))).GetProduct()), 12);
    }

    // ------------------------------------------------------------ generated fleets

    void generatedFleet_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("50") << 50;
        QTest::newRow("200") << 200;
        QTest::newRow("500") << 500;
    }

    void generatedFleet()
    {
        QFETCH(int, count);
        // Takes the place of the demo fleet that init() installed, with the given number of
        // made-up gensets.
        fleet = server->install(std::make_shared<FakeFleet>(count));
        const QList<TGensetInfo> list = Entries();
        QCOMPARE(list.size(), count);
        // Duplicates collapse in a set, so a size equal to the count proves that ids and serial
        // numbers are unique.
        QSet<qint32> ids;
        QSet<QString> serials;
        int online = 0, gprs = 0;
        for (const TGensetInfo &entry : list) {
            ids.insert(entry.GetID());
            serials.insert(entry.GetSerial_Number());
            QCOMPARE(entry.GetSerial_Number().size(), 11);
            // Adds 1 for each genset on line, as the bool converts to a number.
            online += entry.GetStatus();
            gprs += entry.GetCalvor_Type() == CALVOR_GPRS;
            QVERIFY(entry.GetHas_Controller());
            // Read directly from the fleet and not by request, because a request for an off-line
            // genset would give 404.
            const TControllerRegisters r(fleet->registers(entry.GetID()));
            QVERIFY(IsAcceptedProduct(r.GetProduct()));
            QVERIFY(r.IsTheCompleteVersion());
        }
        QCOMPARE(ids.size(), count);
        QCOMPARE(serials.size(), count);
        // For 50 gensets this asks for 40 to 49 on line: most of them, but at least one off line
        // so that this state occurs too.
        QVERIFY(online >= count * 8 / 10 && online < count);
        QVERIFY(gprs > 0 && gprs < count);
        // Genset 1 exists and is on line in the generated fleets, so a test can count on it.
        QCOMPARE(Call("GET", {"DeviceData", "1"}).status, 200);
    }

    // The demo as scripts/run serves it has a genset on line for every model
    // frame, and for each frame whose lists depend on the version block one
    // with and one without a valid block.
    void demoHasEveryModelFamilyOnLine()
    {
        // Adds further gensets to the seven of the demo, which on their own do not cover all the
        // model frames.
        fleet->addPanelFamilies();
        fleet->addModelFamilies();
        QMap<qint32, TGensetInfo> listed;
        for (const TGensetInfo &entry : Entries())
            listed.insert(entry.GetID(), entry);
        // Pairs of frame and version block found on line. The second loop looks up in it what the
        // model table requires.
        QSet<QPair<int, bool>> variants;
        for (const FakeModelFamily &family : kFakeModelFamilies) {
            QVERIFY2(listed.contains(family.Id), family.Name);
            QVERIFY2(listed[family.Id].GetStatus() && listed[family.Id].GetHas_Controller(), family.Name);
            // Checks the table against the simulation: the block must show the product, and the
            // client must derive from it the frame that the table claims.
            const TControllerRegisters registers(fleet->registers(family.Id));
            QCOMPARE(registers.GetProduct(), family.Product);
            QCOMPARE(int(LiveProductModel(family.Product).FrameProduct), int(family.FrameProduct));
            QCOMPARE(TController_Version(fleet->versionBlock(family.Id)).Is_Valid(), family.VersionBlock);
            variants.insert({family.FrameProduct, family.VersionBlock});
        }
        // Walks through the client's own model table, so a frame added there without a genset in
        // the demo makes the test fail.
        for (int product = 1; product <= 302; ++product) {
            const TLiveProductModel &model = LiveProductModel(quint16(product));
            // Numbers without a model frame need no genset.
            if (model.ModelFrame == MF_NONE)
                continue;
            const int frame = model.FrameProduct;
            // At least one variant is needed for a frame, whichever it is. The stricter demand
            // follows only where it makes a difference.
            QVERIFY2(variants.contains({frame, true}) || variants.contains({frame, false}),
                     qPrintable(QString::number(frame)));
            const FakeParamLists with = FakeControllerParameterLists(quint16(frame), true);
            const FakeParamLists without = FakeControllerParameterLists(quint16(frame), false);
            // When any of the three lists changes with the version block, the client shows two
            // different sets of parameters for the frame, and both have to be reachable in the
            // demo.
            if (with.Min != without.Min || with.Max != without.Max || with.Values != without.Values) {
                QVERIFY2(variants.contains({frame, true}), qPrintable(QString::number(frame)));
                QVERIFY2(variants.contains({frame, false}), qPrintable(QString::number(frame)));
            }
        }
    }

    // The test thread changes the fleet while the server thread answers.
    void changesWhileServing()
    {
        // Replaces the fixed clock with the real one, so that time moves by itself while both
        // threads are at work.
        fleet->setClock([] { return QDateTime::currentDateTime(); });
        // Written by the polling thread and read by this one, hence atomic.
        std::atomic<int> answered {0};
        std::atomic<int> unexpected {0};
        QThread *poller = QThread::create([&] {
            // Created inside the thread that uses it, so the client of the test thread is not
            // shared.
            HttpClient own;
            for (int i = 0; i < 60; ++i) {
                HttpRequest request;
                request.baseUrl = server->baseUrl();
                request.resource = QStringLiteral("api/v1/TServerMethods1");
                // Even rounds fetch the list and odd ones the data of genset 101, which are the
                // parts that the other thread keeps changing.
                request.segments = {i % 2 ? QStringLiteral("DeviceData") : QStringLiteral("Devices"),
                                    i % 2 ? QStringLiteral("101") : QStringLiteral("DESKTOP")};
                // A 404 counts as a proper answer; anything else, including no answer at all, is
                // unexpected.
                const int status = own.execute(request).status;
                (status == 200 || status == 404 ? answered : unexpected)++;
            }
        });
        poller->start();
        // The changes go on for as long as the poller runs, so they overlap its requests however
        // long these take.
        for (int i = 0; !poller->isFinished(); ++i) {
            // Switches the mains of 101 off in even rounds and on in odd ones, so its state
            // machine is at work while its block is read.
            fleet->changeGenset(101, [i](FakeGenset &g) { g.MainsPresent = i % 2; });
            FakeGenset extra;
            // Round 7 gives E9000000007A. The number starts over after 1000 rounds, which is no
            // clash because each genset is removed before the next is added.
            extra.SerialNumber = QStringLiteral("E9%1A").arg(i % 1000, 9, 10, QLatin1Char('0'));
            const qint32 id = fleet->addGenset(extra);
            fleet->removeGenset(id);
            // Gives the server thread room to answer between two changes.
            QThread::msleep(1);
        }
        // The thread must have ended before its object is deleted, and its last counts are certain
        // to be in once wait() returns.
        poller->wait();
        delete poller;
        // All 60 requests were answered, so none was lost or hung while the fleet changed.
        QCOMPARE(answered.load(), 60);
        QCOMPARE(unexpected.load(), 0);
    }
};

// The tests need an event loop but no display, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(tst_FakeFleet)
#include "tst_FakeFleet.moc"
