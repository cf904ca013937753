/*
 * Feeds JSON literals through TRowTable::FromJson and checks the columns, types and row counts,
 * then sorts such tables with SortUsers and compares the row order. Table() turns a literal into a
 * table and Column() reads one field back from every row, so an expected order is a plain list of
 * ids. Each _data function fills rows for the slot of the same name, carrying enum values as int
 * that the slot casts back.
 */
#include "uRowTable.h"
#include "uUserSort.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

// The user table read from JSON replies and the client-side order of the
// user list.
class tst_UserSort : public QObject
{
    Q_OBJECT

    static TRowTable Table(const QByteArray &json)
    {
        // Malformed text gives a null document, which is not an array, so it goes on as an empty
        // object without an error. A typo in a literal shows up only in the later comparisons.
        const QJsonDocument doc = QJsonDocument::fromJson(json);
        return TRowTable::FromJson(doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object()));
    }

    static QStringList Column(const TRowTable &table, const QString &field)
    {
        QStringList values;
        for (int row = 0; row < table.RowCount(); ++row)
            values << table.Text(row, field);
        return values;
    }

private slots:
    void objectIsOneRowWithFlattenedColumns()
    {
        // Nested objects become dotted names, two levels deep for rights.deep, while the
        // identities array stays one column. The expected names are alphabetical because
        // QJsonObject keeps its keys sorted, whatever order the text has.
        const TRowTable table = Table(R"({"user_id":"auth0|1","logins_count":3,"ratio":0.5,"blocked":false,
            "last_ip":null,"identities":[{"provider":"auth0"}],
            "app_metadata":{"client_name":"Ana","company_id":4294967301,"rights":{"deep":true}}})");
        QCOMPARE(table.RowCount(), 1);
        QCOMPARE(table.FieldNames(), QStringList({"app_metadata.client_name", "app_metadata.company_id",
                                                  "app_metadata.rights.deep", "blocked", "identities",
                                                  "last_ip", "logins_count", "ratio", "user_id"}));
        QCOMPARE(table.Text(0, "user_id"), QString("auth0|1"));
        QCOMPARE(table.Value(0, "logins_count").typeId(), int(QMetaType::LongLong));
        QCOMPARE(table.Int(0, "logins_count"), 3);
        QCOMPARE(table.Value(0, "ratio").toDouble(), 0.5);
        // Starts as true so that the check fails if Int() leaves it untouched for 0.5.
        bool ok = true;
        table.Int(0, "ratio", &ok);
        QVERIFY(!ok);
        // 4294967301 is 2^32 + 5, so a value cut to 32 bits would come back as 5.
        QCOMPARE(table.Int(0, "app_metadata.company_id"), Q_INT64_C(4294967301));
        QVERIFY(table.Bool(0, "app_metadata.rights.deep"));
        QCOMPARE(table.Text(0, "blocked"), QString("false"));
        // A JSON null keeps its column, as last_ip is in FieldNames(), but the value is an invalid
        // QVariant.
        QVERIFY(!table.Value(0, "last_ip").isValid());
        QCOMPARE(table.Value(0, "identities").toList().size(), 1);
        QCOMPARE(table.Text(0, "missing"), QString());
        QCOMPARE(table.Text(5, "user_id"), QString());
    }

    void arrayIsOneRowPerObject()
    {
        const TRowTable table = Table(R"([{"email":"a@x.com"},7,{"email":"b@x.com","logins_count":"12"}])");
        QCOMPARE(table.RowCount(), 2);
        QCOMPARE(table.FieldNames(), QStringList({"email", "logins_count"}));
        QCOMPARE(table.Text(1, "email"), QString("b@x.com"));
        QCOMPARE(table.Int(1, "logins_count"), 12);
        QCOMPARE(table.Text(0, "logins_count"), QString());
        QVERIFY(Table("[]").IsEmpty());
        QVERIFY(TRowTable::FromJson(QJsonValue("text")).IsEmpty());
    }

    void sortQueryValues_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("expected");
        QTest::newRow("name desc") << int(SF_NAME) << int(SD_DESCENDING) << "app_metadata.client_name:-1";
        QTest::newRow("email asc") << int(SF_EMAIL) << int(SD_ASCENDING) << "email:1";
        QTest::newRow("last login asc") << int(SF_LATEST_LOGIN) << int(SD_ASCENDING) << "last_login:1";
        QTest::newRow("logins desc") << int(SF_NUMBER_OF_LOGINS) << int(SD_DESCENDING) << "logins_count:-1";
    }
    void sortQueryValues()
    {
        QFETCH(int, field);
        QFETCH(int, direction);
        QFETCH(QString, expected);
        QCOMPARE(SortQueryValue(TSortField(field), TSortDirection(direction)), expected);
        QCOMPARE(OppositeDirection(OppositeDirection(TSortDirection(direction))), TSortDirection(direction));
        QVERIFY(OppositeDirection(TSortDirection(direction)) != TSortDirection(direction));
    }

    void sortFollowsTheColumnsType_data()
    {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QStringList>("order"); // the rows' "id" values
        // As text the counts would run 10, 100, 2, 9. Expected is 2, 9, 10, 100, with the string
        // "100" compared as a number and the row without a count below them.
        const QByteArray counts = R"([{"id":"a","logins_count":9},{"id":"b","logins_count":10},
            {"id":"c"},{"id":"d","logins_count":2},{"id":"e","logins_count":"100"}])";
        QTest::newRow("logins as numbers, ascending") << counts << int(SF_NUMBER_OF_LOGINS) << int(SD_ASCENDING)
                                                      << QStringList({"c", "d", "a", "b", "e"});
        QTest::newRow("logins as numbers, descending") << counts << int(SF_NUMBER_OF_LOGINS) << int(SD_DESCENDING)
                                                       << QStringList({"e", "b", "a", "d", "c"});
        // Row b is 10:30 UTC once its -01:00 offset is applied, so it is the latest, though its
        // text sorts before a. Row e is one millisecond after a, and d, without a date, counts as
        // the earliest.
        const QByteArray logins = R"([{"id":"a","last_login":"2026-01-02T10:00:00.000Z"},
            {"id":"b","last_login":"2026-01-02T09:30:00.000-01:00"},
            {"id":"c","last_login":"2025-12-31T23:59:59.999Z"},
            {"id":"d"},
            {"id":"e","last_login":"2026-01-02T10:00:00.001Z"}])";
        QTest::newRow("dates as dates, descending") << logins << int(SF_LATEST_LOGIN) << int(SD_DESCENDING)
                                                    << QStringList({"b", "e", "a", "c", "d"});
        QTest::newRow("dates as dates, ascending") << logins << int(SF_LATEST_LOGIN) << int(SD_ASCENDING)
                                                   << QStringList({"d", "c", "a", "e", "b"});
        // Code point order would give Beatriz, Carla, alice, bruno, Álvaro; the expected order
        // ignores case and files Á with A.
        const QByteArray names = R"([{"id":"a","app_metadata":{"client_name":"bruno"}},
            {"id":"b","app_metadata":{"client_name":"Álvaro"}},
            {"id":"c","app_metadata":{"client_name":"Carla"}},
            {"id":"d","app_metadata":{"client_name":"alice"}},
            {"id":"e","app_metadata":{"client_name":"Beatriz"}}])";
        QTest::newRow("names in word order, ascending") << names << int(SF_NAME) << int(SD_ASCENDING)
                                                        << QStringList({"d", "b", "e", "a", "c"});
        QTest::newRow("names in word order, descending") << names << int(SF_NAME) << int(SD_DESCENDING)
                                                         << QStringList({"c", "a", "e", "b", "d"});
        // Rows a and d differ only in case, so they tie and must stay in input order, which needs
        // a stable sort.
        const QByteArray emails = R"([{"id":"a","email":"b@x.com"},{"id":"b","email":"A@x.com"},
            {"id":"c","email":"a@y.com"},{"id":"d","email":"B@x.com"}])";
        QTest::newRow("e-mails, ties keep the server order") << emails << int(SF_EMAIL) << int(SD_ASCENDING)
                                                             << QStringList({"b", "c", "a", "d"});
    }
    void sortFollowsTheColumnsType()
    {
        QFETCH(QByteArray, rows);
        QFETCH(int, field);
        QFETCH(int, direction);
        QFETCH(QStringList, order);
        const TRowTable table = Table(rows);
        const TRowTable sorted = SortUsers(table, TSortField(field), TSortDirection(direction));
        QCOMPARE(Column(sorted, "id"), order);
        QCOMPARE(sorted.FieldNames(), table.FieldNames());
        // No expected order starts with "a", so sorting the original in place would be noticed in
        // row 0.
        QCOMPARE(table.Text(0, "id"), QString("a")); // the original is untouched
    }
};

QTEST_GUILESS_MAIN(tst_UserSort)
#include "tst_UserSort.moc"
