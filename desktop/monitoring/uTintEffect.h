#pragma once
// Paints a widget's picture in one colour, keeping its shape and
// transparency: the lime of a live part of the single-line diagram, the
// crimson of a faulty sensor. (A colourise effect would leave a white
// picture white.) Switched off with setEnabled(false), the picture shows as
// drawn.

#include <QColor>
#include <QGraphicsEffect>

class TTintEffect : public QGraphicsEffect
{
    Q_OBJECT
public:
    explicit TTintEffect(const QColor &Color, QObject *Parent = nullptr);

    QColor color() const { return FColor; }
    void setColor(const QColor &Color);

protected:
    void draw(QPainter *Painter) override;

private:
    QColor FColor;
};
