/*
 * Places the layout's items in equal cells, passing over empty ones (hidden widgets) so that those
 * after them close up. Columns turns a width into a column count for both heightForWidth and
 * setGeometry, so the height asked for matches the rows laid out. The layout owns the items in
 * FItems but not their widgets, and a change to the list or the cell size calls invalidate so that
 * cached sizes are worked out again.
 */
#include "uGridFlowLayout.h"

#include <QWidget>

#include <algorithm>

TGridFlowLayout::TGridFlowLayout(QWidget *parent)
    : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(10);
}

TGridFlowLayout::~TGridFlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void TGridFlowLayout::setItemSize(const QSize &size)
{
    FItemSize = size;
    invalidate();
}

int TGridFlowLayout::Columns(int width) const
{
    const QMargins m = contentsMargins();
    const int inner = width - m.left() - m.right();
    const int step = FItemSize.width() + spacing();
    // The last column needs no gap after it, so one spacing is added before dividing: with cells
    // 440 wide and a spacing of 10, 890 gives 900 / 450 = 2 columns, 889 only 1. The inner max
    // keeps a step of zero from dividing.
    return std::max(1, (inner + spacing()) / std::max(1, step));
}

void TGridFlowLayout::TakeWidgets(const QSet<const QWidget *> &widgets)
{
    QList<QLayoutItem *> kept;
    kept.reserve(FItems.size());
    for (QLayoutItem *item : std::as_const(FItems)) {
        if (widgets.contains(item->widget()))
            delete item;
        else
            kept.append(item);
    }
    // Nothing matched, so no item was deleted and the old list still holds.
    if (kept.size() == FItems.size())
        return;
    FItems = std::move(kept);
    invalidate();
}

void TGridFlowLayout::addItem(QLayoutItem *item)
{
    FItems.append(item);
    invalidate();
}

QLayoutItem *TGridFlowLayout::itemAt(int index) const
{
    return index >= 0 && index < FItems.size() ? FItems.at(index) : nullptr;
}

QLayoutItem *TGridFlowLayout::takeAt(int index)
{
    if (index < 0 || index >= FItems.size())
        return nullptr;
    QLayoutItem *item = FItems.takeAt(index);
    invalidate();
    return item;
}

int TGridFlowLayout::VisibleCount() const
{
    return int(std::count_if(FItems.begin(), FItems.end(), [](QLayoutItem *item) { return !item->isEmpty(); }));
}

int TGridFlowLayout::heightForWidth(int width) const
{
    const int items = VisibleCount();
    const QMargins m = contentsMargins();
    if (items == 0)
        return m.top() + m.bottom();
    // Rounds up: 5 items in 2 columns give (5 + 1) / 2 = 3 rows.
    const int rows = (items + Columns(width) - 1) / Columns(width);
    return m.top() + m.bottom() + rows * FItemSize.height() + (rows - 1) * spacing();
}

QSize TGridFlowLayout::minimumSize() const
{
    const QMargins m = contentsMargins();
    return QSize(FItemSize.width() + m.left() + m.right(), VisibleCount() ? FItemSize.height() + m.top() + m.bottom() : 0);
}

QSize TGridFlowLayout::sizeHint() const
{
    const QMargins m = contentsMargins();
    const int width = 2 * FItemSize.width() + spacing() + m.left() + m.right();
    return QSize(width, heightForWidth(width));
}

void TGridFlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QRect inner = rect.marginsRemoved(contentsMargins());
    const int columns = Columns(rect.width());
    int index = 0;
    for (QLayoutItem *item : FItems) {
        if (item->isEmpty())
            continue;
        const int row = index / columns;
        const int column = index % columns;
        item->setGeometry(QRect(QPoint(inner.left() + column * (FItemSize.width() + spacing()),
                                       inner.top() + row * (FItemSize.height() + spacing())),
                                FItemSize));
        // Counts placed items only, so a hidden one takes no cell.
        ++index;
    }
}
