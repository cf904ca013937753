#pragma once
// A status icon with its reading in large type below it.

#include "Status.Icon.Base.h"

class QLabel;
class TShapeImage;

class TfraStatusIconOneLabelBelow : public TfraStatusIconBase
{
    Q_OBJECT

public:
    explicit TfraStatusIconOneLabelBelow(QWidget *Parent = nullptr);

    TShapeImage *imgStatus() const { return FimgStatus; }
    QLabel *lblStatusValue() const { return FlblStatusValue; }

    QSize sizeHint() const override { return QSize(103, 109); }

private:
    TShapeImage *FimgStatus;
    QLabel *FlblStatusValue;
};

// The one instance the program keeps from start-up to its end: created on
// the first call (later calls keep it), never shown, freed when the
// application quits. Null before the first call and after the quit.
TfraStatusIconOneLabelBelow *CreateProgramStatusIcon();
TfraStatusIconOneLabelBelow *ProgramStatusIcon();
