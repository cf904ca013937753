/*
 * Checks the groups that CreateRegGroup makes for each kind and product: first their rows against
 * the layout tables, then the rules that show, hide or enable rows, and finally their look on a
 * page. TGroupHost owns a page with one group on it and gives access to rows by position.
 * ListProperty with SetValue_Old plays the part of a load from the controller, and Choose that of
 * a user's pick. For auxiliary inputs, Load fills every row, runs ExecOnClosePopup and then Init,
 * the order in which a filled group is brought up to date.
 */
#include "Frame.Params.Group.AuxiliarInput.h"
#include "Frame.Params.Group.Factory.h"
#include "Frame.Params.Group.Ignition.h"
#include "Frame.Params.Group.Temperature.h"
#include "Frame.Params.Group.Velocity.h"
#include "Frame.Params.Reg.Combo.h"
#include "uFMXTComboBoxNoMouseWheel.h"

#include "uThemes.h"

#include <QDir>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// everyCell_data crosses these products with every group kind and both version states, so a
// product added here is covered there without further changes.
constexpr TProduct_ID kProducts[] = {PID_1, PID_12, PID_5, PID_13, PID_10, PID_9, PID_15, PID_302};

// Gives the class name that a row of this kind must report through its meta-object. A kind missing
// from the switch yields an empty string, which matches no class, so everyCell fails for it.
const char *RowClass(TRegRowKind Kind)
{
    switch (Kind) {
    case TRegRowKind::SpinBox: return "TfraRegSpinBox";
    case TRegRowKind::Combo: return "TfraRegCombo";
    case TRegRowKind::Switch: return "TfraRegSwitch";
    case TRegRowKind::Time: return "TfraRegTime";
    case TRegRowKind::Date: return "TfraRegDate";
    }
    return "";
}

// A list parameter's description as a model frame gives it.
TRegistersProperty ListProperty(const QStringList &Options, quint16 Value, bool InputFunction = false)
{
    TRegistersProperty property;
    property.Value = Value;
    // The highest raw value is the last position in the list, so four options give 3. Options must
    // not be empty, because -1 would wrap round to 65535.
    property.Max = quint16(Options.size() - 1);
    property.Input_Register_List = Options;
    property.Is_Input_Register = InputFunction;
    return property;
}

// The position in each list is the raw value of the register. Entry 0 means off in both, and the
// tests write the other values as bare numbers: 2 is "Pressostato", 3 "Termostato", 4 "Nível de
// água" and 5 "Partida remota".
const QStringList kSensors = {"Desabilitado", "Sensor A", "Sensor B", "Sensor C"};
const QStringList kFunctions = {"Desativada", "Parada de emergência", "Pressostato", "Termostato",
                                "Nível de água", "Partida remota"};

struct TGroupHost
{
    // Page must stay declared before Group: members are initialised in declaration order, and
    // Group's initialiser already uses the page.
    std::unique_ptr<QWidget> Page = std::make_unique<QWidget>();
    TfraGroupTable *Group = nullptr;

    TGroupHost(TRegGroupKind Kind, TProduct_ID Product, bool VersionValid = true)
        : Group(CreateRegGroup(Kind, Page.get(), Product, VersionValid))
    {
    }
    // Gives null when the group is of another class, so a caller must name the class that belongs
    // to the kind it asked for.
    template <class T> T *As() const { return qobject_cast<T *>(Group); }
    // Position counts the rows that were created, not register numbers, and must be within the
    // list.
    TfraKeyValueBase *Row(int Position) const { return Group->GetTemp_Reg_Array().at(Position); }
    TfraRegCombo *Combo(int Position) const { return qobject_cast<TfraRegCombo *>(Row(Position)); }
    // Which rows are shown: "+" shown, "-" hidden, by position.
    QString Shown() const
    {
        QString shown;
        // The page is not put on screen here, so isVisible would be false for every row. isHidden
        // tells whether the row itself was hidden, which is what the rules decide.
        for (TfraKeyValueBase *row : Group->GetTemp_Reg_Array())
            shown += row->isHidden() ? '-' : '+';
        return shown;
    }
};

// What a user does in a list: picks the item, and the choice is committed.
void Choose(QComboBox *Combo, const QString &Text)
{
    // The text is looked up among the items offered at this moment, as an auxiliary input's list
    // leaves out functions held elsewhere. A failed check returns from this helper only, not from
    // the calling test.
    const int index = Combo->findText(Text);
    QVERIFY2(index >= 0, qPrintable(Text));
    Combo->setCurrentIndex(index);
    // QComboBox sends activated only for a user's action, not for setCurrentIndex, so it is sent
    // by hand. Picking the item that is already current therefore still counts as closing the
    // list.
    emit Combo->activated(index);
}

QStringList Items(const QComboBox *Combo)
{
    QStringList items;
    for (int i = 0; i < Combo->count(); ++i)
        items << Combo->itemText(i);
    return items;
}

} // namespace

class tst_GroupFrames : public QObject
{
    Q_OBJECT

private slots:
    // Every group a product shows, as its frame creates it: class, caption,
    // password flag and every row's name, kind and label, in order.
    void everyCell_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("product");
        QTest::addColumn<bool>("version");
        // Kinds are walked by number, so they must run from 0 to RegGroupKindCount - 1 without
        // gaps. Combinations whose layout is not shown get no data row and are never created by
        // this test.
        for (int group = 0; group < RegGroupKindCount; ++group)
            for (TProduct_ID product : kProducts)
                for (bool version : {true, false})
                    if (GroupLayout(TRegGroupKind(group), product, version).Shown)
                        QTest::addRow("%s %d %s", GroupDef(TRegGroupKind(group)).ClassName,
                                      int(product), version ? "valid" : "missing")
                            << group << int(product) << version;
    }
    void everyCell()
    {
        QFETCH(int, group);
        QFETCH(int, product);
        QFETCH(bool, version);
        const TRegGroupKind kind = TRegGroupKind(group);
        // The expected values come from the same tables that describe the groups, so this test
        // proves that creation follows the tables. The tests after it hold literal register names
        // and labels to pin the contents.
        const TGroupLayout layout = GroupLayout(kind, TProduct_ID(product), version);
        TGroupHost host {kind, TProduct_ID(product), version};

        QCOMPARE(host.Group->metaObject()->className(), GroupDef(kind).ClassName);
        QCOMPARE(host.Group->GetProduct_ID(), TProduct_ID(product));
        QCOMPARE(host.Group->lblTitle()->text(), layout.Caption);
        QCOMPARE(host.Group->HasPasswordProtection(), GroupDef(kind).PasswordProtected);
        const QList<TfraKeyValueBase *> &rows = host.Group->GetTemp_Reg_Array();
        // The sizes must agree before the loop, because it indexes the layout with the positions
        // of the created rows.
        QCOMPARE(rows.size(), layout.Rows.size());
        for (int k = 0; k < rows.size(); ++k) {
            const TGroupRow &expected = layout.Rows.at(k);
            QCOMPARE(rows[k]->objectName(), expected.ObjectName());
            QCOMPARE(rows[k]->metaObject()->className(), RowClass(expected.Kind));
            QCOMPARE(rows[k]->lblKey()->text(), expected.Label);
            QCOMPARE(rows[k]->parentWidget(), host.Group->lytBody());
            // Looking the row up by name must lead back to the same object, which would fail if an
            // earlier row in the group carried the same name.
            QCOMPARE(host.Group->findChild<TfraKeyValueBase *>(expected.ObjectName()), rows[k]);
        }
        // The group finds its rows as IRegisters when it is first sized.
        host.Group->ResizeGroupFrame();
        QCOMPARE(host.Group->RegList().size(), rows.size());
    }

    void versionBlockChoosesRows()
    {
        TGroupHost motorNew(TRegGroupKind::Motor, PID_1, true);
        TGroupHost motorOld(TRegGroupKind::Motor, PID_1, false);
        // The same product gets different registers for the same group: Reg365 when the version is
        // valid and Reg359 when it is not.
        QVERIFY(motorNew.Group->findChild<TfraRegCombo *>("Reg365"));
        QVERIFY(motorOld.Group->findChild<TfraRegCombo *>("Reg359"));
        TGroupHost holidaysOld(TRegGroupKind::Holidays, PID_12, false);
        QCOMPARE(holidaysOld.Row(0)->objectName(), "Reg406");
        // Eleven consecutive registers: position 10 is 406 + 10 = 416.
        QCOMPARE(holidaysOld.Row(10)->objectName(), "Reg416");
    }

    void positionsWithoutRows()
    {
        TGroupHost sync(TRegGroupKind::Synchronism, PID_15);
        QCOMPARE(sync.Group->GetTemp_Reg_Array().size(), 14);
        // Three numbers in the range have no row for this product. Reg390, which lies between two
        // of them, must keep its own number and label, so a gap does not shift the rows after it.
        for (const char *name : {"Reg389", "Reg391", "Reg396"})
            QVERIFY2(!sync.Group->findChild<QWidget *>(name), name);
        QCOMPARE(sync.Group->findChild<TfraKeyValueBase *>("Reg390")->lblKey()->text(),
                 "Máxima defasagem permitida");
    }

    void lumoPlusInputNumbering()
    {
        TGroupHost inputs(TRegGroupKind::AuxiliarInput, PID_10);
        // Each input takes three rows, but their registers come from two ranges. For input n they
        // are 324 + 2n, 352 + n and 325 + 2n, so input 3, at rows 9 to 11, has 330, 355 and 331.
        QCOMPARE(inputs.Row(0)->objectName(), "Reg324");
        QCOMPARE(inputs.Row(1)->objectName(), "Reg352");
        QCOMPARE(inputs.Row(2)->objectName(), "Reg325");
        QCOMPARE(inputs.Row(9)->objectName(), "Reg330");
        QCOMPARE(inputs.Row(10)->objectName(), "Reg355");
        QCOMPARE(inputs.Row(11)->objectName(), "Reg331");
    }

    // A product that has no rows in a group's table gets an empty group.
    void productWithoutRows()
    {
        TGroupHost host(TRegGroupKind::Demand, PID_1);
        QVERIFY(host.Group->GetTemp_Reg_Array().isEmpty());
        // The caption does not depend on the rows, so it is set even for an empty group.
        QCOMPARE(host.Group->lblTitle()->text(), "Controle de demanda");
    }

    // ---- Rules --------------------------------------------------------------

    // The sensor rules run at creation (nothing selected yet) and on every
    // change, a load's or the user's.
    void sensorRules_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("product");
        QTest::addColumn<QString>("created");
        QTest::addColumn<int>("loaded");
        QTest::addColumn<QString>("afterLoad");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QString>("afterChoice");
        using G = TRegGroupKind;
        // Reads as: only the sensor row at first, all four rows after loading 3, and after
        // choosing 1 only the first and the last. With value 0 the rows below the list are hidden
        // in each group tested here.
        QTest::newRow("temperature, LumoPlus")
            << int(G::Temperature) << 10 << "+---" << 3 << "++++" << 1 << "+--+";
        QTest::newRow("temperature, LumoPlus, no sensor")
            << int(G::Temperature) << 10 << "+---" << 1 << "+--+" << 0 << "+---";
        QTest::newRow("temperature, Ra") << int(G::Temperature) << 1 << "+---" << 2 << "++++" << 0 << "+---";
        QTest::newRow("pressure, Nimbra 2") << int(G::Pressure) << 9 << "+---" << 0 << "+---" << 2 << "++++";
        QTest::newRow("pressure, LumoPlus") << int(G::Pressure) << 10 << "+--" << 3 << "+++" << 1 << "+-+";
        QTest::newRow("speed, Ra") << int(G::Velocity) << 1 << "+---" << 0 << "+---" << 1 << "++++";
        QTest::newRow("speed, LumoPlus") << int(G::Velocity) << 10 << "+-" << 1 << "++" << 0 << "+-";
        QTest::newRow("maintenance") << int(G::Maintainance) << 302 << "+-" << 1 << "++" << 0 << "+-";
    }
    void sensorRules()
    {
        QFETCH(int, group);
        QFETCH(int, product);
        QFETCH(int, loaded);
        QFETCH(int, chosen);
        TGroupHost host {TRegGroupKind(group), TProduct_ID(product)};
        // Nothing has been loaded yet, so this pattern comes from the rule run during creation.
        QTEST(host.Shown(), "created");
        host.Combo(0)->SetValue_Old(ListProperty(kSensors, quint16(loaded)));
        QTEST(host.Shown(), "afterLoad");
        Choose(host.Combo(0)->cmbValue(), kSensors.at(chosen));
        QTEST(host.Shown(), "afterChoice");
        // The alert marks a new value that differs from the loaded one. Each data row chooses
        // something other than what it loads, so the mark is expected every time.
        QCOMPARE(host.Combo(0)->AlertShown(), chosen != loaded);
    }

    // Synchronism and water level follow changes only.
    void changeOnlyRules_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("product");
        QTest::addColumn<int>("list");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QString>("after");
        using G = TRegGroupKind;
        // The group has 17 rows for product 9: the five down to the transition list stay, and the
        // other twelve follow it. Product 15 has 14 rows, so nine follow there.
        const QString twelve(12, '-');
        QTest::newRow("synchronism, no transition") << int(G::Synchronism) << 9 << 4 << 0 << "+++++" + twelve;
        QTest::newRow("synchronism, a transition") << int(G::Synchronism) << 9 << 4 << 1 << QString(17, '+');
        QTest::newRow("synchronism, Nimbra 200") << int(G::Synchronism) << 15 << 4 << 0 << "+++++" + QString(9, '-');
        QTest::newRow("water level, no sensor") << int(G::WaterLevel) << 9 << 0 << 0 << "+-";
        QTest::newRow("water level, sensor") << int(G::WaterLevel) << 15 << 0 << 1 << "++";
        // The list changed here is the second row, which does not control the others, so both rows
        // stay even with value 0.
        QTest::newRow("water level, Nimbra Vo action") << int(G::WaterLevel) << 302 << 1 << 0 << "++";
    }
    void changeOnlyRules()
    {
        QFETCH(int, group);
        QFETCH(int, product);
        QFETCH(int, list);
        QFETCH(int, chosen);
        TGroupHost host {TRegGroupKind(group), TProduct_ID(product)};
        // Unlike the sensor groups, these start with every row shown, because creation does not
        // run their rule.
        QCOMPARE(host.Shown(), QString(host.Group->GetTemp_Reg_Array().size(), '+'));
        // Loading 2 first makes the later choice of 0 or 1 a real change.
        host.Combo(list)->SetValue_Old(ListProperty(kSensors, 2));
        Choose(host.Combo(list)->cmbValue(), kSensors.at(chosen));
        QTEST(host.Shown(), "after");
    }

    void synchronismChangesBothWays()
    {
        TGroupHost host(TRegGroupKind::Synchronism, PID_9);
        TfraRegCombo *transition = host.Combo(4);
        QCOMPARE(transition->objectName(), "Reg387");
        // A loaded 0 is a change too, from no selection to the first item, so the load alone hides
        // the twelve rows without any choice by the user.
        transition->SetValue_Old(ListProperty(kSensors, 0));
        QCOMPARE(host.Shown(), "+++++" + QString(12, '-'));
        Choose(transition->cmbValue(), kSensors.at(3));
        QCOMPARE(host.Shown(), QString(17, '+'));
    }

    void ignitionFollowsTheSensors()
    {
        TGroupHost host(TRegGroupKind::Ignition, PID_10);
        auto *ignition = host.As<TfraGroupIgnition>();
        QVERIFY(ignition);
        QCOMPARE(host.Shown(), "+++++"); // until the model frame first reports
        // Writing either property applies the rule to both rows.
        ignition->setHas_Pressure_Sensor(false);
        QCOMPARE(host.Shown(), "+++--");
        ignition->setHas_Velocity_Sensor(true);
        QCOMPARE(host.Shown(), "+++-+");
        ignition->setHas_Pressure_Sensor(true);
        QCOMPARE(host.Shown(), "+++++");

        TGroupHost other(TRegGroupKind::Ignition, PID_1);
        // This product has only four rows, and the rule must not touch them.
        other.As<TfraGroupIgnition>()->setHas_Pressure_Sensor(false);
        QCOMPARE(other.Shown(), "++++");
    }

    void electronicEngine()
    {
        TGroupHost temperature(TRegGroupKind::Temperature, PID_12);
        temperature.As<TfraGroupTemperature>()->setIs_Electronic_Motor(true);
        // An electronic engine hides only the second row here, although no sensor has been chosen;
        // for the speed group below it hides both rows.
        QCOMPARE(temperature.Shown(), "+-++");
        QVERIFY(!temperature.As<TfraGroupTemperature>()->Is_Lumo_Plus());

        TGroupHost speed(TRegGroupKind::Velocity, PID_10);
        speed.As<TfraGroupVelocity>()->setIs_Electronic_Motor(true);
        QCOMPARE(speed.Shown(), "--");
        speed.As<TfraGroupVelocity>()->setIs_Electronic_Motor(false);
        speed.As<TfraGroupVelocity>()->DoUpdate();
        // Back to the pattern that sensorRules expects of this group at creation, where nothing is
        // selected and only the sensor row shows.
        QCOMPARE(speed.Shown(), "+-");
    }

    // A group's list handler also raises the row's change notification, so
    // the model frame's rules follow the change at once.
    void groupHandlerNotifiesTheModel()
    {
        TGroupHost host(TRegGroupKind::Pressure, PID_10);
        int notified = 0;
        host.Combo(0)->SetOnChangeParameter([&] { ++notified; });
        host.Combo(0)->SetValue_Old(ListProperty(kSensors, 0));
        // The load may notify by itself, so the count is taken after it. The choice must then add
        // exactly one, which also catches a change reported twice by setCurrentIndex and
        // activated.
        const int afterLoad = notified;
        Choose(host.Combo(0)->cmbValue(), kSensors.at(3));
        QCOMPARE(notified, afterLoad + 1);
        QCOMPARE(host.Shown(), "+++");
    }

    // ---- Auxiliary inputs ---------------------------------------------------

    void auxiliarInputsStartDisabled()
    {
        TGroupHost host(TRegGroupKind::AuxiliarInput, PID_1);
        auto *inputs = host.As<TfraGroupAuxiliarInput>();
        QCOMPARE(inputs->InputCount(), 5);
        for (int input = 0; input < 5; ++input) {
            QVERIFY(inputs->FunctionList(input)->DontUseMouseWheel());
            // Rows come in threes per input: the function at 3 * input, then its logic and its
            // time. The last two are disabled but not hidden until a function is set.
            QVERIFY(host.Row(3 * input)->isEnabled());
            QVERIFY(!host.Row(3 * input + 1)->isEnabled());
            QVERIFY(!host.Row(3 * input + 2)->isEnabled());
            QVERIFY(!host.Row(3 * input + 1)->isHidden());
        }
    }

    void functionEnablesLogicAndTime()
    {
        TGroupHost host(TRegGroupKind::AuxiliarInput, PID_13);
        auto *inputs = host.As<TfraGroupAuxiliarInput>();
        // Only input 0 gets a function, so its rows 1 and 2 open up while row 4, the logic of
        // input 1, stays disabled.
        Load(host, {2, 0, 0, 0, 0});
        QVERIFY(host.Row(1)->isEnabled());
        QVERIFY(host.Row(2)->isEnabled());
        QVERIFY(!host.Row(4)->isEnabled());
        Choose(inputs->FunctionList(0), "Desativada");
        QVERIFY(!host.Row(1)->isEnabled());
        QVERIFY(!host.Row(2)->isEnabled());
        Choose(inputs->FunctionList(1), "Termostato");
        QVERIFY(host.Row(4)->isEnabled());
        QVERIFY(host.Row(5)->isEnabled());
    }

    void aFunctionIsOfferedOnce()
    {
        TGroupHost host(TRegGroupKind::AuxiliarInput, PID_1);
        auto *inputs = host.As<TfraGroupAuxiliarInput>();
        Load(host, {2, 0, 0, 0, 0});
        for (int input = 1; input < 5; ++input) {
            QVERIFY(!Items(inputs->FunctionList(input)).contains("Pressostato"));
            // "Desativada" is exempt from the rule and stays in every list, as several inputs may
            // be off at once.
            QVERIFY(Items(inputs->FunctionList(input)).contains("Desativada"));
        }
        // Changing the function must do two things in the other lists: give "Pressostato" back and
        // take "Termostato" away.
        Choose(inputs->FunctionList(0), "Termostato");
        for (int input = 1; input < 5; ++input) {
            QVERIFY(Items(inputs->FunctionList(input)).contains("Pressostato"));
            QVERIFY(!Items(inputs->FunctionList(input)).contains("Termostato"));
        }
        QCOMPARE(host.Combo(0)->GetValue_New(), quint16(3));
        QVERIFY(host.Combo(0)->AlertShown());
        // Input 3's list offers what is free; choosing from it keeps the
        // raw value the position in the full list.
        Choose(inputs->FunctionList(2), "Partida remota");
        // The third list lacks "Termostato", so it has at most five items and "Partida remota"
        // stands no further than index 4. The raw value must still be 5, its position in the full
        // list.
        QCOMPARE(host.Combo(6)->GetValue_New(), quint16(5));
        QVERIFY(!Items(inputs->FunctionList(0)).contains("Partida remota"));
    }

    // Two inputs arriving with the same function: the lower-numbered keeps
    // it; the other shows no selection but, as nobody edited it, still gives
    // back the controller's value.
    void duplicateFromTheController()
    {
        TGroupHost host(TRegGroupKind::AuxiliarInput, PID_9);
        auto *inputs = host.As<TfraGroupAuxiliarInput>();
        Load(host, {0, 3, 0, 3, 0, 0});
        QCOMPARE(inputs->FunctionList(1)->currentText(), "Termostato");
        QCOMPARE(inputs->FunctionList(3)->currentIndex(), -1);
        // Inputs 1 and 3 both arrive with 3. The lower one is the holder, and input 3 keeps its
        // word but counts as having no function, so its logic row is disabled.
        QCOMPARE(inputs->Ownership().Holder("Termostato"), 1);
        QCOMPARE(host.Combo(9)->GetValue_New(), quint16(3));
        QVERIFY(!host.Row(10)->isEnabled());
    }

    // An input left without a selection (its function is held by an earlier
    // input, or its word is beyond the list) stays without one whatever
    // rebuilds the lists after it, and gives back its word; the alert mark
    // shows where the configured function is no longer selected.
    void inputWithoutSelectionKeepsItsWord_data()
    {
        QTest::addColumn<QList<quint16>>("words");
        QTest::addColumn<bool>("alert");
        QTest::addColumn<QString>("moment");
        // The second word is the one under test. 99 lies beyond the six functions, so it could
        // never be selected and raises no alert, while a duplicate 3 names a real function that is
        // no longer selected and does.
        const struct
        {
            const char *Name;
            QList<quint16> Words;
            bool Alert;
        } cases[] = {
            {"same function", {3, 3, 0, 0, 0}, true},
            {"function, then beyond the list", {3, 99, 0, 0, 0}, false},
            {"\"Desativada\", then beyond the list", {0, 99, 0, 0, 0}, false},
        };
        // Three cases times six moments give 18 data rows. The moment names are compared as text
        // in the test body, so both places must be changed together.
        for (const auto &c : cases)
            for (const char *moment : {"Init", "another input's list closed", "input 1's list closed",
                                       "the walk's close-popup step", "import", "re-read"})
                QTest::addRow("%s, after %s", c.Name, moment) << c.Words << c.Alert << QString::fromLatin1(moment);
    }
    void inputWithoutSelectionKeepsItsWord()
    {
        QFETCH(QList<quint16>, words);
        QFETCH(QString, moment);
        TGroupHost host(TRegGroupKind::AuxiliarInput, PID_1);
        auto *inputs = host.As<TfraGroupAuxiliarInput>();
        Load(host, words);
        // "Init" has no branch of its own below, because Load already ends with it.
        QList<quint16> expected = words;
        if (moment == "another input's list closed") {
            Choose(inputs->FunctionList(2), "Partida remota");
            // This input was edited on purpose, so it is the one word that may differ from what
            // was loaded.
            expected[2] = 5;
        } else if (moment == "input 1's list closed") {
            // Picks the item that is already selected: no value changes, and only the rebuild that
            // follows a closed list is exercised.
            Choose(inputs->FunctionList(0), inputs->FunctionList(0)->currentText());
        } else if (moment == "the walk's close-popup step") {
            // Run twice to show that repeating the step does not make the second input pick up a
            // selection.
            inputs->ExecOnClosePopup();
            inputs->ExecOnClosePopup();
        } else if (moment == "import") {
            // As a program file's import: every row's new value, then Init,
            // then the close-popup step at the end of the rules' walk.
            for (int input = 0; input < words.size(); ++input)
                host.Combo(3 * input)->SetValue_New(words[input]);
            inputs->Init();
            inputs->ExecOnClosePopup();
        } else if (moment == "re-read") {
            Load(host, words);
            inputs->ExecOnClosePopup();
        }
        QComboBox *second = inputs->FunctionList(1);
        QCOMPARE(second->currentIndex(), -1);
        QTEST(host.Combo(3)->AlertShown(), "alert");
        QVERIFY(!host.Row(4)->isEnabled());
        QVERIFY(!host.Row(5)->isEnabled());
        for (int input = 0; input < words.size(); ++input)
            QCOMPARE(host.Combo(3 * input)->GetValue_New(), expected[input]);
        // An empty name means that input 1 holds nothing, so its word blocks no function in the
        // other lists.
        QCOMPARE(inputs->Ownership().HeldBy(1), QString());
        // The user's own choice in that list is what changes its word.
        Choose(second, "Nível de água");
        QCOMPARE(host.Combo(3)->GetValue_New(), quint16(4));
        QVERIFY(host.Row(4)->isEnabled());
    }

    void singleInputIsLeftAlone()
    {
        TGroupHost host(TRegGroupKind::AuxiliarInput, PID_5);
        auto *inputs = host.As<TfraGroupAuxiliarInput>();
        Load(host, {4});
        inputs->ExecOnClosePopup();
        // With one input there is nothing to share out, so its list keeps every function,
        // including the one it holds.
        QCOMPARE(Items(inputs->FunctionList(0)), kFunctions);
        QCOMPARE(host.Combo(0)->GetValue_New(), quint16(4));
    }

    // A program file that moves the functions round the inputs, set in bulk
    // and then rebuilt as after a load: every input keeps the file's value.
    void importMovesFunctions_data()
    {
        QTest::addColumn<bool>("initFirst");
        QTest::newRow("rebuilt by Init") << true;
        QTest::newRow("close-popup step before Init") << false;
    }
    void importMovesFunctions()
    {
        QFETCH(bool, initFirst);
        TGroupHost host(TRegGroupKind::AuxiliarInput, PID_302);
        auto *inputs = host.As<TfraGroupAuxiliarInput>();
        Load(host, {2, 3, 4, 0, 0});
        // The values pass through duplicates while they are set: once input 0 has 3, input 1 still
        // holds 3 until its turn. Settling ownership at that point would lose a value, so it has
        // to wait for the rebuild.
        const QList<quint16> imported = {3, 4, 2, 0, 5};
        for (int input = 0; input < 5; ++input)
            host.Combo(3 * input)->SetValue_New(imported[input]);
        // Both orders must end alike, as the close-popup step can run before or after the first
        // Init. The Init further down runs in either case.
        if (initFirst)
            inputs->Init();
        inputs->ExecOnClosePopup(); // the end of the model frame's walk
        inputs->Init();
        for (int input = 0; input < 5; ++input)
            QCOMPARE(host.Combo(3 * input)->GetValue_New(), imported[input]);
        QCOMPARE(inputs->Ownership().Holder("Termostato"), 0);
        QCOMPARE(inputs->Ownership().Holder("Partida remota"), 4);
    }

    // A second load with the functions moved round: the close-popup step at
    // the end of the fill's walk comes before Init and must not lose any.
    void reloadMovesFunctions()
    {
        TGroupHost host(TRegGroupKind::AuxiliarInput, PID_1);
        auto *inputs = host.As<TfraGroupAuxiliarInput>();
        Load(host, {2, 3, 4, 0, 0});
        // These arrive as old values, so they replace what the alert compares against; hence no
        // input may show the mark at the end, although the functions moved.
        const QList<quint16> reloaded = {3, 4, 2, 1, 0};
        for (int input = 0; input < 5; ++input)
            host.Combo(3 * input)->SetValue_Old(ListProperty(kFunctions, reloaded[input], true));
        inputs->ExecOnClosePopup();
        inputs->Init();
        for (int input = 0; input < 5; ++input) {
            QCOMPARE(host.Combo(3 * input)->GetValue_New(), reloaded[input]);
            QVERIFY(!host.Combo(3 * input)->AlertShown());
        }
    }

    // A page of groups as a model frame shows them, each as high as its rows;
    // with CALVOR_SCREENSHOT_DIR set, pictures of them.
    void screenshots()
    {
        QScrollArea scroll;
        scroll.setObjectName("rctnglBackGround");
        scroll.setWidgetResizable(true);
        // The page has no parent until setWidget hands it to the scroll area, which then owns it
        // together with the groups laid out on it.
        auto *page = new QWidget;
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(TfraGroupBase::TopMargin);
        layout->setAlignment(Qt::AlignTop);
        const struct { TRegGroupKind kind; TProduct_ID product; const char *file; } shown[] = {
            {TRegGroupKind::GMG, PID_302, "group-gmg-302"},
            {TRegGroupKind::Temperature, PID_10, "group-temperature-10"},
            {TRegGroupKind::AuxiliarInput, PID_1, "group-inputs-1"},
            {TRegGroupKind::WeeklyExercise, PID_12, "group-weekly-12"},
            {TRegGroupKind::Holidays, PID_302, "group-holidays-302"},
        };
        QList<TfraGroupTable *> groups;
        for (const auto &s : shown) {
            TfraGroupTable *group = CreateRegGroup(s.kind, page, s.product, true);
            layout->addWidget(group);
            groups << group;
            // Rows need plausible contents for the pictures, so each kind gets a value it can
            // show. A list row replaces the whole property, as it also needs its options.
            for (TfraKeyValueBase *row : group->GetTemp_Reg_Array()) {
                TRegistersProperty property;
                property.Product = s.product;
                property.Max = 1000;
                property.Value = 450; // 07:30 in a time row
                // The high byte is the month, 0x0C = 12, and the low byte the day, 0x19 = 25.
                if (QByteArray(row->metaObject()->className()) == "TfraRegDate")
                    property.Value = 0x0C19; // 25/12, on
                if (qobject_cast<TfraRegCombo *>(row))
                    property = ListProperty(row->objectName() == "Reg325" ? kFunctions : kSensors, 1,
                                            row->objectName() == "Reg325");
                row->SetValue_Old(property);
            }
        }
        // The index follows the order of the table above, where the auxiliary inputs stand third.
        // Moving an entry there means changing this index and the one for the temperature group.
        auto *inputs = qobject_cast<TfraGroupAuxiliarInput *>(groups[2]);
        for (int input = 0; input < inputs->InputCount(); ++input)
            inputs->GetTemp_Reg_Array().at(3 * input)->SetValue_Old(
                ListProperty(kFunctions, quint16(input < 2 ? input + 2 : 0), true));
        inputs->Init();
        // Sensor value 3 brings up all four temperature rows, so the picture shows the complete
        // group.
        qobject_cast<TfraRegCombo *>(groups[1]->GetTemp_Reg_Array().at(0))->SetValue_Old(ListProperty(kSensors, 3));
        scroll.setWidget(page);
        ApplyTheme(&scroll, TTheme::Dark);
        scroll.resize(800, 780);
        scroll.show();
        // The final widths are known only once the window is on screen, so the groups are sized
        // after this.
        QVERIFY(QTest::qWaitForWindowExposed(&scroll));
        for (TfraGroupTable *group : groups)
            group->ResizeGroupFrame();
        QTest::qWait(50);
        for (int i = 0; i < groups.size(); ++i) {
            const int rows = int(groups[i]->GetTemp_Reg_Array().size());
            // The count includes hidden rows, since the height reserves their place as well. This
            // check runs whether or not pictures are wanted.
            QCOMPARE(groups[i]->height(), GroupHeight(rows, TfraKeyValueBase::ItemHeight, TfraKeyValueBase::TopMargin));
            const QString dir = qEnvironmentVariable("CALVOR_SCREENSHOT_DIR");
            if (!dir.isEmpty()) {
                QDir().mkpath(dir);
                // The page's background shows through the groups' titles.
                scroll.ensureWidgetVisible(groups[i], 0, 0);
                // Gives the scrolled page time to repaint before its area is worked out and
                // captured.
                QTest::qWait(20);
                const QRect area(groups[i]->mapTo(&scroll, QPoint(0, 0)), groups[i]->size());
                scroll.grab(area).save(QDir(dir).filePath(QString(shown[i].file) + ".png"));
            }
        }
    }

private:
    // A load of values: every row configured, then Init.
    static void Load(const TGroupHost &Host, const QList<quint16> &Functions)
    {
        auto *inputs = Host.As<TfraGroupAuxiliarInput>();
        // Host must hold an auxiliary input group, and Functions needs one value per input. On a
        // mismatch this returns before any row is filled, without ending the calling test.
        QCOMPARE(inputs->InputCount(), Functions.size());
        for (int input = 0; input < Functions.size(); ++input) {
            Host.Combo(3 * input)->SetValue_Old(ListProperty(kFunctions, Functions[input], true));
            // Logic and delay get the same values for every input, so tests differ only in their
            // functions.
            Host.Combo(3 * input + 1)->SetValue_Old(ListProperty({"NA", "NF"}, 0));
            TRegistersProperty delay;
            delay.Max = 600;
            delay.Value = 5;
            Host.Row(3 * input + 2)->SetValue_Old(delay);
        }
        inputs->ExecOnClosePopup(); // the end of the fill's walk
        // Init comes last because it settles which input holds which function, for which every row
        // must already have its value.
        inputs->Init();
    }
};

// Supplies main with an application object, which widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(tst_GroupFrames)
#include "tst_GroupFrames.moc"
