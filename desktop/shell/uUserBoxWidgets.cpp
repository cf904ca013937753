/*
 * Builds the parts of an input box, painting their shapes directly and leaving text and input to
 * child widgets. The framed edit watches its line edit through an event filter and switches the
 * glow with the focus, while its colours are set from outside. The callout and the error strip
 * start hidden; ShowUnder() places and shows the callout, and the strip's own button hides the
 * strip.
 */
#include "uUserBoxWidgets.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

TFramedEdit::TFramedEdit(const QString &baseName, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("rctngl") + baseName);
    setFixedHeight(32);
    setAttribute(Qt::WA_StyledBackground, false);

    FEdit = new QLineEdit(this);
    FEdit->setObjectName(QStringLiteral("edt") + baseName);
    FEdit->setFrame(false);
    FEdit->setStyleSheet(QStringLiteral(
        "QLineEdit { background: transparent; border: none; color: #FFFFFF; font-size: 14px; padding: 0 8px; }"));
    FEdit->installEventFilter(this);
    auto *row = new QHBoxLayout(this);
    // The margin of one pixel keeps the edit clear of the painted stroke.
    row->setContentsMargins(1, 1, 1, 1);
    row->addWidget(FEdit);

    FGlow = new QGraphicsDropShadowEffect(this);
    FGlow->setObjectName(QStringLiteral("glwfct") + baseName);
    // With no offset the shadow spreads evenly on all sides and so looks like a glow.
    FGlow->setOffset(0, 0);
    FGlow->setBlurRadius(12);
    FGlow->setEnabled(false);
    SetGlowColor(kGlowAtStart);
    setGraphicsEffect(FGlow);
}

// SetGlowColor() stores the colour at 0.9 alpha; making it opaque again lets the result compare
// equal to an opaque colour passed in, such as kCheckRed.
QColor TFramedEdit::GlowColor() const
{
    QColor color = FGlow->color();
    color.setAlpha(255);
    return color;
}

void TFramedEdit::SetStroke(const QColor &color)
{
    FStroke = color;
    update();
}

void TFramedEdit::SetGlowColor(const QColor &color)
{
    QColor glow = color;
    glow.setAlphaF(0.9);
    FGlow->setColor(glow);
}

// Resets only the colours; the text stays, and whether the glow shows still depends on the focus.
void TFramedEdit::ResetLook()
{
    SetStroke(kStrokeAtRest);
    SetGlowColor(kGlowAtStart);
}

void TFramedEdit::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(FStroke, 1));
    painter.setBrush(QColor(0x14, 0x17, 0x1C));
    // The inset of half a pixel puts the one-pixel stroke right on the outermost pixels instead of
    // half outside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

// The focus goes to the inner edit, not to this widget, so it has to be watched there. The event
// itself is passed on.
bool TFramedEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FEdit) {
        if (event->type() == QEvent::FocusIn)
            FGlow->setEnabled(true);
        else if (event->type() == QEvent::FocusOut)
            FGlow->setEnabled(false);
    }
    return QWidget::eventFilter(watched, event);
}

TCalloutPanel::TCalloutPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("CalloutPanel1");
    setFixedSize(Width, Height);
    // The bubble lies over the fields below the one it points at: clicks go
    // through to them (entering one hides the bubble).
    setAttribute(Qt::WA_TransparentForMouseEvents);
    FLabel1 = new QLabel(this);
    FLabel1->setObjectName("Label1");
    FLabel1->setWordWrap(true);
    FLabel1->setAlignment(Qt::AlignCenter);
    FLabel1->setStyleSheet(QStringLiteral("QLabel { color: #FFFFFF; font-size: 13px; background: transparent; }"));
    FLabel1->setGeometry(8, 14, Width - 16, Height - 20);
    hide();
}

// An edit at (20, 50) in the parent with height 32 puts the panel at (28, 82). As the tip is at x
// 26 in the panel, it points at x 54. With no edit or no parent the panel appears where it last
// was.
void TCalloutPanel::ShowUnder(QWidget *edit, const QString &message)
{
    FLabel1->setText(message);
    if (edit && parentWidget()) {
        const QPoint bottomLeft = edit->mapTo(parentWidget(), QPoint(0, edit->height()));
        move(bottomLeft.x() + 8, bottomLeft.y());
    }
    show();
    raise();
}

void TCalloutPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(0.5, 8.5, Width - 1, Height - 9), 6, 6);
    QPainterPath tip;
    tip.moveTo(18, 9);
    tip.lineTo(26, 0.5);
    tip.lineTo(34, 9);
    tip.closeSubpath();
    // The tip's base at y 9 overlaps the body, which starts at 8.5, so the union has a single
    // outline with no line between them.
    path = path.united(tip);
    painter.setPen(QPen(QColor(0xE5, 0x39, 0x35), 1));
    painter.setBrush(QColor(0x3A, 0x1F, 0x22));
    painter.drawPath(path);
}

TErrorStrip::TErrorStrip(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("lytErrorMessage");
    setFixedHeight(Height);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 6, 0);
    FlblErrorMessage = new QLabel(this);
    FlblErrorMessage->setObjectName("lblErrorMessage");
    FlblErrorMessage->setAlignment(Qt::AlignCenter);
    FlblErrorMessage->setWordWrap(true);
    FlblErrorMessage->setStyleSheet(
        QStringLiteral("QLabel { color: #9B472C; font-weight: bold; font-size: 13px; background: transparent; }"));
    // The stretch gives the label all the width that the fixed-size button leaves.
    row->addWidget(FlblErrorMessage, 1);
    FButton1 = new QToolButton(this);
    FButton1->setObjectName("Button1");
    FButton1->setText(QStringLiteral("✕"));
    FButton1->setCursor(Qt::PointingHandCursor);
    FButton1->setFixedSize(22, 22);
    FButton1->setStyleSheet(QStringLiteral("QToolButton { color: #9B472C; background: transparent; border: none; "
                                          "font-size: 13px; } QToolButton:hover { background: #F5C4B4; "
                                          "border-radius: 11px; }"));
    row->addWidget(FButton1);
    // Hiding keeps the label's text; it is not cleared.
    connect(FButton1, &QToolButton::clicked, this, &QWidget::hide);
    hide();
}

void TErrorStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xFF, 0xD8, 0xCC));
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
}
