// The aerial-photo quilting over a stand-in photo source with real DAZ
// photos: zoom-level lists, fallback levels, unfilled parts, the same photo
// in two slots, photos across the 180th meridian and names that would leave
// the imagery folder.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/chartregistry/orv_context.h"
#include "engine/draw/orv_chart_view.h"
#include "engine/draw/orv_draw.h"
#include "engine/draw/orv_draw_topdown.h"
#include "engine/foundation/formats/orv_image.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/mapdb/daz/daz_writer.h"
#include "engine/tiles/orv_regions_data_set.h"
#include "engine/tiles/tests/region_kml.h"
#include "tests/support/fixture_files.h"
#include "tests/support/temp_dir.h"

namespace Orvane {
namespace draw_topdown_test {

using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::PixelFormat;

// The chart view and the target image share this side, so view extents map onto the image one
// pixel to one pixel and the coordinates in the checks can be read as fractions of the view.
constexpr int kSide = 64;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;
// Opaque black, not zero: the masking tests expect a plain 0 for pixels without a photo, and the
// two must stay distinguishable.
constexpr uint32_t kEmpty = 0xFF000000u;

TEST(TopDownLists, ZoomLevelsAndPlainNames) {
    // The view's own level comes first, then one step down, then the two above. A higher number
    // means more ground per pixel, so 4 is finer than 5, while 6 and 7 are coarser.
    EXPECT_EQ(TopDown::ZoomLevelList(5), (std::vector<int>{5, 4, 6, 7}));
    EXPECT_EQ(TopDown::ZoomLevelList(2), (std::vector<int>{2, 1, 3, 4}));
    // From level 6 no fallback is expected at all, which the fixture test below confirms through a
    // real draw.
    EXPECT_EQ(TopDown::ZoomLevelList(6), (std::vector<int>{6}));
    struct Case {
        const char* name;
        bool plain;
    };
    // A plain name has no separator of either kind and no two dots in a row anywhere, so even
    // "t1..daz" is refused although it would stay inside the folder.
    const Case kCases[] = {
        {"t1.daz", true},    {"", false},          {"/etc/t1.daz", false}, {"../t1.daz", false},
        {"a/t1.daz", false}, {"a\\t1.daz", false}, {"t1..daz", false},     {"..", false},
    };
    for (const Case& c : kCases) EXPECT_EQ(TopDown::IsPlainPhotoName(c.name), c.plain) << c.name;
}

// One slot per entry of `slots`, each listing its photos at the levels
// given; records the levels asked for.
class TopDownTest : public ::testing::Test {
protected:
    struct Listed {
        TopDown::Photo photo;
        std::vector<int> levels;  // empty: every level
    };

    // The lambdas read slots_ and readError_ when a draw calls them, not now, so a test may fill
    // these members after SetUp and change them between two draws.
    void SetUp() override {
        TopDown::PhotoSource source;
        source.slots = [this](OrvContext&, const ViewCorners_tag&, int level, int) {
            levelsAsked_.push_back(level);
            std::vector<TopDown::Slot> out;
            for (std::size_t i = 0; i < slots_.size(); ++i) {
                // The slot's index travels as its chart id, which the photos callback uses to find
                // the list again. Every slot shares the same temporary folder, and the trailing
                // slash lets a photo name be appended directly.
                out.push_back({static_cast<int>(i), UNI::String(dir_.path().string() + "/")});
            }
            return out;
        };
        source.photos = [this](const TopDown::Slot& slot, const ViewCorners_tag&, float resolution,
                               std::vector<TopDown::Photo>& out) {
            if (readError_) return false;
            // Turns the resolution back into a level: 4 gives log2 = 2 and so level 5, 0.5 gives
            // -1 and so level 2. Rounding absorbs the float's inexactness, which truncation would
            // turn into the level below.
            const int level = static_cast<int>(std::lround(std::log2(resolution))) + 3;
            for (const Listed& l : slots_[static_cast<std::size_t>(slot.chartId)]) {
                if (l.levels.empty() ||
                    std::find(l.levels.begin(), l.levels.end(), level) != l.levels.end()) {
                    out.push_back(l.photo);
                }
            }
            return true;
        };
        TopDown::SetPhotoSourceForTests(source);
        ASSERT_TRUE(image_.Set(kSide, kSide, PixelFormat::Argb8888, nullptr));
        // A known background is what lets the checks tell pixels that were drawn from pixels that
        // were left alone.
        image_.Fill(Color(kEmpty));
    }
    // The installed callbacks capture this fixture, so they have to be replaced before it is
    // destroyed, or a later draw would call into a dead object.
    void TearDown() override { TopDown::SetPhotoSourceForTests({}); }

    // A solid photo file of w x h pixels.
    void Photo(const std::string& name, uint32_t colour, int w = 32, int h = 32) {
        OrvImage picture;
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on to
        // draw without the file and reports further failures.
        ASSERT_TRUE(picture.Set(w, h, PixelFormat::Argb8888, nullptr));
        picture.Fill(Color(colour));
        Velmarsh::Daz::Writer::DazWriter writer(UNI::String((dir_ / name).string()), {false, 64});
        Velmarsh::Daz::ContentInfo info;
        // The tests compare exact 32-bit colours, which a lossy codec could shift.
        info.codec = 1;  // lossless
        ASSERT_TRUE(writer.setContentInfo(info));
        ASSERT_TRUE(writer.save(picture));
    }

    // Only describes a photo and writes no file. Tests can therefore list a size that differs from
    // the file's, or a photo that does not exist.
    static TopDown::Photo Listing(const std::string& name, const ViewCorners_tag& extent,
                                  int w = 32, int h = 32) {
        TopDown::Photo p;
        p.name = name;
        p.extent = extent;
        p.width = w;
        p.height = h;
        return p;
    }

    // The view's extents for the rectangle, as the quilting computes them.
    ViewCorners_tag Extents(const OrvGeoRect& rect) {
        // Besides returning the extents rounded to whole map metres, this stores the view's level
        // in zoom_, and some callers need only that. The checks are EXPECT because ASSERT cannot
        // be used in a function that returns a value.
        OrvChartView view(kSide, kSide, OrvDraw::kZoomNormal);
        EXPECT_TRUE(view.SetView(rect.lowerLeft, rect.upperRight));
        OrvGeoRect e;
        EXPECT_TRUE(view.GetExtents(e, false));
        zoom_ = view.GetZoomLevel();
        return ViewCorners_tag{static_cast<int32_t>(std::lround(e.lowerLeft.x)),
                               static_cast<int32_t>(std::lround(e.lowerLeft.y)),
                               static_cast<int32_t>(std::lround(e.upperRight.x)),
                               static_cast<int32_t>(std::lround(e.upperRight.y))};
    }

    // Only the level record is reset here. The image keeps what an earlier draw put into it, so a
    // test that draws twice and looks for empty pixels has to refill it in between.
    int Draw(const OrvGeoRect& rect) {
        levelsAsked_.clear();
        return OrvDraw::DrawTopDown(rect, image_, unfilled_, context_, OrvDraw::kZoomNormal);
    }

    uint32_t At(int x, int y) const {
        // The stride is counted in pixels, since it multiplies an index into 32-bit values; the
        // cast holds only while the image is Argb8888.
        return reinterpret_cast<const uint32_t*>(image_.pixels)[y * image_.stride + x];
    }

    testsupport::TempDir dir_;
    std::vector<std::vector<Listed>> slots_;
    std::vector<int> levelsAsked_;
    bool readError_ = false;
    int zoom_ = 0;
    OrvContext context_{kSide, kSide};
    OrvImage image_;
    std::vector<OrvDraw::Rect> unfilled_;
};

// 64 pixels of 32 m: zoom level 5.
const OrvGeoRect kView(OrvGeoPoint(100000, 200000), OrvGeoPoint(102048, 202048));

// Integer division places the cut: an extent 2048 wide is split at x1 + 1024, which is pixel
// column 32 of 64.
ViewCorners_tag LeftHalf(const ViewCorners_tag& e) {
    return {e.x1, e.y1, e.x1 + (e.x2 - e.x1) / 2, e.y2};
}
ViewCorners_tag RightHalf(const ViewCorners_tag& e) {
    return {e.x1 + (e.x2 - e.x1) / 2, e.y1, e.x2, e.y2};
}

TEST_F(TopDownTest, WithoutSlotsNothingIsDrawnAndAllIsUnfilled) {
    EXPECT_EQ(Draw(kView), OrvDraw::kCoverageNone);
    ASSERT_EQ(unfilled_.size(), 1u);
    EXPECT_EQ(unfilled_[0].width, kSide);
    EXPECT_EQ(unfilled_[0].height, kSide);
    EXPECT_EQ(At(10, 10), kEmpty);
}

TEST_F(TopDownTest, LevelListsAtZoomFiveAndSix) {
    // One slot with an empty photo list: nothing gets covered, so the search has to run through
    // its whole list of levels.
    slots_ = {{}};
    const ViewCorners_tag e = Extents(kView);
    ASSERT_EQ(zoom_, 5);
    EXPECT_EQ(Draw(kView), OrvDraw::kCoverageNone);
    EXPECT_EQ(levelsAsked_, (std::vector<int>{5, 4, 6, 7}));
    (void)e;
    // 4096 m over 64 pixels is 64 m a pixel, twice the ground of kView and so one level higher.
    const OrvGeoRect six(OrvGeoPoint(100000, 200000), OrvGeoPoint(104096, 204096));
    Extents(six);
    ASSERT_EQ(zoom_, 6);
    EXPECT_EQ(Draw(six), OrvDraw::kCoverageNone);
    EXPECT_EQ(levelsAsked_, (std::vector<int>{6}));
}

TEST_F(TopDownTest, OnePhotoFillsAllAndAHalfLeavesTheRestUnfilled) {
    const ViewCorners_tag e = Extents(kView);
    Photo("whole.daz", kRed);
    // The 32 x 32 photo covers a 64 x 64 view, so it must be enlarged twofold; the two corner
    // checks below show that it reaches both ends.
    slots_ = {{{Listing("whole.daz", e), {5}}}};
    EXPECT_EQ(Draw(kView), OrvDraw::kCoverageAll);
    EXPECT_TRUE(unfilled_.empty());
    EXPECT_EQ(At(0, 0), kRed);
    EXPECT_EQ(At(kSide - 1, kSide - 1), kRed);

    // Without this the red of the first draw would still stand in the right half and the check for
    // kEmpty there would fail.
    image_.Fill(Color(kEmpty));
    Photo("left.daz", kBlue);
    // No levels are given, so all four levels offer the same left half and none can close the gap.
    slots_ = {{{Listing("left.daz", LeftHalf(e)), {}}}};
    EXPECT_EQ(Draw(kView), OrvDraw::kCoveragePart);
    EXPECT_EQ(At(5, 30), kBlue);
    EXPECT_EQ(At(kSide - 5, 30), kEmpty);
    // The right half stays unfilled after every level.
    int area = 0;
    // The remainder may come as several rectangles, so only their sum is fixed: 32 x 64 = 2048
    // pixels, none of them starting left of column 32.
    for (const OrvDraw::Rect& r : unfilled_) {
        EXPECT_GE(r.x, kSide / 2);
        area += r.width * r.height;
    }
    EXPECT_EQ(area, kSide * kSide / 2);
}

TEST_F(TopDownTest, AFallbackLevelFillsWhatTheFirstLeft) {
    const ViewCorners_tag e = Extents(kView);
    Photo("left5.daz", kRed);
    Photo("right4.daz", kBlue);
    // Despite its name, right4.daz is listed over the whole view. The left half staying red
    // therefore shows that a later level fills only what is still open and does not paint over
    // earlier photos.
    slots_ = {{{Listing("left5.daz", LeftHalf(e)), {5}}, {Listing("right4.daz", e), {4}}}};
    EXPECT_EQ(Draw(kView), OrvDraw::kCoverageAll);
    EXPECT_TRUE(unfilled_.empty());
    EXPECT_EQ(At(5, 30), kRed);  // the finer level is kept where it drew
    EXPECT_EQ(At(kSide - 5, 30), kBlue);
}

TEST_F(TopDownTest, TheSamePhotoInTwoSlotsIsDrawnOnce) {
    const ViewCorners_tag e = Extents(kView);
    Photo("t1.daz", kRed);
    Photo("T1.DAZ", kBlue);
    // The names differ only in case and count as one photo. The two colours reveal which file was
    // used: the first slot's.
    slots_ = {{{Listing("t1.daz", e), {}}}, {{Listing("T1.DAZ", e), {}}}};
    EXPECT_EQ(Draw(kView), OrvDraw::kCoverageAll);
    EXPECT_EQ(At(30, 30), kRed);
}

TEST_F(TopDownTest, PhotosOfTheWrongSizeOrOutsideTheFolderAreSkipped) {
    const ViewCorners_tag e = Extents(kView);
    Photo("sized.daz", kRed, 32, 32);
    std::filesystem::create_directories(dir_.path() / "sub");
    Photo("sub/inner.daz", kBlue);
    // Each entry would fill the whole view if accepted, so one wrong acceptance breaks the result.
    // The first claims 40 pixels of width for a 32 pixel file. The second and third name files
    // that exist with the right size, so only their names can rule them out. The last has no file.
    slots_ = {{{Listing("sized.daz", e, 40, 32), {}},
               {Listing("sub/inner.daz", e), {}},
               {Listing("../" + dir_.path().filename().string() + "/sized.daz", e), {}},
               {Listing("missing.daz", e), {}}}};
    EXPECT_EQ(Draw(kView), OrvDraw::kCoverageNone);
    EXPECT_EQ(At(30, 30), kEmpty);
}

TEST_F(TopDownTest, PhotosAcrossTheDateLine) {
    // A view over the 180th meridian: its east part lies beyond the edge.
    const OrvGeoRect across(OrvGeoPoint(20038300 - 1024, 200000),
                            OrvGeoPoint(20038300 + 1024, 202048));
    const ViewCorners_tag e = Extents(across);
    // Makes sure the extents really run past the edge at 20038300; otherwise the wrap would not be
    // exercised.
    ASSERT_GE(e.x2, 20038301);
    Photo("east.daz", kBlue);
    // The photo west of the meridian's other side, in the world's west end.
    const int32_t beyond = e.x2 - 20038300;
    // The view overshoots the edge by about 1024 m, and the same ground lies that far in from
    // -20038300. The photo is listed there, one world width of 40076600 m away from where the view
    // shows it.
    slots_ = {{{Listing("east.daz", {-20038300, e.y1, -20038300 + beyond, e.y2}), {}}}};
    EXPECT_EQ(Draw(across), OrvDraw::kCoveragePart);
    EXPECT_EQ(At(kSide - 3, 30), kBlue);
    EXPECT_EQ(At(3, 30), kEmpty);
}

TEST_F(TopDownTest, AReadErrorOfAnIndexDrawsNothing) {
    // A slot is needed here, because the photo callback that reports the error is called per slot.
    slots_ = {{}};
    readError_ = true;
    testing::internal::CaptureStderr();
    EXPECT_EQ(Draw(kView), OrvDraw::kCoverageNone);
    // The text is compared to the letter and must appear once, so a failed index is not reported
    // again for each fallback level.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "OrvDraw::DrawTopDwon for IO_ERROR\n");
}

// PREMIUM masking: the photo kept inside the regions of the subset only.
class PremiumMaskTest : public TopDownTest {
protected:
    void TearDown() override {
        // The region set is shared by the whole process, so regions left behind would mask the
        // draws of later tests. The base version must be called explicitly to remove the photo
        // source.
        OrvRegionsDataSet::UninstallAllRegions();
        TopDownTest::TearDown();
    }

    // A PREMIUM region over the map-metre box.
    void Region(const std::string& code, double x1, double y1, double x2, double y2) {
        double south = 0, west = 0, north = 0, east = 0;
        // ToLatLon yields latitude first, while Square takes west before south, so the order of
        // the arguments changes between the two calls.
        ASSERT_TRUE(OrvGeoPoint(x1, y1).ToLatLon(south, west));
        ASSERT_TRUE(OrvGeoPoint(x2, y2).ToLatLon(north, east));
        regionkml::KmlSpec spec;
        spec.code = code;
        spec.rings = {regionkml::Square(west, south, east, north)};
        const std::filesystem::path path = dir_ / (code + ".erpd");
        testsupport::WriteFileText(path, regionkml::Kml(spec));
        UNI::String loaded;
        // Loading fills in the name under which the region is then put into the PREMIUM set, so
        // the two calls cannot be swapped.
        ASSERT_TRUE(OrvRegionsDataSet::LoadRegion(UNI::String(path.string()), loaded));
        ASSERT_TRUE(OrvRegionsDataSet::AddRegionToSet(loaded, OrvRegionsDataSet::kPremium));
    }

    int DrawMasked(OrvImage& result) {
        OrvDraw drawer(context_, false, true, true, PixelFormat::Rgb565, 1, false);
        // Maps are selected for the same rectangle that is drawn next.
        drawer.SelectMaps(kView.lowerLeft, kView.upperRight, false);
        return drawer.DrawTopDown(kView, image_, result);
    }

    OrvImage Result() {
        OrvImage result;
        EXPECT_TRUE(result.Set(kSide, kSide, PixelFormat::Argb8888, nullptr));
        // The sentinel separates two outcomes: a pixel never written keeps it, while a pixel
        // written as having no photo becomes 0.
        result.Fill(Color(kSentinel));
        return result;
    }

    uint32_t ResultAt(const OrvImage& result, int x, int y) const {
        return reinterpret_cast<const uint32_t*>(result.pixels)[y * result.stride + x];
    }

    static constexpr uint32_t kSentinel = 0xFF123456u;
};

TEST_F(PremiumMaskTest, OutsideEveryRegionNothingIsWritten) {
    const ViewCorners_tag e = Extents(kView);
    Photo("whole.daz", kRed);
    slots_ = {{{Listing("whole.daz", e), {}}}};
    // Thousands of kilometres from kView, so the region set is not empty but no part of the view
    // is inside it.
    Region("FAR", 5000000, 5000000, 5100000, 5100000);
    OrvImage result = Result();
    EXPECT_EQ(DrawMasked(result), 0);
    EXPECT_EQ(ResultAt(result, 10, 10), kSentinel);
}

TEST_F(PremiumMaskTest, InsideARegionThePhotoIsKeptWhereItDrew) {
    const ViewCorners_tag e = Extents(kView);
    Photo("left.daz", kRed);
    slots_ = {{{Listing("left.daz", LeftHalf(e)), {}}}};
    // The 5000 m margin keeps the region's borders well outside the 2048 m view, so the 0 on the
    // right can only come from the missing photo.
    Region("ALLOVER", e.x1 - 5000, e.y1 - 5000, e.x2 + 5000, e.y2 + 5000);
    OrvImage result = Result();
    EXPECT_EQ(DrawMasked(result), 1);
    EXPECT_EQ(ResultAt(result, 5, 30), kRed);
    EXPECT_EQ(ResultAt(result, kSide - 5, 30), 0u);  // unfilled
}

TEST_F(PremiumMaskTest, ARegionOverPartOfTheViewCutsThePhoto) {
    const ViewCorners_tag e = Extents(kView);
    Photo("whole.daz", kRed);
    slots_ = {{{Listing("whole.daz", e), {}}}};
    // The region starts at the view's middle, column 32. The photo covers everything, so the 0 at
    // column 5 is the work of the mask alone.
    Region("EAST", e.x1 + (e.x2 - e.x1) / 2, e.y1 - 5000, e.x2 + 5000, e.y2 + 5000);
    OrvImage result = Result();
    EXPECT_EQ(DrawMasked(result), 1);
    EXPECT_EQ(ResultAt(result, kSide - 5, 30), kRed);
    EXPECT_EQ(ResultAt(result, 5, 30), 0u);
}

}  // namespace draw_topdown_test
}  // namespace Orvane
