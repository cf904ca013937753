#pragma once
// The vendor server of the demo (scripts/run): answers what the desktop
// client asks on its way to the main window.

#include "FakePersonality.h"

class FakeDemoPersonality : public FakePersonality
{
public:
    void install(FakeVendorServer &server) override;
};
