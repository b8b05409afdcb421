#pragma once
// The chart manager's way to the community library's community-content
// chart. The community library installs its adder at its power-up and takes
// it out at its power-down; without it the chart manager has no such chart to
// add to.

#include "engine/chartregistry/orv_data_origin.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

// Adds the chart given by its index file and data path with the origin; the
// community chart's result.
using UgcChartAdder = bool (*)(const UNI::String& indexFile, const UNI::String& dataPath,
                               DataOrigin origin);

// Null takes the adder out. An adder must stay callable for the life of the
// process: a call that read it may still be running when it is taken out.
void SetUgcChartAdder(UgcChartAdder adder);
// Null when none is installed.
UgcChartAdder GetUgcChartAdder();

}  // namespace Orvane
