#pragma once
// How far a gauge's needle turns before a move shows it: the needle's tip
// moving half a pixel. A move lasts 3 s and, between two polls, mostly
// covers a degree or two, so most of its frames would turn the needle by
// less than a pixel: those are not repainted. The last frame of a move
// always shows, so the needle comes to rest exactly on its target.
//
//   if (NeedleFrameShows(*FAnimation, FNeedleAngle, Angle, TipRadius, devicePixelRatioF()))
//       SetNeedleAngle(Angle);

#include <QAbstractAnimation>
#include <QtMath>

#include <algorithm>
#include <cmath>

// The smallest turn, in degrees, that moves a tip TipRadius pixels from
// the pivot by half a device pixel.
inline float NeedleStepDegrees(double TipRadius, double DevicePixelRatio)
{
    const double pixels = TipRadius * std::max(1.0, DevicePixelRatio);
    return pixels > 0.5 ? float(qRadiansToDegrees(0.5 / pixels)) : 0.0f;
}

// Whether a move's frame at Angle is to be shown, the needle showing Shown.
inline bool NeedleStepShows(float Shown, float Angle, double TipRadius, double DevicePixelRatio, bool AtEnd)
{
    return AtEnd || !(std::abs(Angle - Shown) < NeedleStepDegrees(TipRadius, DevicePixelRatio));
}

// The same for a frame of Move, whose last frame always shows.
inline bool NeedleFrameShows(const QAbstractAnimation &Move, float Shown, float Angle, double TipRadius,
                             double DevicePixelRatio)
{
    return NeedleStepShows(Shown, Angle, TipRadius, DevicePixelRatio, Move.currentTime() >= Move.duration());
}
