#pragma once

#include <gtest/gtest.h>

#include "engine/chartlib/reader/ctk2r_map_context.h"

namespace view_test {

// The world's width in map metres: the step between a position and its copy
// across the 180-degree meridian.
inline constexpr int kC = 40076600;

inline void ExpectRect(const ViewCorners_tag& r, int x1, int y1, int x2, int y2) {
    EXPECT_EQ(r.x1, x1);
    EXPECT_EQ(r.y1, y1);
    EXPECT_EQ(r.x2, x2);
    EXPECT_EQ(r.y2, y2);
}

}  // namespace view_test
