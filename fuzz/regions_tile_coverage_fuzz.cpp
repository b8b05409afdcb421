// Reads arbitrary bytes as the remote configuration's coverage tables
// ("no_full_coverage_regions", "partial_coverage_regions"). Reading never
// crashes or throws, and the questions answer from what was read: every
// region listed under an overlay has coverage of it and lacks full coverage.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/downloads/regions_tile_coverage.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const OrvNetwork::RegionsTileCoverage::CoverageTable table =
        OrvNetwork::RegionsTileCoverage::ParseCoverageTable(text);
    // The engine's texts end at a zero byte: only such a text reaches the
    // tables whole.
    if (text.find('\0') != std::string::npos) return 0;
    const UNI::String texts(text);
    const OrvNetwork::RegionsTileCoverage coverage(texts, texts);
    for (const auto& [overlay, codes] : table) {
        if (overlay.find('\0') != std::string::npos) continue;
        for (const std::string& code : codes) {
            if (code.find('\0') != std::string::npos) continue;
            CHECK(coverage.HasRegionCoverage(UNI::String(code), UNI::String(overlay)));
            CHECK(!coverage.HasRegionFullCoverage(UNI::String(code), UNI::String(overlay)));
        }
    }
    return 0;
}
