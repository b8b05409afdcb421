#include "engine/chartlib/raster/gr_state_internal.h"

namespace {

// Constant-initialised, so it is ready before any static constructor draws
// and reaching it costs no guard.
constinit GR_STATE gState{};

}  // namespace

GR_STATE& gr_State() { return gState; }
