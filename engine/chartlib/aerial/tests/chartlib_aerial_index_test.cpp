/*
 * Checks the aerial-photo index readers against files that the chart writer builds from an
 * APIndexSpec. Each test describes a chain of photos, boxes or raw records, registers the written
 * bytes as an .ap chart, and compares statuses, counts and image names. The listing tests pass the
 * resume offset from call to call as a real caller would. They take no cache lock, since the
 * listings do that themselves.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/chartlib/aerial/ap_photo_index.h"
#include "engine/chartlib/tests/chartlib_cache_fixture.h"
#include "engine/chartregistry/orv_ap_check_file.h"
#include "tools/chartwriter/port_writer.h"

using chartwriter::APChainItem;
using chartwriter::APIndexSpec;
using chartwriter::APPhoto;

namespace {

// Makes a photo 1000 m on a side with its first corner at (x, y). The values a, b, c, d and g all
// differ, so a reader that swaps two fields is caught.
APPhoto PhotoAt(int32_t x, int32_t y, const std::string& image, uint16_t highest = 20,
                uint16_t lowest = 0) {
    APPhoto p;
    p.x1 = x;
    p.y1 = y;
    p.x2 = x + 1000;
    p.y2 = y + 1000;
    p.a = 11;
    p.b = 22;
    p.c = 33;
    p.d = 44;
    p.g = 77;
    p.highest = highest;
    p.lowest = lowest;
    p.image = image;
    return p;
}

}  // namespace

class AerialIndexTest : public ChartCacheTest {
protected:
    // The imagery folder is kept per chart id, so it is dropped before the id is released and
    // cannot outlive the chart that set it.
    void BeforeRelease(int id) override { Orvane::ForgetImageryFolderOfChart(id); }

    int Register(const std::vector<uint8_t>& bytes) { return RegisterFile(bytes, "index", ".ap"); }

    // The defaults switch off both optional filters: scale 0 skips the level test, and checkFiles
    // 0 lists photos whose images do not exist.
    uint32_t InView(int id, int first, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                    unsigned* resume, APPhotoItems_tag* items, float scale = 0,
                    int checkFiles = 0) {
        const ap_chartconfig_tag config{id};
        return ap_GetTopdownPhotosInfoInView(&config, first, {x1, y1}, {x2, y2}, resume, items,
                                             checkFiles, scale);
    }
};

TEST_F(AerialIndexTest, ChartInfo_NeedsMarkAndFullRecord) {
    APIndexSpec spec;
    spec.info.extents = {1, 2, 3, 4};
    const int good = Register(chartwriter::WriteAerialIndex(spec));
    // Differs from the good index only in its presence mark, so nothing else can explain the
    // refusal.
    APIndexSpec chart;
    chart.info.presence = chartwriter::kPresenceMark;
    const int notIndex = Register(chartwriter::WriteAerialIndex(chart));
    APIndexSpec shortInfo;
    // The 100-byte body still holds the right mark at its start, so this index passes the presence
    // test and fails on length alone.
    shortInfo.info.bodyLength = 100;
    const int shortId = Register(chartwriter::WriteAerialIndex(shortInfo));

    // The presence and information calls expect the caller to hold the lock.
    ChartCacheLock lock(ch2_ChartCache());
    EChartInfo2_tag info{};
    EXPECT_EQ(ap_ChartInfo(good, &info), 0x80000000u);
    EXPECT_EQ(info.extents.x2, 3);
    EXPECT_EQ(ap_ChartPresence(good), 0x80000000u);
    EXPECT_EQ(ap_ChartInfo(notIndex, &info), AP_NOT_AN_INDEX);
    EXPECT_EQ(ap_ChartPresence(notIndex), AP_NOT_AN_INDEX);
    EXPECT_EQ(ap_ChartInfo(shortId, &info), AP_ERR_INFO_TOO_SHORT);
}

TEST_F(AerialIndexTest, InView_TwentyThreePhotosComeAsTenTenThree) {
    APIndexSpec spec;
    // The photos start at x = 0, 100, up to 2200, all inside the 50000 m view used below.
    for (int i = 0; i < 23; ++i) {
        spec.chain.push_back(
            chartwriter::Photo(PhotoAt(i * 100, 0, "p" + std::to_string(i) + ".jpg")));
    }
    // Lies outside the view at the end of the chain, so the third call has to reject it and still
    // report success with three photos.
    spec.chain.push_back(chartwriter::Photo(PhotoAt(900000, 0, "far.jpg")));
    const int id = Register(chartwriter::WriteAerialIndex(spec));
    unsigned resume = 0;
    APPhotoItems_tag items{};
    ASSERT_EQ(InView(id, 1, 0, 0, 50000, 50000, &resume, &items), AP_MORE_PHOTOS);
    EXPECT_EQ(items.count, 10);
    EXPECT_STREQ(items.items[0].imageName, "p0.jpg");
    EXPECT_EQ(items.items[0].valueA, 11u);
    EXPECT_EQ(items.items[0].valueB, 22u);
    EXPECT_EQ(items.items[0].valueC, 33u);
    EXPECT_EQ(items.items[0].valueD, 44);
    EXPECT_EQ(items.items[0].valueG, 77u);
    EXPECT_EQ(items.items[0].x2, 1000);
    // With first set to 0 the walk continues from the resume offset, right behind p9.jpg.
    ASSERT_EQ(InView(id, 0, 0, 0, 50000, 50000, &resume, &items), AP_MORE_PHOTOS);
    EXPECT_STREQ(items.items[0].imageName, "p10.jpg");
    ASSERT_EQ(InView(id, 0, 0, 0, 50000, 50000, &resume, &items), 0x80000000u);
    EXPECT_EQ(items.count, 3);
    EXPECT_STREQ(items.items[2].imageName, "p22.jpg");
}

TEST_F(AerialIndexTest, InView_LevelRangeOfPhoto) {
    APIndexSpec spec;
    spec.chain.push_back(chartwriter::Photo(PhotoAt(0, 0, "levels.jpg", 16, 12)));
    const int id = Register(chartwriter::WriteAerialIndex(spec));
    struct Case {
        float scale;
        uint32_t status;
    };
    // The photo covers levels 12 to 16. Scale 2048 gives level 14, inside; 64 gives 9, below; 1e6
    // gives floor(19.93 + 3.5) = 23, above; and 0 turns the level test off.
    const Case cases[] = {
        {2048.0f, 0x80000000u}, {64.0f, AP_NO_PHOTO}, {0.0f, 0x80000000u}, {1e6f, AP_NO_PHOTO}};
    for (const Case& c : cases) {
        unsigned resume = 0;
        APPhotoItems_tag items{};
        EXPECT_EQ(InView(id, 1, -10, -10, 10, 10, &resume, &items, c.scale), c.status) << c.scale;
    }
}

TEST_F(AerialIndexTest, InView_PhotoAcrossDateLineFromEitherSide) {
    APPhoto p = PhotoAt(0, 0, "meridian.jpg");
    p.x1 = 19900000;
    p.x2 = 20138300;  // 100 km beyond 180 degrees
    APIndexSpec spec;
    spec.chain.push_back(chartwriter::Photo(p));
    const int id = Register(chartwriter::WriteAerialIndex(spec));
    struct Case {
        const char* side;
        int32_t x1, x2;
    };
    // The east view overlaps the photo's stored x range directly. The west view meets it only
    // after a shift of one world, about 40.08 million metres, which puts the photo at roughly
    // -20.18 to -19.94 million.
    const Case cases[] = {{"east", 19950000, 19960000}, {"west", -20000000, -19990000}};
    for (const Case& c : cases) {
        unsigned resume = 0;
        APPhotoItems_tag items{};
        EXPECT_EQ(InView(id, 1, c.x1, 0, c.x2, 500, &resume, &items), 0x80000000u) << c.side;
    }
    unsigned resume = 0;
    APPhotoItems_tag items{};
    // A view near x = 0 must find nothing, which shows that the shift does not make the photo
    // match everywhere.
    EXPECT_EQ(InView(id, 1, 0, 0, 10000, 500, &resume, &items), AP_NO_PHOTO);
}

TEST_F(AerialIndexTest, InView_BoxOutsideViewSkipsWhatItCovers) {
    APIndexSpec spec;
    // The last argument is the number of following chain items the box covers. Both hidden photos
    // lie in the view themselves, so they stay out only if the skip offset is followed.
    spec.chain.push_back(chartwriter::Box(500000, 500000, 600000, 600000, 2));
    spec.chain.push_back(chartwriter::Photo(PhotoAt(0, 0, "hidden1.jpg")));
    spec.chain.push_back(chartwriter::Photo(PhotoAt(0, 0, "hidden2.jpg")));
    // This box meets the view, so it is entered and its one photo is tested on its own.
    spec.chain.push_back(chartwriter::Box(-100, -100, 5000, 5000, 1));
    spec.chain.push_back(chartwriter::Photo(PhotoAt(0, 0, "shown.jpg")));
    const int id = Register(chartwriter::WriteAerialIndex(spec));
    unsigned resume = 0;
    APPhotoItems_tag items{};
    ASSERT_EQ(InView(id, 1, -10, -10, 10, 10, &resume, &items), 0x80000000u);
    ASSERT_EQ(items.count, 1);
    EXPECT_STREQ(items.items[0].imageName, "shown.jpg");

    // Listing all photos passes boxes over without a test.
    APPhotoItems_tag all{};
    EXPECT_EQ(ap_GetAllTopDownHandles(&id, 1, &resume, &all, 0), 0x80000000u);
    EXPECT_EQ(all.count, 3);
}

TEST_F(AerialIndexTest, DamagedChainsAndMissingIndex) {
    APIndexSpec foreign;
    APChainItem raw;
    raw.kind = APChainItem::kRaw;
    raw.rawType = 5;
    raw.raw = {1, 2, 3};
    // The foreign record comes after a valid photo. The view listing stops there with an error,
    // while the full listing steps over it and keeps the one photo.
    foreign.chain = {chartwriter::Photo(PhotoAt(0, 0, "a.jpg")), raw};
    const int foreignId = Register(chartwriter::WriteAerialIndex(foreign));
    unsigned resume = 0;
    APPhotoItems_tag items{};
    EXPECT_EQ(InView(foreignId, 1, -10, -10, 10, 10, &resume, &items), AP_ERR_CHAIN);
    EXPECT_EQ(ap_GetAllTopDownHandles(&foreignId, 1, &resume, &items, 0), 0x80000000u);
    EXPECT_EQ(items.count, 1);

    APIndexSpec noIndex;
    // Puts a type 3 record between the information record and the photo index, so the index no
    // longer follows directly and both listings refuse the file.
    noIndex.before.push_back({3, {}, {0, 0, 0, 0}});
    noIndex.chain = {chartwriter::Photo(PhotoAt(0, 0, "a.jpg"))};
    const int noIndexId = Register(chartwriter::WriteAerialIndex(noIndex));
    EXPECT_EQ(InView(noIndexId, 1, -10, -10, 10, 10, &resume, &items), AP_ERR_CHAIN);
    EXPECT_EQ(ap_GetAllTopDownHandles(&noIndexId, 1, &resume, &items, 0), AP_ERR_CHAIN);

    // A chain that ends at once is valid but empty, which is reported as AP_NO_PHOTO and not as
    // damage.
    APIndexSpec empty;
    const int emptyId = Register(chartwriter::WriteAerialIndex(empty));
    EXPECT_EQ(ap_GetAllTopDownHandles(&emptyId, 1, &resume, &items, 0), AP_NO_PHOTO);
}

TEST_F(AerialIndexTest, AllPhotos_ResumeAfterTen) {
    APIndexSpec spec;
    // Twelve photos give one full call of ten and a second with q10.jpg and q11.jpg. Their wide
    // spacing does not matter, as this listing has no view.
    for (int i = 0; i < 12; ++i) {
        spec.chain.push_back(
            chartwriter::Photo(PhotoAt(i * 100000, 0, "q" + std::to_string(i) + ".jpg")));
    }
    const int id = Register(chartwriter::WriteAerialIndex(spec));
    unsigned resume = 0;
    APPhotoItems_tag items{};
    ASSERT_EQ(ap_GetAllTopDownHandles(&id, 1, &resume, &items, 0), AP_MORE_PHOTOS);
    EXPECT_EQ(items.count, 10);
    ASSERT_EQ(ap_GetAllTopDownHandles(&id, 0, &resume, &items, 0), 0x80000000u);
    ASSERT_EQ(items.count, 2);
    EXPECT_STREQ(items.items[1].imageName, "q11.jpg");
}

TEST_F(AerialIndexTest, CheckFiles_MissingImagesDoNotCount) {
    APIndexSpec spec;
    for (int i = 0; i < 12; ++i) {
        spec.chain.push_back(chartwriter::Photo(PhotoAt(0, 0, "img" + std::to_string(i) + ".jpg")));
    }
    const int id = Register(chartwriter::WriteAerialIndex(spec));
    const auto folder = dir_ / "imagery";
    std::filesystem::create_directories(folder);
    // Only three of the twelve images exist. Rejected photos take no slot, so one call reaches
    // img11.jpg; if they counted, the list would be full after img9.jpg.
    for (int i : {1, 4, 11}) {
        std::ofstream(folder / ("img" + std::to_string(i) + ".jpg")) << "x";
    }
    Orvane::SetImageryFolderOfChart(id, UNI::String(folder.string() + "/"));
    unsigned resume = 0;
    APPhotoItems_tag items{};
    ASSERT_EQ(InView(id, 1, -10, -10, 10, 10, &resume, &items, 0, 1), 0x80000000u);
    ASSERT_EQ(items.count, 3);
    EXPECT_STREQ(items.items[2].imageName, "img11.jpg");
    // The full listing applies the same file check and must agree with the view listing.
    ASSERT_EQ(ap_GetAllTopDownHandles(&id, 1, &resume, &items, 1), 0x80000000u);
    EXPECT_EQ(items.count, 3);
}
