#pragma once
// A breaker's close/open button (genset or mains breaker).

#include "Calvor.Desktop.Genset.Button.h"

class TfraGensetDoubleButtonSwitch : public TfraGensetDoubleButton
{
    Q_OBJECT

public:
    explicit TfraGensetDoubleButtonSwitch(QWidget *Parent = nullptr);
};
