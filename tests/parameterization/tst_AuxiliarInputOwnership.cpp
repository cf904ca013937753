#include "Frame.Params.Group.AuxiliarInput.Ownership.h"

#include <QTest>

namespace {

const QStringList kNames = {"Desativada", "Parada de emergência", "Pressostato", "Termostato",
                            "Nível de água", "Partida remota"};

// Every input offering the full list, as right after a load of values.
QVector<TAuxInputList> Loaded(const QStringList &Selected)
{
    QVector<TAuxInputList> lists;
    for (const QString &selected : Selected)
        lists.append({kNames, selected});
    return lists;
}

QStringList Without(QStringList Names, const QStringList &Held)
{
    for (const QString &name : Held)
        Names.removeAll(name);
    return Names;
}

QStringList Selections(const QVector<TAuxInputList> &Lists)
{
    QStringList selected;
    for (const TAuxInputList &list : Lists)
        selected << list.Selected;
    return selected;
}

} // namespace

class tst_AuxiliarInputOwnership : public QObject
{
    Q_OBJECT

private slots:
    void rebuildClaimsEachSelection()
    {
        TAuxiliarInputOwnership ownership;
        QVector<TAuxInputList> lists =
            Loaded({"Pressostato", "Desativada", "Termostato", "Desativada", "Partida remota"});
        ownership.Rebuild(kNames, lists);

        QCOMPARE(ownership.Holder("Pressostato"), 0);
        QCOMPARE(ownership.Holder("Termostato"), 2);
        QCOMPARE(ownership.Holder("Partida remota"), 4);
        QCOMPARE(ownership.Holder("Desativada"), -1);
        QCOMPARE(ownership.HeldBy(1), QString());
        QCOMPARE(lists[0].Items, Without(kNames, {"Termostato", "Partida remota"}));
        QCOMPARE(lists[1].Items, Without(kNames, {"Pressostato", "Termostato", "Partida remota"}));
        QCOMPARE(lists[3].Items, lists[1].Items);
        QCOMPARE(lists[4].Items, Without(kNames, {"Pressostato", "Termostato"}));
        QCOMPARE(Selections(lists),
                 QStringList({"Pressostato", "Desativada", "Termostato", "Desativada", "Partida remota"}));
    }

    void changingAFunctionReleasesTheOld()
    {
        TAuxiliarInputOwnership ownership;
        QVector<TAuxInputList> lists = Loaded({"Pressostato", "Desativada", "Desativada"});
        ownership.Rebuild(kNames, lists);
        QVERIFY(!lists[1].Items.contains("Pressostato"));

        lists[0].Selected = "Termostato"; // the user's choice, committed
        const QVector<int> rebuilt = ownership.ClosePopup(0, lists);

        QCOMPARE(rebuilt, QVector<int>({1, 2}));
        QCOMPARE(ownership.Holder("Pressostato"), -1);
        QCOMPARE(ownership.Holder("Termostato"), 0);
        for (int input : {1, 2}) {
            QVERIFY(lists[input].Items.contains("Pressostato"));
            QVERIFY(!lists[input].Items.contains("Termostato"));
            QCOMPARE(lists[input].Selected, "Desativada");
        }
        // The sender's own list is left as the user saw it.
        QCOMPARE(lists[0].Items, kNames);
    }

    void desativadaIsNeverHeld()
    {
        TAuxiliarInputOwnership ownership;
        QVector<TAuxInputList> lists = Loaded({"Desativada", "Desativada", "Desativada"});
        ownership.Rebuild(kNames, lists);
        lists[2].Selected = "Desativada";
        ownership.ClosePopup(2, lists);
        for (const TAuxInputList &list : lists) {
            QCOMPARE(list.Items, kNames);
            QCOMPARE(list.Selected, "Desativada");
        }

        // Giving a function up for "Desativada" offers it to all again.
        lists[1].Selected = "Pressostato";
        ownership.ClosePopup(1, lists);
        QVERIFY(!lists[0].Items.contains("Pressostato"));
        lists[1].Selected = "Desativada";
        ownership.ClosePopup(1, lists);
        QCOMPARE(ownership.Holder("Pressostato"), -1);
        QCOMPARE(lists[0].Items, kNames);
        QCOMPARE(lists[2].Items, kNames);
    }

    // Two inputs arriving with the same function: the lower-numbered one
    // keeps it, the other has no selection and claims nothing.
    void duplicatesGoToTheLowerInput_data()
    {
        QTest::addColumn<QStringList>("loaded");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("inputs 2 and 4")
            << QStringList({"Desativada", "Termostato", "Desativada", "Termostato", "Desativada"})
            << QStringList({"Desativada", "Termostato", "Desativada", "", "Desativada"});
        QTest::newRow("three alike")
            << QStringList({"Pressostato", "Pressostato", "Pressostato"})
            << QStringList({"Pressostato", "", ""});
        QTest::newRow("two pairs")
            << QStringList({"Pressostato", "Termostato", "Termostato", "Pressostato"})
            << QStringList({"Pressostato", "Termostato", "", ""});
    }
    void duplicatesGoToTheLowerInput()
    {
        QFETCH(QStringList, loaded);
        TAuxiliarInputOwnership ownership;
        QVector<TAuxInputList> lists = Loaded(loaded);
        ownership.Rebuild(kNames, lists);
        QTEST(Selections(lists), "after");
        for (int input = 0; input < lists.size(); ++input)
            if (lists[input].Selected.isEmpty())
                QCOMPARE(ownership.HeldBy(input), QString());
    }

    // One input: its list stays as it was loaded.
    void singleInput()
    {
        TAuxiliarInputOwnership ownership;
        QVector<TAuxInputList> lists = Loaded({"Termostato"});
        ownership.Rebuild(kNames, lists);
        QCOMPARE(lists[0].Items, kNames);
        QCOMPARE(lists[0].Selected, "Termostato");
        QCOMPARE(ownership.ClosePopup(0, lists), QVector<int>());
        QCOMPARE(lists[0].Items, kNames);
    }

    void nothingHappensWithoutSelectionOrNames()
    {
        TAuxiliarInputOwnership ownership;
        QVector<TAuxInputList> lists = Loaded({"Termostato", ""});
        QCOMPARE(ownership.ClosePopup(0, lists), QVector<int>()); // before Fill
        QCOMPARE(lists, Loaded({"Termostato", ""}));

        ownership.Fill(kNames);
        QCOMPARE(ownership.ClosePopup(1, lists), QVector<int>()); // no selection
        QCOMPARE(ownership.Holder("Termostato"), -1);
        QCOMPARE(ownership.ClosePopup(7, lists), QVector<int>()); // no such input
    }

    // A program file that moves the functions round the inputs: the
    // ownership left from the controller's values would take input 2's new
    // function away (input 3 still "held" it); rebuilt from the new values,
    // every input keeps what the file gave it.
    void bulkSetNeedsTheRebuild()
    {
        TAuxiliarInputOwnership stale;
        QVector<TAuxInputList> lists = Loaded({"Pressostato", "Termostato", "Nível de água"});
        stale.Rebuild(kNames, lists);
        // The import refills every list and selects the file's values.
        const QStringList imported = {"Termostato", "Nível de água", "Pressostato"};
        QVector<TAuxInputList> staleLists = Loaded(imported);
        stale.ClosePopup(0, staleLists);
        QCOMPARE(staleLists[1].Selected, QString()); // what the rebuild prevents

        TAuxiliarInputOwnership ownership;
        lists = Loaded({"Pressostato", "Termostato", "Nível de água"});
        ownership.Rebuild(kNames, lists);
        lists = Loaded(imported);
        ownership.Rebuild(kNames, lists);
        ownership.ClosePopup(0, lists);
        QCOMPARE(Selections(lists), imported);
        QCOMPARE(ownership.Holder("Termostato"), 0);
        QCOMPARE(ownership.Holder("Nível de água"), 1);
        QCOMPARE(ownership.Holder("Pressostato"), 2);
    }

    // The same lists give the same ownership, however often it is rebuilt.
    void rebuildIsRepeatable()
    {
        TAuxiliarInputOwnership ownership;
        QVector<TAuxInputList> first = Loaded({"Termostato", "Pressostato", "Termostato", ""});
        ownership.Rebuild(kNames, first);
        for (int round = 0; round < 3; ++round) {
            QVector<TAuxInputList> again = Loaded({"Termostato", "Pressostato", "Termostato", ""});
            ownership.Rebuild(kNames, again);
            QCOMPARE(again, first);
        }
    }
};

QTEST_APPLESS_MAIN(tst_AuxiliarInputOwnership)
#include "tst_AuxiliarInputOwnership.moc"
