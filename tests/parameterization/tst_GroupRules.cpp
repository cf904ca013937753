/*
 * Checks the rules that decide which rows of a parameter group are visible after a choice in one
 * of its lists or a change of sensor or engine type. The rule functions take plain values and
 * return a list of row numbers with a visible flag, so no widget is needed. Text() turns that list
 * into a short string, which each test compares with its "shows" column. Only the auxiliary input
 * rule differs and returns a single bool. Row numbers count from 0, and a choice of -1 stands for
 * nothing selected.
 */
#include "Frame.Params.Group.Rules.h"

#include <QTest>

namespace {

// "1+ 2-": row 1 shown, row 2 hidden; rows not named are left alone.
QString Text(const TRowShows &Shows)
{
    // The order of the list is kept, so a rule that returned the right rows in another order would
    // fail. An empty list gives an empty string, which is how the tables write "change nothing".
    QStringList parts;
    for (const TRowShow &show : Shows)
        parts << QString::number(show.Row) + (show.Visible ? '+' : '-');
    return parts.join(' ');
}

} // namespace

// Qt Test pairs each slot with the one of the same name ending in _data and runs it once per data
// row. Products are stored as int and cast to TProduct_ID in the test.
class tst_GroupRules : public QObject
{
    Q_OBJECT

private slots:
    // Row 4 is the transition list itself and is not in the result, so hiding starts at row 5. The
    // end follows the row count: 17 rows give 5 to 16 and 14 rows give 5 to 13, while 5 rows leave
    // nothing after the list.
    void synchronism_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("shows");
        // A single arg() call replaces every %1, so one template yields the twelve rows with the
        // same sign.
        const QString after = "5%1 6%1 7%1 8%1 9%1 10%1 11%1 12%1 13%1 14%1 15%1 16%1";
        QTest::newRow("no transition hides the twelve rows") << 17 << 0 << after.arg('-');
        QTest::newRow("a transition shows them") << 17 << 1 << after.arg('+');
        QTest::newRow("any later choice too") << 17 << 2 << after.arg('+');
        QTest::newRow("nothing selected") << 17 << -1 << after.arg('-');
        QTest::newRow("fourteen rows") << 14 << 0 << "5- 6- 7- 8- 9- 10- 11- 12- 13-";
        QTest::newRow("five rows or fewer: nothing") << 5 << 0 << "";
    }
    void synchronism()
    {
        QFETCH(int, rows);
        QFETCH(int, choice);
        QTEST(Text(SynchronismRows(rows, choice)), "shows");
    }

    // For product 10 the two sensors act independently: row 3 follows pressure and row 4 follows
    // speed. For other products the result is empty even when both sensors are present, so their
    // rows stay as they are.
    void ignition_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<bool>("pressure");
        QTest::addColumn<bool>("velocity");
        QTest::addColumn<QString>("shows");
        QTest::newRow("LumoPlus without sensors") << 10 << false << false << "3- 4-";
        QTest::newRow("LumoPlus, pressure sensor") << 10 << true << false << "3+ 4-";
        QTest::newRow("LumoPlus, speed sensor") << 10 << false << true << "3- 4+";
        QTest::newRow("LumoPlus, both") << 10 << true << true << "3+ 4+";
        QTest::newRow("other products: nothing") << 1 << false << false << "";
        QTest::newRow("Nimbra Vo: nothing") << 302 << true << true << "";
    }
    void ignition()
    {
        QFETCH(int, product);
        QFETCH(bool, pressure);
        QFETCH(bool, velocity);
        QTEST(Text(IgnitionRows(TProduct_ID(product), pressure, velocity)), "shows");
    }

    // Row 0, the sensor list, is left out so that it stays reachable. On product 10, sensor 3
    // shows all rows but sensor 1 only row 3, and the electronic engine has no effect. On products
    // 1 and 302, any sensor tested shows everything, while an electronic engine without a sensor
    // still shows rows 2 and 3 but not row 1 or the action list in row 4.
    void temperature_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("sensor");
        QTest::addColumn<bool>("electronic");
        QTest::addColumn<QString>("shows");
        QTest::newRow("LumoPlus, sensor 3: all") << 10 << 4 << 3 << false << "1+ 2+ 3+";
        QTest::newRow("LumoPlus, sensor 1: time limit only") << 10 << 4 << 1 << false << "1- 2- 3+";
        QTest::newRow("LumoPlus, no sensor") << 10 << 4 << 0 << false << "1- 2- 3-";
        QTest::newRow("LumoPlus, at creation") << 10 << 4 << -1 << false << "1- 2- 3-";
        QTest::newRow("LumoPlus ignores electronic engine") << 10 << 4 << 0 << true << "1- 2- 3-";
        QTest::newRow("Ra, sensor") << 1 << 4 << 1 << false << "1+ 2+ 3+";
        QTest::newRow("Ra, no sensor") << 1 << 4 << 0 << false << "1- 2- 3-";
        QTest::newRow("Ra, electronic engine") << 1 << 4 << 0 << true << "1- 2+ 3+";
        QTest::newRow("Nimbra Vo, no sensor: action list too") << 302 << 5 << 0 << false << "1- 2- 3- 4-";
        QTest::newRow("Nimbra Vo, electronic engine") << 302 << 5 << 0 << true << "1- 2+ 3+ 4-";
        QTest::newRow("Nimbra Vo, sensor") << 302 << 5 << 2 << false << "1+ 2+ 3+ 4+";
    }
    void temperature()
    {
        QFETCH(int, product);
        QFETCH(int, rows);
        QFETCH(int, sensor);
        QFETCH(bool, electronic);
        QTEST(Text(TemperatureRows(TProduct_ID(product), rows, sensor, electronic)), "shows");
    }

    // Product 10 again depends on which sensor is chosen: 3 shows both rows, 1 only row 2. For the
    // other products tested, a sensor shows every row after the list and none, or -1, hides them.
    void pressure_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("sensor");
        QTest::addColumn<QString>("shows");
        QTest::newRow("LumoPlus, sensor 3") << 10 << 3 << 3 << "1+ 2+";
        QTest::newRow("LumoPlus, sensor 1") << 10 << 3 << 1 << "1- 2+";
        QTest::newRow("LumoPlus, no sensor") << 10 << 3 << 0 << "1- 2-";
        QTest::newRow("Nimbra 2, no sensor") << 9 << 4 << 0 << "1- 2- 3-";
        QTest::newRow("Nimbra 2, sensor") << 9 << 4 << 1 << "1+ 2+ 3+";
        QTest::newRow("Nimbra 200, at creation") << 15 << 4 << -1 << "1- 2- 3-";
        QTest::newRow("Nimbra Vo, sensor") << 302 << 5 << 4 << "1+ 2+ 3+ 4+";
    }
    void pressure()
    {
        QFETCH(int, product);
        QFETCH(int, rows);
        QFETCH(int, sensor);
        QTEST(Text(PressureRows(TProduct_ID(product), rows, sensor)), "shows");
    }

    // Product 10 is the case where the rule also controls row 0: an electronic engine hides the
    // sensor list along with its dependent row, even with sensor 1 selected. Otherwise "0+" brings
    // the list back. For products 1 and 5 row 0 is not mentioned, and the electronic engine does
    // not matter for product 5.
    void speed_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("sensor");
        QTest::addColumn<bool>("electronic");
        QTest::addColumn<QString>("shows");
        QTest::newRow("Ra, no sensor: the sensor row alone") << 1 << 4 << 0 << false << "1- 2- 3-";
        QTest::newRow("Ra, sensor") << 1 << 4 << 1 << false << "1+ 2+ 3+";
        QTest::newRow("Sen, electronic engine changes nothing") << 5 << 4 << 0 << true << "1- 2- 3-";
        QTest::newRow("LumoPlus, no sensor") << 10 << 2 << 0 << false << "0+ 1-";
        QTest::newRow("LumoPlus, sensor") << 10 << 2 << 1 << false << "0+ 1+";
        QTest::newRow("LumoPlus, sensor 2") << 10 << 2 << 2 << false << "0+ 1+";
        QTest::newRow("LumoPlus, at creation") << 10 << 2 << -1 << false << "0+ 1-";
        QTest::newRow("LumoPlus, electronic engine") << 10 << 2 << 1 << true << "0- 1-";
    }
    void speed()
    {
        QFETCH(int, product);
        QFETCH(int, rows);
        QFETCH(int, sensor);
        QFETCH(bool, electronic);
        QTEST(Text(SpeedRows(TProduct_ID(product), rows, sensor, electronic)), "shows");
    }

    // Row 1 follows the alert list in row 0, and -1 counts as off, so the row starts hidden until
    // a value is selected.
    void maintenance_data()
    {
        QTest::addColumn<int>("alert");
        QTest::addColumn<QString>("shows");
        QTest::newRow("off") << 0 << "1-";
        QTest::newRow("on") << 1 << "1+";
        QTest::newRow("at creation") << -1 << "1-";
    }
    void maintenance()
    {
        QFETCH(int, alert);
        QTEST(Text(MaintenanceRows(alert)), "shows");
    }

    // With the handler on row 0 the list selects a sensor and row 1 depends on it. With the
    // handler on row 1 the list selects an action, so the result is empty for any choice; hiding
    // row 1 would take away the list itself.
    void waterLevel_data()
    {
        QTest::addColumn<int>("handlerRow");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("shows");
        QTest::newRow("sensor list, none") << 0 << 0 << "1-";
        QTest::newRow("sensor list, a sensor") << 0 << 1 << "1+";
        QTest::newRow("action list changes nothing") << 1 << 0 << "";
        QTest::newRow("action list, any choice") << 1 << 2 << "";
    }
    void waterLevel()
    {
        QFETCH(int, handlerRow);
        QFETCH(int, choice);
        QTEST(Text(WaterLevelRows(handlerRow, choice)), "shows");
    }

    // Entry 0 and -1 both mean disabled, so an input without a selection is treated like one that
    // is switched off.
    void auxiliarInputRows_data()
    {
        QTest::addColumn<int>("function");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("Desativada") << 0 << false;
        QTest::newRow("a function") << 3 << true;
        QTest::newRow("nothing selected") << -1 << false;
    }
    void auxiliarInputRows()
    {
        QFETCH(int, function);
        QTEST(AuxiliarInputRowsEnabled(function), "enabled");
    }
};

// No application object is created, since the rules work on numbers and flags alone.
QTEST_APPLESS_MAIN(tst_GroupRules)
#include "tst_GroupRules.moc"
