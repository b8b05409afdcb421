// Fuzzes the decoding of archived chart-feature items. Decoding must never
// crash; a decoded feature item is serialised, has no record, and archives
// back to bytes that decode to the same item with the same kept values.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/features/orv_feature_detailed_info.h"
#include "engine/features/orvi_item_geo.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    const auto item = std::dynamic_pointer_cast<OrviItemGeo>(OrviItem::fromArchive(bytes));
    if (item == nullptr) return 0;
    CHECK(item->getIsSerialized());
    CHECK(item->featureDataProvider() != nullptr);
    CHECK(item->featureDataProvider()->GetFeatureInfo() == nullptr);
    CHECK(item->getIconState() >= OrviItemGeo::kIconNormal &&
          item->getIconState() <= OrviItemGeo::kIconNone);
    CHECK(item->goToInfo() == OrviItemGeo::kGoToUnknown);
    // Whatever was decoded, the derived answers hold without a record.
    (void)item->isPOI();
    (void)item->isNearToSearchPoint();
    (void)item->getOffsetPointForMPU(1.5f, false);
    CHECK(!item->hasBeenDeleted());
    const auto archived = item->archive();
    CHECK(!archived.empty());
    const auto again = std::dynamic_pointer_cast<OrviItemGeo>(OrviItem::fromArchive(archived));
    CHECK(again != nullptr);
    CHECK(again->uuid == item->uuid && again->getItemName() == item->getItemName());
    CHECK(again->getFeatureId() == item->getFeatureId());
    CHECK(again->getCategoryString() == item->getCategoryString());
    CHECK(again->getS57CategoryString() == item->getS57CategoryString());
    CHECK(again->hasBeenAdded() == item->hasBeenAdded());
    CHECK(again->hasBeenEdited() == item->hasBeenEdited());
    CHECK(again->getIconState() == item->getIconState());
    CHECK(again->getGeoPoint() == item->getGeoPoint());
    // NaN distances never compare equal; every other one survives.
    CHECK(again->getSearchDistance() == item->getSearchDistance() ||
          item->getSearchDistance() != item->getSearchDistance());
    CHECK(again->isEqual(*item) && item->isEqual(*again));
    return 0;
}
