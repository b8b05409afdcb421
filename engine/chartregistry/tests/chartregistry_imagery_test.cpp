/*
 * Opens aerial-photo packages through the registry and checks what their indexes list and which
 * image names they may reach. AddChart gives a slot in a context, GetChartHandle turns that slot
 * into the id ap_CheckFile takes, and GetApContextList hands back the open indexes for reading.
 * Imagery layers, set on the registry or overridden for one context, decide the folder where names
 * are looked up. The registry is a singleton shared by the tests, so the fixture clears it on both
 * sides of a test and the tests release the charts they open.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/chartregistry/orv_ap_check_file.h"
#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/orv_context.h"
#include "tests/support/temp_dir.h"
#include "tools/chartwriter/port_writer.h"

using Orvane::DataOrigin;
using Orvane::OrvChart;
using Orvane::OrvContext;

namespace {

class ImageryTest : public ::testing::Test {
protected:
    // Every file here is the single byte "x", so coast.ap can be opened but has no photos to list.
    // The files outside photos/images really exist, which means a refused name is refused for its
    // form and not because nothing is there.
    void SetUp() override {
        Touch("photos/coast.ap");
        Touch("photos/images/tile1.jpg");
        Touch("photos/images/..hidden");
        Touch("photos/secret.jpg");
        Touch("elsewhere/tile2.jpg");
        registry.ClearForTests();
    }
    void TearDown() override {
        // The result is ignored because only some tests add this layer.
        registry.RemoveImageryLayer(UNI::String("coast"), Folder("photos"));
        registry.ClearForTests();
    }

    void Touch(const std::string& name) {
        // An ofstream does not create missing directories, so the parent has to exist first.
        std::filesystem::create_directories((dir / name).parent_path());
        std::ofstream(dir / name) << "x";
    }
    // The trailing slash lets a test append a file name directly, as in Folder("photos") +
    // "harbour.ap2".
    UNI::String Folder(const std::string& name) const {
        return UNI::String((dir / name).string() + "/");
    }

    testsupport::TempDir dir;
    OrvChart& registry = OrvChart::GetInstance();
};

// A package of a further aerial-photo kind opens as an aerial-photo index
// of its own, as ".ap" does.
TEST_F(ImageryTest, FurtherPhotoKinds_OpenAsAerialPhotoIndexes) {
    Touch("photos/harbour.ap2");
    OrvContext context;
    const int slot = registry.AddChart(context, Folder("photos") + "harbour.ap2", 0x20,
                                       DataOrigin::Installed, false);
    // Slot 0 is a valid slot; only a negative value means failure.
    ASSERT_GE(slot, 0);
    EXPECT_GE(registry.GetChartHandle(context, slot, Orvane::kFileTypeAerial), 0);
    registry.ReleaseChart(context, slot);
}

// A package's photos come back by name with their edition date and size,
// across the index's pages of ten; a date before the earliest reads as it.
TEST_F(ImageryTest, TopDownInfo_ListsEveryPhotoOfThePackage) {
    chartwriter::APIndexSpec spec;
    for (int i = 0; i < 12; ++i) {
        chartwriter::APPhoto photo;
        photo.x2 = photo.y2 = 1000;
        // Photo i is named t(10+i), dated 20200101+i and sized 1000+i, so a value read back tells
        // which photo it came from. Photo 3 gets the date 20, which is too early and must read as
        // 19700101.
        photo.a = i == 3 ? 20 : static_cast<uint32_t>(20200101 + i);
        photo.g = static_cast<uint32_t>(1000 + i);
        photo.image = "t" + std::to_string(10 + i) + ".daz";
        spec.chain.push_back(chartwriter::Photo(photo));
    }
    const std::vector<uint8_t> bytes = chartwriter::WriteAerialIndex(spec);
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before AddChart opens it.
    std::ofstream(dir.path() / "photos/harbour.ap2", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));

    OrvContext context;
    const int slot = registry.AddChart(context, Folder("photos") + "harbour.ap2", 0x20,
                                       DataOrigin::Installed, false);
    ASSERT_GE(slot, 0);
    std::vector<OrvContext::ApContextSlotT> slots;
    context.GetApContextList(nullptr, 0, 0, slots);
    ASSERT_EQ(slots.size(), 1u);
    // The stale entry shows that the map is replaced and not added to: 12 photos must remain, not
    // 13.
    std::map<UNI::String, Orvane::ApItemInfo> photos{{UNI::String("stale"), {}}};
    ASSERT_TRUE(slots[0].GetTopDownInfo(photos));
    ASSERT_EQ(photos.size(), 12u);
    EXPECT_EQ(photos.begin()->first.toUtf8(), "t10.daz");
    EXPECT_EQ(photos.begin()->second.editionDate, 20200101u);
    EXPECT_EQ(photos.begin()->second.size, 1000u);
    // Indexing with a missing name would insert an empty entry, so a lost photo shows up as a
    // wrong value here. For t21, i is 11: date 20200101+11 = 20200112 and size 1011, from beyond
    // the first page of ten.
    EXPECT_EQ(photos[UNI::String("t13.daz")].editionDate, 19700101u);
    EXPECT_EQ(photos[UNI::String("t21.daz")].editionDate, 20200112u);
    EXPECT_EQ(photos[UNI::String("t21.daz")].size, 1011u);
    registry.ReleaseChart(context, slot);

    // The touched package holds no index.
    const int other = registry.AddChart(context, Folder("photos") + "coast.ap", 0x20,
                                        DataOrigin::Installed, false);
    ASSERT_GE(other, 0);
    // The vector still holds the released chart's entry; a size of 1 shows the call replaces its
    // contents.
    context.GetApContextList(nullptr, 0, 0, slots);
    ASSERT_EQ(slots.size(), 1u);
    // The map still has the 12 photos from before, so finding it empty proves that a failed read
    // clears it too.
    EXPECT_FALSE(slots[0].GetTopDownInfo(photos));
    EXPECT_TRUE(photos.empty());
    EXPECT_FALSE(OrvContext::ApContextSlotT{}.GetTopDownInfo(photos));
    registry.ReleaseChart(context, other);
}

TEST_F(ImageryTest, ApCheckFile_FindsOnlyBareNamesInTheImageryFolder) {
    ASSERT_TRUE(registry.AddImageryLayer(UNI::String("coast"), Folder("photos"),
                                         UNI::String("images"), DataOrigin::Installed));
    OrvContext context;
    const int slot = registry.AddChart(context, Folder("photos") + "coast.ap", 0x20,
                                       DataOrigin::Installed, false);
    ASSERT_GE(slot, 0);
    const int chartId = registry.GetChartHandle(context, slot, Orvane::kFileTypeAerial);
    ASSERT_GE(chartId, 0);
    // The layer's subfolder is joined to the chart folder, and the result keeps its trailing
    // slash.
    EXPECT_EQ(registry.GetImageryFolder(context, Folder("photos")), Folder("photos/images"));

    struct Case {
        const char* name;
        bool found;
    };
    // Names come from the index file: any that could leave the folder is
    // refused even when the file it would reach exists.
    const Case kCases[] = {
        {"tile1.jpg", true},
        {"missing.jpg", false},
        {"../secret.jpg", false},
        {"..\\secret.jpg", false},
        {"images/tile1.jpg", false},
        {"/etc/hostname", false},
        {"..", false},
        {"..hidden", false},
        {"", false},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(ap_CheckFile(chartId, c.name), c.found) << c.name;
    }
    EXPECT_FALSE(ap_CheckFile(chartId, nullptr));
    // No chart was opened under this id, so even a good name is not found.
    EXPECT_FALSE(ap_CheckFile(chartId + 100, "tile1.jpg"));

    // The context's own folder for the layer takes over for its open index.
    registry.SetImageryFolder(context, UNI::String("coast"), Folder("elsewhere"));
    // tile1.jpg exists only under photos/images and tile2.jpg only under elsewhere, so the two
    // answers together show which folder is searched. The chart is not reopened in between.
    EXPECT_FALSE(ap_CheckFile(chartId, "tile1.jpg"));
    EXPECT_TRUE(ap_CheckFile(chartId, "tile2.jpg"));

    std::vector<OrvContext::ApContextSlotT> slots;
    context.GetApContextList(nullptr, 0, 0, slots);
    ASSERT_EQ(slots.size(), 1u);
    EXPECT_EQ(slots[0].chartId, chartId);
    EXPECT_EQ(slots[0].slot, slot);

    registry.ReleaseChart(context, slot);
    // The file is still on disk; it is the id that stops working once its slot is released.
    EXPECT_FALSE(ap_CheckFile(chartId, "tile2.jpg"));
}

TEST_F(ImageryTest, ImageryLayers_WithoutALayerTheChartFolderHoldsTheImages) {
    OrvContext context;
    EXPECT_EQ(registry.GetImageryFolder(context, Folder("photos")), Folder("photos"));
    // A layer needs a name, but its image subfolder may be empty, and then the chart folder itself
    // holds the images.
    EXPECT_FALSE(registry.AddImageryLayer(UNI::String(), Folder("photos"), UNI::String(),
                                          DataOrigin::Installed));
    ASSERT_TRUE(registry.AddImageryLayer(UNI::String("coast"), Folder("photos"), UNI::String(),
                                         DataOrigin::Installed));
    EXPECT_EQ(registry.GetImageryFolder(context, Folder("photos")), Folder("photos"));
    // Removal has to match both name and folder, and a second removal finds nothing.
    EXPECT_FALSE(registry.RemoveImageryLayer(UNI::String("coast"), Folder("elsewhere")));
    EXPECT_TRUE(registry.RemoveImageryLayer(UNI::String("coast"), Folder("photos")));
    EXPECT_FALSE(registry.RemoveImageryLayer(UNI::String("coast"), Folder("photos")));
}

}  // namespace
