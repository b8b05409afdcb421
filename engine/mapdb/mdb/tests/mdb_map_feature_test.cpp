// The map feature shell: identity getters, empty content and label fetching.

#include <gtest/gtest.h>

#include <memory>

#include "engine/mapdb/mdb/map_feature.h"
#include "engine/mapdb/mdb/mdb_map_id.h"
#include "engine/mapdb/mdb/mdb_work_area.h"

namespace {

using Velmarsh::Mdb::IMapFeature;
using Velmarsh::Mdb::Internal::MapFeature;

// MapFeature leaves the feature code to concrete kinds.
class PointFeature : public MapFeature {
public:
    using MapFeature::MapFeature;
    // Without this override the class would stay abstract and could not be created by the tests.
    uint16_t GetFeatureCode() const override { return 0x2A; }
};

TEST(MapFeature, IdentityFromWorkAreaAndIdentifier) {
    MDB_work_area_type area;
    area.map_id = 0x1234;
    area.map_type = 1;
    // The feature id is taken from the second element, 77; the differing neighbours would expose a
    // wrong index.
    const MDB_intrnl_gid_type id{{1, 77, 3, 4}};
    PointFeature feature(area, id, IMapFeature::Class{5});
    EXPECT_EQ(feature.MapIdGet(), 0x1234u);
    EXPECT_EQ(feature.FeatureIdGet(), 77u);
    EXPECT_EQ(feature.GetClass(), IMapFeature::Class{5});
    EXPECT_EQ(feature.GetMapType(), 1);
    // A feature without content has no position, shown by a latitude of INT32_MIN with longitude
    // 0. Callers must test the latitude, since 0 is a valid longitude.
    EXPECT_EQ(feature.GetGeoPosition().lat, INT32_MIN);
    EXPECT_EQ(feature.GetGeoPosition().lon, 0);
    EXPECT_EQ(feature.GetDisplayName(), nullptr);
    EXPECT_EQ(feature.GetNavaidData(), nullptr);
    EXPECT_TRUE(feature.GetParagraphText().empty());
    EXPECT_EQ(feature.GetChartMetadata().first, 0u);
}

TEST(MapFeature, OwnedWorkAreaGoesWithTheFeature) {
    auto area = std::make_unique<MDB_work_area_type>();
    area->map_id = 9;
    // Ownership moves into the feature, so the map id can afterwards only be read through it. The
    // class argument is left out and defaults to 0.
    PointFeature feature(std::move(area), MDB_intrnl_gid_type{{0, 1, 0, 0}});
    EXPECT_EQ(feature.MapIdGet(), 9u);
    EXPECT_EQ(feature.ClassGet(), IMapFeature::Class{0});
}

TEST(MapFeature, FactoryAndConversionAnswerNothing) {
    EXPECT_EQ(IMapFeature::Construct(std::make_unique<MDB_work_area_type>(), MDB_gmap_id_type{}),
              nullptr);
    // The conversion does not scale its input here: 1e25f comes back as the mark for no value,
    // through the interface and the implementation alike.
    EXPECT_EQ(IMapFeature::ConvertToMeters(3.0f, 1), 1e25f);
    EXPECT_EQ(MapFeature::ConvertToMeters(3.0f, 1), 1e25f);
}

TEST(MapFeature, FetchLabelWithoutLabelFileIsEmptyNotNull) {
    MDB_work_area_type area;
    auto text = MapFeature::FetchLabel(area, 0);
    // Stops the test before the dereference below. A missing label file is reported as an empty
    // string, so callers get an object either way.
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->empty());
}

}  // namespace
