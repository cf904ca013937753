#pragma once
// A widget that paints itself onto any painter, in its own coordinates and
// without its children, as its paint event does. The scaled layout paints
// the repaints of such widgets itself (a needle's move, a spinning symbol, a
// pulsing icon): rendering its content instead first visits every widget of
// the content, hidden pages included, and does so on every frame.

class QPainter;

class IDirectPaint
{
public:
    virtual ~IDirectPaint() = default;
    virtual void PaintTo(QPainter &Painter) const = 0;
    // Makes what a first paint onto Painter would make and keep for its
    // scale (pictures rendered in the pixels they cover), without changing
    // what the widget shows; a paint onto Painter unless the widget says
    // otherwise. The scaled layout has the widgets of a part about to show
    // do this ahead (TScaledLayout::PaintAhead).
    virtual void PaintAhead(QPainter &Painter) const { PaintTo(Painter); }
};
