#include "uRepaintAsOne.h"

#include <QGridLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// What reaches a widget: its own repaint requests, and the paints with the
// region each covered.
class TWatch : public QObject
{
public:
    explicit TWatch(QWidget *Widget) { Widget->installEventFilter(this); }
    int Requests = 0;
    QRegion Painted;
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (Event->type() == QEvent::UpdateLater)
            ++Requests;
        else if (Event->type() == QEvent::Paint)
            Painted += static_cast<QPaintEvent *>(Event)->region();
        return false;
    }
};

// Asks for another paint during its first one.
class TAsksAgain : public QWidget
{
public:
    using QWidget::QWidget;
    int Paints = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (++Paints == 1)
            update();
    }
};

// A hidden part of a grid of labels in a shown window, beside a hidden
// label of its own.
struct TScene
{
    QWidget Window;
    QWidget *Part = new QWidget(&Window);
    QLabel *Outside = new QLabel(QStringLiteral("outside"), &Window);
    QList<QLabel *> Cells;

    TScene()
    {
        auto *layout = new QVBoxLayout(&Window);
        layout->addWidget(Part);
        layout->addWidget(Outside);
        auto *grid = new QGridLayout(Part);
        for (int k = 0; k < 12; ++k) {
            auto *cell = new QLabel(QString::number(k), Part);
            grid->addWidget(cell, k / 4, k % 4);
            Cells.append(cell);
        }
        Part->hide();
        Outside->hide();
        Window.resize(300, 200);
        Window.show();
    }
};

} // namespace

class tst_RepaintAsOne : public QObject
{
    Q_OBJECT

private slots:
    // Its widgets' own requests never arrive, and all of it paints.
    void thePartPaintsWithoutItsWidgetsRequests()
    {
        TScene scene;
        QVERIFY(QTest::qWaitForWindowExposed(&scene.Window));
        std::vector<std::unique_ptr<TWatch>> cells;
        for (QLabel *cell : scene.Cells)
            cells.push_back(std::make_unique<TWatch>(cell));
        TWatch part(scene.Part);

        scene.Part->show();
        RepaintAsOne(scene.Part);
        QTRY_VERIFY(std::all_of(cells.cbegin(), cells.cend(), [](const auto &c) { return !c->Painted.isEmpty(); }));
        QTRY_VERIFY(part.Painted.contains(scene.Part->rect()));
        QCOMPARE(part.Requests, 0);
        for (size_t k = 0; k < cells.size(); ++k) {
            QCOMPARE(cells[k]->Requests, 0);
            QVERIFY(cells[k]->Painted.contains(scene.Cells[qsizetype(k)]->rect()));
        }
    }

    // A widget outside the part that shows with it keeps its own request,
    // and once the part's requests have arrived, later ones go through.
    void onlyThePartsRequestsOfThatShowAreDropped()
    {
        TScene scene;
        QVERIFY(QTest::qWaitForWindowExposed(&scene.Window));
        TWatch outside(scene.Outside);
        TWatch cell(scene.Cells.first());

        scene.Part->show();
        scene.Outside->show();
        RepaintAsOne(scene.Part);
        QTRY_COMPARE(outside.Requests, 1);
        QTRY_VERIFY(!outside.Painted.isEmpty());
        QCOMPARE(cell.Requests, 0);

        scene.Part->hide();
        scene.Part->show();
        QTRY_COMPARE(cell.Requests, 1);
    }

    // A widget of the part that asks to be painted again while it paints,
    // before the show's requests have all arrived, is painted again.
    void aRequestMadeInAPaintGoesThrough()
    {
        TScene scene;
        QVERIFY(QTest::qWaitForWindowExposed(&scene.Window));
        auto *again = new TAsksAgain(scene.Part);
        scene.Part->layout()->addWidget(again);

        scene.Part->show();
        RepaintAsOne(scene.Part);
        QTRY_VERIFY(again->Paints >= 2);
    }

    // A part that goes before the event loop runs leaves nothing behind.
    void aPartDeletedBeforeTheLoopRuns()
    {
        TScene scene;
        QVERIFY(QTest::qWaitForWindowExposed(&scene.Window));
        TWatch outside(scene.Outside);
        QPointer<QWidget> part = scene.Part;
        part->show();
        RepaintAsOne(part);
        delete part;
        RepaintAsOne(nullptr);
        scene.Outside->show();
        QTRY_COMPARE(outside.Requests, 1);
        QTRY_VERIFY(!outside.Painted.isEmpty());
    }
};

QTEST_MAIN(tst_RepaintAsOne)
#include "tst_RepaintAsOne.moc"
