#pragma once
// One measured value of the status panel as text: right-aligned on a white
// base line.

#include <QWidget>

class QLabel;

class TfraMeasureDisplay : public QWidget
{
    Q_OBJECT

public:
    explicit TfraMeasureDisplay(QWidget *Parent = nullptr);

    // Shows Value as it is ("---" until the first value).
    void SetValue(const QString &Value);
    QString Value() const;

    QWidget *Layout1() const { return FLayout1; }
    QLabel *lblValue() const { return FlblValue; }
    QWidget *Line1() const { return FLine1; }

    QSize sizeHint() const override { return QSize(107, 29); }

private:
    QWidget *FLayout1;
    QLabel *FlblValue;
    QWidget *FLine1;
};
