/*
 * Checks the byte layout and the acceptance rules of parameter program files through
 * EncodeProgramFile and DecodeProgramFile. Each _data function fills a table whose rows QtTest
 * passes one at a time to the test of the same name. With a valid version block the header is the
 * word 0xAAAA, the product and the firmware; without one it is the product and a serial word. The
 * parameter words follow directly, low byte first. Import files are built by hand here rather than
 * by the encoder, and a separate round trip checks that both directions agree.
 */
#include "uParamsProgramFile.h"

#include <QTest>

namespace {

// A valid version block of the given model and firmware word.
TController_Version ValidBlock(quint16 Model, quint16 Firmware)
{
    // The model goes into word 0 and the firmware into word 2; the words not set here stay 0.
    QVector<quint16> block(17, 0);
    block[0] = Model;
    block[2] = Firmware;
    block[11] = 12345;
    return TController_Version(block);
}

const TController_Version kNoBlock;

// Splits each word by shifting, so the low byte comes first whatever the byte order of the
// machine: 6843 is 0x1ABB and becomes BB 1A.
QByteArray Words(std::initializer_list<quint16> Words)
{
    QByteArray bytes;
    for (quint16 word : Words) {
        bytes.append(char(word & 0xFF));
        bytes.append(char(word >> 8));
    }
    return bytes;
}

} // namespace

// Lets QVariant carry the type through addColumn and QFETCH. The macro must stand at global scope,
// outside the unnamed namespace.
Q_DECLARE_METATYPE(TController_Version)

// Parameter program files: the bytes written and what an import accepts.
class tst_ProgramFile : public QObject
{
    Q_OBJECT

private slots:
    void savedBytes_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<TController_Version>("version");
        QTest::addColumn<QByteArray>("bytes");

        QTest::newRow("model 810, firmware 6843: version header")
            << 12 << ValidBlock(810, 6843) << QByteArray::fromHex("AAAA0C00BB1A" "0100" "FFFF" "3412");
        QTest::newRow("no valid block: product and serial number 0")
            << 1 << kNoBlock << QByteArray::fromHex("01000000" "0100" "FFFF" "3412");
        // A firmware without the fuel parameters still gets the version
        // header, so that the controller can load its own files again.
        QTest::newRow("model 720: version header")
            << 1 << ValidBlock(720, 4000) << QByteArray::fromHex("AAAA0100A00F" "0100" "FFFF" "3412");
        QTest::newRow("product 302")
            << 302 << ValidBlock(302, 100) << QByteArray::fromHex("AAAA2E016400" "0100" "FFFF" "3412");
    }
    void savedBytes()
    {
        QFETCH(int, product);
        QFETCH(TController_Version, version);
        QFETCH(QByteArray, bytes);
        QCOMPARE(EncodeProgramFile(TProduct_ID(product), version, 0, {0x0001, 0xFFFF, 0x1234}).toHex(),
                 bytes.toHex());
    }

    void import_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("product");
        QTest::addColumn<TController_Version>("version");
        QTest::addColumn<bool>("accepted");

        const QByteArray rae810 = Words({0xAAAA, 12, 6843, 7, 8, 9});
        QTest::newRow("810/6843 into the same controller") << rae810 << 12 << ValidBlock(810, 6843) << true;
        QTest::newRow("810/6843 where the block is not valid") << rae810 << 12 << kNoBlock << false;
        QTest::newRow("810/6843 into another product") << rae810 << 1 << ValidBlock(810, 6843) << false;
        // Differs from the accepted 810 file by one firmware step, 6842 instead of 6843, which
        // pins the boundary from below.
        QTest::newRow("firmware before fuel, into a newer 810")
            << Words({0xAAAA, 12, 6842, 7, 8, 9}) << 12 << ValidBlock(810, 7000) << false;
        QTest::newRow("model 720 file into the same controller")
            << Words({0xAAAA, 1, 4000, 7, 8, 9}) << 1 << ValidBlock(720, 4000) << true;
        QTest::newRow("model 720 file into a 720 of other firmware")
            << Words({0xAAAA, 1, 4000, 7, 8, 9}) << 1 << ValidBlock(720, 4100) << false;
        // Different firmware alone is no reason to refuse a file: 5033 loads at 5100 here, while
        // the 720 above refuses 4000 at 4100.
        QTest::newRow("model 300 from 5033 into a 300 at 5100")
            << Words({0xAAAA, 13, 5033, 7, 8, 9}) << 13 << ValidBlock(300, 5100) << true;
        QTest::newRow("plain: the serial word is not compared")
            << Words({5, 4711, 7, 8, 9}) << 5 << kNoBlock << true;
        QTest::newRow("plain: another product") << Words({9, 0, 7, 8, 9}) << 5 << kNoBlock << false;
        QTest::newRow("plain file where the block is valid") << Words({12, 0, 7, 8, 9}) << 12
                                                             << ValidBlock(810, 6843) << false;
        QTest::newRow("one word more: ignored") << Words({5, 0, 7, 8, 9, 10}) << 5 << kNoBlock << true;
        QTest::newRow("odd size: last byte ignored") << Words({5, 0, 7, 8, 9}) + QByteArray(1, 'x') << 5
                                                     << kNoBlock << true;
        QTest::newRow("ends before the last parameter") << Words({5, 0, 7, 8}) << 5 << kNoBlock << false;
        // Three parameters after a two-word header need 10 bytes. This file has 9, so the last
        // word cannot be completed and the whole import is refused.
        QTest::newRow("half a last parameter") << Words({5, 0, 7, 8}) + QByteArray(1, 9) << 5 << kNoBlock
                                               << false;
        QTest::newRow("empty file") << QByteArray() << 5 << kNoBlock << false;
        QTest::newRow("empty file, valid block") << QByteArray() << 12 << ValidBlock(810, 6843) << false;
        QTest::newRow("one byte") << QByteArray(1, 5) << 5 << kNoBlock << false;
        QTest::newRow("header only, valid block") << Words({0xAAAA, 12}) << 12 << ValidBlock(810, 6843)
                                                  << false;
    }
    void import()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, product);
        QFETCH(TController_Version, version);
        QFETCH(bool, accepted);
        const auto values = DecodeProgramFile(file, TProduct_ID(product), version, 3);
        // A failed QCOMPARE returns from the test, so the optional is dereferenced below only when
        // it holds values.
        QCOMPARE(values.has_value(), accepted);
        if (accepted)
            QCOMPARE(*values, (QVector<quint16>{7, 8, 9}));
    }

    void savedFileLoadsAgain_data()
    {
        QTest::addColumn<TController_Version>("version");
        QTest::newRow("valid block") << ValidBlock(810, 6843);
        QTest::newRow("no block") << kNoBlock;
        QTest::newRow("firmware without fuel parameters") << ValidBlock(720, 1234);
    }
    void savedFileLoadsAgain()
    {
        QFETCH(TController_Version, version);
        QVector<quint16> values;
        // The largest value is 122 * 531 = 64782, which still fits a word, so all 123 values
        // differ and a shifted or swapped parameter shows up.
        for (int i = 0; i < 123; ++i)
            values.append(quint16(i * 531));
        const QByteArray file = EncodeProgramFile(PID_12, version, 0, values);
        // The reader's byte count must match the header form in use: 6 + 246 = 252 bytes with a
        // valid block, 4 + 246 = 250 without.
        QCOMPARE(qint64(file.size()), ProgramFileBytesToRead(version, 123));
        QCOMPARE(DecodeProgramFile(file, PID_12, version, 123), std::optional(values));
    }

    void defaultFolder()
    {
        // The result ends in a slash and has the last folder in upper case. A slash already ending
        // the documents path must not be doubled, as the second case checks.
        QCOMPARE(ProgramFileDefaultFolder("/home/ana/Documents", "lumosen_300"),
                 QStringLiteral("/home/ana/Documents/Vesk/Telvaro/LUMOSEN_300/"));
        QCOMPARE(ProgramFileDefaultFolder("/home/ana/Documents/", "lumora"),
                 QStringLiteral("/home/ana/Documents/Vesk/Telvaro/LUMORA/"));
    }
};

QTEST_GUILESS_MAIN(tst_ProgramFile)
#include "tst_ProgramFile.moc"
