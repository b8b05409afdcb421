// The limit type of a chart speed-area kind, and the information-text
// reading that finds no limit until the route checks read them.

#include <gtest/gtest.h>

#include "engine/routes/orv_speed_limit.h"

namespace speed_limit {

using Orvane::OrvSpeedLimit;

TEST(SpeedLimitType, KindsOneToSevenShiftDownAndTheRestAreFive) {
    struct Case {
        int kind;
        int type;
    };
    const Case kCases[] = {{1, 0}, {2, 1}, {4, 3}, {7, 6}, {0, 5}, {8, 5}, {-1, 5}, {255, 5}};
    for (const Case& c : kCases)
        EXPECT_EQ(OrvSpeedLimit::TranslateSpeedLimitType(c.kind), c.type) << c.kind;
}

TEST(SpeedLimitText, FindsNoneAndLeavesTheOutput) {
    UNI::String limit("kept");
    EXPECT_FALSE(OrvSpeedLimit::GetSpeedLimitStringFromText(UNI::String("Speed limit 5 kn"),
                                                            Orvane::kSpeedLimitType0, limit));
    EXPECT_EQ(limit.toUtf8(), "kept");
}

}  // namespace speed_limit
