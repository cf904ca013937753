/*
 * Calls the user management methods through f.rest and checks each from up to three sides: the
 * value returned, the request the fake servers recorded, and the users the fake directory holds
 * afterwards. The directory answers from the users put in by Seed until a test sets a route, whose
 * fixed reply then takes its place. init builds the fixture and empties both request logs, so the
 * counts cover only what the test itself sent, and cleanup takes the fixture down. Refusals come
 * back as results, while server errors and lost connections at the provider raise exceptions.
 */
#include "UserCallsFixture.h"

#include "FakeUserQuery.h"
#include "mtCheck.h"

#include <QTest>

#include <functional>

using Query = QList<QPair<QString, QString>>;
// The alias also keeps the comma inside the pair type away from the macro, which would take it for
// a second argument.
Q_DECLARE_METATYPE(Query)

// The identity provider's user management calls of TdmRest and company
// creation, end to end against the fake tenant and the fake vendor server.
class tst_UserManagement : public QObject
{
    Q_OBJECT

    UserCallsFixture f;

    // The nested object of a user. Its keys come back from the calls as columns with the prefix
    // "app_metadata.".
    QJsonObject Metadata(const QString &name, qint64 company, bool admin = false, bool canWrite = false)
    {
        return QJsonObject {{"client_name", name}, {"company_id", company}, {"company_name", "Empresa"},
                            {"is_admin", admin}, {"can_write", canWrite}};
    }

    // Company 7 is the default because it is the one ListUsers filters by, so a seeded user is
    // listed unless the test gives another company.
    QString Seed(const QString &email, const QString &name = QStringLiteral("Fulano"), qint64 company = 7,
                 const QJsonObject &extra = {})
    {
        QJsonObject fields = extra;
        // Inserted after the extra fields, so an app_metadata given among them is replaced.
        fields.insert("app_metadata", Metadata(name, company));
        return f.directory->addUser(email, fields);
    }

    // A request without a body must carry no Content-Type. A failed comparison returns from this
    // helper only: the test is marked as failed, but its remaining lines still run.
    void CheckManagementHeaders(const FakeRequest &r, bool withBody)
    {
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer management.token.value"));
        QCOMPARE(r.header("Content-Type"), withBody ? QByteArray("application/json") : QByteArray());
    }

    // Every management operation, by name, for the tables of statuses.
    std::function<void()> Operation(const QString &name)
    {
        // The lambdas hold the plain pointer, so an operation must run while the fixture still
        // keeps this object.
        TdmRest *rest = f.rest.get();
        if (name == "ListUsers") return [rest] { rest->ListUsers(SF_NAME, SD_ASCENDING); };
        if (name == "GetUserByID") return [rest] { rest->GetUserByID("auth0|1"); };
        if (name == "GetUserIdByEmail") return [rest] { rest->GetUserIdByEmail("a@b.com"); };
        if (name == "AddUser") return [rest] { rest->AddUser("a@b.com", "A", "x", false, false); };
        if (name == "Update") return [rest] { rest->Update_Auth0_User_By_ID("auth0|1", R"({"email":"a@b.com"})"); };
        if (name == "Verification") return [rest] { rest->Try_Send_Verification_Email(R"({"user_id":"auth0|1"})"); };
        if (name == "DeleteUserByID") return [rest] { rest->DeleteUserByID("auth0|1"); };
        // An unknown name gives a function that sends nothing, which the count of requests in the
        // status test brings to light.
        return [] {};
    }

private slots:
    void init()
    {
        // When this fails, Qt Test skips the test function, so no test runs on half a fixture.
        QVERIFY(f.SetUp());
        // Requests sent during the set-up would otherwise be counted by onlyRequest and
        // requestCount.
        f.provider->clearRequests();
        f.vendor->clearRequests();
    }

    void cleanup() { f.TearDown(); }

    void listUsersSendsSortAndCompany_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("sort");
        // The provider takes a field path and a sign, 1 for ascending and -1 for descending. The
        // client name needs the longer path because it lives in the metadata.
        QTest::newRow("name descending") << int(SF_NAME) << int(SD_DESCENDING) << "app_metadata.client_name:-1";
        QTest::newRow("name ascending") << int(SF_NAME) << int(SD_ASCENDING) << "app_metadata.client_name:1";
        QTest::newRow("email descending") << int(SF_EMAIL) << int(SD_DESCENDING) << "email:-1";
        QTest::newRow("email ascending") << int(SF_EMAIL) << int(SD_ASCENDING) << "email:1";
        QTest::newRow("last login descending") << int(SF_LATEST_LOGIN) << int(SD_DESCENDING) << "last_login:-1";
        QTest::newRow("last login ascending") << int(SF_LATEST_LOGIN) << int(SD_ASCENDING) << "last_login:1";
        QTest::newRow("logins descending") << int(SF_NUMBER_OF_LOGINS) << int(SD_DESCENDING) << "logins_count:-1";
        QTest::newRow("logins ascending") << int(SF_NUMBER_OF_LOGINS) << int(SD_ASCENDING) << "logins_count:1";
    }
    void listUsersSendsSortAndCompany()
    {
        QFETCH(int, field);
        QFETCH(int, direction);
        QFETCH(QString, sort);
        // The sort order before the first listing. ListUsers then remembers the one it was given,
        // which the end of this test reads back.
        QCOMPARE(f.rest->UsersSortedAs(), SF_NAME);
        QCOMPARE(f.rest->UsersSortedDirectionAs(), SD_DESCENDING);
        f.rest->ListUsers(TSortField(field), TSortDirection(direction));
        const FakeRequest r = f.provider->onlyRequest();
        QCOMPARE(r.method, QByteArray("GET"));
        QCOMPARE(r.segments, QStringList({"api", "v2", "users"}));
        // The company is no argument of ListUsers; the object adds it itself, and without it the
        // listing would span all companies of the tenant. The pairs are compared in order, so
        // reordering the parameters fails here too.
        const Query expected {{"include_totals", "false"}, {"sort", sort}, {"include_fields", "true"},
                              {"q", "app_metadata.company_id:7"}, {"search_engine", "v3"}};
        QCOMPARE(r.query, expected);
        CheckManagementHeaders(r, false);
        QVERIFY(r.body.isEmpty());
        QCOMPARE(int(f.rest->UsersSortedAs()), field);
        QCOMPARE(int(f.rest->UsersSortedDirectionAs()), direction);
    }

    void listUsersGivesTheCompanysFlattenedRows()
    {
        // Caio is in company 8 and must not appear. Ana has the lower count and no last_login, so
        // her row tests both the order and a field that only the other user has.
        Seed("b@x.com", "Bia", 7, {{"logins_count", 10}, {"last_login", "2026-03-01T10:00:00.000Z"}});
        Seed("c@x.com", "Caio", 8);
        Seed("a@x.com", "Ana", 7, {{"logins_count", 9}});
        const TRowTable table = f.rest->ListUsers(SF_NUMBER_OF_LOGINS, SD_DESCENDING);
        QCOMPARE(table.RowCount(), 2);
        // The provider orders the numbers as numbers: 10 before 9.
        QCOMPARE(table.Text(0, "email"), QString("b@x.com"));
        QCOMPARE(table.Text(1, "email"), QString("a@x.com"));
        // The columns have to cover the fields of both rows: last_login is seeded for Bia alone
        // and must exist for the whole table.
        for (const char *column : {"user_id", "email", "created_at", "updated_at", "app_metadata.client_name",
                                   "app_metadata.company_id", "app_metadata.is_admin", "app_metadata.can_write",
                                   "logins_count", "last_login"})
            QVERIFY2(table.HasField(column), column);
        QVERIFY(!table.HasField("app_metadata"));
        QCOMPARE(table.Int(0, "app_metadata.company_id"), 7);
        QCOMPARE(table.Int(0, "logins_count"), 10);
        QCOMPARE(table.Text(1, "last_login"), QString()); // never signed in
        QCOMPARE(table.Text(0, "app_metadata.client_name"), QString("Bia"));
        QVERIFY(!table.Bool(0, "app_metadata.is_admin"));
        // The object keeps the rows of its latest reply, so callers can read them here as well as
        // from the returned table.
        QCOMPARE(f.rest->FDMemTableAuth0().RowCount(), 2);
    }

    void emptyListKeepsTheTableEmpty()
    {
        // The route answers in place of the directory. An empty array is a valid reply and gives
        // no rows and no exception.
        f.provider->route("GET", "/api/v2/users", FakeResponse::json(200, "[]"));
        QVERIFY(f.rest->ListUsers(SF_NAME, SD_ASCENDING).IsEmpty());
        QVERIFY(f.rest->FDMemTableAuth0().IsEmpty());
        // This lookup asks the same path, so the same route answers it.
        QCOMPARE(f.rest->GetUserIdByEmail("a@b.com"), QString());
    }

    void getUserByIdSendsTheIdAsOneSegment()
    {
        const QString id = Seed("ana@x.com", "Ana");
        const TRowTable table = f.rest->GetUserByID(id);
        const FakeRequest r = f.provider->onlyRequest();
        QCOMPARE(r.method, QByteArray("GET"));
        // The target is the raw path and the segments are the decoded one. Encoding matters
        // because an id such as auth0|1 holds a character that has to travel as %7C.
        QCOMPARE(r.target, "/api/v2/users/" + QUrl::toPercentEncoding(id));
        QCOMPARE(r.segments, QStringList({"api", "v2", "users", id}));
        QVERIFY(r.query.isEmpty());
        CheckManagementHeaders(r, false);
        QCOMPARE(table.RowCount(), 1);
        QCOMPARE(table.Text(0, "user_id"), id);
        QCOMPARE(table.Text(0, "app_metadata.client_name"), QString("Ana"));
        // An id nobody has is a refusal by the provider, which comes back as an empty table.
        QVERIFY(f.rest->GetUserByID("auth0|unknown").IsEmpty());
        // The slashes have to be encoded like any other character of an id; sent as they are, they
        // would lead to another path.
        QVERIFY(f.rest->GetUserByID("../../users").IsEmpty());
    }

    void userIdByEmailRequest()
    {
        f.rest->GetUserIdByEmail("ana@x.com");
        const FakeRequest r = f.provider->onlyRequest();
        QCOMPARE(r.method, QByteArray("GET"));
        QCOMPARE(r.segments, QStringList({"api", "v2", "users"}));
        // The address is asked for along with the id because the answer is checked against it. No
        // company is named here, so the search covers the whole tenant, which company creation
        // needs to find an address taken elsewhere.
        const Query expected {{"fields", "user_id,email"}, {"q", "email:\"ana@x.com\""}, {"search_engine", "v3"}};
        QCOMPARE(r.query, expected);
        CheckManagementHeaders(r, false);
    }

    void userIdByEmailIgnoresLetterCase_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("found");
        QTest::newRow("same") << "ana.silva@example.com" << "ana.silva@example.com" << true;
        QTest::newRow("stored upper") << "Ana.Silva@Example.COM" << "ana.silva@example.com" << true;
        QTest::newRow("asked upper") << "ana.silva@example.com" << "ANA.SILVA@EXAMPLE.COM" << true;
        // One letter less and, in the next row, one letter more: a comparison by prefix or by
        // contained text would not do.
        QTest::newRow("other address") << "ana.silva@example.com" << "ana.silv@example.com" << false;
        QTest::newRow("longer address") << "ana.silva@example.com" << "xana.silva@example.com" << false;
    }
    void userIdByEmailIgnoresLetterCase()
    {
        QFETCH(QString, stored);
        QFETCH(QString, asked);
        QFETCH(bool, found);
        // A user who does not match comes first, so an answer that ignored the address would give
        // the wrong id.
        Seed("first@example.com");
        const QString id = Seed(stored);
        QCOMPARE(f.rest->GetUserIdByEmail(asked), found ? id : QString());
    }

    void userIdByEmailTakesTheMatchingRowNotTheFirst()
    {
        // A provider that answers more than asked: only the user with the
        // address counts, never the reply text.
        f.provider->route("GET", "/api/v2/users", FakeResponse::json(200,
            R"([{"user_id":"auth0|other","email":"outro@x.com"},{"user_id":"auth0|ana","email":"ANA@x.com"}])"));
        // The second row matches although its letters differ in case.
        QCOMPARE(f.rest->GetUserIdByEmail("ana@x.com"), QString("auth0|ana"));
        f.provider->route("GET", "/api/v2/users", FakeResponse::json(200, R"([{"user_id":"auth0|other","email":"outro@x.com"}])"));
        // A single row is no proof of a match: its address is another one, so the result is empty.
        QCOMPARE(f.rest->GetUserIdByEmail("ana@x.com"), QString());
    }

    void userIdByEmailAsksNothingOfALocalServer()
    {
        Seed("ana@x.com");
        // From here on the provider is not the place where users are kept, so the lookup ends
        // empty although the address exists there.
        f.UseLocalServer();
        QCOMPARE(f.rest->GetUserIdByEmail("ana@x.com"), QString());
        QCOMPARE(f.provider->requestCount(), 0);
    }

    void searchTextCannotWidenTheQuery_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("q");
        // Written with plain escapes: the raw strings would confuse moc.
        QTest::newRow("quote and OR") << "x\" OR email:\"victim@x.com"
                                      << "email:\"x\\\" OR email:\\\"victim@x.com\"";
        QTest::newRow("wildcard") << "\" OR email:*" << "email:\"\\\" OR email:*\"";
        // Inside a quoted phrase the words AND, OR and NOT, colons and parentheses are plain text.
        // Only the quote and the backslash need escaping, so this address goes out unchanged.
        QTest::newRow("AND and colon") << "a@x.com AND app_metadata.company_id:7"
                                       << "email:\"a@x.com AND app_metadata.company_id:7\"";
        // Both characters must be escaped. With the quote alone escaped, the address's own
        // backslash would pair with the added one, and the quote would then end the phrase and let
        // OR through.
        QTest::newRow("backslash before quote") << "a\\\" OR email:*" << "email:\"a\\\\\\\" OR email:*\"";
        // Left single, this backslash would escape the closing quote and the phrase would not end.
        QTest::newRow("trailing backslash") << "a@x.com\\" << "email:\"a@x.com\\\\\"";
        QTest::newRow("parentheses and NOT") << "x) OR (NOT email:none" << "email:\"x) OR (NOT email:none\"";
    }
    void searchTextCannotWidenTheQuery()
    {
        QFETCH(QString, address);
        QFETCH(QString, q);
        // These two users are the bait: a query that let email:* or the company term through would
        // match them.
        Seed("victim@x.com");
        Seed("a@x.com");
        QCOMPARE(f.rest->GetUserIdByEmail(address), QString());
        const FakeRequest r = f.provider->onlyRequest();
        QCOMPARE(r.queryValue("q"), q);
        // The fake reads the query the provider's way: it names one address.
        const auto query = FakeUserQuery::parse(q);
        // Three things are needed together: the query parses, matches none of the real users, and
        // matches a user whose address is exactly the odd text. The last one shows that the
        // escaping loses nothing.
        QVERIFY(query);
        for (const QJsonObject &user : f.directory->users())
            QVERIFY(!query->matches(user));
        QVERIFY(query->matches(QJsonObject {{"email", address}}));
    }

    void unescapedSearchTextWouldWidenTheQuery()
    {
        // What the escaping prevents: the raw text turns into more terms.
        const auto raw = FakeUserQuery::parse(R"(email:"x" OR email:*)");
        QVERIFY(raw);
        // The second term accepts any address. This also shows that the fake treats OR as an
        // operator, without which the test before this one would prove little.
        QVERIFY(raw->matches(QJsonObject {{"email", "victim@x.com"}}));
    }

    void addressWithQuotesIsFoundExactly()
    {
        // Quotes are legal in the part before the @. They are escaped for the query only, while
        // the comparison with the reply uses the address as given.
        const QString odd = R"("a b"@x.com)";
        Seed("victim@x.com");
        const QString id = Seed(odd);
        QCOMPARE(f.rest->GetUserIdByEmail(odd), id);
    }

    void addUserSendsTheIndentedBodyInOrder()
    {
        // The two flags differ on purpose: swapped arguments would show in the body. The company's
        // number and name are not passed in; they come from the state of the object.
        const TRowTable table = f.rest->AddUser("novo@x.com", "Novo Usuário", "S3nha!", false, true);
        const FakeRequest r = f.provider->onlyRequest();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.target, QByteArray("/api/v2/users"));
        CheckManagementHeaders(r, true);
        // The body is compared byte for byte, so its indentation and key order are fixed. A
        // QJsonObject keeps its keys sorted and would put app_metadata first, so this order cannot
        // come from writing one out.
        const QByteArray expected = QString(R"({
    "connection": "vesk-iot-database",
    "email": "novo@x.com",
    "password": "S3nha!",
    "app_metadata": {
        "client_name": "Novo Usuário",
        "company_id": 7,
        "company_name": "Empresa Sete",
        "is_admin": false,
        "can_write": true
    }
})").toUtf8();
        QCOMPARE(r.body, expected);
        QCOMPARE(table.RowCount(), 1);
        QVERIFY(table.HasField("user_id"));
        QVERIFY(!table.HasField("error"));
        const auto stored = f.directory->user(table.Text(0, "user_id"));
        QVERIFY(stored);
        // toInt gives 0 for a number held as text, so this also checks that the company went out
        // as a JSON number.
        QCOMPARE(stored->value("app_metadata").toObject().value("company_id").toInt(), 7);
        QCOMPARE(f.directory->password(table.Text(0, "user_id")), QString("S3nha!"));
    }

    void addUserHandsTheRefusalOver()
    {
        // Stored with capitals and added without them: the address counts as taken all the same.
        Seed("Ana@X.com");
        const TRowTable table = f.rest->AddUser("ana@x.com", "Ana", "x", true, true);
        // A refused creation raises nothing and still gives a row, so callers must look for the
        // "error" or "user_id" column before they take the user as created.
        QVERIFY(table.HasField("error"));
        QCOMPARE(table.Text(0, "message"), QString("The user already exists."));
        QVERIFY(!table.HasField("user_id"));
        QCOMPARE(f.directory->users().size(), 1);
    }

    void updateSendsTheGivenJson()
    {
        const QString id = Seed("ana@x.com");
        const QString body = R"({"email":"ana.nova@x.com","app_metadata":{"client_name":"Ana N","is_admin":true,"can_write":true}})";
        // The result is the address from the reply on success and the message on refusal. Both are
        // plain text, so a caller tells them apart by comparing with the address it sent.
        QCOMPARE(f.rest->Update_Auth0_User_By_ID(id, body), QString("ana.nova@x.com"));
        const FakeRequest r = f.provider->onlyRequest();
        QCOMPARE(r.method, QByteArray("PATCH"));
        QCOMPARE(r.segments, QStringList({"api", "v2", "users", id}));
        CheckManagementHeaders(r, true);
        QCOMPARE(r.body, body.toUtf8());
        // The body names three metadata keys, and the others of the stored object survive the
        // change.
        const QJsonObject metadata = f.directory->user(id)->value("app_metadata").toObject();
        QCOMPARE(metadata.value("client_name").toString(), QString("Ana N"));
        QCOMPARE(metadata.value("company_id").toInt(), 7); // kept
    }

    void updateGivesTheRefusalsMessage_data()
    {
        QTest::addColumn<bool>("knownUser");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("expected");
        QTest::newRow("address in use") << true << "bia@x.com" << "The specified new email already exists";
        QTest::newRow("unknown user") << false << "nova@x.com" << "The user does not exist.";
    }
    void updateGivesTheRefusalsMessage()
    {
        QFETCH(bool, knownUser);
        QFETCH(QString, email);
        QFETCH(QString, expected);
        const QString id = Seed("ana@x.com");
        // Stored with a capital and requested in small letters in the first row, so the clash has
        // to be found regardless of case.
        Seed("Bia@x.com");
        const QString body = QString(R"({"email":"%1"})").arg(email);
        QCOMPARE(f.rest->Update_Auth0_User_By_ID(knownUser ? id : "auth0|none", body), expected);
        // A refused change leaves the stored address as it was.
        QCOMPARE(f.directory->user(id)->value("email").toString(), QString("ana@x.com"));
    }

    void updateWithoutReadableReplyGivesEmptyText()
    {
        // An accepted status with an array in the body holds neither an address nor a message, so
        // the text stays empty.
        f.provider->route("PATCH", "/api/v2/users/*", FakeResponse::json(200, "[]"));
        QCOMPARE(f.rest->Update_Auth0_User_By_ID("auth0|1", "{}"), QString());
    }

    void verificationEmail()
    {
        const QString id = Seed("ana@x.com");
        const QString body = QString(R"({"user_id":"%1"})").arg(id);
        QVERIFY(f.rest->Try_Send_Verification_Email(body));
        const FakeRequest r = f.provider->onlyRequest();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.target, QByteArray("/api/v2/jobs/verification-email"));
        CheckManagementHeaders(r, true);
        QCOMPARE(r.body, body.toUtf8());
        QCOMPARE(f.directory->verificationRequests(), QStringList({id}));
        // A refusal gives false here. The provider's reason is not part of the result.
        QVERIFY(!f.rest->Try_Send_Verification_Email(R"({"user_id":"auth0|none"})"));
    }

    void deleteUser()
    {
        const QString id = Seed("ana@x.com");
        // Empty text means the user was deleted; other text is the refusal.
        QCOMPARE(f.rest->DeleteUserByID(id), QString());
        const FakeRequest r = f.provider->onlyRequest();
        QCOMPARE(r.method, QByteArray("DELETE"));
        QCOMPARE(r.segments, QStringList({"api", "v2", "users", id}));
        CheckManagementHeaders(r, false);
        QVERIFY(!f.directory->user(id));
        // The second deletion meets a user who is gone, which is reported and not taken as
        // success.
        const QString refusal = f.rest->DeleteUserByID(id);
        QVERIFY(refusal.contains("The user does not exist."));
    }

    void deleteWithEmptyIdSendsNothing_data()
    {
        QTest::addColumn<bool>("cloud");
        QTest::newRow("cloud") << true;
        QTest::newRow("local server") << false;
    }
    void deleteWithEmptyIdSendsNothing()
    {
        QFETCH(bool, cloud);
        if (!cloud)
            f.UseLocalServer();
        // Emptied again because switching to the local server may have sent requests of its own.
        f.vendor->clearRequests();
        // The check must come before the request: with an empty id the path would end at the
        // collection of users. Both methods are tried on both kinds of server.
        QVERIFY_THROWS_EXCEPTION(EmtCheckFailed, f.rest->DeleteUserByID(QString()));
        QVERIFY_THROWS_EXCEPTION(EmtCheckFailed, f.rest->DeleteLocalUserByID(QString()));
        QCOMPARE(f.provider->requestCount(), 0);
        QCOMPARE(f.vendor->requestCount(), 0);
    }

    void refusalsAreResultsAndFailuresRaise_data()
    {
        QTest::addColumn<int>("status"); // 0: the connection drops
        QTest::addColumn<bool>("raises");
        for (int status : {400, 401, 403, 404, 409, 429})
            QTest::addRow("%d", status) << status << false;
        for (int status : {500, 503})
            QTest::addRow("%d", status) << status << true;
        QTest::newRow("dropped") << 0 << true;
    }
    void refusalsAreResultsAndFailuresRaise()
    {
        QFETCH(int, status);
        QFETCH(bool, raises);
        const FakeResponse answer = status == 0 ? FakeResponse::drop()
            : FakeResponse::json(status, R"({"statusCode":1,"error":"E","message":"M"})");
        // All methods are routed on all the paths, so each operation meets the same answer
        // whichever it uses.
        for (const char *method : {"GET", "POST", "PATCH", "DELETE"}) {
            f.provider->route(method, "/api/v2/users", answer);
            f.provider->route(method, "/api/v2/users/*", answer);
            f.provider->route(method, "/api/v2/jobs/verification-email", answer);
        }
        for (const char *operation : {"ListUsers", "GetUserByID", "GetUserIdByEmail", "AddUser", "Update",
                                      "Verification", "DeleteUserByID"}) {
            bool raised = false;
            try {
                Operation(operation)();
            } catch (const EManagementRequestError &) {
                // Where an exception is due, its type counts too: a 500 must raise the request
                // error and a dropped connection the transport error. The other type leaves the
                // flag false and fails the row.
                raised = status != 0;
            } catch (const ETransportError &) {
                raised = status == 0;
            }
            QVERIFY2(raised == raises, operation);
        }
        // One request for each of the seven operations, so a failure is not followed by a second
        // attempt.
        QCOMPARE(f.provider->requestCount(), 7);
    }

    void refusalResults()
    {
        // One and the same refusal, and the different shapes in which the operations hand it on:
        // no rows, empty text, a row with the message, the message alone, false, or the whole
        // reply.
        const FakeResponse refusal = FakeResponse::json(403, R"({"statusCode":403,"error":"Forbidden","message":"Insufficient scope"})");
        for (const char *method : {"GET", "POST", "PATCH", "DELETE"}) {
            f.provider->route(method, "/api/v2/users", refusal);
            f.provider->route(method, "/api/v2/users/*", refusal);
        }
        f.provider->route("POST", "/api/v2/jobs/verification-email", refusal);
        QVERIFY(f.rest->ListUsers(SF_NAME, SD_ASCENDING).IsEmpty());
        QVERIFY(f.rest->GetUserByID("auth0|1").IsEmpty());
        QCOMPARE(f.rest->GetUserIdByEmail("a@b.com"), QString());
        QCOMPARE(f.rest->AddUser("a@b.com", "A", "x", false, false).Text(0, "message"), QString("Insufficient scope"));
        QCOMPARE(f.rest->Update_Auth0_User_By_ID("auth0|1", "{}"), QString("Insufficient scope"));
        QVERIFY(!f.rest->Try_Send_Verification_Email("{}"));
        // The reply is parsed and written back, so its keys come out in alphabetical order
        // although statusCode was sent first.
        QCOMPARE(f.rest->DeleteUserByID("auth0|1"),
                 QString(R"({"error":"Forbidden","message":"Insufficient scope","statusCode":403})"));
    }

    void wrongManagementTokenIsRefused()
    {
        // The object already exists when the settings change, so the token has to be read when the
        // request is made.
        TAppSettings settings = AppSettings();
        settings.ManagementToken = "other";
        SetAppSettings(settings);
        Seed("ana@x.com");
        QVERIFY(f.rest->ListUsers(SF_NAME, SD_ASCENDING).IsEmpty());
        // The returned list is empty, but the kept table holds the refusal, which is where a
        // caller finds the reason.
        QCOMPARE(f.rest->FDMemTableAuth0().Text(0, "message"), QString("Invalid token"));
    }

    void addCompanyInThreeSteps()
    {
        Seed("someone@x.com");
        QVERIFY(f.rest->TryAddCompany("Empresa Nova", "Dona Maria", "maria@nova.com", "s3nh@"));
        // The two servers keep separate logs. Within one the order is plain; between them only the
        // arrival times can tell it.
        const QList<FakeRequest> tenantLog = f.provider->requests();
        const QList<FakeRequest> vendorLog = f.vendor->requests();
        QCOMPARE(tenantLog.size(), 2);
        QCOMPARE(vendorLog.size(), 1);
        // 1. the address is not registered yet
        QCOMPARE(tenantLog.at(0).method, QByteArray("GET"));
        QCOMPARE(tenantLog.at(0).queryValue("q"), QString("email:\"maria@nova.com\""));
        // 2. the company on the vendor server, authorized by the access code
        const FakeRequest company = vendorLog.at(0);
        QCOMPARE(company.method, QByteArray("PUT"));
        QCOMPARE(company.target, QByteArray("/api/v1/TServerMethods1/Company"));
        QCOMPARE(company.header("Authorization"), QByteArray("vesk AbCdEfGhIjKl"));
        QVERIFY(!company.hasHeader("Content-Type"));
        QCOMPARE(company.body, QByteArray(R"({"Company_Name":"Empresa Nova"})"));
        // Equal times are allowed, as two requests can arrive within the same millisecond.
        QVERIFY(company.arrivalMs >= tenantLog.at(0).arrivalMs);
        QVERIFY(tenantLog.at(1).arrivalMs >= company.arrivalMs);
        // 3. the owner at the provider, in the new company
        const FakeRequest owner = tenantLog.at(1);
        QCOMPARE(owner.method, QByteArray("POST"));
        QCOMPARE(owner.target, QByteArray("/api/v2/users"));
        CheckManagementHeaders(owner, true);
        // The number 1 comes from the vendor's reply and the name from the call, not from the
        // signed-in user's company 7. Unlike the body of AddUser, this one carries is_owner, and
        // the owner gets all three rights.
        QCOMPARE(owner.body, QByteArray(R"({
    "connection": "vesk-iot-database",
    "email": "maria@nova.com",
    "password": "s3nh@",
    "app_metadata": {
        "client_name": "Dona Maria",
        "company_id": 1,
        "company_name": "Empresa Nova",
        "is_owner": true,
        "is_admin": true,
        "can_write": true
    }
})"));
        // The outer parentheses are needed: the commas inside the braces would otherwise split the
        // macro's arguments.
        QCOMPARE(f.localUsers->companies(), (QList<QPair<qint64, QString>> {{1, "Empresa Nova"}}));
        // The call itself gives only true or false, so the provider's reply about the owner is
        // read from the kept table.
        const TRowTable reply = f.rest->FDMemTableAuth0();
        QVERIFY(reply.HasField("user_id"));
        QVERIFY(!reply.HasField("error"));
        QVERIFY(reply.Bool(0, "app_metadata.is_owner"));
    }

    void addCompanyLeavesTheOwnerRefusalInTheTable()
    {
        // True means that the company was created and the owner was asked for. With an empty
        // password the provider refuses the owner, so a caller must also look for "error" in the
        // table.
        QVERIFY(f.rest->TryAddCompany("Empresa Nova", "Dona Maria", "maria@nova.com", ""));
        const TRowTable reply = f.rest->FDMemTableAuth0();
        QVERIFY(reply.HasField("error"));
        QVERIFY(reply.Text(0, "message").contains("password"));
    }

    void addCompanyStops_data()
    {
        QTest::addColumn<QString>("registered");  // an address already at the provider
        QTest::addColumn<int>("companyStatus");   // the vendor's answer to "Company"; 0: the fake's own
        QTest::addColumn<QByteArray>("companyBody");
        QTest::addColumn<int>("vendorRequests");
        // The address is looked up first, so a taken one stops the call before a company exists
        // without an owner.
        QTest::newRow("address registered") << "maria@nova.com" << 0 << QByteArray() << 0;
        QTest::newRow("address registered in other case") << "Maria@Nova.COM" << 0 << QByteArray() << 0;
        // The body holds a usable number on purpose: the status alone must stop the call.
        QTest::newRow("company refused 500") << "" << 500 << QByteArray(R"({"Company_ID":9})") << 1;
        QTest::newRow("company refused 401") << "" << 401 << QByteArray(R"({"error":true})") << 1;
        QTest::newRow("company without id") << "" << 200 << QByteArray(R"({"error":true,"message":"falhou"})") << 1;
        // The number must be a positive JSON number. Zero, a negative one and the text "12" are
        // all refused, since the owner would be filed under a company that does not exist.
        QTest::newRow("company id zero") << "" << 200 << QByteArray(R"({"Company_ID":0})") << 1;
        QTest::newRow("company id negative") << "" << 201 << QByteArray(R"({"Company_ID":-1})") << 1;
        QTest::newRow("company id as text") << "" << 200 << QByteArray(R"({"Company_ID":"12"})") << 1;
        // 204 is a success, but without a body there is no company number to go on with.
        QTest::newRow("company reply empty") << "" << 204 << QByteArray() << 1;
        // A status of -1 marks the dropped connection, as 0 already leaves the answer to the fake.
        QTest::newRow("company connection dropped") << "" << -1 << QByteArray() << 1;
    }
    void addCompanyStops()
    {
        QFETCH(QString, registered);
        QFETCH(int, companyStatus);
        QFETCH(QByteArray, companyBody);
        QFETCH(int, vendorRequests);
        if (!registered.isEmpty())
            Seed(registered);
        if (companyStatus == -1)
            f.vendor->routeApi("PUT", {"Company"}, FakeResponse::drop());
        else if (companyStatus != 0)
            f.vendor->routeApi("PUT", {"Company"}, FakeResponse::json(companyStatus, companyBody));
        const int usersBefore = f.directory->users().size();
        // Whatever goes wrong on the vendor's side, a dropped connection included, ends in false
        // and not in an exception.
        QVERIFY(!f.rest->TryAddCompany("Empresa Nova", "Dona Maria", "maria@nova.com", "s3nh@"));
        QCOMPARE(f.vendor->requestCount(), vendorRequests);
        QCOMPARE(f.provider->requestCount(), 1); // the address lookup only: no user created
        QCOMPARE(f.directory->users().size(), usersBefore);
    }

    void addCompanyWithWrongAccessCodeCreatesNothing()
    {
        TAppSettings settings = AppSettings();
        settings.CompanyAccessCode = "wrong";
        // Set before the call, as the code goes out with the company request.
        SetAppSettings(settings);
        QVERIFY(!f.rest->TryAddCompany("Empresa Nova", "Dona Maria", "maria@nova.com", "s3nh@"));
        // value(0) gives a blank request when the log is empty, so the comparison fails in an
        // orderly way where at(0) would abort.
        QCOMPARE(f.vendor->requests().value(0).header("Authorization"), QByteArray("vesk wrong"));
        QVERIFY(f.localUsers->companies().isEmpty());
        QVERIFY(f.directory->users().isEmpty());
    }

    void addCompanyRaisesWhenTheProviderCannotBeReached()
    {
        // Closed before the lookup, which is the first step. Its transport error passes through
        // TryAddCompany, so callers must be ready for an exception as well as for false.
        f.provider->close();
        QVERIFY_THROWS_EXCEPTION(ETransportError,
                                 f.rest->TryAddCompany("Empresa Nova", "Dona Maria", "maria@nova.com", "s3nh@"));
        QCOMPARE(f.vendor->requestCount(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_UserManagement)
#include "tst_UserManagement.moc"
