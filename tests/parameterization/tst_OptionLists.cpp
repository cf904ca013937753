/*
 * Pins the wording, order and number of the option lists by holding a second, hand-written copy of
 * their texts and comparing it with what OptionLists() returns. Qt Test runs each _data slot first
 * and then the slot of the same name once per row, so the rows carry the expectations and the test
 * bodies stay generic. One test goes from names to lists, another closes the gap from the other
 * side by checking the size and uniqueness of the catalogue. The last one bypasses the catalogue
 * and checks a single position in the output-function lists directly.
 */
#include "Params.Option.Lists.h"

#include <QSet>
#include <QTest>

#include <algorithm>

// Lets a pointer to a string list serve as a test data column: addColumn and QFETCH go through
// Qt's meta-type system, which has to know the type. The macro must stand at global scope, outside
// the class.
Q_DECLARE_METATYPE(const QStringList *)

// The option lists as the controllers name their choices: rows look texts up
// by equality, so every text must be exactly the controller's own.
class tst_OptionLists : public QObject
{
    Q_OBJECT

private slots:
    // Each row name is also the lookup key: catalogue() searches for the entry whose Name equals
    // the current row's tag. A row name must therefore match the catalogue name character for
    // character, and renaming a list means renaming its row.
    void catalogue_data()
    {
        // The streamed values must have exactly the column types, in column order. That is why the
        // number is a plain int literal and the texts are spelled as QStringList {...}, since a
        // bare brace list gives operator<< no type to deduce.
        QTest::addColumn<int>("count");
        // The accented literals become QString through its const char * constructor, which decodes
        // UTF-8, so the encoding of this file is part of the expectation.
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("Input_Functions_LumoPlus") << 11 << QStringList {"Desativada", "Parada de emergência", "Defeito no carregador", "Baixo nível de combustível", "Baixo nível de água", "Reset remoto", "Partida remota", "Partida condicionada", "Baixa pressão", "Alta temperatura", "Simular rede"};
        QTest::newRow("Input_Functions_Sen") << 10 << QStringList {"Desativada", "Parada de emergência", "Defeito no carregador", "Baixo nível de combustível", "Falha de arrefecimento", "Motor funcionando", "Partida remota com carga", "Partida remota sem carga", "Partida condicionada", "Trocar tensão nominal"};
        // Differs from the Sen row by four entries inserted before the last one, so "Trocar tensão
        // nominal" moves from index 9 to index 13. An index taken from one list can't be reused
        // for the other.
        QTest::newRow("Input_Functions_Sen_300") << 14 << QStringList {"Desativada", "Parada de emergência", "Defeito no carregador", "Baixo nível de combustível", "Falha de arrefecimento", "Motor funcionando", "Partida remota com carga", "Partida remota sem carga", "Partida condicionada", "Termostato", "Pressostato", "Confirma CRD Fechada", "Confirma CGR Fechada", "Trocar tensão nominal"};
        // Near-identical wording is deliberate input to a case-sensitive comparison: here it is
        // "Falha no arrefecimento" and "Trocar Tensão Nominal", while the Sen rows have "Falha de
        // arrefecimento" and "Trocar tensão nominal". Unifying the spelling in one place makes the
        // row fail.
        QTest::newRow("Input_Functions_Ra") << 15 << QStringList {"Desativada", "Parada de emergência", "Defeito no carregador", "Baixo nível de combustível", "Falha no arrefecimento", "Reset remoto", "Partida remota com carga", "Partida condicionada", "Inibir horário de ponta", "Pressostato", "Termostato", "Partida Remota Sem Carga", "Partida Remota em Modo Escravo", "Motor funcionando", "Trocar Tensão Nominal"};
        // Matches the Ra row up to index 11. Without "Partida Remota em Modo Escravo", "Motor
        // funcionando" sits at 12 here and at 13 there.
        QTest::newRow("Input_Functions_Nimbra") << 13 << QStringList {"Desativada", "Parada de emergência", "Defeito no carregador", "Baixo nível de combustível", "Falha no arrefecimento", "Reset remoto", "Partida remota com carga", "Partida condicionada", "Inibir horário de ponta", "Pressostato", "Termostato", "Partida Remota Sem Carga", "Motor funcionando"};
        QTest::newRow("Output_Functions_LumoPlus") << 21 << QStringList {"Desativada", "Estrangulador", "Aquecedor de vela(preglow)", "Sinalizar GMG em modo Manual", "Sinalizar GMG em modo Auto", "Alarme sonoro", "Sinaliza falha na partida", "Sinaliza sobre-frequência", "Sinaliza baixa pressão", "Sinaliza alta temperatura", "Sinaliza sobrecarga", "Sinaliza sub-frequência", "Sinaliza tensão anormal GMG", "Sinaliza tensão GMG normal", "Sinaliza tensão da rede normal", "Sinaliza bateria descarregada", "Sinaliza rede alimentando", "Sinaliza grupo alimentando", "Sinaliza motor em funcionamento", "Acionar motor de partida", "Acionar válvula de combustível"};
        QTest::newRow("Output_Functions_Sen") << 10 << QStringList {"Desativada", "Estrangulador", "Aquecedor de vela (preglow)", "Acionar motor de partida", "Acionar válvula de combustível", "Sinalizar GMG em modo automático", "Alarme sonoro", "Relé liga/desliga CRD", "Relé liga/desliga CGR", "Pré-aquecedor"};
        // The fuel variant appends its pump entry at the end, index 10, so indexes 0 to 9 mean the
        // same as in the Sen row. The Ra fuel row does likewise at index 11, and the Nimbra Vo row
        // at 15.
        QTest::newRow("Output_Functions_Sen_Fuel") << 11 << QStringList {"Desativada", "Estrangulador", "Aquecedor de vela (preglow)", "Acionar motor de partida", "Acionar válvula de combustível", "Sinalizar GMG em modo automático", "Alarme sonoro", "Relé liga/desliga CRD", "Relé liga/desliga CGR", "Pré-aquecedor", "Bomba de transferência de diesel"};
        QTest::newRow("Output_Functions_Ra") << 11 << QStringList {"Saída Desativada", "Estrangulador", "Pré-aquecimento de vela", "Partida", "Relé de funcionamento", "Modo automático", "Alarme sonoro", "Relé liga/desliga CRD", "Relé liga/desliga CGR", "Pré-aquecedor", "Marcha lenta"};
        QTest::newRow("Output_Functions_Ra_Fuel") << 12 << QStringList {"Saída Desativada", "Estrangulador", "Pré-aquecimento de vela", "Partida", "Relé de funcionamento", "Modo automático", "Alarme sonoro", "Relé liga/desliga CRD", "Relé liga/desliga CGR", "Pré-aquecedor", "Marcha lenta", "Bomba de transferência de diesel"};
        QTest::newRow("Output_Functions_Nimbra") << 15 << QStringList {"Saída Desativada", "Estrangulador", "Pré-aquecimento de vela", "Partida", "Acionar válvula de combustível", "Pré-aquecedor", "Modo inibido", "Modo manual", "Modo automático", "Alarme sonoro", "Relé liga/desliga CRD", "Relé liga/desliga CGR", "Banco de capacitores", "Marcha lenta", "ByPass sincronismo"};
        QTest::newRow("Output_Functions_Nimbra_Vo") << 16 << QStringList {"Saída Desativada", "Estrangulador", "Pré-aquecimento de vela", "Partida", "Acionar válvula de combustível", "Pré-aquecedor", "Modo inibido", "Modo manual", "Modo automático", "Alarme sonoro", "Relé liga/desliga CRD", "Relé liga/desliga CGR", "Banco de capacitores", "Marcha lenta", "ByPass sincronismo", "Bomba de transferência de diesel"};
        QTest::newRow("Input_Logic_Options") << 2 << QStringList {"Fechar para ativar", "Abrir para ativar"};
        QTest::newRow("Temperature_Sensor_Options") << 2 << QStringList {"Desativado", "PT-100"};
        QTest::newRow("Thermostat_Sensor_Options") << 4 << QStringList {"Desativado", "Termostato aberto", "Termostato fechado", "PT-100"};
        QTest::newRow("Pressostat_Sensor_Options") << 4 << QStringList {"Desativado", "Pressostato aberto", "Pressostato fechado", "Sensor 0-10 bar"};
        QTest::newRow("Pressure_Sensor_Options") << 2 << QStringList {"Desativado", "Sensor 0-10 bar"};
        QTest::newRow("Pressure_Sensor_Options_Nimbra_200") << 2 << QStringList {"Desativado", "Sensor Vesk 0-10 bar"};
        QTest::newRow("Speed_Sensor_Options") << 2 << QStringList {"Frequência do gerador", "Pickup magnético"};
        QTest::newRow("No_Yes_Options") << 2 << QStringList {"Não", "Sim"};
        QTest::newRow("Disabled_Enabled_Options") << 2 << QStringList {"Desabilitado", "Habilitado"};
        QTest::newRow("Mains_Phase_Options") << 2 << QStringList {"Monofásica", "Trifásica"};
        QTest::newRow("Breaker_Feedback_Options") << 3 << QStringList {"Sem confirmação", "Contatos N/F", "Contatos N/A"};
        QTest::newRow("Breaker_Feedback_Options_Nimbra_Vo") << 3 << QStringList {"Sem confirmação", "Contato normalmente fechado (NF)", "Contato normalmente aberto (NA)"};
        QTest::newRow("Breaker_Type_Options_Nimbra_Vo") << 2 << QStringList {"Contator magnético", "Disjuntor Pulso On Pulso Off"};
        QTest::newRow("Breaker_Type_Options_Nimbra_200") << 2 << QStringList {"Contator magnético", "Disjuntor Pulso On/Pulso Off"};
        QTest::newRow("Fault_Action_Options_Nimbra_Vo") << 2 << QStringList {"Resfriar e parar", "Parar"};
        QTest::newRow("Fuel_Low_Action_Options") << 3 << QStringList {"Nenhuma ação", "Aviso", "Ligar bomba de transferência"};
        QTest::newRow("Fuel_Critical_Action_Options") << 3 << QStringList {"Nenhuma ação", "Resfriar e parar", "Parar"};
        // From index 2 to 9 the percentage is ten times the index: index 2 is 20%, index 9 is 90%.
        // Index 10 is the whole load.
        QTest::newRow("Demand_Action_Options_Nimbra_Vo") << 11 << QStringList {"Nenhuma ação", "Aviso", "GMG assume 20%", "GMG assume 30%", "GMG assume 40%", "GMG assume 50%", "GMG assume 60%", "GMG assume 70%", "GMG assume 80%", "GMG assume 90%", "GMG assume a carga"};
        // These texts carry their own index as a prefix, so "3 - Iveco" must stay at index 3.
        // Reordering would make text and position disagree.
        QTest::newRow("Engine_Types_Ra") << 7 << QStringList {"0 - Injeção mecânica", "1 - Standard J1939", "2 - Scania EMS2 S6", "3 - Iveco", "4 - Perkins", "5 - Cummins CM570", "6 - Cummins CM850"};
        QTest::newRow("Engine_Types_Nimbra_2") << 14 << QStringList {"Convencional", "Standard J1939", "Scania EMS2 S6", "Iveco J1939", "Caterpillar J1939", "Daimler Chrysler", "Deutz EMR2 2.3", "Perkins J1939", "Cummins CM570 1.2", "Cummins CM850", "Volvo EMS2 J1939", "Detroit DDEC IV", "Detroit DDEC", "John Deere JDEC"};
        QTest::newRow("Engine_Types_Nimbra_Vo") << 7 << QStringList {"Injeção mecânica", "Standard J1939", "Scania EMS2 S6", "Iveco J1939", "Cummins CM850", "Caterpillar J1939", "Volvo EMS2 GE"};
        // Extends the Nimbra Vo row with "Perkins" at index 7. The Nimbra 2 row follows another
        // order: "Cummins CM850" is 9 there and 4 here.
        QTest::newRow("Engine_Types_Nimbra_200") << 8 << QStringList {"Injeção mecânica", "Standard J1939", "Scania EMS2 S6", "Iveco J1939", "Cummins CM850", "Caterpillar J1939", "Volvo EMS2 GE", "Perkins"};
        QTest::newRow("Week_Day_Options_Sen") << 8 << QStringList {"Desativado", "Domingo", "Segunda-feira", "Terça-feira", "Quarta-feira", "Quinta-feira", "Sexta-feira", "Sábado"};
        QTest::newRow("Week_Day_Options_Nimbra") << 9 << QStringList {"Desativado", "Domingo", "Segunda-feira", "Terça-feira", "Quarta-feira", "Quinta-feira", "Sexta-feira", "Sábado", "Diariamente"};
        // Indexes 0 to 7 agree across the four Week_Day rows, but not beyond: index 8 is "Segunda,
        // Quarta e Sexta" here and "Diariamente" in the Nimbra row, which has no combined days.
        QTest::newRow("Week_Day_Options_Sen_300") << 11 << QStringList {"Desativado", "Domingo", "Segunda-feira", "Terça-feira", "Quarta-feira", "Quinta-feira", "Sexta-feira", "Sábado", "Segunda, Quarta e Sexta", "Terça, Quinta e Sábado", "Diariamente"};
        QTest::newRow("Week_Day_Options_Ra") << 11 << QStringList {"Desativado", "Domingo", "Segunda-feira", "Terça-feira", "Quarta-feira", "Quinta-feira", "Sexta-feira", "Sábado", "Segunda, quarta e sexta", "Terça, quinta e sábado", "Todos os dias"};
        QTest::newRow("Schedule_Day_Options") << 4 << QStringList {"Desativado", "Segunda à Sexta", "Segunda à Sábado", "Diariamente"};
        QTest::newRow("Schedule_Day_Options_Nimbra") << 5 << QStringList {"Desativado", "Segunda à sexta", "Segunda à sábado", "Diariamente", "Segunda, quarta e sexta"};
        QTest::newRow("Load_Transition_Options") << 3 << QStringList {"Aberta", "Fechada", "Suave (Rampa)"};
        // Here the percentage is ten times the index less one: index 2 is 10%, index 10 is 90%,
        // and index 11 takes the whole load.
        QTest::newRow("Load_Transition_Options_Nimbra_Vo") << 12 << QStringList {"Aberta", "Fechada", "Assumir 10% da carga", "Assumir 20% da carga", "Assumir 30% da carga", "Assumir 40% da carga", "Assumir 50% da carga", "Assumir 60% da carga", "Assumir 70% da carga", "Assumir 80% da carga", "Assumir 90% da carga", "Assumir toda carga"};
        QTest::newRow("Nominal_Frequency_Options") << 2 << QStringList {"50 Hz", "60 Hz"};
        QTest::newRow("V_Bias_Options") << 4 << QStringList {"-1V à 1V", "-3V à 3V", "-5V à 5V", "-9V à 9V"};
        QTest::newRow("Speed_Bias_Options") << 2 << QStringList {"0V à 5V", "0V à 10V"};
    }
    void catalogue()
    {
        QFETCH(int, count);
        QFETCH(QStringList, texts);
        const QList<TOptionListEntry> &lists = OptionLists();
        const auto found = std::find_if(lists.begin(), lists.end(), [](const TOptionListEntry &entry) {
            // qstrcmp compares the characters, not the pointers, and returns 0 on equality. The
            // search stops at the first match, so a duplicate name would not show here;
            // catalogueHoldsEachListOnce() covers that.
            return qstrcmp(entry.Name, QTest::currentDataTag()) == 0;
        });
        // On failure the macro returns from the test function, so the end iterator is never
        // dereferenced below.
        QVERIFY2(found != lists.end(), "the list is not in the catalogue");
        const QStringList &list = *found->Texts;
        // Checked before the texts so that a missing or extra item is reported as a plain size
        // mismatch. It also catches an item dropped from both the list and its row while the count
        // stays.
        QCOMPARE(list.size(), count);
        QCOMPARE(list, texts);
    }

    // The catalogue holds 45 lists, each once; with the rows above, which
    // find each of the 45 by name, it holds exactly those.
    void catalogueHoldsEachListOnce()
    {
        const QList<TOptionListEntry> &lists = OptionLists();
        // Adding a list takes a new row in catalogue_data() plus a change to this number and to
        // the one at the end.
        QCOMPARE(lists.size(), 45);
        QSet<QString> names;
        for (const TOptionListEntry &entry : lists) {
            QVERIFY(entry.Texts);
            // Stored as QString so that the set compares names by content. Were one name listed
            // twice among 45 entries, the set would hold 44 and the last check would fail.
            names.insert(QString::fromLatin1(entry.Name));
        }
        QCOMPARE(names.size(), 45);
    }

    // Item 1 of every output-function list is the throttle, whose rule the
    // model frames apply by the raw value 1.
    void throttleIsOutputFunctionOne_data()
    {
        // The rows hold addresses of the lists themselves, so nothing is copied or looked up by
        // name, and a renamed list stops the build instead of failing a row.
        QTest::addColumn<const QStringList *>("list");
        QTest::newRow("LumoPlus") << &Output_Functions_LumoPlus;
        QTest::newRow("Sen") << &Output_Functions_Sen;
        QTest::newRow("Sen fuel") << &Output_Functions_Sen_Fuel;
        QTest::newRow("Ra") << &Output_Functions_Ra;
        QTest::newRow("Ra fuel") << &Output_Functions_Ra_Fuel;
        QTest::newRow("Nimbra") << &Output_Functions_Nimbra;
        QTest::newRow("Nimbra Vo") << &Output_Functions_Nimbra_Vo;
    }
    void throttleIsOutputFunctionOne()
    {
        QFETCH(const QStringList *, list);
        // Indexes count from 0, so this is the second text, after the disabled entry. An insertion
        // ahead of it would shift the throttle to 2 and break the raw value 1.
        QCOMPARE(list->at(1), QStringLiteral("Estrangulador"));
    }
};

QTEST_GUILESS_MAIN(tst_OptionLists)
#include "tst_OptionLists.moc"
