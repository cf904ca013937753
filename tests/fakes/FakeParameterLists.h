#pragma once
// The three parameter lists a controller of each family reports (minima,
// maxima, values), as FakeParameters serves them: one parameter count the
// screen accepts, every value within its limits, list values among their
// options, times and dates valid in the family's encoding, first item below
// 1000. Ra, Rae and Sen 300 report other lists with a valid version block
// than without one; the other families ignore the block.
//
//   params->setLists(id, FakeControllerParameterLists(12, /*VersionValid*/ true));
//
// The values are a plausible stand-by setup of the demo fleet's 380 V
// three-phase installations, so the status panel's gauges read on their
// scales: mains and genset voltage between 340 and 420 V, transformer ratio 300 A
// (150 A on Nimbra 200) and a maximum load current of 300 A where the
// family has them, a nominal power to match; no output drives the throttle
// (or stop) time, inputs 1 and 2 have a function and the others none,
// LumoPlus has a 0-10 bar oil-pressure sensor, a temperature sensor with
// limits and no speed sensor.

#include "FakeParameters.h"

// Parameters First..Last: lower limit, upper limit, value (raw words).
struct FakeParamRange
{
    quint16 First = 0;
    quint16 Last = 0;
    quint16 Min = 0;
    quint16 Max = 0;
    quint16 Value = 0;
};

// The lists of the controller a genset reports as Product (any live product
// with a model frame: 7 and 11 report as 1, 6 as 12, 14 as 13); empty lists
// for a product without one.
FakeParamLists FakeControllerParameterLists(quint16 Product, bool VersionValid);
