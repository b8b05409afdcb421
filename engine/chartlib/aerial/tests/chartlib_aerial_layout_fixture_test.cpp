// An aerial-photo index assembled byte by byte from the record layout
// (information record with the index's presence mark, photo index, a spatial
// box and one photo record), not by the index writer, and read back: a
// misreading that the writer shares cannot pass here.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/chartlib/aerial/ap_photo_index.h"
#include "engine/chartlib/reader/ch2_status.h"
#include "engine/chartlib/tests/chartlib_cache_fixture.h"
#include "engine/chartregistry/orv_ap_check_file.h"
#include "tests/support/le_bytes.h"

namespace {

using Bytes = testsupport::LeBytes;

constexpr uint32_t kIndexAt = 134;  // 4 + 130
constexpr uint32_t kBoxAt = 141;    // + 3 + 4
constexpr uint32_t kPhotoAt = 164;  // + 3 + 20
const std::string kImage = "tiles/harbour_07.daz";

// The photo record's body: 4 unread bytes, extents, A, B, C, D, 2 unread,
// highest and lowest level (low 16 bits), G, 4 unread, two skipped 16-byte
// blocks, the name's length and the name.
std::vector<uint8_t> PhotoBody() {
    Bytes p;
    p.u32(0xDEADBEEF);
    p.i32(-5000);
    p.i32(-6000);
    p.i32(7000);
    p.i32(8000);
    p.u32(11);  // A
    p.u32(22);  // B
    p.u32(33);  // C
    p.u16(44);  // D
    p.u16(0xFFFF);
    p.u32(0x00090010);  // highest level 16
    p.u32(0x00090004);  // lowest level 4
    p.u32(77);          // G
    p.u32(0xFFFFFFFF);
    p.u8(2);
    for (int i = 0; i < 32; ++i) p.u8(0xA5);
    p.u8(static_cast<uint32_t>(kImage.size()));
    for (char c : kImage) p.u8(static_cast<uint8_t>(c));
    return p.b;
}

std::vector<uint8_t> AssembleIndex() {
    Bytes f;
    f.u16(0x8050);  // type 16, valid, 2-byte length
    f.u16(130);
    f.u32(kAerialPresenceMark);
    f.fillTo(4 + 130);
    f.u16(0x8004);  // photo index: offset of the chain
    f.u8(4);
    f.u32(kBoxAt);
    f.u16(0x8013);  // spatial box over the photo; skip to the chain's end
    f.u8(20);
    f.i32(-5000);
    f.i32(-6000);
    f.i32(7000);
    f.i32(8000);
    const std::vector<uint8_t> photo = PhotoBody();
    const uint32_t endAt = kPhotoAt + 3 + static_cast<uint32_t>(photo.size());
    f.u32(endAt);
    f.u16(0x8011);  // photo
    f.u8(static_cast<uint32_t>(photo.size()));
    f.b.insert(f.b.end(), photo.begin(), photo.end());
    f.u16(0x8000);  // end of the chain
    f.u8(4);
    f.u32(0xFFFFFFFF);
    return f.b;
}

class AerialLayoutFixture : public ChartCacheTest {
protected:
    void BeforeRelease(int id) override { Orvane::ForgetImageryFolderOfChart(id); }
    void SetUp() override { id_ = RegisterFile(AssembleIndex(), "index", ".ap"); }

    static void ExpectThePhoto(const APPhotoItems_tag& items) {
        ASSERT_EQ(items.count, 1);
        const APPhotoItem_tag& p = items.items[0];
        EXPECT_EQ(std::string(p.imageName), kImage);
        EXPECT_EQ(p.x1, -5000);
        EXPECT_EQ(p.y1, -6000);
        EXPECT_EQ(p.x2, 7000);
        EXPECT_EQ(p.y2, 8000);
        EXPECT_EQ(p.valueA, 11u);
        EXPECT_EQ(p.valueB, 22u);
        EXPECT_EQ(p.valueC, 33u);
        EXPECT_EQ(p.valueD, 44);
        EXPECT_EQ(p.valueG, 77u);
        EXPECT_EQ(p.highestLevel, 16);
        EXPECT_EQ(p.lowestLevel, 4);
    }

    int id_ = -1;
};

TEST_F(AerialLayoutFixture, Presence_IsTheIndexMarkAtOffsetFour) {
    ChartCacheLock lock(ch2_ChartCache());
    EXPECT_EQ(ap_ChartPresence(id_), CH2_SUCCESS);
}

TEST_F(AerialLayoutFixture, AllPhotos_GivesTheOnePhotoRecord) {
    APPhotoItems_tag items{};
    unsigned resume = 0;
    EXPECT_EQ(ap_GetAllTopDownHandles(&id_, 1, &resume, &items, 0), CH2_SUCCESS);
    ExpectThePhoto(items);
    EXPECT_EQ(resume, kPhotoAt + 3 + PhotoBody().size());
}

TEST_F(AerialLayoutFixture, PhotosInView_EntersTheBoxAndHonoursTheLevels) {
    const ap_chartconfig_tag config{id_};
    APPhotoItems_tag items{};
    unsigned resume = 0;
    // Scale 2048: view level floor(11 + 3.5) = 14, inside 4..16.
    EXPECT_EQ(
        ap_GetTopdownPhotosInfoInView(&config, 1, {0, 0}, {100, 100}, &resume, &items, 0, 2048.0f),
        CH2_SUCCESS);
    ExpectThePhoto(items);
    // Scale 8192: level 16, the highest; scale 16384: level 17, above it.
    items = {};
    EXPECT_EQ(
        ap_GetTopdownPhotosInfoInView(&config, 1, {0, 0}, {100, 100}, &resume, &items, 0, 8192.0f),
        CH2_SUCCESS);
    EXPECT_EQ(items.count, 1);
    items = {};
    EXPECT_EQ(
        ap_GetTopdownPhotosInfoInView(&config, 1, {0, 0}, {100, 100}, &resume, &items, 0, 16384.0f),
        AP_NO_PHOTO);
    // A view beside the box is passed over through its skip offset.
    items = {};
    EXPECT_EQ(ap_GetTopdownPhotosInfoInView(&config, 1, {9000, 9000}, {9100, 9100}, &resume, &items,
                                            0, 0.0f),
              AP_NO_PHOTO);
}

}  // namespace
