// Reads arbitrary bytes as the overlay coverage file ("overlay_coverage.json"),
// both through the text reader and as the file of an overlay folder. Reading
// never crashes or throws; what reads is written and read back. The first
// writing may change what is no text (bytes that are not UTF-8 become
// U+FFFD); from then on writing and reading keep every entry.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/downloads/overlay_coverage.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_scratch.h"

namespace {

using Orvane::OverlayCoverage;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    OverlayCoverage::CoverageMap map;
    std::string error;
    if (OverlayCoverage::Parse(text, map, &error)) {
        OverlayCoverage::CoverageMap once;
        CHECK(OverlayCoverage::Parse(OverlayCoverage::Serialise(map), once, nullptr));
        const std::string written = OverlayCoverage::Serialise(once);
        OverlayCoverage::CoverageMap twice;
        CHECK(OverlayCoverage::Parse(written, twice, nullptr));
        CHECK(twice == once);
        CHECK(OverlayCoverage::Serialise(twice) == written);
    } else {
        CHECK(!error.empty());
    }

    // The same bytes as the file of a folder; an update then rewrites it.
    const std::string folder = fuzz::ScratchFolder("overlay_coverage_fuzz");
    const std::string path = folder + "/" + OverlayCoverage::kOverlayCoverageFilename;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(text.data(), static_cast<long>(size));
    OverlayCoverage store{UNI::String(folder)};
    CHECK((store.GetLoadStatus() == OverlayCoverage::LoadStatus::Loaded) ==
          OverlayCoverage::Parse(text, map, nullptr));
    CHECK(store.UpdateOverlayCoverage("ap", {UNI::String("A")}));
    const OverlayCoverage reread{UNI::String(folder)};
    CHECK(reread.GetLoadStatus() == OverlayCoverage::LoadStatus::Loaded);
    CHECK(reread.GetOverlayCoverage("ap") == OverlayCoverage::RegionCodes{UNI::String("A")});
    return 0;
}
