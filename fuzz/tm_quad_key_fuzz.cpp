// Fuzzes the quad-key reader on arbitrary tile file names. Reading must
// never crash; a key found has at most 31 levels and a column and row inside
// its level's grid, it lies in its parent and the root, and the name
// written back from it reads the same.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/products/tm_quad_key.h"
#include "fuzz/fuzz_check.h"

using Velmarsh::TileManager::QuadKey;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string name(reinterpret_cast<const char*>(data), size);
    const QuadKey key = QuadKey::GetQuadKey(UNI::String(name.data(), name.size()));
    if (key.level == QuadKey::kNoLevel) return 0;
    CHECK(key.level <= QuadKey::kMaxLevel);
    const std::uint64_t cells = std::uint64_t{1} << key.level;
    CHECK(key.x < cells && key.y < cells);
    CHECK(key.IsValid());
    // The root holds every key; a key is no sub-tile of itself but of its
    // parent.
    CHECK(key.IsQuadKeyInList({"1"}));
    CHECK(!key.IsSubTileOf(key));
    if (key.level > 0) {
        QuadKey parent;
        parent.x = key.x >> 1;
        parent.y = key.y >> 1;
        parent.level = static_cast<std::uint8_t>(key.level - 1);
        CHECK(key.IsSubTileOf(parent));
    }
    std::uint64_t value = 1;
    for (int k = key.level - 1; k >= 0; --k) {
        value = (value << 2) | (((key.y >> k) & 1u) << 1) | ((key.x >> k) & 1u);
    }
    char text[32];
    std::snprintf(text, sizeof text, "Q%llx.x", static_cast<unsigned long long>(value));
    CHECK(QuadKey::GetQuadKey(UNI::String(text)) == key);
    return 0;
}
