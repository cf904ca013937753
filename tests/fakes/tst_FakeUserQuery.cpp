/*
 * Parses search strings with FakeUserQuery::parse and checks both outcomes. A valid query is
 * matched against one fixed user object, while a malformed one has to come back empty with an
 * error text. QTest calls each slot once per row that its "_data" twin adds, so a new case needs
 * only a new row.
 */
#include "FakeUserQuery.h"

#include <QTest>

// The fake identity provider's user search language.
class tst_FakeUserQuery : public QObject
{
    Q_OBJECT

    static QJsonObject Ana()
    {
        return QJsonObject {{"user_id", "auth0|1"}, {"email", "Ana@X.com"}, {"logins_count", 3},
                            {"app_metadata", QJsonObject {{"company_id", 7}, {"client_name", "Ana Maria"},
                                                          {"is_admin", true}}}};
    }

private slots:
    void matches_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("matches");
        QTest::newRow("empty") << "" << true;
        QTest::newRow("number") << "app_metadata.company_id:7" << true;
        QTest::newRow("other number") << "app_metadata.company_id:8" << false;
        QTest::newRow("email any case") << "email:\"ana@x.com\"" << true;
        QTest::newRow("name is exact") << "app_metadata.client_name:\"ana maria\"" << false;
        QTest::newRow("phrase with blank") << "app_metadata.client_name:\"Ana Maria\"" << true;
        QTest::newRow("bool") << "app_metadata.is_admin:true" << true;
        QTest::newRow("prefix") << "email:ana*" << true;
        QTest::newRow("exists") << "last_login:*" << false;
        // Two terms side by side need both to hold: the email fits, but company_id is 7.
        QTest::newRow("implicit and") << "email:\"ana@x.com\" app_metadata.company_id:8" << false;
        QTest::newRow("and") << "email:\"ana@x.com\" AND logins_count:3" << true;
        QTest::newRow("or") << "email:\"bia@x.com\" OR logins_count:3" << true;
        QTest::newRow("not") << "NOT app_metadata.company_id:7" << false;
        QTest::newRow("parentheses") << "(email:nobody OR email:ana*) AND app_metadata.company_id:7" << true;
        // The parser sees email:"Ana\"@X.com", whose value contains a quote and so differs from
        // the stored address.
        QTest::newRow("escaped quote") << "email:\"Ana\\\"@X.com\"" << false;
        // The user has no "rights" object, which means no match, not a parse error.
        QTest::newRow("nested missing") << "app_metadata.rights.x:1" << false;
    }
    void matches()
    {
        QFETCH(QString, query);
        QFETCH(bool, matches);
        const auto parsed = FakeUserQuery::parse(query);
        QVERIFY(parsed);
        QCOMPARE(parsed->matches(Ana()), matches);
    }

    void escapedPhraseHoldsItsText()
    {
        // Unescaped by C++ this is email:"a\" OR email:\\*", a single phrase with the value a" OR
        // email:\*.
        const auto parsed = FakeUserQuery::parse("email:\"a\\\" OR email:\\\\*\"");
        QVERIFY(parsed);
        QVERIFY(parsed->matches(QJsonObject {{"email", "a\" OR email:\\*"}}));
        QVERIFY(!parsed->matches(Ana()));
    }

    void refusesWhatIsNoQuery_data()
    {
        QTest::addColumn<QString>("query");
        QTest::newRow("open phrase") << "email:\"ana";
        QTest::newRow("no field") << ":x";
        QTest::newRow("bare word") << "ana";
        // The blank ends the term, so x:1 does not become the value of email.
        QTest::newRow("no value") << "email: x:1";
        QTest::newRow("dangling or") << "email:x OR";
        QTest::newRow("open parenthesis") << "(email:x";
        QTest::newRow("stray close") << "email:x)";
        QTest::newRow("quote in word") << "email:a\"b";
    }
    void refusesWhatIsNoQuery()
    {
        QFETCH(QString, query);
        QString error;
        QVERIFY(!FakeUserQuery::parse(query, &error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_FakeUserQuery)
#include "tst_FakeUserQuery.moc"
