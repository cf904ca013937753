#pragma once
// What a test needs to tell which frames of a move repaint a widget, and to
// take two pictures of one moment: an animation clock that moves only when
// the test says, and a count of a widget's paint events.

#include <QAnimationDriver>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

// Animations that move only when the test says: every needle, spinning
// symbol and pulse stands still between two frames, so that two pictures of
// the same moment can be compared.
class SteppedAnimations : public QAnimationDriver
{
public:
    SteppedAnimations() { install(); }
    ~SteppedAnimations() override { uninstall(); }
    qint64 elapsed() const override { return FElapsed; }
    void Frames(int Count, int StepMs = 16)
    {
        for (int i = 0; i < Count; ++i) {
            FElapsed += StepMs;
            advance();
            QCoreApplication::processEvents();
        }
    }

protected:
    // The animations' clock goes on from where it was when the driver
    // (re)starts: its time counts from there.
    void start() override
    {
        FElapsed = 0;
        QAnimationDriver::start();
    }

private:
    qint64 FElapsed = 0;
};

// Counts the paint events a widget gets.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *Widget) { Widget->installEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (Event->type() == QEvent::Paint)
            ++Count;
        return false;
    }
};
