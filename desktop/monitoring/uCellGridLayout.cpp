#include "uCellGridLayout.h"

#include <QWidget>

#include <algorithm>

TCellGridLayout::TCellGridLayout(const QSize &cellSize, QWidget *parent)
    : QLayout(parent)
    , FCellSize(cellSize)
{
    setContentsMargins(0, 0, 0, 0);
}

TCellGridLayout::~TCellGridLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

int TCellGridLayout::ColumnsFor(int width) const
{
    const QMargins m = contentsMargins();
    const int inner = width - m.left() - m.right();
    return std::max(1, FCellSize.width() > 0 ? inner / FCellSize.width() : 1);
}

void TCellGridLayout::addItem(QLayoutItem *item)
{
    FItems.append(item);
    invalidate();
}

int TCellGridLayout::count() const
{
    return FItems.size();
}

QLayoutItem *TCellGridLayout::itemAt(int index) const
{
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

Qt::Orientations TCellGridLayout::expandingDirections() const
{
    return Qt::Horizontal;
}

bool TCellGridLayout::hasHeightForWidth() const
{
    return true;
}

int TCellGridLayout::VisibleCount() const
{
    return int(std::count_if(FItems.begin(), FItems.end(), [](QLayoutItem *item) { return !item->isEmpty(); }));
}

int TCellGridLayout::heightForWidth(int width) const
{
    const int items = VisibleCount();
    const int columns = ColumnsFor(width);
    const int rows = (items + columns - 1) / columns;
    const QMargins m = contentsMargins();
    return rows * FCellSize.height() + m.top() + m.bottom();
}

QSize TCellGridLayout::minimumSize() const
{
    // One cell; the height for a given width comes from heightForWidth().
    const QMargins m = contentsMargins();
    return FCellSize + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize TCellGridLayout::sizeHint() const
{
    // One row of all cells, as wide as it needs.
    const QMargins m = contentsMargins();
    const int items = std::max(1, VisibleCount());
    const int width = items * FCellSize.width() + m.left() + m.right();
    return QSize(width, heightForWidth(width));
}

void TCellGridLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QRect inner = rect.marginsRemoved(contentsMargins());
    const int columns = ColumnsFor(rect.width());
    const int items = VisibleCount();
    int index = 0;
    for (QLayoutItem *item : std::as_const(FItems)) {
        if (item->isEmpty())
            continue;
        const int row = index / columns;
        const int column = index % columns;
        // The last row may be shorter; each row is centred on its own.
        const int inRow = std::min(columns, items - row * columns);
        const int left = inner.left() + std::max(0, (inner.width() - inRow * FCellSize.width()) / 2);
        const QRect cell(left + column * FCellSize.width(), inner.top() + row * FCellSize.height(),
                         FCellSize.width(), FCellSize.height());
        item->setGeometry(cell);
        ++index;
    }
}
