/*
 * Checks the functions that turn a controller's register block and its derived limits into what
 * the gauges show: scales, values, menu tables, captions, the hour meter and the panel's size,
 * plus the saved choice of gauges. Most tests come in pairs: a _data method fills a table of named
 * rows, and Qt Test runs the method of the same name once per row. The input is built by hand,
 * with Limits giving the derived values and Block the registers, so no controller takes part. The
 * tests of the saved choice share one INI file on disk, which is removed after each test or row.
 */
#include "Calvor.Controller.Models.h"
#include "Calvor.Controller.Registers.h"
#include "Status.Panel.GaugeMenus.h"
#include "uConfigIni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

// Stands in for the derived values of a controller. The numeric limits come from public fields
// that a test sets before the call; the other overrides return constants, as the interface needs
// them to be implemented.
class Limits : public IParamsDerivedValues
{
public:
    // squareScale overwrites three of these and leaves CurrentMax and Power at 100, on which its
    // worked kW example depends.
    qint64 MainsMax = 220, GensetMax = 220, CurrentMax = 100, Ratio = 100, Power = 100;

    QString Aux_Input_Function(int) const override { return {}; }
    bool Aux_Input_Logic(int) const override { return false; }
    QString Aux_Output_Function(int) const override { return {}; }
    int HasPressurestatConfigured() const override { return -1; }
    int HasThermostatConfigured() const override { return -1; }
    qint64 Mains_Voltage_Max() const override { return MainsMax; }
    qint64 Genset_Voltage_Max() const override { return GensetMax; }
    qint64 Genset_Current_Max() const override { return CurrentMax; }
    qint64 Genset_TC_Ratio() const override { return Ratio; }
    qint64 Nominal_Power() const override { return Power; }
};

// Builds a block of 60 zeroed words with the product code in word 0, then sets the given words by
// index. Valid indexes are 0 to 59, and a pair with index 0 would replace the product. Each value
// keeps its low 16 bits, the width of a register.
TControllerRegisters Block(int product, const QList<QPair<int, int>> &values = {})
{
    QVector<quint16> words(60, 0);
    words[0] = quint16(product);
    for (const auto &[index, value] : values)
        words[index] = quint16(value);
    return TControllerRegisters(words);
}

// The save and load calls take no path, so the tests must create, read and remove the file at the
// very path those calls use.
QString IniPath()
{
    return ConfigIniPath(QString::fromLatin1(CompanyFolderName));
}

} // namespace

// The gauge menus, their INI sections and the scales of the square gauges.
class tst_StatusPanelGauges : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        // Flush before removing: a choice still waiting to be written would otherwise outlive this
        // test and could reach the file the next one creates.
        FlushGaugeChoices();
        QFile::remove(IniPath());
    }

    void roundUpToStep_data()
    {
        QTest::addColumn<float>("step");
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("result");
        QTest::newRow("2.2 by 0.5") << 0.5f << 2.2f << 2.5f;
        QTest::newRow("exact") << 0.5f << 3.0f << 3.0f;
        QTest::newRow("3.8") << 0.5f << 3.8f << 4.0f;
        QTest::newRow("0") << 0.5f << 0.0f << 0.0f;
        // A step of 0 cannot be divided by, so the value has to come back unchanged.
        QTest::newRow("step 0") << 0.0f << 1.23f << 1.23f;
        // Up means towards positive infinity, not away from zero: -0.7 / 0.5 = -1.4, which rises
        // to -1 step, or -0.5. For positive input, 2.2 / 0.5 = 4.4 rises to 5 steps, or 2.5.
        QTest::newRow("negative") << 0.5f << -0.7f << -0.5f;
    }

    void roundUpToStep()
    {
        QFETCH(float, step);
        QFETCH(float, x);
        QFETCH(float, result);
        QCOMPARE(RoundUpToStep(step, x), result);
    }

    void niceGaugeMax_data()
    {
        QTest::addColumn<quint32>("n");
        QTest::addColumn<quint32>("nice");
        // The result is never below n in these rows. Some round values stay as they are (150, 250,
        // 300) while others move up (100 to 125, 200 to 250), so both kinds are listed. 65636 is
        // 65536 + 100: cut to 16 bits it would be treated as 100 and give 125.
        const QList<QPair<quint32, quint32>> examples = {
            {0, 0},     {50, 50},   {100, 125}, {150, 150}, {200, 250}, {250, 250}, {300, 300},
            {350, 500}, {400, 500}, {500, 500}, {550, 600}, {600, 600}, {650, 750}, {750, 750},
            {800, 900}, {1000, 1000},
            // Beyond 16 bits the scale goes on growing instead of wrapping.
            {65636, 65700}, {70001, 70005},
        };
        // The number itself names the row, so a failure shows at once which input gave the wrong
        // scale.
        for (const auto &[n, nice] : examples)
            QTest::addRow("%u", n) << n << nice;
    }

    void niceGaugeMax()
    {
        QFETCH(quint32, n);
        QFETCH(quint32, nice);
        QCOMPARE(NiceGaugeMax(n), nice);
    }

    void squareScale_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<qint64>("limit"); // the limit the tag's rule reads
        QTest::addColumn<QString>("unit");
        QTest::addColumn<int>("max");
        QTest::addColumn<bool>("seven");
        QTest::newRow("mains 220") << 2 << qint64(220) << "V" << 300 << true;
        QTest::newRow("mains 380") << 7 << qint64(380) << "V" << 600 << true;
        // This row and the next pin the step between the two voltage scales: 250 still belongs to
        // 300, and 251 is the first value to need 600.
        QTest::newRow("mains 250") << 3 << qint64(250) << "V" << 300 << true;
        QTest::newRow("mains 251") << 3 << qint64(251) << "V" << 600 << true;
        QTest::newRow("genset phase 220") << 47 << qint64(220) << "V" << 300 << true;
        // The current scales agree with the niceGaugeMax rows: a ratio of 100 gives 125, and 500
        // stays 500.
        QTest::newRow("ratio 100") << 8 << qint64(100) << "A" << 125 << false;
        QTest::newRow("ratio 100, mains current") << 59 << qint64(100) << "A" << 125 << false;
        QTest::newRow("ratio 500") << 10 << qint64(500) << "A" << 500 << false;
        // A ratio of 0 gives a scale of 0, and unlike the other current rows it expects the seven
        // ticks.
        QTest::newRow("ratio 0") << 9 << qint64(0) << "A" << 0 << true;
        // For the three units starting with k the max and seven columns are not used. squareScale
        // expects 50 and other ticks for them, whatever stands here.
        QTest::newRow("kW") << 30 << qint64(100) << "kW" << 0 << true;
        QTest::newRow("kVAr") << 56 << qint64(100) << "kVAr" << 0 << true;
        QTest::newRow("kVA") << 103 << qint64(100) << "kVA" << 0 << true;
        QTest::newRow("other") << 11 << qint64(100) << "" << 0 << true;
    }

    void squareScale()
    {
        QFETCH(int, tag);
        QFETCH(qint64, limit);
        QFETCH(QString, unit);
        QFETCH(int, max);
        QFETCH(bool, seven);
        Limits limits;
        // The row's limit goes into all three fields, so the row need not say which of them its
        // tag reads. Reading CurrentMax or Power instead would go unnoticed only where the limit
        // is 100.
        limits.MainsMax = limits.GensetMax = limits.Ratio = limit;
        const TGaugeScale scale = SquareGaugeScaleOf(tag, &limits);
        // An unset unit counts as an empty one here, which is what the "other" row expects.
        QCOMPARE(scale.Unit.value_or(QString()), unit);
        if (unit.startsWith('k')) {
            // Nominal power 100 × current limit 100 × √3 / 1000 = 17.32 → 17 → scale 50.
            QCOMPARE(*scale.ValueMax, quint32(50));
        } else {
            QCOMPARE(*scale.ValueMax, quint32(max));
        }
        // The dereference needs Ticks to be set, so with limits present even a tag without a unit
        // must get a tick style.
        QCOMPARE(*scale.Ticks == tkSeven, unit.startsWith('k') ? false : seven);

        // Without derived values only the unit is set.
        const TGaugeScale bare = SquareGaugeScaleOf(tag, nullptr);
        QCOMPARE(bare.Unit.value_or(QString()), unit);
        QVERIFY(!bare.ValueMax && !bare.Ticks);
    }

    void powerScale_data()
    {
        QTest::addColumn<qint64>("power");
        QTest::addColumn<qint64>("current");
        QTest::addColumn<quint32>("max");
        // With both limits at 0 the product is 0, yet the smallest scale is still 50, so the gauge
        // never gets an empty range.
        QTest::newRow("zero gives 1") << qint64(0) << qint64(0) << quint32(50);
        // 150 × 400 × √3 / 1000 = 103.9, which goes to 150. In the next row 500 × 1000 × √3 / 1000
        // = 866, which goes to 900; before the division by 1000 that product is far beyond 16
        // bits.
        QTest::newRow("150 kVA, 400 A") << qint64(150) << qint64(400) << quint32(150);
        QTest::newRow("large, no wrap") << qint64(500) << qint64(1000) << quint32(900);
    }

    void powerScale()
    {
        QFETCH(qint64, power);
        QFETCH(qint64, current);
        QFETCH(quint32, max);
        Limits limits;
        limits.Power = power;
        limits.CurrentMax = current;
        // Only Power and CurrentMax vary; the voltage limits and the ratio keep their defaults.
        QCOMPARE(*SquareGaugeScaleOf(32, &limits).ValueMax, max);
    }

    // The voltage and the currents are shown as the register holds them, while powers are held in
    // tenths: 93 becomes 9.3. The last two rows expect no value although their registers, 11 and
    // 0, hold 600 and 12, so a filled register alone does not make a gauge value.
    void gaugeValue_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<float>("value"); // NaN: none
        QTest::newRow("mains voltage") << 2 << 381.0f;
        QTest::newRow("current") << 8 << 52.0f;
        QTest::newRow("mains current") << 59 << 61.0f;
        QTest::newRow("Q-Total") << 56 << 9.3f;
        QTest::newRow("negative kW") << 32 << -12.3f;
        // The expected value fits registers 32 and 36: √(123² + 40²) = 129.3, cut to 129 tenths,
        // or 12.9. An uncut 12.93 would miss the tolerance.
        QTest::newRow("derived kVA") << 100 << 12.9f;
        QTest::newRow("frequency") << 11 << std::numeric_limits<float>::quiet_NaN();
        QTest::newRow("0") << 0 << std::numeric_limits<float>::quiet_NaN();
    }

    void gaugeValue()
    {
        QFETCH(int, tag);
        QFETCH(float, value);
        // -123 & 0xFFFF is 65413, the two's complement form in which a 16-bit register carries a
        // negative power. The reader must take it as signed to get -12.3.
        const TControllerRegisters registers =
            Block(12, {{2, 381}, {8, 52}, {59, 61}, {56, 93}, {32, -123 & 0xFFFF}, {36, 40}, {11, 600}});
        const auto shown = SquareGaugeValueOf(tag, registers);
        // NaN is unequal even to itself, so the "no value" mark needs isnan, not a comparison.
        if (std::isnan(value)) {
            QVERIFY(!shown);
        } else {
            QVERIFY(shown);
            // Tenths such as 9.3 have no exact float form, hence a tolerance. It is far below one
            // tenth, so a wrong last digit still fails.
            QVERIFY2(qAbs(*shown - value) < 1e-4, qPrintable(QString::number(*shown)));
        }
    }

    // The expected names are read from LiveProductModel, not written out, so the test holds two
    // tables against each other: a menu renamed in only one of them fails. Products 13 and 1 have
    // no menu, which an empty name marks.
    void menuTables_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<bool>("threePhase");
        QTest::addColumn<QString>("name");
        for (const int product : {11, 12, 14, 15, 302})
            for (const bool three : {true, false})
                QTest::addRow("%d %s", product, three ? "three" : "single")
                    << product << three << LiveProductModel(quint16(product)).GaugeMenu(three).Name;
        QTest::newRow("13") << 13 << true << QString();
        QTest::newRow("1") << 1 << true << QString();
    }

    void menuTables()
    {
        QFETCH(int, product);
        QFETCH(bool, threePhase);
        QFETCH(QString, name);
        const TGaugeMenuTable table = GaugeMenuTableOf(quint16(product), threePhase);
        QCOMPARE(table.Name, name);
        if (name.isEmpty()) {
            // A product without a menu must give a null Items, which callers can test before they
            // dereference it.
            QVERIFY(!table.Items);
            return;
        }
        QVERIFY(table.Items);
        // As many entries as the model table says, a first-level entry first,
        // each choosable entry under a second-level one.
        QCOMPARE(table.Items->size(), LiveProductModel(quint16(product)).GaugeMenu(threePhase).Items);
        // Tag -3 marks a first-level entry, and tags from 0 up are the entries a user can choose.
        QCOMPARE(table.Items->first().Tag, qint8(-3));
        qint8 previous = -3;
        for (const TMenuItemTag &entry : *table.Items) {
            // previous holds only the entry just before. A choice directly after a -3 fails, while
            // a choice after another choice passes, since it belongs to the same group.
            if (entry.Tag >= 0)
                QVERIFY(previous != -3);
            previous = entry.Tag;
        }
    }

    // Spot checks at set positions, which the size check in menuTables cannot replace: an entry
    // inserted early moves the one at index 23, and one added at the end changes the last.
    void menuEntries()
    {
        const TGaugeMenuTable b = GaugeMenuTableOf(12, true);
        QCOMPARE(b.Items->at(23).Name, QStringLiteral("Potência ativa"));
        QCOMPARE(b.Items->last().Name, QStringLiteral("S-Total"));
        QCOMPARE(b.Items->last().Tag, qint8(58));
        const TGaugeMenuTable d = GaugeMenuTableOf(302, false);
        QCOMPARE(d.Items->at(1).Tag, qint8(-2));
        int genset = 0;
        // The comparison adds 0 or 1, so genset counts the entries tagged -1.
        for (const TMenuItemTag &entry : *d.Items)
            genset += entry.Tag == -1;
        QCOMPARE(genset, 6);
    }

    // The M_ or G_ prefix is dropped from the caption but kept in the object name, so a mains and
    // a genset entry with the same caption still get different names. The object name also loses
    // its accents, and spaces and hyphens become underscores.
    void captionsAndNames_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("object");
        QTest::newRow("mains line") << "M_Tensão de linha" << "Tensão de linha" << "mnuM_Tensao_de_linha";
        QTest::newRow("genset reactive") << "G_Potência reativa" << "Potência reativa" << "mnuG_Potencia_reativa";
        QTest::newRow("choice") << "Rede R-S" << "Rede R-S" << "mnuRede_R_S";
        QTest::newRow("total") << "S-Total" << "S-Total" << "mnuS_Total";
    }

    void captionsAndNames()
    {
        QFETCH(QString, entry);
        QFETCH(QString, caption);
        QFETCH(QString, object);
        QCOMPARE(GaugeMenuCaption(entry), caption);
        QCOMPARE(GaugeMenuObjectName(entry), object);
    }

    // The file's presence is the switch: without it a load gives nothing, and a save is refused
    // and must not create the file.
    void choiceOnlyWhenTheFileExists()
    {
        QFile::remove(IniPath());
        QVERIFY(!LoadGaugeChoice(QStringLiteral("LumoRae")));
        QVERIFY(!SaveGaugeChoice(QStringLiteral("LumoRae"), {58, 30, 56}));
        QVERIFY(!QFileInfo::exists(IniPath()));

        QDir().mkpath(QFileInfo(IniPath()).path());
        {
            // The inner scope closes the file, so its text is on disk before the first load.
            QFile file(IniPath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Gauge2 is not a number and Gauge1 and Gauge3 are missing; each of them falls back to
            // its own default, giving 2, 5, 8.
            file.write("[Gauges_LumoRae]\nGauge2=abc\n");
        }
        QCOMPARE(*LoadGaugeChoice(QStringLiteral("LumoRae")), (std::array<int, 3>{2, 5, 8}));
        QVERIFY(SaveGaugeChoice(QStringLiteral("LumoRae"), {58, 30, 56}));
        QCOMPARE(*LoadGaugeChoice(QStringLiteral("LumoRae")), (std::array<int, 3>{58, 30, 56}));
        // Reads the file through QSettings rather than LoadGaugeChoice, so a save and a load that
        // agreed on wrong keys would not pass. Gauge1 is the first number of the array.
        QSettings ini(IniPath(), QSettings::IniFormat);
        QCOMPARE(ini.value("Gauges_LumoRae/Gauge1").toString(), QStringLiteral("58"));
        QCOMPARE(ini.value("Gauges_LumoRae/Gauge3").toString(), QStringLiteral("56"));
        // Each menu has its own section.
        QCOMPARE(*LoadGaugeChoice(QStringLiteral("LumoRae_Mono")), (std::array<int, 3>{2, 5, 8}));
    }

    void aChoiceWrittenLaterIsReadOnItsWayAndKept()
    {
        QDir().mkpath(QFileInfo(IniPath()).path());
        {
            // An empty file is enough to switch saving on.
            QFile file(IniPath());
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // Two choices of one menu in a row: the later one is read back at
        // once, and it is the one the file keeps.
        SaveGaugeChoiceLater(QStringLiteral("LumoRae"), {58, 30, 56});
        SaveGaugeChoiceLater(QStringLiteral("LumoRae"), {44, 5, 8});
        // A second menu waits at the same time. It must neither replace the first one's choice nor
        // be lost, although its name is the start of the other.
        SaveGaugeChoiceLater(QStringLiteral("LumoRa"), {3, 6, 9});
        // Nothing has been flushed explicitly yet, so the load has to take account of a choice
        // that may still be waiting.
        QCOMPARE(*LoadGaugeChoice(QStringLiteral("LumoRae")), (std::array<int, 3>{44, 5, 8}));
        FlushGaugeChoices();
        QSettings ini(IniPath(), QSettings::IniFormat);
        QCOMPARE(ini.value("Gauges_LumoRae/Gauge1").toString(), QStringLiteral("44"));
        QCOMPARE(ini.value("Gauges_LumoRae/Gauge3").toString(), QStringLiteral("8"));
        QCOMPARE(ini.value("Gauges_LumoRa/Gauge2").toString(), QStringLiteral("6"));

        // Without the file nothing is read or written, later either.
        QFile::remove(IniPath());
        // The choice is queued while the file is gone, and neither the load nor the flush may
        // bring it back.
        SaveGaugeChoiceLater(QStringLiteral("LumoRae"), {59, 5, 8});
        QVERIFY(!LoadGaugeChoice(QStringLiteral("LumoRae")));
        FlushGaugeChoices();
        QVERIFY(!QFileInfo::exists(IniPath()));
    }

    void roundGaugesAndHourMeter_data()
    {
        QTest::addColumn<int>("high");
        QTest::addColumn<int>("low");
        QTest::addColumn<quint32>("hours");
        QTest::addColumn<quint32>("tenths");
        QTest::newRow("0") << 0 << 0 << 0u << 0u;
        QTest::newRow("359 s") << 0 << 359 << 0u << 0u;
        QTest::newRow("360 s") << 0 << 360 << 0u << 1u;
        // The two words form one count of seconds: 70 × 65536 + 48200 = 4635720. That is 1287
        // hours and 2520 seconds, and 2520 / 360 gives 7 tenths. Tenths are cut, not rounded, so
        // 359 seconds are still 0.
        QTest::newRow("1287 h 42 min") << 70 << 48200 << 1287u << 7u;
        // Both words full give 4294967295 seconds, the largest unsigned 32-bit value; signed
        // arithmetic of that width would fail here.
        QTest::newRow("largest") << 65535 << 65535 << 1193046u << 4u;
    }

    void roundGaugesAndHourMeter()
    {
        QFETCH(int, high);
        QFETCH(int, low);
        QFETCH(quint32, hours);
        QFETCH(quint32, tenths);
        // Words 22 and 23 are the high and low half of the hour meter. Pressure, speed and
        // temperature come from words 14, 15 and 13 without scaling, the same in each row.
        const TRoundGauges gauges = RoundGaugesOf(Block(12, {{22, high}, {23, low}, {14, 350}, {15, 1800}, {13, 80}}));
        QCOMPARE(gauges.Hours, hours);
        QCOMPARE(gauges.Tenths, tenths);
        QCOMPARE(gauges.Pressure, 350.0f);
        QCOMPARE(gauges.Speed, 1800.0f);
        QCOMPARE(gauges.Temperature, 80.0f);
    }

    void roundGaugeVisibility_data()
    {
        QTest::addColumn<int>("config");
        QTest::addColumn<int>("fault"); // fault mask bit, -1 none
        QTest::addColumn<bool>("pressure");
        QTest::addColumn<bool>("temperature");
        QTest::newRow("no sensors") << 0 << -1 << false << false;
        // Bits 1 and 2 of word 54 together show both gauges. In the next row bit 12 of word 21
        // hides the pressure gauge alone, although its sensor is still configured.
        QTest::newRow("both fitted") << 0b110 << -1 << true << true;
        QTest::newRow("pressure fault") << 0b110 << 12 << false << true;
    }

    void roundGaugeVisibility()
    {
        QFETCH(int, config);
        QFETCH(int, fault);
        QFETCH(bool, pressure);
        QFETCH(bool, temperature);
        // Shifting by -1 is undefined in C++, so "no fault" is turned into an empty mask first.
        const TRoundGauges gauges = RoundGaugesOf(Block(12, {{54, config}, {21, fault < 0 ? 0 : 1 << fault}}));
        QCOMPARE(gauges.PressureVisible, pressure);
        QCOMPARE(gauges.TemperatureVisible, temperature);
    }

    // Width and height are raised separately to at least 1288 × 651: a frame of 1000 × 800 gets
    // the minimum width but keeps its own height.
    void designSize_data()
    {
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QSize>("design");
        QTest::newRow("smaller") << QSize(1000, 800) << QSize(1288, 800);
        QTest::newRow("larger") << QSize(1600, 900) << QSize(1600, 900);
        QTest::newRow("tiny") << QSize(10, 10) << QSize(1288, 651);
    }

    void designSize()
    {
        QFETCH(QSize, frame);
        QFETCH(QSize, design);
        QCOMPARE(PanelDesignSize(frame), design);
    }
};

QTEST_MAIN(tst_StatusPanelGauges)
#include "tst_StatusPanelGauges.moc"
