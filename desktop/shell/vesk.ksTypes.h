#pragma once
// The base of the small non-visual components that dress a form (the busy
// overlay): a QObject owned by the widget it works on.

#include <QObject>

class TVeskksComponent : public QObject
{
    Q_OBJECT
public:
    explicit TVeskksComponent(QObject *owner = nullptr)
        : QObject(owner)
    {
    }
};
