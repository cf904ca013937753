#include "ModelFrameHost.h"

#include <QKeyEvent>
#include <QImage>
#include <QLineEdit>
#include <QScrollArea>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

// Every group's class and its rows' names, in page order.
QStringList Shape(const TfraParamsController *Frame)
{
    QStringList shape;
    for (TfraGroupBase *group : Frame->RegGroupList()) {
        QStringList rows;
        for (TfraKeyValueBase *row : group->GetTemp_Reg_Array())
            rows << row->objectName();
        shape << group->objectName() + QLatin1Char(':') + rows.join(QLatin1Char(','));
    }
    return shape;
}

QList<QPointer<TfraGroupBase>> Guarded(const TfraParamsController *Frame)
{
    QList<QPointer<TfraGroupBase>> groups;
    for (TfraGroupBase *group : Frame->RegGroupList())
        groups << group;
    return groups;
}

int Alive(const QList<QPointer<TfraGroupBase>> &Groups)
{
    return int(std::count_if(Groups.begin(), Groups.end(), [](const auto &group) { return !group.isNull(); }));
}

// Runs the event loop a pass at a time until Done holds (at most Passes
// passes): a wait of some milliseconds could see a whole build through.
bool PassUntil(const std::function<bool()> &Done, int Passes = 1000)
{
    for (int pass = 0; pass < Passes && !Done(); ++pass)
        QCoreApplication::processEvents();
    return Done();
}

qsizetype RowCount(const TfraParamsController *Frame)
{
    qsizetype rows = 0;
    for (TfraGroupBase *group : Frame->RegGroupList())
        rows += group->GetTemp_Reg_Array().size();
    return rows;
}

// The rows that are in their group's body.
qsizetype RowsInGroups(const TfraParamsController *Frame)
{
    qsizetype rows = 0;
    for (TfraKeyValueBase *row : Frame->findChildren<TfraKeyValueBase *>())
        rows += qobject_cast<TfraGroupBase *>(row->parentWidget() ? row->parentWidget()->parentWidget() : nullptr) ? 1 : 0;
    return rows;
}

// The frame's scrolled page once its layouts have run.
QImage Picture(TfraParamsController *Frame)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return Frame->VertScrollBox1()->widget()->grab().toImage();
}

// Each slice of 0 ms makes exactly one step, so the steps can be watched
// one event-loop pass at a time.
constexpr int kOneStepPerSlice = 0;

// What the group base and the frame log when a frame's row plan does not
// match the rows its groups make.
const QRegularExpression kPlanMismatch(QStringLiteral("was not made ahead|were not taken"));

// Sets the frame's limits from Lists and starts its load in slices.
void LoadInSlices(TfraParamsController *Frame, const FakeParamLists &Lists, int SliceMs)
{
    Frame->setRegMinList(Words(Lists.Min));
    Frame->setRegMaxList(Words(Lists.Max));
    Frame->LoadInSlices(Words(Lists.Values), SliceMs);
}

// What the frame gathers to send.
TRegWordList Sent(TfraParamsController *Frame)
{
    TRegWordList sent;
    Frame->OnUploadClick = [&] { sent = Frame->RegValuesSentList(); };
    Frame->btnUploadParameterization()->click();
    Frame->OnUploadClick = {};
    return sent;
}

// A model frame made to be built in slices, in a window of the main
// window's look as TModelHost's, with its family's lists.
struct TSlicedHost
{
    TBodyPage Window {Qt::Alignment()};
    TfraControllerFamily *Frame = nullptr;
    FakeParamLists Lists;

    TSlicedHost(TProduct_ID Product, bool Valid)
    {
        Frame = qobject_cast<TfraControllerFamily *>(CreateModelFrameInSlices(Product, Window.get(), VersionBlock(Valid)));
        if (!Frame)
            return;
        Window.Show(Frame, 1280, 800);
        Lists = FakeControllerParameterLists(Product, Valid);
    }
    // Starts the load with Values, a unit a slice, and runs the event loop
    // a pass at a time until the build is over (the fill not yet begun).
    bool Build(const FakeParamLists &Values)
    {
        LoadInSlices(Frame, Values, 0);
        return PassUntil([this] { return Frame->IsBuilt(); }, 20000);
    }
};

// Ra's frame with a row plan that no longer matches its groups: the first
// planned row of each step is left out and one label changed.
class TStalePlanRa : public TfraControllerFamily
{
public:
    TStalePlanRa(QWidget *Owner, const TController_Version &Version)
        : TfraControllerFamily(Owner, Version, TModelKind::Ra) {}

protected:
    QList<TRegRowPlan> CreationStepRows(int Step) override
    {
        QList<TRegRowPlan> rows = TfraControllerFamily::CreationStepRows(Step);
        if (!rows.isEmpty())
            rows.removeFirst();
        if (!rows.isEmpty())
            rows.last().Label += QStringLiteral(" (old)");
        return rows;
    }
};

} // namespace

// A model frame made in slices, with the event loop running between them,
// and let go in slices: the same frame as one made at once, nothing made
// after it is let go, and input handled while it builds.
class tst_ModelFrameSlices : public QObject
{
    Q_OBJECT

private slots:
    void sameFrameAsMadeAtOnce_data() { AddVariantColumns(); }
    void sameFrameAsMadeAtOnce()
    {
        QFETCH(int, product);
        QFETCH(bool, valid);
        QFETCH(int, groups);
        TModelHost atOnce(TProduct_ID(product), valid);
        QVERIFY(atOnce.Frame);
        atOnce.Fill();

        // Every model's row plan matches what its groups make.
        QTest::failOnWarning(kPlanMismatch);
        TBodyPage page {Qt::Alignment()};
        auto *frame = qobject_cast<TfraControllerFamily *>(
            CreateModelFrameInSlices(TProduct_ID(product), page.get(), VersionBlock(valid)));
        QVERIFY(frame);
        QSignalSpy ready(frame, &TfraParamsController::Ready);
        LoadInSlices(frame, atOnce.Lists, kOneStepPerSlice);
        // Nothing is made before the event loop runs.
        QVERIFY(!frame->IsBuilt());
        QVERIFY(frame->RegGroupList().isEmpty());
        QCoreApplication::processEvents();
        QVERIFY(frame->RegGroupList().size() < groups);
        QVERIFY(ready.wait(20000));
        QCOMPARE(ready.size(), 1);
        QCOMPARE(ready.first().first().toBool(), true);
        QVERIFY(frame->IsBuilt());
        QVERIFY(!frame->GetIsUpdatingController());
        QCOMPARE(frame->Product_ID(), atOnce.Frame->Product_ID());
        QCOMPARE(Shape(frame), Shape(atOnce.Frame));
        for (TRegGroupKind kind : ModelGroups(frame->Model(), valid))
            QCOMPARE(frame->Group(kind)->parentWidget()->objectName(), QStringLiteral("lytMain"));

        // Filled, it describes, shows and sends what the other does.
        page.Show(frame, 1280, 800);
        QCOMPARE(frame->GetRegPropertyList().size(), atOnce.Frame->GetRegPropertyList().size());
        for (int k = 0; k < frame->GetRegPropertyList().size(); ++k)
            QVERIFY2(SameDescription(frame->GetRegPropertyList().at(k), atOnce.Frame->GetRegPropertyList().at(k)),
                     qPrintable(QString::number(k + 1)));
        for (TRegGroupKind kind : ModelGroups(frame->Model(), valid))
            QCOMPARE(frame->Group(kind)->isVisibleTo(frame), atOnce.Group(kind)->isVisibleTo(atOnce.Frame));
        TRegWordList sent;
        frame->OnUploadClick = [&] { sent = frame->RegValuesSentList(); };
        frame->btnUploadParameterization()->click();
        QCOMPARE(sent, atOnce.Send());
        QCOMPARE(ready.size(), 1);

        // And its page looks the same, row for row.
        QTest::qWait(20); // the page's queued work (its rows' showing) done
        QCOMPARE(Picture(frame), Picture(atOnce.Frame));
    }

    // A row plan that no longer matches the groups is loud: each row made
    // in place and each row made ahead for nothing is logged. The frame is
    // still whole.
    void stalePlanIsLogged()
    {
        TModelHost atOnce(PID_1, true);
        QVERIFY(atOnce.Frame);
        TBodyPage page {Qt::Alignment()};
        TStalePlanRa *frame = CreateParamsControllerInSlices<TStalePlanRa>(page.get(), VersionBlock(true));
        const auto kinds = ModelGroups(TModelKind::Ra, true);
        for (int step = 0; step < int(kinds.size()); ++step) {
            if (GroupLayout(kinds[step], ModelDef(TModelKind::Ra).ForcedProduct, true).Rows.size() < 2)
                continue;
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("was not made ahead")));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("was not made ahead")));
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("1 rows made ahead for step %1 were not taken").arg(step)));
        }
        QSignalSpy ready(frame, &TfraParamsController::Ready);
        LoadInSlices(frame, atOnce.Lists, 8);
        QVERIFY(ready.wait(20000));
        QCOMPARE(ready.first().first().toBool(), true);
        QCOMPARE(Shape(frame), Shape(atOnce.Frame));
    }

    // However large a group, each slice makes at most one row: a group's
    // rows are made ahead, one a slice, and the group then takes them.
    void oneRowASlice_data() { AddVariantColumns(); }
    void oneRowASlice()
    {
        QFETCH(int, product);
        QFETCH(bool, valid);
        TBodyPage page {Qt::Alignment()};
        TfraParamsController *frame =
            CreateModelFrameInSlices(TProduct_ID(product), page.get(), VersionBlock(valid));
        page.Show(frame, 1280, 800); // as the screen holds it while it builds
        QSignalSpy built(frame, &TfraParamsController::Ready);
        LoadInSlices(frame, FakeControllerParameterLists(TProduct_ID(product), valid), kOneStepPerSlice);
        qsizetype rows = 0;
        qsizetype most = 0;
        qsizetype inGroups = 0;
        qsizetype mostMoved = 0;
        QVERIFY(PassUntil([&] {
            const qsizetype now = frame->findChildren<TfraKeyValueBase *>().size();
            most = std::max(most, now - rows);
            rows = now;
            // A row moved into its group is styled again: the rows of a
            // large group move one a slice, not with the group's making.
            const qsizetype placed = RowsInGroups(frame);
            mostMoved = std::max(mostMoved, placed - inGroups);
            inGroups = placed;
            return frame->IsBuilt() || !built.isEmpty();
        }));
        QVERIFY(frame->IsBuilt());
        QCOMPARE(rows, RowCount(frame));
        QCOMPARE(most, qsizetype(1));
        QCOMPARE(inGroups, RowCount(frame));
        QCOMPARE(mostMoved, qsizetype(1));
    }

    // Filled in slices after its build, a frame holds what a fill at once
    // gives it, a row a slice, and is being filled (the rules wait) until
    // Ready.
    void filledInSlicesAsAtOnce_data() { AddVariantColumns(); }
    void filledInSlicesAsAtOnce()
    {
        QFETCH(int, product);
        QFETCH(bool, valid);
        TModelHost atOnce(TProduct_ID(product), valid);
        QVERIFY(atOnce.Frame);
        atOnce.Fill();
        TSlicedHost sliced(TProduct_ID(product), valid);
        QVERIFY(sliced.Frame);
        QSignalSpy filled(sliced.Frame, &TfraParamsController::Ready);
        QVERIFY(sliced.Build(sliced.Lists));
        QVERIFY(sliced.Frame->GetIsUpdatingController());
        QVERIFY(sliced.Frame->GetRegPropertyList().isEmpty()); // the fill has a slice of its own
        qsizetype described = 0;
        qsizetype most = 0;
        QVERIFY(PassUntil([&] {
            const qsizetype now = sliced.Frame->GetRegPropertyList().size();
            most = std::max(most, now - described);
            described = now;
            if (filled.isEmpty() && !sliced.Frame->GetIsUpdatingController())
                return true; // the rules ran before the end: fails below
            return !filled.isEmpty();
        }, 5000));
        QCOMPARE(filled.size(), 1);
        QCOMPARE(filled.first().first().toBool(), true);
        QCOMPARE(most, qsizetype(1));
        QVERIFY(!sliced.Frame->GetIsUpdatingController());
        QCOMPARE(described, atOnce.Frame->GetRegPropertyList().size());
        for (int k = 0; k < described; ++k)
            QVERIFY2(SameDescription(sliced.Frame->GetRegPropertyList().at(k), atOnce.Frame->GetRegPropertyList().at(k)),
                     qPrintable(QString::number(k + 1)));
        for (TRegGroupKind kind : ModelGroups(sliced.Frame->Model(), valid))
            QCOMPARE(sliced.Frame->Group(kind)->isVisibleTo(sliced.Frame), atOnce.Group(kind)->isVisibleTo(atOnce.Frame));
        QCOMPARE(Sent(sliced.Frame), atOnce.Send());
        QTest::qWait(20); // both pages' queued work (their rows' showing) done
        QCOMPARE(Picture(sliced.Frame), Picture(atOnce.Frame));
    }

    // A fill that cannot describe a parameter (a limit list too short)
    // ends with Ready(false), the rules having run, as a fill at once
    // throws after them.
    void failedFillInSlices()
    {
        TSlicedHost host(PID_12, true);
        QVERIFY(host.Frame);
        FakeParamLists lists = host.Lists;
        lists.Max.resize(lists.Values.size() - 1);
        QSignalSpy filled(host.Frame, &TfraParamsController::Ready);
        LoadInSlices(host.Frame, lists, 8);
        QVERIFY(filled.wait(20000));
        QCOMPARE(filled.size(), 1);
        QCOMPARE(filled.first().first().toBool(), false);
        QVERIFY(host.Frame->IsBuilt());
        QVERIFY(!host.Frame->GetIsUpdatingController());
    }

    // A frame made at once is filled at once by the same call: Ready
    // before it returns, true, or false where setRegValuesList throws.
    void madeAtOnceIsFilledAtOnce_data()
    {
        QTest::addColumn<bool>("shortLimits");
        QTest::newRow("whole lists") << false;
        QTest::newRow("limits too short") << true;
    }
    void madeAtOnceIsFilledAtOnce()
    {
        QFETCH(bool, shortLimits);
        TModelHost host(PID_12, true);
        QVERIFY(host.Frame);
        FakeParamLists lists = host.Lists;
        if (shortLimits)
            lists.Max.resize(lists.Values.size() - 1);
        QSignalSpy ready(host.Frame, &TfraParamsController::Ready);
        LoadInSlices(host.Frame, lists, kOneStepPerSlice);
        QCOMPARE(ready.size(), 1);
        QCOMPARE(ready.first().first().toBool(), !shortLimits);
        QVERIFY(!host.Frame->GetIsUpdatingController());
        QCOMPARE(host.Frame->GetRegPropertyList().size(), lists.Values.size() - (shortLimits ? 1 : 0));
    }

    // Let go in the middle of a fill: no Ready, and the frame is freed.
    void disposedMidFill()
    {
        TSlicedHost host(PID_302, false);
        QVERIFY(host.Frame);
        QPointer<TfraControllerFamily> frame = host.Frame;
        QSignalSpy filled(frame.data(), &TfraParamsController::Ready);
        QVERIFY(host.Build(host.Lists));
        QVERIFY(PassUntil([&] { return frame->GetRegPropertyList().size() >= 10; }));
        frame->DisposeInSlices(kOneStepPerSlice);
        QTRY_VERIFY(frame.isNull());
        QCOMPARE(filled.size(), 0);
    }

    // A key typed while the frame builds reaches its box before the build
    // ends.
    void inputHandledBetweenSlices()
    {
        TBodyPage page;
        auto *edit = new QLineEdit(page.get());
        page.Show(edit, 400, 100);
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        TfraParamsController *frame = CreateModelFrameInSlices(PID_302, page.get(), VersionBlock(false));
        QString typedWhenBuilt;
        bool ready = false;
        connect(frame, &TfraParamsController::Ready, edit, [&] {
            typedWhenBuilt = edit->text();
            ready = true;
        });
        LoadInSlices(frame, FakeControllerParameterLists(PID_302, false), 8);
        QCoreApplication::postEvent(edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")));
        QTRY_VERIFY_WITH_TIMEOUT(ready, 10000);
        QVERIFY(frame->IsBuilt());
        QCOMPARE(typedWhenBuilt, QStringLiteral("a"));
    }

    // Let go in the middle of its build: no more groups, no Ready, and the
    // frame and what it made are freed.
    void disposedMidBuild()
    {
        TBodyPage page;
        QPointer<TfraParamsController> frame = CreateModelFrameInSlices(PID_302, page.get(), VersionBlock(false));
        QSignalSpy built(frame.data(), &TfraParamsController::Ready);
        LoadInSlices(frame, FakeControllerParameterLists(PID_302, false), kOneStepPerSlice);
        QVERIFY(PassUntil([&] { return frame->RegGroupList().size() >= 3; }));
        QVERIFY(!frame->IsBuilt());
        const QList<QPointer<TfraGroupBase>> made = Guarded(frame);
        frame->DisposeInSlices(kOneStepPerSlice);
        QVERIFY(frame->isHidden());
        QCOMPARE(Alive(made), int(made.size())); // nothing freed inside the call
        QTRY_VERIFY(frame.isNull());
        QCOMPARE(Alive(made), 0);
        QCOMPARE(built.size(), 0);
    }

    // A frame deleted outright while it builds takes its build with it.
    void deletedMidBuild()
    {
        TBodyPage page;
        TfraParamsController *frame = CreateModelFrameInSlices(PID_302, page.get(), VersionBlock(false));
        bool built = false;
        connect(frame, &TfraParamsController::Ready, page.get(), [&] { built = true; });
        LoadInSlices(frame, FakeControllerParameterLists(PID_302, false), kOneStepPerSlice);
        QVERIFY(PassUntil([&] { return frame->RegGroupList().size() >= 2; }));
        QVERIFY(!frame->IsBuilt());
        delete frame;
        QTest::qWait(50);
        QVERIFY(!built);
        QVERIFY(page->findChildren<TfraGroupBase *>().isEmpty());
    }

    // A built, filled frame goes a group at a time, hidden at once; a
    // second call changes nothing.
    void builtFrameDisposedGroupByGroup()
    {
        TModelHost host(PID_12, true);
        QVERIFY(host.Frame);
        host.Fill();
        QPointer<TfraControllerFamily> frame = host.Frame;
        const QList<QPointer<TfraGroupBase>> groups = Guarded(frame);
        QVERIFY(groups.size() > 2);
        frame->DisposeInSlices(kOneStepPerSlice);
        frame->DisposeInSlices(kOneStepPerSlice);
        QVERIFY(frame->isHidden());
        QCOMPARE(Alive(groups), int(groups.size()));
        // One group a slice, one slice an event-loop pass.
        QVERIFY(PassUntil([&] { return Alive(groups) < int(groups.size()); }));
        QVERIFY(Alive(groups) > 0);
        QTRY_VERIFY(frame.isNull());
        QCOMPARE(Alive(groups), 0);
    }

    // However long a slice may last, a group is freed first in a slice of
    // its own, its rows gone in the slices before: at most one group a
    // pass, and none with its last rows in the same pass.
    void aGroupIsFreedFirstInItsSlice()
    {
        TModelHost host(PID_302, false);
        QVERIFY(host.Frame);
        host.Fill();
        QPointer<TfraControllerFamily> frame = host.Frame;
        const QList<QPointer<TfraGroupBase>> groups = Guarded(frame);
        QVERIFY(groups.size() > 2);
        frame->DisposeInSlices(60000);
        int passes = 0;
        while (frame && passes++ < 10000) {
            QList<qsizetype> rowsBefore;
            for (const QPointer<TfraGroupBase> &group : groups)
                rowsBefore << (group ? group->GetTemp_Reg_Array().size() : -1);
            QCoreApplication::processEvents();
            int freed = 0;
            for (int k = 0; k < groups.size(); ++k) {
                if (rowsBefore.at(k) >= 0 && groups.at(k).isNull()) {
                    ++freed;
                    QVERIFY2(rowsBefore.at(k) == 0, qPrintable(QStringLiteral("group %1 went with %2 rows in its pass")
                                                                 .arg(k)
                                                                 .arg(rowsBefore.at(k))));
                }
            }
            QVERIFY2(freed <= 1, qPrintable(QStringLiteral("%1 groups in one pass").arg(freed)));
        }
        QTRY_VERIFY(frame.isNull());
        QCOMPARE(Alive(groups), 0);
    }

    // A large group is let go a row a slice before it goes itself.
    void disposedOneRowASlice()
    {
        TModelHost host(PID_302, false);
        QVERIFY(host.Frame);
        host.Fill();
        QPointer<TfraControllerFamily> frame = host.Frame;
        const qsizetype all = frame->findChildren<TfraKeyValueBase *>().size();
        QVERIFY(all > 100);
        frame->DisposeInSlices(kOneStepPerSlice);
        qsizetype rows = all;
        qsizetype most = 0;
        QVERIFY(PassUntil([&] {
            const qsizetype now = frame ? frame->findChildren<TfraKeyValueBase *>().size() : 0;
            most = std::max(most, rows - now);
            rows = now;
            return frame.isNull();
        }));
        QCOMPARE(most, qsizetype(1));
    }
};

QTEST_MAIN(tst_ModelFrameSlices)
#include "tst_ModelFrameSlices.moc"
