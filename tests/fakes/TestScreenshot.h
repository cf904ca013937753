#pragma once
// Pictures of what a test shows: with CALVOR_SCREENSHOT_DIR set, every call
// leaves NAME.png there (scripts/screenshot sets it); otherwise nothing.

#include <QDir>
#include <QPixmap>
#include <QString>
#include <QWidget>

inline void SaveScreenshot(const QPixmap &picture, const QString &name)
{
    const QString dir = qEnvironmentVariable("CALVOR_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    picture.save(QDir(dir).filePath(name + ".png"));
}

inline void SaveScreenshot(QWidget *widget, const QString &name)
{
    if (widget && !qEnvironmentVariableIsEmpty("CALVOR_SCREENSHOT_DIR"))
        SaveScreenshot(widget->grab(), name);
}
