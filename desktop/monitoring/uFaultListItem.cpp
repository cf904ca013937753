/*
 * Appends a row to a list widget, taking its icon from a cache shared by all lists and keyed by
 * the picture's source.
 */
#include "uFaultListItem.h"

#include <QHash>
#include <QIcon>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

void AddFaultListItem(QListWidget *List, const QString &Name, const QString &IconSource, bool IsFault)
{
    auto *item = new QListWidgetItem(Name, List);
    item->setFlags(Qt::ItemIsEnabled);
    item->setForeground(Qt::white);
    item->setSizeHint(QSize(0, 30));
    // Rendered once per picture for every list.
    static QHash<QString, QIcon> icons;
    auto icon = icons.find(IconSource);
    if (icon == icons.end()) {
        // 40 x 40 pixels for a 20 x 20 icon; the ratio is set only after painting, so the renderer
        // works in plain pixels.
        QPixmap pixmap(QSize(20, 20) * 2);
        pixmap.fill(Qt::transparent);
        QSvgRenderer renderer(IconSource);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        pixmap.setDevicePixelRatio(2);
        icon = icons.insert(IconSource, QIcon(pixmap));
    }
    item->setIcon(*icon);
    item->setData(Qt::UserRole, IsFault ? QStringLiteral("fault") : QStringLiteral("warning"));
}
