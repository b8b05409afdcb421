// Fuzzes the tiles service client's readers of outside input: the area
// description answer, the update-list answer and the tile download address.
// The first byte picks the reader and the description type; the rest is the
// text. Reading must never crash or hang; every descriptor read carries a
// tile name of its kind, the total is the sum of their sizes, and the same
// text reads the same way twice.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/downloads/orv_tiles_manager_private.h"
#include "fuzz/fuzz_check.h"

namespace {

using Orvane::OrvTileDescriptor;
using Orvane::OrvTilesManagerPrivate;

void CheckList(const std::vector<OrvTileDescriptor>& tiles, std::uint64_t total, int kind) {
    std::uint64_t sum = 0;
    for (const OrvTileDescriptor& tile : tiles) {
        CHECK(OrvTilesManagerPrivate::IsTileName(tile.name));
        CHECK(tile.type == kind);
        sum += tile.size;
    }
    CHECK(sum == total);
}

bool Same(const std::vector<OrvTileDescriptor>& a, const std::vector<OrvTileDescriptor>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].name != b[i].name || a[i].size != b[i].size || a[i].type != b[i].type) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t selector = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const UNI::String family((selector & 0x10) != 0 ? "T08" : "");
    switch (selector % 3) {
        case 0: {
            const Orvane::OrvRequestType types[] = {1, 7, 8};
            const Orvane::OrvRequestType type = types[(selector >> 2) % 3];
            const int kind = type == 8 ? 2 : type == 7 ? 1 : 0;
            std::vector<OrvTileDescriptor> first;
            std::vector<OrvTileDescriptor> second;
            std::uint64_t firstBytes = 0;
            std::uint64_t secondBytes = 0;
            const bool ok = OrvTilesManagerPrivate::ParseTilesDescription(text, type, family, first,
                                                                          firstBytes);
            CHECK(ok == OrvTilesManagerPrivate::ParseTilesDescription(text, type, family, second,
                                                                      secondBytes));
            CheckList(first, firstBytes, kind);
            CHECK(Same(first, second) && firstBytes == secondBytes);
            break;
        }
        case 1: {
            const int kind = (selector >> 2) % 3;
            std::vector<OrvTileDescriptor> tiles;
            std::uint64_t bytes = 0;
            std::uint32_t count = 0;
            OrvTilesManagerPrivate::ParseTilesCheckUpdates(text, kind, family, tiles, bytes, count);
            CheckList(tiles, bytes, kind);
            break;
        }
        default: {
            UNI::String name;
            int kind = -1;
            const bool found =
                OrvTilesManagerPrivate::GetTileDetailsFromURL(UNI::String(text), name, kind);
            CHECK(kind >= 0 && kind <= 2);
            CHECK(name.empty() || OrvTilesManagerPrivate::IsTileName(name));
            CHECK(!found || !name.empty());
            break;
        }
    }
    return 0;
}
