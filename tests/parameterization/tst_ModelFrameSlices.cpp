#include "ModelFrameHost.h"

#include <QKeyEvent>
#include <QImage>
#include <QLineEdit>
#include <QScrollArea>
#include <QPointer>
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

// Runs the event loop a pass at a time until Done holds (at most 1000
// passes): a wait of some milliseconds could see a whole build through.
bool PassUntil(const std::function<bool()> &Done)
{
    for (int pass = 0; pass < 1000 && !Done(); ++pass)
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

        TBodyPage page {Qt::Alignment()};
        auto *frame = qobject_cast<TfraControllerFamily *>(
            CreateModelFrameInSlices(TProduct_ID(product), page.get(), VersionBlock(valid), kOneStepPerSlice));
        QVERIFY(frame);
        QSignalSpy built(frame, &TfraParamsController::Built);
        // Nothing is made before the event loop runs.
        QVERIFY(!frame->IsBuilt());
        QVERIFY(frame->RegGroupList().isEmpty());
        QCoreApplication::processEvents();
        QVERIFY(frame->RegGroupList().size() < groups);
        QVERIFY(built.wait(10000));
        QCOMPARE(built.size(), 1);
        QVERIFY(frame->IsBuilt());
        QCOMPARE(frame->Product_ID(), atOnce.Frame->Product_ID());
        QCOMPARE(Shape(frame), Shape(atOnce.Frame));
        for (TRegGroupKind kind : ModelGroups(frame->Model(), valid))
            QCOMPARE(frame->Group(kind)->parentWidget()->objectName(), QStringLiteral("lytMain"));

        // Filled, it describes, shows and sends what the other does.
        page.Show(frame, 1280, 800);
        frame->setRegMinList(Words(atOnce.Lists.Min));
        frame->setRegMaxList(Words(atOnce.Lists.Max));
        frame->setRegValuesList(Words(atOnce.Lists.Values));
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
        QCOMPARE(built.size(), 1);

        // And its page looks the same, row for row.
        QCOMPARE(Picture(frame), Picture(atOnce.Frame));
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
            CreateModelFrameInSlices(TProduct_ID(product), page.get(), VersionBlock(valid), kOneStepPerSlice);
        page.Show(frame, 1280, 800); // as the screen holds it while it builds
        QSignalSpy built(frame, &TfraParamsController::Built);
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
            return !built.isEmpty();
        }));
        QVERIFY(frame->IsBuilt());
        QCOMPARE(rows, RowCount(frame));
        QCOMPARE(most, qsizetype(1));
        QCOMPARE(inGroups, RowCount(frame));
        QCOMPARE(mostMoved, qsizetype(1));
    }

    // Filled in slices, a built frame holds what a fill at once gives it,
    // a row a slice, and is being filled (the rules wait) until Filled.
    void filledInSlicesAsAtOnce_data() { AddVariantColumns(); }
    void filledInSlicesAsAtOnce()
    {
        QFETCH(int, product);
        QFETCH(bool, valid);
        TModelHost atOnce(TProduct_ID(product), valid);
        QVERIFY(atOnce.Frame);
        atOnce.Fill();
        TModelHost sliced(TProduct_ID(product), valid);
        sliced.Frame->setRegMinList(Words(sliced.Lists.Min));
        sliced.Frame->setRegMaxList(Words(sliced.Lists.Max));
        QSignalSpy filled(sliced.Frame, &TfraParamsController::Filled);
        sliced.Frame->FillInSlices(Words(sliced.Lists.Values), kOneStepPerSlice);
        QVERIFY(sliced.Frame->GetIsUpdatingController());
        QVERIFY(sliced.Frame->GetRegPropertyList().isEmpty()); // nothing before the event loop runs
        qsizetype described = 0;
        qsizetype most = 0;
        QVERIFY(PassUntil([&] {
            const qsizetype now = sliced.Frame->GetRegPropertyList().size();
            most = std::max(most, now - described);
            described = now;
            if (filled.isEmpty() && !sliced.Frame->GetIsUpdatingController())
                return true; // the rules ran before the end: fails below
            return !filled.isEmpty();
        }));
        QCOMPARE(filled.size(), 1);
        QCOMPARE(filled.first().first().toBool(), true);
        QCOMPARE(most, qsizetype(1));
        QVERIFY(!sliced.Frame->GetIsUpdatingController());
        QCOMPARE(described, atOnce.Frame->GetRegPropertyList().size());
        for (int k = 0; k < described; ++k)
            QVERIFY2(SameDescription(sliced.Frame->GetRegPropertyList().at(k), atOnce.Frame->GetRegPropertyList().at(k)),
                     qPrintable(QString::number(k + 1)));
        for (TRegGroupKind kind : ModelGroups(sliced.Frame->Model(), valid))
            QCOMPARE(sliced.Group(kind)->isVisibleTo(sliced.Frame), atOnce.Group(kind)->isVisibleTo(atOnce.Frame));
        QCOMPARE(sliced.Send(), atOnce.Send());
        QTest::qWait(20); // both pages' queued work (their rows' showing) done
        QCOMPARE(Picture(sliced.Frame), Picture(atOnce.Frame));
    }

    // A fill that cannot describe a parameter (a limit list too short)
    // ends with Filled(false), the rules having run, as a fill at once
    // throws after them.
    void failedFillInSlices()
    {
        TModelHost host(PID_12, true);
        QVERIFY(host.Frame);
        FakeParamLists lists = host.Lists;
        lists.Max.resize(lists.Values.size() - 1);
        host.Frame->setRegMinList(Words(lists.Min));
        host.Frame->setRegMaxList(Words(lists.Max));
        QSignalSpy filled(host.Frame, &TfraParamsController::Filled);
        host.Frame->FillInSlices(Words(lists.Values), 8);
        QVERIFY(filled.wait(10000));
        QCOMPARE(filled.size(), 1);
        QCOMPARE(filled.first().first().toBool(), false);
        QVERIFY(!host.Frame->GetIsUpdatingController());
    }

    // Let go in the middle of a fill: no Filled, and the frame is freed.
    void disposedMidFill()
    {
        TModelHost host(PID_302, false);
        QVERIFY(host.Frame);
        QPointer<TfraControllerFamily> frame = host.Frame;
        frame->setRegMinList(Words(host.Lists.Min));
        frame->setRegMaxList(Words(host.Lists.Max));
        QSignalSpy filled(frame.data(), &TfraParamsController::Filled);
        frame->FillInSlices(Words(host.Lists.Values), kOneStepPerSlice);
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
        TfraParamsController *frame = CreateModelFrameInSlices(PID_302, page.get(), VersionBlock(false), 8);
        QString typedWhenBuilt;
        connect(frame, &TfraParamsController::Built, edit, [&] { typedWhenBuilt = edit->text(); });
        QCoreApplication::postEvent(edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")));
        QTRY_VERIFY_WITH_TIMEOUT(frame->IsBuilt(), 10000);
        QCOMPARE(typedWhenBuilt, QStringLiteral("a"));
    }

    // Let go in the middle of its build: no more groups, no Built, and the
    // frame and what it made are freed.
    void disposedMidBuild()
    {
        TBodyPage page;
        QPointer<TfraParamsController> frame =
            CreateModelFrameInSlices(PID_302, page.get(), VersionBlock(false), kOneStepPerSlice);
        QSignalSpy built(frame.data(), &TfraParamsController::Built);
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
        TfraParamsController *frame = CreateModelFrameInSlices(PID_302, page.get(), VersionBlock(false), kOneStepPerSlice);
        bool built = false;
        connect(frame, &TfraParamsController::Built, page.get(), [&] { built = true; });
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
