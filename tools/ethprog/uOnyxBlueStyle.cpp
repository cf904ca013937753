/*
 * Gives the application a dark blue look by setting the Fusion style first and a matching palette
 * after it. The two go together: when the style cannot be created, the function returns before the
 * palette is touched.
 */
#include "uOnyxBlueStyle.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

void ApplyOnyxBlueStyle(QApplication &app)
{
    QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    if (!fusion)
        return;
    // The application takes ownership of the style object, so it is not deleted here.
    app.setStyle(fusion);
    QPalette palette;
    const QColor window(0x1E, 0x27, 0x33);
    const QColor base(0x14, 0x1B, 0x24);
    const QColor text(0xE6, 0xEB, 0xF0);
    const QColor accent(0x2F, 0x7B, 0xD9);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(0x27, 0x33, 0x42));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Highlight, accent);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::ToolTipText, text);
    // setColor without a group writes the active, inactive and disabled groups alike, so the
    // disabled colours must come after the general ones or they would be overwritten.
    const QColor disabled(0x6B, 0x76, 0x84);
    palette.setColor(QPalette::Disabled, QPalette::Text, disabled);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, disabled);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, disabled);
    app.setPalette(palette);
}
