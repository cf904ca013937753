#pragma once
// A combo box that can leave the mouse wheel to the page around it: with
// DontUseMouseWheel set, a wheel turned over it scrolls the page instead of
// changing the selection (for lists that must not change while the user
// scrolls past them).

#include <QComboBox>

class TComboBox : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;

    bool DontUseMouseWheel() const { return FDontUseMouseWheel; }
    void setDontUseMouseWheel(bool Value) { FDontUseMouseWheel = Value; }

protected:
    void wheelEvent(QWheelEvent *Event) override;

private:
    bool FDontUseMouseWheel = false;
};
