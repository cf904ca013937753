#pragma once
// The sign-in and new-account forms' input row: white, 42 high, its icons
// on the left and the edit filling the rest.

#include <QList>
#include <QString>

class QLabel;
class QWidget;

// Takes icons and edit over into the new row.
QWidget *FieldRow(QWidget *parent, const QList<QLabel *> &icons, QWidget *edit);
// An icon for a row: the shell image in the rows' dark grey, 20 px; named
// name, without a parent until FieldRow takes it.
QLabel *FieldRowIcon(const QString &name, const QString &image);
