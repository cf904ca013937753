#pragma once
// A grid of equal cells filled row by row: as many cells per row as the
// width holds (at least one), each item filling its cell, the rows
// centred across the width. Its height follows the width, so a parent that
// honours height-for-width (a box layout, a resizable scroll area) shows
// every row.

#include <QLayout>
#include <QList>
#include <QSize>

class TCellGridLayout : public QLayout
{
    Q_OBJECT
public:
    explicit TCellGridLayout(const QSize &cellSize, QWidget *parent = nullptr);
    ~TCellGridLayout() override;

    QSize CellSize() const { return FCellSize; }
    // Cells per row for a width, at least one.
    int ColumnsFor(int width) const;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    int VisibleCount() const;

    QSize FCellSize;
    QList<QLayoutItem *> FItems;
};
