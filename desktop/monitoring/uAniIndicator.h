#pragma once
// A small busy indicator: an arc that turns while it is animated. Showing
// and animating are separate, as on the screens that use it.

#include <QWidget>

class QTimer;

class TAniIndicator : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Size = 50;
    static constexpr int TickMs = 25;
    static constexpr int DegreesPerTick = 12;

    explicit TAniIndicator(QWidget *parent = nullptr);

    void StartAnimation();
    void StopAnimation();
    bool IsAnimating() const;
    int Angle() const { return FAngle; }

    QSize sizeHint() const override { return QSize(Size, Size); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer *FTimer;
    int FAngle = 0;
};
