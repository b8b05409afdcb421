#pragma once

#include <gtest/gtest.h>

#include "host/view/host_geometry.h"

namespace host_view_test {

// Points that come out of transforms carry rounding, so they are compared to a micro-point.
inline void ExpectNear(host::Point actual, host::Point expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-6);
    EXPECT_NEAR(actual.y, expected.y, 1e-6);
}

}  // namespace host_view_test
