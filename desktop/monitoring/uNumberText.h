#pragma once
// Numbers as the status panel writes them: with the user's decimal
// separator, never with group separators, and a plain '-' for negatives.

#include <QString>

// Value with exactly Decimals digits after the separator, as printf's
// "%.*f" rounds it: 60 with one -> "60.0", -0.94f with two -> "-0.94".
QString FixedDecimalText(float Value, int Decimals);

// The shortest text that reads back as the same single-precision value, in
// positional notation: 50 -> "50", 16.666666f -> "16.666666", 1.5 -> "1.5".
// Not-a-number and infinities read "NAN", "INF" and "-INF".
QString ShortestDecimalText(float Value);
