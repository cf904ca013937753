#pragma once
// The common base of the status panel's status icons: which reading an icon
// stands for.

#include <QWidget>

enum class TDisplayType { Battery, Fuel, Oil_Pressure, Temperature, Velocity };

class TfraStatusIconBase : public QWidget
{
    Q_OBJECT

public:
    explicit TfraStatusIconBase(QWidget *Parent = nullptr);

    TDisplayType DisplayType() const { return FDisplayType; }
    // Stored only: the owner decides what the icon shows.
    void setDisplayType(TDisplayType DisplayType) { FDisplayType = DisplayType; }

private:
    TDisplayType FDisplayType = TDisplayType::Battery;
};
