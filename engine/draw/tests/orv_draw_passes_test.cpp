// The chart drawer's map selection and drawing passes against a recording
// seam: the order of the layer sets and walks per kind of drawing, the
// over-zoom rules, a stop, a read error with its one retry, the cut of the
// base charts to the community-depth coverage, and the tiling of a message
// text. The seam answers from small in-memory selections; the end-to-end
// test draws a written chart through the real one.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/chartlib/view/cq_map_select.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/draw/orv_chart_view.h"
#include "engine/draw/orv_draw.h"
#include "engine/draw/orv_draw_internal.h"
#include "engine/draw/tests/support/recording_2d_engine.h"
#include "engine/foundation/formats/orv_image.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/foundation/orv_generic_exception.h"
#include "engine/portrayal/ipltk_process_delegate.h"
#include "engine/portrayal/orv_pltk.h"

namespace draw_passes {

using Orvane::OrvContext;
using Orvane::OrvDraw;
using Orvane::OrvGeoPoint;
using Orvane::DrawInternal::DrawSeam;
using Orvane::DrawInternal::PassFilter;
using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::PixelFormat;

// Draws with OrvDraw while the fixture's fakes share a little state: maps_ feeds the selection,
// setupMap leaves the current map's name in current_, drawLayer and filter append to log_, and an
// invalidated key is left out of later selections. A test sets up maps_ and perhaps onLayer_,
// calls Select, which also empties the log, then draws and compares the log with the expected
// passes. The image tests at the end use the same fixture but look at pixels and return values.
// The seam is process-wide, so it is put back after each test.
constexpr uint32_t kEndOfLayers = 0x10008110u;
constexpr uint32_t kLayerDrawn = 0x80000000u;
// Returned as a layer status, it ends the walk of that map; a thrown chart error goes further and
// has the map invalidated.
constexpr uint32_t kReadError = 0x00008004u;
constexpr int kSide = 256;

// These names are compared word for word with the expected logs, so a change here must be made in
// the tests too.
const char* Name(PassFilter f) {
    switch (f) {
        case PassFilter::kLandAreas:
            return "land";
        case PassFilter::kDepthAreas:
            return "depthAreas";
        case PassFilter::kAreas:
            return "areas";
        case PassFilter::kDepthLines:
            return "depthLines";
        case PassFilter::kLines:
            return "lines";
        case PassFilter::kLastSpatial:
            return "last";
        case PassFilter::kOutdoorLines:
            return "outdoor";
        case PassFilter::kNormalPoints:
            return "points";
        case PassFilter::kNormalPointsNoSoundings:
            return "pointsNoSoundings";
        case PassFilter::kSpotSoundings:
            return "soundings";
        case PassFilter::kActivePoints:
            return "activePoints";
        case PassFilter::kActivePointsNoSoundings:
            return "activePointsNoSoundings";
        case PassFilter::kAuxPoints:
            return "aux";
        case PassFilter::kRestore:
            return "restore";
        case PassFilter::kBillboards:
            return "billboards";
        case PassFilter::kRestoreBillboards:
            return "restoreBillboards";
    }
    // Reached for a value without a case above. It shows up in the log as a mismatch instead of
    // being dropped.
    return "?";
}

// One selected map: its chart key, map index, level offset and level.
struct FakeMap {
    // Tests fill these fields by position, so their order matters: {0, 2, 1, 0, 7} is type 0, key
    // 2, index 1, offset 0, level 7. Type 0 is a base chart and type 3 a community-depth map.
    int fileType = 0;
    // Identifies the map in the log and in invalidated_, so maps of one test need different keys.
    int chartKey = 1;
    // Seen in the log only after the slash of an invalidation, as in "invalidate0:2/4".
    int mapIndex = 0;
    // A value above 0 marks the map as over-zoomed; 0 and below do not.
    int overZoom = 0;
    int mapLevel = 3;
    std::vector<ViewCorners_tag> rects = {{0, 0, kSide, kSide}};
};

// Records the passes: each layer set as its name, each map walked as
// "walk<type>:<key>" (dredged walks "dredged<type>:<key>").
class PassesTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = Orvane::DrawInternal::Seam();
        // Starts from an empty seam rather than a copy of the saved one, so just the hooks set
        // below are filled in.
        DrawSeam seam;
        seam.selectMaps = [this](OrvContext&, int type, const ViewExtents2_tag&, int,
                                 MapSelect_tag* out, int* count) {
            // Only the base charts can be made to fail; the other file types still answer.
            if (type == 0 && failBaseList_) return false;
            int n = 0;
            for (const FakeMap& m : maps_) {
                // Skips maps of another type and invalidated ones, and stops adding once the
                // caller's array is full: count comes in as the capacity and goes out as the
                // number written.
                if (m.fileType != type || invalidated_.count(m.chartKey) != 0 || n >= *count)
                    continue;
                MapSelect_tag& r = out[n++];
                // Clears what an earlier selection may have left in the caller's record.
                r = MapSelect_tag{};
                r.mapIndex = static_cast<int16_t>(m.mapIndex);
                // The key is narrowed to 16 bits, so a larger one would no longer match its entry
                // in invalidated_.
                r.chartId = static_cast<uint16_t>(m.chartKey);
                r.overZoom = m.overZoom;
                r.mapLevel = m.mapLevel;
                r.rectCount = static_cast<int32_t>(m.rects.size());
                for (std::size_t i = 0; i < m.rects.size(); ++i) r.rects[i] = m.rects[i];
            }
            *count = n;
            // Counted for type 0 alone, so one selection over several file types adds 1 and not
            // one per type.
            if (type == 0) ++selections_;
            return true;
        };
        seam.setupMap = [this](OrvContext&, int type, const MapSelect_tag& record,
                               const ViewExtents2_tag&, MapToView_tag&) {
            // Must run before the map's layers are drawn, because drawLayer logs whatever name was
            // left here.
            current_ = std::to_string(type) + ":" + std::to_string(record.chartId);
            return static_cast<int>(record.chartId);
        };
        seam.drawLayer = [this](Orvane::OrvPltk&, MapContext2_tag*, ResourceContext2_tag*,
                                bool first, Orvane::PL_DRAW_FLAGS* flags, bool dredged) {
            // Logged on the first layer only, so a walk gives one entry however many layers it
            // has. The entry is written before onLayer_ runs and is therefore there even when the
            // hook throws.
            if (first) log_.push_back((dredged ? "dredged" : "walk") + current_);
            // A hook takes over the status completely and skips the areaDrawn flag below, so the
            // dredged walk does not follow unless a test sets the flag itself.
            if (onLayer_) return onLayer_(first);
            if (first) {
                // Tells the drawer that the map has depth areas, which is the condition for its
                // dredged walk.
                flags->areaDrawn = 1;
                return kLayerDrawn;
            }
            return kEndOfLayers;
        };
        seam.invalidateMap = [this](OrvContext&, int key, int type, int index) {
            // From here on selectMaps leaves the map out, which is what lets a retry succeed.
            invalidated_.insert(key);
            log_.push_back("invalidate" + std::to_string(type) + ":" + std::to_string(key) + "/" +
                           std::to_string(index));
        };
        seam.filter = [this](Orvane::OrvChartDetailMgr&, PassFilter f) { log_.push_back(Name(f)); };
        Orvane::DrawInternal::Seam() = seam;
    }
    // The hooks capture this fixture and must be gone before it is destroyed.
    void TearDown() override { Orvane::DrawInternal::Seam() = saved_; }

    // Selects a 256-pixel view of 10 m pixels and forgets the log.
    int Select() {
        const int offset = draw_.SelectMaps(OrvGeoPoint(0, 0), OrvGeoPoint(2560, 2560), false);
        // Cleared after the selection, so the log starts with the drawing itself.
        log_.clear();
        return offset;
    }

    DrawSeam saved_;
    std::vector<FakeMap> maps_ = {FakeMap{}};
    std::set<int> invalidated_;
    std::vector<std::string> log_;
    std::string current_;
    std::function<uint32_t(bool first)> onLayer_;
    bool failBaseList_ = false;
    int selections_ = 0;
    // Declared before draw_, which is built from it; members are initialised in the order of
    // declaration.
    OrvContext context_{kSide, kSide};
    OrvDraw draw_{context_, false, true, true, PixelFormat::Rgb565, 1, false};
};

using Log = std::vector<std::string>;

TEST_F(PassesTest, DrawMaps_RunsThePassesOfTheDrawingInTheirFixedOrder) {
    // Each pass sets its layers, walks the maps and restores the layers. The dredged walk shares
    // the depth-area pass: it comes after the normal walk and before the restore.
    const Log areas = {"land",       "walk0:1", "restore", "depthAreas", "walk0:1",
                       "dredged0:1", "restore", "areas",   "walk0:1",    "restore"};
    const Log lines = {"depthLines", "walk0:1", "restore", "lines",  "walk0:1",
                       "restore",    "last",    "walk0:1", "restore"};
    // Without an area delegate the point features are left to the punctual
    // data: the billboard layers come on and go back.
    const Log points = {"billboards", "restoreBillboards"};
    const Log outdoorAndPoints = {"outdoor", "walk0:1", "restore", "billboards",
                                  "aux",     "walk0:1", "restore", "restoreBillboards"};
    // Then the punctual data is collected: the fake map holds no layer the
    // chart library can read, so the collection ends at its first layer with
    // the billboard layers put back; with bit 8 the dynamic-icon collection
    // follows, which reads no chart.
    const Log collection = {"restoreBillboards"};
    const Log dynamicIcons = {"restoreBillboards"};
    auto join = [](std::initializer_list<Log> parts) {
        Log all;
        for (const Log& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    struct Case {
        OrvDraw::TypeOfDrawing drawing;
        Log expected;
    };
    // The drawing type is a set of bits: 1 areas, 2 lines, 4 outdoor lines and points, 8 dynamic
    // icons, 0x10 the point features shown by the case of its own. 31 sets them all, so its log is
    // the parts joined in pass order, not in bit order.
    const Case cases[] = {
        {1, areas},
        {2, lines},  // no area pass, no dredged pass
        {3, join({areas, lines})},
        {0x10, join({points, collection})},
        {4, join({outdoorAndPoints, collection})},
        {31, join({areas, lines, outdoorAndPoints, collection, dynamicIcons})},
    };
    for (const Case& c : cases) {
        // Selecting again also empties the log, so each case is compared with its own passes only.
        Select();
        EXPECT_TRUE(draw_.DrawMaps(c.drawing, false, true)) << c.drawing;
        EXPECT_EQ(log_, c.expected) << c.drawing;
    }
}

TEST_F(PassesTest, FishingWithoutCommunityDepthCoverage_DrawsOnceWithTheLayerSuppressed) {
    // A community-depth map in view, but no community-depth tile coverage
    // (no tile data set): the depth areas come from the base charts.
    maps_.push_back(FakeMap{3, 9, 0});
    draw_.SetFishingDataFlag(true);
    draw_.SetFathomweavesMode(1);
    Select();
    ASSERT_TRUE(draw_.FathomweaveIsVisible());
    ASSERT_TRUE(draw_.DrawMaps(1, false, true));
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "walk3:9"), 0);
    // Three walks: land, depth areas and areas. The base chart takes over the depth areas that the
    // community-depth map would have given.
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "walk0:1"), 3);
    // The layer is suppressed for the length of the drawing only, so the caller's settings must
    // read as before.
    EXPECT_TRUE(draw_.FathomweaveIsVisible());  // back on after the drawing
    EXPECT_TRUE(draw_.GetFishingDataFlag());

    // Without fishing the community-depth maps give the depth areas; the
    // dredged areas still come from the base charts.
    draw_.SetFishingDataFlag(false);
    Select();
    ASSERT_TRUE(draw_.DrawMaps(1, false, true));
    EXPECT_EQ(log_, (Log{"land", "walk0:1", "restore", "depthAreas", "walk3:9", "dredged0:1",
                         "restore", "areas", "walk0:1", "restore"}));
}

// An area delegate that lets every feature through.
class PassAll : public Orvane::IPltkProcessDelegate {
public:
    bool ProcessFeature(IFeatureContext*, float, float, Orvane::AreaFeatureDrawInfo&) override {
        return true;
    }
};

// With a delegate the point features are drawn as layers instead of being left to the collection.
// Type 0x10 alone gives the soundings, 4 the points without soundings, and 0x14 one pass with
// both.
TEST_F(PassesTest, PointLayers_WithAnAreaDelegateAreDrawnOnTilesWithGrownRectangles) {
    PassAll delegate;
    draw_.GetPltk().SetUserProcessingDelegate(&delegate);
    std::vector<Orvane::PltkClipRect> clips;
    onLayer_ = [&](bool first) {
        // Takes the clip rectangle in force when a walk begins. The hook runs once per layer, so
        // only the first layer is recorded.
        if (first) clips.push_back(draw_.GetPltk().GetWindowInfo().clipRects[0]);
        return first ? kLayerDrawn : kEndOfLayers;
    };
    struct Case {
        OrvDraw::TypeOfDrawing drawing;
        Log expected;
    };
    const Case cases[] = {
        {0x10, {"soundings", "walk0:1", "restore", "restoreBillboards"}},
        {0x14,
         {"outdoor", "walk0:1", "restore", "points", "walk0:1", "restore", "aux", "walk0:1",
          "restore", "restoreBillboards"}},
        {4,
         {"outdoor", "walk0:1", "restore", "pointsNoSoundings", "walk0:1", "restore", "aux",
          "walk0:1", "restore", "restoreBillboards"}},
    };
    for (const Case& c : cases) {
        Select();
        // Keeps the clips of the last case only; these are the three walks checked after the loop.
        clips.clear();
        EXPECT_TRUE(draw_.DrawMaps(c.drawing, false, true)) << c.drawing;
        EXPECT_EQ(log_, c.expected) << c.drawing;
    }
    // The last drawing: outdoor lines on the selected rectangle, then 128
    // more pixels a side for the point layers and 64 more for the
    // auxiliary ones (the growth stays in the selection until it is made
    // again).
    ASSERT_EQ(clips.size(), 3u);
    EXPECT_EQ(clips[0].x1, 0);
    // The selected rectangle runs from 0 to 256. Growing by 128 gives -128 and 384, and growing
    // that by 64 more gives -192 on the left.
    EXPECT_EQ(clips[1].x1, -128);
    EXPECT_EQ(clips[1].y2, kSide + 128);
    EXPECT_EQ(clips[2].x1, -192);
    // The delegate is a local and draw_ outlives it, so the renderer must let go of the pointer
    // here.
    draw_.GetPltk().SetUserProcessingDelegate(nullptr);
}

TEST_F(PassesTest, DrawMaps_WithoutRenderingSupportDrawsNothingAndSucceeds) {
    OrvContext context(kSide, kSide);
    // Differs from draw_ only in the fourth argument, which is false here. Maps can still be
    // selected, but no pass is run.
    OrvDraw draw(context, false, true, false, PixelFormat::Rgb565, 1, false);
    ASSERT_EQ(draw.SelectMaps(OrvGeoPoint(0, 0), OrvGeoPoint(2560, 2560), false), 0);
    log_.clear();
    EXPECT_TRUE(draw.DrawMaps(3, false, true));
    EXPECT_TRUE(log_.empty());
}

TEST_F(PassesTest, DrawMapsPrivate_AFailedClearIsAFailedDrawing) {
    // A context of no pixels gives the renderer no frame to clear.
    OrvContext context(0, 0);
    OrvDraw draw(context, false, true, true, PixelFormat::Rgb565, 1, false);
    // Calls the inner step directly, without a selection. The clear comes before the passes, so
    // its failure leaves the log empty.
    EXPECT_FALSE(draw.DrawMapsPrivate(1, false, true));
    EXPECT_TRUE(log_.empty());
}

TEST_F(PassesTest, DrawMaps_SkipsTheDredgedWalkOfAMapWithoutDepthAreas) {
    // Replaces the default fake, which would have set areaDrawn. The normal depth walk still runs,
    // but nothing calls for the dredged one.
    onLayer_ = [](bool first) { return first ? kLayerDrawn : kEndOfLayers; };  // no area drawn
    Select();
    ASSERT_TRUE(draw_.DrawMaps(1, false, true));
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "dredged0:1"), 0);
}

// A stop returns an error word just as a fault would, so the drawer has to tell the two apart: a
// stopped map is neither invalidated nor drawn again.
TEST_F(PassesTest, DrawMaps_AStopEndsTheDrawingWithoutRetryOrInvalidation) {
    onLayer_ = [this](bool) {
        draw_.StopDrawing();
        return Orvane::kPltkStopped;  // an error word: a stopped renderer ends so
    };
    Select();
    const int selectionsBefore = selections_;
    EXPECT_FALSE(draw_.DrawMaps(3, false, true));
    EXPECT_TRUE(invalidated_.empty());
    // The stop falls in the first layer of the land pass, so one walk is logged although type 3
    // asks for all area and line passes.
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "walk0:1"), 1);
    // One selection for the drawing, none for a retry.
    EXPECT_EQ(selections_, selectionsBefore + 1);
}

TEST_F(PassesTest, DrawMaps_AReadErrorStatusSkipsTheRestOfTheMapOnly) {
    maps_.push_back(FakeMap{0, 2, 1});
    onLayer_ = [this](bool first) {
        // Map 1 draws its first layer and then reports the error, while map 2 behaves normally.
        if (current_ == "0:1") return first ? kLayerDrawn : kReadError;
        return first ? kLayerDrawn : kEndOfLayers;
    };
    Select();
    EXPECT_TRUE(draw_.DrawMaps(2, false, true));
    EXPECT_TRUE(invalidated_.empty());
    // Once in each of the three line passes: map 1's error neither ends a pass nor stops the ones
    // after it.
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "walk0:2"), 3);
}

TEST_F(PassesTest, DrawMaps_AChartErrorInvalidatesTheMapAndRetriesOnceWithoutIt) {
    maps_.push_back(FakeMap{0, 2, 4});
    // Throws on the first layer of map 2, after the walk has been logged; the lambda names its
    // return type because one path only throws.
    onLayer_ = [this](bool first) -> uint32_t {
        if (current_ == "0:2")
            throw Orvane::OrvGenericException<Orvane::eInternalErrorType>("test", __LINE__,
                                                                          Orvane::eInternalIoError);
        return first ? kLayerDrawn : kEndOfLayers;
    };
    Select();
    // The retry's result is the one returned, so the caller sees success although the first
    // drawing failed.
    EXPECT_TRUE(draw_.DrawMaps(2, false, true));
    EXPECT_EQ(invalidated_, std::set<int>{2});
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "invalidate0:2/4"), 1);
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "walk0:2"), 1);
    // First drawing: depth lines reach map 2 and fail; the retry walks map 1
    // in all three line passes.
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "walk0:1"), 4);
    int count = 0;
    draw_.GetSelection(0, count);
    // The selection is the retry's, so the invalidated map is missing from it as well.
    EXPECT_EQ(count, 1);

    // Without clear there is no retry.
    invalidated_.clear();
    maps_.push_back(FakeMap{0, 3, 0});
    onLayer_ = [this](bool first) -> uint32_t {
        if (current_ == "0:3")
            throw Orvane::OrvGenericException<Orvane::eInternalErrorType>("test", __LINE__,
                                                                          Orvane::eInternalIoError);
        return first ? kLayerDrawn : kEndOfLayers;
    };
    Select();
    // The last argument is the clear flag. A second drawing would lie over what the first one
    // left, so the failure is returned instead.
    EXPECT_FALSE(draw_.DrawMaps(2, false, false));
}

TEST_F(PassesTest, DrawMaps_AChartErrorInTheDredgedPassInvalidatesNothing) {
    onLayer_ = [this](bool first) -> uint32_t {
        // The newest log entry tells which walk is running. It cannot be empty here, since a pass
        // logs its layer set before it walks a map.
        if (log_.back().rfind("dredged", 0) == 0) return kReadError;
        if (first) return kLayerDrawn;
        return kEndOfLayers;
    };
    // The dredged walk is reached only for maps whose depth walk drew an area.
    Orvane::DrawInternal::Seam().drawLayer = [inner = Orvane::DrawInternal::Seam().drawLayer](
                                                 Orvane::OrvPltk& p, MapContext2_tag* m,
                                                 ResourceContext2_tag* r, bool first,
                                                 Orvane::PL_DRAW_FLAGS* flags, bool dredged) {
        // The wrapped hook goes first because it does not set areaDrawn when onLayer_ is in use;
        // the flag is then forced on, which makes the depth walk lead to the dredged one.
        const uint32_t status = inner(p, m, r, first, flags, dredged);
        flags->areaDrawn = 1;
        return status;
    };
    Select();
    EXPECT_FALSE(draw_.DrawMaps(1, false, false));
    EXPECT_TRUE(invalidated_.empty());
}

TEST_F(PassesTest, OverZoom_ModesSkipOrKeepTheOverZoomedMaps) {
    // Map 1 is over-zoomed by 2 at level 7, map 2 not at all, and map 3 by 1 at level 4. Modes 2
    // and 4 drop both over-zoomed maps, while mode 3 drops only map 1, whose level is above 5.
    maps_ = {FakeMap{0, 1, 0, 2, 7}, FakeMap{0, 2, 1, 0, 7}, FakeMap{0, 3, 2, 1, 4}};
    struct Case {
        int mode;
        std::vector<int> drawn;
    };
    const Case cases[] = {
        {0, {1, 2, 3}}, {1, {1, 2, 3}}, {2, {2}}, {3, {2, 3}}, {4, {2}}};  // zoom level below 8
    for (const Case& c : cases) {
        draw_.SetOverZoomDrawingMode(c.mode, Color(0xFFFF0000u));
        Select();
        // The expected lists hold for a view below level 8, so the test ends here if the fake view
        // should ever fall outside that range.
        ASSERT_LT(draw_.GetChartView().GetZoomLevel(), 8);
        ASSERT_TRUE(draw_.DrawMaps(2, false, true));
        std::vector<int> drawn;
        for (int key : {1, 2, 3})
            if (std::count(log_.begin(), log_.end(), "walk0:" + std::to_string(key)) > 0)
                drawn.push_back(key);
        EXPECT_EQ(drawn, c.drawn) << c.mode;
    }
}

// What the over-zoom modes draw, read from a recording engine: mode 1
// outlines the over-zoomed base-chart maps with the hatch after the lines
// (not for the quick retrieval's drawing 28), mode 3 fills those above level
// 5 with the over-zoom colour before anything else.
TEST_F(PassesTest, OverZoom_MarksTheOverZoomedMapsOnTheMainEngine) {
    // Map 1 has two rectangles, to show that each is marked on its own. Map 2 is not over-zoomed
    // and must leave no mark.
    maps_ = {FakeMap{0, 1, 0, 2, 7, {{10, 20, 50, 60}, {60, 20, 90, 40}}},
             FakeMap{0, 2, 1, 0, 7, {{0, 0, 30, 30}}}, FakeMap{0, 3, 2, 1, 4, {{5, 5, 9, 9}}}};
    testsupport::RecordingEngines engines;
    // A drawer of its own, built once the recording engines exist; the fixture's draw_ was built
    // before them.
    OrvDraw draw(context_, false, true, true, PixelFormat::Rgb565, 1, false);
    auto marks = [&](int mode, OrvDraw::TypeOfDrawing drawing) {
        draw.SetOverZoomDrawingMode(mode, Color(0xFF00FF00u));
        draw.SelectMaps(OrvGeoPoint(0, 0), OrvGeoPoint(2560, 2560), false);
        // Drops the calls made while selecting, so only the drawing is read.
        engines.Clear();
        EXPECT_TRUE(draw.DrawMaps(drawing, false, true)) << mode << " " << drawing;
        std::vector<std::string> out;
        for (const std::string& call : engines.CallsOf("main")) {
            const bool hatch = call == "SetPattern 1 3";
            // The fill of the whole 256 x 256 view is the clear at the start of a drawing, not a
            // mark, and is left out.
            const bool fill =
                call.rfind("FillRectangle", 0) == 0 && call != "FillRectangle 0 0 256 256";
            if (hatch || fill) out.push_back(call);
        }
        return out;
    };
    using Marks = std::vector<std::string>;
    // The engine records x, y, width and height where the map holds corners: {10, 20, 50, 60}
    // becomes 10 20 40 40. The third pair is map 3, which mode 1 marks whatever its level.
    const Marks outlined = {"SetPattern 1 3", "FillRectangle 10 20 40 40",
                            "SetPattern 1 3", "FillRectangle 60 20 30 20",
                            "SetPattern 1 3", "FillRectangle 5 5 4 4"};
    EXPECT_EQ(marks(0, 2), Marks{});
    EXPECT_EQ(marks(1, 2), outlined);
    EXPECT_EQ(marks(1, 28), Marks{});
    // Map 3 is over-zoomed too, but at level 4 it is not above 5 and gets no fill.
    EXPECT_EQ(marks(3, 2), (Marks{"FillRectangle 10 20 40 40", "FillRectangle 60 20 30 20"}));
}

TEST_F(PassesTest, SkipDrawForOverzoom_FollowsTheModeTable) {
    struct Case {
        int mode, offset, level;
        bool skip;
    };
    // Mode 3 turns on the level, skipping at 6 but not at 5. In mode 4 an offset of -1 is not
    // over-zoom and is drawn.
    const Case cases[] = {
        {0, 1, 9, false}, {1, 1, 9, false}, {2, 1, 0, true}, {2, 0, 9, false},
        {3, 1, 6, true},  {3, 1, 5, false}, {4, 1, 0, true}, {4, -1, 0, false},
    };
    Select();
    for (const Case& c : cases) {
        draw_.SetOverZoomDrawingMode(c.mode, Color());
        EXPECT_EQ(draw_.SkipDrawForOverzoom(c.offset, c.level), c.skip)
            << c.mode << " " << c.offset << " " << c.level;
    }
}

// ------------------------------------------------------------ selection

TEST_F(PassesTest, SelectMaps_AnswersTheLargestPositiveLevelOffset) {
    // The offset 9 belongs to a map of type 1 and is ignored; of the base charts' 2 and 3 the
    // larger is the answer.
    maps_ = {FakeMap{0, 1, 0, 2}, FakeMap{0, 2, 1, 3}, FakeMap{1, 3, 0, 9}};
    EXPECT_EQ(Select(), 3);
    // Negative offsets do not count and the answer stays at 0, as it does for an empty selection;
    // -1 is kept for failure.
    maps_ = {FakeMap{0, 1, 0, -2}, FakeMap{0, 2, 1, 0}};
    EXPECT_EQ(Select(), 0);
    maps_.clear();
    EXPECT_EQ(Select(), 0);
}

TEST_F(PassesTest, SelectMaps_FailsWhenTheViewOrTheBaseChartsCannotBeHad) {
    failBaseList_ = true;
    maps_.push_back(FakeMap{1, 5, 0});
    // The type 1 map could still be selected, but without the base charts' list the selection
    // fails as a whole.
    EXPECT_EQ(Select(), -1);
    failBaseList_ = false;
    // A view of no width is refused.
    EXPECT_EQ(draw_.SelectMaps(OrvGeoPoint(10, 10), OrvGeoPoint(10, 10), false), -1);
}

TEST_F(PassesTest, SelectMaps_TruncatesFractionalCorners) {
    Select();
    int before = 0;
    const MapSelect_tag* a = draw_.GetSelection(0, before);
    // Copied by value, because the pointer leads into the drawer's own selection, which the next
    // SelectMaps makes again.
    const ViewCorners_tag whole = a[0].rects[0];
    // 0.9 and 0.4 become 0, and 2560.7 and 2560.2 become 2560, so the view is the one Select
    // makes. Rounding would have given 1 and 2561 for x.
    ASSERT_GE(draw_.SelectMaps(OrvGeoPoint(0.9, 0.4), OrvGeoPoint(2560.7, 2560.2), false), 0);
    Orvane::OrvGeoRect extents;
    ASSERT_TRUE(draw_.GetChartView().GetExtents(extents, false));
    EXPECT_EQ(extents.lowerLeft, OrvGeoPoint(0, 0));
    EXPECT_EQ(extents.upperRight, OrvGeoPoint(2560, 2560));
    int after = 0;
    EXPECT_EQ(draw_.GetSelection(0, after)[0].rects[0].x2, whole.x2);
    EXPECT_EQ(after, before);
}

TEST_F(PassesTest, CommunityDepthMode2_CutsTheBaseChartsToTheCommunityDepthMaps) {
    draw_.SetFathomweavesMode(2);
    // The first rectangle of map 1 meets both community-depth rectangles and is cut into two
    // parts, up to 50 and from 60. Its second rectangle and the whole of map 2 meet neither and
    // are dropped.
    maps_ = {FakeMap{0, 1, 0, 0, 3, {{0, 0, 100, 100}, {150, 150, 250, 250}}},
             FakeMap{0, 2, 1, 0, 3, {{200, 0, 250, 50}}},
             FakeMap{3, 7, 0, 0, 3, {{0, 0, 50, 50}, {60, 60, 80, 80}}}};
    Select();
    int count = 0;
    const MapSelect_tag* base = draw_.GetSelection(0, count);
    ASSERT_EQ(count, 1);  // map 2 lies outside the community depth
    EXPECT_EQ(base[0].chartId, 1);
    ASSERT_EQ(base[0].rectCount, 2);  // one part per community-depth rectangle it meets
    EXPECT_EQ(base[0].rects[0].x2, 50);
    EXPECT_EQ(base[0].rects[1].x1, 60);

    // No community-depth map in view: every base chart goes.
    maps_.pop_back();
    Select();
    draw_.GetSelection(0, count);
    EXPECT_EQ(count, 0);

    // The community-depth layer off: nothing is cut.
    draw_.SetFathomweavesMode(0);
    Select();
    draw_.GetSelection(0, count);
    EXPECT_EQ(count, 2);
}

// ------------------------------------------------------------ image operations

struct TilingProbe : OrvDraw {
    using OrvDraw::ReserveMergeColor;
    using OrvDraw::TextTiling;
    using OrvDraw::TileText;
};

TEST(DrawTextOnMap, TileText_SpacesTheStampsEvenlyAndNeverDividesByZero) {
    struct Case {
        const char* what;
        int viewW, viewH, textW, textH;
        int startX, startY, stepX, stepY, columns, rows;
    };
    // The margins on both sides come out equal: across, 38 + 236 + 200 = 474 leaves 38 of 512;
    // down, 31 + 4 * 100 + 50 = 481 leaves 31. A text wider than the view gets a single column and
    // a negative start, (512 - 600) / 2 = -44.
    const Case cases[] = {
        {"512 view, 200 x 50 text", 512, 512, 200, 50, 38, 31, 236, 100, 2, 5},
        {"text wider than the view: centred", 512, 512, 600, 50, -44, 31, 512, 100, 1, 5},
        {"text as large as the view", 100, 100, 100, 100, 0, 0, 100, 100, 1, 1},
        {"no view", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"view of no width", 0, 100, 10, 10, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const TilingProbe::TextTiling t = TilingProbe::TileText(c.viewW, c.viewH, c.textW, c.textH);
        EXPECT_EQ(t.columns, c.columns) << c.what;
        EXPECT_EQ(t.rows, c.rows) << c.what;
        // Without a column or a row there is no stamp, so start and step carry no meaning and are
        // not compared.
        if (c.columns == 0 || c.rows == 0) continue;
        EXPECT_EQ(t.startX, c.startX) << c.what;
        EXPECT_EQ(t.startY, c.startY) << c.what;
        EXPECT_EQ(t.stepX, c.stepX) << c.what;
        EXPECT_EQ(t.stepY, c.stepY) << c.what;
    }
}

TEST(DrawImageOps, ReserveMergeColor_MovesOnlyPixelsOfTheMergeColourOffIt) {
    Orvane::OrvImage image;
    ASSERT_TRUE(image.Set(3, 1, PixelFormat::Rgb565, nullptr));
    auto* px = reinterpret_cast<uint16_t*>(image.pixels);
    const uint16_t mask =
        static_cast<uint16_t>(Color(OrvDraw::kMaskColor).Pixel(PixelFormat::Rgb565));
    // One pixel has the merge colour and the other two do not, so the test shows both the change
    // and what must stay.
    px[0] = mask;
    px[1] = 0xFFFF;
    px[2] = 0x1234;
    TilingProbe::ReserveMergeColor(image, Color(OrvDraw::kMaskColor));
    EXPECT_NE(px[0], mask);
    // Only the lowest bit may change, the smallest possible step in Rgb565, so the pixel stops
    // matching the merge colour without a visible shift.
    EXPECT_EQ(px[0] & 0xFFFE, mask & 0xFFFE);
    EXPECT_EQ(px[1], 0xFFFF);
    EXPECT_EQ(px[2], 0x1234);
}

class ImageOpsTest : public PassesTest {};

TEST_F(ImageOpsTest, BlendImageInColor_TakesTheOtherPixelsWhereTheImageHasTheColour) {
    Orvane::OrvImage* image = draw_.GetPltk().GetImage();
    // The casts to uint16_t below depend on this format, so the test stops here if it is another.
    ASSERT_EQ(image->format, PixelFormat::Rgb565);
    const Color mask(OrvDraw::kMaskColor);
    image->Fill(Color(0xFF0000FFu));
    reinterpret_cast<uint16_t*>(image->pixels)[5] =
        static_cast<uint16_t>(mask.Pixel(image->format));
    // Copied from the image to get the same size and format, which the blend needs, and then
    // filled with another colour.
    Orvane::OrvImage other(*image);
    other.Fill(Color(0xFF00FF00u));
    ASSERT_TRUE(draw_.BlendImageInColor(other, mask));
    const auto* px = reinterpret_cast<const uint16_t*>(image->pixels);
    const uint16_t green = static_cast<uint16_t>(Color(0xFF00FF00u).Pixel(image->format));
    const uint16_t blue = static_cast<uint16_t>(Color(0xFF0000FFu).Pixel(image->format));
    EXPECT_EQ(px[5], green);
    // The neighbour had a colour of its own and must keep it.
    EXPECT_EQ(px[4], blue);

    Orvane::OrvImage small;
    ASSERT_TRUE(small.Set(2, 2, PixelFormat::Rgb565, nullptr));
    // An image of another size is refused instead of being blended in part.
    EXPECT_FALSE(draw_.BlendImageInColor(small, mask));
}

TEST_F(ImageOpsTest, Palettes_OfADirectColourImageAreLeftAlone) {
    Orvane::OrvImage image;
    ASSERT_TRUE(image.Set(4, 4, PixelFormat::Argb8888, nullptr));
    // A 32-bit image stores its colours directly. Having no palette to exchange counts as success
    // in both directions, and none is added.
    EXPECT_TRUE(OrvDraw::SetContextPalette(&image, draw_.GetPltk().GetContext()));
    EXPECT_TRUE(OrvDraw::SetImagePalette(draw_.GetPltk().GetContext(), &image));
    EXPECT_TRUE(image.palette.empty());
}

TEST_F(ImageOpsTest, Boundaries_ModeAndPolylineRules) {
    draw_.SetMapBoundaryMode(65);
    EXPECT_FALSE(draw_.DrawMapBoundaries(2));
    Select();
    EXPECT_TRUE(draw_.DrawRegionsBoundaries({}));
    // The first polyline has a single point and cannot form a line. That fails the call although
    // the second is valid, while an empty list above is a success.
    EXPECT_FALSE(draw_.DrawRegionsBoundaries(
        {{OrvGeoPoint(10, 10)}, {OrvGeoPoint(0, 0), OrvGeoPoint(100, 100)}}));
    EXPECT_TRUE(draw_.DrawRegionsBoundaries({{OrvGeoPoint(0, 0), OrvGeoPoint(100, 100)}}));
}

TEST_F(ImageOpsTest, CoverageShading_NeedsATileDataSetAndIsOffWithModeBit40) {
    Select();
    Orvane::OrvImage* image = draw_.GetPltk().GetImage();
    // No tile data set is registered in this program.
    EXPECT_FALSE(draw_.DarkenImageExceptColor(*image, Color(OrvDraw::kMaskColor)));
    EXPECT_FALSE(draw_.DrawTileCoverage(*image));
    draw_.SetMapBoundaryMode(0x40);
    EXPECT_FALSE(draw_.DarkenImageExceptColor(*image, Color(OrvDraw::kMaskColor)));
    EXPECT_FALSE(draw_.DrawTileCoverage(*image));
}

TEST_F(ImageOpsTest, ClearMap_TakesTheBackgroundOpacityAsAlpha) {
    ASSERT_TRUE(draw_.BackgroundOpacity(0.5f));
    Color colour(0xFF102030u);
    EXPECT_TRUE(draw_.ClearMap(colour));
    // 0.5 * 255 is 127.5, cut to 127 or 0x7F. The alpha is written back into the caller's colour,
    // and red, green and blue stay as they were.
    EXPECT_EQ(colour.argb, 0x7F102030u);
}

TEST_F(ImageOpsTest, DrawTextOnMap_StampsTheTextOverTheArea) {
    Select();
    Color white(0xFFFFFFFFu);
    // An even background, so any pixel that differs later must come from the text.
    ASSERT_TRUE(draw_.ClearMap(white));
    Orvane::OrvGeoRect area(OrvGeoPoint(0, 0), OrvGeoPoint(2560, 2560));
    const int font = draw_.GetPltk().GetWindowInfo().fonts[0];
    ASSERT_TRUE(draw_.DrawTextOnMap(UNI::String("No chart"), area, font));
    const Orvane::OrvImage* image = draw_.GetPltk().GetImage();
    // Rgb565 holds no alpha, so this value stays right even though ClearMap may have changed the
    // alpha of white.
    const uint16_t background = static_cast<uint16_t>(white.Pixel(image->format));
    int marked = 0;
    for (int y = 0; y < image->height; ++y) {
        // The stride is added to a 16-bit pointer and therefore counts pixels.
        const auto* row = reinterpret_cast<const uint16_t*>(image->pixels) + y * image->stride;
        for (int x = 0; x < image->width; ++x) marked += row[x] != background;
    }
    EXPECT_GT(marked, 0);
}

TEST_F(ImageOpsTest, DrawTextOnMap_FailsOutsideTheViewAndWithoutOne) {
    Orvane::OrvGeoRect area(OrvGeoPoint(0, 0), OrvGeoPoint(1000, 1000));
    // The area itself is fine; the call fails because no maps, and so no view, have been selected.
    EXPECT_FALSE(draw_.DrawTextOnMap(UNI::String("No chart"), area, 0));  // no view yet
    Select();
    // The view ends at 2560 and this area begins at 100000, so they share nothing to stamp the
    // text on.
    Orvane::OrvGeoRect far(OrvGeoPoint(100000, 100000), OrvGeoPoint(200000, 200000));
    EXPECT_FALSE(draw_.DrawTextOnMap(UNI::String("No chart"), far, 0));
}

}  // namespace draw_passes
