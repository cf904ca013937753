#pragma once
// Every model frame variant the parameter screen can show, made once per
// fuzz process and reused for every input: the eight model families, with
// and without a version block where the block changes the frame.
#include "FuzzInput.h"
#include "Params.Controller.Models.h"
#include "Frame.Params.Controller.Base.h"

#include <QWidget>

#include <array>
#include <memory>

struct TFuzzVariant
{
    TProduct_ID Product;
    bool Valid;
};

inline constexpr TFuzzVariant kFuzzVariants[] = {
    {PID_1, true},  {PID_1, false},  {PID_12, true}, {PID_12, false}, {PID_5, false},   {PID_13, true},
    {PID_13, false}, {PID_10, false}, {PID_9, false}, {PID_15, false}, {PID_302, false},
};
inline constexpr int kFuzzVariantCount = int(std::size(kFuzzVariants));

// Word 11 of a present block is its marker; word 2 the firmware word.
inline TController_Version FuzzVersionBlock(bool Valid, quint16 Firmware = 0x3472)
{
    QVector<quint16> block(16, 0);
    block[0] = 810;
    block[2] = Firmware;
    block[11] = Valid ? 12345 : 0;
    return TController_Version(block);
}

// The frame of variant Index (taken modulo the count), built on first use.
inline TfraParamsController *FuzzModelFrame(int Index)
{
    FuzzWidgetApplication();
    static QWidget *owner = new QWidget;
    static std::array<TfraParamsController *, kFuzzVariantCount> frames {};
    const int at = ((Index % kFuzzVariantCount) + kFuzzVariantCount) % kFuzzVariantCount;
    if (!frames[at])
        frames[at] = CreateModelFrame(kFuzzVariants[at].Product, owner, FuzzVersionBlock(kFuzzVariants[at].Valid));
    return frames[at];
}

// The counts of every known controller's parameter lists.
inline constexpr int kFuzzParamCounts[] = {54, 55, 71, 75, 80, 95, 98, 99, 116, 120, 123};
