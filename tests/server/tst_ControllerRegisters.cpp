/*
 * Builds blocks of 16-bit words, wraps them in TControllerRegisters and checks what the record
 * reads from them: signed and unsigned values, names, alarm lists, problem flags, clock,
 * configuration bits and derived powers. Word 0 holds the product, which selects the alarm names
 * and some register names. A block may be shorter than the full 60 words, and much of the testing
 * concerns what is then returned instead of a value. Two things outlive a single test, the default
 * locale and Current_Controller_Registers, and both are put back after use. The last test repeats
 * the reads on random blocks.
 */
#include "Calvor.Controller.Registers.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QTest>

namespace {

// A block of Length words, all 0 unless given.
QVector<quint16> Block(int Length, std::initializer_list<std::pair<int, quint16>> Words = {})
{
    // Indexes in Words must be below Length, since the vector does not grow. If an index is given
    // twice, the later value wins.
    QVector<quint16> block(Length, 0);
    for (const auto &[index, value] : Words)
        block[index] = value;
    return block;
}

// Gives the register word for a negative number in two's complement, so -30 becomes 0xFFE2. It
// also makes the conversion explicit, which the braced word lists need when the value is an int
// variable.
quint16 Signed(int Value)
{
    return quint16(qint16(Value));
}

} // namespace

// Reading a live register block.
class tst_ControllerRegisters : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and each data row, even when a comparison has
    // ended the row early. Without it, a locale set by one dateAndTime row would still be in force
    // for the tests after it.
    void cleanup()
    {
        QLocale::setDefault(QLocale::c());
    }

    // Whether a word is signed depends on its index, so the rows use words with the top bit set,
    // where the two readings differ: 0xFFF6 is -10 signed and 65526 unsigned. No scaling is
    // expected; a frequency word of 600 reads as 600.
    void registersByIndex_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("word");
        QTest::addColumn<float>("value");
        QTest::newRow("mains voltage unsigned") << 2 << 0xFFFF << 65535.0f;
        QTest::newRow("frequency") << 11 << 600 << 600.0f;
        QTest::newRow("genset kW total signed") << 30 << 0xFFF6 << -10.0f;
        // Register 31 sits between signed registers 30 and 32 but is itself unsigned, so the
        // signed registers are not one continuous range.
        QTest::newRow("register 31 unsigned") << 31 << 0xFFF6 << 65526.0f;
        QTest::newRow("kW U signed") << 32 << 0x8000 << -32768.0f;
        QTest::newRow("mains kVAr signed") << 39 << 0x7FFF << 32767.0f;
        QTest::newRow("mains power factor signed") << 43 << 0xFF9C << -100.0f;
        QTest::newRow("mains R-N unsigned") << 44 << 0x8000 << 32768.0f;
        QTest::newRow("genset kVAr total signed") << 56 << 0xFFFF << -1.0f;
        QTest::newRow("genset power factor signed") << 57 << 0xFFA6 << -90.0f;
        QTest::newRow("genset kVA total unsigned") << 58 << 0xFFFF << 65535.0f;
        // Index 59 is the last word of a 60-word block and guards the upper bound of the lookup.
        QTest::newRow("mains current, last word") << 59 << 120 << 120.0f;
    }
    void registersByIndex()
    {
        QFETCH(int, index);
        QFETCH(int, word);
        // The product is set to 12 so that the block belongs to a known product. None of the rows
        // uses index 0, so the tested word does not overwrite it.
        const TControllerRegisters registers(Block(60, {{0, 12}, {index, quint16(word)}}));
        QTEST(registers.GetRegisterValueByIndex(index), "value");
    }

    // Names depend on the index and, for registers 8 to 10, also on the product: 1 and 12 show
    // load currents, 15 and 302 genset currents. Those last two are also the products with
    // GensetPhaseCurrents set in the product table tests.
    void registerNames_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        QTest::newRow("mains R-S") << 12 << 2 << "Rede R-S";
        QTest::newRow("genset W-U") << 12 << 7 << "GMG W-U";
        QTest::newRow("load current of 1") << 1 << 8 << "I Carga U";
        QTest::newRow("load current of 12") << 12 << 10 << "I Carga W";
        QTest::newRow("genset current of 15") << 15 << 8 << "I-GMG U";
        QTest::newRow("genset current of 302") << 302 << 9 << "I-GMG V";
        QTest::newRow("genset current of 302 W") << 302 << 10 << "I-GMG W";
        QTest::newRow("Hz GMG") << 12 << 11 << "Hz GMG";
        QTest::newRow("kW total") << 12 << 30 << "GMG kW Total";
        QTest::newRow("mains kVAr") << 12 << 39 << "Rede kVAr Total";
        // The accented letter is written as an escape, so the expected text does not depend on the
        // encoding in which this source is saved.
        QTest::newRow("mains power factor") << 12 << 43 << QStringLiteral("Rede FP M\u00e9dio");
        QTest::newRow("genset power factor") << 12 << 57 << QStringLiteral("GMG FP M\u00e9dio");
        QTest::newRow("Hz Rede") << 12 << 53 << "Hz Rede";
        QTest::newRow("I Rede") << 12 << 59 << "I Rede";
        // Indexes 102 and 103 lie beyond a 60-word block yet have names, because they stand for
        // derived values and not for stored words.
        QTest::newRow("kVA W") << 12 << 102 << "GMG kVA W";
        QTest::newRow("mains kVA") << 12 << 103 << "Rede kVA R";
        // An index may hold a readable value and still have no name, as 58 does. The list also
        // covers both ends, -1 and 104.
        for (int index : {-1, 0, 1, 12, 16, 31, 50, 54, 58, 60, 99, 104})
            QTest::addRow("%d has no name", index) << 12 << index << "";
    }
    void registerNames()
    {
        QFETCH(int, product);
        QFETCH(int, index);
        const TControllerRegisters registers(Block(60, {{0, quint16(product)}}));
        QTEST(registers.GetRegisterName(index), "name");
    }

    // A bit number outside 0 to 15 must read as clear even when the word is 0xFFFF. Shifting by a
    // negative count is undefined in C++, so the range has to be checked before the shift.
    void ledAndStatusBits_data()
    {
        QTest::addColumn<int>("word");
        QTest::addColumn<int>("bit");
        QTest::addColumn<bool>("set");
        QTest::newRow("bit 0 set") << 0x0001 << 0 << true;
        QTest::newRow("bit 0 clear") << 0xFFFE << 0 << false;
        QTest::newRow("bit 15 set") << 0x8000 << 15 << true;
        QTest::newRow("bit 7 of 0x0080") << 0x0080 << 7 << true;
        QTest::newRow("bit 16 of any word") << 0xFFFF << 16 << false;
        QTest::newRow("bit 31 of any word") << 0xFFFF << 31 << false;
        QTest::newRow("negative bit") << 0xFFFF << -1 << false;
    }
    void ledAndStatusBits()
    {
        QFETCH(int, word);
        QFETCH(int, bit);
        QFETCH(bool, set);
        // The two wrapper types are tested directly first, then through the record, so a failure
        // shows whether the bit test or the choice of register is at fault.
        QCOMPARE(TControllerLeds(quint16(word)).GetBit(bit), set);
        QCOMPARE(TControllerStatus(quint16(word)).GetBit(bit), set);
        // The record takes them from registers 16 and 17.
        const TControllerRegisters registers(Block(28, {{16, quint16(word)}, {17, quint16(word)}}));
        QCOMPARE(registers.LEDs_Status().GetBit(bit), set);
        QCOMPARE(registers.Controller_Status().GetBit(bit), set);
    }

    // Each mask has 32 bits but is sent as two words, high word first: 18 and 19 for warnings, 20
    // and 21 for faults. The name for a bit comes from the product's name group.
    void alarmLists_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<quint32>("faultMask");
        QTest::addColumn<quint32>("warningMask");
        QTest::addColumn<QStringList>("faults");
        QTest::addColumn<QStringList>("warnings");

        QTest::newRow("nothing active") << 1 << 0u << 0u << QStringList() << QStringList();
        QTest::newRow("warning bit 16 from register 18")
            << 1 << 0u << 0x00010000u << QStringList()
            << QStringList{QStringLiteral("Erro de Sequ\u00eancia de Fase de Rede")};
        QTest::newRow("fault bit 0")
            << 2 << 1u << 0u << QStringList{QStringLiteral("Chave de Grupo n\u00e3o Fecha")} << QStringList();
        // Bit 26 is the last one listed. A reserved name is still a name, so the active bit shows
        // up as RESERVADO and is not skipped.
        QTest::newRow("fault bit 26 is listed") << 12 << (1u << 26) << 0u << QStringList{"RESERVADO"} << QStringList();
        QTest::newRow("fault bit 27 alone gives nothing") << 12 << (1u << 27) << 0u << QStringList() << QStringList();
        // The mask 0xF8000000 sets exactly bits 27 to 31, so both lists must stay empty.
        QTest::newRow("bits 27 to 31 never listed") << 9 << 0xF8000000u << 0xF8000000u << QStringList() << QStringList();
        // The fault mask 0x00200009 sets bits 0, 3 and 21, and the warning mask 0x00000104 sets
        // bits 2 and 8. The names must come in that order, lowest bit first.
        QTest::newRow("ascending order, group D")
            << 9 << 0x00200009u << 0x00000104u
            << QStringList{QStringLiteral("Chave de Grupo n\u00e3o Fecha"), "Falha Externa 1", "PERDA SENSOR PRESSAO"}
            << QStringList{"Perda da J1939", QStringLiteral("Erro no Sensor de Press\u00e3o")};
        // The same bit under products 13 and 12 gives two different names, which shows that the
        // product selects the table.
        QTest::newRow("fault bit 13 of 13") << 13 << (1u << 13) << 0u << QStringList{"RESERVADO"} << QStringList();
        QTest::newRow("fault bit 13 of 12")
            << 12 << (1u << 13) << 0u << QStringList{QStringLiteral("Sem Combust\u00edvel")} << QStringList();
        // A product without names still gets one entry for each active bit, only with empty text.
        // Bits 0 and 3 give two empty strings, so the size of the list still counts the active
        // alarms.
        QTest::newRow("product 8 lists empty names")
            << 8 << 0x00000009u << 0x00010000u << QStringList{"", ""} << QStringList{""};
        QTest::newRow("product without controller data") << 32767 << 2u << 0u << QStringList{""} << QStringList();
    }
    void alarmLists()
    {
        QFETCH(int, product);
        QFETCH(quint32, faultMask);
        QFETCH(quint32, warningMask);
        // Splits each mask the way the block carries it. A warning mask of 0x00010000 puts 1 in
        // register 18 and 0 in register 19; swapping the halves would turn bit 16 into bit 0.
        const TControllerRegisters registers(Block(60, {{0, quint16(product)},
                                                        {18, quint16(warningMask >> 16)},
                                                        {19, quint16(warningMask)},
                                                        {20, quint16(faultMask >> 16)},
                                                        {21, quint16(faultMask)}}));
        QTEST(registers.GetFaults_List(), "faults");
        QTEST(registers.GetWarnings_List(), "warnings");
    }

    void everyMaskBitSet()
    {
        const TControllerRegisters registers(
            Block(30, {{0, 5}, {18, 0xFFFF}, {19, 0xFFFF}, {20, 0xFFFF}, {21, 0xFFFF}}));
        // With each bit from 0 to 26 active, a name's position in the list equals its bit number.
        // That is why at(4) below can be read as bit 4 and at(26) as the last listed bit.
        QCOMPARE(registers.GetFaults_List().size(), 27);
        QCOMPARE(registers.GetWarnings_List().size(), 27);
        QCOMPARE(registers.GetFaults_List().at(4), QStringLiteral("Erro de Sequ\u00eancia de Fase GMG"));
        QCOMPARE(registers.GetWarnings_List().at(26), QString("RESERVADO"));
    }

    // Apparent power is the square root of active squared plus reactive squared, rounded to a
    // whole number. For 30 and 40 that is the root of 2500, so 50. Signs drop out through
    // squaring, but only if the words were read as signed first.
    void derivedApparentPowers_data()
    {
        QTest::addColumn<int>("active");
        QTest::addColumn<int>("reactive");
        QTest::addColumn<float>("apparent");
        QTest::newRow("3-4-5") << 30 << 40 << 50.0f;
        QTest::newRow("negative active") << -30 << 40 << 50.0f;
        QTest::newRow("both negative") << -30 << -40 << 50.0f;
        QTest::newRow("zero") << 0 << 0 << 0.0f;
        QTest::newRow("1.414 rounds down") << 1 << 1 << 1.0f;
        QTest::newRow("3.606 rounds up") << 2 << 3 << 4.0f;
        QTest::newRow("4.472 rounds down") << 4 << 2 << 4.0f;
        QTest::newRow("largest positive") << 32767 << 32767 << 46340.0f;
        // The two squares add up to 2147483648, one more than a signed 32-bit int can hold, so the
        // sum must be formed in a wider type or in floating point.
        QTest::newRow("largest negative") << -32768 << -32768 << 46341.0f;
        // Just below a half: single precision would take them for n + 0.5.
        QTest::newRow("36913.4999966") << 32729 << 17071 << 36913.0f;
        // The squares sum to 1420121540, a quarter below 37684.5 squared. Floats of this size are
        // 1/256 apart, so in single precision the root becomes exactly 37684.5 and would round up
        // to 37685. The calculation has to stay in double until after rounding.
        QTest::newRow("37684.4999967") << -32738 << 18664 << 37684.0f;
        QTest::newRow("45985.4999973") << 32723 << -32309 << 45985.0f;
    }
    void derivedApparentPowers()
    {
        QFETCH(int, active);
        QFETCH(int, reactive);
        QFETCH(float, apparent);
        // Each derived index from its own active and reactive register.
        const struct { int index, activeRegister, reactiveRegister; } derived[] = {
            {100, 32, 36}, {101, 33, 37}, {102, 34, 38}, {103, 35, 39}};
        // Only one pair of registers is filled at a time, so a derived value that read another
        // pair would give 0 instead of the expected result.
        for (const auto &d : derived) {
            const TControllerRegisters registers(
                Block(60, {{d.activeRegister, Signed(active)}, {d.reactiveRegister, Signed(reactive)}}));
            QCOMPARE(registers.GetRegisterValueByIndex(d.index), apparent);
            // Picks a derived value whose registers were left at 0: V when U is under test,
            // otherwise U. It must stay 0, which shows that the pairs do not mix.
            const float others = d.index == 100 ? registers.GetGMG_kVA_V() : registers.GetGMG_kVA_U();
            QCOMPARE(others, 0.0f);
        }
        // Fills all four pairs at once and reads them through the named getters, which must agree
        // with the results by index.
        const TControllerRegisters all(Block(60, {{32, Signed(active)}, {36, Signed(reactive)},
                                                  {33, Signed(active)}, {37, Signed(reactive)},
                                                  {34, Signed(active)}, {38, Signed(reactive)},
                                                  {35, Signed(active)}, {39, Signed(reactive)}}));
        QCOMPARE(all.GetGMG_kVA_U(), apparent);
        QCOMPARE(all.GetGMG_kVA_V(), apparent);
        QCOMPARE(all.GetGMG_kVA_W(), apparent);
        QCOMPARE(all.GetMains_kVA(), apparent);
    }

    // Either mask can raise a flag, and which bit does so depends on the product's names. Bit 21
    // raises the pressure flag for product 9 but not for product 1, where that bit is reserved.
    void problemFlags_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<quint32>("faultMask");
        QTest::addColumn<quint32>("warningMask");
        QTest::addColumn<bool>("pressure");
        QTest::addColumn<bool>("temperature");
        QTest::newRow("nothing") << 1 << 0u << 0u << false << false;
        QTest::newRow("low oil pressure fault") << 1 << (1u << 12) << 0u << true << false;
        QTest::newRow("high temperature fault") << 1 << (1u << 17) << 0u << false << true;
        // Product 9 names this fault PERDA SENSOR PRESSAO, in capitals and without accents, while
        // other pressure names are in mixed case with accents. Both spellings have to be
        // recognised.
        QTest::newRow("pressure sensor lost, upper case") << 9 << (1u << 21) << 0u << true << false;
        QTest::newRow("temperature sensor lost, upper case") << 302 << (1u << 22) << 0u << false << true;
        QTest::newRow("pressure switch warning") << 12 << 0u << (1u << 9) << true << false;
        QTest::newRow("pressure sensor warning") << 12 << 0u << (1u << 8) << true << false;
        QTest::newRow("no temperature sensor warning") << 5 << 0u << (1u << 10) << false << true;
        // One flag comes from the fault mask and the other from the warning mask, so the two
        // sources must be combined for each flag.
        QTest::newRow("both") << 5 << (1u << 12) << (1u << 11) << true << true;
        QTest::newRow("no oil sensor is neither") << 5 << 0u << (1u << 7) << false << false;
        QTest::newRow("bit 21 of group A is reserved") << 1 << (1u << 21) << 0u << false << false;
        // All bits are set, yet both flags stay false because product 8 has no names to match.
        QTest::newRow("product 8 has no names") << 8 << 0xFFFFFFFFu << 0xFFFFFFFFu << false << false;
    }
    void problemFlags()
    {
        QFETCH(int, product);
        QFETCH(quint32, faultMask);
        QFETCH(quint32, warningMask);
        const TControllerRegisters registers(Block(30, {{0, quint16(product)},
                                                        {18, quint16(warningMask >> 16)},
                                                        {19, quint16(warningMask)},
                                                        {20, quint16(faultMask >> 16)},
                                                        {21, quint16(faultMask)}}));
        QTEST(registers.GetHasPressureProblem(), "pressure");
        QTEST(registers.GetHasTemperatureProblem(), "temperature");
    }

    // Three words hold the clock, two bytes each. Register 25 has the month above the day, 26 the
    // hour above the year, and 27 the second above the minute. So 0x0C1F is 31 December, and 30 <<
    // 8 | 5 is minute 5, second 30. An invalid date gives "-" and an invalid time " - ", each
    // without affecting the other.
    void dateAndTime_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("dayMonth");
        QTest::addColumn<int>("yearHour");
        QTest::addColumn<int>("minuteSecond");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");

        const QString c = "C";
        QTest::newRow("31/12/23 10:05:30") << 28 << 0x0C1F << (10 << 8 | 23) << (30 << 8 | 5) << c << "31/12/23" << "10:05:30";
        QTest::newRow("day 0") << 28 << 0x0C00 << 23 << 0 << c << "-" << "00:00:00";
        QTest::newRow("month 13") << 28 << 0x0D01 << 23 << 0 << c << "-" << "00:00:00";
        QTest::newRow("month 0") << 28 << 0x0001 << 23 << 0 << c << "-" << "00:00:00";
        // Year 0 counts as no date, even though the day and month are valid.
        QTest::newRow("year 0") << 28 << 0x0101 << 0 << 0 << c << "-" << "00:00:00";
        QTest::newRow("29 February of year 24") << 28 << 0x021D << 24 << 0 << c << "29/02/24" << "00:00:00";
        QTest::newRow("29 February of year 23") << 28 << 0x021D << 23 << 0 << c << "-" << "00:00:00";
        // Years count from 2000. Year 24 is 2024, a leap year, but year 100 is 2100, which is not,
        // so 29 February does not exist there.
        QTest::newRow("29 February of year 100") << 28 << 0x021D << 100 << 0 << c << "-" << "00:00:00";
        // Year 255 is 2255 and is shown by its last two digits, 55.
        QTest::newRow("year 255 prints two digits") << 28 << 0x0101 << 255 << 0 << c << "01/01/55" << "00:00:00";
        QTest::newRow("31 April") << 28 << 0x041F << 23 << 0 << c << "-" << "00:00:00";
        QTest::newRow("hour 24") << 28 << 0x0101 << (24 << 8 | 23) << 0 << c << "01/01/23" << " - ";
        QTest::newRow("23:59:59") << 28 << 0x0101 << (23 << 8 | 23) << (59 << 8 | 59) << c << "01/01/23" << "23:59:59";
        QTest::newRow("minute 60") << 28 << 0x0101 << 23 << 60 << c << "01/01/23" << " - ";
        QTest::newRow("second 60") << 28 << 0x0101 << 23 << (60 << 8) << c << "01/01/23" << " - ";
        QTest::newRow("German separators") << 28 << 0x0C1F << (10 << 8 | 23) << (30 << 8 | 5) << "de_DE" << "31.12.23" << "10:05:30";
        // The locale affects the date and time separators independently: German changes only the
        // date, Finnish both. The order of the fields and the two-digit form stay the same.
        QTest::newRow("Finnish separators") << 28 << 0x0C1F << (10 << 8 | 23) << (30 << 8 | 5) << "fi_FI" << "31.12.23" << "10.05.30";
        QTest::newRow("Brazilian separators") << 28 << 0x0C1F << (10 << 8 | 23) << (30 << 8 | 5) << "pt_BR" << "31/12/23" << "10:05:30";
        // Blocks too short for the clock registers have no date or time.
        QTest::newRow("25 words") << 25 << 0 << 0 << 0 << c << "-" << " - ";
        QTest::newRow("26 words") << 26 << 0x0C1F << 0 << 0 << c << "-" << " - ";
        // With 27 words the last index is 26. The date needs registers 25 and 26 and is complete,
        // while the time also needs 27 and is not.
        QTest::newRow("27 words") << 27 << 0x0C1F << 23 << 0 << c << "31/12/23" << " - ";
    }
    void dateAndTime()
    {
        QFETCH(int, length);
        QFETCH(int, dayMonth);
        QFETCH(int, yearHour);
        QFETCH(int, minuteSecond);
        QFETCH(QString, locale);
        // Set before the record is built and before it is read, so the result is the same
        // whichever of the two steps uses the locale.
        QLocale::setDefault(QLocale(locale));
        QVector<quint16> block(length, 0);
        const int words[] = {dayMonth, yearHour, minuteSecond};
        // Copies only the clock words that fit. A 26-word block takes the first one and a 25-word
        // block none, where writing all three would run past the end.
        for (int i = 0; i < 3 && 25 + i < length; ++i)
            block[25 + i] = quint16(words[i]);
        const TControllerRegisters registers(block);
        QTEST(registers.Date_As_String(), "date");
        QTEST(registers.Time_As_String(), "time");
    }

    // The value 0x0207 has bits 0, 1, 2 and 9 set. Shorter blocks have no register 54, and each
    // flag must then be false.
    void configFlags_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("bit");
        QTest::addColumn<bool>("set");
        // Register 54 holds 0x0207 wherever the block has it.
        QTest::newRow("60 words, fuel sensor") << 60 << 0 << true;
        QTest::newRow("60 words, pressure sensor") << 60 << 1 << true;
        QTest::newRow("60 words, temperature sensor") << 60 << 2 << true;
        QTest::newRow("60 words, bit 3") << 60 << 3 << false;
        QTest::newRow("60 words, three-phase") << 60 << 9 << true;
        QTest::newRow("60 words, bit 16") << 60 << 16 << false;
        // With 55 words, index 54 is the last one, so this is the shortest block that has the
        // flags; the next row is one word shorter.
        QTest::newRow("55 words") << 55 << 9 << true;
        QTest::newRow("54 words lack register 54") << 54 << 9 << false;
        QTest::newRow("31 words") << 31 << 0 << false;
        QTest::newRow("30 words") << 30 << 0 << false;
        QTest::newRow("28 words") << 28 << 0 << false;
    }
    void configFlags()
    {
        QFETCH(int, length);
        QFETCH(int, bit);
        // The other words are all 0xFFFF, so reading any register but 54 would return true and
        // fail the rows that expect false.
        QVector<quint16> block(length, 0xFFFF);
        if (length > 54)
            block[54] = 0x0207;
        QTEST(TControllerRegisters(block).GetConfigFlag(bit), "set");
    }

    // Covers all sixteen bits for a 30-word block, where the rows above try only bit 0.
    void configFlagsAreFalseForShortBlocksWhateverTheyHold()
    {
        // Word 30 and below of a 30-word block are no configuration bits.
        const TControllerRegisters registers(QVector<quint16>(30, 0xFFFF));
        for (int bit = 0; bit < 16; ++bit)
            QVERIFY(!registers.GetConfigFlag(bit));
    }

    // The value 0x2A15 has bits 0, 2, 4, 9, 11 and 13 set. Inputs start at bit 0, while output n
    // is at bit 8 + n, so output 5 is bit 13.
    void auxInputBits_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("bit");
        QTest::addColumn<bool>("set");
        // Register 55 holds 0x2A15 wherever the block has it.
        QTest::newRow("input 0") << 60 << 0 << true;
        QTest::newRow("input 1") << 60 << 1 << false;
        QTest::newRow("input 4") << 60 << 4 << true;
        QTest::newRow("output 1 (bit 9)") << 60 << 9 << true;
        QTest::newRow("output 5 (bit 13)") << 60 << 13 << true;
        QTest::newRow("bit 16") << 60 << 16 << false;
        QTest::newRow("negative bit") << 60 << -1 << false;
        QTest::newRow("30 words have no register 55") << 30 << 0 << false;
    }
    void auxInputBits()
    {
        QFETCH(int, length);
        QFETCH(int, bit);
        // As in configFlags, the filler of 0xFFFF exposes a read from the wrong register. It also
        // makes the 30-word row fail if a missing register were replaced by some other word.
        QVector<quint16> block(length, 0xFFFF);
        if (length > 55)
            block[55] = 0x2A15;
        QTEST(TControllerRegisters(block).GetAuxInputBit(bit), "set");
    }

    void completeness_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("complete");
        // Complete means exactly 60 words. A block of 61 is rejected just like one of 59, so the
        // check is for equality and not for a minimum.
        for (int length : {0, 3, 25, 28, 30, 59, 61})
            QTest::addRow("%d words", length) << length << false;
        QTest::newRow("60 words") << 60 << true;
    }
    void completeness()
    {
        QFETCH(int, length);
        QTEST(TControllerRegisters(QVector<quint16>(length, 1)).IsTheCompleteVersion(), "complete");
    }

    // Every reading of a block the server may send, however short, is defined:
    // registers it lacks read as 0.
    void shortBlocksReadSafely_data()
    {
        QTest::addColumn<int>("length");
        for (int length : {0, 1, 3, 21, 22, 25, 28, 30, 59, 60, 61})
            QTest::addRow("%d words", length) << length;
    }
    void shortBlocksReadSafely()
    {
        QFETCH(int, length);
        QVector<quint16> block(length, 0);
        // Gives each word its own nonzero value, so a read that is off by one returns a visibly
        // wrong number.
        for (int i = 0; i < length; ++i)
            block[i] = quint16(i + 1);
        if (length > 0)
            block[0] = 12;
        const TControllerRegisters registers(block);
        for (int index = -5; index < 110; ++index) {
            const float value = registers.GetRegisterValueByIndex(index);
            // Beyond the block, values must be 0, except for 100 to 103, which are calculated and
            // not stored. For a short block these four match neither branch, so here they only
            // have to return.
            if (index < 0 || (index >= length && (index < 100 || index > 103)))
                QCOMPARE(value, 0.0f);
            else if (index < length)
                QCOMPARE(value, float(block.at(index)));
            registers.GetRegisterName(index);
        }
        QCOMPARE(registers.GetProduct(), quint16(length > 0 ? 12 : 0));
        // Word 16 holds 17 and word 17 holds 18, so bit 0 of the first and bit 1 of the second are
        // set whenever the block reaches them. The length test comes first because at() must not
        // be called with an index past the end.
        QCOMPARE(registers.LEDs_Status().GetBit(0), length > 16 && (block.at(16) & 1));
        QCOMPARE(registers.Controller_Status().GetBit(1), length > 17 && (block.at(17) & 2));
        // The results are dropped on purpose: these calls only have to finish without reading
        // outside the block. The bits run one past each end of the valid range.
        for (int bit = -1; bit < 17; ++bit) {
            registers.GetConfigFlag(bit);
            registers.GetAuxInputBit(bit);
        }
        registers.Date_As_String();
        registers.Time_As_String();
        registers.GetHasPressureProblem();
        registers.GetHasTemperatureProblem();
        // The mains value needs registers 35 and 39. The tested lengths below 40 go up to 30 and
        // have neither, so the result must be 0.
        if (length < 40) {
            QCOMPARE(registers.GetMains_kVA(), 0.0f);
        }
    }

    // The words after the product are 0xFFFF, so any lookup that wrongly fell back to one of them
    // would show set bits, alarms or a date. Register 8 is absent but still has its name, because
    // names need only the product and the index.
    void threeWordBlock()
    {
        const TControllerRegisters registers(QVector<quint16>{302, 0xFFFF, 0xFFFF});
        QCOMPARE(registers.GetProduct_ID(), PID_302);
        QCOMPARE(registers.GetRegisterValueByIndex(2), 65535.0f);
        QCOMPARE(registers.GetRegisterValueByIndex(3), 0.0f);
        QVERIFY(!registers.LEDs_Status().GetBit(0));
        QVERIFY(registers.GetFaults_List().isEmpty());
        QVERIFY(registers.GetWarnings_List().isEmpty());
        QCOMPARE(registers.Date_As_String(), QString("-"));
        QCOMPARE(registers.Time_As_String(), QString(" - "));
        QCOMPARE(registers.GetRegisterName(8), QString("I-GMG U"));
        QCOMPARE(registers.GetGMG_kVA_U(), 0.0f);
    }

    // Works on the one global record, so its first checks hold only while no earlier test has
    // assigned to it. It is reset at the end to leave it empty again.
    void processWideRecordStartsEmpty()
    {
        QCOMPARE(Current_Controller_Registers.GetProduct_ID(), PID_NONE);
        QVERIFY(Current_Controller_Registers.GetFaults_List().isEmpty());
        QVERIFY(!Current_Controller_Registers.GetConfigFlag(9));
        Current_Controller_Registers = TControllerRegisters(Block(60, {{0, 11}, {54, 1 << 9}}));
        QCOMPARE(Current_Controller_Registers.GetProduct_ID(), PID_11);
        QVERIFY(Current_Controller_Registers.GetConfigFlag(9));
        Current_Controller_Registers = TControllerRegisters();
    }

    // Equal data pointers mean that the lists are built once and then shared, not rebuilt for each
    // call or copy. Fault bit 0 is set so that there is a real entry to share; two empty lists
    // could compare equal without proving anything. Reading through constData avoids the detach
    // that a non-const data call could cause.
    void copiesShareTheirNames()
    {
        const TControllerRegisters original(Block(30, {{0, 1}, {21, 1}}));
        const TControllerRegisters copy = original;
        QCOMPARE(copy.GetFaults_List(), original.GetFaults_List());
        QVERIFY(copy.GetFaults_List().constData() == original.GetFaults_List().constData());
    }

    // Random and truncated blocks: nothing reads out of bounds.
    void randomBlocks()
    {
        // The fixed seed gives the same blocks on each run, so a failure can be reproduced.
        QRandomGenerator random(424242);
        for (int round = 0; round < 3000; ++round) {
            // Lengths run from 0 to 69, so blocks occur on both sides of the full 60 words.
            QVector<quint16> block(int(random.bounded(70)));
            for (quint16 &word : block)
                word = quint16(random.bounded(65536));
            // A random 16-bit word would seldom be a known product, so about half of the blocks
            // get a number from 0 to 16. That way the paths that depend on the product are
            // exercised as well. An empty block has no word 0 to set.
            if (!block.isEmpty() && random.bounded(2))
                block[0] = quint16(random.bounded(17));
            const TControllerRegisters registers(block);
            QVERIFY(registers.GetFaults_List().size() <= 27);
            QVERIFY(registers.GetWarnings_List().size() <= 27);
            for (int index = -1; index < 105; ++index)
                registers.GetRegisterValueByIndex(index);
            for (int bit = 0; bit < 17; ++bit) {
                // A set flag is possible only if register 54 exists, so in a block of 54 words or
                // fewer each flag must be false whatever the words hold.
                QVERIFY(!registers.GetConfigFlag(bit) || block.size() > 54);
                registers.GetAuxInputBit(bit);
            }
            registers.Date_As_String();
            registers.Time_As_String();
            registers.GetHasPressureProblem();
            registers.GetHasTemperatureProblem();
        }
    }
};

// No application object is created; the locale and string functions used here work without one.
QTEST_APPLESS_MAIN(tst_ControllerRegisters)
#include "tst_ControllerRegisters.moc"
