#pragma once

#include <cstdint>

#include "engine/platform/cnv/utl_cnvt.h"

namespace utl_cnvt_test {

// Passes the input by address as the conversion table expects, so a case reads as value in,
// value out.
template <typename Out, typename In>
bool Convert(Out* out, In in, uint32_t index, int direction) {
    return UTL_cnvt(out, &in, index, direction);
}

}  // namespace utl_cnvt_test
