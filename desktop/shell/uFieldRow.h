#pragma once
// The sign-in and new-account forms' input row: white, 42 high, its icons
// on the left and the edit filling the rest.

#include <QList>

class QLabel;
class QWidget;

// Takes icons and edit over into the new row.
QWidget *FieldRow(QWidget *parent, const QList<QLabel *> &icons, QWidget *edit);
