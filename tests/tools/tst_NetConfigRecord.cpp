/*
 * Checks the byte layout of the network configuration record in both its forms, 13 bytes for the
 * basic one and 58 for the complete one. Two sample configurations are encoded and compared with
 * bytes written out by hand, then decoded and encoded again. Further tests take single parts of
 * the layout: the flag byte, the reversed address order, the fixed-width server address and the
 * refusal of other lengths.
 */
#include "uNetConfigRecord.h"

#include <QtTest>

using namespace NetConfigRecord;

// Lets the type be a column of test data; QFETCH gets it back out of a QVariant.
Q_DECLARE_METATYPE(NetConfigRecord::TNetConfig)

namespace {

TNetConfig Basic()
{
    TNetConfig c;
    c.DHCP = true;
    c.IPAddress = {192, 168, 0, 10};
    c.SubnetMask = {255, 255, 255, 0};
    c.Gateway = {192, 168, 0, 1};
    return c;
}

TNetConfig Complete()
{
    TNetConfig c = Basic();
    c.Complete = true;
    c.ConfigVersion = 3;
    c.DHCP = false;
    c.UseVeskCloud = true;
    c.DNS = {8, 8, 4, 4};
    c.ServerAddress = "127.0.0.1";
    c.ServerPort = 5002;
    return c;
}

} // namespace

class tst_NetConfigRecord : public QObject
{
    Q_OBJECT

private slots:
    void encode_data()
    {
        QTest::addColumn<TNetConfig>("config");
        QTest::addColumn<QByteArray>("record");
        QTest::newRow("basic") << Basic() << QByteArray::fromHex("01" "0a00a8c0" "00ffffff" "0100a8c0");
        QByteArray complete = QByteArray::fromHex("03000001" "0a00a8c0" "00ffffff" "0100a8c0" "04040808");
        // The server address fills 36 bytes, 9 characters and 27 zeros, and the port follows low
        // byte first: 5002 is 0x138a, stored as 8a 13. With the 20 bytes before them that makes
        // 58.
        complete += QByteArray("127.0.0.1") + QByteArray(27, '\0') + QByteArray::fromHex("8a13");
        QTest::newRow("complete") << Complete() << complete;
    }
    void encode()
    {
        QFETCH(TNetConfig, config);
        QFETCH(QByteArray, record);
        QCOMPARE(config.Encode().toHex(' '), record.toHex(' '));
        const std::optional<TNetConfig> back = TNetConfig::Decode(record);
        QVERIFY(back);
        // Encoding the decoded record again compares its stored fields at once, without needing an
        // equality operator on the type.
        QCOMPARE(back->Encode().toHex(' '), record.toHex(' '));
    }

    void decodeComplete()
    {
        const std::optional<TNetConfig> c = TNetConfig::Decode(Complete().Encode());
        QVERIFY(c && c->Complete);
        QCOMPARE(int(c->ConfigVersion), 3);
        QVERIFY(!c->DHCP);
        QVERIFY(c->UseVeskCloud);
        QCOMPARE(c->IPAddress, (TIPv4 {192, 168, 0, 10}));
        QCOMPARE(c->DNS, (TIPv4 {8, 8, 4, 4}));
        QCOMPARE(c->ServerAddress, QStringLiteral("127.0.0.1"));
        QCOMPARE(int(c->ServerPort), 5002);
    }

    void flagsAreOnOnlyForOne_data()
    {
        QTest::addColumn<int>("byte");
        QTest::addColumn<bool>("on");
        QTest::newRow("0") << 0 << false;
        QTest::newRow("1") << 1 << true;
        QTest::newRow("2") << 2 << false;
        QTest::newRow("255") << 255 << false;
    }
    void flagsAreOnOnlyForOne()
    {
        QFETCH(int, byte);
        QFETCH(bool, on);
        QByteArray record = Basic().Encode();
        // In the basic form the DHCP flag is the first byte; in the complete form it is the third.
        record[0] = char(byte);
        QCOMPARE(TNetConfig::Decode(record)->DHCP, on);
    }

    void addressIsStoredFourthOctetFirst()
    {
        QCOMPARE(StoreAddress({192, 168, 0, 10}), QByteArray::fromHex("0a00a8c0"));
        QCOMPARE(LoadAddress(QByteArray::fromHex("0a00a8c0")), (TIPv4 {192, 168, 0, 10}));
    }

    void serverAddress_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QString>("readBack");
        const QString forty = QString(40, 'a');
        // Longer text is cut to the field: of 40 characters 36 are stored, which leaves no room
        // for a closing zero, and reading must still stop at the field's end.
        QTest::newRow("40 characters") << forty << QByteArray(36, 'a') << QString(36, 'a');
        QTest::newRow("3 characters") << "abc" << (QByteArray("abc") + QByteArray(33, '\0')) << "abc";
        QTest::newRow("empty") << "" << QByteArray(36, '\0') << "";
        // The accented letter takes one byte, e9, as in Latin-1. In UTF-8 it would take two and
        // the padding would be 33 zeros, not 34.
        QTest::newRow("accented, one byte each") << QString::fromUtf8("sé") << (QByteArray("s\xe9") + QByteArray(34, '\0'))
                                                 << QString::fromUtf8("sé");
    }
    void serverAddress()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, field);
        QFETCH(QString, readBack);
        QCOMPARE(StoreServerAddress(text).toHex(' '), field.toHex(' '));
        QCOMPARE(LoadServerAddress(field), readBack);
    }

    void serverAddressStopsAtTheFirstZero()
    {
        QByteArray field = QByteArray("abc") + QByteArray(33, '\0');
        // Leaves a stray character behind the zeros at 3 to 9, to show that reading does not skip
        // zeros and go on.
        field[10] = 'x';
        QCOMPARE(LoadServerAddress(field), QStringLiteral("abc"));
    }

    void otherLengthsAreRefused_data()
    {
        QTest::addColumn<int>("length");
        // 12 and 14 lie on either side of the basic length 13, and 57 and 59 on either side of the
        // complete length 58.
        for (int length : {0, 1, 12, 14, 24, 57, 59, 200})
            QTest::newRow(qPrintable(QString::number(length))) << length;
    }
    void otherLengthsAreRefused()
    {
        QFETCH(int, length);
        QVERIFY(!TNetConfig::Decode(QByteArray(length, '\1')));
    }
};

QTEST_GUILESS_MAIN(tst_NetConfigRecord)
#include "tst_NetConfigRecord.moc"
