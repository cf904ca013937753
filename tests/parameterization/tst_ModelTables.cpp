/*
 * Checks the model tables against parameter sheets written out as text, without creating a page.
 * Parse turns each text into a map from parameter to expected row, and Variants builds the sheets
 * of related models by laying short difference texts over a base sheet. The data functions spread
 * these maps into one test row per parameter, which are compared with DescribeParameter and with
 * the rows that the group layouts create. The remaining tests cover group order, the choice of
 * model for a product, and the rules that show or remove groups according to the values and how
 * many were collected.
 */
#include "Params.Model.Tables.h"
#include "ProductModels.h"

#include <QMap>
#include <QTest>

namespace {

// What a model shows for one parameter, written as the controllers' own
// parameter sheets give it: "first[-last] | row | unit | scale | step |
// options [start k] | flags". Row is number, list, switch, time, date or
// none; a later line for the same parameter replaces an earlier one.
struct TExpected
{
    // The starting values are what DescribeParameter must return for a parameter no table
    // mentions, so a default-constructed TExpected serves as the expectation for parameters beyond
    // a sheet.
    QString Row = QStringLiteral("none");
    QString Unit;
    double Scale = 1.0;
    double Step = 1.0;
    // Holds the name of an option list, not its texts; OptionList looks the texts up when the test
    // runs.
    QString Options;
    // The raw value that stands for the first option. With a start of 5, raw 5 is the first text
    // and raw 6 the second.
    int ListStart = 0;
    // Holds at most one phrase, either "input function" or "minimum = disabled". The test compares
    // both booleans with it, so a line with one phrase also demands that the other boolean is off.
    QString Flags;
};

using TSheet = QMap<int, TExpected>;

// Lays the lines of Text over Sheet and returns the result. Sheet is taken by value, so a base
// sheet can be reused for several variants. A line replaces the whole entry and is not merged with
// it: an overlay that only changes the step must repeat unit and scale, and a cell left empty goes
// back to its default.
TSheet Parse(const QString &Text, TSheet Sheet = {})
{
    for (const QString &line : Text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList cells = line.split(QLatin1Char('|'));
        // Seven cells means exactly six bars, even when the last cells are empty. A miscounted
        // line would move values into the wrong columns, so it ends the run at once.
        if (cells.size() != 7)
            qFatal("bad sheet line: %s", qPrintable(line));
        // "4-5" gives two parts and fills parameters 4 and 5 with the same entry; "6" gives one
        // part, and last then equals first.
        const QStringList range = cells[0].trimmed().split(QLatin1Char('-'));
        TExpected expected;
        expected.Row = cells[1].trimmed();
        expected.Unit = cells[2].trimmed();
        if (!cells[3].trimmed().isEmpty())
            expected.Scale = cells[3].trimmed().toDouble();
        if (!cells[4].trimmed().isEmpty())
            expected.Step = cells[4].trimmed().toDouble();
        // "Engine_Types_Nimbra_2 start 1" splits into the list name and 1. An empty cell still
        // yields one empty part, so options[0] exists in every case.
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
    // Entries up to and including Last stay untouched. Cut at 79, parameter 79 keeps its option
    // list, while 80 keeps only its row word, switch.
    for (auto it = Sheet.begin(); it != Sheet.end(); ++it) {
        if (it.key() <= Last)
            continue;
        // The row word is carried over because the group layouts decide which rows exist,
        // independently of where the description table ends.
        TExpected defaults;
        defaults.Row = it.value().Row;
        it.value() = defaults;
    }
    return Sheet;
}

// Base for all Ra and Rae sheets, so a change here reaches each of those variants unless its
// overlay replaces the line. Parameters marked none are listed on purpose: they require that no
// group creates a row there.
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

// Laid over the sheet above. Parameters 12, 14, 17 and 18 keep their scale, but the empty step
// cell sets the step back to 1. The engine type moves from 65 to 59, and 60-65 must be cleared
// explicitly, or the base's fuel rows and its engine type would still be expected.
const QString kRaWithoutVersion = QStringLiteral(R"(
12 | number | Hz | 0.1 | | |
14 | number | Hz | 0.1 | | |
17 | number | / 5A | 5 | | |
18 | number | A | 10 | | |
40-43 | list | | | | Output_Functions_Ra |
59 | list | | | | Engine_Types_Ra |
60-65 | none | | | | |
)");

// Adds the range after 99 to Ra's sheet. The eleven dates stand at 113-123, with no rows between
// 100 and 112.
const QString kRaeWithVersion = QStringLiteral(R"(
100-112 | none | | | | |
113-123 | date | | | | |
)");

// Laid over Rae's sheet with version, not over Ra's without. The lines for 12, 14, 17 and 18 are
// absent, so those parameters keep the smaller or scaled steps of the base. The eleven dates move
// down by seven to 106-116, and 117-123 are cleared because the base has dates there.
const QString kRaeWithoutVersion = QStringLiteral(R"(
40-43 | list | | | | Output_Functions_Ra |
59 | list | | | | Engine_Types_Ra |
60-65 | none | | | | |
106-116 | date | | | | |
117-123 | none | | | | |
)");

// Complete sheet for Sen 300. Its first 23 parameters are also used for Sen, so an edit to that
// range changes what is expected of both models.
const QString kSen300WithVersion = QStringLiteral(R"(
1 | number | V | | | |
2 | number | s | | | |
3 | number | V | | | |
4-5 | number | s | | | |
6 | number | V | | | |
7 | number | s | | | |
8 | number | V | | | |
9-10 | number | s | | | |
11 | number | Hz | 0.1 | 0.1 | |
12 | number | s | | | |
13 | number | Hz | 0.1 | 0.1 | |
14 | number | s | | | |
15 | list | | | | Mains_Phase_Options |
16 | number | / 5A | 5 | 5 | |
17 | number | A | 10 | 10 | |
18-19 | number | s | | | |
20 | number | | | | |
21-23 | number | s | | | |
24 | list | | | | Input_Functions_Sen_300 | input function
25 | list | | | | Input_Logic_Options |
26 | number | s | | | |
27 | list | | | | Input_Functions_Sen_300 | input function
28 | list | | | | Input_Logic_Options |
29 | number | s | | | |
30 | list | | | | Input_Functions_Sen_300 | input function
31 | list | | | | Input_Logic_Options |
32 | number | s | | | |
33 | list | | | | Input_Functions_Sen_300 | input function
34 | list | | | | Input_Logic_Options |
35 | number | s | | | |
36 | list | | | | Input_Functions_Sen_300 | input function
37 | list | | | | Input_Logic_Options |
38 | number | s | | | |
39-41 | list | | | | Output_Functions_Sen_Fuel |
42 | number | s | | | |
43 | list | | | | Temperature_Sensor_Options |
44-45 | number | ºC | | | |
46 | number | s | | | |
47 | list | | | | Speed_Sensor_Options |
48 | number | | | | |
49-50 | number | rpm | | | |
51 | list | | | | No_Yes_Options |
52 | number | horas | | | |
53 | number | s | | | |
54 | number | % | | | |
55 | list | | | | Fuel_Low_Action_Options |
56 | number | % | | | |
57 | list | | | | Fuel_Critical_Action_Options |
58 | number | % | | | |
59-60 | none | | | | |
61-62 | time | | | | |
63 | list | | | | Week_Day_Options_Sen_300 |
64 | switch | | | | |
65-68 | none | | | | |
69-70 | time | | | | |
71 | list | | | | Schedule_Day_Options |
72-74 | none | | | | |
)");

// Without the version block the outputs use the list without the fuel entry, and the fuel
// parameters 54-58 have no rows.
const QString kSen300WithoutVersion = QStringLiteral(R"(
39-41 | list | | | | Output_Functions_Sen |
54-58 | none | | | | |
)");

// Parameters 1-23 come from Sen 300's sheet.
const QString kSenFrom24 = QStringLiteral(R"(
24 | list | | | | Input_Functions_Sen | input function
25 | list | | | | Input_Logic_Options |
26 | number | s | | | |
27 | list | | | | Input_Logic_Options |
28 | number | s | | | |
29 | list | | | | Input_Logic_Options |
30 | number | s | | | |
31 | list | | | | Output_Functions_Sen |
32 | number | s | | | |
33 | list | | | | Temperature_Sensor_Options |
34-35 | number | ºC | | | |
36 | number | s | | | |
37 | list | | | | Speed_Sensor_Options |
38 | number | | | | |
39-40 | number | rpm | | | |
41 | list | | | | No_Yes_Options |
42 | number | horas | | | |
43 | number | s | | | |
44-50 | none | | | | |
51-52 | time | | | | |
53 | list | | | | Week_Day_Options_Sen |
54 | switch | | | | |
)");

// Stands alone, with no base under it. An empty scale beside a step of 10, as at 13 and 14, means
// raw and shown values are equal and the editor moves by ten. At 19 and 40 the scale is 0.01, so
// raw 250 is shown as 2.5 bar.
const QString kLumoPlus = QStringLiteral(R"(
1-2 | number | V | | | |
3 | number | s | | | |
4 | number | V | | | |
5 | number | s | | | |
6 | number | V | | | |
7-8 | number | s | | | |
9 | number | Hz | | | |
10 | number | s | | | |
11 | number | Hz | | | |
12 | number | s | | | |
13 | number | / 5A | | 10 | |
14 | number | A | | 10 | |
15-16 | number | s | | | |
17 | number | | | | |
18 | number | s | | | |
19 | number | bar | 0.01 | 0.01 | |
20 | number | rpm | | | |
21-23 | number | s | | | |
24 | list | | | | Input_Functions_LumoPlus | input function
25 | number | s | | | |
26 | list | | | | Input_Functions_LumoPlus | input function
27 | number | s | | | |
28 | list | | | | Input_Functions_LumoPlus | input function
29 | number | s | | | |
30 | list | | | | Input_Functions_LumoPlus | input function
31 | number | s | | | |
32-33 | list | | | | Output_Functions_LumoPlus |
34 | number | s | | | |
35 | list | | | | Thermostat_Sensor_Options |
36-37 | number | ºC | | | |
38 | number | s | | | |
39 | list | | | | Pressostat_Sensor_Options |
40 | number | bar | 0.01 | 0.01 | |
41 | number | s | | | |
42 | list | | | | Speed_Sensor_Options |
43 | number | | | | |
44-45 | number | V | | | |
46 | list | | | | No_Yes_Options |
47 | number | horas | | | |
48-51 | none | | | | |
52-55 | list | | | | Input_Logic_Options |
)");

// Base for Nimbra 200 too. Scale and step are separate: at 83-84 the scale is 5 and the step 25,
// so one step changes the raw word by 5. At 89 and 91 the scale is 0.01 with the default step of
// 1, which is 100 in raw terms. The engine list starts at 1, so raw 1 is its first text.
const QString kNimbra2 = QStringLiteral(R"(
1-2 | number | V | | | |
3 | number | s | | | |
4 | number | V | | | |
5 | number | s | | | |
6 | number | V | | | |
7-8 | number | s | | | |
9 | number | Hz | 0.1 | 0.1 | |
10 | number | s | | | |
11 | number | Hz | 0.1 | 0.1 | |
12 | number | s | | | |
13-14 | none | | | | |
15 | number | A | | 10 | |
16-17 | number | s | | | |
18 | number | | | | |
19-20 | number | s | | | |
21 | number | s | | | | minimum = disabled
22 | list | | | | Input_Functions_Nimbra | input function
23 | list | | | | Input_Logic_Options |
24 | number | s | | | |
25 | list | | | | Input_Functions_Nimbra | input function
26 | list | | | | Input_Logic_Options |
27 | number | s | | | |
28 | list | | | | Input_Functions_Nimbra | input function
29 | list | | | | Input_Logic_Options |
30 | number | s | | | |
31 | list | | | | Input_Functions_Nimbra | input function
32 | list | | | | Input_Logic_Options |
33 | number | s | | | |
34 | list | | | | Input_Functions_Nimbra | input function
35 | list | | | | Input_Logic_Options |
36 | number | s | | | |
37 | list | | | | Input_Functions_Nimbra | input function
38 | list | | | | Input_Logic_Options |
39 | number | s | | | |
40 | none | | | | |
41-46 | list | | | | Output_Functions_Nimbra |
47 | number | s | | | |
48 | list | | | | Temperature_Sensor_Options |
49-50 | number | ºC | | | |
51 | number | s | | | |
52 | list | | | | Pressure_Sensor_Options |
53-54 | number | bar | 0.01 | 0.01 | |
55 | number | s | | | |
56 | list | | | | Speed_Sensor_Options |
57 | number | | | | |
58-59 | number | rpm | | | |
60 | list | | | | No_Yes_Options |
61 | number | horas | | | |
62 | number | s | | | |
63 | list | | | | Disabled_Enabled_Options |
64 | number | s | | | |
65 | list | | | | Engine_Types_Nimbra_2 start 1 |
66-68 | none | | | | |
69-70 | time | | | | |
71 | list | | | | Week_Day_Options_Nimbra |
72 | switch | | | | |
73-74 | time | | | | |
75 | list | | | | Schedule_Day_Options |
76-77 | time | | | | |
78 | list | | | | Schedule_Day_Options_Nimbra |
79 | switch | | | | |
80-82 | none | | | | |
83-84 | number | / 5A | 5 | 25 | |
85-86 | number | V | | | |
87 | list | | | | Load_Transition_Options |
88 | number | V | | | |
89 | number | Hz | 0.01 | | |
90 | number | graus | | | |
91 | number | Hz | 0.01 | | |
92 | number | ciclos | 20 | 20 | |
93 | number | s | | | |
94 | number | kW | | | |
95-96 | number | | | | |
97 | list | | | | Nominal_Frequency_Options |
98 | number | % | | | |
99 | number | s | | | |
)");

// Only the differences from Nimbra 2. The engine list at 65 names no start, which sets it back to
// 0, and the frequency list at 97 gets a start of 5. Parameters 89, 91 and 96 are cleared, since
// the base has rows there. Parameter 15 now has a scale of 10, so raw 12 is shown as 120.
const QString kNimbra200 = QStringLiteral(R"(
13-14 | list | | | | Breaker_Type_Options_Nimbra_200 |
15 | number | A | 10 | 10 | |
52 | list | | | | Pressure_Sensor_Options_Nimbra_200 |
65 | list | | | | Engine_Types_Nimbra_200 |
83-84 | number | / 5A | 5 | 5 | |
85 | number | V | 10 | 10 | |
89 | none | | | | |
91 | none | | | | |
92 | number | ms | 50 | 50 | |
95 | number | s | | | |
96 | none | | | | |
97 | list | | | | Nominal_Frequency_Options start 5 |
100 | none | | | | |
101 | number | % | | | |
102 | list | | | | Fuel_Low_Action_Options |
103 | number | % | | | |
104 | list | | | | Fuel_Critical_Action_Options |
105 | number | % | | | |
106-120 | date | | | | |
)");

// Stands alone, because its numbering departs from the other Nimbra sheets almost from the start.
// Parameter 98 has a step of 50 but no scale: raw 500 is shown as 500 and one step gives 550. The
// frequency list at 91 starts at 5, as on Nimbra 200.
const QString kNimbraVo = QStringLiteral(R"(
1 | number | V | | | |
2 | number | s | | | |
3 | number | V | | | |
4 | number | s | | | |
5 | number | V | | | |
6 | number | s | | | |
7 | list | | | | Fault_Action_Options_Nimbra_Vo |
8 | number | V | | | |
9 | number | s | | | |
10 | list | | | | Fault_Action_Options_Nimbra_Vo |
11 | number | s | | | |
12 | number | Hz | 0.1 | 0.1 | |
13 | number | s | | | |
14 | list | | | | Fault_Action_Options_Nimbra_Vo |
15 | number | Hz | 0.1 | 0.1 | |
16 | number | s | | | |
17 | list | | | | Fault_Action_Options_Nimbra_Vo |
18 | list | | | | Breaker_Type_Options_Nimbra_Vo |
19 | list | | | | Breaker_Feedback_Options_Nimbra_Vo |
20 | list | | | | Breaker_Type_Options_Nimbra_Vo |
21 | list | | | | Breaker_Feedback_Options_Nimbra_Vo |
22 | number | A | 10 | 10 | |
23 | number | s | | | |
24 | list | | | | Fault_Action_Options_Nimbra_Vo |
25 | number | s | | | |
26 | number | | | | |
27-28 | number | s | | | |
29 | number | s | | | | minimum = disabled
30 | list | | | | Input_Functions_Nimbra | input function
31 | list | | | | Input_Logic_Options |
32 | number | s | | | |
33 | list | | | | Input_Functions_Nimbra | input function
34 | list | | | | Input_Logic_Options |
35 | number | s | | | |
36 | list | | | | Input_Functions_Nimbra | input function
37 | list | | | | Input_Logic_Options |
38 | number | s | | | |
39 | list | | | | Input_Functions_Nimbra | input function
40 | list | | | | Input_Logic_Options |
41 | number | s | | | |
42 | list | | | | Input_Functions_Nimbra | input function
43 | list | | | | Input_Logic_Options |
44 | number | s | | | |
45-47 | none | | | | |
48-51 | list | | | | Output_Functions_Nimbra_Vo |
52-53 | none | | | | |
54 | number | s | | | |
55 | list | | | | Temperature_Sensor_Options |
56-57 | number | ºC | | | |
58 | number | s | | | |
59 | list | | | | Fault_Action_Options_Nimbra_Vo |
60 | list | | | | Pressure_Sensor_Options |
61-62 | number | bar | 0.01 | 0.01 | |
63 | number | s | | | |
64 | list | | | | Fault_Action_Options_Nimbra_Vo |
65 | list | | | | Speed_Sensor_Options |
66 | number | | | | |
67-68 | number | rpm | | | |
69 | list | | | | No_Yes_Options |
70 | number | horas | | | |
71 | number | s | | | |
72 | number | s | | | | minimum = disabled
73 | list | | | | Fault_Action_Options_Nimbra_Vo |
74 | number | % | | | |
75 | list | | | | Fuel_Low_Action_Options |
76 | number | % | | | |
77 | list | | | | Fuel_Critical_Action_Options |
78 | number | % | | | |
79 | none | | | | |
80 | number | kW | | | |
81 | number | % | | | |
82 | number | s | | | |
83 | list | | | | Demand_Action_Options_Nimbra_Vo |
84 | list | | | | Engine_Types_Nimbra_Vo |
85 | none | | | | |
86-87 | number | / 5A | 5 | 5 | |
88 | number | V | 10 | 10 | |
89 | number | V | | | |
90 | number | kW | | | |
91 | list | | | | Nominal_Frequency_Options start 5 |
92 | list | | | | V_Bias_Options |
93 | list | | | | Speed_Bias_Options |
94 | list | | | | Load_Transition_Options_Nimbra_Vo |
95 | number | s | | | |
96 | number | V | | | |
97 | number | graus | | | |
98 | number | ms | | 50 | |
99 | number | % | | | |
100 | number | s | | | |
101 | none | | | | |
102-103 | time | | | | |
104 | list | | | | Week_Day_Options_Nimbra |
105 | switch | | | | |
106-107 | time | | | | |
108 | list | | | | Schedule_Day_Options |
109-110 | time | | | | |
111 | list | | | | Schedule_Day_Options_Nimbra |
112 | switch | | | | |
113-123 | date | | | | |
)");

// Copies the entries with keys up to Last. QMap iterates in ascending key order, so the loop can
// stop at the first key beyond it; a limit of 23 gives parameters 1 to 23.
TSheet FirstOf(const TSheet &Sheet, int Last)
{
    TSheet first;
    for (auto it = Sheet.begin(); it != Sheet.end() && it.key() <= Last; ++it)
        first.insert(it.key(), it.value());
    return first;
}

// One combination of model and version flag with the sheet it must follow. Name goes into the test
// tags, so two variants with the same name could not be told apart in the output.
struct TVariant
{
    const char *Name;
    TModelKind Model;
    // Passed on to the functions under test. Variants named "version block ignored" carry the same
    // sheet as their counterpart with the opposite flag, which requires the flag to make no
    // difference there.
    bool VersionValid;
    TSheet Sheet;
};

// Parses the sheets once, on the first call, and returns the same list to each data function
// afterwards.
const QList<TVariant> &Variants()
{
    static const QList<TVariant> variants = [] {
        // The base sheets are parsed first, as the list below lays other texts over them. For Sen
        // the order matters: the first 23 entries of Sen 300 are taken, Sen's own lines are added,
        // and only then is the table cut at 53. Parameter 54 therefore keeps its switch row but
        // none of the other cells.
        const TSheet raWith = Parse(kRaWithVersion);
        const TSheet raeWith = Parse(kRaeWithVersion, raWith);
        const TSheet sen300With = Parse(kSen300WithVersion);
        return QList<TVariant> {
            {"Ra with version", TModelKind::Ra, true, raWith},
            {"Ra without version", TModelKind::Ra, false,
             EndTableAt(Parse(kRaWithoutVersion, raWith), 79)},
            {"Rae with version", TModelKind::Rae, true, raeWith},
            {"Rae without version", TModelKind::Rae, false, Parse(kRaeWithoutVersion, raeWith)},
            {"Sen 300 with version", TModelKind::Sen300, true, sen300With},
            {"Sen 300 without version", TModelKind::Sen300, false,
             Parse(kSen300WithoutVersion, sen300With)},
            {"Sen", TModelKind::Sen, true, EndTableAt(Parse(kSenFrom24, FirstOf(sen300With, 23)), 53)},
            {"LumoPlus", TModelKind::LumoPlus, true, Parse(kLumoPlus)},
            {"LumoPlus, version block ignored", TModelKind::LumoPlus, false, Parse(kLumoPlus)},
            {"Nimbra 2", TModelKind::Nimbra2, false, Parse(kNimbra2)},
            {"Nimbra 200", TModelKind::Nimbra200, false, Parse(kNimbra200, Parse(kNimbra2))},
            {"Nimbra Vo", TModelKind::NimbraVo, true, Parse(kNimbraVo)},
            {"Sen, version block ignored", TModelKind::Sen, false,
             EndTableAt(Parse(kSenFrom24, FirstOf(sen300With, 23)), 53)},
        };
    }();
    return variants;
}

// Finds the texts for a list name written in a sheet. The pointer refers to the tables' own list,
// so the caller must not delete it.
const QStringList *OptionList(const QString &Name)
{
    for (const TOptionListEntry &entry : OptionLists()) {
        if (QLatin1String(entry.Name) == Name)
            return entry.Texts;
    }
    // A name missing from the tables gives null, and the description test checks for that before
    // comparing. A mistyped name in a sheet thus fails with that name as the message.
    return nullptr;
}

// Translates a row kind into the word the sheets use. The word none has no case here, because it
// stands for a parameter without a row.
QString RowName(TRegRowKind Kind)
{
    switch (Kind) {
    case TRegRowKind::SpinBox: return QStringLiteral("number");
    case TRegRowKind::Combo: return QStringLiteral("list");
    case TRegRowKind::Switch: return QStringLiteral("switch");
    case TRegRowKind::Time: return QStringLiteral("time");
    case TRegRowKind::Date: return QStringLiteral("date");
    }
    // Reached only by a kind without a case above. The empty name equals no word used in the
    // sheets, so such a row fails its comparison.
    return {};
}

// The row kinds the model's groups create, per parameter; a parameter two
// groups claim is reported as such.
QMap<int, QString> RowsOfGroups(TModelKind Model, bool VersionValid)
{
    QMap<int, QString> rows;
    // The layouts are asked for the product the model forces, as they depend on the product as
    // well as on the group and the version flag.
    const TProduct_ID product = ModelDef(Model).ForcedProduct;
    for (TRegGroupKind group : ModelGroups(Model, VersionValid)) {
        // The right side of the assignment is evaluated first in C++17, so contains looks at the
        // map before operator[] adds the key. In the other order the key would exist each time and
        // every row would be marked twice. A third claim leaves the mark as it is.
        for (const TGroupRow &row : GroupLayout(group, product, VersionValid).Rows)
            rows[row.Parameter] = rows.contains(row.Parameter) ? QStringLiteral("twice") : RowName(row.Kind);
    }
    return rows;
}

// Stands in for what a frame has read from a controller. The description must pass these fields
// through, so the limits are values that a table would be unlikely to produce by itself.
TRegistersProperty Defaults(int I)
{
    TRegistersProperty defaults;
    defaults.ID = quint16(I);
    defaults.Product = PID_1;
    defaults.Min = 3;
    defaults.Max = 900;
    // Gives each parameter its own value, so one taken from a neighbour is noticed: parameter 12
    // has 84 and 13 has 91. Parameter 200 gets 1400, above Max, and still has to come back
    // unchanged.
    defaults.Value = quint16(I * 7);
    return defaults;
}

} // namespace

// Lets TExpected travel in a test data column. The macro specialises a Qt template and therefore
// has to stand at global scope, after the unnamed namespace is closed.
Q_DECLARE_METATYPE(TExpected)

class tst_ModelTables : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs each slot with the one of the same name ending in _data, calls that first, and
    // then runs the test once per row it added. Renaming one means renaming the other.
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
    void ignitionSensors_data();
    void ignitionSensors();
    void holidaysFollowTheParameterCount_data();
    void holidaysFollowTheParameterCount();
};

// Makes one test row for each parameter of each variant, tagged like "Sen 300 with version 24", so
// a failure names the sheet and the line to look at. The model is stored as an int and cast back
// in the test.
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

// Describes one parameter and compares the result field by field with its sheet entry. The second
// half requires the fields that were read to come out as they went in.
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
    // An empty options cell is an expectation too: the property must then have no texts at all,
    // which catches a list attached to a plain number.
    if (expected.Options.isEmpty()) {
        QVERIFY(property.Input_Register_List.isEmpty());
    } else {
        const QStringList *list = OptionList(expected.Options);
        QVERIFY2(list, qPrintable(expected.Options));
        // Compares the full texts in order, since a raw value selects a text by its position in
        // the list.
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

// Uses the same sheets as the description test but takes only the row word. Rows and descriptions
// come from different tables, and this is where the first are held to the sheets.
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

// Collects all rows of the model and looks up a single parameter. The map is built anew for each
// test row, so no state passes from one to the next.
void tst_ModelTables::rowsOfTheGroupsMatchTheSheets()
{
    QFETCH(int, model);
    QFETCH(bool, versionValid);
    QFETCH(int, parameter);
    QFETCH(QString, row);

    const QMap<int, QString> rows = RowsOfGroups(TModelKind(model), versionValid);
    // A parameter no group claims is missing from the map and reads as none, the word the sheets
    // use. A parameter claimed by two groups reads as twice and fails against any sheet word.
    QCOMPARE(rows.value(parameter, QStringLiteral("none")), row);
}

// Writes the expected class names in the order they appear on the page. The order is part of the
// expectation: Ra has GMG before Transition and the working schedule before the weekly exercise,
// while Rae has both pairs the other way round and ends with the holidays.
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
    // Takes the list by value, so removing the fuel group leaves the caller's list complete for
    // the variant with the version block.
    auto withoutFuel = [](QStringList classes) {
        classes.removeAll(QStringLiteral("TfraGroupFuel"));
        return classes;
    };
    const QStringList sen300 = {
        "TfraGroupMains", "TfraGroupTransition", "TfraGroupGMG", "TfraGroupSupervision",
        "TfraGroupLoad", "TfraGroupIgnition", "TfraGroupCooling", "TfraGroupAuxiliarInput",
        "TfraGroupAuxiliarOutputs", "TfraGroupThrottle", "TfraGroupTemperature",
        "TfraGroupVelocity", "TfraGroupMaintainance", "TfraGroupFailSupervision",
        "TfraGroupFuel", "TfraGroupWeeklyExercise", "TfraGroupWorkingSchedule"};
    const QStringList sen = {
        "TfraGroupMains", "TfraGroupTransition", "TfraGroupGMG", "TfraGroupSupervision",
        "TfraGroupLoad", "TfraGroupIgnition", "TfraGroupCooling", "TfraGroupAuxiliarInput",
        "TfraGroupThermostatic", "TfraGroupPressurestat", "TfraGroupAuxiliarOutputs",
        "TfraGroupThrottle", "TfraGroupTemperature", "TfraGroupVelocity",
        "TfraGroupMaintainance", "TfraGroupFailSupervision", "TfraGroupWeeklyExercise"};
    const QStringList lumoPlus = {
        "TfraGroupMains", "TfraGroupGMG", "TfraGroupLoad", "TfraGroupIgnition",
        "TfraGroupFailSupervision", "TfraGroupTransition", "TfraGroupCooling",
        "TfraGroupAuxiliarInput", "TfraGroupAuxiliarOutputs", "TfraGroupThrottle",
        "TfraGroupTemperature", "TfraGroupPressure", "TfraGroupVelocity",
        "TfraGroupTransformer", "TfraGroupMaintainance"};
    // LumoPlus and Sen are entered with both flag values and the same list, so their groups must
    // not depend on the version block. Ra, Rae and Sen 300 lose the fuel group without it.
    QTest::newRow("LumoPlus with version") << int(TModelKind::LumoPlus) << true << lumoPlus;
    QTest::newRow("LumoPlus without version") << int(TModelKind::LumoPlus) << false << lumoPlus;
    const QStringList nimbra2 = {
        "TfraGroupMains", "TfraGroupGMG", "TfraGroupLoad", "TfraGroupIgnition",
        "TfraGroupCooling", "TfraGroupAuxiliarInput", "TfraGroupAuxiliarOutputs",
        "TfraGroupThrottle", "TfraGroupTemperature", "TfraGroupPressure", "TfraGroupVelocity",
        "TfraGroupMaintainance", "TfraGroupFailSupervision", "TfraGroupWaterLevel",
        "TfraGroupMotor", "TfraGroupWeeklyExercise", "TfraGroupWorkingSchedule",
        "TfraGroupPeakShaving", "TfraGroupSynchronism"};
    const QStringList nimbra200 = {
        "TfraGroupMains", "TfraGroupGMG", "TfraGroupCircuitBreaker", "TfraGroupLoad",
        "TfraGroupIgnition", "TfraGroupCooling", "TfraGroupAuxiliarInput",
        "TfraGroupAuxiliarOutputs", "TfraGroupThrottle", "TfraGroupTemperature",
        "TfraGroupPressure", "TfraGroupVelocity", "TfraGroupMaintainance",
        "TfraGroupFailSupervision", "TfraGroupWaterLevel", "TfraGroupMotor",
        "TfraGroupSynchronism", "TfraGroupFuel", "TfraGroupWeeklyExercise",
        "TfraGroupWorkingSchedule", "TfraGroupPeakShaving", "TfraGroupHolidays"};
    QTest::newRow("Nimbra 2") << int(TModelKind::Nimbra2) << false << nimbra2;
    QTest::newRow("Nimbra 200") << int(TModelKind::Nimbra200) << true << nimbra200;
    const QStringList nimbraVo = {
        "TfraGroupMains", "TfraGroupGMG", "TfraGroupCircuitBreaker", "TfraGroupLoad",
        "TfraGroupIgnition", "TfraGroupCooling", "TfraGroupAuxiliarInput",
        "TfraGroupAuxiliarOutputs", "TfraGroupThrottle", "TfraGroupTemperature",
        "TfraGroupPressure", "TfraGroupVelocity", "TfraGroupMaintainance",
        "TfraGroupFailSupervision", "TfraGroupWaterLevel", "TfraGroupFuel", "TfraGroupDemand",
        "TfraGroupMotor", "TfraGroupSynchronism", "TfraGroupGMGConfig", "TfraGroupPeakShaving",
        "TfraGroupWeeklyExercise", "TfraGroupWorkingSchedule", "TfraGroupHolidays"};
    QTest::newRow("Nimbra Vo") << int(TModelKind::NimbraVo) << false << nimbraVo;
    QTest::newRow("Ra with version") << int(TModelKind::Ra) << true << ra;
    QTest::newRow("Ra without version") << int(TModelKind::Ra) << false << withoutFuel(ra);
    QTest::newRow("Rae with version") << int(TModelKind::Rae) << true << rae;
    QTest::newRow("Rae without version") << int(TModelKind::Rae) << false << withoutFuel(rae);
    QTest::newRow("Sen 300 with version") << int(TModelKind::Sen300) << true << sen300;
    QTest::newRow("Sen 300 without version") << int(TModelKind::Sen300) << false << withoutFuel(sen300);
    QTest::newRow("Sen with version") << int(TModelKind::Sen) << true << sen;
    QTest::newRow("Sen without version") << int(TModelKind::Sen) << false << sen;
}

// Collects the class names in the order ModelGroups returns them and compares the whole list at
// the end, so a missing, additional or misplaced group makes it fail.
void tst_ModelTables::groupsInScreenOrder()
{
    QFETCH(int, model);
    QFETCH(bool, versionValid);
    QFETCH(QStringList, classes);

    QStringList created;
    // The product comes from the model's definition, as in RowsOfGroups, because a layout may show
    // a group for one product and not for another.
    const TProduct_ID product = ModelDef(TModelKind(model)).ForcedProduct;
    for (TRegGroupKind group : ModelGroups(TModelKind(model), versionValid)) {
        created << QString::fromLatin1(GroupDef(group).ClassName);
        // Every group the frame creates has rows for its product.
        QVERIFY2(GroupLayout(group, product, versionValid).Shown, GroupDef(group).ClassName);
    }
    QCOMPARE(created, classes);
}

void tst_ModelTables::modelForProduct_data()
{
    AddProductModelRows();
}

// Checks the mapping from product to model in the tables alone, using the same shared product rows
// as the test that creates the frames.
void tst_ModelTables::modelForProduct()
{
    QFETCH(int, product);
    QFETCH(QString, className);
    QFETCH(int, forced);

    const std::optional<TModelKind> model = ModelForProduct(TProduct_ID(product));
    // An empty class name in the data means that the product has no model, and the optional must
    // then be empty as well. The forced product is compared only when there is a model to read it
    // from.
    QCOMPARE(model.has_value(), !className.isEmpty());
    if (model) {
        QCOMPARE(QString::fromLatin1(ModelDef(*model).ClassName), className);
        QCOMPARE(int(ModelDef(*model).ForcedProduct), forced);
    }
}

// The group is to be shown when one of the model's output parameters holds 1. Which parameters are
// outputs depends on the model: 40-43 for Ra and Rae, 39-41 for Sen 300, 31 for Sen, 32-33 for
// LumoPlus, 41-46 for Nimbra 2 and 200, and 48-51 for Nimbra Vo.
void tst_ModelTables::throttleRule_data()
{
    QTest::addColumn<int>("model");
    // Values are keyed by parameter number and may be incomplete. In the first line only 42 is
    // given, and the missing outputs must not prevent the answer.
    QTest::addColumn<TParamValues>("values");
    // How many values had been collected when the rule was asked; it is independent of how many
    // entries the values map holds.
    QTest::addColumn<int>("collected");
    QTest::addColumn<int>("visible"); // -1: the rule leaves the group as it is

    QTest::newRow("Ra output 3 choke") << int(TModelKind::Ra) << TParamValues {{42, 1}} << 60 << 1;
    QTest::newRow("Ra outputs off") << int(TModelKind::Ra)
                                    << TParamValues {{40, 0}, {41, 2}, {42, 0}, {43, 0}} << 60 << 0;
    // This line and the next differ only in the count. With 42 collected Ra's rule gives no answer
    // although output 40 holds 1; with 43 it shows the group.
    QTest::newRow("Ra 42 collected") << int(TModelKind::Ra) << TParamValues {{40, 1}} << 42 << -1;
    QTest::newRow("Ra 43 collected") << int(TModelKind::Ra) << TParamValues {{40, 1}} << 43 << 1;
    QTest::newRow("Rae output 4 choke") << int(TModelKind::Rae) << TParamValues {{43, 1}} << 40 << 1;
    QTest::newRow("Sen only output choke") << int(TModelKind::Sen) << TParamValues {{31, 1}} << 30 << 1;
    QTest::newRow("Sen only output off") << int(TModelKind::Sen) << TParamValues {{31, 0}} << 30 << 0;
    QTest::newRow("Sen 300 output 3 choke") << int(TModelKind::Sen300) << TParamValues {{41, 1}} << 50 << 1;
    // Parameter 36 is an input function, so its 1 must not count. The output at 39 holds 2, which
    // is no reason to show the group either.
    QTest::newRow("Sen 300 input function 1") << int(TModelKind::Sen300) << TParamValues {{36, 1}, {39, 2}}
                                              << 50 << 0;
    QTest::newRow("LumoPlus outputs off") << int(TModelKind::LumoPlus) << TParamValues {{32, 0}, {33, 0}}
                                          << 50 << 0;
    QTest::newRow("LumoPlus output 2 choke") << int(TModelKind::LumoPlus) << TParamValues {{33, 1}}
                                             << 50 << 1;
    QTest::newRow("Nimbra 200 only output 6 choke") << int(TModelKind::Nimbra200)
                                                    << TParamValues {{41, 0}, {46, 1}} << 80 << 1;
    // Input 6's time limit (39) and the first output (41) sit next to each
    // other only in the compacted list of rowed values; by number they differ.
    QTest::newRow("Nimbra 200 input 6 time limit 1") << int(TModelKind::Nimbra200)
                                                     << TParamValues {{39, 1}, {40, 1}, {41, 0}} << 80 << 0;
    QTest::newRow("Nimbra 2 outputs off") << int(TModelKind::Nimbra2)
                                          << TParamValues {{41, 0}, {42, 2}, {43, 0}, {44, 0}, {45, 0}, {46, 0}}
                                          << 80 << 0;
    QTest::newRow("Nimbra Vo output 1 choke") << int(TModelKind::NimbraVo) << TParamValues {{48, 1}} << 100 << 1;
    // The temperature parameters 55 and 56 hold 1, but they lie outside this model's outputs. Only
    // 48 decides here, and it is 0.
    QTest::newRow("Nimbra Vo temperature sensor alone") << int(TModelKind::NimbraVo)
                                                        << TParamValues {{55, 1}, {56, 1}, {48, 0}} << 100 << 0;
    // Parameters 39 and 44 lie directly on either side of Rae's outputs 40-43, so a range that is
    // off by one at either end would show the group.
    QTest::newRow("Rae other parameter is 1") << int(TModelKind::Rae) << TParamValues {{44, 1}, {39, 1}}
                                              << 99 << 0;
}

// Calls the rule with plain values and no widgets, so a failure here points to the rule itself and
// not to the page that applies it.
void tst_ModelTables::throttleRule()
{
    QFETCH(int, model);
    QFETCH(TParamValues, values);
    QFETCH(int, collected);
    QFETCH(int, visible);

    const std::optional<bool> shown = ThrottleVisible(TModelKind(model), values, collected);
    // Maps the three possible answers to one number: -1 for no answer, 0 for hide and 1 for show.
    // An empty optional and false are different results and must not be merged.
    QCOMPARE(shown ? int(*shown) : -1, visible);
}

// The limit for Rae lies between 78 and 79 collected values: 78 removes the holidays, 79 keeps
// them. Ra is asked with a count far below that and must still answer no.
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

void tst_ModelTables::ignitionSensors_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<TParamValues>("values");
    // Both answers are packed into one number, so each combination differs: 0 is neither, 1
    // velocity only, 2 pressure only and 3 both.
    QTest::addColumn<int>("sensors"); // -1 no rule; else pressure * 2 + velocity
    QTest::newRow("pressure switch open, generator frequency")
        << int(TModelKind::LumoPlus) << TParamValues {{39, 1}, {42, 0}} << 0;
    QTest::newRow("0-10 bar sensor") << int(TModelKind::LumoPlus) << TParamValues {{39, 3}, {42, 0}} << 2;
    QTest::newRow("magnetic pickup") << int(TModelKind::LumoPlus) << TParamValues {{39, 1}, {42, 1}} << 1;
    QTest::newRow("both") << int(TModelKind::LumoPlus) << TParamValues {{39, 3}, {42, 1}} << 3;
    // Uses the values that give 3 on LumoPlus, so the -1 can come only from the model.
    QTest::newRow("Sen has no such rule") << int(TModelKind::Sen) << TParamValues {{39, 3}, {42, 1}} << -1;
}

// An empty optional becomes -1, which the packed sum cannot produce, so "no rule" stays distinct
// from "no sensors".
void tst_ModelTables::ignitionSensors()
{
    QFETCH(int, model);
    QFETCH(TParamValues, values);
    QFETCH(int, sensors);
    const std::optional<TIgnitionSensors> found = IgnitionSensors(TModelKind(model), values);
    QCOMPARE(found ? int(found->HasPressureSensor) * 2 + int(found->HasVelocitySensor) : -1, sensors);
}

// The limits follow from counting rows. Without the version block Rae has 68 rows up to parameter
// 105, and its dates start at 106: a count of 115 gives 78 and 116 gives 79. With it there are 73
// rows before the dates at 113, so 117 gives 78 and 118 gives 79.
void tst_ModelTables::holidaysFollowTheParameterCount_data()
{
    QTest::addColumn<bool>("versionValid");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("removed");
    QTest::newRow("99 with version") << true << 99 << true;
    QTest::newRow("99 without version") << false << 99 << true;
    QTest::newRow("115 without version") << false << 115 << true;
    QTest::newRow("116 without version") << false << 116 << false;
    // The same count of 116 keeps the holidays without the version block and removes them with it,
    // because only four of the dates, 113 to 116, lie within it and 73 + 4 = 77.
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
    // Counts the parameters that have a row and lie within the controller's count. Parameters
    // without a row are not in the map, which is why 118 parameters come to only 79 values.
    const auto collected = std::count_if(rows.keyBegin(), rows.keyEnd(), [count](int P) { return P <= count; });
    QCOMPARE(RemovesHolidays(TModelKind::Rae, int(collected)), removed);
}

// The tables are plain data and need no application object, so this main runs the tests without
// creating one. A test that builds widgets could not be added here as it stands.
QTEST_APPLESS_MAIN(tst_ModelTables)
#include "tst_ModelTables.moc"
