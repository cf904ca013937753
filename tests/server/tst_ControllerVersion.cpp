/*
 * Builds blocks of 16-bit words by hand, passes them to TController_Version and checks what it
 * reads back: validity, product, model texts, serial number, firmware text and fuel support.
 * Table-driven tests pair a _data slot, which declares columns and rows, with the slot of the same
 * name that fetches one row and compares. The words that matter are 0 (model), 2 (firmware), 4
 * (serial number), 11 (marker 12345) and 12 (serial prefix). Later tests cover short blocks,
 * copies, random input and the global Current_Controller_Version, which must start empty and is
 * set back to empty.
 */
#include "uVeskRestAsync.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// A block of Length words, all 0 unless given.
QVector<quint16> Block(int Length, std::initializer_list<std::pair<int, quint16>> Words = {})
{
    // Indexes in Words must stay below Length, because operator[] does not grow the vector.
    // Block(12, {{0, 810}, {11, 12345}}) sets the first and last of twelve words and leaves ten
    // zeros between them.
    QVector<quint16> block(Length, 0);
    for (const auto &[index, value] : Words)
        block[index] = value;
    return block;
}

} // namespace

// Decoding the controller's version block.
class tst_ControllerVersion : public QObject
{
    Q_OBJECT

private slots:
    void construction_data()
    {
        // Columns have to exist before the first row, and the values of a row follow the order in
        // which the columns were added.
        QTest::addColumn<QVector<quint16>>("block");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("created");
        QTest::addColumn<int>("product");

        QTest::newRow("empty") << QVector<quint16>() << false << false << 0;
        // The marker is word 11, the twelfth, so eleven words are one too few even though all of
        // them hold 12345.
        QTest::newRow("11 words, whatever they hold") << QVector<quint16>(11, 12345) << false << true << 0;
        QTest::newRow("12 words, marker, unknown model") << Block(12, {{0, 999}, {11, 12345}}) << true << true << 0;
        QTest::newRow("12 words, marker, model 0") << Block(12, {{11, 12345}}) << true << true << 0;
        // Model 810 still gives product 12 with the marker off by one: the product does not depend
        // on validity.
        QTest::newRow("12 words, wrong marker") << Block(12, {{0, 810}, {11, 12344}}) << false << true << 12;
        QTest::newRow("model 8 sets no product") << Block(17, {{0, 8}, {11, 12345}}) << true << true << 0;
        // Models 201, 300, 720 and 810 translate to products 15, 13, 11 and 12, while 302 keeps
        // its own number.
        QTest::newRow("model 201") << Block(17, {{0, 201}, {11, 12345}}) << true << true << 15;
        QTest::newRow("model 300") << Block(17, {{0, 300}, {11, 12345}}) << true << true << 13;
        QTest::newRow("model 302") << Block(17, {{0, 302}, {11, 12345}}) << true << true << 302;
        QTest::newRow("model 720") << Block(17, {{0, 720}, {11, 12345}}) << true << true << 11;
        QTest::newRow("model 810") << Block(17, {{0, 810}, {11, 12345}}) << true << true << 12;
        // A low word 0 can already be a product number: 7 passes through unchanged, whereas 8 and
        // 16 give 0.
        QTest::newRow("product number 7 sent directly") << Block(1, {{0, 7}}) << false << true << 7;
        QTest::newRow("model 16") << Block(12, {{0, 16}, {11, 12345}}) << true << true << 0;
        // What the genset card builds for an empty version array.
        QTest::newRow("seventeen words of 0x3023") << QVector<quint16>(17, 0x3023) << false << true << 0;
    }
    void construction()
    {
        QFETCH(QVector<quint16>, block);
        const TController_Version version(block);
        QTEST(version.Is_Valid(), "valid");
        QTEST(version.Has_Created(), "created");
        // QTEST reads the column as the type of its first argument, so the enum has to be cast to
        // match the int column.
        QTEST(int(version.Product_Type()), "product");
    }

    void serialNumbers_data()
    {
        QTest::addColumn<QVector<quint16>>("block");
        QTest::addColumn<QString>("serial");
        // The text is a model prefix followed by word 4 padded to five digits. Model 201 prints as
        // 200, so 42 gives LumoN200 + 00042.
        QTest::newRow("201") << Block(13, {{0, 201}, {4, 42}}) << "LumoN20000042";
        QTest::newRow("300") << Block(13, {{0, 300}, {4, 5}}) << "Lumo30000005";
        // For model 302 a non-zero word 12 goes between prefix and number, padded to two digits:
        // LumoN302 + 07 + 00123. When it is zero, nothing is inserted.
        QTest::newRow("302 with prefix") << Block(13, {{0, 302}, {4, 123}, {12, 7}}) << "LumoN3020700123";
        QTest::newRow("302 without prefix") << Block(13, {{0, 302}, {4, 123}}) << "LumoN30200123";
        // Two digits is a minimum width, so 123 is kept whole: LumoN302 + 123 + 00001.
        QTest::newRow("302 with a three-digit prefix") << Block(13, {{0, 302}, {4, 1}, {12, 123}}) << "LumoN30212300001";
        // Word 12 does not exist in a block of twelve words; it reads as 0 and the prefix is left
        // out.
        QTest::newRow("302, block too short for the prefix") << Block(12, {{0, 302}, {4, 9}}) << "LumoN30200009";
        QTest::newRow("720 largest number") << Block(13, {{0, 720}, {4, 65535}}) << "Lumo72065535";
        QTest::newRow("810 zero") << Block(13, {{0, 810}}) << "Lumo81000000";
        QTest::newRow("other model") << Block(13, {{0, 11}, {4, 42}}) << "";
        // Four words end at index 3, so there is no number to print and the text is empty,
        // although the model is known.
        QTest::newRow("block without word 4") << Block(4, {{0, 201}}) << "";
        QTest::newRow("empty block") << QVector<quint16>() << "";
    }
    void serialNumbers()
    {
        QFETCH(QVector<quint16>, block);
        QTEST(TController_Version(block).Serial_Number_As_String(), "serial");
    }

    void modelTexts_data()
    {
        QTest::addColumn<QVector<quint16>>("block");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        // The trailing blank is part of the expected name.
        QTest::newRow("201") << Block(12, {{0, 201}}) << "201" << "Nimbra ";
        QTest::newRow("300") << Block(12, {{0, 300}}) << "300" << "Lumo Sen ";
        QTest::newRow("302") << Block(12, {{0, 302}}) << "302" << "Nimbra Vo ";
        QTest::newRow("720") << Block(12, {{0, 720}}) << "720" << "LumoRa ";
        QTest::newRow("810") << Block(12, {{0, 810}}) << "810" << "LumoRae ";
        // The code is word 0 in decimal, known model or not. The name needs one of the five models
        // above, so 12 gives a code but no name.
        QTest::newRow("product 12 sent directly") << Block(12, {{0, 12}}) << "12" << "";
        QTest::newRow("one word") << Block(1, {{0, 65535}}) << "65535" << "";
        QTest::newRow("empty") << QVector<quint16>() << "" << "";
    }
    void modelTexts()
    {
        QFETCH(QVector<quint16>, block);
        const TController_Version version(block);
        QTEST(version.Model_Code_As_String(), "code");
        QTEST(version.Model_Name_As_String(), "name");
    }

    void firmwareVersion_data()
    {
        QTest::addColumn<QVector<quint16>>("block");
        QTest::addColumn<QString>("text");
        // From 6935 on, the word is packed as year * 512 + month * 32 + day: 6935 = 13 * 512 + 8 *
        // 32 + 23, hence 13 08 23.
        QTest::newRow("6935 bit fields") << Block(3, {{2, 6935}}) << "130823";
        // Below 6935 the word counts days, in years of 365 and months of 30: 6934 = 18 * 365 + 12
        // * 30 + 4, hence 18 12 04.
        QTest::newRow("6934 day count") << Block(3, {{2, 6934}}) << "181204";
        QTest::newRow("0") << Block(3) << "000000";
        QTest::newRow("365 one year") << Block(3, {{2, 365}}) << "010000";
        QTest::newRow("29 days") << Block(3, {{2, 29}}) << "000029";
        QTest::newRow("30 days") << Block(3, {{2, 30}}) << "000100";
        QTest::newRow("year 24, month 3, day 15")
            << Block(3, {{2, quint16(24 << 9 | 3 << 5 | 15)}}) << "240315";
        // The top seven bits give year 127, which takes three digits, followed by month 15 and day
        // 31. Neither is limited to calendar values.
        QTest::newRow("65535 keeps all digits") << Block(3, {{2, 65535}}) << "1271531";
        QTest::newRow("block without word 2") << Block(2) << "";
    }
    void firmwareVersion()
    {
        QFETCH(QVector<quint16>, block);
        QTEST(TController_Version(block).Version_As_String(), "text");
    }

    void fuelTest_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("firmware");
        QTest::addColumn<bool>("fuel");
        // The limit is inclusive: for model 300, 5032 fails and 5033 passes. Model 810 has its own
        // limit, 6843.
        QTest::newRow("300 below") << 300 << 5032 << false;
        QTest::newRow("300 at") << 300 << 5033 << true;
        QTest::newRow("302 always") << 302 << 0 << true;
        QTest::newRow("810 below") << 810 << 6842 << false;
        QTest::newRow("810 at") << 810 << 6843 << true;
        QTest::newRow("810 top") << 810 << 65535 << true;
        QTest::newRow("720 never") << 720 << 65535 << false;
        QTest::newRow("201 never") << 201 << 65535 << false;
        // Model 300 translates to product 13, but 13 sent directly as word 0 has no fuel support
        // at any firmware.
        QTest::newRow("13 never") << 13 << 65535 << false;
    }
    void fuelTest()
    {
        QFETCH(int, model);
        QFETCH(int, firmware);
        // The casts are needed because braces do not allow narrowing an int variable to quint16.
        const TController_Version version(Block(12, {{0, quint16(model)}, {2, quint16(firmware)}, {11, 12345}}));
        QTEST(version.Check_Version_that_included_fuel(version.GetRegister(2)), "fuel");
        // An empty version knows no model, so even the highest firmware number is refused.
        QVERIFY(!TController_Version().Check_Version_that_included_fuel(65535));
    }

    void wordsBeyondTheBlockReadAsZero()
    {
        // Index 3 is the first one past this block. Negative indexes and an empty block must read
        // 0 as well.
        const TController_Version version(Block(3, {{0, 302}, {1, 1}, {2, 2}}));
        QCOMPARE(version.GetRegister(2), quint16(2));
        QCOMPARE(version.GetRegister(3), quint16(0));
        QCOMPARE(version.GetRegister(12), quint16(0));
        QCOMPARE(version.GetRegister(-1), quint16(0));
        QCOMPARE(TController_Version().GetRegister(0), quint16(0));
    }

    void processWideRecordStartsEmptyAndIsReplaced()
    {
        // These checks hold only while no earlier test in this process has assigned the global
        // record.
        QVERIFY(!Current_Controller_Version.Is_Valid());
        QVERIFY(!Current_Controller_Version.Has_Created());
        QCOMPARE(Current_Controller_Version.Product_Type(), PID_NONE);

        Current_Controller_Version = TController_Version(Block(12, {{0, 810}, {11, 12345}}));
        QVERIFY(Current_Controller_Version.Is_Valid());
        QCOMPARE(Current_Controller_Version.Product_Type(), PID_12);

        // The next genset's block describes the next genset, not a mix.
        Current_Controller_Version = TController_Version(Block(12, {{0, 999}}));
        // This block has neither marker nor known model, so validity and product 12 from the
        // previous assignment must both be gone.
        QVERIFY(!Current_Controller_Version.Is_Valid());
        QCOMPARE(Current_Controller_Version.Product_Type(), PID_NONE);
        Current_Controller_Version = TController_Version();
    }

    void copiesAreIndependentValues()
    {
        TController_Version a(Block(12, {{0, 720}, {4, 7}, {11, 12345}}));
        // The copy is taken before a is cleared; b must still hold marker, model and number 7,
        // giving Lumo720 + 00007.
        const TController_Version b = a;
        a = TController_Version();
        QVERIFY(b.Is_Valid());
        QCOMPARE(b.Serial_Number_As_String(), QString("Lumo72000007"));
    }

    // Whatever the server sends, every reading is defined.
    void randomAndTruncatedBlocks()
    {
        // The fixed seed repeats the same sequence on each run, so a failing round can be
        // reproduced.
        QRandomGenerator random(20231216);
        const QList<quint16> models = {0, 8, 201, 300, 302, 720, 810, 65535};
        for (int round = 0; round < 5000; ++round) {
            // Lengths run from 0 to 19, on both sides of the limits at words 2, 4, 11 and 12.
            QVector<quint16> block(int(random.bounded(20)));
            for (quint16 &word : block)
                word = quint16(random.bounded(65536));
            // About half of the non-empty blocks get a listed model, since a random 16-bit word
            // would seldom hit one.
            if (!block.isEmpty() && random.bounded(2))
                block[0] = models.at(int(random.bounded(models.size())));
            const TController_Version version(block);
            // The size test has to come first, because at(11) must not be evaluated on a shorter
            // block.
            QCOMPARE(version.Is_Valid(), block.size() >= 12 && block.at(11) == 12345);
            for (int i = -2; i < 16; ++i)
                QCOMPARE(version.GetRegister(i), i >= 0 && i < block.size() ? block.at(i) : quint16(0));
            // The results are dropped: with random words there is no fixed text to expect, and the
            // calls only have to return.
            version.Model_Code_As_String();
            version.Model_Name_As_String();
            const QString serial = version.Serial_Number_As_String();
            // Checked in one direction only, as a longer block with an unknown model has an empty
            // serial too.
            if (block.size() <= 4)
                QVERIFY(serial.isEmpty());
            const QString firmware = version.Version_As_String();
            // Firmware text depends on length alone: it is empty exactly when word 2 is absent.
            QCOMPARE(firmware.isEmpty(), block.size() <= 2);
            version.Check_Version_that_included_fuel(version.GetRegister(2));
        }
    }
};

// Runs without an application object, which is enough as no test here needs an event loop.
QTEST_APPLESS_MAIN(tst_ControllerVersion)
#include "tst_ControllerVersion.moc"
