/*
 * Places items by their rank among the non-empty ones: setGeometry() puts the nth at row n /
 * columns and column n % columns, and heightForWidth() counts rows through the same Columns(), so
 * the height a parent reserves matches the rows placed. Hidden items stay in FItems but take no
 * cell. The layout owns its items, not their widgets. Changing the items, the cell size or the
 * alignment calls invalidate(), so that cached sizes are asked for again.
 */
#include "uCellGridLayout.h"

#include <QWidget>

#include <algorithm>

TCellGridLayout::TCellGridLayout(const QSize &cellSize, QWidget *parent)
    : QLayout(parent)
    , FCellSize(cellSize)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

TCellGridLayout::~TCellGridLayout()
{
    // takeAt() returns null once the list is empty, which ends the loop; deleting an item leaves
    // its widget alive.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void TCellGridLayout::setCellSize(const QSize &size)
{
    FCellSize = size;
    invalidate();
}

void TCellGridLayout::setCentredRows(bool centred)
{
    FCentredRows = centred;
    invalidate();
}

int TCellGridLayout::Columns(int width) const
{
    const QMargins m = contentsMargins();
    const int inner = width - m.left() - m.right();
    const int step = FCellSize.width() + spacing();
    // One spacing is added because the last cell of a row has none after it: cells 100 wide, 10
    // apart, in 320 give 330 / 110 = 3, where 320 / 110 would give 2. The inner max avoids a
    // division by zero.
    return std::max(1, (inner + spacing()) / std::max(1, step));
}

void TCellGridLayout::TakeWidgets(const QSet<const QWidget *> &widgets)
{
    QList<QLayoutItem *> kept;
    kept.reserve(FItems.size());
    for (QLayoutItem *item : std::as_const(FItems)) {
        if (widgets.contains(item->widget()))
            delete item;
        else
            kept.append(item);
    }
    // Equal sizes mean that nothing was deleted. Otherwise FItems still holds deleted items until
    // it is replaced below, so nothing may read it in between.
    if (kept.size() == FItems.size())
        return;
    FItems = std::move(kept);
    invalidate();
}

void TCellGridLayout::addItem(QLayoutItem *item)
{
    FItems.append(item);
    invalidate();
}

QLayoutItem *TCellGridLayout::itemAt(int index) const
{
    // value() gives null past the end, which is how callers walking a layout know to stop.
    return FItems.value(index);
}

QLayoutItem *TCellGridLayout::takeAt(int index)
{
    if (index < 0 || index >= FItems.size())
        return nullptr;
    QLayoutItem *item = FItems.takeAt(index);
    invalidate();
    return item;
}

int TCellGridLayout::VisibleCount() const
{
    return int(std::count_if(FItems.begin(), FItems.end(), [](QLayoutItem *item) { return !item->isEmpty(); }));
}

int TCellGridLayout::heightForWidth(int width) const
{
    const int items = VisibleCount();
    const QMargins m = contentsMargins();
    if (items == 0)
        return m.top() + m.bottom();
    // Rounds up: 7 items in 3 columns make (7 + 2) / 3 = 3 rows.
    const int rows = (items + Columns(width) - 1) / Columns(width);
    return m.top() + m.bottom() + rows * FCellSize.height() + (rows - 1) * spacing();
}

QSize TCellGridLayout::minimumSize() const
{
    // One cell (none while empty); the height for a given width comes from
    // heightForWidth().
    const QMargins m = contentsMargins();
    return QSize(FCellSize.width() + m.left() + m.right(),
                 VisibleCount() ? FCellSize.height() + m.top() + m.bottom() : 0);
}

QSize TCellGridLayout::sizeHint() const
{
    // Two cells wide: the grid stands in a scroll area, whose own hint is
    // bounded anyway.
    const QMargins m = contentsMargins();
    const int width = 2 * FCellSize.width() + spacing() + m.left() + m.right();
    return QSize(width, heightForWidth(width));
}

void TCellGridLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QRect inner = rect.marginsRemoved(contentsMargins());
    const int columns = Columns(rect.width());
    const int items = VisibleCount();
    const int stepX = FCellSize.width() + spacing();
    const int stepY = FCellSize.height() + spacing();
    int index = 0;
    for (QLayoutItem *item : std::as_const(FItems)) {
        if (item->isEmpty())
            continue;
        const int row = index / columns;
        const int column = index % columns;
        int left = inner.left();
        if (FCentredRows) {
            const int inRow = std::min(columns, items - row * columns);
            // With 5 cells 100 wide, 10 apart, in 3 columns and 340 of width, the last row holds 2
            // cells, 210 wide, and starts (340 - 210) / 2 = 65 in. A row wider than the space
            // stays at the left edge.
            left += std::max(0, (inner.width() - (inRow * stepX - spacing())) / 2);
        }
        item->setGeometry(QRect(QPoint(left + column * stepX, inner.top() + row * stepY), FCellSize));
        ++index;
    }
}
