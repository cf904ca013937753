#pragma once
// Whether the Caps Lock key is toggled on, behind a small class the tests
// replace (the offscreen platform has no keyboard to ask).

#include <memory>

class TCapsLockProbe
{
public:
    virtual ~TCapsLockProbe() = default;
    // The toggle state of Caps Lock; false when the system cannot tell.
    virtual bool IsCapsLockOn() const;
};

// The probe the login form asks; the system's by default.
const TCapsLockProbe &CapsLockProbe();
// Replaces it; null puts the system's back.
void SetCapsLockProbe(std::shared_ptr<const TCapsLockProbe> probe);
