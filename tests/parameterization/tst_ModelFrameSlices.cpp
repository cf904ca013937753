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
        QVERIFY(PassUntil([&] {
            const qsizetype now = frame->findChildren<TfraKeyValueBase *>().size();
            most = std::max(most, now - rows);
            rows = now;
            return !built.isEmpty();
        }));
        QVERIFY(frame->IsBuilt());
        QCOMPARE(rows, RowCount(frame));
        QCOMPARE(most, qsizetype(1));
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
