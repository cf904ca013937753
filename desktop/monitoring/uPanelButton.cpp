#include "uPanelButton.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>

TPanelButtonColors PanelButtonColors(const TPanelButtonLook &Look, bool Enabled, bool Hovered, bool Checked)
{
    TPanelButtonColors colors {Look.Fill, Look.Border};
    const auto over = [&colors](const QColor &Fill, const QColor &Border) {
        if (Fill.isValid())
            colors.Fill = Fill;
        if (Border.isValid())
            colors.Border = Border;
    };
    if (Hovered)
        over(Look.HoverFill, QColor());
    if (Checked)
        over(Look.CheckedFill, Look.CheckedBorder);
    if (!Enabled)
        over(Look.DisabledFill, Look.DisabledBorder);
    return colors;
}

TPanelButton::TPanelButton(const QString &Text, const TPanelButtonLook &Look, QWidget *Parent)
    : QPushButton(Text, Parent), FLook(Look)
{
    setAttribute(Qt::WA_Hover); // repainted as the pointer comes and goes
}

void TPanelButton::setTextColor(const QColor &Color)
{
    if (FTextColor == Color)
        return;
    FTextColor = Color;
    update();
}

void TPanelButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintTo(painter);
}

void TPanelButton::PaintTo(QPainter &Painter) const
{
    const TPanelButtonColors colors = PanelButtonColors(FLook, isEnabled(), underMouse(), isChecked());
    Painter.save();
    Painter.setRenderHint(QPainter::Antialiasing);
    Painter.setPen(QPen(colors.Border, 1));
    Painter.setBrush(colors.Fill);
    const double radius = FLook.CornerRadius - 0.5; // along the middle of the border
    Painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);

    // The caption in the box the style sheet gives (less its border and
    // padding), in its colour or the palette's button text of the state.
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect caption = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const QPalette::ColorGroup group = !isEnabled()      ? QPalette::Disabled
                                       : isActiveWindow() ? QPalette::Active
                                                          : QPalette::Inactive;
    Painter.setPen(FTextColor.isValid() ? FTextColor : palette().color(group, QPalette::ButtonText));
    Painter.setFont(font());
    Painter.drawText(caption, Qt::AlignCenter | Qt::TextShowMnemonic, text());
    if (hasFocus()) {
        // As the style marks a focused button (after a key moved the focus).
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = caption;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &Painter, this);
    }
    Painter.restore();
}
