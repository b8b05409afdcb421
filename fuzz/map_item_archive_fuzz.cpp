// Fuzzes the decoding of archived map items (the plain item, the user's item
// and the article). Decoding must never crash; a decoded item archives back
// to bytes that decode to the same item, with the same fields.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/features/orvi_item.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    const auto item = OrviItem::fromArchive(bytes);
    if (item == nullptr) return 0;
    CHECK(item->itemType == kOrviItemPoint || item->itemType == kOrviItemArticle);
    const auto archived = item->archive();
    CHECK(!archived.empty());
    const auto again = OrviItem::fromArchive(archived);
    CHECK(again != nullptr);
    CHECK(again->isEqual(*item) && item->isEqual(*again));
    CHECK(again->ArchiveClassName() == item->ArchiveClassName());
    CHECK(again->uuid == item->uuid && again->itemName == item->itemName);
    CHECK(again->storedShortDescription() == item->storedShortDescription());
    CHECK(again->geoPoint == item->geoPoint && again->moreDetail == item->moreDetail);
    // NaN elevations never compare equal; every other one survives.
    CHECK(again->elevation == item->elevation || item->elevation != item->elevation);
    CHECK(again->itemList == item->itemList && again->details.size() == item->details.size());
    CHECK(again->creationDate == item->creationDate && again->modDate == item->modDate);
    CHECK((again->iconImage == nullptr) == (item->iconImage == nullptr));
    return 0;
}
