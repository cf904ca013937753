/*
 * Declares the double button variant that differs only in its images.
 */
#pragma once
// The engine's start/stop button.

#include "Calvor.Desktop.Genset.Button.h"

class TfraGensetDoubleButtonMotor : public TfraGensetDoubleButton
{
    Q_OBJECT

public:
    explicit TfraGensetDoubleButtonMotor(QWidget *Parent = nullptr);
};
