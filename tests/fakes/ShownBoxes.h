#pragma once
// The lightboxes shown on the program's dialog stand, as the tests of the
// screens that open them find them.

#include "Calvor.FrameStand.h"
#include "uFrameStand.h"

#include <QAbstractButton>

// The lightbox frame of that class currently shown on the dialog stand.
template <class T> T *ShownBox()
{
    for (TFrameInfo *info : FrameStandContainer->findChild<TFrameStand *>("FrameStandDialogs")->FrameInfos())
        if (info->IsVisible())
            if (T *box = info->FrameAs<T>())
                return box;
    return nullptr;
}

// The stand's button of that name for the shown box of class T.
template <class T> QAbstractButton *BoxButton(const QString &name)
{
    for (TFrameInfo *info : FrameStandContainer->findChild<TFrameStand *>("FrameStandDialogs")->FrameInfos())
        if (info->IsVisible() && info->FrameAs<T>())
            return info->Stand()->findChild<QAbstractButton *>(name);
    return nullptr;
}
