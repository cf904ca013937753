// The cell grid the dashboard and the genset list lay their boxes out in:
// where each cell goes for a width, with and without spacing and centring,
// and the height the rows take.

#include "uCellGridLayout.h"

#include <QWidget>
#include <QtTest>

class TestCellGridLayout : public QObject
{
    Q_OBJECT
private slots:
    void placesCells_data();
    void placesCells();
    void hiddenAndTakenWidgetsLeaveNoGap();
};

using Rects = QList<QRect>;

// Expected positions follow from the columns that fit: n cells need n * 100 plus the spacing
// between them. Two cells with spacing 10 need 100 + 10 + 100 = 210, so a width of 210 gives two
// columns and 209 only one. The height counts spacing between rows in the same way: 50 + 10 + 50 =
// 110.
void TestCellGridLayout::placesCells_data()
{
    QTest::addColumn<int>("spacing");
    QTest::addColumn<bool>("centred");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("items");
    QTest::addColumn<Rects>("cells");
    QTest::addColumn<int>("height");

    // Cells of 100 x 50.
    QTest::newRow("one row, at the left") << 0 << false << 350 << 3 << Rects{{0, 0, 100, 50}, {100, 0, 100, 50}, {200, 0, 100, 50}} << 50;
    QTest::newRow("wraps, at the left") << 0 << false << 250 << 3 << Rects{{0, 0, 100, 50}, {100, 0, 100, 50}, {0, 50, 100, 50}} << 100;
    QTest::newRow("spacing between cells only") << 10 << false << 210 << 3 << Rects{{0, 0, 100, 50}, {110, 0, 100, 50}, {0, 60, 100, 50}} << 110;
    QTest::newRow("spacing one short of two columns") << 10 << false << 209 << 2 << Rects{{0, 0, 100, 50}, {0, 60, 100, 50}} << 110;
    // Each row is centred by its own cells: two take 200 of 250 and start at 25, the lone third
    // one starts at (250 - 100) / 2 = 75.
    QTest::newRow("rows centred, the last one shorter") << 0 << true << 250 << 3 << Rects{{25, 0, 100, 50}, {125, 0, 100, 50}, {75, 50, 100, 50}} << 100;
    QTest::newRow("rows centred with spacing") << 10 << true << 300 << 2 << Rects{{45, 0, 100, 50}, {155, 0, 100, 50}} << 50;
    // A cell is neither shrunk to the width nor dropped: it keeps its 100 and sticks out of the
    // 60.
    QTest::newRow("narrower than a cell: one column") << 0 << false << 60 << 2 << Rects{{0, 0, 100, 50}, {0, 50, 100, 50}} << 100;
    QTest::newRow("empty") << 10 << false << 300 << 0 << Rects{} << 0;
}

void TestCellGridLayout::placesCells()
{
    QFETCH(int, spacing);
    QFETCH(bool, centred);
    QFETCH(int, width);
    QFETCH(int, items);
    QFETCH(Rects, cells);
    QFETCH(int, height);

    QWidget host;
    auto *grid = new TCellGridLayout(QSize(100, 50), &host);
    grid->setSpacing(spacing);
    grid->setCentredRows(centred);
    QList<QWidget *> boxes;
    for (int i = 0; i < items; ++i) {
        boxes << new QWidget(&host);
        grid->addWidget(boxes.last());
    }
    grid->setGeometry(QRect(0, 0, width, 1000));

    for (int i = 0; i < items; ++i)
        QCOMPARE(boxes[i]->geometry(), cells[i]);
    QCOMPARE(grid->heightForWidth(width), height);
    // The minimum is a single row even where the width needs two; the full height comes from
    // heightForWidth.
    QCOMPARE(grid->minimumSize().height(), items ? 50 : 0);
}

void TestCellGridLayout::hiddenAndTakenWidgetsLeaveNoGap()
{
    QWidget host;
    auto *grid = new TCellGridLayout(QSize(100, 50), &host);
    QList<QWidget *> boxes;
    for (int i = 0; i < 4; ++i) {
        boxes << new QWidget(&host);
        grid->addWidget(boxes.last());
    }
    boxes[1]->hide();
    grid->TakeWidgets({boxes[2]});
    QCOMPARE(grid->count(), 3);

    // A width of 200 holds exactly two cells. If the hidden or the taken box still used a cell,
    // the fourth box would wrap and the height would be 100.
    grid->setGeometry(QRect(0, 0, 200, 1000));
    QCOMPARE(boxes[0]->geometry(), QRect(0, 0, 100, 50));
    QCOMPARE(boxes[3]->geometry(), QRect(100, 0, 100, 50));
    QCOMPARE(grid->heightForWidth(200), 50);
}

QTEST_MAIN(TestCellGridLayout)
#include "tst_CellGridLayout.moc"
