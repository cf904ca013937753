#pragma once
// A small activity indicator: a ring of dots whose bright head turns while
// it runs and stands still while it is stopped.

#include <QColor>
#include <QWidget>

class QTimer;

class TAniIndicator : public QWidget
{
    Q_OBJECT

public:
    explicit TAniIndicator(QWidget *Parent = nullptr);

    bool IsRunning() const;
    void Start();
    void Stop();

    QSize sizeHint() const override { return QSize(40, 40); }

protected:
    void paintEvent(QPaintEvent *Event) override;

private:
    QTimer *FTimer;
    int FStep = 0;
};
