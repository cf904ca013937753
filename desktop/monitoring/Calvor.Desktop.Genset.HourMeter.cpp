/*
 * Builds the captioned hour meter: the caption comes first because the readout area is created
 * from it, and that area is then handed to both readout and image.
 */
#include "Calvor.Desktop.Genset.HourMeter.h"

#include "Calvor.Desktop.Genset.Display.HourMeter.h"
#include "Frame.Genset.Value.h"
#include "uShapes.h"

#include <QLabel>

TfraHourMeter::TfraHourMeter(QWidget *Parent) : QWidget(Parent)
{
    FlblValueName = CreateValueCaption(this, QStringLiteral("Horímetro (h:m)"));
    QWidget *area = CreateReadoutArea(this, FlblValueName);
    FfraDisplayHourMeter1 = new TfraDisplayHourMeter(area);
    FfraDisplayHourMeter1->setObjectName(QStringLiteral("fraDisplayHourMeter1"));
    Fimg_parameter_unavailable = CreateUnavailableImage(area);
}
