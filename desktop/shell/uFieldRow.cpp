/*
 * Assembles an input row from ready-made icons and an edit, which become children of the row and
 * are deleted with it.
 */
#include "uFieldRow.h"

#include "uShellIcons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QWidget>

QLabel *FieldRowIcon(const QString &name, const QString &image)
{
    auto *label = new QLabel;
    label->setObjectName(name);
    label->setPixmap(ShellPixmap(image, 20, QColor(0x23, 0x23, 0x23)));
    return label;
}

QWidget *FieldRow(QWidget *parent, const QList<QLabel *> &icons, QWidget *edit)
{
    auto *row = new QWidget(parent);
    row->setProperty("calvorRole", "fieldRow");
    // Makes the row paint the background that a style sheet gives it.
    row->setAttribute(Qt::WA_StyledBackground);
    row->setFixedHeight(42);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 0, 4, 0);
    layout->setSpacing(4);
    for (QLabel *icon : icons) {
        icon->setParent(row);
        icon->setFixedSize(22, 22);
        icon->setAlignment(Qt::AlignCenter);
        icon->setStyleSheet(QStringLiteral("background: transparent;"));
        layout->addWidget(icon);
    }
    edit->setParent(row);
    // A stretch of 1 against the icons' 0 hands the edit all the spare width.
    layout->addWidget(edit, 1);
    return row;
}
