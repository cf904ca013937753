/*
 * Checks the requests that f.rest sends to a local server for users and for the gensets they may
 * see, and what it makes of the answers. Before each test the fixture is built anew with one owner
 * user, so a test starts from a known user list and an empty request log. A test then calls
 * f.rest, reads the logged request from f.vendor, and looks into f.localUsers to see what the call
 * really changed. Tests about failures replace a route with a canned answer or a dropped
 * connection. Their data functions list status, body and expected result row by row.
 */
#include "UserCallsFixture.h"

#include "mtCheck.h"

#include <QJsonArray>
#include <QTest>

// The local server's user calls of TdmRest and the genset visibility
// resource, end to end against the fake vendor server.
class tst_LocalUserCalls : public QObject
{
    Q_OBJECT

    UserCallsFixture f;
    // Id the fake gave to the owner seeded in init(), set afresh before each test and each data
    // row.
    QString ownerId;

    // Puts a user straight into the fake without going through f.rest, so seeding leaves no entry
    // in the request log. The client name is the login in capitals, which gives the list test a
    // value to tell apart from the login: "basico" becomes "BASICO". Returns the new user's id.
    QString SeedUser(const QString &login, bool admin = false, bool canWrite = false)
    {
        return f.localUsers->addLocalUser(login, QJsonObject {{"client_name", login.toUpper()}, {"company_id", 0},
                                                              {"company_name", "Local"}, {"is_owner", false},
                                                              {"is_admin", admin}, {"can_write", canWrite}});
    }

private slots:
    void init()
    {
        QVERIFY(f.SetUp());
        f.UseLocalServer();
        ownerId = f.localUsers->addLocalUser("dona", QJsonObject {{"client_name", "Dona"}, {"company_id", 0},
                                                                  {"company_name", "Local"}, {"is_owner", true},
                                                                  {"is_admin", true}, {"can_write", true}});
        // Drops whatever the set-up sent, so that onlyRequest() and positions in requests() count
        // from the test's own first call.
        f.vendor->clearRequests();
    }

    void cleanup() { f.TearDown(); }

    void addLocalUserSendsTheIndentedBodyInOrder()
    {
        const TRowTable table = f.rest->TryAddLocalUser("Técnico Um", "tec1", "s3nha", false, true);
        const FakeRequest r = f.vendor->onlyRequest();
        QCOMPARE(r.method, QByteArray("PUT"));
        QCOMPARE(r.target, QByteArray("/api/v1/TServerMethods1/LocalUsers"));
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer local.session.token"));
        QVERIFY(!r.hasHeader("Content-Type"));
        // The comparison is byte for byte: key order, line ends and the four-space steps inside
        // the raw string all count, so reindenting this literal breaks the test. toUtf8() is
        // needed because "é" travels as two bytes.
        QCOMPARE(r.body, QString(R"({
    "connection": "CALVOR_SERVER",
    "email": "tec1",
    "password": "s3nha",
    "app_metadata": {
        "client_name": "Técnico Um",
        "is_owner": false,
        "is_admin": false,
        "can_write": true
    }
})").toUtf8());
        QCOMPARE(table.RowCount(), 1);
        QVERIFY(table.HasField("user_id"));
        QCOMPARE(table.Text(0, "email"), QString("tec1"));
        // The request above carries no company_id, so this 0 comes from the server's reply.
        // Members of the nested object are reached by a dotted field name.
        QCOMPARE(table.Int(0, "app_metadata.company_id"), 0);
        QVERIFY(table.Bool(0, "app_metadata.can_write"));
        QCOMPARE(f.localUsers->password(table.Text(0, "user_id")), QString("s3nha"));
    }

    void addLocalUserHandsTheRefusalOver()
    {
        // The seeded owner is "dona", so "DONA" shows that logins are compared without regard to
        // case. The refusal arrives as a table with error and message in place of user_id, and the
        // user count stays at 1.
        const TRowTable table = f.rest->TryAddLocalUser("Outra Dona", "DONA", "x", true, true);
        QVERIFY(table.HasField("error"));
        QVERIFY(!table.HasField("user_id"));
        QCOMPARE(table.Text(0, "message"), QString("The user already exists"));
        QCOMPARE(f.localUsers->localUsers().size(), 1);
    }

    void failuresGiveEmptyTables_data()
    {
        QTest::addColumn<int>("status"); // 0: the connection drops
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("401") << 401 << QByteArray(R"({"error":true,"message":"Token inválido"})");
        // The body looks like a valid user list, so an empty table here shows that the status
        // decides and not the content. The 404 row does the same with a single object.
        QTest::newRow("500") << 500 << QByteArray(R"([{"user_id":"1"}])");
        QTest::newRow("502") << 502 << QByteArray();
        QTest::newRow("200 error") << 200 << QByteArray(R"({"error":true,"message":"falhou"})");
        QTest::newRow("200 not json") << 200 << QByteArray("ok");
        QTest::newRow("404 without error") << 404 << QByteArray(R"({"user_id":"1"})");
        QTest::newRow("dropped") << 0 << QByteArray();
    }
    void failuresGiveEmptyTables()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        const FakeResponse answer = status == 0 ? FakeResponse::drop() : FakeResponse::json(status, body);
        // Both route shapes are replaced, the bare collection and the one followed by an id, so
        // the create, list, get and update calls below all meet the same answer.
        for (const char *method : {"GET", "PUT", "POST"}) {
            f.vendor->routeApi(method, {"LocalUsers"}, answer);
            f.vendor->routeApi(method, {"LocalUsers", "*"}, answer);
        }
        // A creation refused with an explanation hands it over.
        const TRowTable added = f.rest->TryAddLocalUser("A", "a", "x", false, false);
        // The 401 row carries an error object too, yet no error field is expected there: the
        // explanation is handed over for status 200 only among these rows. The tag is wrapped in
        // QByteArray because == on two char pointers would compare addresses, not text.
        QCOMPARE(added.HasField("error"), QByteArray(QTest::currentDataTag()) == "200 error");
        QVERIFY(!added.HasField("user_id"));
        QVERIFY(f.rest->ListLocalUsers().IsEmpty());
        QVERIFY(f.rest->GetUserLocalByID("1").IsEmpty());
        // The update returns raw text, not a table. It passes a 200 reply through when it starts
        // with a brace, even the error object of "200 error", while "ok" and replies with another
        // status become an empty string.
        QCOMPARE(f.rest->Update_Local_User_By_ID("1", "{}"), status == 200 && body.startsWith('{') ? QString(body) : QString());
    }

    void wrongTokenIsRefused()
    {
        // Changed after the set-up, yet the next request already carries it, so the token is read
        // at call time and not kept from the start.
        f.token = "other";
        QVERIFY(f.rest->ListLocalUsers().IsEmpty());
        QCOMPARE(f.vendor->requests().value(0).header("Authorization"), QByteArray("Bearer other"));
    }

    void listLocalUsers()
    {
        SeedUser("tec1", false, true);
        SeedUser("basico");
        const TRowTable table = f.rest->ListLocalUsers();
        const FakeRequest r = f.vendor->onlyRequest();
        QCOMPARE(r.method, QByteArray("GET"));
        QCOMPARE(r.target, QByteArray("/api/v1/TServerMethods1/LocalUsers"));
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer local.session.token"));
        // The owner from init() plus the two seeded here, in order of creation; the row numbers
        // below rely on that order.
        QCOMPARE(table.RowCount(), 3);
        QCOMPARE(table.Text(0, "user_id"), ownerId);
        QVERIFY(table.Bool(0, "app_metadata.is_owner"));
        QCOMPARE(table.Text(1, "email"), QString("tec1"));
        QCOMPARE(table.Text(2, "app_metadata.client_name"), QString("BASICO"));
        QVERIFY(!table.HasField("logins_count"));
    }

    void getLocalUserById()
    {
        const QString id = SeedUser("tec1");
        const TRowTable table = f.rest->GetUserLocalByID(id);
        // Has to be taken before the further lookups below, which add entries to the log.
        const FakeRequest r = f.vendor->onlyRequest();
        QCOMPARE(r.method, QByteArray("GET"));
        QCOMPARE(r.segments, FakeVendorServer::BaseResource + QStringList({"LocalUsers", id}));
        QCOMPARE(table.RowCount(), 1);
        QCOMPARE(table.Text(0, "email"), QString("tec1"));
        QVERIFY(f.rest->GetUserLocalByID("99").IsEmpty());
        // An id with slashes must stay one path segment. Pasted in unescaped it would split the
        // path, and "1/../2" could end up naming user 2; the last logged segment shows the id
        // arriving whole.
        QVERIFY(f.rest->GetUserLocalByID("1/../2").IsEmpty());
        QCOMPARE(f.vendor->requests().last().segments.last(), QString("1/../2"));
    }

    void updateLocalUser()
    {
        const QString id = SeedUser("tec1");
        const QString body = R"({"email":"tec2","app_metadata":{"client_name":"Tec Dois","is_admin":false,"can_write":true}})";
        const QString reply = f.rest->Update_Local_User_By_ID(id, body);
        const FakeRequest r = f.vendor->onlyRequest();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.segments, FakeVendorServer::BaseResource + QStringList({"LocalUsers", id}));
        // Unlike the creation calls, which send no Content-Type, the update names one, and the
        // body goes out exactly as the caller wrote it.
        QCOMPARE(r.header("Content-Type"), QByteArray("text/html"));
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer local.session.token"));
        QCOMPARE(r.body, body.toUtf8());
        QVERIFY(reply.contains("\"tec2\""));
        QCOMPARE(f.localUsers->localUser(id)->value("app_metadata").toObject().value("client_name").toString(),
                 QString("Tec Dois"));
        // A login in use is refused: nothing that contains the login comes back.
        QCOMPARE(f.rest->Update_Local_User_By_ID(id, R"({"email":"dona"})"), QString());
    }

    void deleteLocalUser()
    {
        const QString id = SeedUser("tec1");
        QCOMPARE(f.rest->DeleteLocalUserByID(id), QString()); // 204: no reply body
        const FakeRequest r = f.vendor->onlyRequest();
        QCOMPARE(r.method, QByteArray("DELETE"));
        QCOMPARE(r.segments, FakeVendorServer::BaseResource + QStringList({"LocalUsers", id}));
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer local.session.token"));
        QVERIFY(!f.localUsers->localUser(id));
    }

    void deleteUserByIdTellsWhetherTheUserWent_data()
    {
        QTest::addColumn<int>("status"); // -1: the fake's own answer; 0: the connection drops
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("removed") << -1 << QByteArray() << "";
        QTest::newRow("200 with a body") << 200 << QByteArray(R"({"user_id":"2"})") << "";
        // Status 200 alone does not count as success: a body with an error is returned as the
        // reason. An empty result means the user went, and failures without a body give the fixed
        // text "Cannot Delete".
        QTest::newRow("200 with error") << 200 << QByteArray(R"({"error":true,"message":"falhou"})")
                                        << R"({"error":true,"message":"falhou"})";
        QTest::newRow("403 owner") << 403 << QByteArray(R"({"error":true,"message":"não"})")
                                   << R"({"error":true,"message":"não"})";
        QTest::newRow("500") << 500 << QByteArray() << "Cannot Delete";
        QTest::newRow("dropped") << 0 << QByteArray() << "Cannot Delete";
    }
    void deleteUserByIdTellsWhetherTheUserWent()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        const QString id = SeedUser("tec1");
        // With -1 no route is replaced, so the fake really handles the deletion.
        if (status == 0)
            f.vendor->routeApi("DELETE", {"LocalUsers", "*"}, FakeResponse::drop());
        else if (status > 0)
            f.vendor->routeApi("DELETE", {"LocalUsers", "*"}, FakeResponse::json(status, body));
        QCOMPARE(f.rest->DeleteUserByID(id), expected);
        QCOMPARE(f.vendor->onlyRequest().segments, FakeVendorServer::BaseResource + QStringList({"LocalUsers", id}));
        // With the local server in use, the deletion must not reach f.provider at all.
        QCOMPARE(f.provider->requestCount(), 0);
    }

    void ownerCannotBeDeleted()
    {
        // The wording of the refusal is left open; what counts is that some text comes back and
        // the owner is still stored.
        QVERIFY(!f.rest->DeleteUserByID(ownerId).isEmpty());
        QVERIFY(f.localUsers->localUser(ownerId));
    }

    void addCompanyLocalSendsTheCompactBodyWithoutAuthorization()
    {
        // A new server without an owner (its routes replace the fixture's).
        auto fresh = std::make_shared<FakeLocalUsers>();
        f.vendor->install(fresh);
        f.vendor->clearRequests();
        // A marker value: starting from an empty string, the test could not tell a log left alone
        // from one that was cleared.
        QString errorLog = "unchanged";
        QVERIFY(f.rest->TryAddCompanyLocal("Empresa Local", "Dona Maria", "maria", "s3nha", errorLog));
        QCOMPARE(errorLog, QString("unchanged"));
        const FakeRequest r = f.vendor->onlyRequest();
        QCOMPARE(r.method, QByteArray("PUT"));
        QCOMPARE(r.target, QByteArray("/api/v1/TServerMethods1/LocalOwnerUser"));
        QVERIFY(!r.hasHeader("Authorization"));
        QVERIFY(!r.hasHeader("Content-Type"));
        // The adjacent raw strings join into one line without spaces. Unlike the body for an
        // ordinary user, this one also carries company_id and company_name.
        QCOMPARE(r.body, QByteArray(R"({"connection":"CALVOR_SERVER","email":"maria","password":"s3nha",)"
                                    R"("app_metadata":{"client_name":"Dona Maria","company_id":0,)"
                                    R"("company_name":"Empresa Local","is_owner":true,"is_admin":true,"can_write":true}})"));
        QCOMPARE(fresh->localUsers().size(), 1);
        QVERIFY(fresh->localUsers().first().value("app_metadata").toObject().value("is_owner").toBool());
    }

    void addCompanyLocalAnswers_data()
    {
        QTest::addColumn<int>("status"); // -1: the fake's own answer (an owner exists); 0: dropped
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("created");
        QTest::addColumn<QString>("errorLog");
        const QByteArray refusal = R"({"error":true,"message":"não"})";
        QTest::newRow("owner exists") << -1 << QByteArray() << false
                                      << R"({"error":true,"message":"Empresa e usuário mestre já cadastrados"})";
        for (int status : {200, 201, 204})
            QTest::addRow("%d", status) << status << QByteArray() << true << "unchanged";
        // For these statuses a JSON body is copied into the error log. The rows below mark the
        // limits: a 401 that is not JSON leaves the log alone, and so do 409 and 502 with the very
        // same JSON.
        for (int status : {401, 403, 404, 440, 498, 500})
            QTest::addRow("%d json", status) << status << refusal << false << QString(refusal);
        QTest::newRow("401 not json") << 401 << QByteArray("denied") << false << "unchanged";
        QTest::newRow("409 json") << 409 << refusal << false << "unchanged";
        QTest::newRow("502 json") << 502 << refusal << false << "unchanged";
        QTest::newRow("dropped") << 0 << QByteArray() << false << "unchanged";
    }
    void addCompanyLocalAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, created);
        QFETCH(QString, errorLog);
        if (status == 0)
            f.vendor->routeApi("PUT", {"LocalOwnerUser"}, FakeResponse::drop());
        else if (status > 0)
            f.vendor->routeApi("PUT", {"LocalOwnerUser"}, FakeResponse::json(status, body));
        QString log = "unchanged";
        QCOMPARE(f.rest->TryAddCompanyLocal("Empresa", "Admin", "admin", "x", log), created);
        QCOMPARE(log, errorLog);
    }

    void userCalvorsRoundTrip()
    {
        const QString id = SeedUser("tec1");
        // A user with no saved list reads as an empty JSON array, not as an empty string.
        QCOMPARE(f.rest->ExecuteServerRequest({"UserCalvors", id}, "GET"), QString("[]"));
        const QByteArray body = QString(R"({"Auth0_User_ID":"%1","List_Of_Calvors_ID":[12,7,300]})").arg(id).toUtf8();
        const TdmRest::ServerAnswer saved = f.rest->ExecuteServerRequestEx({"UserCalvors"}, "PUT", body);
        QCOMPARE(saved.status, 201);
        // The ids come back in the order sent, 12, 7, 300, and not sorted.
        QCOMPARE(f.localUsers->visibleCalvors(id), (QList<qint64> {12, 7, 300}));
        QCOMPARE(f.rest->ExecuteServerRequest({"UserCalvors", id}, "GET"), QString("[12,7,300]"));
        const QList<FakeRequest> log = f.vendor->requests();
        // Entry 0 is the first GET, entry 1 the PUT, entry 2 the second GET.
        QCOMPARE(log.at(1).body, body);
        QCOMPARE(log.at(1).header("Authorization"), QByteArray("Bearer local.session.token"));
        // Both keys are required: leaving out either the list or the user id gives 403.
        QCOMPARE(f.rest->ExecuteServerRequestEx({"UserCalvors"}, "PUT", R"({"Auth0_User_ID":"2"})").status, 403);
        QCOMPARE(f.rest->ExecuteServerRequestEx({"UserCalvors"}, "PUT", R"({"List_Of_Calvors_ID":[1]})").status, 403);
        // Comes last because it affects all later calls. The same body was accepted with 201
        // above, so the token alone makes the difference.
        f.token = "other";
        QCOMPARE(f.rest->ExecuteServerRequestEx({"UserCalvors"}, "PUT", body).status, 401);
    }
};

// Runs the tests with an event loop but without a GUI. The moc include after it is needed because
// the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_GUILESS_MAIN(tst_LocalUserCalls)
#include "tst_LocalUserCalls.moc"
