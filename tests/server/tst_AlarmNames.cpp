/*
 * Checks the fault and warning name tables, the product grouping and the numeric command codes
 * through table-driven tests. Each _data method fills rows that Qt Test feeds one at a time to the
 * method of the same name without the suffix. The names test samples single bits of single
 * products, while the groups test maps product numbers to their table and walks through the bits
 * of both arrays. The lookups write into an array owned by the caller, so the tests also pin what
 * stays in it when a product has no table.
 */
#include "Calvor.Consts.h"

#include <QTest>

// The fault and warning name tables per product group and the command codes.
// Expected texts are written with escapes for their accented letters, so a
// wrong byte in the tables cannot hide behind the same wrong byte here.
class tst_AlarmNames : public QObject
{
    Q_OBJECT

private slots:
    // A row is one bit of one product in one of the two tables. Tags start with F or W, then the
    // group letter that groups_data gives the product: "F D bit 21" uses product 302, which is in
    // group D there.
    void names_data()
    {
        QTest::addColumn<bool>("fault");
        QTest::addColumn<int>("product");
        QTest::addColumn<int>("bit");
        QTest::addColumn<QString>("expected");

        // Both helpers take the same arguments and differ only in the leading flag, which later
        // picks the lookup function. A row added through the wrong one would test the other table.
        auto fault = [](const char *tag, int product, int bit, const QString &text) {
            QTest::newRow(tag) << true << product << bit << text;
        };
        auto warning = [](const char *tag, int product, int bit, const QString &text) {
            QTest::newRow(tag) << false << product << bit << text;
        };

        fault("F A bit 0", 1, 0, QStringLiteral("Chave de Grupo n\u00e3o Fecha"));
        fault("F C bit 1", 6, 1, QStringLiteral("Parada de Emerg\u00eancia"));
        fault("F D bit 2", 9, 2, QStringLiteral("Chave de Rede n\u00e3o Abre"));
        fault("F D bit 3", 15, 3, QStringLiteral("Falha Externa 1"));
        // RESERVADO is a real table entry, not an absent one. These rows pin it where a
        // neighbouring group has a meaning for the same bit: bit 3 is reserved for product 12 but
        // is an external fault for product 15.
        fault("F E bit 3", 12, 3, QStringLiteral("RESERVADO"));
        fault("F A bit 4", 2, 4, QStringLiteral("Sem Sensores de Partida"));
        fault("F B bit 4", 5, 4, QStringLiteral("Erro de Sequ\u00eancia de Fase GMG"));
        fault("F E bit 4", 12, 4, QStringLiteral("Erro de Sequ\u00eancia de Fase GMG"));
        fault("F A bit 5", 3, 5, QStringLiteral("Sobretens\u00e3o no Gerador"));
        fault("F C bit 7", 6, 7, QStringLiteral("Subtens\u00e3o no Gerador"));
        fault("F A bit 8", 4, 8, QStringLiteral("Subfrequ\u00eancia"));
        fault("F A bit 9", 1, 9, QStringLiteral("RESERVADO"));
        fault("F D bit 9", 302, 9, QStringLiteral("Subfrequ\u00eancia"));
        fault("F B bit 10", 7, 10, QStringLiteral("Falha na Partida"));
        fault("F D bit 11", 9, 11, QStringLiteral("Falha Externa 2"));
        fault("F E bit 11", 12, 11, QStringLiteral("N\u00edvel Cr\u00edtico de Combust\u00edvel"));
        fault("F B bit 11", 10, 11, QStringLiteral("RESERVADO"));
        fault("F D bit 12", 302, 12, QStringLiteral("Baixa Press\u00e3o do \u00d3leo"));
        fault("F A bit 13", 4, 13, QStringLiteral("Sem Combust\u00edvel"));
        // The product number is in the tag because bit 13 splits here: product 13 (group B) has it
        // reserved, product 12 (group E) reports missing fuel.
        fault("F B bit 13 (13)", 13, 13, QStringLiteral("RESERVADO"));
        fault("F C bit 13", 6, 13, QStringLiteral("Sem Combust\u00edvel"));
        fault("F D bit 13", 15, 13, QStringLiteral("Falha Externa 3"));
        fault("F E bit 13 (12)", 12, 13, QStringLiteral("Sem Combust\u00edvel"));
        fault("F B bit 15", 14, 15, QStringLiteral("Falha de Sobrevelocidade"));
        fault("F B bit 16", 11, 16, QStringLiteral("Falha no Pick-up"));
        fault("F A bit 17", 1, 17, QStringLiteral("Alta Temperatura"));
        fault("F B bit 18", 11, 18, QStringLiteral("Baixo N\u00edvel de \u00c1gua"));
        fault("F D bit 19", 9, 19, QStringLiteral("Falha de Sincronismo"));
        fault("F D bit 20", 15, 20, QStringLiteral("POTENCIA INVERSA"));
        fault("F D bit 21", 302, 21, QStringLiteral("PERDA SENSOR PRESSAO"));
        fault("F D bit 22", 9, 22, QStringLiteral("PERDA SENSOR TEMP"));
        fault("F E bit 22", 12, 22, QStringLiteral("RESERVADO"));
        fault("F D bit 26", 9, 26, QStringLiteral("RESERVADO"));
        fault("F D bit 31", 302, 31, QStringLiteral("RESERVADO"));

        warning("W E bit 0", 12, 0, QStringLiteral("Chave de Grupo n\u00e3o Abre"));
        warning("W A bit 1", 1, 1, QStringLiteral("Manuten\u00e7\u00e3o preventiva vencida"));
        // Bit 2 depends on the group: the three group D products report the loss of J1939, while
        // the samples of A, B, C and E report a disconnected CAN. All of group D is listed, so a
        // product that slipped into another group would show up here.
        warning("W D bit 2 (9)", 9, 2, QStringLiteral("Perda da J1939"));
        warning("W D bit 2 (15)", 15, 2, QStringLiteral("Perda da J1939"));
        warning("W D bit 2 (302)", 302, 2, QStringLiteral("Perda da J1939"));
        warning("W A bit 2", 1, 2, QStringLiteral("CAN Desconectada"));
        warning("W B bit 2", 5, 2, QStringLiteral("CAN Desconectada"));
        warning("W C bit 2", 6, 2, QStringLiteral("CAN Desconectada"));
        warning("W E bit 2", 12, 2, QStringLiteral("CAN Desconectada"));
        warning("W B bit 3", 13, 3, QStringLiteral("Falha no Carregador de Baterias"));
        warning("W C bit 5", 6, 5, QStringLiteral("Baixo N\u00edvel de Combust\u00edvel"));
        warning("W B bit 7", 10, 7, QStringLiteral("Sem Sensor de \u00d3leo"));
        warning("W B bit 8", 14, 8, QStringLiteral("Erro no Sensor de Press\u00e3o"));
        warning("W D bit 9", 9, 9, QStringLiteral("Erro no Pressostato"));
        warning("W A bit 11", 3, 11, QStringLiteral("Erro no Sensor de Temperatura"));
        warning("W A bit 12", 2, 12, QStringLiteral("Sem Sensor de Combust\u00edvel"));
        warning("W B bit 12", 7, 12, QStringLiteral("RESERVADO"));
        warning("W C bit 12", 6, 12, QStringLiteral("Sem Sensor de Combust\u00edvel"));
        warning("W D bit 12", 15, 12, QStringLiteral("RESERVADO"));
        warning("W E bit 12", 12, 12, QStringLiteral("N\u00edvel de Combust\u00edvel baixo"));
        warning("W A bit 13", 3, 13, QStringLiteral("Fora do Hor\u00e1rio de Servi\u00e7o"));
        warning("W B bit 14", 13, 14, QStringLiteral("Chave de Rede n\u00e3o Fecha"));
        warning("W D bit 15", 302, 15, QStringLiteral("Pot\u00eancia Reversa de Rede"));
        warning("W A bit 15", 4, 15, QStringLiteral("RESERVADO"));
        warning("W A bit 16", 4, 16, QStringLiteral("Erro de Sequ\u00eancia de Fase de Rede"));
        warning("W D bit 17", 9, 17, QStringLiteral("BARRA VIVA"));
        warning("W D bit 18", 15, 18, QStringLiteral("Falha de Sincronismo"));
        warning("W D bit 26", 302, 26, QStringLiteral("RESERVADO"));
        warning("W D bit 27", 9, 27, QStringLiteral("Partida Condicionada"));
        warning("W D bit 28", 15, 28, QStringLiteral("Partidas Programadas"));
        warning("W D bit 29", 302, 29, QStringLiteral("Partida Remota"));
        warning("W D bit 30", 9, 30, QStringLiteral("Partida Remota s/Carga"));
        warning("W D bit 31", 15, 31, QStringLiteral("Partida Hor\u00e1rio de Ponta"));
        warning("W E bit 31", 12, 31, QStringLiteral("RESERVADO"));
    }
    // Fills a fresh array for each row, so a name can't be left over from an earlier product. The
    // bit number is used directly as the array index.
    void names()
    {
        QFETCH(bool, fault);
        QFETCH(int, product);
        QFETCH(int, bit);
        QFETCH(QString, expected);
        TAlarmNames names;
        if (fault)
            GetFaultNames(quint16(product), names);
        else
            GetWarningNames(quint16(product), names);
        QCOMPARE(names[bit], expected);
        // The same bytes, UTF-8 encoded, as a reader of the texts expects them.
        QCOMPARE(names[bit].toUtf8(), expected.toUtf8());
    }

    // Lists the products of each group, then numbers that must have none. A product added to a
    // group needs a row here as well as samples in names_data.
    void groups_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<int>("group");
        for (int p : {1, 2, 3, 4})
            QTest::addRow("product %d", p) << p << int(ALARM_NAMES_A);
        for (int p : {5, 7, 10, 11, 13, 14})
            QTest::addRow("product %d", p) << p << int(ALARM_NAMES_B);
        QTest::addRow("product 6") << 6 << int(ALARM_NAMES_C);
        for (int p : {9, 15, 302})
            QTest::addRow("product %d", p) << p << int(ALARM_NAMES_D);
        QTest::addRow("product 12") << 12 << int(ALARM_NAMES_E);
        // These sit beside or between valid numbers: 8 between 7 and 9, 16 after 15, 301 and 303
        // around 302. The last two are the largest signed and unsigned 16-bit values, so 65535
        // also shows that the number isn't taken as negative.
        for (int p : {0, 8, 16, 201, 301, 303, 32767, 65535})
            QTest::addRow("product %d", p) << p << int(ALARM_NAMES_NONE);
    }
    void groups()
    {
        QFETCH(int, product);
        QFETCH(int, group);
        QCOMPARE(int(AlarmNamesGroupOf(quint16(product))), group);

        // A product with a group gets a name for every bit; one without keeps
        // what the caller gave.
        TAlarmNames faults;
        TAlarmNames warnings;
        // The marker text tells an untouched entry from a written one. With empty strings, a table
        // that left a gap and a lookup that did nothing would look the same.
        faults.fill("given");
        warnings.fill("given");
        GetFaultNames(quint16(product), faults);
        GetWarningNames(quint16(product), warnings);
        // Goes through the whole array rather than sampled bits, so a table that is one entry
        // short fails at its last index.
        for (int bit = 0; bit < kAlarmNamesCount; ++bit) {
            if (group == ALARM_NAMES_NONE) {
                QCOMPARE(faults[bit], QString("given"));
                QCOMPARE(warnings[bit], QString("given"));
            } else {
                // Reserved bits pass too, since their text isn't empty. For product 1, bit 9 holds
                // RESERVADO and counts as a name.
                QVERIFY(!faults[bit].isEmpty() && faults[bit] != "given");
                QVERIFY(!warnings[bit].isEmpty() && warnings[bit] != "given");
            }
        }
    }

    // The counterpart of the marker check in groups(): product 8 has no group, so an array that
    // starts empty must stay empty and get no substitute text.
    void productEightKeepsEmptyNames()
    {
        TAlarmNames names;
        GetFaultNames(8, names);
        for (const QString &name : names)
            QVERIFY(name.isEmpty());
    }

    // The codes are written as plain numbers so that reordering or inserting an enumerator can't
    // shift them unnoticed. They have gaps (3 to 5, 9 to 19, 19 to 80), so automatic numbering
    // alone wouldn't give them.
    void commandCodes_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("code");
        QTest::newRow("open mains breaker") << int(CMD_OPEN_MAINS_BREAKER) << 0;
        QTest::newRow("automatic") << int(CMD_AUTOMATIC_MODE) << 1;
        QTest::newRow("manual") << int(CMD_MANUAL_MODE) << 2;
        QTest::newRow("inhibited") << int(CMD_INHIBITED_MODE) << 3;
        QTest::newRow("start engine") << int(CMD_START_ENGINE) << 5;
        QTest::newRow("stop engine") << int(CMD_STOP_ENGINE) << 6;
        QTest::newRow("close genset breaker") << int(CMD_CLOSE_GENSET_BREAKER) << 7;
        QTest::newRow("open genset breaker") << int(CMD_OPEN_GENSET_BREAKER) << 8;
        QTest::newRow("close mains breaker") << int(CMD_CLOSE_MAINS_BREAKER) << 9;
        QTest::newRow("test mode") << int(CMD_TEST_MODE) << 19;
        QTest::newRow("clear faults") << int(CMD_CLEAR_FAULTS) << 80;
    }
    void commandCodes()
    {
        QFETCH(int, command);
        // QTEST compares the value with the "code" column of the current row by itself, so that
        // column needs no QFETCH.
        QTEST(command, "code");
        // Checked at compile time: a change of the underlying type stops the build instead of
        // failing a row.
        static_assert(sizeof(TDeviceCommand) == 2, "commands are 16-bit codes");
    }
};

// Runs without an application object, which is enough because nothing here needs an event loop.
// The moc include after it is needed because the Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(tst_AlarmNames)
#include "tst_AlarmNames.moc"
