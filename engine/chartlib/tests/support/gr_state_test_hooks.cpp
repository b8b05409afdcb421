// The test hook of the raster library's state. It lives here, in the chart
// library's test-support library that only test programs, fuzz targets and
// benchmarks link, so the shipped engine carries none of it.

#include "engine/chartlib/raster/gr_state_internal.h"
#include "engine/chartlib/tests/support/gr_state_testing.h"

void gr_ResetStateForTests() { gr_State() = GR_STATE{}; }
