// Fuzzes the decoding of the favourites archive of old releases. Decoding
// must never crash; what decodes is made only of the four map-item kinds,
// and archives back to bytes that decode to the same kinds and names.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/shell/favorites_import.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    const auto items = brisel::DecodeFavorites(bytes);
    if (!items) return 0;
    const auto again = brisel::DecodeFavorites(host::Archiver().ArchiveObjects(*items));
    CHECK(again.has_value() && again->size() == items->size());
    for (std::size_t i = 0; i < items->size(); ++i) {
        CHECK((*again)[i]->kind() == (*items)[i]->kind());
        CHECK((*again)[i]->itemName() == (*items)[i]->itemName());
    }
    return 0;
}
