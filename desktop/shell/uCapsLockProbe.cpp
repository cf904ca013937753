/*
 * Asks the X server for the Caps Lock state, through one probe object that can be swapped at run
 * time.
 */
#include "uCapsLockProbe.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#ifdef CALVOR_HAVE_X11
#include <X11/XKBlib.h>
#endif

namespace {

std::shared_ptr<const TCapsLockProbe> &Installed()
{
    static std::shared_ptr<const TCapsLockProbe> probe;
    return probe;
}

} // namespace

bool TCapsLockProbe::IsCapsLockOn() const
{
#ifdef CALVOR_HAVE_X11
    // Only on the X11 platform: the indicator bit 0 is Caps Lock.
    if (auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
        if (Display *display = x11->display()) {
            unsigned int state = 0;
            // A failed query falls through to false, as does any platform other than X11.
            if (XkbGetIndicatorState(display, XkbUseCoreKbd, &state) == Success)
                return (state & 0x01u) != 0;
        }
    }
#endif
    return false;
}

const TCapsLockProbe &CapsLockProbe()
{
    static const TCapsLockProbe systemProbe;
    const auto &probe = Installed();
    // The reference ends with the installed probe, so callers ask again rather than keep it across
    // a SetCapsLockProbe.
    return probe ? *probe : systemProbe;
}

void SetCapsLockProbe(std::shared_ptr<const TCapsLockProbe> probe)
{
    Installed() = std::move(probe);
}
