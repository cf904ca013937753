/*
 * Splits a running time in seconds into hours, minutes and seconds and shows it on seven-segment
 * gauges over one common plate. setValue feeds all three gauges, but the constructor hides the
 * seconds gauge and the colon before it, so the readout is hours and minutes.
 */
#include "Calvor.Desktop.Genset.Display.HourMeter.h"
#include "uShapes.h"

#include "uSegmentGauge.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

const QColor PlateColor = QColor::fromRgba(0xFF2C2C2C);
const QColor DigitColor = QColor::fromRgba(0xFF23B3FF);

TSegmentGauge *CreateGauge(QWidget *Parent, const char *Name, double Max, bool LeadingZeros)
{
    auto *gauge = new TSegmentGauge(Parent);
    gauge->setObjectName(QString::fromLatin1(Name));
    gauge->setBackgroundColor(PlateColor);
    gauge->setSegmentColor(DigitColor);
    gauge->setSegmentCenterColor(DigitColor);
    gauge->setDecimalPointVisible(false);
    gauge->setIntegerDigits(1);
    gauge->setPrecisionDigits(0);
    gauge->setMax(Max);
    gauge->setLeadingZeros(LeadingZeros);
    // The hour meter draws one plate behind all its parts.
    gauge->setPlateVisible(false);
    gauge->setSidePadding(0);
    return gauge;
}

QLabel *CreateColon(QWidget *Parent, const char *Name)
{
    auto *colon = new TPlainLabel(QStringLiteral(":"), Parent);
    colon->setObjectName(QString::fromLatin1(Name));
    colon->setAlignment(Qt::AlignCenter);
    SetLabelLook(colon, DigitColor, 18, true);
    // Keeps its own width, so the stretch factors divide only what is left among the gauges.
    colon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    return colon;
}

} // namespace

// Integer division drops the remainder at each step: 93784 seconds give 26 hours, the 184 left
// over give 3 minutes, and 4 seconds remain.
THourMeterParts HourMeterParts(quint32 Seconds)
{
    return {Seconds / 3600, (Seconds % 3600) / 60, Seconds % 60};
}

TfraDisplayHourMeter::TfraDisplayHourMeter(QWidget *Parent)
    : QWidget(Parent),
      FILSegmentGauge1(CreateGauge(this, "ILSegmentGauge1", 99999, true)),
      FDisplay(CreateGauge(this, "Display", 99, true)),
      FILSegmentGauge2(nullptr)
{
    auto *seconds = new QWidget(this);
    seconds->setObjectName(QStringLiteral("lytSeconds"));
    // Created here and not in the initializer list because its parent, the seconds container, must
    // exist first.
    FILSegmentGauge2 = CreateGauge(seconds, "ILSegmentGauge2", 99, false);
    auto *secondsLayout = new QHBoxLayout(seconds);
    secondsLayout->setContentsMargins(0, 0, 0, 0);
    secondsLayout->addWidget(FILSegmentGauge2);

    QLabel *colon1 = CreateColon(this, "lblColon1");
    QLabel *colon2 = CreateColon(this, "lblColon2");

    // Hours take five cells and minutes two: share the width that way.
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 0, 6, 0);
    layout->setSpacing(4);
    layout->addWidget(FILSegmentGauge1, 5);
    layout->addWidget(colon1);
    layout->addWidget(FDisplay, 2);
    layout->addWidget(colon2);
    layout->addWidget(seconds, 2);
    // A box layout gives hidden widgets no room, so hours and minutes share the width beside the
    // first colon 5 to 2.
    colon2->hide();
    seconds->hide();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TfraDisplayHourMeter::setValue(quint32 Seconds)
{
    FValue = Seconds;
    const THourMeterParts parts = HourMeterParts(Seconds);
    FILSegmentGauge1->setValue(parts.Hours);
    FDisplay->setValue(parts.Minutes);
    // Kept current although hidden, so showing the container would need no new value.
    FILSegmentGauge2->setValue(parts.Seconds);
}

void TfraDisplayHourMeter::paintEvent(QPaintEvent *)
{
    // One plate behind the gauges and the colons.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(PlateColor);
    // The half pixel inset keeps the antialiased edge inside the widget; the children paint later,
    // on top.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
}
