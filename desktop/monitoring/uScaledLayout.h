#pragma once
// A layout that lays its content out for at least a design size and shows
// it scaled down, each axis on its own, when it has less room; with more
// room the content keeps its scale and gets the room.
//
//   auto *scaled = new TScaledLayout(content, [](QSize Room) { return PanelDesignSize(Room); }, parent);
//
// At or above the design size the content is an ordinary child. Below it,
// the content is drawn through a graphics view with a scaling transform, so
// it keeps working: clicks, keys, menus and tooltips reach the right child.
// Popups opened from inside place themselves with MapToGlobal().
//
// Moving the content into the view or out of it styles all of it again
// (tens of milliseconds for the status panel). A content in the view whose
// window grows to room enough while the layout is hidden (a window
// maximized with the panel's page not shown) moves out in a pass of the
// event loop of its own after the one that repaints the window at its new
// size, not in the layout's next show.

#include <QImage>
#include <QList>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include <functional>

class QGraphicsProxyWidget;
class QGraphicsScene;
class QGraphicsView;
class TSlicedJob;
enum class TSliceStep;

class TScaledLayout : public QWidget
{
    Q_OBJECT

public:
    // The size the content is laid out at for the room the layout has.
    using TDesignSizeRule = std::function<QSize(QSize Room)>;

    TScaledLayout(QWidget *Content, TDesignSizeRule DesignSize, QWidget *Parent = nullptr);
    ~TScaledLayout() override;

    QWidget *Content() const { return FContent; }
    // The size the content is laid out at now.
    QSize DesignSize() const;
    // The scale of each axis: room / design size, 1 with room enough.
    QSizeF Scale() const;
    bool IsScaled() const { return FProxy != nullptr; }
    // Where a point of a widget inside the content lies on the screen.
    QPoint MapToGlobal(const QWidget *Inner, const QPoint &At) const;
    // After a change that repaints most of the content (another page
    // shown): while scaled, all of it is drawn again at once, in the view's
    // next paint, instead of its changed parts reaching the view one by one.
    void RedrawWhole();
    // Has each widget of Part that paints itself (IDirectPaint) and would
    // show with it make ahead what its first paint at the content's scale
    // would (the pictures it keeps for that scale), one widget per pass of
    // the event loop while the layout shows; a part brought forward later
    // is then drawn without making them all in one paint. Nothing shows.
    void PaintAhead(QWidget *Part);
    bool IsPaintingAhead() const { return !FAhead.isEmpty(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return QSize(0, 0); }

protected:
    bool event(QEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void showEvent(QShowEvent *Event) override;
    void hideEvent(QHideEvent *Event) override;

private:
    bool IsShownTooSmall() const;
    void Place();
    void Embed();
    void Release();
    // Out of the view while hidden, once the window has room for the content.
    void ReleaseWhileHidden();
    void StartPaintingAhead();
    TSliceStep PaintNextAhead();
    // Device pixels per unit of the content as it is drawn now.
    QSizeF DeviceScale() const;

    QPointer<QWidget> FContent;
    TDesignSizeRule FDesignSize;
    QGraphicsScene *FScene = nullptr;
    QGraphicsView *FView = nullptr;
    QGraphicsProxyWidget *FProxy = nullptr;
    QList<QPointer<QWidget>> FAhead;
    TSlicedJob *FAheadJob = nullptr;
    TSlicedJob *FReleaseJob = nullptr;
    QPointer<QWidget> FWatchedWindow; // whose resizes may give the content room
    QImage FAheadCanvas; // what the widgets paint ahead onto, kept while they do
};
