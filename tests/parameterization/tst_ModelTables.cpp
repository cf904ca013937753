#include "Params.Model.Tables.h"

#include <QMap>
#include <QTest>

namespace {

// What a model shows for one parameter, written as the controllers' own
// parameter sheets give it: "first[-last] | row | unit | scale | step |
// options [start k] | flags". Row is number, list, switch, time, date or
// none; a later line for the same parameter replaces an earlier one.
struct TExpected
{
    QString Row = QStringLiteral("none");
    QString Unit;
    double Scale = 1.0;
    double Step = 1.0;
    QString Options;
    int ListStart = 0;
    QString Flags;
};

using TSheet = QMap<int, TExpected>;

TSheet Parse(const QString &Text, TSheet Sheet = {})
{
    for (const QString &line : Text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList cells = line.split(QLatin1Char('|'));
        if (cells.size() != 7)
            qFatal("bad sheet line: %s", qPrintable(line));
        const QStringList range = cells[0].trimmed().split(QLatin1Char('-'));
        TExpected expected;
        expected.Row = cells[1].trimmed();
        expected.Unit = cells[2].trimmed();
        if (!cells[3].trimmed().isEmpty())
            expected.Scale = cells[3].trimmed().toDouble();
        if (!cells[4].trimmed().isEmpty())
            expected.Step = cells[4].trimmed().toDouble();
        const QStringList options = cells[5].trimmed().split(QStringLiteral(" start "));
        expected.Options = options[0];
        if (options.size() == 2)
            expected.ListStart = options[1].toInt();
        expected.Flags = cells[6].trimmed();
        const int first = range[0].toInt();
        const int last = range.size() == 2 ? range[1].toInt() : first;
        for (int p = first; p <= last; ++p)
            Sheet[p] = expected;
    }
    return Sheet;
}

// Where a table ends, the parameters after it keep the defaults whatever
// row shows them.
TSheet EndTableAt(TSheet Sheet, int Last)
{
    for (auto it = Sheet.begin(); it != Sheet.end(); ++it) {
        if (it.key() <= Last)
            continue;
        TExpected defaults;
        defaults.Row = it.value().Row;
        it.value() = defaults;
    }
    return Sheet;
}

const QString kRaWithVersion = QStringLiteral(R"(
1 | number | V | | | |
2 | number | s | | | |
3 | number | V | | | |
4-5 | number | s | | | |
6 | number | V | | | |
7 | number | s | | | |
8 | number | V | | | |
9-10 | number | s | | | |
11 | list | | | | Breaker_Feedback_Options |
12 | number | Hz | 0.1 | 0.1 | |
13 | number | s | | | |
14 | number | Hz | 0.1 | 0.1 | |
15 | number | s | | | |
16 | list | | | | Mains_Phase_Options |
17 | number | / 5A | 5 | 5 | |
18 | number | A | 10 | 10 | |
19-20 | number | s | | | |
21 | number | | | | |
22-23 | number | s | | | |
24 | number | s | | | | minimum = disabled
25 | list | | | | Input_Functions_Ra | input function
26 | list | | | | Input_Logic_Options |
27 | number | s | | | |
28 | list | | | | Input_Functions_Ra | input function
29 | list | | | | Input_Logic_Options |
30 | number | s | | | |
31 | list | | | | Input_Functions_Ra | input function
32 | list | | | | Input_Logic_Options |
33 | number | s | | | |
34 | list | | | | Input_Functions_Ra | input function
35 | list | | | | Input_Logic_Options |
36 | number | s | | | |
37 | list | | | | Input_Functions_Ra | input function
38 | list | | | | Input_Logic_Options |
39 | number | s | | | |
40-43 | list | | | | Output_Functions_Ra_Fuel |
44 | number | s | | | |
45 | list | | | | Temperature_Sensor_Options |
46-47 | number | ºC | | | |
48 | number | s | | | |
49-50 | none | | | | |
51 | list | | | | Speed_Sensor_Options |
52 | number | | | | |
53-54 | number | rpm | | | |
55 | list | | | | No_Yes_Options |
56 | number | horas | | | |
57 | number | s | | | |
58 | number | s | | | | minimum = disabled
59 | number | % | | | |
60 | list | | | | Fuel_Low_Action_Options |
61 | number | % | | | |
62 | list | | | | Fuel_Critical_Action_Options |
63 | number | % | | | |
64 | none | | | | |
65 | list | | | | Engine_Types_Ra |
66-69 | none | | | | |
70-71 | time | | | | |
72 | list | | | | Week_Day_Options_Ra |
73 | switch | | | | |
74-75 | time | | | | |
76 | list | | | | Schedule_Day_Options |
77-78 | time | | | | |
79 | list | | | | Schedule_Day_Options |
80 | switch | | | | |
81-99 | none | | | | |
)");

const QString kRaWithoutVersion = QStringLiteral(R"(
12 | number | Hz | 0.1 | | |
14 | number | Hz | 0.1 | | |
17 | number | / 5A | 5 | | |
18 | number | A | 10 | | |
40-43 | list | | | | Output_Functions_Ra |
59 | list | | | | Engine_Types_Ra |
60-65 | none | | | | |
)");

const QString kRaeWithVersion = QStringLiteral(R"(
100-112 | none | | | | |
113-123 | date | | | | |
)");

const QString kRaeWithoutVersion = QStringLiteral(R"(
40-43 | list | | | | Output_Functions_Ra |
59 | list | | | | Engine_Types_Ra |
60-65 | none | | | | |
106-116 | date | | | | |
117-123 | none | | | | |
)");

struct TVariant
{
    const char *Name;
    TModelKind Model;
    bool VersionValid;
    TSheet Sheet;
};

const QList<TVariant> &Variants()
{
    static const QList<TVariant> variants = [] {
        const TSheet raWith = Parse(kRaWithVersion);
        const TSheet raeWith = Parse(kRaeWithVersion, raWith);
        return QList<TVariant> {
            {"Ra with version", TModelKind::Ra, true, raWith},
            {"Ra without version", TModelKind::Ra, false,
             EndTableAt(Parse(kRaWithoutVersion, raWith), 79)},
            {"Rae with version", TModelKind::Rae, true, raeWith},
            {"Rae without version", TModelKind::Rae, false, Parse(kRaeWithoutVersion, raeWith)},
        };
    }();
    return variants;
}

const QStringList *OptionList(const QString &Name)
{
    for (const TOptionListEntry &entry : OptionLists()) {
        if (QLatin1String(entry.Name) == Name)
            return entry.Texts;
    }
    return nullptr;
}

QString RowName(TRegRowKind Kind)
{
    switch (Kind) {
    case TRegRowKind::SpinBox: return QStringLiteral("number");
    case TRegRowKind::Combo: return QStringLiteral("list");
    case TRegRowKind::Switch: return QStringLiteral("switch");
    case TRegRowKind::Time: return QStringLiteral("time");
    case TRegRowKind::Date: return QStringLiteral("date");
    }
    return {};
}

// The row kinds the model's groups create, per parameter; a parameter two
// groups claim is reported as such.
QMap<int, QString> RowsOfGroups(TModelKind Model, bool VersionValid)
{
    QMap<int, QString> rows;
    const TProduct_ID product = ModelSpec(Model).ForcedProduct;
    for (TRegGroupKind group : ModelGroups(Model, VersionValid)) {
        for (const TGroupRow &row : GroupLayout(group, product, VersionValid).Rows)
            rows[row.Parameter] = rows.contains(row.Parameter) ? QStringLiteral("twice") : RowName(row.Kind);
    }
    return rows;
}

TRegistersProperty Defaults(int I)
{
    TRegistersProperty defaults;
    defaults.ID = quint16(I);
    defaults.Product = PID_1;
    defaults.Min = 3;
    defaults.Max = 900;
    defaults.Value = quint16(I * 7);
    return defaults;
}

} // namespace

Q_DECLARE_METATYPE(TExpected)

class tst_ModelTables : public QObject
{
    Q_OBJECT

private slots:
    void descriptionsFollowTheSheets_data();
    void descriptionsFollowTheSheets();
    void rowsOfTheGroupsMatchTheSheets_data();
    void rowsOfTheGroupsMatchTheSheets();
    void groupsInScreenOrder_data();
    void groupsInScreenOrder();
    void modelForProduct_data();
    void modelForProduct();
    void throttleRule_data();
    void throttleRule();
    void holidaysRemoval_data();
    void holidaysRemoval();
    void holidaysFollowTheParameterCount_data();
    void holidaysFollowTheParameterCount();
};

void tst_ModelTables::descriptionsFollowTheSheets_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<bool>("versionValid");
    QTest::addColumn<int>("parameter");
    QTest::addColumn<TExpected>("expected");
    for (const TVariant &variant : Variants()) {
        for (auto it = variant.Sheet.begin(); it != variant.Sheet.end(); ++it) {
            QTest::addRow("%s %d", variant.Name, it.key())
                << int(variant.Model) << variant.VersionValid << it.key() << it.value();
        }
        // Beyond every sheet: the defaults, nothing else.
        QTest::addRow("%s 200", variant.Name)
            << int(variant.Model) << variant.VersionValid << 200 << TExpected {};
    }
}

void tst_ModelTables::descriptionsFollowTheSheets()
{
    QFETCH(int, model);
    QFETCH(bool, versionValid);
    QFETCH(int, parameter);
    QFETCH(TExpected, expected);

    const TRegistersProperty property =
        DescribeParameter(TModelKind(model), versionValid, parameter, Defaults(parameter));

    QCOMPARE(property.Unit, expected.Unit);
    QCOMPARE(property.Scale, expected.Scale);
    QCOMPARE(property.Increment, expected.Step);
    if (expected.Options.isEmpty()) {
        QVERIFY(property.Input_Register_List.isEmpty());
    } else {
        const QStringList *list = OptionList(expected.Options);
        QVERIFY2(list, qPrintable(expected.Options));
        QCOMPARE(property.Input_Register_List, *list);
    }
    QCOMPARE(int(property.List_Index_Start), expected.ListStart);
    QCOMPARE(property.Is_Input_Register, expected.Flags == QLatin1String("input function"));
    QCOMPARE(property.Has_To_USe_Min_As_Disabled, expected.Flags == QLatin1String("minimum = disabled"));
    // What the frame read stays as it was read.
    const TRegistersProperty defaults = Defaults(parameter);
    QCOMPARE(property.ID, defaults.ID);
    QCOMPARE(property.Product, defaults.Product);
    QCOMPARE(property.Min, defaults.Min);
    QCOMPARE(property.Max, defaults.Max);
    QCOMPARE(property.Value, defaults.Value);
}

void tst_ModelTables::rowsOfTheGroupsMatchTheSheets_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<bool>("versionValid");
    QTest::addColumn<int>("parameter");
    QTest::addColumn<QString>("row");
    for (const TVariant &variant : Variants()) {
        for (auto it = variant.Sheet.begin(); it != variant.Sheet.end(); ++it) {
            QTest::addRow("%s %d", variant.Name, it.key())
                << int(variant.Model) << variant.VersionValid << it.key() << it.value().Row;
        }
    }
}

void tst_ModelTables::rowsOfTheGroupsMatchTheSheets()
{
    QFETCH(int, model);
    QFETCH(bool, versionValid);
    QFETCH(int, parameter);
    QFETCH(QString, row);

    const QMap<int, QString> rows = RowsOfGroups(TModelKind(model), versionValid);
    QCOMPARE(rows.value(parameter, QStringLiteral("none")), row);
}

void tst_ModelTables::groupsInScreenOrder_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<bool>("versionValid");
    QTest::addColumn<QStringList>("classes");
    const QStringList ra = {
        "TfraGroupMains", "TfraGroupGMG", "TfraGroupTransition", "TfraGroupSupervision",
        "TfraGroupLoad", "TfraGroupIgnition", "TfraGroupCooling", "TfraGroupAuxiliarInput",
        "TfraGroupAuxiliarOutputs", "TfraGroupThrottle", "TfraGroupTemperature",
        "TfraGroupVelocity", "TfraGroupMaintainance", "TfraGroupFailSupervision",
        "TfraGroupWaterLevel", "TfraGroupFuel", "TfraGroupMotor", "TfraGroupPeakShaving",
        "TfraGroupWorkingSchedule", "TfraGroupWeeklyExercise"};
    const QStringList rae = {
        "TfraGroupMains", "TfraGroupTransition", "TfraGroupGMG", "TfraGroupSupervision",
        "TfraGroupLoad", "TfraGroupIgnition", "TfraGroupCooling", "TfraGroupAuxiliarInput",
        "TfraGroupAuxiliarOutputs", "TfraGroupThrottle", "TfraGroupTemperature",
        "TfraGroupVelocity", "TfraGroupMaintainance", "TfraGroupFailSupervision",
        "TfraGroupWaterLevel", "TfraGroupFuel", "TfraGroupMotor", "TfraGroupPeakShaving",
        "TfraGroupWeeklyExercise", "TfraGroupWorkingSchedule", "TfraGroupHolidays"};
    auto withoutFuel = [](QStringList classes) {
        classes.removeAll(QStringLiteral("TfraGroupFuel"));
        return classes;
    };
    QTest::newRow("Ra with version") << int(TModelKind::Ra) << true << ra;
    QTest::newRow("Ra without version") << int(TModelKind::Ra) << false << withoutFuel(ra);
    QTest::newRow("Rae with version") << int(TModelKind::Rae) << true << rae;
    QTest::newRow("Rae without version") << int(TModelKind::Rae) << false << withoutFuel(rae);
}

void tst_ModelTables::groupsInScreenOrder()
{
    QFETCH(int, model);
    QFETCH(bool, versionValid);
    QFETCH(QStringList, classes);

    QStringList created;
    const TProduct_ID product = ModelSpec(TModelKind(model)).ForcedProduct;
    for (TRegGroupKind group : ModelGroups(TModelKind(model), versionValid)) {
        created << QString::fromLatin1(GroupSpec(group).ClassName);
        // Every group the frame creates has rows for its product.
        QVERIFY2(GroupLayout(group, product, versionValid).Shown, GroupSpec(group).ClassName);
    }
    QCOMPARE(created, classes);
}

void tst_ModelTables::modelForProduct_data()
{
    QTest::addColumn<int>("product");
    QTest::addColumn<QString>("className");
    QTest::addColumn<int>("forced");
    QTest::newRow("1") << 1 << "TfraControllerRa" << 1;
    QTest::newRow("7") << 7 << "TfraControllerRa" << 1;
    QTest::newRow("11") << 11 << "TfraControllerRa" << 1;
    QTest::newRow("6") << 6 << "TfraControllerRaeRX" << 12;
    QTest::newRow("12") << 12 << "TfraControllerRaeRX" << 12;
    QTest::newRow("2 has no frame") << 2 << QString() << 0;
    QTest::newRow("none") << 0 << QString() << 0;
}

void tst_ModelTables::modelForProduct()
{
    QFETCH(int, product);
    QFETCH(QString, className);
    QFETCH(int, forced);

    const std::optional<TModelKind> model = ModelForProduct(TProduct_ID(product));
    QCOMPARE(model.has_value(), !className.isEmpty());
    if (model) {
        QCOMPARE(QString::fromLatin1(ModelSpec(*model).ClassName), className);
        QCOMPARE(int(ModelSpec(*model).ForcedProduct), forced);
    }
}

void tst_ModelTables::throttleRule_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<TParamValues>("values");
    QTest::addColumn<int>("collected");
    QTest::addColumn<int>("visible"); // -1: the rule leaves the group as it is

    QTest::newRow("Ra output 3 choke") << int(TModelKind::Ra) << TParamValues {{42, 1}} << 60 << 1;
    QTest::newRow("Ra outputs off") << int(TModelKind::Ra)
                                    << TParamValues {{40, 0}, {41, 2}, {42, 0}, {43, 0}} << 60 << 0;
    QTest::newRow("Ra 42 collected") << int(TModelKind::Ra) << TParamValues {{40, 1}} << 42 << -1;
    QTest::newRow("Ra 43 collected") << int(TModelKind::Ra) << TParamValues {{40, 1}} << 43 << 1;
    QTest::newRow("Rae output 4 choke") << int(TModelKind::Rae) << TParamValues {{43, 1}} << 40 << 1;
    QTest::newRow("Rae other parameter is 1") << int(TModelKind::Rae) << TParamValues {{44, 1}, {39, 1}}
                                              << 99 << 0;
}

void tst_ModelTables::throttleRule()
{
    QFETCH(int, model);
    QFETCH(TParamValues, values);
    QFETCH(int, collected);
    QFETCH(int, visible);

    const std::optional<bool> shown = ThrottleVisible(TModelKind(model), values, collected);
    QCOMPARE(shown ? int(*shown) : -1, visible);
}

void tst_ModelTables::holidaysRemoval_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("collected");
    QTest::addColumn<bool>("removed");
    QTest::newRow("Rae 78") << int(TModelKind::Rae) << 78 << true;
    QTest::newRow("Rae 79") << int(TModelKind::Rae) << 79 << false;
    QTest::newRow("Ra 10") << int(TModelKind::Ra) << 10 << false;
}

void tst_ModelTables::holidaysRemoval()
{
    QFETCH(int, model);
    QFETCH(int, collected);
    QFETCH(bool, removed);
    QCOMPARE(RemovesHolidays(TModelKind(model), collected), removed);
}

void tst_ModelTables::holidaysFollowTheParameterCount_data()
{
    QTest::addColumn<bool>("versionValid");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("removed");
    QTest::newRow("99 with version") << true << 99 << true;
    QTest::newRow("99 without version") << false << 99 << true;
    QTest::newRow("115 without version") << false << 115 << true;
    QTest::newRow("116 without version") << false << 116 << false;
    QTest::newRow("116 with version") << true << 116 << true;
    QTest::newRow("117 with version") << true << 117 << true;
    QTest::newRow("118 with version") << true << 118 << false;
    QTest::newRow("123 with version") << true << 123 << false;
}

// The rule counts the values collected from the rows, so the controller's
// parameter count decides through the rows that exist up to it.
void tst_ModelTables::holidaysFollowTheParameterCount()
{
    QFETCH(bool, versionValid);
    QFETCH(int, count);
    QFETCH(bool, removed);

    const QMap<int, QString> rows = RowsOfGroups(TModelKind::Rae, versionValid);
    const auto collected = std::count_if(rows.keyBegin(), rows.keyEnd(), [count](int P) { return P <= count; });
    QCOMPARE(RemovesHolidays(TModelKind::Rae, int(collected)), removed);
}

QTEST_APPLESS_MAIN(tst_ModelTables)
#include "tst_ModelTables.moc"
