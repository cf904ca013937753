#pragma once
// Stand styles and style books: the looks a frame stand gives to the frames
// it shows. A style is plain data; BuildStandStyle() turns it into widgets.
//
// Every build has a root widget named after the style and a widget named
// "container" that receives the frame (the root itself when the style has no
// separate container). Named parts ("background", "content_background",
// "header", "lblHeader", "CloseButton", "footer", "background-btnsave",
// "SaveButton"/"DeleteButton") can be found with findChild().

#include <QEasingCurve>
#include <QList>
#include <QSize>
#include <QString>

#include <memory>

class QWidget;

// Where a widget of the build sits in its parent.
enum class TStandAlign {
    Contents, // fills the parent
    Center,   // keeps its size, centred
    Top,      // full width, keeps its height, at the top
};

// A float animation of a style, run by the stand when a frame is shown
// ("OnShow*") or hidden ("OnHide*"). Only the opacity is animated.
struct TStandAnimation
{
    QString Name;        // e.g. "OnShowFadeIn"
    qreal StartValue = 0;
    qreal StopValue = 1;
    int DurationMs = 1000;
    QEasingCurve::Type Easing = QEasingCurve::OutCubic;
};

enum class TStandKind {
    Layout,   // a bare layout, optionally holding a sized "container"
    Veiled,   // white veil over the parent plus a shadowed "container"
    LightBox, // veil plus a black box with header, close button, footer button
};

struct TStandStyle
{
    QString Name;
    TStandKind Kind = TStandKind::Layout;

    // Layout: the root's placement, size and starting opacity.
    TStandAlign Align = TStandAlign::Contents;
    QSize Size;
    qreal Opacity = 1;

    // Layout and Veiled: a separate "container" of this size and placement
    // inside the root (Layout without it puts the frame into the root).
    bool HasContainer = false;
    TStandAlign ContainerAlign = TStandAlign::Contents;
    QSize ContainerSize;

    // LightBox: the black box and its texts.
    QSize ContentSize;
    int ContainerWidth = 0; // 0: the container takes the box's full width
    QString HeaderText;
    QString ButtonName;     // "SaveButton" or "DeleteButton"; empty: no button
    QString ButtonText;
    bool FooterVisible = true;

    QList<TStandAnimation> Animations;

    // The builders of the styles the program uses.
    static TStandStyle LightBox(const QString &name, QSize contentSize, const QString &headerText,
                                const QString &buttonName, const QString &buttonText);
    static TStandStyle VeiledContainer(const QString &name, TStandAlign containerAlign,
                                       QSize containerSize);
    static TStandStyle FadeInLayout(const QString &name, TStandAlign align, QSize size);
    static TStandStyle FadeInContainer(const QString &name, QSize containerSize);

    // The one-second cubic fade-in of the list styles.
    static TStandAnimation FadeIn();
};

// A named collection of stand styles; names are looked up ignoring case.
class TStyleBook
{
public:
    TStyleBook() = default;
    TStyleBook(const QString &name, const QList<TStandStyle> &styles);

    QString Name() const { return FName; }
    const QList<TStandStyle> &Styles() const { return FStyles; }
    // The style of that name, or nullptr.
    const TStandStyle *FindStyle(const QString &styleName) const;

private:
    QString FName;
    QList<TStandStyle> FStyles;
};

using TStyleBookPtr = std::shared_ptr<const TStyleBook>;

// Builds the widgets of a style (hidden, without parent). A null style gives
// the plain layout: a widget named "container" that is its own root.
QWidget *BuildStandStyle(const TStandStyle *style);

// The widget of a build that receives the frame.
QWidget *StandContainerOf(QWidget *root);
