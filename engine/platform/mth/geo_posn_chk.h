#pragma once
// Normalising a position in radians.

#include "engine/platform/cnv/utl_posn_types.h"

// Folds a latitude beyond a pole back over it (turning the longitude half
// way round) and wraps the longitude into (-pi, pi].
void GEO_posn_chk(posn_type* position);
