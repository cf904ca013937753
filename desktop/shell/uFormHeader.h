#pragma once
// The sign-in and new-account forms' header: the back circle top left, the
// close circle top right and the brand (logo and "calvor") in the middle.

class QLabel;
class QToolButton;
class QWidget;

struct TFormHeader
{
    QWidget *Header = nullptr;   // "lytHeader", 110 high
    QToolButton *Back = nullptr; // "btnBack"
    QToolButton *Cancel = nullptr; // "btnCancel"
    QLabel *Logo = nullptr;      // "imgLogo"
    QLabel *Brand = nullptr;     // "lblCalvor"
};

// A new header in form; the form places it. Both corners keep the
// circles' room, so the brand stays in the middle whether the back circle
// shows or not.
TFormHeader BuildFormHeader(QWidget *form);
