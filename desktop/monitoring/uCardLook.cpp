#include "uCardLook.h"

#include "Frame.Genset.Value.h"
#include "uShapes.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionToolButton>

#include <algorithm>

namespace {

const QColor kMutedText = QColor::fromRgb(0x9AA3B2);
const QColor kDigit = QColor::fromRgb(0x23B3FF);

void FillRoundedTop(QPainter &Painter, const QRectF &Area, double Radius, const QColor &Fill)
{
    QPainterPath path;
    path.moveTo(Area.left(), Area.bottom());
    path.lineTo(Area.left(), Area.top() + Radius);
    path.arcTo(QRectF(Area.left(), Area.top(), 2 * Radius, 2 * Radius), 180, -90);
    path.lineTo(Area.right() - Radius, Area.top());
    path.arcTo(QRectF(Area.right() - 2 * Radius, Area.top(), 2 * Radius, 2 * Radius), 90, -90);
    path.lineTo(Area.right(), Area.bottom());
    path.closeSubpath();
    Painter.fillPath(path, Fill);
}

// The card's panel: a rounded rectangle of the body's colour inside a line
// of one pixel.
void PaintPanel(QPainter &Painter, const QSize &Size)
{
    Painter.save();
    Painter.setRenderHint(QPainter::Antialiasing);
    Painter.setPen(QPen(CardLook::Line, 1));
    Painter.setBrush(CardLook::Body);
    Painter.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(Size)).adjusted(0.5, 0.5, -0.5, -0.5), CardLook::CornerRadius,
                            CardLook::CornerRadius);
    Painter.restore();
}

// A corner of the panel lies within this many pixels of both its sides; the
// panel drawn in pieces draws it as the corner of a small panel of this
// side.
constexpr int kPanelCorner = CardLook::CornerRadius + 2;
constexpr int kPanelPieceSide = 2 * kPanelCorner + 4;

// The same panel, pixel for pixel where the painter maps whole pixels one
// to one: its straight line and its inside are plain fills, and only the
// corners are traced, each as the same corner of a small panel (tracing the
// antialiased line around a whole card cost most of its paint).
void PaintPanelInPieces(QPainter &Painter, const QSize &Size)
{
    const int w = Size.width();
    const int h = Size.height();
    constexpr int c = kPanelCorner;
    Painter.fillRect(QRect(1, c, w - 2, h - 2 * c), CardLook::Body);
    Painter.fillRect(QRect(c, 1, w - 2 * c, c - 1), CardLook::Body);
    Painter.fillRect(QRect(c, h - c, w - 2 * c, c - 1), CardLook::Body);
    Painter.fillRect(QRect(c, 0, w - 2 * c, 1), CardLook::Line);
    Painter.fillRect(QRect(c, h - 1, w - 2 * c, 1), CardLook::Line);
    Painter.fillRect(QRect(0, c, 1, h - 2 * c), CardLook::Line);
    Painter.fillRect(QRect(w - 1, c, 1, h - 2 * c), CardLook::Line);
    constexpr int side = kPanelPieceSide;
    const QPoint pieces[] = {{0, 0}, {w - side, 0}, {0, h - side}, {w - side, h - side}};
    const QRect corners[] = {{0, 0, c, c}, {w - c, 0, c, c}, {0, h - c, c, c}, {w - c, h - c, c, c}};
    for (int i = 0; i < 4; ++i) {
        Painter.save();
        Painter.setClipRect(corners[i], Qt::IntersectClip);
        Painter.translate(pieces[i]);
        PaintPanel(Painter, QSize(side, side));
        Painter.restore();
    }
}

// As wide as a clock text gets: every field of two digits, each the widest
// digit of the font.
QString WidestClockText(const QFontMetrics &Metrics)
{
    QChar widest = QLatin1Char('0');
    for (char digit = '1'; digit <= '9'; ++digit)
        if (Metrics.horizontalAdvance(QLatin1Char(digit)) > Metrics.horizontalAdvance(widest))
            widest = QLatin1Char(digit);
    const QString two(2, widest);
    return QStringLiteral("Data e hora: %1/%1/%1 - %1:%1:%1").arg(two);
}

} // namespace

const QList<TCardLabelLook> &CardLabelLooks()
{
    static const QList<TCardLabelLook> looks = {
        {.Name = "lblGensetName", .Color = Qt::white, .PixelSize = 15, .Bold = true},
        {.Name = "lbl_faults_alarms_count", .Color = Qt::white, .PixelSize = 9, .Bold = true},
        {.Name = "lblNoGensetConnected", .Color = kMutedText, .PixelSize = 16},
        {.Name = "lblOffline", .Color = kMutedText, .PixelSize = 16},
        {.Name = "lblNoFaultsOrWarnings", .Color = kMutedText, .PixelSize = 14},
        {.Name = "Label1", .Color = QColor::fromRgb(0xC9D1DC), .PixelSize = 12},
        {.Name = "lblCooling", .Color = QColor::fromRgb(0x8FD8FF), .PixelSize = 12, .Bold = true},
        // The readouts' captions, button captions and hour-meter colons.
        {.Name = "lblValueName", .Color = kValueCaptionColor},
        {.Name = "lblButton", .Color = Qt::white},
        {.Name = "lblColon1", .Color = kDigit, .PixelSize = 18, .Bold = true},
        {.Name = "lblColon2", .Color = kDigit, .PixelSize = 18, .Bold = true},
    };
    return looks;
}

void ApplyCardLook(QWidget *Card)
{
    QFont font = Card->font();
    font.setFamilies({QStringLiteral("Segoe UI"), QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans")});
    Card->setFont(font);
    QPalette palette = Card->palette();
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, CardLook::Text);
    Card->setPalette(palette);
    for (const TCardLabelLook &look : CardLabelLooks())
        for (QLabel *label : Card->findChildren<QLabel *>(QString::fromLatin1(look.Name)))
            SetLabelLook(label, look.Color, look.PixelSize, look.Bold);
}

QString CardThemedStyleSheet()
{
    QString sheet;
    for (const TCardLabelLook &look : CardLabelLooks()) {
        sheet += QStringLiteral("QLabel#%1 { color: %2;").arg(QLatin1String(look.Name), look.Color.name());
        if (look.PixelSize > 0)
            sheet += QStringLiteral(" font-size: %1px;").arg(look.PixelSize);
        if (look.Bold)
            sheet += QStringLiteral(" font-weight: bold;");
        sheet += QStringLiteral(" background: transparent; }\n");
    }
    sheet += QStringLiteral("#lstbx_faults_warnings { background: transparent; border: none; }\n");
    return sheet;
}

bool CardBodyInteriorHolds(const QSize &BodySize, const QRect &Area)
{
    // The border's pixel and the antialiased edge next to it, with one more
    // to spare; the corners' arcs reach the radius in from each side.
    constexpr int edge = 2;
    constexpr int corner = CardLook::CornerRadius + edge;
    const QRect across(edge, corner, BodySize.width() - 2 * edge, BodySize.height() - 2 * corner);
    const QRect down(corner, edge, BodySize.width() - 2 * corner, BodySize.height() - 2 * edge);
    return CardLook::Body.alpha() == 255 && (across.contains(Area) || down.contains(Area));
}

QRegion CardBodyOpaqueArea(const QSize &BodySize)
{
    // The line and the inside are of opaque colours; only the corners'
    // arcs leave pixels partly or wholly uncovered.
    constexpr int c = kPanelCorner;
    if (CardLook::Body.alpha() != 255 || CardLook::Line.alpha() != 255 || BodySize.width() <= 2 * c ||
        BodySize.height() <= 2 * c)
        return {};
    return QRegion(0, c, BodySize.width(), BodySize.height() - 2 * c) +
           QRegion(c, 0, BodySize.width() - 2 * c, BodySize.height());
}

void TCardBody::paintEvent(QPaintEvent *Event)
{
    QPainter painter(this);
    // A readout's repaint asks for a piece of the body well inside its
    // border and corners: there the rounded panel is the body's colour in
    // every pixel, which a plain fill gives without tracing the outline.
    if (CardBodyInteriorHolds(size(), Event->rect())) {
        painter.fillRect(Event->rect(), CardLook::Body);
        return;
    }
    if (PaintsPixelForPixel(painter) && width() > 2 * kPanelPieceSide && height() > 2 * kPanelPieceSide) {
        PaintPanelInPieces(painter, size());
        return;
    }
    PaintPanel(painter, size());
}

void TCardHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The body's border stays visible around the bar: its corners follow
    // the body's, one pixel in.
    FillRoundedTop(painter, QRectF(rect()).adjusted(0, 0, 0, -1), CardLook::CornerRadius - 1, CardLook::HeaderBar);
    painter.fillRect(QRect(0, height() - 1, width(), 1), CardLook::Line);
}

TCardToolButton::TCardToolButton(QWidget *Parent, double CornerRadius) : QToolButton(Parent), FCornerRadius(CornerRadius)
{
    setAttribute(Qt::WA_Hover);
    setProperty(PaintsOwnOpacity, true);
}

void TCardToolButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(WidgetOpacity(this));
    QColor fill;
    if (isEnabled() && (isChecked() || isDown()))
        fill = CardLook::ButtonChecked;
    else if (isEnabled() && underMouse())
        fill = CardLook::ButtonHover;
    if (fill.isValid()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), FCornerRadius, FCornerRadius);
    }
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    const QSize size = iconSize().boundedTo(this->size());
    const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    icon().paint(&painter, target, Qt::AlignCenter, mode);
}

TCardPushButton::TCardPushButton(const QString &Text, QWidget *Parent) : QPushButton(Text, Parent)
{
    setAttribute(Qt::WA_Hover);
}

QSize TCardPushButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(text()) + 36, metrics.height() + 12);
}

void TCardPushButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = !isEnabled() ? CardLook::ClearFailsDisabled
                        : underMouse() ? CardLook::ClearFailsHover
                                       : CardLook::ClearFails;
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), 4, 4);
    painter.setPen(isEnabled() ? QColor(Qt::white) : CardLook::ClearFailsDisabledText);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

void TFaultRowDelegate::paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const
{
    // Indented by 12 and 3 pixels, the picture and the name 4 pixels in,
    // a line along the bottom.
    const QRect row = Option.rect.adjusted(12, 3, 0, 0);
    Painter->save();
    Painter->fillRect(QRect(row.left(), row.bottom(), row.width(), 1), CardLook::FaultRowLine);
    int left = row.left() + 4;
    const QIcon icon = Index.data(Qt::DecorationRole).value<QIcon>();
    if (!icon.isNull()) {
        const QSize size = Option.decorationSize;
        icon.paint(Painter, QRect(QPoint(left, row.top() + (row.height() - size.height()) / 2), size));
        left += size.width() + 6;
    }
    const QVariant foreground = Index.data(Qt::ForegroundRole);
    Painter->setPen(foreground.isValid() ? foreground.value<QBrush>().color() : QColor(Qt::white));
    Painter->setFont(Option.font);
    Painter->drawText(QRect(left, row.top(), row.right() - left, row.height() - 1), Qt::AlignVCenter | Qt::AlignLeft,
                      Index.data(Qt::DisplayRole).toString());
    Painter->restore();
}

void ApplyFaultListLook(QListWidget *List)
{
    List->setFrameShape(QFrame::NoFrame);
    List->viewport()->setAutoFillBackground(false);
    List->setAutoFillBackground(false);
    List->setItemDelegate(new TFaultRowDelegate(List));
}

TCardClockLabel::TCardClockLabel(QWidget *Parent) : TPlainLabel(Parent)
{
    Fit(QString(), true);
}

void TCardClockLabel::ShowText(const QString &Text)
{
    if (Text == text())
        return;
    Fit(Text, false);
    setText(Text);
}

void TCardClockLabel::changeEvent(QEvent *Event)
{
    TPlainLabel::changeEvent(Event);
    if (Event->type() == QEvent::FontChange)
        Fit(text(), true);
}

void TCardClockLabel::Fit(const QString &Text, bool Refit)
{
    const QFontMetrics metrics = fontMetrics();
    const QMargins margins = contentsMargins();
    const int extra = margins.left() + margins.right() + 2 * margin();
    // A pixel to spare each side: the drawn text may reach past its advance.
    if (Refit)
        FWidestAdvance = metrics.horizontalAdvance(WidestClockText(metrics));
    int width = std::max(FWidestAdvance, metrics.horizontalAdvance(Text)) + extra + 2;
    const int height = metrics.height() + margins.top() + margins.bottom() + 2 * margin();
    if (!Refit && width <= minimumWidth() && height == minimumHeight())
        return;
    if (!Refit)
        width = std::max(width, minimumWidth());
    setFixedSize(width, height);
}
