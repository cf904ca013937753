#pragma once
// A push button of the status panel's strips that paints itself: a rounded
// plate with a one-pixel border and the caption centred on it, in the colours
// of its look for the state it is in.
//
//   auto *button = new TPanelButton(QStringLiteral("Auto"), PanelStripButtonLook(), strip);
//
// The panel's style sheet still gives the button its box (border width and
// padding) and its font, so it keeps its size; the caption takes its text
// colour, or else the palette's button text. Drawn by the
// style sheet's own engine, each of the panel's sixteen strip buttons cost a
// fifth of a millisecond per paint at the panel's scale, and the panel is
// drawn whole whenever a genset's screen opens or its page changes.

#include "uDirectPaint.h"

#include <QColor>
#include <QPushButton>

struct TPanelButtonLook
{
    QColor Fill;
    QColor Border;
    // An invalid colour leaves the state's look as the one below it.
    QColor HoverFill;
    QColor CheckedFill;
    QColor CheckedBorder;
    QColor DisabledFill;
    QColor DisabledBorder;
    double CornerRadius = 5;
};

struct TPanelButtonColors
{
    QColor Fill;
    QColor Border;

    bool operator==(const TPanelButtonColors &) const = default;
};

// The plate's colours in a state: disabled over checked over hovered over
// the plain look, as the later of a style sheet's rules wins.
TPanelButtonColors PanelButtonColors(const TPanelButtonLook &Look, bool Enabled, bool Hovered, bool Checked);

class TPanelButton : public QPushButton, public IDirectPaint
{
    Q_OBJECT

public:
    TPanelButton(const QString &Text, const TPanelButtonLook &Look, QWidget *Parent = nullptr);

    const TPanelButtonLook &Look() const { return FLook; }
    // The caption's colour in every state; invalid (the default) for the
    // palette's button text.
    QColor TextColor() const { return FTextColor; }
    void setTextColor(const QColor &Color);
    void PaintTo(QPainter &Painter) const override;

protected:
    void paintEvent(QPaintEvent *Event) override;

private:
    TPanelButtonLook FLook;
    QColor FTextColor;
};
