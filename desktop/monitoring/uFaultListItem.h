#pragma once
// One row of a fault and warning list (the genset card's and the status
// panel's): the name in white on a row 30 high, not selectable, with the
// fault or warning picture as its icon; the kind is kept as the item's data.

#include <QString>

class QListWidget;

void AddFaultListItem(QListWidget *List, const QString &Name, const QString &IconSource, bool IsFault);
