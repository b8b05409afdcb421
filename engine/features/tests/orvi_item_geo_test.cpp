// Chart features as map items: values read from the record and kept,
// positions and icon offsets, equality, archiving, copying, icons' even
// sides, the shared item lock, and whether the user may be guided to a
// feature, asked of the details of real chart and port data.

#include "engine/features/orvi_item_geo.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/tests/support/orv_chart_cache_test_hooks.h"
#include "engine/features/orv_feature_detailed_info.h"
#include "engine/features/orv_feature_info.h"
#include "engine/features/orv_feature_url.h"
#include "engine/features/orvi_features_services.h"
#include "engine/features/tests/support/feature_chart_fixture.h"
#include "engine/portrayal/pltk_legend.h"
#include "host/archive/host_archive_value.h"
#include "host/archive/host_archiver.h"
#include "host/graphics/host_image.h"
#include "tests/support/temp_dir.h"
#include "tools/chartwriter/chart_writer.h"
#include "tools/chartwriter/port_writer.h"

namespace {

using host::ArchiveValue;
using Orvane::OrvFeatureInfo;

// A record whose fields are known to the tests. Each call makes a new one with the same URL, so
// two items can be equal without sharing a record. PORT_ID is the 258 that some tests write out.
std::unique_ptr<OrvFeatureInfo> PortRecord(double x, double y) {
    auto record = std::make_unique<OrvFeatureInfo>();
    record->SetName("Porto Marina - Molo Nord");
    record->SetCategory("Port");
    record->SetCategoryID(OrvFeatureInfo::PORT_ID);
    record->SetUrl("port.qz2 id=7");
    record->SetDistance(12.5f);
    record->mGeoPosition = {x, y};
    return record;
}

// Builds an archive by hand, so that decoding can be tested with missing keys, wrong types and
// values out of range, which an item's own archive would not give.
std::vector<std::uint8_t> GeoRecordBytes(const std::string& className,
                                         ArchiveValue::Dictionary fields) {
    return host::EncodeArchiveValue(ArchiveValue::FromObject(className, std::move(fields)));
}

// The result is null when the bytes do not decode to a chart feature, so callers check it before
// use.
std::shared_ptr<OrviItemGeo> DecodedGeo(const std::vector<std::uint8_t>& bytes) {
    return std::dynamic_pointer_cast<OrviItemGeo>(OrviItem::fromArchive(bytes));
}

TEST(OrviItemGeo, PortRecordGivesTruncatedPositionAndPointOfInterest) {
    const OrviItemGeo item(PortRecord(1000.7, -20.9));
    // The field itself is read before getGeoPoint is called: for a point of interest the position
    // is already set by the constructor. Fractions are cut towards zero, so -20.9 gives -20 and
    // not -21.
    EXPECT_EQ(item.geoPoint, (OrviMercatorPoint{1000, -20}));
    EXPECT_EQ(item.getGeoPoint(), (OrviMercatorPoint{1000, -20}));
    EXPECT_TRUE(item.isPOI());
    EXPECT_EQ(item.getFeatureId(), OrvFeatureInfo::PORT_ID);
    EXPECT_EQ(item.getItemName(), "Porto Marina - Molo Nord");
    EXPECT_EQ(item.getCategoryString(), "Port");
    EXPECT_EQ(item.getURLString(), "port.qz2 id=7");
    EXPECT_FLOAT_EQ(item.getSearchDistance(), 12.5f);
    // The record's distance of 12.5 makes it not near; a distance of 0 does, as a later test
    // shows.
    EXPECT_FALSE(item.isNearToSearchPoint());
    EXPECT_FALSE(item.getIsSerialized());
    EXPECT_EQ(item.getIconState(), OrviItemGeo::kIconNone);
    EXPECT_EQ(item.itemType, kOrviItemPoint);
}

// The ids are a list and not a range: 259 lies between 258 and 261 and 262 follows 261, yet
// neither is a point of interest.
TEST(OrviItemGeo, PointsOfInterestByCategory) {
    const struct {
        std::int32_t id;
        bool poi;
    } kCases[] = {{214, true}, {258, true},  {261, true},  {267, true},
                  {0, false},  {159, false}, {259, false}, {262, false}};
    for (const auto& c : kCases) {
        auto record = PortRecord(1, 1);
        record->SetCategoryID(c.id);
        EXPECT_EQ(OrviItemGeo(std::move(record)).isPOI(), c.poi) << c.id;
    }
}

TEST(OrviItemGeo, AreaFeatureTakesTheRecordPositionOnFirstAsk) {
    // A record of no URL and no engine category is an area feature.
    auto record = std::make_unique<OrvFeatureInfo>();
    record->mGeoPosition = {500.9, 600.2};
    // The item takes ownership of the record but does not move it, so this pointer stays good
    // while the item lives and lets the test change the record behind the item's back.
    OrvFeatureInfo* held = record.get();
    const OrviItemGeo item(std::move(record));
    // Unlike a port's, the position of an area feature is not set by the constructor. The first
    // getGeoPoint fills it in, even on a const item.
    EXPECT_EQ(item.geoPoint, (OrviMercatorPoint{0, 0}));
    EXPECT_EQ(item.getGeoPoint(), (OrviMercatorPoint{500, 600}));
    // Kept: a later move of the record is not followed.
    held->mGeoPosition = {7, 7};
    EXPECT_EQ(item.getGeoPoint(), (OrviMercatorPoint{500, 600}));

    // An area feature whose record has no position stays at (0, 0).
    const OrviItemGeo nowhere(std::make_unique<OrvFeatureInfo>());
    EXPECT_EQ(nowhere.getGeoPoint(), (OrviMercatorPoint{0, 0}));
}

TEST(OrviItemGeo, LiveItemFollowsTheRecordsFlagsAndKeepsItsTexts) {
    auto record = PortRecord(0, 0);
    OrvFeatureInfo* held = record.get();
    const OrviItemGeo item(std::move(record));
    // These first reads do more than check: they make the item keep its three texts, and the end
    // of the test depends on that.
    EXPECT_EQ(item.getItemName(), "Porto Marina - Molo Nord");
    EXPECT_EQ(item.getCategoryString(), "Port");
    EXPECT_EQ(item.getURLString(), "port.qz2 id=7");
    const struct {
        Orvane::UgcStatus status;
        bool added, edited, deleted;
    } kCases[] = {{Orvane::kUgcInvalid, false, false, false},
                  {Orvane::kUgcCreate, true, false, false},
                  {Orvane::kUgcDelete, false, false, true},
                  {Orvane::kUgcModify, false, true, false}};
    // One item goes through all the statuses, so a flag must also fall back to false when the
    // status moves on, as "added" does between create and delete.
    for (const auto& c : kCases) {
        held->SetUgcStatus(c.status);
        EXPECT_EQ(item.hasBeenAdded(), c.added) << c.status;
        EXPECT_EQ(item.hasBeenEdited(), c.edited) << c.status;
        EXPECT_EQ(item.hasBeenDeleted(), c.deleted) << c.status;
    }
    // The id is not kept like the texts: a live item reads it from the record each time.
    held->SetCategoryID(OrvFeatureInfo::MARINA_ID);
    EXPECT_EQ(item.getFeatureId(), OrvFeatureInfo::MARINA_ID);
    // Texts are read once and kept.
    held->SetName("Lamar");
    held->SetCategory("Marina");
    held->SetUrl("other.qz2");
    EXPECT_EQ(item.getItemName(), "Porto Marina - Molo Nord");
    EXPECT_EQ(item.getCategoryString(), "Port");
    EXPECT_EQ(item.getURLString(), "port.qz2 id=7");
    held->SetDistance(0.0f);
    EXPECT_TRUE(item.isNearToSearchPoint());
}

TEST(OrviItemGeo, ShortDescriptionOfTheRecordElseTheStoredOne) {
    auto record = std::make_unique<OrvFeatureInfo>();
    // For a depth contour the short description is the part of the name in brackets, here "10 m",
    // and it wins over the stored one.
    record->SetName("Depth contour (10 m)");
    record->SetCategoryID(OrvFeatureInfo::DEPTH_CONTOUR);
    OrviItemGeo item(std::move(record));
    item.setShortDescription("stored");
    EXPECT_EQ(item.shortDescription(), "10 m");
    // Without a record the stored text is given, the distance counts as 0 and so as near, and no
    // community flag is set.
    OrviItemGeo bare;
    bare.setShortDescription("stored");
    EXPECT_EQ(bare.shortDescription(), "stored");
    EXPECT_TRUE(bare.isNearToSearchPoint());
    EXPECT_FALSE(bare.hasBeenDeleted());
}

TEST(OrviItemGeo, IconOffsetAddsThePixelOffsetInMetres) {
    auto record = PortRecord(1000.7, -20.9);
    std::map<std::int32_t, OrvFeatureInfo::PixelOffset> offsets;
    // The same offset at each zoom from 0 to 25, so the result does not depend on which zoom a
    // scale of 1.5 metres per pixel stands for.
    for (int zoom = 0; zoom <= 25; ++zoom) offsets[zoom] = {2, -3};
    record->SetZoomOffsets(offsets);
    const OrviItemGeo item(std::move(record));
    // 1000 + 2 x 1.5 and -20 - 3 x 1.5 = -24.5, truncated.
    EXPECT_EQ(item.getOffsetPointForMPU(1.5f, false), (OrviMercatorPoint{1003, -24}));
    // Without offsets the symbol stands on the point.
    const OrviItemGeo plain(PortRecord(1000.7, -20.9));
    EXPECT_EQ(plain.getOffsetPointForMPU(1.5f, false), (OrviMercatorPoint{1000, -20}));
    const OrviItemGeo bare;
    EXPECT_EQ(bare.getOffsetPointForMPU(1.5f, true), (OrviMercatorPoint{0, 0}));
}

TEST(OrviItemGeo, EqualityByRecordUrlOrPositionCategoryAndName) {
    const OrviItemGeo a(PortRecord(10, 20));
    auto other = PortRecord(10, 20);
    const OrviItemGeo sameUrl(std::move(other));
    EXPECT_TRUE(a.isEqual(a));
    EXPECT_TRUE(a.isEqual(sameUrl));
    auto moved = PortRecord(10, 20);
    // Position, category and name are still the same, so this shows that between two items with
    // records the URL alone decides.
    moved->SetUrl("port.qz2 id=8");
    EXPECT_FALSE(a.isEqual(OrviItemGeo(std::move(moved))));
    const OrviItem plain;
    EXPECT_FALSE(a.isEqual(plain));

    // A decoded item compares by position, category and name up to " - ",
    // while it has no record.
    auto decoded = DecodedGeo(a.archive());
    ASSERT_NE(decoded, nullptr);
    // Cut at " - ", this name and "Porto Marina - Molo Nord" both give "Porto Marina", so the
    // items are still equal. The comparison must give the same answer from either side.
    decoded->itemName = "Porto Marina - Pontile";
    EXPECT_TRUE(decoded->isEqual(a));
    EXPECT_TRUE(a.isEqual(*decoded));
    decoded->setCategoryString("Marina");
    EXPECT_FALSE(decoded->isEqual(a));
    // The category is put back so that the last comparison differs from the first only in the
    // record.
    decoded->setCategoryString("Port");
    // release() hands the record to the provider, which owns it from here on.
    decoded->setFeatureDataProvider(
        std::make_shared<Orvane::FeatureDataProvider>(PortRecord(10, 20).release()));
    // Both with records now: by URL, and a serialised item does not read
    // its record's URL (it has none kept, nothing is recovered).
    EXPECT_FALSE(decoded->isEqual(a));
}

TEST(OrviItemGeo, ArchiveWritesTheKeysOfTheFeatureAndNoUrl) {
    auto record = PortRecord(1000.7, -20.9);
    record->SetUgcStatus(Orvane::kUgcCreate);
    const OrviItemGeo item(std::move(record));
    // No getter was called on the item before this, so the values checked below were fetched from
    // the record by archive() itself.
    const auto bytes = item.archive();
    ArchiveValue root;
    ASSERT_EQ(host::DecodeArchiveValue(bytes.data(), bytes.size(), root), host::ArchiveError::None);
    ASSERT_NE(root.AsObject(), nullptr);
    EXPECT_EQ(root.AsObject()->className, "OrviItemGeo");
    const auto& fields = root.AsObject()->fields;
    for (const char* key : {"categoryString", "s57CategoryString", "featureId", "iconState",
                            "ugcAdded", "ugcEdited", "search_distance", "uuid", "geoPointx"})
        EXPECT_EQ(fields.count(key), 1u) << key;
    // Each text field is searched for the file name, not just a key that might hold the URL, so
    // the URL cannot slip in under another name.
    for (const auto& [key, value] : fields) {
        if (const std::string* text = value.AsString()) {
            EXPECT_EQ(text->find("port.qz2"), std::string::npos) << key;
        }
    }
    // The name, category, id and community flag are read for the archive.
    EXPECT_EQ(*fields.at("featureId").AsInteger(), 258);
    EXPECT_EQ(*fields.at("categoryString").AsString(), "Port");
}

TEST(OrviItemGeo, DecodedItemKeepsItsFieldsWhateverTheRecordSays) {
    auto record = PortRecord(1000.7, -20.9);
    record->SetUgcStatus(Orvane::kUgcCreate);
    OrviItemGeo item(std::move(record));
    // Shorter than the record's name. It is set on the item itself, as is the class text on the
    // next line, so both come from the item and not from the record.
    item.itemName = "Porto Marina";
    item.setS57CategoryString("HRBFAC");
    // The community flags archived are the ones last read.
    EXPECT_TRUE(item.hasBeenAdded());
    const auto decoded = DecodedGeo(item.archive());
    ASSERT_NE(decoded, nullptr);
    EXPECT_TRUE(decoded->getIsSerialized());
    // The decoded item is the same item as far as its uuid tells, not a new one.
    EXPECT_EQ(decoded->uuid, item.uuid);
    EXPECT_EQ(decoded->getFeatureId(), 258);
    EXPECT_EQ(decoded->getCategoryString(), "Port");
    EXPECT_EQ(decoded->getS57CategoryString(), "HRBFAC");
    EXPECT_TRUE(decoded->hasBeenAdded());
    EXPECT_FLOAT_EQ(decoded->getSearchDistance(), 12.5f);
    EXPECT_EQ(decoded->getGeoPoint(), (OrviMercatorPoint{1000, -20}));
    // The answer to the go-to question is not restored by decoding: without a record there are no
    // details to take it from.
    EXPECT_EQ(decoded->goToInfo(), OrviItemGeo::kGoToUnknown);
    // A record found later says otherwise: the decoded values stand.
    auto later = PortRecord(5, 5);
    later->SetCategoryID(OrvFeatureInfo::HUT_ID);
    later->SetCategory("Hut");
    later->SetUgcStatus(Orvane::kUgcModify);
    decoded->setFeatureDataProvider(std::make_shared<Orvane::FeatureDataProvider>(later.release()));
    EXPECT_EQ(decoded->getFeatureId(), 258);
    EXPECT_EQ(decoded->getCategoryString(), "Port");
    EXPECT_TRUE(decoded->hasBeenAdded());
    EXPECT_FALSE(decoded->hasBeenEdited());
    EXPECT_EQ(decoded->getGeoPoint(), (OrviMercatorPoint{1000, -20}));
}

TEST(OrviItemGeo, DecodingAssembledRecords) {
    // A real picture in PNG form, so that the archived image data can be decoded.
    const auto icon = host::Image::filled(4, 4, host::Color::rgba(1, 0, 0))->encodePNG();
    struct Case {
        const char* what;
        ArchiveValue::Dictionary fields;
        std::int32_t iconState;
        std::int32_t featureId;
        const char* s57;
    };
    // An archived state wins over the one derived from the picture, and an unknown one such as 7
    // falls back to 2, the state of an item without an icon. An id wider than 32 bits is cut:
    // 0x100000102 leaves 0x102, which is 258. An id archived as text is ignored and leaves 0.
    const Case kCases[] = {
        {"nothing archived", {}, OrviItemGeo::kIconNone, 0, ""},
        {"an icon and no state", {{"imageData", ArchiveValue::Data(icon)}}, 0, 0, ""},
        {"the archived state wins",
         {{"imageData", ArchiveValue::Data(icon)}, {"iconState", ArchiveValue::Integer(1)}},
         1,
         0,
         ""},
        {"no such state", {{"iconState", ArchiveValue::Integer(7)}}, 2, 0, ""},
        {"id of 64 bits keeps its low 32",
         {{"featureId", ArchiveValue::Integer(0x1'0000'0102)}},
         2,
         258,
         ""},
        {"id of another type", {{"featureId", ArchiveValue::String("258")}}, 2, 0, ""},
        {"s57 text", {{"s57CategoryString", ArchiveValue::String("BOYLAT")}}, 2, 0, "BOYLAT"},
    };
    for (const Case& c : kCases) {
        const auto item = DecodedGeo(GeoRecordBytes("OrviItemGeo", c.fields));
        ASSERT_NE(item, nullptr) << c.what;
        EXPECT_EQ(item->getIconState(), c.iconState) << c.what;
        EXPECT_EQ(item->getFeatureId(), c.featureId) << c.what;
        EXPECT_EQ(item->getS57CategoryString(), c.s57) << c.what;
        EXPECT_TRUE(item->getIsSerialized()) << c.what;
        // An item without a record still has a provider; only the record inside it is null, so the
        // provider can be asked without a check.
        EXPECT_EQ(item->featureDataProvider()->GetFeatureInfo(), nullptr) << c.what;
        EXPECT_EQ(item->getURLString(), "") << c.what;  // nothing recovered yet
    }
}

TEST(OrviItemGeo, CopySharesTheProviderAndForgetsTheGoToState) {
    OrviItemGeo item(PortRecord(1000.7, -20.9));
    // Set by hand, since this record's URL leads to no real data. The copy must not take it over,
    // while the icon state set next must be copied.
    item.setGoToInfo(OrviItemGeo::kGoToAllowed);
    item.setIconState(OrviItemGeo::kIconDetailed);
    const auto copied = std::dynamic_pointer_cast<OrviItemGeo>(item.copy());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->uuid, item.uuid);
    // The provider is the same object, not an equal one, so what one item does to the details the
    // other sees too.
    EXPECT_EQ(copied->featureDataProvider(), item.featureDataProvider());
    EXPECT_EQ(copied->goToInfo(), OrviItemGeo::kGoToUnknown);  // no details: stays unknown
    EXPECT_EQ(item.goToInfo(), OrviItemGeo::kGoToAllowed);
    EXPECT_EQ(copied->getIconState(), OrviItemGeo::kIconDetailed);
    EXPECT_EQ(copied->getURLString(), "port.qz2 id=7");
    EXPECT_TRUE(copied->isEqual(item));
    // Clearing the copy's details clears the shared provider's.
    copied->resetDetailedInfo();
    // Only the details are cleared; the record stays, for the original as well as for the copy.
    EXPECT_NE(item.featureDataProvider()->GetFeatureInfo(), nullptr);

    // The kinds copy as themselves, with their own fields.
    OrviItemGeoStandard standard(*PortRecord(1, 2));
    standard.setDetails({{"VHF", "16"}}, false);
    // The copy is cast to the derived kind: a copy made as the plain base item would give null
    // here and lose the details.
    const auto standardCopy = std::dynamic_pointer_cast<OrviItemGeoStandard>(standard.copy());
    ASSERT_NE(standardCopy, nullptr);
    EXPECT_EQ(standardCopy->details(false).count("VHF"), 1u);
    const OrviItemGeoTideCurrent station(*PortRecord(1, 2));
    EXPECT_EQ(station.itemType, kOrviItemTideCurrent);
    EXPECT_NE(std::dynamic_pointer_cast<OrviItemGeoTideCurrent>(station.copy()), nullptr);
}

TEST(OrviItemGeo, RecordlessItemAnswersWhatItKept) {
    // The cast picks the constructor that takes a provider. It accepts null and makes an item that
    // has only what is set on it below.
    OrviItemGeo item(static_cast<const Orvane::FeatureDataProvider*>(nullptr));
    item.itemName = "Lamar";
    item.setCategoryString("Marina");
    item.setFeatureId(OrvFeatureInfo::MARINA_ID);
    // The arguments are the added flag and then the edited one.
    item.setCommunityState(false, true);
    EXPECT_EQ(item.getItemName(), "Lamar");
    EXPECT_EQ(item.getCategoryString(), "Marina");
    EXPECT_TRUE(item.isPOI());
    EXPECT_TRUE(item.hasBeenEdited());
    EXPECT_EQ(item.goToInfo(), OrviItemGeo::kGoToUnknown);
    EXPECT_FALSE(item.refreshFeatureInfoWhenUGCisOFF());
    // The quick-info manager finds nothing yet: still no record, no URL.
    EXPECT_EQ(item.recoveryUrlString(), "");
    EXPECT_EQ(item.featureDataProvider()->GetFeatureInfo(), nullptr);

    // A provider's record is copied, never shared.
    const Orvane::FeatureDataProvider provider(PortRecord(3, 4).release());
    // The provider stays the owner of its record and may go before the item does, so the item
    // needs a record of its own.
    const OrviItemGeo fromProvider(&provider);
    ASSERT_NE(fromProvider.featureDataProvider()->GetFeatureInfo(), nullptr);
    EXPECT_NE(fromProvider.featureDataProvider()->GetFeatureInfo(), provider.GetFeatureInfo());
    EXPECT_EQ(fromProvider.getGeoPoint(), (OrviMercatorPoint{3, 4}));
}

TEST(OrviItemGeo, CommunityRefreshKeepsTheRecordsCurrentUrl) {
    auto record = PortRecord(1, 1);
    OrvFeatureInfo* held = record.get();
    OrviItemGeo item(std::move(record));
    // This read makes the item keep the URL, so without the refresh the change on the next line
    // would go unnoticed.
    EXPECT_EQ(item.getURLString(), "port.qz2 id=7");
    held->SetUrl("port.qz2 id=7 ugc=3");
    // No community records are loaded: nothing applied, the URL follows.
    EXPECT_FALSE(item.refreshFeatureInfoWhenUGCisOFF());
    EXPECT_EQ(item.getURLString(), "port.qz2 id=7 ugc=3");
}

TEST(OrviItemGeo, IconSidesAreMadeEven) {
    // The side is cut to a whole number first, so 15.9 counts as 15 and is odd, and 0.5 counts as
    // 0 and is even. For -3 the remainder in C++ is -1, so a test for a remainder of 1 would miss
    // it.
    for (const auto& [side, odd] : std::vector<std::pair<double, bool>>{
             {15.0, true}, {15.9, true}, {16.0, false}, {0.5, false}, {-3.0, true}})
        EXPECT_EQ(OrviItemGeo::imageSideIsOdd(side), odd) << side;

    // 15 x 16: a clear column on the right.
    const auto red = host::Image::filled(15, 16, host::Color::rgba(1, 0, 0));
    const auto even = OrviItemGeo::resizeTalvekImages(red);
    ASSERT_NE(even, nullptr);
    EXPECT_EQ(even->pixelWidth(), 16);
    EXPECT_EQ(even->pixelHeight(), 16);
    EXPECT_EQ(even->scale(), 1.0);
    const auto& pixels = even->pixels();
    // Four bytes a pixel, in rows from the top and 16 pixels wide after the change. Channel 0 is
    // red and channel 3 the opacity.
    auto at = [&](int x, int y, int channel) { return pixels[(y * 16 + x) * 4 + channel]; };
    // The icon keeps its place at the left: its first and last pixels are still filled, and only
    // column 15 is clear.
    EXPECT_EQ(at(0, 0, 0), 255);
    EXPECT_EQ(at(14, 15, 3), 255);
    EXPECT_EQ(at(15, 0, 3), 0);
    EXPECT_EQ(at(15, 15, 3), 0);

    // 15 x 15: the added row is at the top.
    const auto square =
        OrviItemGeo::resizeTalvekImages(host::Image::filled(15, 15, host::Color::rgba(0, 0, 1)));
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->pixelHeight(), 16);
    // Byte 3 is the opacity of the top left pixel. With the new row above it, the icon's row 0
    // becomes row 1 and its row 14 becomes row 15.
    EXPECT_EQ(square->pixels()[3], 0);                         // top-left: added row
    EXPECT_EQ(square->pixels()[(1 * 16 + 0) * 4 + 3], 255);    // first row of the icon
    EXPECT_EQ(square->pixels()[(15 * 16 + 14) * 4 + 3], 255);  // bottom row kept
    // A missing image is passed through as null, so callers need not check before the call.
    EXPECT_EQ(OrviItemGeo::resizeTalvekImages(nullptr), nullptr);
}

TEST(OrviItemGeo, IconsAreDrawnOncePerKindWithEvenSides) {
    Orvane::PltkLegendInfo legend;
    legend.kind = Orvane::kLegendPoint;
    Orvane::PltkGroupInfo symbol;
    symbol.objectCode = 17;
    symbol.icon = {52, 1, 1, 1};
    symbol.pivot = {8, 8};
    legend.points.push_back(symbol);
    auto record = PortRecord(1, 1);
    record->SetIconInfo(legend);
    OrviItemGeo item(std::move(record));
    // The picture is drawn on the first ask, and the item's icon state then tells which kind it
    // holds.
    const host::ImageRef normal = item.getIconImageDetailed(false);
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(item.getIconState(), OrviItemGeo::kIconNormal);
    EXPECT_EQ(normal->pixelWidth() % 2, 0);
    EXPECT_EQ(normal->pixelHeight() % 2, 0);
    // Asked again: the same image, not drawn again.
    EXPECT_EQ(item.getIconImageDetailed(false), normal);
    // The other kind is drawn.
    const host::ImageRef detailed = item.getIconImageDetailed(true);
    ASSERT_NE(detailed, nullptr);
    EXPECT_NE(detailed, normal);
    EXPECT_EQ(item.getIconState(), OrviItemGeo::kIconDetailed);
    EXPECT_TRUE(item.verifyIconState(true));

    // Without a legend nothing is drawn and the state stays.
    OrviItemGeo plain(PortRecord(1, 1));
    // The returned image does not matter here; only the state is checked, so that a failed drawing
    // is not taken for a loaded icon.
    plain.getIconImageDetailed(false);
    EXPECT_EQ(plain.getIconState(), OrviItemGeo::kIconNone);
}

TEST(OrviItemGeo, WithoutAnIconTheAppsNilIconStandsIn) {
    // The app's look-up is asked for the resource by its name.
    const host::ImageRef nil =
        host::Image::fromRGBA(2, 2, std::vector<std::uint8_t>(16, 0xff), 1.0);
    std::vector<std::string> asked;
    // The look-up is shared by all items, and the one below refers to locals of this test. The
    // destructor removes it even when an ASSERT leaves early, and being declared after those
    // locals it runs before they are destroyed.
    struct Uninstall {
        ~Uninstall() { OrviItemGeo::setResourceImageLookup(nullptr); }
    } uninstall;
    OrviItemGeo::setResourceImageLookup([&](std::string_view name) {
        asked.emplace_back(name);
        return nil;
    });
    OrviItemGeo recordless;  // a serialised item whose record was not found again
    EXPECT_EQ(recordless.getIconImageDetailed(false), nil);
    EXPECT_EQ(recordless.loadIconImageFromResources(), nil);
    // A record without a legend draws nothing either.
    OrviItemGeo plain(PortRecord(1, 1));
    EXPECT_EQ(plain.getIconImageDetailed(true), nil);
    // Without this the loop would pass on an empty list and prove nothing.
    ASSERT_FALSE(asked.empty());
    for (const std::string& name : asked) EXPECT_EQ(name, "nil_icon.png");

    // Without the app's look-up the main bundle is asked, which ships no
    // picture of that name here.
    OrviItemGeo::setResourceImageLookup(nullptr);
    OrviItemGeo bare;
    EXPECT_EQ(bare.getIconImageDetailed(false), nullptr);
    EXPECT_EQ(OrviItemGeo::resourceImage(".png"), nullptr);
}

TEST(OrviItemGeo, IconStateTellsTheLoadedKind) {
    OrviItemGeo item;
    // With no icon loaded the answer is false for both kinds, so either one still has to be drawn.
    EXPECT_FALSE(item.verifyIconState(false));
    EXPECT_FALSE(item.verifyIconState(true));
    // The argument is true for the detailed kind, and the answer is true only when that kind is
    // the loaded one.
    item.setIconState(OrviItemGeo::kIconNormal);
    EXPECT_TRUE(item.verifyIconState(false));
    EXPECT_FALSE(item.verifyIconState(true));
    item.setIconState(OrviItemGeo::kIconDetailed);
    EXPECT_TRUE(item.verifyIconState(true));
}

TEST(OrviItemGeo, PortServiceImagesByCategory) {
    struct Case {
        const char* category;
        std::int32_t mode;
        const char* image;
    };
    // The word "repair" alone does not decide: "Electrical repair shops" gets the shop picture.
    // Restaurants have a picture in mode 3 but none in mode 1, and a category without a picture
    // gives an empty name.
    const Case kCases[] = {
        {"Repair", 0, "marine_repair"},
        {"Towing & tugboat service", 0, "marine_repair"},
        {"Boat dealers", 0, "boat_dealer"},
        {"Fishing equipment", 0, "shop"},
        {"Electrical repair shops", 0, "shop"},
        {"Restaurant", 3, "waterfront_restaurant_icon"},
        {"Eating places", 3, "waterfront_restaurant_icon"},
        {"Restaurant", 1, ""},
        {"Fuel", 0, ""},
        {"", 0, ""},
    };
    for (const Case& c : kCases) {
        OrviItemGeo item;
        item.setCategoryString(c.category);
        // The mode belongs to the class and not to the item, so it is set before each question.
        OrviItemGeo::setApplicationMode(c.mode);
        EXPECT_EQ(item.getPSGimageName(), c.image) << c.category << " mode " << c.mode;
    }
    // Put back for the tests that follow. EXPECT does not leave the function when it fails, so
    // this line is reached.
    OrviItemGeo::setApplicationMode(0);
}

TEST(OrviItemGeo, SharedItemLockIsOneRecursiveLock) {
    std::recursive_mutex& lock = OrviItemGeo::getSharedSemaphore();
    // The addresses are compared, because callers exclude one another only if they all get the
    // same lock.
    EXPECT_EQ(&lock, &OrviItemGeo::getSharedSemaphore());
    std::lock_guard outer(lock);
    // A detail method may take it again.
    std::lock_guard inner(OrviItemGeo::getSharedSemaphore());
    OrviItemGeo item(PortRecord(1, 1));
    item.resetDetailedInfo();
    EXPECT_EQ(item.goToInfo(), OrviItemGeo::kGoToUnknown);
}

TEST(OrviItemGeo, ItemsAreReadOnSeveralThreads) {
    // Nothing is read from the item before the threads start, so its first reads, the ones that
    // fill in the kept values, can happen on several threads at once.
    const auto item = std::make_shared<OrviItemGeo>(PortRecord(1000.7, -20.9));
    std::vector<std::thread> readers;
    for (int n = 0; n < 4; ++n) {
        // The shared pointer is captured by value, so each thread keeps the item alive for itself.
        readers.emplace_back([item] {
            for (int i = 0; i < 50; ++i) {
                EXPECT_EQ(item->getItemName(), "Porto Marina - Molo Nord");
                EXPECT_EQ(item->getGeoPoint(), (OrviMercatorPoint{1000, -20}));
                EXPECT_TRUE(item->isPOI());
                EXPECT_EQ(item->getURLString(), "port.qz2 id=7");
                EXPECT_NE(item->copy(), nullptr);
            }
        });
    }
    // Each thread must be joined before the vector goes away: destroying a thread that is still
    // joinable ends the program.
    for (auto& reader : readers) reader.join();
}

// ---- go-to, from the details of real data

// A port-services table with a port and a lake (codes 1 and 2) and the
// feature chart with its buoy, in a folder the registry knows.
class ItemGoToTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartFreshChartCacheForTests()); }
    static void TearDownTestSuite() { StopChartCacheForTests(); }

    void SetUp() override {
        // The registry outlives a test, so folders and charts of the test before are removed
        // first. Both files are in place before the folder is registered.
        Orvane::OrvChart::GetInstance().ClearForTests();
        WritePorts(tmp_);
        chartPath_ = (tmp_.path() / "features.qz2").string();
        chartwriter::ChartSpec spec = featurefixture::FeatureChart();
        // The writer fills layout_ with the offsets at which each layer and feature landed in the
        // file, which BuoyUrl needs.
        ASSERT_TRUE(
            chartwriter::WriteChartFile(chartPath_, chartwriter::WriteChart(spec, &layout_)));
        // The layer is found by its code and not by a fixed index. The index is used later on
        // layout_, so the layout must list the layers in the order of the spec.
        for (std::size_t i = 0; i < spec.maps[0].layers.size(); ++i)
            if (spec.maps[0].layers[i].code == featurefixture::kNavaidLayer) navaids_ = i;
        ASSERT_TRUE(
            Orvane::OrvChart::GetInstance().AddChartFolder(UNI::String(tmp_.path().string())));
    }
    void TearDown() override { Orvane::OrvChart::GetInstance().ClearForTests(); }

    // ASSERT_TRUE returns from the function without a value, so this helper must stay void.
    static void WritePorts(const testsupport::TempDir& folder) {
        chartwriter::BPTableSpec spec;
        chartwriter::BPPort port;
        port.name = "Harbour One";
        port.x = 1000;
        port.y = 2000;
        chartwriter::BPPort lake;
        lake.name = "Still Lake";
        lake.x = 4000;
        lake.y = 4000;
        lake.flags = 0x120 | 0x10;
        // The order matters: the URLs of the tests ask for the port by code 1 and the lake by code
        // 2.
        spec.ports = {port, lake};
        ASSERT_TRUE(chartwriter::WriteChartFile((folder.path() / "ports.bp2").string(),
                                                chartwriter::WriteBP2File(spec)));
    }
    // A record as quick info gives it: name, category and URL.
    static std::unique_ptr<OrvFeatureInfo> Record(const std::string& url, std::int32_t category) {
        auto record = std::make_unique<OrvFeatureInfo>();
        record->SetName("feature");
        record->SetCategoryID(category);
        record->SetUrl(url);
        return record;
    }
    static std::string PortUrl(const testsupport::TempDir& folder, std::int32_t category,
                               std::int32_t code) {
        return Orvane::OrvFeatureURL(UNI::String((folder.path() / "ports.bp2").string()), category,
                                     code)
            .Text();
    }
    // The offsets come from what the writer reported, so the URL stays right when the fixture's
    // chart changes. The first feature of the layer is the buoy.
    std::string BuoyUrl() const {
        const chartwriter::LayerLayout& layer = layout_.maps[0].layers[navaids_];
        return Orvane::OrvXF2URL(UNI::String(chartPath_), featurefixture::kBOYLAT,
                                 featurefixture::kNavaidLayer, 0, layer.offset,
                                 layer.features[0].offset, 0)
            .Text();
    }
    // Gives the registry calls logged after the first ones. It works on a copy, so the registry's
    // own log is untouched. The argument must be a count taken earlier in the same log, so that it
    // is never past the end.
    static std::vector<Orvane::OrvChart::CallForTests> CallsSince(std::size_t first) {
        auto calls = Orvane::OrvChart::GetInstance().GetCallsForTests();
        calls.erase(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(first));
        return calls;
    }

    testsupport::TempDir tmp_;
    std::string chartPath_;
    chartwriter::ChartLayout layout_;
    std::size_t navaids_ = 0;
};

TEST_F(ItemGoToTest, AnswerComesFromTheDetailsWhichCloseTheirChartAgain) {
    struct Case {
        const char* what;
        std::string url;
        std::int32_t category;
        std::int32_t answer;
    };
    // Port and marina lead to the same entry of the table and differ only in category; both allow
    // guidance. The lake and the buoy do not.
    const Case kCases[] = {
        {"port", PortUrl(tmp_, OrvFeatureInfo::PORT_ID, 1), OrvFeatureInfo::PORT_ID,
         OrviItemGeo::kGoToAllowed},
        {"marina", PortUrl(tmp_, OrvFeatureInfo::MARINA_ID, 1), OrvFeatureInfo::MARINA_ID,
         OrviItemGeo::kGoToAllowed},
        {"lake", PortUrl(tmp_, OrvFeatureInfo::LAKE_ID, 2), OrvFeatureInfo::LAKE_ID,
         OrviItemGeo::kGoToNotAllowed},
        {"buoy", BuoyUrl(), featurefixture::kBOYLAT, OrviItemGeo::kGoToNotAllowed},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const OrviItemGeo item(Record(c.url, c.category));
        // The log also holds the calls of the cases before, so its length is noted to look at this
        // item's calls alone.
        const std::size_t before = Orvane::OrvChart::GetInstance().GetCallsForTests().size();
        EXPECT_EQ(item.goToInfo(), c.answer);
        // The details opened the chart in a slot of their own and released
        // it when they were cleared; the record stays.
        const auto calls = CallsSince(before);
        ASSERT_GE(calls.size(), 2u);
        // The first call must be an opening that worked, since a handle of 0 or more is a valid
        // one, and the last a release in the same context, so no chart stays open once the answer
        // is known.
        EXPECT_EQ(calls.front().kind, Orvane::OrvChart::CallForTests::Add);
        EXPECT_GE(calls.front().handle, 0);
        EXPECT_EQ(calls.back().kind, Orvane::OrvChart::CallForTests::Release);
        EXPECT_EQ(calls.back().context, calls.front().context);
        ASSERT_NE(item.featureDataProvider()->GetFeatureInfo(), nullptr);
        EXPECT_EQ(item.featureDataProvider()->GetFeatureInfo()->GetUrl(), c.url);

        // Known now: asked again, nothing is opened.
        const std::size_t known = Orvane::OrvChart::GetInstance().GetCallsForTests().size();
        EXPECT_EQ(item.goToInfo(), c.answer);
        EXPECT_EQ(Orvane::OrvChart::GetInstance().GetCallsForTests().size(), known);

        // A copy shares the record but finds the answer out for itself.
        const auto copied = std::dynamic_pointer_cast<OrviItemGeo>(item.copy());
        ASSERT_NE(copied, nullptr);
        EXPECT_EQ(copied->goToInfo(), c.answer);
        // The count must grow: the copy starts from unknown and has to open the chart itself,
        // although it shares the provider.
        EXPECT_GT(Orvane::OrvChart::GetInstance().GetCallsForTests().size(), known);
    }
}

TEST_F(ItemGoToTest, UnreadableDetailsLeaveItUnknownAndItIsAskedAgain) {
    // Ports of a folder the registry does not know: no chart opens.
    testsupport::TempDir elsewhere;
    WritePorts(elsewhere);
    const OrviItemGeo item(
        Record(PortUrl(elsewhere, OrvFeatureInfo::PORT_ID, 1), OrvFeatureInfo::PORT_ID));
    EXPECT_EQ(item.goToInfo(), OrviItemGeo::kGoToUnknown);
    // An unknown answer is not kept like the others, so the second ask tries again. That is what
    // lets the same item succeed further down.
    EXPECT_EQ(item.goToInfo(), OrviItemGeo::kGoToUnknown);
    // Attempts may be logged, but none with a handle of 0 or more, which would mean that a chart
    // did open.
    for (const auto& call : Orvane::OrvChart::GetInstance().GetCallsForTests())
        EXPECT_FALSE(call.kind == Orvane::OrvChart::CallForTests::Add && call.handle >= 0);

    // Once the folder is registered the next ask reads the details.
    ASSERT_TRUE(
        Orvane::OrvChart::GetInstance().AddChartFolder(UNI::String(elsewhere.path().string())));
    // The same item is asked, not a new one, so it recovers by itself when its data becomes
    // available.
    EXPECT_EQ(item.goToInfo(), OrviItemGeo::kGoToAllowed);

    // A port whose code the table does not hold has no details either.
    const OrviItemGeo missing(
        Record(PortUrl(tmp_, OrvFeatureInfo::PORT_ID, 9), OrvFeatureInfo::PORT_ID));
    EXPECT_EQ(missing.goToInfo(), OrviItemGeo::kGoToUnknown);
}

}  // namespace
