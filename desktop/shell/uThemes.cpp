/*
 * Reads a theme's style sheet from the resources, keeps it in memory and sets it on one form or
 * the whole application.
 */
#include "uThemes.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QWidget>

QString ThemeResourcePath(TTheme theme)
{
    switch (theme) {
    case TTheme::Dark:
        return QStringLiteral(":/styles/dark.qss");
    case TTheme::Blue:
        return QStringLiteral(":/styles/blue.qss");
    }
    return {};
}

QString ThemeStyleSheet(TTheme theme)
{
    static QHash<int, QString> cache;
    const auto cached = cache.constFind(int(theme));
    if (cached != cache.constEnd())
        return *cached;
    QFile file(ThemeResourcePath(theme));
    // A failed read is not cached, so the next call tries again and meanwhile an empty sheet is
    // applied.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString sheet = QString::fromUtf8(file.readAll());
    cache.insert(int(theme), sheet);
    return sheet;
}

void ApplyTheme(QWidget *form, TTheme theme)
{
    if (form)
        form->setStyleSheet(ThemeStyleSheet(theme));
}

void ApplyApplicationTheme(TTheme theme)
{
    if (qApp)
        qApp->setStyleSheet(ThemeStyleSheet(theme));
}
