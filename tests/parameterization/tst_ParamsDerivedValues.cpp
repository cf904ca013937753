/*
 * Checks the figures and texts computed from a product number and a shared list of words, without
 * any window. Products keep the same quantity at different item numbers, so the data functions set
 * single words in a list of zeros and state what must come out. The test function runs once per
 * data row, and QTEST compares a result with the column of that name. Items that cannot be read
 * give 0, false, -1 or "Desativado".
 */
#include "Params.Derived.Values.h"

#include "Calvor.Consts.h"

#include <QTest>

namespace {

// Makes Count zeros and sets the given items. The list does not grow, so each index must be below
// Count.
TRegWordListRef Words(int Count, const QList<std::pair<int, quint16>> &Items = {})
{
    auto list = std::make_shared<TRegWordList>(Count, 0);
    for (const auto &[index, value] : Items)
        (*list)[index] = value;
    return list;
}

} // namespace

// Lets a shared list be a QTest column. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(TRegWordListRef)

// What the status panel derives from a controller's parameters.
class tst_ParamsDerivedValues : public QObject
{
    Q_OBJECT

private slots:
    void figures_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<TRegWordListRef>("values");
        QTest::addColumn<qint64>("mains");
        QTest::addColumn<qint64>("voltage");
        QTest::addColumn<qint64>("current");
        QTest::addColumn<qint64>("tc");
        // 64 bits wide because voltage times current can reach 65535 * 655350 = 42,948,362,250
        // before the division by 1000.
        QTest::addColumn<qint64>("power");
        const TRegWordListRef ra = Words(100, {{2, 220}, {7, 380}, {16, 40}, {17, 25}});
        // For product 1, item 17 counts in tens and item 16 in fives: 25 gives 250, 40 gives 200,
        // and the power is 380 * 250 / 1000 = 95.
        QTest::newRow("1") << 1 << ra << 220ll << 380ll << 250ll << 200ll << 95ll;
        QTest::newRow("12 as 1") << 12 << ra << 220ll << 380ll << 250ll << 200ll << 95ll;
        QTest::newRow("5") << 5 << ra << 220ll << 0ll << 0ll << 0ll << 0ll;
        QTest::newRow("13") << 13 << Words(60, {{2, 230}, {7, 400}, {15, 30}, {16, 50}})
                            << 230ll << 400ll << 500ll << 150ll << 200ll;
        // Here the power is item 93 itself: 401 * 600 / 1000 would give 240, not 350. Product 302
        // reads its own from item 89 in the same way.
        QTest::newRow("15") << 15 << Words(100, {{1, 231}, {5, 401}, {14, 60}, {83, 100}, {93, 350}})
                            << 231ll << 401ll << 600ll << 500ll << 350ll;
        QTest::newRow("302") << 302 << Words(120, {{2, 232}, {7, 402}, {21, 70}, {86, 200}, {89, 450}})
                             << 232ll << 402ll << 700ll << 1000ll << 450ll;
        // The mains voltage is at item 1 for this product; the 999 at item 2 must not be picked
        // up.
        QTest::newRow("9") << 9 << Words(100, {{1, 127}, {2, 999}}) << 127ll << 0ll << 0ll << 0ll << 0ll;
        QTest::newRow("10") << 10 << Words(60, {{1, 128}}) << 128ll << 0ll << 0ll << 0ll << 0ll;
        QTest::newRow("no product") << 0 << ra << 0ll << 0ll << 0ll << 0ll << 0ll;
        // The figures are words; their product does not fit 32 bits.
        QTest::newRow("largest words") << 1 << Words(20, {{7, 0xFFFF}, {17, 0xFFFF}})
                                       << 0ll << 65535ll << 655350ll << 0ll << 65535ll * 655350ll / 1000;
        QTest::newRow("no values list") << 1 << TRegWordListRef() << 0ll << 0ll << 0ll << 0ll << 0ll;
        // With 54 words, items 86 and 89 do not exist: those two figures are 0 while the others
        // are still read.
        QTest::newRow("list ends before the items") << 302 << Words(54, {{2, 232}, {7, 402}, {21, 70}})
                                                    << 232ll << 402ll << 700ll << 0ll << 0ll;
    }
    void figures()
    {
        QFETCH(int, product);
        QFETCH(TRegWordListRef, values);
        const TParamsDerivedValues derived(TProduct_ID(product), values);
        QTEST(derived.Mains_Voltage_Max(), "mains");
        QTEST(derived.Genset_Voltage_Max(), "voltage");
        QTEST(derived.Genset_Current_Max(), "current");
        QTEST(derived.Genset_TC_Ratio(), "tc");
        QTEST(derived.Nominal_Power(), "power");
    }

    void inputsAndOutputs_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<TRegWordListRef>("values");
        QTest::addColumn<int>("input");
        QTest::addColumn<QString>("function");
        QTest::addColumn<bool>("logic");
        QTest::addColumn<QString>("output");
        // Product 1: input i at 3i+24 / 3i+25, output i at i+39.
        QTest::newRow("1, input 0") << 1 << Words(60, {{24, 9}, {25, 1}, {39, 11}}) << 0
                                    << "Pressostato" << true << "Bomba de transferência de diesel";
        QTest::newRow("1, input 2") << 1 << Words(60, {{30, 14}, {41, 1}}) << 2
                                    << "Trocar Tensão Nominal" << false << "Estrangulador";
        QTest::newRow("1, word beyond the list") << 1 << Words(60, {{24, 15}, {39, 12}}) << 0
                                                 << "Desativado" << false << "Desativado";
        // The same text has another word per product: the diesel pump is 11 for product 1, 10 here
        // and 15 for product 302.
        QTest::newRow("13") << 13 << Words(60, {{23, 13}, {24, 2}, {38, 10}}) << 0
                            << "Trocar tensão nominal" << true << "Bomba de transferência de diesel";
        QTest::newRow("5") << 5 << Words(60, {{26, 4}, {39, 9}}) << 1
                           << "Falha de arrefecimento" << false << "Pré-aquecedor";
        QTest::newRow("15") << 15 << Words(60, {{21, 12}, {22, 1}, {40, 14}}) << 0
                            << "Motor funcionando" << true << "ByPass sincronismo";
        QTest::newRow("302") << 302 << Words(60, {{32, 5}, {48, 15}}) << 1
                             << "Reset remoto" << false << "Bomba de transferência de diesel";
        QTest::newRow("9 has no inputs") << 9 << Words(60, {{24, 1}, {25, 1}}) << 0
                                         << "Desativado" << false << "Desativado";
        QTest::newRow("no values list") << 1 << TRegWordListRef() << 0 << "Desativado" << false << "Desativado";
        QTest::newRow("list ends before the input") << 302 << Words(54) << 9
                                                    << "Desativado" << false << "Desativado";
        // By the product 1 formula, input -1 would point at items 21 and 22, which exist in the
        // list; the result must still be that of an absent input.
        QTest::newRow("negative input") << 1 << Words(60, {{24, 9}}) << -1 << "Desativado" << false << "Desativado";
    }
    void inputsAndOutputs()
    {
        QFETCH(int, product);
        QFETCH(TRegWordListRef, values);
        QFETCH(int, input);
        const TParamsDerivedValues derived(TProduct_ID(product), values);
        QTEST(derived.Aux_Input_Function(input), "function");
        QTEST(derived.Aux_Input_Logic(input), "logic");
        QTEST(derived.Aux_Output_Function(input), "output");
    }

    void configuredInputs_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<TRegWordListRef>("values");
        QTest::addColumn<int>("pressurestat");
        QTest::addColumn<int>("thermostat");
        // Product 13: pressure switch 10, thermostat 9; input 2's word is item 29.
        QTest::newRow("13, input 2") << 13 << Words(60, {{29, 10}, {32, 9}}) << 2 << 3;
        QTest::newRow("13, the first one counts") << 13 << Words(60, {{23, 10}, {29, 10}}) << 0 << -1;
        // Product 1 has the two codes the other way round: the 9 at item 27 makes input 1 the
        // pressure switch, and the 10 at item 24 makes input 0 the thermostat.
        QTest::newRow("1") << 1 << Words(60, {{24, 10}, {27, 9}}) << 1 << 0;
        // Item 39 is (39 - 24) / 3 = input 5, the sixth, so the search does not reach its code.
        QTest::newRow("1, only the first five inputs") << 1 << Words(60, {{39, 9}}) << -1 << -1;
        QTest::newRow("5 has no codes") << 5 << Words(60, {{23, 10}, {26, 9}}) << -1 << -1;
        QTest::newRow("10 has no inputs") << 10 << Words(60, {{24, 9}}) << -1 << -1;
        QTest::newRow("no values list") << 15 << TRegWordListRef() << -1 << -1;
        // Item 32 is the last of 33 words. The search finds input 1 there and ends without a
        // thermostat instead of reading on.
        QTest::newRow("list ends") << 302 << Words(33, {{32, 9}}) << 1 << -1;
    }
    void configuredInputs()
    {
        QFETCH(int, product);
        QFETCH(TRegWordListRef, values);
        const TParamsDerivedValues derived(TProduct_ID(product), values);
        QTEST(derived.HasPressurestatConfigured(), "pressurestat");
        QTEST(derived.HasThermostatConfigured(), "thermostat");
    }

    // The values list is shared: a refill is seen at once.
    void readsTheSharedList()
    {
        TRegWordListRef values = Words(20);
        const TParamsDerivedValues derived(PID_1, values);
        QCOMPARE(derived.Genset_Voltage_Max(), 0);
        (*values)[7] = 380;
        QCOMPARE(derived.Genset_Voltage_Max(), 380);
        // Clearing the list under the object is allowed: item 7 is gone, so the figure returns to
        // 0.
        values->clear();
        QCOMPARE(derived.Genset_Voltage_Max(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_ParamsDerivedValues)
#include "tst_ParamsDerivedValues.moc"
