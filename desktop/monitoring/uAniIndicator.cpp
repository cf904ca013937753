#include "uAniIndicator.h"

#include <QPainter>
#include <QTimer>

#include <cmath>

namespace {
constexpr int kDots = 12;
constexpr int kStepMs = 80;
} // namespace

TAniIndicator::TAniIndicator(QWidget *Parent) : QWidget(Parent), FTimer(new QTimer(this))
{
    FTimer->setInterval(kStepMs);
    connect(FTimer, &QTimer::timeout, this, [this] {
        FStep = (FStep + 1) % kDots;
        update();
    });
}

bool TAniIndicator::IsRunning() const
{
    return FTimer->isActive();
}

void TAniIndicator::Start()
{
    FTimer->start();
}

void TAniIndicator::Stop()
{
    FTimer->stop();
}

void TAniIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = qMin(width(), height());
    const double radius = side * 0.38;
    const double dot = side * 0.07;
    painter.translate(width() / 2.0, height() / 2.0);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < kDots; ++i) {
        // The head is the brightest dot; the tail fades behind it.
        const int age = (FStep - i + kDots) % kDots;
        QColor color(0x23, 0xB3, 0xFF);
        color.setAlphaF(qMax(0.15, 1.0 - age / double(kDots)));
        painter.setBrush(color);
        const double angle = 2 * M_PI * i / kDots - M_PI / 2;
        painter.drawEllipse(QPointF(radius * std::cos(angle), radius * std::sin(angle)), dot, dot);
    }
}
