// Reads arbitrary bytes as a force-update list file ("tilesToForceUpdate.elist")
// twice: as the file's bytes (deciphered, then parsed), and as the
// deciphered text itself (enciphered first, so the parser sees the input
// as it is). A list that reads is written and read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

#include "engine/downloads/orv_tiles_filter.h"
#include "engine/foundation/fs/blowfish.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Orvane::OrvTilesFilter;
    const UNI::String key(OrvTilesFilter::kDefaultKeyText);
    std::vector<unsigned char> bytes(data, data + size);
    std::set<UNI::String> names;
    OrvTilesFilter::DecodeList(bytes, key, names);

    const Velmarsh::FileSystem::CBlowFish cipher(
        reinterpret_cast<const unsigned char*>(OrvTilesFilter::kDefaultKeyText), 20,
        Velmarsh::FileSystem::SBlock(0, 0));
    cipher.Encrypt(bytes.data(), bytes.size(), Velmarsh::FileSystem::CBlowFish::ModeECB);
    std::set<UNI::String> text;
    if (OrvTilesFilter::DecodeList(bytes, key, text)) {
        std::set<UNI::String> again;
        if (!OrvTilesFilter::DecodeList(OrvTilesFilter::EncodeList(text, key), key, again)) {
            std::abort();
        }
    }
    return 0;
}
