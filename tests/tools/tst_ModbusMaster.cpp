// The Modbus RTU master against libmodbus running as an RTU slave on the
// other end of a pseudo-terminal, on a thread of its own.
#include "PtyPair.h"
#include "uVeskModbusRTUClient.h"
#include "../../desktop/server/uExceptions.h"

#include <QSocketNotifier>
#include <QtTest>

#include <modbus/modbus.h>

#include <atomic>
#include <cerrno>
#include <thread>
#include <unistd.h>

namespace {

// The client addresses server 1 by default, so the tests reach this slave without setting an
// address.
constexpr int kSlaveId = 1;
constexpr int kRegisterCount = 200;

// libmodbus as the slave: holding registers 0..199, register i holding 1000 + i.
class LibModbusSlave
{
public:
    // The thread starts only when the context, the slave address and the connection are all in
    // place. On failure the constructor just returns without a thread, so a test must check
    // isRunning() before sending.
    explicit LibModbusSlave(const QString &device)
    {
        FContext = modbus_new_rtu(device.toLocal8Bit().constData(), 19200, 'N', 8, 1);
        FMapping = modbus_mapping_new(0, 0, kRegisterCount, 0);
        for (int i = 0; i < kRegisterCount; ++i)
            FMapping->tab_registers[i] = uint16_t(1000 + i);
        if (!FContext || !FMapping || modbus_set_slave(FContext, kSlaveId) != 0 || modbus_connect(FContext) != 0)
            return;
        // The 50000 microseconds bound each wait for a request. Without this limit modbus_receive
        // could block for ever on a quiet line, Serve would not look at FStop again, and the join
        // in the destructor would hang.
        modbus_set_indication_timeout(FContext, 0, 50000);
        FThread = std::thread([this] { Serve(); });
    }
    // The order matters: the thread uses both the context and the mapping, so it is stopped and
    // joined before either is freed. The joinable test covers a slave whose thread never started.
    ~LibModbusSlave()
    {
        FStop = true;
        if (FThread.joinable())
            FThread.join();
        if (FContext) {
            modbus_close(FContext);
            modbus_free(FContext);
        }
        if (FMapping)
            modbus_mapping_free(FMapping);
    }
    bool isRunning() const { return FThread.joinable(); }
    // Counted on the slave's thread and read on the test's, hence atomic.
    std::atomic<int> Replies {0};

private:
    void Serve()
    {
        uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
        while (!FStop) {
            const int length = modbus_receive(FContext, query);
            // The length is -1 on a timeout and 0 for a request meant for another slave address;
            // neither is answered or counted. An exception reply does count, since modbus_reply
            // returns its length too.
            if (length > 0 && modbus_reply(FContext, query, length, FMapping) > 0)
                ++Replies;
        }
    }

    modbus_t *FContext = nullptr;
    modbus_mapping_t *FMapping = nullptr;
    std::thread FThread;
    std::atomic<bool> FStop {false};
};

QByteArray Hex(const char *hex)
{
    return QByteArray::fromHex(hex);
}

// Records what the client reports, so a test can compare both the values and the number of events.
// Reads and ReadStarts grow together: entry i of one belongs to entry i of the other.
struct Events
{
    QList<QMap<quint16, quint16>> Reads;
    QList<quint16> ReadStarts;
    QList<QPair<quint16, quint16>> SingleWrites;
    QList<QPair<quint16, quint16>> MultipleWrites;
    QList<QPair<int, QString>> Exceptions;
    int NoAnswers = 0;

    int Total() const
    {
        // ReadStarts is left out because it gains an entry with each of Reads and would count a
        // read twice.
        return int(Reads.size() + SingleWrites.size() + MultipleWrites.size() + Exceptions.size()) + NoAnswers;
    }

    // The callbacks keep a pointer to this object, so it must stay at its address for as long as
    // the client may call them.
    void Attach(TVeskModbusClient &client)
    {
        client.OnReadHoldingRegisters = [this](QObject *, quint16 start, const QMap<quint16, quint16> &regs) {
            ReadStarts.append(start);
            Reads.append(regs);
        };
        client.OnWriteSingleRegister = [this](QObject *, quint16 reg, quint16 value) {
            SingleWrites.append({reg, value});
        };
        client.OnWriteMultipleRegister = [this](QObject *, quint16 start, quint16 count) {
            MultipleWrites.append({start, count});
        };
        client.OnWriteSingleRegisterException = [this](QObject *, TServerException type, const QString &text) {
            Exceptions.append({int(type), text});
        };
        client.OnNoAnswer = [this](QObject *) { ++NoAnswers; };
    }
};

void Feed(TVeskModbusClient &client, const QByteArray &bytes)
{
    for (char byte : bytes)
        client.PutRxData(quint8(byte));
}

// The CRC goes out low byte first, unlike the register values: for 0x0A84 the bytes 84 0A are
// appended.
QByteArray WithCrc(QByteArray frame)
{
    const quint16 crc = TCRC16::Generate_CRC(frame);
    frame.append(char(crc & 0xFF));
    frame.append(char(crc >> 8));
    return frame;
}

} // namespace

class tst_ModbusMaster : public QObject
{
    Q_OBJECT

    std::unique_ptr<PtyPair> pty;
    std::unique_ptr<LibModbusSlave> slave;
    std::unique_ptr<TVeskModbusClient> client;
    std::unique_ptr<QSocketNotifier> notifier;
    Events events;

    // The owner's side of the line: requests out through the send procedure,
    // every received byte handed to the client.
    void Connect()
    {
        // Tests that feed replies by hand skip Connect(), so their requests reach no line but
        // still make the client expect a reply.
        client->SendListProcedure = [this](const QByteArray &bytes) { pty->write(bytes); };
        notifier = std::make_unique<QSocketNotifier>(pty->masterFd(), QSocketNotifier::Read);
        // Reads at most 512 bytes at a time; the notifier fires again while more are waiting. On
        // an error n is -1 and the loop does nothing. All this runs in the event loop, so a test
        // must let that loop run to receive anything.
        connect(notifier.get(), &QSocketNotifier::activated, this, [this] {
            char buffer[512];
            const ssize_t n = ::read(pty->masterFd(), buffer, sizeof buffer);
            for (ssize_t i = 0; i < n; ++i)
                client->PutRxData(quint8(buffer[i]));
        });
    }

private slots:
    // Runs before every test and every data row, so no pending request or changed server address
    // carries over to the next.
    void init()
    {
        pty = std::make_unique<PtyPair>();
        QVERIFY(pty->isOpen());
        client = std::make_unique<TVeskModbusClient>();
        // Assigning keeps the object at the same address, so Attach can follow with a valid
        // pointer and empty lists.
        events = Events();
        events.Attach(*client);
    }
    void cleanup()
    {
        // Taken down from user to used: the notifier watches the terminal's descriptor and calls
        // the client, so it goes first. The slave's thread is joined before the terminal closes
        // under it.
        notifier.reset();
        client.reset();
        slave.reset();
        pty.reset();
    }

    void crc_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("crc");
        QTest::newRow("discarded frame") << Hex("01064a380001") << 0xDFDF;
        QTest::newRow("check string") << QByteArray("123456789") << 0x4B37;
        QTest::newRow("read request") << Hex("010300000001") << 0x0A84;
        // A register that started at zero would give 0 for a zero byte, so this row pins down the
        // starting value.
        QTest::newRow("one zero byte") << Hex("00") << 0x40BF;
        // A frame followed by its own CRC, low byte first, gives 0, so a received frame can be
        // checked in one pass over all its bytes.
        QTest::newRow("frame with its crc") << Hex("01064a380001dfdf") << 0;
    }
    void crc()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, crc);
        QCOMPARE(int(TCRC16::Generate_CRC(bytes)), crc);
    }

    void crcOfNothingThrows()
    {
        try {
            TCRC16::Generate_CRC(nullptr);
            QFAIL("no exception");
        } catch (const EArgumentNilException &e) {
            QCOMPARE(e.message(), QStringLiteral("Parameter is not created"));
        }
        try {
            // A default QByteArray counts as empty, with a message of its own, and not as a
            // missing parameter.
            TCRC16::Generate_CRC(QByteArray());
            QFAIL("no exception");
        } catch (const EArgumentNilException &e) {
            QCOMPARE(e.message(), QStringLiteral("Buffer is empty"));
        }
    }

    void requests_data()
    {
        QTest::addColumn<int>("function");
        QTest::addColumn<QByteArray>("expected");
        // Addresses and values are sent high byte first: 19000 is 0x4A38, so 4a comes before 38.
        QTest::newRow("write 19000 := 1") << 6 << Hex("01064a380001dfdf");
        QTest::newRow("read 100, 2 registers") << 3 << WithCrc(Hex("010300640002"));
        // After the start 000a and the count 0003 comes the byte count 06, two for each register,
        // then the values.
        QTest::newRow("write 3 values at 10") << 16 << WithCrc(Hex("0110000a000306" "0001" "0002" "fffe"));
    }
    void requests()
    {
        QFETCH(int, function);
        QFETCH(QByteArray, expected);
        QByteArray sent;
        // The lambda assigns and doesn't append, so the comparison passes only if the last call
        // carries the whole frame.
        client->SendListProcedure = [&](const QByteArray &bytes) { sent = bytes; };
        if (function == 3)
            client->ReadHoldingRegister(100, 2);
        else if (function == 6)
            client->WriteSingleRegister(19000, 1);
        else
            client->WriteMultipleRegisters(10, {1, 2, 0xFFFE});
        QCOMPARE(sent.toHex(' '), expected.toHex(' '));
    }

    void sendsByteByByteWithoutAListProcedure()
    {
        QByteArray sent;
        // With only this procedure set, the client must fall back to sending single bytes, in the
        // same order and with the CRC included.
        client->SendByteProcedure = [&](quint8 byte) { sent.append(char(byte)); };
        client->WriteSingleRegister(19000, 1);
        QCOMPARE(sent, Hex("01064a380001dfdf"));
    }

    void defaults()
    {
        QCOMPARE(int(client->ServerAddress), 1);
        QCOMPARE(int(client->TimeOutInMiliSeconds()), 50);
    }

    void readsFromLibModbus()
    {
        slave = std::make_unique<LibModbusSlave>(pty->slaveName());
        QVERIFY(slave->isRunning());
        Connect();
        client->ReadHoldingRegister(100, 2);
        // QTRY_COMPARE runs the event loop while it waits; a plain comparison here would fail, as
        // no byte could have been delivered yet.
        QTRY_COMPARE(events.Reads.size(), 1);
        QCOMPARE(events.ReadStarts, QList<quint16> {100});
        // The map is keyed by the register's own address and not by its offset in the reply.
        QCOMPARE(events.Reads.first(), (QMap<quint16, quint16> {{100, 1100}, {101, 1101}}));
        QCOMPARE(events.NoAnswers, 0);
    }

    void writesToLibModbus()
    {
        slave = std::make_unique<LibModbusSlave>(pty->slaveName());
        QVERIFY(slave->isRunning());
        Connect();
        client->WriteSingleRegister(7, 0xBEEF);
        // Each reply is awaited before the next request, since a Modbus RTU line carries one
        // exchange at a time.
        QTRY_COMPARE(events.SingleWrites, (QList<QPair<quint16, quint16>> {{7, 0xBEEF}}));
        client->WriteMultipleRegisters(20, {5, 6, 7});
        QTRY_COMPARE(events.MultipleWrites, (QList<QPair<quint16, quint16>> {{20, 3}}));
        // The reply to a multiple write holds only the start and the count, so reading the
        // registers back is what proves the values arrived.
        client->ReadHoldingRegister(20, 3);
        QTRY_COMPARE(events.Reads.size(), 1);
        QCOMPARE(events.Reads.first(), (QMap<quint16, quint16> {{20, 5}, {21, 6}, {22, 7}}));
        client->ReadHoldingRegister(7, 1);
        QTRY_COMPARE(events.Reads.size(), 2);
        QCOMPARE(events.Reads.last().value(7), quint16(0xBEEF));
        QCOMPARE(events.NoAnswers, 0);
    }

    void exceptionReplyFromLibModbus()
    {
        slave = std::make_unique<LibModbusSlave>(pty->slaveName());
        QVERIFY(slave->isRunning());
        Connect();
        // Register 205 lies beyond the last one, 199, so libmodbus answers with exception code 2
        // in place of the usual echo.
        client->WriteSingleRegister(kRegisterCount + 5, 1);
        QTRY_COMPARE(events.Exceptions.size(), 1);
        QCOMPARE(events.Exceptions.first(), (QPair<int, QString>(seIllegalDataAddress, "Illegal data address")));
    }

    void silenceRaisesNoAnswer()
    {
        slave = std::make_unique<LibModbusSlave>(pty->slaveName());
        QVERIFY(slave->isRunning());
        Connect();
        client->ServerAddress = 9; // no such slave: libmodbus keeps quiet
        client->ReadHoldingRegister(0, 1);
        // Half a second of silence must not be reported yet, although TimeOutInMiliSeconds is 50:
        // that value is not the wait for a missing reply. The report has to come within the 2
        // seconds that follow.
        QTest::qWait(500);
        QCOMPARE(events.NoAnswers, 0);
        QTRY_COMPARE_WITH_TIMEOUT(events.NoAnswers, 1, 2000);
        QCOMPARE(events.Total(), 1);
        // Shows that the silence came from the slave ignoring the request and not from a reply the
        // client lost.
        QCOMPARE(slave->Replies.load(), 0);
    }

    void exceptionTexts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << int(seUnknown) << "Unknown exception code";
        QTest::newRow("1") << 1 << int(seIllegalCommand) << "Illegal command";
        QTest::newRow("2") << 2 << int(seIllegalDataAddress) << "Illegal data address";
        QTest::newRow("3") << 3 << int(seIllegalDataValue) << "Illegal data value";
        QTest::newRow("4") << 4 << int(seServerFailure) << "Server failure";
        QTest::newRow("5") << 5 << int(seAcknowledge) << "Acknowledge";
        QTest::newRow("6") << 6 << int(seServerBusy) << "Server is busy";
        QTest::newRow("7") << 7 << int(seNegativeAcknowledge) << "Negative acknowledge";
        QTest::newRow("8") << 8 << int(seMemoryParityError) << "Memory parity error";
        QTest::newRow("above 8") << 11 << int(seUnknown) << "Unknown exception code";
    }
    void exceptionTexts()
    {
        QFETCH(int, code);
        QFETCH(int, type);
        QFETCH(QString, text);
        // An exception is reported only against a request, so a write is made first. Its reply
        // carries function 0x86, which is 0x06 with the top bit set, and then the code.
        client->WriteSingleRegister(1, 1);
        Feed(*client, WithCrc(Hex("0186") + QByteArray(1, char(code))));
        QTRY_COMPARE(events.Exceptions.size(), 1);
        QCOMPARE(events.Exceptions.first(), (QPair<int, QString>(type, text)));
    }

    // Replies fed straight to the client, as if received.
    void faultyReplies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("noAnswers");
        QTest::newRow("bad crc") << Hex("010304000a000bffff") << 1;
        // The CRC is right and only the length is wrong: 8 bytes are stated and 4 are there.
        // Trusting the byte count would read past the frame.
        QTest::newRow("shorter than its byte count") << WithCrc(Hex("010308000a000b")) << 1;
        QTest::newRow("byte count beyond the frame") << WithCrc(Hex("0103ff")) << 1;
        // Function 05 is not one the client sends here. The frame is well formed, so it is passed
        // over without an immediate report.
        QTest::newRow("unknown function") << WithCrc(Hex("01050001ff00")) << 0;
    }
    void faultyReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, noAnswers);
        client->ReadHoldingRegister(100, 2);
        Feed(*client, reply);
        if (noAnswers > 0)
            QTRY_COMPARE(events.NoAnswers, noAnswers);
        // Keeps the event loop running a little longer, so that a second report for the same reply
        // would be noticed. For the row with 0 it covers just these 150 ms.
        QTest::qWait(150);
        QCOMPARE(events.NoAnswers, noAnswers);
        QVERIFY(events.Reads.isEmpty());
    }

    void byteCountFourGivesTwoRegisters()
    {
        client->ReadHoldingRegister(100, 2);
        Feed(*client, WithCrc(Hex("010304000a000b")));
        QTRY_COMPARE(events.Reads.size(), 1);
        QCOMPARE(events.Reads.first(), (QMap<quint16, quint16> {{100, 10}, {101, 11}}));
    }

    void threeBytesStartTheNextFrame()
    {
        client->ReadHoldingRegister(100, 1);
        const QByteArray reply = WithCrc(Hex("010302002a"));
        // Feeds address, function and byte count only. They must be kept through the pause,
        // because the rest, 002a and the CRC, makes sense only when joined to them.
        Feed(*client, reply.left(3));
        QTest::qWait(120); // the silence ends a frame too short to be one
        QVERIFY(events.Reads.isEmpty());
        QCOMPARE(events.NoAnswers, 0);
        Feed(*client, reply.mid(3));
        QTRY_COMPARE(events.Reads.size(), 1);
        QCOMPARE(events.Reads.first().value(100), quint16(42));
    }

    void endlessGarbageIsBounded()
    {
        client->ReadHoldingRegister(100, 1);
        // Far more than the 256 bytes an RTU frame may have. Feed doesn't return to the event
        // loop, so no timer can end a frame between the bytes and the client itself must limit
        // what it stores.
        Feed(*client, QByteArray(10000, '\x55'));
        QTRY_COMPARE(events.NoAnswers, 1);
        QVERIFY(events.Reads.isEmpty());
    }

    void unaskedReplyIsDropped()
    {
        // The frame and its CRC are valid, but no request was made, so neither a read nor a
        // missing answer may be reported. The wait is longer than the 50 ms timeout, so the frame
        // has been dealt with by then.
        Feed(*client, WithCrc(Hex("010302002a")));
        QTest::qWait(120);
        QCOMPARE(events.Total(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_ModbusMaster)
#include "tst_ModbusMaster.moc"
