/*
 * Checks the frames sent to a module byte for byte, then the search for replies in received bytes
 * that may hold noise, Modbus frames or half a reply. A frame is a 7-byte prefix, a command, a
 * sub-command, a payload and a 2-byte terminator. Bytes are appended to TModuleRxBuffer as they
 * arrive, and a take is tried after each arrival: it yields nothing and keeps the bytes until the
 * reply is complete, then empties the buffer. The expected payload length decides where the
 * terminator must stand, so FindReply needs a rule of its own when two lengths are possible.
 */
#include "uModuleProtocol.h"
#include "uModuleSettings.h"

#include <QtTest>

using namespace ModuleProtocol;

namespace {

QByteArray Hex(const char *hex)
{
    return QByteArray::fromHex(hex);
}

const QByteArray kPrefix = "*|PROG|";
const QByteArray kEnd = "|#";

} // namespace

class tst_ModuleProtocol : public QObject
{
    Q_OBJECT

private slots:
    void frames_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("version query") << VersionQueryFrame() << Hex("2a7c50524f477c04007c23");
        QTest::newRow("configuration read") << ConfigReadFrame() << Hex("2a7c50524f477c03007c23");
        QTest::newRow("configuration write, basic")
            << ConfigWriteFrame(Hex("000a00a8c000ffffff0100a8c0"))
            << Hex("2a7c50524f477c0301" "000a00a8c000ffffff0100a8c0" "7c23");
        QTest::newRow("restart") << RestartFrame()
                                 << (kPrefix + Hex("0101") + ModuleSettings::RestartGuard() + kEnd);
        QTest::newRow("discarded modbus frame") << DiscardedModbusFrame() << Hex("01064a380001dfdf");
    }
    void frames()
    {
        QFETCH(QByteArray, frame);
        QFETCH(QByteArray, expected);
        QCOMPARE(frame.toHex(' '), expected.toHex(' '));
    }

    void frameLengths()
    {
        QCOMPARE(VersionQueryFrame().size(), 11);
        QCOMPARE(ConfigReadFrame().size(), 11);
        QCOMPARE(RestartFrame().size(), 13);
        // 58 payload bytes and 11 of framing: 7 for the prefix, 2 for command and sub-command, 2
        // for the terminator.
        QCOMPARE(ConfigWriteFrame(QByteArray(58, 'x')).size(), 69);
        QCOMPARE(ModuleSettings::RestartGuard().size(), 2);
        QCOMPARE(ModuleSettings::HardwareCompatibility().size(), 2);
        QCOMPARE(ModuleSettings::HandshakeAnswer().size(), 3);
    }

    // The buffer after each arrival, with the payload expected once complete.
    void replies_data()
    {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("payloadSize");
        QTest::addColumn<QByteArray>("payload"); // empty: no reply

        // The version is sent low byte first: 35 23 is 0x2335, which is 9013.
        const QByteArray version = kPrefix + Hex("0400" "3523") + kEnd; // 9013
        const QByteArray record(13, '\x7f');
        // This frame has 24 bytes: the payload starts at offset 9 and the terminator at 22. The
        // cuts in the rows below are chosen from these offsets.
        const QByteArray config = kPrefix + Hex("0300") + record + kEnd;
        const QByteArray modbus = DiscardedModbusFrame();

        QTest::newRow("version at once") << QList<QByteArray> {version} << int(kCmdVersion) << 2 << Hex("3523");
        QTest::newRow("version after noise")
            << QList<QByteArray> {"xx" + version} << int(kCmdVersion) << 2 << Hex("3523");
        QTest::newRow("any sub-command")
            << QList<QByteArray> {kPrefix + Hex("0477" "1627") + kEnd} << int(kCmdVersion) << 2 << Hex("1627");
        QTest::newRow("terminator in a later chunk")
            << QList<QByteArray> {config.left(22), config.mid(22)} << int(kCmdConfig) << 13 << record;
        QTest::newRow("only part of the terminator")
            << QList<QByteArray> {config.left(23)} << int(kCmdConfig) << 13 << QByteArray();
        // The Modbus frame lands after the first payload byte. Unless it is taken out, its 8 bytes
        // count as payload and push the terminator out of place.
        QTest::newRow("modbus frame between two parts")
            << QList<QByteArray> {config.left(10), modbus, config.mid(10)} << int(kCmdConfig) << 13 << record;
        QTest::newRow("two modbus frames in a row")
            << QList<QByteArray> {config.left(5) + modbus + modbus + config.mid(5)} << int(kCmdConfig) << 13
            << record;
        // The first chunk ends with 3 of the 8 Modbus bytes, so the frame can be recognised only
        // in the joined buffer and not chunk by chunk.
        QTest::newRow("modbus frame split over chunks")
            << QList<QByteArray> {config.left(12) + modbus.left(3), modbus.mid(3) + config.mid(12)}
            << int(kCmdConfig) << 13 << record;
        // Taking out the inner frame joins the two halves into another complete one, so one pass
        // over the buffer is not enough to remove both.
        QTest::newRow("modbus frame nested in another")
            << QList<QByteArray> {modbus.left(4) + modbus + modbus.mid(4) + config} << int(kCmdConfig) << 13
            << record;
        // A complete reply to another command is neither returned nor removed.
        QTest::newRow("other command's reply") << QList<QByteArray> {version} << int(kCmdConfig) << 13
                                               << QByteArray();
        QTest::newRow("short record") << QList<QByteArray> {kPrefix + Hex("0300") + record.left(12) + kEnd}
                                      << int(kCmdConfig) << 13 << QByteArray();
        QTest::newRow("long record") << QList<QByteArray> {kPrefix + Hex("0300") + record + "z" + kEnd}
                                     << int(kCmdConfig) << 13 << QByteArray();
        QTest::newRow("58 bytes when 13 are expected")
            << QList<QByteArray> {kPrefix + Hex("0300") + QByteArray(58, '\1') + kEnd} << int(kCmdConfig) << 13
            << QByteArray();
        // The first prefix has no terminator at the right distance, so the search must go on to
        // the next prefix and not give up there.
        QTest::newRow("garbled frame, then a good one")
            << QList<QByteArray> {kPrefix + Hex("0300") + "abc" + config} << int(kCmdConfig) << 13 << record;
        // The payload itself begins with the terminator's bytes. Ending at the first "|#" would
        // give an empty payload; only the one 13 bytes in counts.
        QTest::newRow("terminator bytes inside the payload")
            << QList<QByteArray> {kPrefix + Hex("0300") + kEnd + record.left(11) + kEnd} << int(kCmdConfig) << 13
            << (kEnd + record.left(11));
        QTest::newRow("terminator before the frame start only")
            << QList<QByteArray> {kEnd + kPrefix + Hex("0300") + record.left(5)} << int(kCmdConfig) << 13
            << QByteArray();
        QTest::newRow("prefix alone") << QList<QByteArray> {kPrefix} << int(kCmdVersion) << 2 << QByteArray();
    }
    void replies()
    {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(int, command);
        QFETCH(int, payloadSize);
        QFETCH(QByteArray, payload);

        TModuleRxBuffer buffer;
        std::optional<QByteArray> taken;
        for (const QByteArray &chunk : chunks) {
            // A reply must not be reported before the last chunk, which also guards against taking
            // a partial one.
            QVERIFY(!taken); // complete only with the last chunk
            buffer.Append(chunk);
            taken = buffer.TakeReply(quint8(command), payloadSize);
        }
        if (payload.isEmpty()) {
            QVERIFY(!taken);
            // A failed take leaves the bytes in place, because the rest of the reply may still
            // come.
            QVERIFY(!buffer.Bytes().isEmpty());
        } else {
            QVERIFY(taken);
            QCOMPARE(taken->toHex(' '), payload.toHex(' '));
            // A successful take clears noise in front of the reply as well, so it can't disturb
            // the next search.
            QVERIFY(buffer.Bytes().isEmpty());
        }
    }

    // The configuration reply of either record length.
    void recordOfEitherLength_data()
    {
        const QByteArray basic = Hex("00" "0a00a8c0" "00ffffff" "0100a8c0");
        QByteArray complete(58, '\x07');
        QByteArray holdsEnd = complete;
        // The terminator's bytes at offset 13 make this 58-byte record look like a finished
        // 13-byte one, so the shorter match can't be final until more bytes are in.
        holdsEnd.replace(13, 2, kEnd);
        QTest::addColumn<QByteArray>("buffer");
        QTest::addColumn<QByteArray>("payload"); // empty: none yet
        QTest::addColumn<bool>("mayGrow");
        // The buffer ends right after the short match, so these bytes could still be the start of
        // a longer record; MayGrow tells the caller so.
        QTest::newRow("basic") << (kPrefix + Hex("0300") + basic + kEnd) << basic << true;
        // With 45 more bytes the buffer holds 69, the full size of a 58-byte reply. No terminator
        // stands at its end, so the short match is settled.
        QTest::newRow("basic, then more") << (kPrefix + Hex("0300") + basic + kEnd + QByteArray(45, 'x')) << basic
                                          << false;
        QTest::newRow("complete") << (kPrefix + Hex("0300") + complete + kEnd) << complete << false;
        // Both lengths fit here, and the longer one must win.
        QTest::newRow("complete holding the terminator at 13")
            << (kPrefix + Hex("0300") + holdsEnd + kEnd) << holdsEnd << false;
        QTest::newRow("first part of that one") << (kPrefix + Hex("0300") + holdsEnd.left(15)) << holdsEnd.left(13)
                                                << true;
        QTest::newRow("complete, still arriving") << (kPrefix + Hex("0300") + complete.left(30)) << QByteArray()
                                                  << false;
        // Enough bytes are in for either length, but the terminator at offset 30 suits neither, so
        // there is no match.
        QTest::newRow("neither length") << (kPrefix + Hex("0300") + complete.left(30) + kEnd + QByteArray(40, 'x'))
                                        << QByteArray() << false;
    }
    void recordOfEitherLength()
    {
        QFETCH(QByteArray, buffer);
        QFETCH(QByteArray, payload);
        QFETCH(bool, mayGrow);
        const std::optional<TReplyMatch> match = FindReply(buffer, kCmdConfig, QList<int> {13, 58});
        QCOMPARE(match.has_value(), !payload.isEmpty());
        if (match) {
            QCOMPARE(match->Payload.toHex(' '), payload.toHex(' '));
            QCOMPARE(match->MayGrow, mayGrow);
        }
    }

    void versionFromPayload_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("version");
        QTest::newRow("9013") << Hex("3523") << 9013;
        QTest::newRow("9014") << Hex("3623") << 9014;
        QTest::newRow("65535") << Hex("ffff") << 65535;
        // A payload too short for two bytes gives version 0 and is not read past its end.
        QTest::newRow("short") << Hex("36") << 0;
    }
    void versionFromPayload()
    {
        QFETCH(QByteArray, payload);
        QFETCH(int, version);
        QCOMPARE(int(VersionFromPayload(payload)), version);
    }

    void restartEcho()
    {
        TModuleRxBuffer buffer;
        // The cut falls inside the prefix and a Modbus frame follows, so the echo is found only if
        // the first 6 bytes are kept and the stray frame is removed.
        buffer.Append(RestartFrame().left(6));
        QVERIFY(!buffer.TakeRestartEcho());
        buffer.Append(DiscardedModbusFrame() + RestartFrame().mid(6));
        QVERIFY(buffer.TakeRestartEcho());
        QVERIFY(buffer.Bytes().isEmpty());
    }

    void bufferIsBounded()
    {
        TModuleRxBuffer buffer;
        for (int i = 0; i < 100; ++i)
            buffer.Append(QByteArray(1000, 'n'));
        // 100000 bytes went in, and the buffer holds exactly its maximum.
        QCOMPARE(buffer.Bytes().size(), TModuleRxBuffer::MaxSize);
        // Turns the query into a reply: the sub-command becomes 05 and the version bytes 35 23 are
        // inserted before the terminator. It is found only if a full buffer drops its oldest bytes
        // and keeps the newest.
        buffer.Append(VersionQueryFrame().replace(8, 1, "\x05").replace(9, 0, "\x35\x23"));
        // If no reply is found, the empty payload gives version 0 and the comparison fails.
        QCOMPARE(VersionFromPayload(buffer.TakeReply(kCmdVersion, 2).value_or(QByteArray())), quint16(9013));
    }
};

QTEST_GUILESS_MAIN(tst_ModuleProtocol)
#include "tst_ModuleProtocol.moc"
