#pragma once
// The desktop client's two looks, as style sheets compiled in under
// ":/styles/": the dark theme of the main window and the blue theme of the
// login host and what it opens. Frames whose look is fixed (dialog, toast,
// busy overlay, the stand styles) keep it under either theme.

#include <QString>

class QWidget;

enum class TTheme {
    Dark, // the main window
    Blue, // the login host, the login and new-account forms, the settings box
};

// Set to true on a part placed on a themed window that paints its own look
// and is moved on and off the window: the window then gives it no copy of
// the theme, which every move would have it parse again.
inline constexpr char KeepsOwnLookProperty[] = "keepsOwnLook";

// ":/styles/dark.qss" or ":/styles/blue.qss".
QString ThemeResourcePath(TTheme theme);
// The theme's style sheet; empty when the resource is missing.
QString ThemeStyleSheet(TTheme theme);

// Dresses one form (and everything inside it) in the theme.
void ApplyTheme(QWidget *form, TTheme theme);
// Makes the theme the whole application's look.
void ApplyApplicationTheme(TTheme theme);
