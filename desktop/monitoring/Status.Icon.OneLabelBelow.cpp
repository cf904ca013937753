/*
 * Builds an icon widget with a fixed-height image above a centred value label, and keeps one
 * parentless instance for the whole program. The guarded pointer ProgramIcon links creation,
 * lookup and the delete at quit, and turns null by itself when the widget dies.
 * CreateProgramStatusIcon() needs an existing application object, since it connects to its quit
 * signal.
 */
#include "Status.Icon.OneLabelBelow.h"

#include "uShapes.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

QPointer<TfraStatusIconOneLabelBelow> ProgramIcon;

constexpr int kImageHeight = 57;

} // namespace

TfraStatusIconOneLabelBelow::TfraStatusIconOneLabelBelow(QWidget *Parent)
    : TfraStatusIconBase(Parent),
      FimgStatus(new TShapeImage(this)),
      FlblStatusValue(new QLabel(this))
{
    setObjectName(QStringLiteral("fraStatusIconOneLabelBelow"));
    FimgStatus->setObjectName(QStringLiteral("imgStatus"));
    FimgStatus->setFixedHeight(kImageHeight);
    FlblStatusValue->setObjectName(QStringLiteral("lblStatusValue"));
    FlblStatusValue->setAlignment(Qt::AlignCenter);
    FlblStatusValue->setStyleSheet(
        QStringLiteral("QLabel { color: #FFFFFF; font-size: 24px; background: transparent; }"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(FimgStatus);
    // The stretch gives the label the height left over, 109 - 57 = 52 pixels at the size hint.
    column->addWidget(FlblStatusValue, 1);
}

TfraStatusIconOneLabelBelow *CreateProgramStatusIcon()
{
    if (ProgramIcon)
        return ProgramIcon;
    auto *icon = new TfraStatusIconOneLabelBelow;
    // No parent layout sizes this widget, so it takes its 103 by 109 hint itself.
    icon->resize(icon->sizeHint());
    ProgramIcon = icon;
    // A widget must go before the application object; the quit signal comes
    // while the application still exists.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                     QCoreApplication::instance(), [] { delete ProgramIcon.data(); });
    return icon;
}

TfraStatusIconOneLabelBelow *ProgramStatusIcon()
{
    return ProgramIcon;
}
