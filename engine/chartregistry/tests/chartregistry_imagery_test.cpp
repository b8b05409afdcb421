#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/chartregistry/orv_ap_check_file.h"
#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/orv_context.h"
#include "tests/support/temp_dir.h"

using Orvane::DataOrigin;
using Orvane::OrvChart;
using Orvane::OrvContext;

namespace {

class ImageryTest : public ::testing::Test {
protected:
    void SetUp() override {
        Touch("photos/coast.ap");
        Touch("photos/images/tile1.jpg");
        Touch("photos/images/..hidden");
        Touch("photos/secret.jpg");
        Touch("elsewhere/tile2.jpg");
        registry.ClearForTests();
    }
    void TearDown() override {
        registry.RemoveImageryLayer(UNI::String("coast"), Folder("photos"));
        registry.ClearForTests();
    }

    void Touch(const std::string& name) {
        std::filesystem::create_directories((dir / name).parent_path());
        std::ofstream(dir / name) << "x";
    }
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
    ASSERT_GE(slot, 0);
    EXPECT_GE(registry.GetChartHandle(context, slot, Orvane::kFileTypeAerial), 0);
    registry.ReleaseChart(context, slot);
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
    EXPECT_FALSE(ap_CheckFile(chartId + 100, "tile1.jpg"));

    // The context's own folder for the layer takes over for its open index.
    registry.SetImageryFolder(context, UNI::String("coast"), Folder("elsewhere"));
    EXPECT_FALSE(ap_CheckFile(chartId, "tile1.jpg"));
    EXPECT_TRUE(ap_CheckFile(chartId, "tile2.jpg"));

    std::vector<OrvContext::ApContextSlotT> slots;
    context.GetApContextList(nullptr, 0, 0, slots);
    ASSERT_EQ(slots.size(), 1u);
    EXPECT_EQ(slots[0].chartId, chartId);
    EXPECT_EQ(slots[0].slot, slot);

    registry.ReleaseChart(context, slot);
    EXPECT_FALSE(ap_CheckFile(chartId, "tile2.jpg"));
}

TEST_F(ImageryTest, ImageryLayers_WithoutALayerTheChartFolderHoldsTheImages) {
    OrvContext context;
    EXPECT_EQ(registry.GetImageryFolder(context, Folder("photos")), Folder("photos"));
    EXPECT_FALSE(registry.AddImageryLayer(UNI::String(), Folder("photos"), UNI::String(),
                                          DataOrigin::Installed));
    ASSERT_TRUE(registry.AddImageryLayer(UNI::String("coast"), Folder("photos"), UNI::String(),
                                         DataOrigin::Installed));
    EXPECT_EQ(registry.GetImageryFolder(context, Folder("photos")), Folder("photos"));
    EXPECT_FALSE(registry.RemoveImageryLayer(UNI::String("coast"), Folder("elsewhere")));
    EXPECT_TRUE(registry.RemoveImageryLayer(UNI::String("coast"), Folder("photos")));
    EXPECT_FALSE(registry.RemoveImageryLayer(UNI::String("coast"), Folder("photos")));
}

}  // namespace
