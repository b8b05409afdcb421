// Reads arbitrary bytes as "basemaps.cache", both as the device's cache
// (which deletes a file that does not parse) and as a plotter card's
// (which never does). Reading never crashes; every entry read has a name
// and a date; what was read is written, read back the same, and written the
// same again; a card's file is never changed.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>

#include "engine/downloads/orv_basemaps_cache.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_scratch.h"

namespace {

using Orvane::OrvBasemapInfo;
using Orvane::OrvBasemapsCache;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::map<UNI::String, OrvBasemapInfo> Entries(const OrvBasemapsCache& cache) {
    const OrvBasemapsCache empty;
    std::map<UNI::String, OrvBasemapInfo> all;
    cache.Compare(empty, all, 2);
    return all;
}

bool Same(const std::map<UNI::String, OrvBasemapInfo>& a,
          const std::map<UNI::String, OrvBasemapInfo>& b) {
    if (a.size() != b.size()) return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
        if (i->first != j->first || i->second.mLastUpdate != j->second.mLastUpdate ||
            i->second.mFiles != j->second.mFiles) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string folder = fuzz::ScratchFolder("basemaps_cache_fuzz");
    const std::string path = folder + "/" + Orvane::CACHE_FILE;
    const auto write = [&] {
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<long>(size));
    };

    write();
    OrvBasemapsCache card;
    const bool cardRead = card.Initialize(UNI::String(folder), UNI::String(folder),
                                          OrvBasemapsCache::Ownership::kCompareOnly);
    CHECK(ReadAll(path) == bytes);
    for (const auto& [name, basemap] : Entries(card)) CHECK(name == basemap.mName);

    OrvBasemapsCache device;
    const bool deviceRead = device.Initialize(UNI::String(folder), UNI::String(folder));
    CHECK(deviceRead == cardRead);
    CHECK(deviceRead == std::filesystem::exists(path));
    const auto read = Entries(device);
    CHECK(Same(read, Entries(card)));

    // Rewritten through an update of every entry, then read back. The first
    // writing may change what is no text (bytes that are not UTF-8); from
    // then on writing and reading keep every entry.
    for (const auto& [name, basemap] : read) CHECK(device.Update(basemap));
    if (read.empty()) return 0;
    OrvBasemapsCache once;
    CHECK(once.Initialize(UNI::String(folder), UNI::String(folder)));
    const auto onceRead = Entries(once);
    CHECK(onceRead.size() == read.size());
    for (const auto& [name, basemap] : onceRead) CHECK(once.Update(basemap));
    const std::string written = ReadAll(path);
    OrvBasemapsCache twice;
    CHECK(twice.Initialize(UNI::String(folder), UNI::String(folder)));
    CHECK(Same(Entries(twice), onceRead));
    for (const auto& [name, basemap] : onceRead) CHECK(twice.Update(basemap));
    CHECK(ReadAll(path) == written);
    return 0;
}
