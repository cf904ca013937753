/*
 * Checks the conversions between a 16-bit register word and what an editor row presents: scaled
 * numbers, list positions, times of day and dates. Qt Test runs a slot once for each row that its
 * _data partner adds, so a new case is usually one more row. Several tests also convert the result
 * back and expect the starting word. Words and enum values travel as int columns and are cast at
 * the call, because QFETCH must name the very type the column was added with. The class has no
 * fields, so no test depends on another having run.
 */
#include "Params.Reg.Values.h"

#include <QTest>

// What the editor rows show for a raw word and what they write back.
class tst_RegValues : public QObject
{
    Q_OBJECT

private slots:
    void numberShown_data()
    {
        QTest::addColumn<int>("raw");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("shown");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text"); // in Portuguese
        QTest::newRow("frequency") << 600 << 0.1 << 60.0 << 1 << "60,0";
        QTest::newRow("hundredths") << 150 << 0.01 << 1.5 << 2 << "1,50";
        QTest::newRow("times five") << 20 << 5.0 << 100.0 << 0 << "100";
        QTest::newRow("times ten") << 25 << 10.0 << 250.0 << 0 << "250";
        QTest::newRow("plain") << 380 << 1.0 << 380.0 << 0 << "380";
        // 65535 * 0.1 = 6553.5, the highest value a word reaches at this scale and one long enough
        // for a thousands separator to appear.
        QTest::newRow("largest word, no group separator") << 65535 << 0.1 << 6553.5 << 1 << "6553,5";
    }
    void numberShown()
    {
        QFETCH(int, raw);
        QFETCH(double, scale);
        QFETCH(double, shown);
        QFETCH(int, decimals);
        QLocale portuguese(QLocale::Portuguese, QLocale::Brazil);
        // Brazilian Portuguese groups thousands with a point, as in 6.553,5, while the table
        // expects 6553,5.
        portuguese.setNumberOptions(QLocale::OmitGroupSeparator);
        // QCOMPARE on doubles is fuzzy, so a tiny binary rounding error in the scaled value does
        // not fail the row.
        QCOMPARE(SpinShownValue(quint16(raw), scale), shown);
        QCOMPARE(SpinDecimals(scale), decimals);
        QTEST(SpinShownText(shown, decimals, portuguese), "text");
        // The way back starts from the table's value, not from the result above, so each direction
        // is checked on its own.
        QCOMPARE(SpinRawValue(shown, scale), quint16(raw));
    }

    // Every word comes back from what the number editor shows for it.
    void numberRoundTrip_data()
    {
        QTest::addColumn<double>("scale");
        for (double scale : {0.01, 0.1, 1.0, 5.0, 10.0})
            QTest::newRow(qPrintable(QString::number(scale))) << scale;
    }
    void numberRoundTrip()
    {
        QFETCH(double, scale);
        // The counter must be wider than 16 bits: a quint16 is never above 0xFFFF, so the loop
        // would not end.
        for (int raw = 0; raw <= 0xFFFF; ++raw) {
            const double shown = SpinShownValue(quint16(raw), scale);
            // Scales such as 0.1 have no exact binary form, so a conversion that cut off the
            // quotient instead of rounding it could return the word below. QFAIL leaves the slot
            // at the first mismatch and names the word, which the row name alone would not tell.
            if (SpinRawValue(shown, scale) != raw)
                QFAIL(qPrintable(QStringLiteral("raw %1 came back as %2").arg(raw).arg(SpinRawValue(shown, scale))));
        }
    }

    // Values outside the word stop at its limits. A bare 16-bit cast would wrap instead, turning
    // -5 into 65531 and 70000 into 4464.
    void numberRawHeldToWord()
    {
        QCOMPARE(SpinRawValue(-5, 1.0), quint16(0));
        QCOMPARE(SpinRawValue(70000, 1.0), quint16(0xFFFF));
    }

    // The step expected is the larger of increment and scale. With scale 5, a step of 1 from 100
    // would show 101, and 101 / 5 = 20.2 lies between two words.
    void step_data()
    {
        QTest::addColumn<double>("increment");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("step");
        QTest::newRow("scale 5 steps by 5") << 1.0 << 5.0 << 5.0;
        QTest::newRow("scale 10 steps by 10") << 1.0 << 10.0 << 10.0;
        QTest::newRow("a larger increment stays") << 50.0 << 10.0 << 50.0;
        QTest::newRow("frequencies keep their step") << 0.1 << 0.1 << 0.1;
        QTest::newRow("scale 1") << 1.0 << 1.0 << 1.0;
    }
    void step()
    {
        QFETCH(double, increment);
        QFETCH(double, scale);
        QTEST(SpinStep(increment, scale), "step");
    }

    // The nearest multiple of 5 is kept: a remainder of 2 goes down (52 to 50) and one of 3 goes
    // up (53 to 55). Whole numbers never fall halfway.
    void roundToFive_data()
    {
        QTest::addColumn<int>("typed");
        QTest::addColumn<int>("kept");
        QTest::newRow("52") << 52 << 50;
        QTest::newRow("53") << 53 << 55;
        QTest::newRow("57") << 57 << 55;
        QTest::newRow("58") << 58 << 60;
        QTest::newRow("60") << 60 << 60;
        QTest::newRow("0") << 0 << 0;
    }
    void roundToFive()
    {
        QFETCH(int, typed);
        QTEST(RoundToFive(typed), "kept");
    }

    // The index is raw minus start, so raw 2 with start 1 is item 1. Anything outside 0 to count -
    // 1 gives -1.
    void listIndex_data()
    {
        QTest::addColumn<int>("raw");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("index");
        QTest::newRow("start 1, raw 2") << 2 << 1 << 3 << 1;
        QTest::newRow("start 1, raw 1") << 1 << 1 << 3 << 0;
        // 0 - 1 would be 65535 if kept in 16 bits; the expected answer is -1, not a large index.
        QTest::newRow("below the start") << 0 << 1 << 3 << -1;
        QTest::newRow("beyond the list") << 4 << 1 << 3 << -1;
        QTest::newRow("last item") << 2 << 0 << 3 << 2;
        QTest::newRow("largest word") << 0xFFFF << 0 << 3 << -1;
        QTest::newRow("empty list") << 0 << 0 << 0 << -1;
    }
    void listIndex()
    {
        QFETCH(int, raw);
        QFETCH(int, start);
        QFETCH(int, count);
        QFETCH(int, index);
        QCOMPARE(ListIndexOf(quint16(raw), quint16(start), count), index);
        // -1 stands for no item, so only a found index has a raw word to go back to.
        if (index >= 0)
            QCOMPARE(ListRawOf(index, quint16(start)), quint16(raw));
    }

    void timeLayouts_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<int>("time");
        QTest::addColumn<int>("date");
        const int M = int(TTimeLayout::Minutes), P = int(TTimeLayout::Packed), N = int(TTimeLayout::None);
        const int A = int(TDateLayout::A), B = int(TDateLayout::B);
        // Product 6 alone is Packed, and 12, 15 and 302 alone use date layout A. The last four
        // rows, like product 10, have no time layout yet still expect date layout B.
        const QList<std::tuple<int, int, int>> rows = {
            {1, M, B}, {5, M, B}, {6, P, B}, {7, M, B}, {9, M, B}, {10, N, B}, {11, M, B}, {12, M, A},
            {13, M, B}, {14, M, B}, {15, M, A}, {302, M, A}, {0, N, B}, {2, N, B}, {8, N, B}, {16, N, B},
        };
        for (const auto &[product, time, date] : rows)
            QTest::newRow(qPrintable(QString::number(product))) << product << time << date;
    }
    void timeLayouts()
    {
        QFETCH(int, product);
        QTEST(int(TimeLayoutOf(quint16(product))), "time");
        QTEST(int(DateLayoutOf(quint16(product))), "date");
    }

    // The rows' encodings and the model table describe the eight frame
    // products alike.
    void layoutsAgreeWithModelTable_data()
    {
        QTest::addColumn<int>("product");
        for (int product : {1, 5, 9, 10, 12, 13, 15, 302})
            QTest::newRow(qPrintable(QString::number(product))) << product;
    }
    void layoutsAgreeWithModelTable()
    {
        QFETCH(int, product);
        const TFrameProductModel &model = FrameProductModel(quint16(product));
        // Confirms that the entry returned belongs to the product asked for, before its encodings
        // are compared.
        QCOMPARE(int(model.FrameProduct), product);
        // The two sides use different types, so each line compares two yes-or-no answers and fails
        // if only one side has the encoding. None of these eight products is Packed in the
        // timeLayouts table.
        QCOMPARE(TimeLayoutOf(quint16(product)) == TTimeLayout::Minutes, model.TimeEncoding == TIME_ENCODING_M);
        QCOMPARE(TimeLayoutOf(quint16(product)) == TTimeLayout::None, model.TimeEncoding == TIME_ENCODING_NONE);
        QCOMPARE(DateLayoutOf(quint16(product)) == TDateLayout::A, model.DateEncoding == DATE_ENCODING_A);
        QCOMPARE(DateLayoutOf(quint16(product)) == TDateLayout::B, model.DateEncoding == DATE_ENCODING_B);
    }

    void decodeTime_data()
    {
        QTest::addColumn<int>("raw");
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("shown"); // empty: no time of day
        const int M = int(TTimeLayout::Minutes), P = int(TTimeLayout::Packed), N = int(TTimeLayout::None);
        QTest::newRow("minutes 450") << 450 << M << "07:30";
        QTest::newRow("minutes 0") << 0 << M << "00:00";
        QTest::newRow("minutes 1439") << 1439 << M << "23:59";
        // A day has 1440 minutes, numbered 0 to 1439, so this is the first word past the end.
        QTest::newRow("minutes 1440") << 1440 << M << "";
        QTest::newRow("minutes 0xFFFF") << 0xFFFF << M << "";
        // The hour starts at bit 6 and the minute fills the low six bits: 0x01DE = 478 = 7 * 64 +
        // 30.
        QTest::newRow("packed 0x01DE") << 0x01DE << P << "07:30";
        QTest::newRow("packed hour 24") << (24 << 6) << P << "";
        // 60 fits in six bits but is no minute, so the field's width alone does not make a word
        // valid.
        QTest::newRow("packed minute 60") << 60 << P << "";
        // Bit 11 lies above the five bits an hour needs; ignoring it would read this word as
        // 00:00.
        QTest::newRow("packed stray bits") << 0x0800 << P << "";
        QTest::newRow("no layout") << 450 << N << "";
    }
    void decodeTime()
    {
        QFETCH(int, raw);
        QFETCH(int, layout);
        QFETCH(QString, shown);
        const std::optional<QTime> time = DecodeTime(quint16(raw), TTimeLayout(layout));
        QCOMPARE(time.has_value(), !shown.isEmpty());
        if (time) {
            QCOMPARE(TimeText(*time), shown);
            QCOMPARE(EncodeTime(*time, TTimeLayout(layout)), quint16(raw));
        }
    }

    void encodeTime_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("raw");
        // 18 * 60 + 5 = 1085; the packed row below gives 1157 for the same time.
        QTest::newRow("minutes") << int(TTimeLayout::Minutes) << 1085;
        QTest::newRow("packed") << int(TTimeLayout::Packed) << 18 * 64 + 5;
        QTest::newRow("no layout") << int(TTimeLayout::None) << 0xFFFF;
    }
    void encodeTime()
    {
        QFETCH(int, layout);
        QTEST(int(EncodeTime(QTime(18, 5), TTimeLayout(layout))), "raw");
    }

    void decodeDate_data()
    {
        QTest::addColumn<int>("raw");
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("year");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("month");
        const int A = int(TDateLayout::A), B = int(TDateLayout::B);
        // Layout A holds the month in the high byte and the day in the low byte: 0x0C is 12 and
        // 0x19 is 25. The top bit set means disabled, as in 0x8501.
        QTest::newRow("A 25 December") << 0x0C19 << A << 2026 << true << true << 25 << 12;
        QTest::newRow("A disabled 1 May") << 0x8501 << A << 2026 << true << false << 1 << 5;
        QTest::newRow("A 0 is disabled 1 January") << 0 << A << 2026 << true << false << 1 << 1;
        QTest::newRow("A 0x8000 has no date") << 0x8000 << A << 2026 << false << false << 0 << 0;
        QTest::newRow("A month 13") << 0x0D01 << A << 2026 << false << false << 0 << 0;
        QTest::newRow("A 31 April") << 0x041F << A << 2026 << false << false << 0 << 0;
        // The word carries no year, so the one passed in decides whether 29 February exists.
        QTest::newRow("A 29 February, leap year") << 0x021D << A << 2028 << true << true << 29 << 2;
        QTest::newRow("A 29 February, common year") << 0x021D << A << 2026 << false << false << 0 << 0;
        // Layout B is 512 when enabled, plus day * 16, plus month: 537 = 512 + 16 + 9. Its flag
        // has the opposite sense to A's, where the set bit disables.
        QTest::newRow("B 1 September") << 537 << B << 2026 << true << true << 1 << 9;
        QTest::newRow("B disabled 25 December") << 25 * 16 + 12 << B << 2026 << true << false << 25 << 12;
        QTest::newRow("B 0 has no date") << 0 << B << 2026 << false << false << 0 << 0;
        QTest::newRow("B stray bits") << (0x400 | 537) << B << 2026 << false << false << 0 << 0;
    }
    void decodeDate()
    {
        QFETCH(int, raw);
        QFETCH(int, layout);
        QFETCH(int, year);
        QFETCH(bool, valid);
        const std::optional<TDayMonth> date = DecodeDate(quint16(raw), TDateLayout(layout), year);
        QCOMPARE(date.has_value(), valid);
        // Rows without a date hold 0 for day and month only as fillers, which must not be
        // compared.
        if (!date)
            return;
        QTEST(date->Enabled, "enabled");
        QTEST(date->Day, "day");
        QTEST(date->Month, "month");
        if (raw != 0) // the never-configured word reads as a date it does not hold
            QCOMPARE(EncodeDate(*date, TDateLayout(layout)), quint16(raw));
    }

    // Unchecking changes the flag alone and the day and month stay in the word: 0x0C19 becomes
    // 0x8C19 in A, and 924 becomes 412 in B.
    void encodeDate_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("raw");
        QTest::newRow("A unchecked") << int(TDateLayout::A) << false << 0x8C19;
        QTest::newRow("A checked") << int(TDateLayout::A) << true << 0x0C19;
        QTest::newRow("B checked") << int(TDateLayout::B) << true << 512 + 25 * 16 + 12;
        QTest::newRow("B unchecked") << int(TDateLayout::B) << false << 25 * 16 + 12;
    }
    void encodeDate()
    {
        QFETCH(int, layout);
        QFETCH(bool, enabled);
        QTEST(int(EncodeDate({enabled, 25, 12}, TDateLayout(layout))), "raw");
    }
};

// Starts a QCoreApplication without a GUI, so nothing tested here may create a widget. The moc
// include below is needed because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(tst_RegValues)
#include "tst_RegValues.moc"
