/*
 * Pins the stored form of a value: padded to 8-byte blocks, enciphered with Blowfish block by
 * block, then written as Base64. The tests climb from the bare block cipher to the whole path in
 * both directions, and then to the edges: block lengths, tails that are no padding, text cut short
 * and empty input. They share nothing but the constant key, so they can run in any order. Values
 * already stored depend on this form, so a change that alters an expected text here makes them
 * unreadable.
 */
#include "uExceptions.h"
#include "uStoredValueCipher.h"

#include <QTest>

using namespace StoredValueCipher;

namespace {

// A machine identifier as /etc/machine-id holds it.
const QByteArray kMachineKey = "3f2a9c4e8b7d41a6b05e9d2c7f1a8e63";

// QByteArray::fromHex skips characters that are not hex digits, so a typing slip in a vector gives
// wrong bytes, not an error.
QByteArray Hex(const char *text)
{
    return QByteArray::fromHex(text);
}

} // namespace

// The cipher of the login module's remembered values.
class tst_StoredValueCipher : public QObject
{
    Q_OBJECT

private slots:
    // Published Blowfish test vectors (8-byte keys, and the variable-length
    // key set at 16 and 24 bytes).
    void knownBlowfishVectors_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("cipher");
        QTest::newRow("zeros") << Hex("0000000000000000") << Hex("0000000000000000") << Hex("4EF997456198DD78");
        QTest::newRow("ones") << Hex("FFFFFFFFFFFFFFFF") << Hex("FFFFFFFFFFFFFFFF") << Hex("51866FD5B85ECB8A");
        QTest::newRow("3000") << Hex("3000000000000000") << Hex("1000000000000001") << Hex("7D856F9A613063F2");
        QTest::newRow("1111") << Hex("1111111111111111") << Hex("1111111111111111") << Hex("2466DD878B963C9D");
        QTest::newRow("0123") << Hex("0123456789ABCDEF") << Hex("1111111111111111") << Hex("61F9C3802281B096");
        QTest::newRow("FEDC") << Hex("FEDCBA9876543210") << Hex("0123456789ABCDEF") << Hex("0ACEAB0FC6A0A28D");
        // Keys longer than one block check that the bytes after the eighth take part in the key
        // schedule, as they must for the 32-byte machine key.
        QTest::newRow("16-byte key") << Hex("F0E1D2C3B4A5968778695A4B3C2D1E0F") << Hex("FEDCBA9876543210")
                                     << Hex("93142887EE3BE15C");
        QTest::newRow("24-byte key") << Hex("F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677")
                                     << Hex("FEDCBA9876543210") << Hex("05044B62FA52D080");
    }
    void knownBlowfishVectors()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, cipher);
        // Both sides go through hex so that a mismatch prints readably. BlowfishEcb adds no
        // padding of its own: 8 bytes in give 8 bytes out.
        QCOMPARE(BlowfishEcb(plain, key, true).toHex().toUpper(), cipher.toHex().toUpper());
        QCOMPARE(BlowfishEcb(cipher, key, false), plain);
    }

    // Written once with python3-cryptography's Blowfish-ECB and PKCS #7 over
    // 8-byte blocks, key = the 32 characters of kMachineKey.
    void independentlyEncipheredValues_data()
    {
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("stored");
        // 21 bytes are padded by 3 to 24, which gives 32 Base64 characters and no closing equals
        // sign.
        QTest::newRow("e-mail") << QByteArray("ana.souza@example.com") << QByteArray("FoBhywfFv5U6SduezQFNROWK6//a8n1Q");
        QTest::newRow("8 bytes") << QByteArray("12345678") << QByteArray("yyjPusCWbQ38IgTdaf8XiA==");
        QTest::newRow("token") << QByteArray("v1.MjRhYzQ-refresh_token_value-x9")
                               << QByteArray("K3+qdqV9+oIw3DiO5XC+kiux3wFhrMKbBstYeGwkxZFOWIbJ0kUwoQ==");
    }
    void independentlyEncipheredValues()
    {
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, stored);
        // Comparing each direction with a fixed text finds an error made alike in both, which a
        // round trip would hide.
        QCOMPARE(DecryptStoredValue(stored, kMachineKey), plain);
        QCOMPARE(EncryptStoredValue(plain, kMachineKey), stored);
    }

    void eightBytesBecomeSixteenEncipheredBytes()
    {
        const QByteArray stored = EncryptStoredValue("abcdefgh", kMachineKey);
        // A full block still gets a whole block of padding, so 8 bytes become 16, and 16 bytes
        // take 24 Base64 characters.
        QCOMPARE(stored.size(), 24);
        QCOMPARE(QByteArray::fromBase64(stored).size(), 16);
    }

    void emptyStaysEmpty()
    {
        // Padding alone would turn an empty value into 8 bytes, so empty input has to be answered
        // without enciphering.
        QCOMPARE(EncryptStoredValue(QByteArray(), kMachineKey), QByteArray());
        QCOMPARE(DecryptStoredValue(QByteArray(), kMachineKey), QByteArray());
    }

    void everyLengthRoundTrips()
    {
        QByteArray value;
        for (int length = 1; length <= 33; ++length) {
            value += char('a' + length % 26);
            const QByteArray stored = EncryptStoredValue(value, kMachineKey);
            // The integer division counts the full blocks and one more is added for the padding: 7
            // gives 8, 8 gives 16 and 33 gives 40.
            QCOMPARE(QByteArray::fromBase64(stored).size(), (length / 8 + 1) * 8);
            QCOMPARE(DecryptStoredValue(stored, kMachineKey), value);
        }
    }

    // Deciphered bytes whose tail is no valid padding come back unchanged.
    void badPaddingReturnsTheRawBytes_data()
    {
        QTest::addColumn<QByteArray>("raw");
        // The explicit length keeps the zero byte, at which a plain C string would end. Valid
        // padding bytes run from 1 to 8.
        QTest::newRow("last byte 0") << QByteArray("1234567\x00", 8);
        QTest::newRow("last byte 9") << QByteArray("1234567\x09", 8);
        QTest::newRow("mixed tail") << QByteArray("123456\x01\x02", 8);
        // The last byte asks for three bytes of 3 and the third from the end is 2, so checking
        // fewer than three would cut off real data.
        QTest::newRow("two of three") << QByteArray("abcdefghijklm\x02\x03\x03", 16);
    }
    void badPaddingReturnsTheRawBytes()
    {
        QFETCH(QByteArray, raw);
        // Enciphering the block directly keeps the chosen tail; EncryptStoredValue would add valid
        // padding after it.
        const QByteArray stored = BlowfishEcb(raw, kMachineKey, true).toBase64();
        QCOMPARE(DecryptStoredValue(stored, kMachineKey), raw);
    }

    void decodingStopsOutsideTheAlphabet()
    {
        const QByteArray stored = EncryptStoredValue("ana.souza@example.com", kMachineKey);
        // The letters after the space are Base64 characters themselves, so a decoder that merely
        // skipped the space would add 6 bytes to the value.
        QCOMPARE(DecryptStoredValue(stored + " trailing", kMachineKey), QByteArray("ana.souza@example.com"));
        QCOMPARE(DecryptStoredValue(stored + "\r\n", kMachineKey), QByteArray("ana.souza@example.com"));
        // A stop in the middle leaves a shorter value, deciphered as far as it goes.
        const QByteArray cut = DecryptStoredValue(stored.left(12) + "!" + stored.mid(12), kMachineKey);
        // 12 characters decode to 9 bytes: one full block, which deciphers to the first 8 letters,
        // and a single byte left over that still counts in the result.
        QCOMPARE(cut.size(), 9);
        QCOMPARE(cut.left(8), QByteArray("ana.souz"));
    }

    void anotherKeyDoesNotRecoverTheValue()
    {
        const QByteArray stored = EncryptStoredValue("segredo", kMachineKey);
        // A wrong key raises nothing; the caller just gets other bytes.
        QVERIFY(DecryptStoredValue(stored, "another-machine-id") != QByteArray("segredo"));
    }

    void emptyKeyIsRefused()
    {
        QVERIFY_THROWS_EXCEPTION(EArgumentNilException, EncryptStoredValue("x", QByteArray()));
        // The stored text is not empty, so the exception can come only from the key.
        QVERIFY_THROWS_EXCEPTION(EArgumentNilException, DecryptStoredValue("eA==", QByteArray()));
    }
};

QTEST_GUILESS_MAIN(tst_StoredValueCipher)
#include "tst_StoredValueCipher.moc"
