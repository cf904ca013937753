#pragma once
// A grid of equal cells filled row by row, left to right, wrapping when a row
// is full: as many cells per row as the width holds (at least one), each item
// filling its cell, the cells apart by the layout's spacing (none unless set),
// the rows at the left or each centred on its own. Its height follows the
// width, so a parent that honours height-for-width (a box layout, a resizable
// scroll area) shows every row.

#include <QLayout>
#include <QList>
#include <QSet>
#include <QSize>

class TCellGridLayout : public QLayout
{
    Q_OBJECT
public:
    explicit TCellGridLayout(const QSize &cellSize, QWidget *parent = nullptr);
    ~TCellGridLayout() override;

    QSize CellSize() const { return FCellSize; }
    void setCellSize(const QSize &size);
    // Each row centred across the width (the last one may be shorter),
    // rather than starting at the left.
    void setCentredRows(bool centred);
    // Cells per row for a width, at least one.
    int Columns(int width) const;
    // Takes these widgets out of the grid in one pass (rather than one
    // search through the grid per widget); they stay where they are.
    void TakeWidgets(const QSet<const QWidget *> &widgets);

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(FItems.size()); }
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    int VisibleCount() const;

    QSize FCellSize;
    bool FCentredRows = false;
    QList<QLayoutItem *> FItems;
};
