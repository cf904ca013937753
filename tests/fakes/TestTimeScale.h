#pragma once
// Time-outs of tests against real sockets, scaled for the sanitizer build:
// there every TLS handshake and every event takes several times longer, and
// a busy machine adds to it. The product's own time-outs stay as they are;
// only what a test waits for or allows a request grows.

#include <QtGlobal>

#ifndef CALVOR_TEST_TIME_SCALE
#define CALVOR_TEST_TIME_SCALE 1
#endif

inline constexpr int kTestTimeScale = CALVOR_TEST_TIME_SCALE;

constexpr int ScaledMs(int ms)
{
    return ms * kTestTimeScale;
}

// Whether a gap between two requests a timer sent is at least the timer's
// interval: timers may fire up to 5 % early (coarse timers).
inline bool ReachesInterval(qint64 gapMs, int intervalMs)
{
    return gapMs >= intervalMs * 95 / 100 - 2;
}
