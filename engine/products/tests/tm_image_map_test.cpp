#include "engine/products/tm_image_map.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/products/tests/support/tm_test_boxes.h"
#include "engine/products/tests/support/tm_tile_manager_test_access.h"
#include "engine/products/tests/support/tm_tile_test_access.h"
#include "engine/products/tm_internal_tile_manager.h"

namespace {

namespace Tm = Velmarsh::TileManager;
using Tm::Internal::BuiltInRegion;
using Tm::Internal::Image;
using Tm::Internal::ImageMap;
using Tm::Internal::MapProperties;
using Tm::Internal::TileTestAccess;
using tmtest::Box;

std::shared_ptr<Image> MakeImage(uint16_t disk, const std::string& part,
                                 std::set<std::string> replaces, bool builtIn) {
    Image::Record record;
    record.diskId = disk;
    record.partNumber = part;
    record.replacementPartNumbers = std::move(replaces);
    record.mpsIndex = static_cast<uint16_t>(disk + 100);
    return std::make_shared<Image>(record, builtIn);
}

std::shared_ptr<Tm::Internal::Tile> ChartTile(
    uint32_t mapId, const Velmarsh::Razurarez::Semicircles::BoundingBox& box,
    uint8_t chartType = 1) {
    TileTestAccess::Fields fields;
    fields.mapId = mapId;
    fields.chartType = chartType;
    fields.box = box;
    fields.productLine = static_cast<uint16_t>(mapId % 7);
    return TileTestAccess::MakeTileForTests(fields);
}

TEST(Image, ChartTilesExtendTheBoxAndEveryTileAddsItsIdAndProperties) {
    const auto made = MakeImage(1, "P1", {}, false);
    Image& image = *made;
    MapProperties sonar;
    sonar.Set(5);
    image.AddTile(*ChartTile(0, Box(0, 0, 1, 1)), sonar);  // map id 0: nothing
    EXPECT_TRUE(image.GetMapIds().empty());
    EXPECT_TRUE(image.GetBoundingBox().IsEmpty());
    image.AddTile(*ChartTile(10, Box(50, 0, 51, 1)), sonar);
    image.AddTile(*ChartTile(11, Box(52, 2, 53, 3)), MapProperties());
    image.AddTile(*ChartTile(12, Box(-80, -170, -79, -169), 0), MapProperties());  // not a chart
    EXPECT_EQ(image.GetMapIds(), (std::vector<uint32_t>{10, 11, 12}));
    const auto box = image.GetBoundingBox();
    EXPECT_EQ(box.south, tmtest::Sc(50));
    EXPECT_EQ(box.north, tmtest::Sc(53));
    EXPECT_EQ(box.east, tmtest::Sc(3));
    EXPECT_TRUE(image.GetProperties().Get(5));
    EXPECT_EQ(image.GetProductLines(), (std::set<uint16_t>{3, 4, 5}));
    EXPECT_EQ(image.GetLegacyBuiltInRegion(), BuiltInRegion::NorthWestEurope);
    std::vector<uint32_t> taken;
    image.SwapMapIds(taken);
    EXPECT_EQ(taken.size(), 3U);
    EXPECT_TRUE(image.GetMapIds().empty());
}

TEST(ImageMap, AnImageOfADiskAlreadyHeldIsDropped) {
    ImageMap map;
    const auto first = MakeImage(4, "A", {}, false);
    map.AddImage(first);
    map.AddImage(MakeImage(4, "B", {}, false));
    EXPECT_EQ(map.Size(), 1U);
    EXPECT_EQ(map.GetImage(4), first);
    EXPECT_EQ(map.GetImage(5), nullptr);
    map.Clear();
    EXPECT_EQ(map.Size(), 0U);
}

TEST(ImageMap, TheBuiltInRegionCombinesTheBuiltInImagesOnly) {
    ImageMap map;
    EXPECT_EQ(map.GetBuiltInRegion(), BuiltInRegion::NoRegion);
    const auto europe = MakeImage(1, "E", {}, true);
    europe->AddTile(*ChartTile(1, Box(51, 1, 52, 2)), MapProperties());
    map.AddImage(europe);
    const auto america = MakeImage(2, "A", {}, false);
    america->AddTile(*ChartTile(2, Box(40, -75, 41, -74)), MapProperties());
    map.AddImage(america);
    EXPECT_EQ(map.GetBuiltInRegion(), BuiltInRegion::NorthWestEurope);
    const auto builtInAmerica = MakeImage(3, "B", {}, true);
    builtInAmerica->AddTile(*ChartTile(3, Box(40, -75, 41, -74)), MapProperties());
    map.AddImage(builtInAmerica);
    EXPECT_EQ(map.GetBuiltInRegion(), BuiltInRegion::MultipleRegions);

    MapProperties global;
    MapProperties ramps;
    ramps.Set(22);
    america->AddTile(*ChartTile(4, Box(40, -75, 41, -74)), ramps);
    map.UpdateGlobalMapProperties(global);
    EXPECT_TRUE(global.Get(22));
    EXPECT_FALSE(global.Get(21));
}

// Updates stay only while an image they replace is present: the removal
// runs along chains of updates, and an update with a built-in image's part
// number leaves the image map but keeps its tiles.
TEST(ImageMap, ReplacementCheckRemovesOrphanedUpdatesInCascade) {
    auto manager = std::make_shared<Tm::Internal::TileManager>();
    ImageMap& map = manager->GetImageMap();
    map.AddImage(MakeImage(1, "BASE", {}, true));
    const auto orphan = MakeImage(2, "U1", {"GONE"}, false);
    const auto chained = MakeImage(3, "U2", {"U1"}, false);
    const auto kept = MakeImage(4, "U3", {"BASE"}, false);
    const auto sameAsBuiltIn = MakeImage(5, "BASE", {"ALSO-GONE"}, false);
    const auto keptChain = MakeImage(6, "U4", {"U3", "GONE"}, false);
    uint32_t mapId = 100;
    for (const auto& image : {orphan, chained, kept, sameAsBuiltIn, keptChain}) {
        const auto tile = ChartTile(++mapId, Box(10, 10, 11, 11));
        Tm::Internal::TileManagerTestAccess::AddTileForTests(*manager, tile);
        image->AddTile(*tile, MapProperties());
        map.AddImage(image);
    }
    EXPECT_EQ(manager->GetMpsIdx(2), 102);

    map.CheckReplacementMaps(manager.get());
    EXPECT_EQ(map.Size(), 3U);
    EXPECT_NE(map.GetImage(1), nullptr);
    EXPECT_EQ(map.GetImage(2), nullptr);
    EXPECT_EQ(map.GetImage(3), nullptr);
    EXPECT_NE(map.GetImage(4), nullptr);
    EXPECT_EQ(map.GetImage(5), nullptr);
    EXPECT_NE(map.GetImage(6), nullptr);
    EXPECT_EQ(manager->GetMpsIdx(2), 0xFFFF);
    EXPECT_FALSE(manager->IsMapIdLoaded(101));  // the orphan's tile
    EXPECT_FALSE(manager->IsMapIdLoaded(102));  // its chained update's
    EXPECT_TRUE(manager->IsMapIdLoaded(103));
    EXPECT_TRUE(manager->IsMapIdLoaded(104));  // same part as built in: tiles stay
    EXPECT_TRUE(manager->IsMapIdLoaded(105));
    EXPECT_TRUE(orphan->GetMapIds().empty());
    EXPECT_EQ(sameAsBuiltIn->GetMapIds(), std::vector<uint32_t>{104});
}

TEST(MapPropertiesManager, FeaturesReadTheirFlags) {
    Tm::Internal::MapPropertiesManager manager;
    MapProperties marine;
    marine.Set(10);
    marine.Set(4);
    marine.Set(25);
    marine.Set(11);  // carried, read by no feature
    manager.UpdateProperties(marine);
    struct Case {
        unsigned feature;
        bool supported;
    };
    const Case kCases[] = {{0, true},  {10, true},  {22, true},  {1, false},
                           {4, false}, {11, false}, {23, false}, {1000, false}};
    for (const Case& c : kCases) {
        EXPECT_EQ(manager.GetSupport(c.feature), c.supported) << c.feature;
    }
    manager.ResetProperties();
    EXPECT_FALSE(manager.GetSupport(0));
}

}  // namespace
