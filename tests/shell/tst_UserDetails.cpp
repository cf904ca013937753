/*
 * Drives a hosted user details screen by clicks and keys, then checks both its widgets and the
 * requests that reached the fakes. A test that needs servers calls Open() first, usually followed
 * by ShowAndWaitForRows(), and only then acts. Tests that must see or delay the saves add
 * RecordSaves() before the click. Calls run asynchronously, so what a click changes at once is
 * checked straight after it, and what depends on a reply is awaited with the QTRY macros.
 * cleanup() closes the screen before it stops the servers, and init() resets the delete counter
 * and the static save wait.
 */
#include "UsersFixture.h"
#include "TestTimeScale.h"
#include "UiStallMeter.h"

#include "Calvor.Desktop.Users.Delete.h"
#include "Calvor.Desktop.Users.Detail.h"
#include "Calvor.Desktop.Users.Edit.h"
#include "Calvor.Desktop.Users.Rules.h"
#include "Frame.Modem.Info.h"
#include "mtCheck.h"
#include "uUserBoxWidgets.h"
#include "vesk.ksLoadingIndicator.h"
#include "vesk_utils.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QPushButton>
#include <QRadioButton>

// The user details with their genset rows, the visibility save and the
// edit and delete boxes, through their widgets against the fakes over TLS.
namespace {

// QtTest would aim at the centre by default; a radio button stretched wider than its text does not
// react there, while a point near the corner lies on the button.
void Click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(4, 4));
}

// Works through key events, so the field reacts as it does to a user, which setText() would not
// bring about in full. The Backspace matters for an empty text: keyClicks() then types nothing,
// and the old content would stay.
void Retype(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// The id is padded to two digits inside the serial number: 11 gives "E200000111A" and 3 would give
// "E200000103A".
FakeGenset Genset(qint32 id, const QString &name)
{
    FakeGenset genset;
    genset.Id = id;
    genset.Name = name;
    genset.SerialNumber = QStringLiteral("E2000001%1A").arg(id, 2, 10, QChar('0'));
    return genset;
}

// The PUT "UserCalvors" bodies as they arrived, answered after a delay.
struct TSaveRecorder
{
    // Guards the bodies, which the route's handler appends to while the test reads them.
    QMutex mutex;
    QList<QByteArray> bodies;
    // The handler reads status and delayMs when a save arrives, so a test sets them before the
    // click that sends it.
    int status = 201;
    int delayMs = 0;

    // Returns a copy, so the caller can go on comparing it while a further save is being recorded.
    QList<QByteArray> Bodies()
    {
        QMutexLocker lock(&mutex);
        return bodies;
    }
};

} // namespace

class tst_UserDetails : public QObject
{
    Q_OBJECT

    TUsersFixture f;
    // Null until Open() has built the screen; cleanup() takes that as the sign that there is
    // nothing to close.
    TFrameUsersDetails *details = nullptr;
    // Counts the screen's after-delete callback, so a test can tell one call from none and from
    // two.
    int afterDelete = 0;
    // The id under which the store in use filed Bruno. It differs by mode and serves as the key
    // for his visible list, the request path and the save body.
    QString bruno;
    // The route's handler holds a second reference, so the recorder lives on after cleanup() lets
    // go of this one.
    std::shared_ptr<TSaveRecorder> saves;

    // Starts the servers for one mode and fills them: three gensets, the signed-in administrator,
    // and Bruno as the user most tests look at. The cloud adds an owner and a second
    // administrator, needed by the tests on permissions and on an e-mail already in use. Nothing
    // is read yet; that begins with details->Init().
    void Open(bool cloud)
    {
        // First of all, because the fakes used below are reached through the started fixture.
        f.Start(cloud);
        for (const FakeGenset &genset : {Genset(11, "Gerador Norte"), Genset(12, "Gerador Sul"),
                                         Genset(13, "Hospital Área 3")})
            QVERIFY(f.fleet->addGenset(genset) != 0);
        if (cloud) {
            f.directory->addUser(CloudAdmin().Login, {{"user_id", CloudAdmin().UserId},
                                                      {"app_metadata", Metadata("Ana Admin", 7, true, true)}});
            f.directory->addUser("dono@empresa.com", {{"user_id", "auth0|owner"},
                                                      {"app_metadata", Metadata("Dono", 7, true, true, true)}});
            f.directory->addUser("chefe@empresa.com", {{"user_id", "auth0|chefe"},
                                                       {"app_metadata", Metadata("Chefe", 7, true, true)}});
            // Not an administrator but with the second flag set, which the screen shows as
            // "Técnico". The last three values feed the fields that appear in cloud mode.
            bruno = f.directory->addUser("bruno@empresa.com",
                                         {{"user_id", "auth0|bruno"},
                                          {"app_metadata", Metadata("Bruno Souza", 7, false, true)},
                                          {"last_login", "2026-12-10T10:00:00.000Z"},
                                          {"logins_count", 4},
                                          {"last_ip", "127.0.3.4"}});
        } else {
            f.localUsers->addLocalUser(LocalAdmin().Login, Metadata("Ana Admin", 0, true, true));
            bruno = f.localUsers->addLocalUser("bruno", Metadata("Bruno Souza", 0, false, true));
        }
        // Set in localUsers for both modes. Leaving out 12 gives the switches a known start of on,
        // off, on, so a test can turn one off or one on.
        f.localUsers->setVisibleCalvors(bruno, {11, 13});
        details = new TFrameUsersDetails;
        details->setOnAfterDelete([this] { ++afterDelete; });
        HostInWindow(f.window.get(), details);
    }

    // Answers the saves through the recorder instead of the fake's store.
    void RecordSaves()
    {
        saves = std::make_shared<TSaveRecorder>();
        // The handler captures this copy and not the member, so a request answered late does not
        // depend on what cleanup() does to the fixture.
        auto recorder = saves;
        // Since the recorder answers, visibleCalvors() keeps the old list after such a save; a
        // test must look at the recorded bodies instead.
        f.vendor->routeApi("PUT", {"UserCalvors"}, [recorder](const FakeRequest &request) {
            QMutexLocker lock(&recorder->mutex);
            recorder->bodies << request.body;
            FakeResponse response = FakeResponse::json(recorder->status, "{}");
            // The body is stored before the delay starts, so a test can see that a save has
            // arrived while its reply is still held back.
            response.delayMs = recorder->delayMs;
            return response;
        });
    }

    // Waits for the rows and then for the end of reading, so a later click does not meet a read
    // still running. The default of 3 is the number of gensets Open() adds: a genset the user may
    // not view has a row too, with its switch off.
    void ShowAndWaitForRows(const QString &userId, int rows = 3)
    {
        details->Init(userId);
        QTRY_COMPARE(details->Rows().size(), rows);
        QTRY_VERIFY(!details->IsReading());
    }

    // The switch positions in row order, so one comparison covers both the values and their
    // places.
    static QList<bool> Switches(TFrameUsersDetails *screen)
    {
        QList<bool> on;
        for (TfraModemDetail *row : screen->Rows())
            on << row->CanView();
        return on;
    }

private slots:
    void init()
    {
        afterDelete = 0;
        // The wait is static and outlives the screen; without this the 100 ms set by one test
        // would carry over into the next.
        TFrameUsersDetails::SetSaveWaitMs(5000);
    }

    void cleanup()
    {
        // The tests of the plain rule functions never open the screen, so there may be nothing to
        // close.
        if (details) {
            // What is still in flight ends before the servers go.
            bool closed = false;
            // The callback writes to a local variable by reference, so the wait below must see it
            // called before this block ends.
            details->CloseAllThen([&] { closed = true; });
            QVERIFY(QTest::qWaitFor([&] { return closed; }, ScaledMs(60000)));
        }
        details = nullptr;
        saves.reset();
        // Also runs after the tests that never called Open(), so it has to cope with a fixture
        // that was not started.
        f.Stop();
    }

    void showsTheUserAndHisGensets_data()
    {
        QTest::addColumn<bool>("cloud");
        QTest::newRow("cloud") << true;
        QTest::newRow("local server") << false;
    }
    // Compares one full display of Bruno with what Open() stored, in both modes, and then the
    // requests it took to get there.
    void showsTheUserAndHisGensets()
    {
        QFETCH(bool, cloud);
        Open(cloud);
        ShowAndWaitForRows(bruno);
        QCOMPARE(details->lblHeader()->text(), QStringLiteral("Bruno Souza"));
        QCOMPARE(details->findChild<QLineEdit *>("edtName")->text(), QStringLiteral("Bruno Souza"));
        QCOMPARE(details->findChild<QLineEdit *>("edtEmail")->text(), cloud ? QStringLiteral("bruno@empresa.com") : QStringLiteral("bruno"));
        QCOMPARE(details->findChild<QLabel *>("lblEmail")->text(), cloud ? QStringLiteral("E-mail") : QStringLiteral("Login"));
        QCOMPARE(details->findChild<QLineEdit *>("edtAccessLevel")->text(), QStringLiteral("Técnico"));
        // The block with login count, address and dates belongs to cloud users; for a local user
        // it stays hidden, so its fields are not compared.
        QCOMPARE(details->findChild<QWidget *>("lytReadOnly")->isVisibleTo(details), cloud);
        if (cloud) {
            QCOMPARE(details->findChild<QLineEdit *>("edtNumberOfLogins")->text(), QStringLiteral("4"));
            QCOMPARE(details->findChild<QLineEdit *>("edtLastIP")->text(), QStringLiteral("127.0.3.4"));
            // The expected text goes through the conversion function, so the check does not depend
            // on the time zone of the machine.
            QCOMPARE(details->findChild<QLineEdit *>("edtLastLogin")->text(), IsoToLocalDateTimeText("2026-12-10T10:00:00.000Z"));
            // Open() gives no creation date, so there is no fixed value to compare with; the field
            // just has to be filled.
            QVERIFY(!details->findChild<QLineEdit *>("edtCreateDate")->text().isEmpty());
        }
        QVERIFY(details->findChild<QPushButton *>("btnEdit")->isVisibleTo(details));
        QVERIFY(details->findChild<QPushButton *>("btnDelete")->isVisibleTo(details));

        QStringList names;
        for (TfraModemDetail *row : details->Rows())
            names << row->findChild<QLabel *>("lblName")->text();
        QCOMPARE(names, QStringList({"Gerador Norte", "Gerador Sul", "Hospital Área 3"}));
        // The visible list [11,13] laid over the rows 11, 12, 13.
        QCOMPARE(Switches(details), QList<bool>({true, false, true}));
        QCOMPARE(details->findChild<QWidget *>("GridLayout1")->height(), 3 * TfraModemDetail::ItemHeight);
        // The reads in their order, with the session's bearer value.
        const QList<FakeRequest> reads = f.VendorRequests("GET", "/api/v1/TServerMethods1/");
        QStringList targets;
        // The local user reads and the token requests depend on the mode and the session. Without
        // them the same two targets remain for cloud and local.
        for (const FakeRequest &request : reads)
            if (!request.target.contains("LocalUsers") && !request.target.contains("AuthToken"))
                targets << QString::fromUtf8(request.target);
        // The id is percent-encoded in the path: "auth0|bruno" becomes "auth0%7Cbruno". The
        // visible list is asked for before the devices.
        QCOMPARE(targets, QStringList({"/api/v1/TServerMethods1/UserCalvors/" + QUrl::toPercentEncoding(bruno),
                                       "/api/v1/TServerMethods1/Devices/DESKTOP"}));
        QVERIFY(reads.last().header("Authorization").startsWith("Bearer "));
        // Setting the switches saved nothing.
        QVERIFY(f.VendorRequests("PUT", "/api/v1/TServerMethods1/UserCalvors").isEmpty());
        SaveScreenshot(f.window.get(), cloud ? "user-details-cloud" : "user-details-local");
    }

    // This user has neither a last login nor a count nor an address, and no visible list was set
    // for him. Missing values must read "Nunca" rather than empty or 0, and the gensets must still
    // get their rows, with the switches off.
    void neverSignedInShowsNunca()
    {
        Open(true);
        const QString id = f.directory->addUser("novo@empresa.com", {{"app_metadata", Metadata("Novo", 7, false, false)}});
        ShowAndWaitForRows(id);
        QCOMPARE(details->findChild<QLineEdit *>("edtAccessLevel")->text(), QStringLiteral("Básico"));
        QCOMPARE(details->findChild<QLineEdit *>("edtLastLogin")->text(), QStringLiteral("Nunca"));
        QCOMPARE(details->findChild<QLineEdit *>("edtNumberOfLogins")->text(), QStringLiteral("Nunca"));
        QCOMPARE(details->findChild<QLineEdit *>("edtLastIP")->text(), QStringLiteral("Nunca"));
        QCOMPARE(Switches(details), QList<bool>({false, false, false}));
    }

    // The header keeps its general title, since there is no name to put there, and the end of
    // reading has to come although no rows follow.
    void unknownUserKeepsTheScreenEmpty()
    {
        Open(true);
        details->Init("auth0|nobody");
        QTRY_VERIFY(!details->IsReading());
        QCOMPARE(details->lblHeader()->text(), QStringLiteral("Detalhes do usuário"));
        QCOMPARE(details->Rows().size(), 0);
    }

    // Without the visible list the switches could not be set truthfully, so the reading stops
    // there.
    void visibleListOtherThan200LeavesNoRows()
    {
        Open(true);
        f.vendor->routeApi("GET", {"UserCalvors", "*"}, FakeResponse::json(404, R"({"error":true,"message":"x"})"));
        details->Init(bruno);
        QTRY_VERIFY(!details->IsReading());
        QCOMPARE(details->Rows().size(), 0);
        // The device list is not even asked for: that read starts after the first one has
        // succeeded.
        QVERIFY(f.VendorRequests("GET", "/api/v1/TServerMethods1/Devices").isEmpty());
    }

    void switchingSavesTheWholeList_data()
    {
        QTest::addColumn<bool>("cloud");
        QTest::newRow("cloud") << true;
        QTest::newRow("local server") << false;
    }
    // The fake's store takes the save here, so the test can follow it from the click through the
    // request to the stored list.
    void switchingSavesTheWholeList()
    {
        QFETCH(bool, cloud);
        Open(cloud);
        ShowAndWaitForRows(bruno);
        TfraModemDetail *first = details->Rows().at(0);
        Click(first->findChild<TToggleSwitch *>("swtchCanThisUserView")); // off
        // Checked with no event loop in between: the row is locked during the click itself, which
        // keeps a second click on it from overlapping the save.
        QVERIFY(!first->isEnabled());
        QCOMPARE(first->cursor().shape(), Qt::BusyCursor);
        QTRY_VERIFY(first->isEnabled());
        const QList<FakeRequest> puts = f.VendorRequests("PUT", "/api/v1/TServerMethods1/UserCalvors");
        QCOMPARE(puts.size(), 1);
        // The body carries the list as it stands after the change, not the difference: [11,13]
        // without 11 is [13]. It is compared byte by byte, so the order of the two keys counts.
        const QByteArray expected = "{\"Auth0_User_ID\":\"" + bruno.toUtf8() + "\",\"List_Of_Calvors_ID\":[13]}";
        QCOMPARE(puts[0].body, expected);
        QVERIFY(puts[0].header("Authorization").startsWith("Bearer "));
        QCOMPARE(f.localUsers->visibleCalvors(bruno), QList<qint64>({13}));
        QVERIFY(!first->CanView());
        QVERIFY(f.messages.isEmpty());
    }

    // Genset 12 starts off, so the click turns it on. After the 500 the row is usable again and
    // still on: the screen does not go back to the server's state by itself.
    void refusedSaveIsShownAndTheSwitchStays()
    {
        Open(true);
        ShowAndWaitForRows(bruno);
        RecordSaves();
        saves->status = 500;
        TfraModemDetail *second = details->Rows().at(1);
        Click(second->findChild<TToggleSwitch *>("swtchCanThisUserView")); // on
        QTRY_VERIFY(second->isEnabled());
        QCOMPARE(saves->Bodies().size(), 1);
        // One refused save gives one message, and the row is released although the save failed.
        QCOMPARE(f.messages.size(), 1);
        QCOMPARE(f.messages[0].first, TMessageKind::Error);
        QCOMPARE(f.messages[0].second, QStringLiteral("Cannot Update"));
        QVERIFY(second->CanView());
    }

    // Saves go one at a time. Two clicks take the list from [11,13] to [13] and then to [12,13],
    // so the second body has to hold both changes.
    void aSecondToggleWaitsForTheFirstSave()
    {
        Open(true);
        ShowAndWaitForRows(bruno);
        RecordSaves();
        saves->delayMs = 1500; // long enough that the second toggle surely comes during the first save
        const QList<TfraModemDetail *> rows = details->Rows();
        Click(rows[0]->findChild<TToggleSwitch *>("swtchCanThisUserView")); // 11 off
        QTRY_COMPARE(saves->Bodies().size(), 1); // the first save reached the server
        Click(rows[1]->findChild<TToggleSwitch *>("swtchCanThisUserView")); // 12 on, while the first save runs
        // The row is locked from its own click on, even though its save has not been sent yet.
        QVERIFY(!rows[1]->isEnabled());
        // 250 ms is well inside the 1500 ms reply delay, so a save sent too early would show up in
        // the next check.
        QTest::qWait(250);
        QCOMPARE(saves->Bodies().size(), 1); // not sent before the first answered
        QTRY_COMPARE(saves->Bodies().size(), 2);
        QTRY_VERIFY(rows[0]->isEnabled() && rows[1]->isEnabled());
        // Asked separately from the rows, because a row can be released before its save has ended.
        QTRY_VERIFY(!details->IsSaving());
        const QByteArray head = "{\"Auth0_User_ID\":\"" + bruno.toUtf8() + "\",\"List_Of_Calvors_ID\":";
        QCOMPARE(saves->Bodies()[0], head + "[13]}");
        QCOMPARE(saves->Bodies()[1], head + "[12,13]}");
        QVERIFY(f.messages.isEmpty());
    }

    // Two clocks run: the row waits 100 ms, the reply takes 600 ms. The row comes back with a
    // warning at the first, while the save itself goes on until the second.
    void aSaveThatTakesTooLongGivesTheRowBack()
    {
        Open(true);
        ShowAndWaitForRows(bruno);
        RecordSaves();
        saves->delayMs = 600;
        TFrameUsersDetails::SetSaveWaitMs(100);
        TfraModemDetail *row = details->Rows().at(2);
        Click(row->findChild<TToggleSwitch *>("swtchCanThisUserView"));
        QTRY_VERIFY(row->isEnabled());
        // Still saving although the row is free, so the row was released by the wait running out
        // and not by the reply.
        QVERIFY(details->IsSaving());
        QCOMPARE(f.messages.size(), 1);
        QCOMPARE(f.messages[0].first, TMessageKind::Warning);
        QTRY_VERIFY(!details->IsSaving());
        QCOMPARE(f.messages.size(), 1); // the late 201 is no error
    }

    // Closing while the gensets are read or a save runs: the close returns
    // at once, the rows are gone, and the caller goes on once the call has
    // ended; the window handles events meanwhile. A late answer adds no row.
    void closingWaitsForTheCallsInFlight_data()
    {
        QTest::addColumn<bool>("saving");
        QTest::newRow("reading the gensets") << false;
        QTest::newRow("saving a switch") << true;
    }
    // Both rows of data end in the same checks; the branches differ in which call is in flight
    // when the close begins.
    void closingWaitsForTheCallsInFlight()
    {
        QFETCH(bool, saving);
        Open(true);
        if (saving) {
            ShowAndWaitForRows(bruno);
            RecordSaves();
            saves->delayMs = 600;
            Click(details->Rows().at(0)->findChild<TToggleSwitch *>("swtchCanThisUserView"));
            // The body's arrival proves that the request is under way; closing right after the
            // click could come before it was sent.
            QTRY_COMPARE(saves->Bodies().size(), 1);
            QVERIFY(details->IsSaving());
        } else {
            // The delay sits on the visible list, so the user is already read and the second stage
            // is the one caught by the close.
            f.vendor->routeApi("GET", {"UserCalvors", "*"},
                               FakeResponse::json(200, "[11,13]").withDelay(600));
            details->Init(bruno);
            QTRY_VERIFY(!details->IsReadingUser());
            QVERIFY(details->IsReading());
        }
        // Started before the close, so its ticks cover the whole wait for the 600 ms reply.
        UiStallMeter meter;
        bool closed = false;
        details->CloseAllThen([&] { closed = true; });
        // The callback must not come from inside the call while something is running.
        QVERIFY(!closed);
        QVERIFY(details->IsClosing());
        QCOMPARE(details->Rows().size(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(closed, ScaledMs(10000));
        QVERIFY2(meter.Ticks() >= 10, "the window handled no events while the screen closed");
        meter.Report("user details close, slow server");
        QVERIFY(!details->IsClosing());
        QVERIFY(!details->IsReading());
        QVERIFY(!details->IsSaving());
        // Leaves time for a late reply to be delivered, so that the row count below would show
        // rows added after the close.
        QTest::qWait(100);
        QCOMPARE(details->Rows().size(), 0);
    }

    // Nothing in flight: the caller goes on at once.
    void closingWithNothingInFlightGoesOnAtOnce()
    {
        // The callback has run by the time CloseAllThen() returns. cleanup() then closes the same
        // screen a second time, so a repeated close has to call back as well.
        Open(true);
        ShowAndWaitForRows(bruno);
        bool closed = false;
        details->CloseAllThen([&] { closed = true; });
        QVERIFY(closed);
        QCOMPARE(details->Rows().size(), 0);
    }

    // A call that never ends is given up on after its time-out.
    void closingGivesUpOnASilentServer()
    {
        Open(true);
        ShowAndWaitForRows(bruno);
        // Shortened after the rows are in, so that the reads of the opening keep the usual limit.
        // The save then ends after 300 ms, long before the reply due after 60000 ms; both are
        // scaled.
        f.rest->setRequestTimeoutMs(ScaledMs(300));
        RecordSaves();
        saves->delayMs = ScaledMs(60000);
        Click(details->Rows().at(0)->findChild<TToggleSwitch *>("swtchCanThisUserView"));
        QTRY_COMPARE(saves->Bodies().size(), 1);
        bool closed = false;
        details->CloseAllThen([&] { closed = true; });
        QVERIFY(!closed);
        QTRY_VERIFY_WITH_TIMEOUT(closed, ScaledMs(20000));
        QVERIFY(!details->IsClosing());
    }

    // ---- who may edit and delete whom ----

    // ---- a server that does not answer ----

    // The user's read waits with the overlay over the window (input blocked)
    // while the window goes on handling events; a read that gets no answer
    // ends the screen as a user reply without fields does (and, in cloud
    // mode, the default error display says why).
    void silentServerWhileReadingTheUser_data()
    {
        QTest::addColumn<bool>("cloud");
        QTest::newRow("cloud") << true;
        QTest::newRow("local server") << false;
    }
    // The user comes first, and without him neither the visible list nor the devices may be asked
    // for. Cloud and local differ in the server that stays silent and in the message shown.
    void silentServerWhileReadingTheUser()
    {
        QFETCH(bool, cloud);
        Open(cloud);
        // Set before Init(), since it is the first read that has to time out.
        f.rest->setRequestTimeoutMs(ScaledMs(800));
        const FakeResponse never = FakeResponse::json(200, "{}").withDelay(ScaledMs(60000));
        // A cloud user is read from the provider, a local one from the vendor's server, so the
        // silent route goes to the one in use.
        if (cloud)
            f.provider->route("GET", "/api/v2/users/*", never);
        else
            f.vendor->routeApi("GET", {"LocalUsers", "*"}, never);
        UiStallMeter meter;
        details->Init(bruno);
        // These states hold as soon as Init() returns: the overlay is up before the event loop can
        // pass on another click.
        QVERIFY(details->IsReadingUser());
        QVERIFY(details->BusyOverlay()->IsVisible());
        QVERIFY(details->BusyOverlay()->IsModal());
        QCOMPARE(details->lblHeader()->text(), QStringLiteral("Detalhes do usuário"));
        QTRY_VERIFY_WITH_TIMEOUT(!details->IsReading(), ScaledMs(10000));
        QVERIFY2(meter.Ticks() >= 10, "the window handled no events while the server was silent");
        meter.Report(cloud ? "user details, silent provider" : "user details, silent local server");
        QVERIFY(!details->BusyOverlay()->IsVisible());
        QCOMPARE(details->lblHeader()->text(), QStringLiteral("Detalhes do usuário"));
        QCOMPARE(details->Rows().size(), 0);
        QVERIFY(f.VendorRequests("GET", "/api/v1/TServerMethods1/UserCalvors").isEmpty());
        // The cloud read reports its failure once; the local one ends without a message.
        QCOMPARE(f.messages.size(), cloud ? 1 : 0);
    }

    // The edit and delete boxes wait in the same way and stay open when
    // their call gets no answer.
    void silentServerWhileEditingOrDeleting_data()
    {
        QTest::addColumn<bool>("cloud");
        QTest::addColumn<bool>("remove");
        QTest::newRow("edit, cloud") << true << false;
        QTest::newRow("edit, local server") << false << false;
        QTest::newRow("delete, cloud") << true << true;
        QTest::newRow("delete, local server") << false << true;
    }
    // One test for four cases: the flags choose the box, its button, the HTTP method and the
    // server that stays silent.
    void silentServerWhileEditingOrDeleting()
    {
        QFETCH(bool, cloud);
        QFETCH(bool, remove);
        Open(cloud);
        ShowAndWaitForRows(bruno);
        // Comes after the rows are read, so the short limit applies to the edit or delete call and
        // not to the opening.
        f.rest->setRequestTimeoutMs(ScaledMs(800));
        const FakeResponse never = FakeResponse::json(200, "{}").withDelay(ScaledMs(60000));
        // Deleting uses DELETE in both modes; saving an edit is a PATCH to the provider or a POST
        // to the local server.
        const QByteArray method = remove ? "DELETE" : (cloud ? "PATCH" : "POST");
        if (cloud)
            f.provider->route(method, "/api/v2/users/*", never);
        else
            f.vendor->routeApi(method, {"LocalUsers", "*"}, never);
        // Held as a plain QWidget because the two boxes are different classes. The casts in busy()
        // go by the same flag that chose the box, so they match its real type.
        QWidget *box = nullptr;
        if (remove) {
            Click(details->findChild<QPushButton *>("btnDelete"));
            box = ShownBox<TframeUsersDelete>();
        } else {
            Click(details->findChild<QPushButton *>("btnEdit"));
            box = ShownBox<TframeUsersEdit>();
        }
        QVERIFY(box);
        auto busy = [&] {
            return remove ? static_cast<TframeUsersDelete *>(box)->IsDeleting()
                          : static_cast<TframeUsersEdit *>(box)->IsSaving();
        };
        UiStallMeter meter;
        if (remove)
            Click(BoxButton<TframeUsersDelete>("DeleteButton"));
        else
            Click(BoxButton<TframeUsersEdit>("SaveButton"));
        QVERIFY(busy());
        // Looked up from the box's window, as the veil lies over the window and not inside the
        // box.
        auto *overlay = box->window()->findChild<TVeskksLoadingIndicatorVeil *>();
        QVERIFY(overlay && overlay->isVisible() && overlay->IsModal());
        QTRY_VERIFY_WITH_TIMEOUT(!busy(), ScaledMs(10000));
        QVERIFY2(meter.Ticks() >= 10, "the window handled no events while the server was silent");
        meter.Report(remove ? "delete box, silent server" : "edit box, silent server");
        QVERIFY(!overlay->isVisible());
        // Compares pointers, so a box that was closed and opened anew would not pass for the one
        // that stayed.
        QVERIFY(remove ? ShownBox<TframeUsersDelete>() == box : ShownBox<TframeUsersEdit>() == box);
        QCOMPARE(afterDelete, 0);
        QCOMPARE(f.messages.size(), cloud ? 1 : 0);
        QCOMPARE(details->findChild<QLineEdit *>("edtName")->text(), QStringLiteral("Bruno Souza"));
    }

    // Deletion is granted in the two rows where the shown user is neither owner nor administrator.
    // Editing is refused in one row: an owner seen by someone who is not the owner.
    void deleteAndEditRules_data()
    {
        QTest::addColumn<bool>("shownOwner");
        QTest::addColumn<bool>("shownAdmin");
        QTest::addColumn<bool>("himself");
        QTest::addColumn<bool>("signedInOwner");
        QTest::addColumn<bool>("canDelete");
        QTest::addColumn<bool>("canEdit");
        QTest::newRow("technician") << false << false << false << false << true << true;
        QTest::newRow("administrator") << false << true << false << false << false << true;
        QTest::newRow("himself") << false << true << true << false << false << true;
        QTest::newRow("owner seen by an administrator") << true << true << false << false << false << false;
        QTest::newRow("owner seen by the owner") << true << true << true << true << false << true;
        QTest::newRow("technician seen by the owner") << false << false << false << true << true << true;
    }
    void deleteAndEditRules()
    {
        QFETCH(bool, shownOwner);
        QFETCH(bool, shownAdmin);
        QFETCH(bool, himself);
        QFETCH(bool, signedInOwner);
        QFETCH(bool, canDelete);
        QFETCH(bool, canEdit);
        const QString shown = QStringLiteral("auth0|x");
        // The rule learns that a user looks at himself from equal ids, so the row "himself" passes
        // the same id twice and the others pass "auth0|x" and "auth0|y".
        QCOMPARE(CanDeleteUser(shownOwner, shownAdmin, shown, himself ? shown : QStringLiteral("auth0|y")), canDelete);
        QCOMPARE(CanEditUser(shownOwner, signedInOwner), canEdit);
    }

    void buttonsFollowTheRules_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("remove");
        QTest::addColumn<QString>("level");
        QTest::newRow("himself") << CloudAdmin().UserId << true << false << "Administrador";
        QTest::newRow("the owner") << "auth0|owner" << false << false << "Administrador Proprietário";
        QTest::newRow("another administrator") << "auth0|chefe" << true << false << "Administrador";
        QTest::newRow("a technician") << "auth0|bruno" << true << true << "Técnico";
    }
    // The same rules seen through the buttons. The signed-in user is an administrator without the
    // owner flag, so he may edit the other administrator but not the owner, and may delete just
    // the technician.
    void buttonsFollowTheRules()
    {
        QFETCH(QString, user);
        QFETCH(bool, edit);
        QFETCH(bool, remove);
        QFETCH(QString, level);
        Open(true);
        ShowAndWaitForRows(user);
        QCOMPARE(details->findChild<QPushButton *>("btnEdit")->isVisibleTo(details), edit);
        QCOMPARE(details->findChild<QPushButton *>("btnDelete")->isVisibleTo(details), remove);
        QCOMPARE(details->findChild<QLineEdit *>("edtAccessLevel")->text(), level);
    }

    // ---- edit box ----

    void editChecksInOrder_data()
    {
        QTest::addColumn<bool>("cloud");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("under");
        QTest::addColumn<QString>("message");
        const QString required = QStringLiteral("Este campo é obrigatório");
        // Both entries are wrong here, as "x" is no e-mail either. The callout must appear under
        // the name, which shows that the name is checked first.
        QTest::newRow("no name") << true << "" << "x" << "rctnglName" << required;
        QTest::newRow("bad e-mail") << true << "Bruno" << "bruno@" << "rctnglEmail"
                                    << QStringLiteral("Preencha um e-mail válido");
        // In local mode the same field holds a login: it may not be empty, and the message is the
        // one for a required field.
        QTest::newRow("no login") << false << "Bruno" << "" << "rctnglEmail" << required;
    }
    void editChecksInOrder()
    {
        QFETCH(bool, cloud);
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(QString, under);
        QFETCH(QString, message);
        Open(cloud);
        ShowAndWaitForRows(bruno);
        Click(details->findChild<QPushButton *>("btnEdit"));
        TframeUsersEdit *box = ShownBox<TframeUsersEdit>();
        QVERIFY(box);
        Retype(box->findChild<QLineEdit *>("edtName"), name);
        Retype(box->findChild<QLineEdit *>("edtEmail"), email);
        Click(BoxButton<TframeUsersEdit>("SaveButton"));
        // Asked straight after the click, without waiting, because the entries are checked before
        // anything is sent.
        QVERIFY(box->findChild<TCalloutPanel *>("CalloutPanel1")->isVisible());
        QCOMPARE(box->findChild<TCalloutPanel *>("CalloutPanel1")->findChild<QLabel *>("Label1")->text(), message);
        auto *target = box->findChild<QWidget *>(under);
        // The callout hangs from the lower edge of the field's frame, converted to the box's
        // coordinates: a frame at y 100 with height 42 would put it at 142.
        QCOMPARE(box->findChild<TCalloutPanel *>("CalloutPanel1")->y(), target->mapTo(box, QPoint(0, target->height())).y());
        QVERIFY(ShownBox<TframeUsersEdit>() == box);
    }

    // The callout under the name lies over the e-mail field: a click there
    // reaches the field.
    void editCalloutLetsClicksThrough()
    {
        Open(true);
        ShowAndWaitForRows(bruno);
        Click(details->findChild<QPushButton *>("btnEdit"));
        TframeUsersEdit *box = ShownBox<TframeUsersEdit>();
        QVERIFY(box);
        Retype(box->findChild<QLineEdit *>("edtName"), "");
        Click(BoxButton<TframeUsersEdit>("SaveButton"));
        QVERIFY(box->findChild<TCalloutPanel *>("CalloutPanel1")->isVisible());
        // Gives the cursor a known place before the click, which lands where the callout covers
        // the field.
        box->findChild<QLineEdit *>("edtEmail")->setCursorPosition(0);
        ClickWhereCalloutCovers(box->findChild<TCalloutPanel *>("CalloutPanel1"), box->findChild<QLineEdit *>("edtEmail"));
        QVERIFY(box->findChild<QLineEdit *>("edtEmail")->hasFocus());
        QVERIFY(!box->findChild<TCalloutPanel *>("CalloutPanel1")->isVisible());
        // The key goes to whichever widget has the focus, so it proves that typing really lands in
        // the e-mail field and not in the name.
        QTest::keyClicks(QApplication::focusWidget(), "x");
        QVERIFY(box->findChild<QLineEdit *>("edtEmail")->text().contains('x'));
        QCOMPARE(box->findChild<QLineEdit *>("edtName")->text(), QString());
    }

    void editSavesAndReloads_data()
    {
        QTest::addColumn<bool>("cloud");
        QTest::newRow("cloud") << true;
        QTest::newRow("local server") << false;
    }
    // Follows an edit through the box, the request, the store and the details screen, which has to
    // read the user again to show the new name and level.
    void editSavesAndReloads()
    {
        QFETCH(bool, cloud);
        Open(cloud);
        ShowAndWaitForRows(bruno);
        Click(details->findChild<QPushButton *>("btnEdit"));
        TframeUsersEdit *box = ShownBox<TframeUsersEdit>();
        QCOMPARE(box->findChild<QLineEdit *>("edtName")->text(), QStringLiteral("Bruno Souza"));
        QCOMPARE(box->findChild<QLabel *>("lblEmail")->text(), cloud ? QStringLiteral("E-mail") : QStringLiteral("Login"));
        // Follows from Bruno's flags: no administrator, but allowed to write.
        QVERIFY(box->findChild<QRadioButton *>("rbTechnician")->isChecked());
        QVERIFY(box->findChild<QWidget *>("lytPermission")->isVisibleTo(box));
        SaveScreenshot(f.window.get(), cloud ? "user-edit-cloud" : "user-edit-local");
        Retype(box->findChild<QLineEdit *>("edtName"), "Bruno Lima");
        Click(box->findChild<QRadioButton *>("rbAdmin"));
        Click(BoxButton<TframeUsersEdit>("SaveButton"));
        // The box disappears when the save has succeeded; the new name comes with a further read,
        // hence the second wait.
        QTRY_VERIFY(!ShownBox<TframeUsersEdit>());
        QTRY_COMPARE(details->findChild<QLineEdit *>("edtName")->text(), QStringLiteral("Bruno Lima"));
        QCOMPARE(details->findChild<QLineEdit *>("edtAccessLevel")->text(), QStringLiteral("Administrador"));
        QTRY_COMPARE(details->Rows().size(), 3);
        const QJsonObject user = cloud ? *f.directory->user(bruno) : *f.localUsers->localUser(bruno);
        const QJsonObject metadata = user.value("app_metadata").toObject();
        QCOMPARE(metadata.value("is_admin").toBool(), true);
        // Choosing the administrator sets can_write along with is_admin.
        QCOMPARE(metadata.value("can_write").toBool(), true);
        if (cloud) {
            // The body as sent, pairs in their order.
            QByteArray body;
            // Goes through the requests to the end, so the last PATCH is the one compared.
            for (const FakeRequest &request : f.provider->requests())
                if (request.method == "PATCH")
                    body = request.body;
            // The e-mail is sent along although it was not changed.
            QCOMPARE(body, QByteArray(R"({"email":"bruno@empresa.com","app_metadata":{"client_name":"Bruno Lima","is_admin":true,"can_write":true}})"));
        }
    }

    // The address belongs to the second administrator from Open(), so the directory refuses it.
    // The box stays open with the reason in its error strip, and Bruno's stored address must be
    // unchanged.
    void editToAnAddressInUseKeepsTheBoxOpen()
    {
        Open(true);
        ShowAndWaitForRows(bruno);
        Click(details->findChild<QPushButton *>("btnEdit"));
        TframeUsersEdit *box = ShownBox<TframeUsersEdit>();
        Retype(box->findChild<QLineEdit *>("edtEmail"), "chefe@empresa.com");
        Click(BoxButton<TframeUsersEdit>("SaveButton"));
        QTRY_VERIFY(!box->IsSaving());
        QVERIFY(ShownBox<TframeUsersEdit>() == box);
        QVERIFY(box->findChild<TErrorStrip *>("lytErrorMessage")->isVisible());
        QCOMPARE(box->findChild<TErrorStrip *>("lytErrorMessage")->lblErrorMessage()->text(), QStringLiteral("Este e-mail já foi utilizado"));
        QCOMPARE(f.directory->user(bruno)->value("email").toString(), QStringLiteral("bruno@empresa.com"));
        SaveScreenshot(f.window.get(), "user-edit-refused");
    }

    void editBoxOfAnOwnerHasNoPermissionChoice()
    {
        Open(true);
        TframeUsersEdit box;
        box.Init("auth0|owner", "Dono", true, true, true, "dono@empresa.com");
        // The box is never shown, so isVisible() would be false in either case; isVisibleTo()
        // tells whether the part would appear together with the box.
        QVERIFY(!box.findChild<QWidget *>("lytPermission")->isVisibleTo(&box));
        QVERIFY(box.findChild<QRadioButton *>("rbAdmin")->isChecked());
        // A second Init() on the same box has to undo the first: the permission choice comes back
        // and the checked level changes.
        box.Init("auth0|x", "Básico", false, false, false, "x@empresa.com");
        QVERIFY(box.findChild<QRadioButton *>("rbBasicClient")->isChecked());
        QVERIFY(box.findChild<QWidget *>("lytPermission")->isVisibleTo(&box));
    }

    void editOutcomes_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("shown");
        QTest::newRow("changed") << "novo@empresa.com" << true << QString();
        QTest::newRow("address in use") << "The specified new email already exists" << false
                                        << QStringLiteral("Este e-mail já foi utilizado");
        QTest::newRow("neither") << "" << false << QStringLiteral("Não foi possível salvar as alterações. Tente novamente.");
    }
    // The reply is a text to be judged: the requested address itself means saved, the provider's
    // sentence about an existing e-mail means in use, and anything else, such as an empty reply,
    // gets the general message.
    void editOutcomes()
    {
        QFETCH(QString, reply);
        QFETCH(bool, saved);
        QFETCH(QString, shown);
        const TEditUserOutcome outcome = EditUserOutcome(reply, QStringLiteral("novo@empresa.com"));
        QCOMPARE(outcome.Saved, saved);
        QCOMPARE(outcome.ErrorText, shown);
    }

    // ---- delete box ----

    void deleteRemovesTheUser_data()
    {
        QTest::addColumn<bool>("cloud");
        QTest::newRow("cloud") << true;
        QTest::newRow("local server") << false;
    }
    void deleteRemovesTheUser()
    {
        QFETCH(bool, cloud);
        Open(cloud);
        ShowAndWaitForRows(bruno);
        Click(details->findChild<QPushButton *>("btnDelete"));
        QVERIFY(ShownBox<TframeUsersDelete>());
        SaveScreenshot(f.window.get(), "user-delete");
        Click(BoxButton<TframeUsersDelete>("DeleteButton"));
        QTRY_VERIFY(!ShownBox<TframeUsersDelete>());
        // By the time the box is gone the callback must have run, and just once.
        QCOMPARE(afterDelete, 1);
        // Looks in the store of the mode under test, so a box that closes without a real deletion
        // does not pass.
        QVERIFY(cloud ? !f.directory->user(bruno) : !f.localUsers->localUser(bruno));
    }

    void failedDeleteKeepsTheBox()
    {
        Open(true);
        ShowAndWaitForRows(bruno);
        // Put in place after the reading, and for DELETE alone, so the user himself is still found
        // afterwards.
        f.provider->route("DELETE", "/api/v2/users/*",
                          FakeResponse::json(403, R"({"statusCode":403,"error":"Forbidden","message":"no"})"));
        Click(details->findChild<QPushButton *>("btnDelete"));
        TframeUsersDelete *box = ShownBox<TframeUsersDelete>();
        QVERIFY(box);
        Click(BoxButton<TframeUsersDelete>("DeleteButton"));
        // True right after the click, so the wait below cannot pass before the call has begun.
        QVERIFY(box->IsDeleting());
        QTRY_VERIFY(!box->IsDeleting());
        QVERIFY(ShownBox<TframeUsersDelete>() == box);
        QCOMPARE(afterDelete, 0);
        QVERIFY(f.directory->user(bruno));
    }

    // An empty id must fail by exception inside the call itself, before a path without an id could
    // be sent.
    void deleteWithoutIdIsRefusedBeforeAnyRequest()
    {
        Open(true);
        TframeUsersDelete box;
        // Starting the fixture may already have caused requests; emptying the record makes the
        // check below speak of DeleteUser() alone.
        f.provider->clearRequests();
        QVERIFY_THROWS_EXCEPTION(EmtCheckFailed, box.DeleteUser(QString(), [](const QString &) {}));
        QVERIFY(f.provider->requests().isEmpty());
    }
};

QTEST_MAIN(tst_UserDetails)
#include "tst_UserDetails.moc"
