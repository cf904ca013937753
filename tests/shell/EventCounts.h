#pragma once
// Counters of the events a widget or object receives, for tests that check
// what was painted, shown or hidden.

#include <QEvent>
#include <QList>
#include <QObject>
#include <QWidget>

// Counts the paints a widget receives.
class TPaintCount : public QObject
{
public:
    explicit TPaintCount(QWidget *Widget) { Widget->installEventFilter(this); }
    int Count = 0;
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (Event->type() == QEvent::Paint)
            ++Count;
        return false;
    }
};

// Counts the events of some types an object receives.
class TEventCount : public QObject
{
public:
    TEventCount(QObject *Watched, QList<QEvent::Type> Types, int &Count) : FTypes(std::move(Types)), FCount(Count)
    {
        Watched->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (FTypes.contains(Event->type()))
            ++FCount;
        return false;
    }

private:
    QList<QEvent::Type> FTypes;
    int &FCount;
};
