#pragma once
// A grid of equal cells filled row by row, left to right, wrapping when a row
// is full: as many columns as the width holds (at least one), each cell of
// the item size. The layout's height follows the number of rows, so inside
// a scroll area the grid scrolls over all of them.

#include <QLayout>
#include <QList>
#include <QSet>
#include <QSize>

class TGridFlowLayout : public QLayout
{
public:
    explicit TGridFlowLayout(QWidget *parent = nullptr);
    ~TGridFlowLayout() override;

    QSize ItemSize() const { return FItemSize; }
    void setItemSize(const QSize &size);

    int Columns(int width) const;
    // Takes these widgets out of the grid in one pass (rather than one
    // search through the grid per widget); they stay where they are.
    void TakeWidgets(const QSet<const QWidget *> &widgets);

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(FItems.size()); }
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    int VisibleCount() const;

    QList<QLayoutItem *> FItems;
    QSize FItemSize {440, 486};
};
