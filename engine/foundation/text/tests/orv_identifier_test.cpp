/*
 * Checks how ids are handed out: a counter runs upwards, and freed ids come back smallest first
 * before the counter moves on. Each test uses its own object, so no state carries over.
 */
#include "engine/foundation/text/orv_identifier.h"

#include <gtest/gtest.h>

namespace {

TEST(OrvIdentifier, New_CountsUpFromZero) {
    Orvane::OrvIdentifier ids;
    EXPECT_EQ(ids.New(), 0u);
    EXPECT_EQ(ids.New(), 1u);
    EXPECT_EQ(ids.New(), 2u);
}

TEST(OrvIdentifier, New_ReusesFreedSmallestFirst) {
    Orvane::OrvIdentifier ids;
    ids.New();
    ids.New();
    ids.New();
    ids.Free(1);
    ids.Free(0);
    EXPECT_EQ(ids.New(), 0u);
    EXPECT_EQ(ids.New(), 1u);
    // Reuse leaves the counter alone: 0, 1 and 2 were counted out earlier, so 3 follows.
    EXPECT_EQ(ids.New(), 3u);
}

TEST(OrvIdentifier, Free_StoresAnIdOnce) {
    Orvane::OrvIdentifier ids;
    for (int i = 0; i < 3; ++i) ids.New();
    ids.Free(2);
    ids.Free(2);
    EXPECT_EQ(ids.New(), 2u);
    EXPECT_EQ(ids.New(), 3u);
}

TEST(OrvIdentifier, Free_IgnoresIdNotYetHandedOut) {
    Orvane::OrvIdentifier ids;
    ids.New();  // 0
    ids.Free(5);
    EXPECT_EQ(ids.New(), 1u);
    // Had 5 been stored by Free, it would have come out early and then a second time; here it
    // appears once, in its turn.
    for (unsigned expected = 2; expected <= 6; ++expected) EXPECT_EQ(ids.New(), expected);
}

TEST(OrvIdentifier, Reset_ForgetsFreedAndRestartsAtStart) {
    Orvane::OrvIdentifier ids;
    ids.New();
    ids.Free(0);
    ids.Reset(100);
    EXPECT_EQ(ids.New(), 100u);
    EXPECT_EQ(ids.New(), 101u);
}

}  // namespace
