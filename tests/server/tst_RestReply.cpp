// Reading a server's reply: its JSON value, scalars included, written back
// compactly; the "error" pair; and which statuses each rule accepts.

#include "uRestReply.h"

#include <QtTest>

// Each check is a pair of slots: the one ending in _data fills a table, and Qt Test runs its
// partner once for every row. The slots share no state, so a row can be added or a single check
// run alone.
class tst_RestReply : public QObject
{
    Q_OBJECT

private slots:
    void parseAndText_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("isJson");
        QTest::addColumn<QString>("text");
        QTest::newRow("object, compacted") << QByteArray("{ \"a\" : 1,\n \"b\": [true, null] }") << true
                                           << QStringLiteral("{\"a\":1,\"b\":[true,null]}");
        QTest::newRow("array") << QByteArray("[1, \"x\"]") << true << QStringLiteral("[1,\"x\"]");
        QTest::newRow("string scalar") << QByteArray("\"Número\"") << true << QStringLiteral("\"Número\"");
        QTest::newRow("number scalar") << QByteArray(" 42 ") << true << QStringLiteral("42");
        QTest::newRow("empty") << QByteArray("") << false << QString();
        QTest::newRow("blank") << QByteArray(" \r\n") << false << QString();
        QTest::newRow("not JSON") << QByteArray("<html>erro</html>") << false << QString();
        // Put in brackets, this text would read as an array of two elements, so a parser that
        // reads scalars by wrapping them must still refuse it.
        QTest::newRow("two values") << QByteArray("1, 2") << false << QString();
        QTest::newRow("cut short") << QByteArray("{\"a\":") << false << QString();
    }

    void parseAndText()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, isJson);
        QFETCH(QString, text);
        const std::optional<QJsonValue> value = ParseJsonValue(body);
        // A mismatch leaves the slot here. For the rows without JSON the text column is not
        // compared, as there is no value to write back.
        QCOMPARE(value.has_value(), isJson);
        if (value)
            QCOMPARE(JsonValueText(*value), text);
    }

    void errorPair_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("hasError");
        QTest::newRow("error pair") << QByteArray("{\"error\":\"x\",\"message\":\"m\"}") << true;
        // The name of the pair decides, not its value.
        QTest::newRow("null error still counts") << QByteArray("{\"error\":null}") << true;
        QTest::newRow("other pairs") << QByteArray("{\"message\":\"error\"}") << false;
        // Only the outermost object is looked into.
        QTest::newRow("array holding one") << QByteArray("[{\"error\":1}]") << false;
        QTest::newRow("string \"error\"") << QByteArray("\"error\"") << false;
    }

    void errorPair()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, hasError);
        // The optional is dereferenced unchecked, so every body in the table must be valid JSON.
        QCOMPARE(HasErrorPair(*ParseJsonValue(body)), hasError);
    }

    // The boundaries of every rule, as the rules that accept each status.
    void statusRules_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("rules");
        QTest::newRow("no answer") << 0 << QStringList{};
        QTest::newRow("200") << 200 << QStringList{"success", "ok/created/no content", "ok/created", "read"};
        QTest::newRow("201") << 201 << QStringList{"success", "ok/created/no content", "ok/created", "read"};
        QTest::newRow("202") << 202 << QStringList{"success"};
        // 204 separates the two narrower success rules: it has no body to read, and only the one
        // that names no content takes it.
        QTest::newRow("204") << 204 << QStringList{"success", "ok/created/no content", "read"};
        QTest::newRow("299") << 299 << QStringList{"success"};
        QTest::newRow("300") << 300 << QStringList{};
        QTest::newRow("400") << 400 << QStringList{"management refusal", "client error"};
        QTest::newRow("401") << 401 << QStringList{"explained refusal", "management refusal", "client error"};
        QTest::newRow("403") << 403 << QStringList{"explained refusal", "read", "management refusal", "client error"};
        QTest::newRow("404") << 404 << QStringList{"explained refusal", "read", "management refusal", "client error"};
        // 439 and 440 are neighbours with different rules: the management refusal ends at 439,
        // while the explained refusal and read rules accept 440 but not 439.
        QTest::newRow("439") << 439 << QStringList{"management refusal", "client error"};
        QTest::newRow("440") << 440 << QStringList{"explained refusal", "read", "client error"};
        QTest::newRow("498") << 498 << QStringList{"explained refusal", "read", "client error"};
        // 498 is still an explained refusal and 499 no longer is, which leaves just the general
        // client rule.
        QTest::newRow("499") << 499 << QStringList{"client error"};
        QTest::newRow("500") << 500 << QStringList{"server error"};
        QTest::newRow("503") << 503 << QStringList{"server error"};
    }

    void statusRules()
    {
        QFETCH(int, status);
        QFETCH(QStringList, rules);
        // The order here is part of the expectation: the accepted names are gathered in it and
        // compared as an ordered list, so the rows above must name their rules in the same order.
        const std::pair<const char *, bool (*)(int)> all[] = {
            {"success", IsSuccessStatus},
            {"ok/created/no content", IsOkCreatedOrNoContentStatus},
            {"ok/created", IsOkOrCreatedStatus},
            {"explained refusal", IsExplainedRefusalStatus},
            {"read", IsReadServerStatus},
            {"management refusal", IsManagementRefusalStatus},
            {"client error", IsClientErrorStatus},
            {"server error", IsServerErrorStatus},
        };
        QStringList accepting;
        for (const auto &[name, rule] : all)
            if (rule(status))
                accepting << QString::fromLatin1(name);
        // Comparing whole lists catches a rule that accepts too much as well as one that accepts
        // too little.
        QCOMPARE(accepting, rules);
    }
};

QTEST_GUILESS_MAIN(tst_RestReply)
#include "tst_RestReply.moc"
