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

#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include <functional>

class QGraphicsProxyWidget;
class QGraphicsScene;
class QGraphicsView;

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
    // shown): while scaled, all of it is drawn again at once, straight into
    // the view's copy of it, instead of the changed part being drawn into a
    // picture of its own as large and then copied.
    void RedrawWhole();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return QSize(0, 0); }

protected:
    bool event(QEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void showEvent(QShowEvent *Event) override;

private:
    bool IsShownTooSmall() const;
    void Place();
    void Embed();
    void Release();

    QPointer<QWidget> FContent;
    TDesignSizeRule FDesignSize;
    QGraphicsScene *FScene = nullptr;
    QGraphicsView *FView = nullptr;
    QGraphicsProxyWidget *FProxy = nullptr;
};
