#pragma once
// How one rectangle of the square gauge looks (its frame, background or
// needle): margins inside the gauge, fill and outline. A TFrame read from the
// gauge is a copy; handing one back to the gauge takes over its margins only,
// so the gauge keeps its own pictures and colours.

#include <QBrush>
#include <QMarginsF>
#include <QPen>

class TFrame
{
public:
    QMarginsF Margins;
    // Painted under the rectangle's picture; none by default.
    QBrush Fill = Qt::NoBrush;
    QPen Stroke = Qt::NoPen;

    // Takes over what a copy onto an existing part carries: the margins.
    void Assign(const TFrame &Source) { Margins = Source.Margins; }
};
