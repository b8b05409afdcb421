/*
 * Checks how a recorded track is clipped to a rectangle and thinned for drawing, how its bounds
 * and nearness are measured, and how a track manager admits tracks. The clipping tests build
 * points with P and go through Fill, which runs fillTrackDraw and copies the result with its group
 * numbers into plain records. The tests of flags and thinning read OrviTrackDraw directly, because
 * those records carry no flags. Each test builds its own track or manager, so none depends on
 * another.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/userdata/orvi_item_app_track.h"
#include "engine/userdata/orvi_user_data_services.h"

namespace {

// The default accuracy of 5 lies well under the limit of 50 that these tests draw with, so a point
// counts as inaccurate only where a test asks for it.
OrviTrackPoint P(std::int32_t x, std::int32_t y, float accuracy = 5, bool afterPause = false) {
    OrviTrackPoint p;
    p.position = {x, y};
    p.horizontalAccuracy = accuracy;
    p.afterPause = afterPause;
    return p;
}

struct Drawn {
    float x, y;
    int group;
};

// The huge default view side makes the thinning distance negligible: by the rule in the thinning
// test, a 100 m box gives 2.5 * 100 / 1e9 m. What is missing from the result was therefore
// clipped, not thinned.
std::vector<Drawn> Fill(const OrviItemAppTrack& track, OrviMercatorPoint ll, OrviMercatorPoint ur,
                        double viewSide = 1e9) {
    OrviTrackDraw draw(viewSide);
    track.fillTrackDraw(draw, ll, ur, 50);
    std::vector<Drawn> out;
    for (int i = 0; i < draw.getTrackDrawDataCount(); ++i) {
        const TrackDrawData d = draw.getDrawDataAtIndex(i);
        out.push_back({d.x, d.y, draw.getGroupIndexForDrawDataIndex(i)});
    }
    return out;
}

TEST(TrackDrawTest, PointsInsideMakeOneGroup) {
    OrviItemAppTrack track;
    track.setPoints({P(10, 10), P(20, 10), P(30, 20)});
    const auto drawn = Fill(track, {0, 0}, {100, 100});
    // ASSERT rather than EXPECT, because the lines below index into the vector and must not run on
    // a shorter one.
    ASSERT_EQ(drawn.size(), 3u);
    for (const auto& d : drawn) EXPECT_EQ(d.group, 0);
    EXPECT_FLOAT_EQ(drawn[2].x, 30);
    EXPECT_FLOAT_EQ(drawn[2].y, 20);
}

TEST(TrackDrawTest, LeavingAndReenteringStartsANewGroupAtTheCrossings) {
    OrviItemAppTrack track;
    // In, out across x = 100, back in across x = 100.
    track.setPoints({P(50, 50), P(150, 50), P(150, 80), P(50, 80)});
    const auto drawn = Fill(track, {0, 0}, {100, 100});
    // The four are the start (50, 50), the exit (100, 50), the entry (100, 80) and the end (50,
    // 80). The leg from (150, 50) to (150, 80) lies wholly outside and adds nothing.
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[0].group, 0);
    EXPECT_EQ(drawn[1].group, 0);
    EXPECT_FLOAT_EQ(drawn[1].x, 100);  // the exit crossing
    EXPECT_EQ(drawn[2].group, 1);
    EXPECT_FLOAT_EQ(drawn[2].x, 100);  // the entry crossing
    EXPECT_FLOAT_EQ(drawn[2].y, 80);
    EXPECT_EQ(drawn[3].group, 1);
}

TEST(TrackDrawTest, TrackOutsideOrEmptyLeavesNothing) {
    OrviItemAppTrack track;
    EXPECT_TRUE(Fill(track, {0, 0}, {100, 100}).empty());
    track.setPoints({P(200, 200), P(300, 300)});
    EXPECT_TRUE(Fill(track, {0, 0}, {100, 100}).empty());
    // A single point has no segment to clip, yet it is still drawn when it lies inside.
    track.setPoints({P(50, 50)});
    EXPECT_EQ(Fill(track, {0, 0}, {100, 100}).size(), 1u);
}

TEST(TrackDrawTest, FlagsOfAccuracyPauseAndRecovery) {
    OrviItemAppTrack track;
    track.setPoints({P(0, 0), P(10, 0, 60), P(20, 0, 60), P(30, 0), P(40, 0, 5, true)});
    OrviTrackDraw draw(1e9);
    track.fillTrackDraw(draw, {-100, -100}, {100, 100}, 50);
    ASSERT_EQ(draw.getTrackDrawDataCount(), 5);
    struct Row {
        bool low, pause, recovered;
    };
    // Only the fourth point counts as recovered: it is the first accurate one after a low run. The
    // first point is accurate too, but nothing inaccurate precedes it.
    const Row expected[] = {{false, false, false},
                            {true, false, false},
                            {true, false, false},
                            {false, false, true},
                            {false, true, false}};
    for (int i = 0; i < 5; ++i) {
        const TrackDrawData d = draw.getDrawDataAtIndex(i);
        EXPECT_EQ(d.lowAccuracy, expected[i].low) << i;
        EXPECT_EQ(d.afterPause, expected[i].pause) << i;
        EXPECT_EQ(d.firstAccurate, expected[i].recovered) << i;
        EXPECT_TRUE(d.valid);
    }
    // An index past the end gives a record marked invalid, and a negative one gives group -1, so
    // callers can probe without a range check.
    EXPECT_FALSE(draw.getDrawDataAtIndex(5).valid);
    EXPECT_EQ(draw.getGroupIndexForDrawDataIndex(-1), -1);
}

TEST(TrackDrawTest, ThinningKeepsTheLastPointAndCarriesFlags) {
    OrviItemAppTrack track;
    // 100 m across 100 points: points closer than 2.5 m are dropped, but a
    // dropped point's pause moves on to the next point kept.
    track.setPoints({P(0, 0), P(1, 0, 5, true), P(2, 0), P(5, 0), P(6, 0)});
    OrviTrackDraw draw(100);
    track.fillTrackDraw(draw, {-50, -50}, {50, 50}, 50);
    // Points 1 and 2 lie within 2.5 m of the kept point 0 and go; 5 stays and takes over the pause
    // of 1. Point 6 is only 1 m further on but stays as the last.
    ASSERT_EQ(draw.getTrackDrawDataCount(), 3);
    EXPECT_FLOAT_EQ(draw.getDrawDataAtIndex(1).x, 5);
    EXPECT_TRUE(draw.getDrawDataAtIndex(1).afterPause);
    EXPECT_FLOAT_EQ(draw.getDrawDataAtIndex(2).x, 6);
}

TEST(TrackDrawTest, BoundaryAndNearness) {
    OrviItemAppTrack track;
    EXPECT_TRUE(track.isTrackEmpty());
    EXPECT_FALSE(track.isPointNearTheTrack({0, 0}, 100));
    track.setPoints({P(0, 0), P(1000, 0), P(1000, -500)});
    // The corner takes the minimum of each axis separately, so it need not be a point of the
    // track. The extra parentheses keep the macro from splitting the braces at the comma.
    EXPECT_EQ(track.trackBoundaryLL(), (OrviMercatorPoint{0, -500}));
    EXPECT_EQ(track.trackBoundaryUR(), (OrviMercatorPoint{1000, 0}));
    // Distance is measured to the segments, not only to their ends, and the limit itself still
    // counts as near.
    EXPECT_TRUE(track.isPointNearTheTrack({500, 28}, 28));
    EXPECT_FALSE(track.isPointNearTheTrack({500, 29}, 28));
    EXPECT_TRUE(track.isPointNearTheTrack({1010, -250}, 10));
}

class PlainTrackManager final : public OrviTrackManager {
public:
    // Removes nothing, so tracks added to this manager stay counted for its whole life.
    void clear() override {}
    std::string ArchiveClassName() const override { return kClassName; }
    void EncodeWithArchiver(host::ArchiveEncoder& /*encoder*/) const override {}
};

TEST(TrackManagerTest, KeepsTracksByIdentifierWithFreeNames) {
    PlainTrackManager manager;
    EXPECT_EQ(manager.getTrackCount(), 0);
    EXPECT_TRUE(manager.canCreateNewTrack());
    auto a = std::make_shared<OrviItemAppTrack>();
    a->uuid = "A";
    EXPECT_TRUE(manager.addTrackToArchive(a, false));
    EXPECT_EQ(a->itemName, "Track 1");
    auto again = std::make_shared<OrviItemAppTrack>();
    again->uuid = "A";
    EXPECT_FALSE(manager.addTrackToArchive(again, true));
    EXPECT_FALSE(manager.addTrackToArchive(nullptr, true));
    EXPECT_EQ(manager.getTrackCount(), 1);
}

}  // namespace
