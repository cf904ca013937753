/*
 * Checks the tables that decide what each parameter group shows for each of eight products: its
 * parameter positions, the kind and order of its rows, its captions, its labels and its object
 * names. Layouts come from GroupLayout(group, product, version), position texts from
 * GroupParameterMap and per-group facts from GroupDef. The two big tables hold one row per group
 * and one cell per product, so a cell means something only through its place in kProducts. Rows
 * are reduced to one letter each, which lets a whole layout be compared as a short string. Single
 * rows are then looked up by name, and the last tests check names across a whole model and
 * products that get no group.
 */
#include "Frame.Params.Group.Layouts.h"

#include <QSet>
#include <QTest>

namespace {

// The products in the column order of the tables below.
constexpr TProduct_ID kProducts[] = {PID_1, PID_12, PID_5, PID_13, PID_10, PID_9, PID_15, PID_302};

// The group handler matters for a Combo only: it turns 'L' into 'H'. A handler set on a row of
// another kind would not show in the letter, so these tests would not notice it.
char KindLetter(const TGroupRow &Row)
{
    // There is no default branch, so a compiler that warns about unhandled enumerators can point
    // here when a kind is added. Until it gets a letter, such a row yields '?', which matches no
    // expected string.
    switch (Row.Kind) {
    case TRegRowKind::SpinBox: return 'N';
    case TRegRowKind::Combo: return Row.GroupHandler ? 'H' : 'L';
    case TRegRowKind::Switch: return 'S';
    case TRegRowKind::Time: return 'T';
    case TRegRowKind::Date: return 'D';
    }
    return '?';
}

// One letter per created row: N number, L list, H list with the group's
// handler, S switch, T time, D date.
QString Kinds(const TGroupLayout &Layout)
{
    // A layout without rows gives an empty string, the same text rowKinds_data() uses for a group
    // the product does not show.
    QString kinds;
    for (const TGroupRow &row : Layout.Rows)
        kinds += QLatin1Char(KindLetter(row));
    return kinds;
}

// Shared by the two tables that have a cell per product. The names must stay equal to those in the
// QFETCH calls of parameterMap() and rowKinds(), and the columns must exist before the first
// AddGroupRow().
void AddGroupColumns()
{
    // The group travels as int and is cast back to TRegGroupKind in the test, so the enum needs no
    // metatype registration.
    QTest::addColumn<int>("group");
    QTest::addColumn<QStringList>("cells"); // one per product of kProducts
}

// Adds one data row tagged with the group's ClassName, so a failure report names the group. The
// values are streamed in the order AddGroupColumns() declares them.
void AddGroupRow(TRegGroupKind Group, const QStringList &Cells)
{
    QTest::newRow(GroupDef(Group).ClassName) << int(Group) << Cells;
}

} // namespace

// What each group shows for each product, held against the controllers'
// documented parameter layout.
class tst_GroupLayouts : public QObject
{
    Q_OBJECT

private slots:
    // The parameters each group holds, by product: "—" where the product
    // does not show the group, "A or B" with and without a version block.
    void parameterMap_data()
    {
        // Positions are tied to the names used in rows_data(): the number after "Reg" is the
        // position plus 300. Mains at "1-4" starts at Reg301, and the first GMG row of PID_1, at
        // position 6, is Reg306. Shifting a range here therefore goes with a change of names
        // there.
        AddGroupColumns();
        using G = TRegGroupKind;
        //                          1          12         5          13         10              9        15          302
        AddGroupRow(G::Mains, {"1-4", "1-4", "1-4", "1-4", "1-3", "1-3", "1-3", "1-4"});
        AddGroupRow(G::Transition, {"5", "5", "5", "5", "22", "—", "—", "—"});
        AddGroupRow(G::GMG, {"6-15", "6-15", "6-14", "6-14", "4-12", "4-12", "4-12", "5-17"});
        AddGroupRow(G::CircuitBreaker, {"—", "—", "—", "—", "—", "—", "13-14", "18-21"});
        AddGroupRow(G::Supervision, {"16", "16", "15", "15", "—", "—", "—", "—"});
        AddGroupRow(G::Load, {"17-19", "17-19", "16-18", "16-18", "13-15", "15-16", "15-16", "22-24"});
        AddGroupRow(G::Ignition, {"20-23", "20-23", "19-22", "19-22", "16-20", "17-20", "17-20", "25-28"});
        AddGroupRow(G::Cooling, {"24", "24", "23", "23", "23", "21", "21", "29"});
        // A group's positions need not be contiguous. For PID_10 the ranges 24-31 and 52-55 give 8
        // + 4 = 12 positions, which are the four inputs of three rows each in rowKinds_data().
        AddGroupRow(G::AuxiliarInput,
                    {"25-39", "25-39", "24-26", "24-38", "24-31, 52-55", "22-39", "22-39", "30-44"});
        AddGroupRow(G::Thermostatic, {"—", "—", "27-28", "—", "—", "—", "—", "—"});
        AddGroupRow(G::Pressurestat, {"—", "—", "29-30", "—", "—", "—", "—", "—"});
        AddGroupRow(G::AuxiliarOutputs, {"40-43", "40-43", "31", "39-41", "32-33", "41-46", "41-46", "48-51"});
        AddGroupRow(G::Throttle, {"44", "44", "32", "42", "34", "47", "47", "54"});
        AddGroupRow(G::Temperature, {"45-48", "45-48", "33-36", "43-46", "35-38", "48-51", "48-51", "55-59"});
        AddGroupRow(G::Pressure, {"—", "—", "—", "—", "39-41", "52-55", "52-55", "60-64"});
        AddGroupRow(G::Velocity, {"51-54", "51-54", "37-40", "47-50", "42-43", "56-59", "56-59", "65-68"});
        AddGroupRow(G::Transformer, {"—", "—", "—", "—", "44-45", "—", "—", "—"});
        AddGroupRow(G::Maintainance, {"55-56", "55-56", "41-42", "51-52", "46-47", "60-61", "60-61", "69-70"});
        AddGroupRow(G::FailSupervision, {"57", "57", "43", "53", "21", "62", "62", "71"});
        AddGroupRow(G::WaterLevel, {"58", "58", "—", "—", "—", "63-64", "63-64", "72-73"});
        AddGroupRow(G::Fuel, {"59-63", "59-63", "—", "54-58", "—", "—", "101-105", "74-78"});
        AddGroupRow(G::Demand, {"—", "—", "—", "—", "—", "—", "—", "80-83"});
        // The first number applies with a version block and the second without. For PID_1 the row
        // is Reg365 or Reg359, and position 59 then also lies in the Fuel range 59-63, which is
        // why namesUniquePerModel() has to leave Fuel out in that case.
        AddGroupRow(G::Motor, {"65 or 59", "65 or 59", "—", "—", "—", "65", "65", "84"});
        // The range counts positions, not rows. PID_9 and PID_15 both read 83-99, 17 positions,
        // yet PID_15 creates only 14 rows; positionsWithoutRow() names the three that are skipped.
        AddGroupRow(G::Synchronism, {"—", "—", "—", "—", "—", "83-99", "83-99", "92-100"});
        AddGroupRow(G::GMGConfig, {"—", "—", "—", "—", "—", "—", "—", "86-91"});
        AddGroupRow(G::WeeklyExercise, {"70-73", "70-73", "51-54", "61-64", "—", "69-72", "69-72", "102-105"});
        AddGroupRow(G::WorkingSchedule, {"74-76", "74-76", "—", "69-71", "—", "73-75", "73-75", "106-108"});
        AddGroupRow(G::PeakShaving, {"77-80", "77-80", "—", "—", "—", "76-79", "76-79", "109-112"});
        // Both variants cover eleven days, 113-123 or 106-116, so the version block moves the
        // parameters without changing the number of rows. PID_15 has fifteen days, 106-120.
        AddGroupRow(G::Holidays, {"—", "113-123 or 106-116", "—", "—", "—", "—", "106-120", "113-123"});
    }
    // Compares the complete text from GroupParameterMap, so separators, the dash for a hidden
    // group and the word "or" count as much as the numbers. No version is passed, because one text
    // covers both cases.
    void parameterMap()
    {
        QFETCH(int, group);
        QFETCH(QStringList, cells);
        // Must come before the loop: a table row with too many cells would index past kProducts,
        // and one with too few would leave products untested without a word.
        QCOMPARE(cells.size(), qsizetype(std::size(kProducts)));
        for (qsizetype i = 0; i < cells.size(); ++i) {
            const TProduct_ID product = kProducts[i];
            const QString expected = cells[i];
            const QString actual = GroupParameterMap(TRegGroupKind(group), product);
            // QVERIFY2 is used so that the message can name the product, which the data tag does
            // not contain. The first mismatch leaves the function, so later products of that group
            // are not reported in the same run.
            QVERIFY2(actual == expected, qPrintable(QString("product %1: \"%2\", expected \"%3\"")
                                                        .arg(product).arg(actual, expected)));
        }
    }

    // The kinds of the created rows, in order, by product (see Kinds()).
    void rowKinds_data()
    {
        // An empty cell means the group is not shown. The length of a cell is the number of rows
        // created, normally the number of positions in parameterMap_data(): GMG of PID_302 covers
        // 5-17 and has 13 letters.
        AddGroupColumns();
        using G = TRegGroupKind;
        // The three rows of one auxiliary input in display order: the function list with the
        // handler, the logic list and the time limit. PID_9 has six inputs, so its cell is 18
        // letters long.
        const QString in = "HLN";
        //                          1             12            5       13      10      9       15      302
        AddGroupRow(G::Mains, {"NNNN", "NNNN", "NNNN", "NNNN", "NNN", "NNN", "NNN", "NNNN"});
        AddGroupRow(G::Transition, {"N", "N", "N", "N", "N", "", "", ""});
        AddGroupRow(G::GMG, {"NNNNNLNNNN", "NNNNNLNNNN", "NNNNNNNNN", "NNNNNNNNN", "NNNNNNNNN",
                             "NNNNNNNNN", "NNNNNNNNN", "NNLNNLNNNLNNL"});
        AddGroupRow(G::CircuitBreaker, {"", "", "", "", "", "", "LL", "LLLL"});
        AddGroupRow(G::Supervision, {"L", "L", "L", "L", "", "", "", ""});
        AddGroupRow(G::Load, {"NNN", "NNN", "NNN", "NNN", "NNN", "NN", "NN", "NNL"});
        AddGroupRow(G::Ignition, {"NNNN", "NNNN", "NNNN", "NNNN", "NNNNN", "NNNN", "NNNN", "NNNN"});
        AddGroupRow(G::Cooling, {"N", "N", "N", "N", "N", "N", "N", "N"});
        AddGroupRow(G::AuxiliarInput, {in.repeated(5), in.repeated(5), in, in.repeated(5),
                                       in.repeated(4), in.repeated(6), in.repeated(6), in.repeated(5)});
        AddGroupRow(G::Thermostatic, {"", "", "LN", "", "", "", "", ""});
        AddGroupRow(G::Pressurestat, {"", "", "LN", "", "", "", "", ""});
        AddGroupRow(G::AuxiliarOutputs, {"LLLL", "LLLL", "L", "LLL", "LL", "LLLLLL", "LLLLLL", "LLLL"});
        AddGroupRow(G::Throttle, {"N", "N", "N", "N", "N", "N", "N", "N"});
        AddGroupRow(G::Temperature, {"HNNN", "HNNN", "HNNN", "HNNN", "HNNN", "HNNN", "HNNN", "HNNNL"});
        AddGroupRow(G::Pressure, {"", "", "", "", "HNN", "HNNN", "HNNN", "HNNNL"});
        AddGroupRow(G::Velocity, {"HNNN", "HNNN", "HNNN", "HNNN", "HN", "HNNN", "HNNN", "HNNN"});
        AddGroupRow(G::Transformer, {"", "", "", "", "NN", "", "", ""});
        AddGroupRow(G::Maintainance, {"HN", "HN", "HN", "HN", "HN", "HN", "HN", "HN"});
        AddGroupRow(G::FailSupervision, {"N", "N", "N", "N", "N", "N", "N", "N"});
        // The handler sits on row 0 for PID_9 and PID_15 but on row 1 for PID_302.
        // WaterLevelRows() takes the handler's row for this reason, and its tests cover both
        // places.
        AddGroupRow(G::WaterLevel, {"N", "N", "", "", "", "HN", "HN", "NH"});
        AddGroupRow(G::Fuel, {"NLNLN", "NLNLN", "", "NLNLN", "", "", "NLNLN", "NLNLN"});
        AddGroupRow(G::Demand, {"", "", "", "", "", "", "", "NNNL"});
        AddGroupRow(G::Motor, {"L", "L", "", "", "", "L", "L", "L"});
        // The letter 'H' at index 4 is the load transition list, and the rows after it are the
        // ones SynchronismRows() shows or hides. PID_302 has a plain 'L' there instead of a
        // handler, and only nine rows.
        AddGroupRow(G::Synchronism, {"", "", "", "", "", "NNNNHNNNNNNNNNLNN", "NNNNHNNNNNNLNN",
                                     "LLLNNNNNN"});
        AddGroupRow(G::GMGConfig, {"", "", "", "", "", "", "", "NNNNNL"});
        AddGroupRow(G::WeeklyExercise, {"TTLS", "TTLS", "TTLS", "TTLS", "", "TTLS", "TTLS", "TTLS"});
        AddGroupRow(G::WorkingSchedule, {"TTL", "TTL", "", "TTL", "", "TTL", "TTL", "TTL"});
        AddGroupRow(G::PeakShaving, {"TTLS", "TTLS", "", "", "", "TTLS", "TTLS", "TTLS"});
        AddGroupRow(G::Holidays, {"", QString(11, 'D'), "", "", "", "", QString(15, 'D'), QString(11, 'D')});
    }
    // Checks Shown and the letters together, so a group that is marked as shown but has no rows
    // fails, and so does a hidden group that still lists rows.
    void rowKinds()
    {
        QFETCH(int, group);
        QFETCH(QStringList, cells);
        QCOMPARE(cells.size(), qsizetype(std::size(kProducts)));
        for (qsizetype i = 0; i < cells.size(); ++i) {
            const TProduct_ID product = kProducts[i];
            const QString expected = cells[i];
            // The same cell is expected with and without a version block: the block may move
            // positions, as for Motor, but not change the kinds or their order. Fuel of PID_1 is
            // also expected in both cases, so leaving it out is up to whoever creates the groups,
            // not to GroupLayout().
            for (bool version : {true, false}) {
                const TGroupLayout layout = GroupLayout(TRegGroupKind(group), product, version);
                QVERIFY2(layout.Shown == !expected.isEmpty() && Kinds(layout) == expected,
                         qPrintable(QString("product %1 %2: \"%3\", expected \"%4\"")
                                        .arg(product).arg(version ? "valid" : "missing")
                                        .arg(Kinds(layout), expected)));
            }
        }
    }

    void captions_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("product");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("protected");
        using G = TRegGroupKind;
        // Each product chosen must show its group, because captions() checks Shown first. Throttle
        // is listed for all eight products since its caption varies: "Parada" for PID_15 and
        // PID_302, "Estrangulador" for the other six. The remaining groups are sampled with one
        // product each. Only the three schedule groups and Holidays are expected without password
        // protection.
        const struct { G group; TProduct_ID product; const char *caption; bool protect; } cases[] = {
            {G::Mains, PID_1, "Rede", true},
            {G::GMG, PID_1, "Gerador (GMG)", true},
            {G::Transition, PID_10, "Transição", true},
            {G::Supervision, PID_5, "Supervisão de rede", true},
            {G::Load, PID_9, "Carga", true},
            {G::CircuitBreaker, PID_15, "Contatores/Disjuntores", true},
            {G::Transformer, PID_10, "Transformador", true},
            {G::Synchronism, PID_9, "Sincronismo", true},
            {G::GMGConfig, PID_302, "Configurações do GMG", true},
            {G::Demand, PID_302, "Controle de demanda", true},
            {G::Ignition, PID_10, "Partida", true},
            {G::Cooling, PID_13, "Resfriamento", true},
            {G::FailSupervision, PID_12, "Supervisão de falha", true},
            {G::Throttle, PID_1, "Estrangulador", true},
            {G::Throttle, PID_12, "Estrangulador", true},
            {G::Throttle, PID_5, "Estrangulador", true},
            {G::Throttle, PID_13, "Estrangulador", true},
            {G::Throttle, PID_10, "Estrangulador", true},
            {G::Throttle, PID_9, "Estrangulador", true},
            {G::Throttle, PID_15, "Parada", true},
            {G::Throttle, PID_302, "Parada", true},
            {G::Temperature, PID_302, "Temperatura", true},
            {G::Pressure, PID_15, "Pressão", true},
            {G::Velocity, PID_5, "Velocidade", true},
            {G::Maintainance, PID_10, "Manutenção", true},
            {G::Thermostatic, PID_5, "Termostato", true},
            {G::Pressurestat, PID_5, "Pressostato", true},
            {G::WaterLevel, PID_302, "Nível de água", true},
            {G::Fuel, PID_15, "Combustível", true},
            {G::Motor, PID_1, "Motor", true},
            {G::AuxiliarOutputs, PID_13, "Saídas auxiliares", true},
            {G::WeeklyExercise, PID_1, "Partida periódica", false},
            {G::WorkingSchedule, PID_13, "Horário de serviço", false},
            {G::PeakShaving, PID_302, "Horário de ponta", false},
            {G::Holidays, PID_15, "Feriados", false},
            {G::AuxiliarInput, PID_10, "Entradas auxiliares", true},
        };
        // The product is part of the tag because Throttle occurs several times. The cast to int
        // matches the %d of the printf-style addRow, and fromUtf8 keeps the accented captions
        // intact.
        for (const auto &c : cases)
            QTest::addRow("%s %d", GroupDef(c.group).ClassName, int(c.product))
                << int(c.group) << int(c.product) << QString::fromUtf8(c.caption) << c.protect;
    }
    // Layouts are requested with a version block only, so the captions are not checked for the
    // case without one.
    void captions()
    {
        QFETCH(int, group);
        QFETCH(int, product);
        const TGroupLayout layout = GroupLayout(TRegGroupKind(group), TProduct_ID(product), true);
        QVERIFY(layout.Shown);
        QTEST(layout.Caption, "caption");
        // Protection is read from GroupDef, which takes no product, so it holds for the group as a
        // whole, whereas the caption comes from the layout and may differ by product.
        QTEST(GroupDef(TRegGroupKind(group)).PasswordProtected, "protected");
    }

    // Rows whose label, name or kind a mistake would most likely hit.
    void rows_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("product");
        QTest::addColumn<bool>("version");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("kind");
        using G = TRegGroupKind;
        // Names carry the position plus 300, so an entry checks where a row sits as well as its
        // text. For PID_10, input 04 has its logic at Reg355 and its time limit at Reg331, because
        // the logic rows come from the separate range 52-55. Motor and Holidays appear with both
        // version values, as their positions move: Feriado 01 of PID_12 is Reg413 with the block
        // and Reg406 without.
        const struct { G group; TProduct_ID product; bool version; const char *name, *label, *kind; } cases[] = {
            {G::GMG, PID_1, true, "Reg306", "Tensão mínima", "N"},
            {G::GMG, PID_1, true, "Reg311", "Confirmação de retorno de CRD e CGR", "L"},
            {G::GMG, PID_302, true, "Reg307", "Ação quando houver subtensão", "L"},
            {G::GMG, PID_302, true, "Reg317", "Ação quando houver sobrefrequência", "L"},
            {G::Mains, PID_13, true, "Reg304", "Limite de tempo de chave de rede", "N"},
            {G::Mains, PID_12, true, "Reg302", "Limite de tempo de subtensão", "N"},
            {G::Synchronism, PID_15, true, "Reg390", "Máxima defasagem permitida", "N"},
            {G::Synchronism, PID_15, true, "Reg392", "Tempo de permanência em fase", "N"},
            {G::Synchronism, PID_15, true, "Reg395", "Tempo da rampa", "N"},
            {G::Synchronism, PID_15, true, "Reg397", "Frequência nominal do gerador", "L"},
            {G::Synchronism, PID_9, true, "Reg387", "Transição de carga", "H"},
            {G::Synchronism, PID_302, true, "Reg394", "Transição de carga", "L"},
            {G::Synchronism, PID_9, true, "Reg383", "TC da rede", "N"},
            {G::Synchronism, PID_9, true, "Reg384", "TC's do GMG", "N"},
            {G::Throttle, PID_15, true, "Reg347", "Tempo de parada", "N"},
            {G::Throttle, PID_9, true, "Reg347", "Tempo do estrangulador", "N"},
            {G::Temperature, PID_10, true, "Reg336", "Temperatura máxima", "N"},
            {G::Velocity, PID_302, true, "Reg367", "Velocidade para desligar o arranque", "N"},
            {G::WaterLevel, PID_302, true, "Reg373", "Ação quando houver nível de água baixo", "H"},
            {G::Motor, PID_1, true, "Reg365", "Tipo do motor", "L"},
            {G::Motor, PID_1, false, "Reg359", "Tipo do motor", "L"},
            {G::Motor, PID_12, false, "Reg359", "Tipo do motor", "L"},
            {G::Holidays, PID_302, true, "Reg413", "Feriado 01", "D"},
            {G::Holidays, PID_302, true, "Reg423", "Feriado 11", "D"},
            {G::Holidays, PID_12, true, "Reg413", "Feriado 01", "D"},
            {G::Holidays, PID_12, false, "Reg406", "Feriado 01", "D"},
            {G::Holidays, PID_12, false, "Reg416", "Feriado 11", "D"},
            {G::Holidays, PID_15, true, "Reg420", "Feriado 15", "D"},
            {G::PeakShaving, PID_302, true, "Reg412", "Em caso de falha, chavear para a rede?", "S"},
            {G::WeeklyExercise, PID_12, true, "Reg371", "Duração", "T"},
            {G::WeeklyExercise, PID_1, true, "Reg371", "Horário de parada", "T"},
            {G::AuxiliarInput, PID_10, true, "Reg324", "Função da entrada auxiliar 01", "H"},
            {G::AuxiliarInput, PID_10, true, "Reg352", "Lógica da entrada auxiliar 01", "L"},
            {G::AuxiliarInput, PID_10, true, "Reg325", "Limite de tempo da entrada auxiliar 01", "N"},
            {G::AuxiliarInput, PID_10, true, "Reg355", "Lógica da entrada auxiliar 04", "L"},
            {G::AuxiliarInput, PID_10, true, "Reg331", "Limite de tempo da entrada auxiliar 04", "N"},
            {G::AuxiliarInput, PID_15, true, "Reg337", "Função da entrada auxiliar 06", "H"},
            {G::AuxiliarOutputs, PID_9, true, "Reg346", "Função da saída auxiliar 06", "L"},
        };
        // The version state and the row name belong in the tag, since the same group and product
        // occur many times and PID_1 Motor differs only by these.
        for (const auto &c : cases)
            QTest::addRow("%s %d %s %s", GroupDef(c.group).ClassName, int(c.product),
                          c.version ? "valid" : "missing", c.name)
                << int(c.group) << int(c.product) << c.version << QString(c.name)
                << QString::fromUtf8(c.label) << QString(c.kind);
    }
    // Finds the row by its object name rather than by index, so an entry stays valid when rows are
    // inserted before it, as long as its position number is kept.
    void rows()
    {
        QFETCH(int, group);
        QFETCH(int, product);
        QFETCH(bool, version);
        QFETCH(QString, name);
        const TGroupLayout layout = GroupLayout(TRegGroupKind(group), TProduct_ID(product), version);
        const auto row = std::find_if(layout.Rows.cbegin(), layout.Rows.cend(),
                                      [&](const TGroupRow &r) { return r.ObjectName() == name; });
        // Has to precede the two checks below, which dereference the iterator. QVERIFY2 returns on
        // failure, so a missing name is reported and cend() is never read.
        QVERIFY2(row != layout.Rows.cend(), qPrintable(name));
        QTEST(row->Label, "label");
        // The letter is wrapped in a QString because QTEST compares with the "kind" column, and
        // the types must be the same.
        QTEST(QString(QLatin1Char(KindLetter(*row))), "kind");
    }

    // Positions 83-99 are 17, and three of them have no row, which leaves 14. Checking the count,
    // the absent names and both ends together shows that the gaps leave the numbering alone: later
    // rows keep their own numbers instead of moving up, so the last is still Reg399.
    void positionsWithoutRow()
    {
        const TGroupLayout layout = GroupLayout(TRegGroupKind::Synchronism, PID_15, true);
        QCOMPARE(layout.Rows.size(), 14);
        QStringList names;
        for (const TGroupRow &row : layout.Rows)
            names << row.ObjectName();
        for (const char *missing : {"Reg389", "Reg391", "Reg396"})
            QVERIFY2(!names.contains(missing), missing);
        QCOMPARE(names.first(), "Reg383");
        QCOMPARE(names.last(), "Reg399");
    }

    // Uses the products with the most entries in each group: fifteen holidays, six inputs and six
    // outputs. The indexes below rely on 15, 18 and 6 rows, the lengths that rowKinds_data()
    // expects.
    void labelsAreNumbered()
    {
        const TGroupLayout holidays = GroupLayout(TRegGroupKind::Holidays, PID_15, true);
        const TGroupLayout inputs = GroupLayout(TRegGroupKind::AuxiliarInput, PID_9, true);
        const TGroupLayout outputs = GroupLayout(TRegGroupKind::AuxiliarOutputs, PID_9, true);
        // The number is padded to two digits with a zero, so n = 1 gives "Feriado 01" and n = 15
        // gives "Feriado 15". Rows count from 0 and labels from 1.
        for (int n = 1; n <= 15; ++n)
            QCOMPARE(holidays.Rows[n - 1].Label, QString("Feriado %1").arg(n, 2, 10, QLatin1Char('0')));
        // Each input takes three consecutive rows, so input n starts at 3 * (n - 1): input 02 has
        // its function at row 3, its logic at row 4 and its time limit at row 5. An output takes a
        // single row.
        for (int n = 1; n <= 6; ++n) {
            const QString nn = QString("%1").arg(n, 2, 10, QLatin1Char('0'));
            QCOMPARE(inputs.Rows[3 * (n - 1)].Label, QString::fromUtf8("Função da entrada auxiliar ") + nn);
            QCOMPARE(inputs.Rows[3 * (n - 1) + 1].Label, QString::fromUtf8("Lógica da entrada auxiliar ") + nn);
            QCOMPARE(inputs.Rows[3 * (n - 1) + 2].Label, "Limite de tempo da entrada auxiliar " + nn);
            QCOMPARE(outputs.Rows[n - 1].Label, QString::fromUtf8("Função da saída auxiliar ") + nn);
        }
    }

    // A model frame finds its rows by name: no two rows of the groups one
    // model creates may share a name. Without a version block the models
    // that show fuel only with one do not create it.
    void namesUniquePerModel_data()
    {
        // Runs each product with and without a version block, sixteen cases in all, because the
        // positions and with them the names depend on it.
        QTest::addColumn<int>("product");
        QTest::addColumn<bool>("version");
        for (TProduct_ID product : kProducts)
            for (bool version : {true, false})
                QTest::addRow("%d %s", int(product), version ? "valid" : "missing")
                    << int(product) << version;
    }
    // Collects the names of one model over its groups and fails at the first repeated one. Hidden
    // groups need no special case, since they contribute no rows.
    void namesUniquePerModel()
    {
        QFETCH(int, product);
        QFETCH(bool, version);
        // Mirrors the condition under which a model creates Fuel, which GroupLayout() itself does
        // not apply. Without the skip, PID_1 would fail when the block is missing, with Reg359
        // coming from both Fuel and Motor.
        const bool fuelNeedsVersion = product == PID_1 || product == PID_12 || product == PID_13;
        QSet<QString> names;
        int rows = 0;
        // Walks the groups by number, which relies on TRegGroupKind running from 0 to
        // RegGroupKindCount - 1 without gaps. A group added within that range is covered here
        // without a change.
        for (int group = 0; group < RegGroupKindCount; ++group) {
            if (TRegGroupKind(group) == TRegGroupKind::Fuel && fuelNeedsVersion && !version)
                continue;
            const TGroupLayout layout = GroupLayout(TRegGroupKind(group), TProduct_ID(product), version);
            for (const TGroupRow &row : layout.Rows) {
                QVERIFY2(!names.contains(row.ObjectName()), qPrintable(row.ObjectName()));
                // Trimming makes a label of blanks alone fail like an empty one.
                QVERIFY(!row.Label.trimmed().isEmpty());
                names.insert(row.ObjectName());
                ++rows;
            }
        }
        // Keeps the test from passing on nothing: if the layouts came back empty, the loops above
        // would check no row at all.
        QVERIFY(rows > 0);
    }

    // These identifiers are not in kProducts. The version block is passed as present, so a group
    // hidden here is hidden because of the product and not because the block is missing.
    void productsOutsideTheFamilyGetNothing()
    {
        for (TProduct_ID product : {PID_NONE, PID_6, PID_7, PID_11, PID_14})
            for (int group = 0; group < RegGroupKindCount; ++group)
                QVERIFY(!GroupLayout(TRegGroupKind(group), product, true).Shown);
    }
};

// Runs without an application object, as the tests only read layout data and create no widgets.
// The .moc include that follows is needed because the Q_OBJECT class is defined in this source
// file.
QTEST_APPLESS_MAIN(tst_GroupLayouts)
#include "tst_GroupLayouts.moc"
