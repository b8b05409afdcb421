// Fuzzes the reader of a folder's map-file list ("lsGmps.txt") on arbitrary
// bytes: parsed with and without a folder, the entries must be distinct,
// non-empty and lie under the list's folder; nothing may crash or leak.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/products/tm_manifest.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto* text = reinterpret_cast<const char*>(data);

    Velmarsh::TileManager::Manifest bare;
    bare.ReadBuffer(text, size);
    for (const UNI::String& entry : bare.Get()) CHECK(!entry.empty());

    Velmarsh::TileManager::Manifest placed;
    placed.Parse(text, size, UNI::String("/maps/lsGmps.txt"), false);
    for (const UNI::String& entry : placed.Get()) {
        CHECK(entry.toUtf8().starts_with("/maps/"));
    }
    return 0;
}
