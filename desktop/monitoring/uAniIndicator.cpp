#include "uAniIndicator.h"

#include <QConicalGradient>
#include <QPainter>
#include <QTimer>

TAniIndicator::TAniIndicator(QWidget *parent)
    : QWidget(parent)
    , FTimer(new QTimer(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(Size, Size);
    FTimer->setInterval(TickMs);
    connect(FTimer, &QTimer::timeout, this, [this] {
        FAngle = (FAngle + DegreesPerTick) % 360;
        update();
    });
}

void TAniIndicator::StartAnimation()
{
    FTimer->start();
}

void TAniIndicator::StopAnimation()
{
    FTimer->stop();
}

bool TAniIndicator::IsAnimating() const
{
    return FTimer->isActive();
}

void TAniIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal pen = 4;
    const qreal side = std::min(width(), height()) - pen;
    const QRectF circle((width() - side) / 2, (height() - side) / 2, side, side);

    painter.setPen(QPen(QColor(0x3A, 0x40, 0x4C), pen));
    painter.drawEllipse(circle);

    // The arc runs clockwise from its start, which trails as it turns: the
    // leading end (a quarter turn counter-clockwise of the start, where the
    // gradient's positions run) is bright and the colour fades towards the
    // start.
    QConicalGradient tail(circle.center(), -FAngle);
    tail.setColorAt(0.0, QColor(0x23, 0xB3, 0xFF, 0));
    tail.setColorAt(0.25, QColor(0x23, 0xB3, 0xFF));
    tail.setColorAt(1.0, QColor(0x23, 0xB3, 0xFF, 0));
    painter.setPen(QPen(QBrush(tail), pen, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(circle, -FAngle * 16, -270 * 16);
}
