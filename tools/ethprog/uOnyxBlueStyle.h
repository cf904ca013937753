#pragma once
// The program's dark blue look: the Fusion style with a dark blue palette.
// When the Fusion style is not available the platform's look stays.

class QApplication;

void ApplyOnyxBlueStyle(QApplication &app);
