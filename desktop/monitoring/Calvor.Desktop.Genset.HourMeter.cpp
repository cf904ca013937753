#include "Calvor.Desktop.Genset.HourMeter.h"

#include "Calvor.Desktop.Genset.Display.HourMeter.h"
#include "Frame.Genset.Value.h"
#include "uShapes.h"

#include <QLabel>
#include <QVBoxLayout>

TfraHourMeter::TfraHourMeter(QWidget *Parent) : QWidget(Parent)
{
    FlblValueName = CreateValueCaption(this, QStringLiteral("Horímetro (h:m)"));
    auto *area = new TClientLayout(this);
    area->setObjectName(QStringLiteral("lytDisplay"));
    FfraDisplayHourMeter1 = new TfraDisplayHourMeter(area);
    FfraDisplayHourMeter1->setObjectName(QStringLiteral("fraDisplayHourMeter1"));
    Fimg_parameter_unavailable = CreateUnavailableImage(area);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(FlblValueName);
    layout->addWidget(area, 1);
}
