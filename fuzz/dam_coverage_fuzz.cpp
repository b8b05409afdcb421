// Fuzzes the terrain registry's readers of stored files from arbitrary bytes:
// a coverage file and the first 20 bytes of a "timestamp.txt". A short or
// damaged file reads as refused or leaves the time, never past the input.

#include <cstddef>
#include <cstdint>

#include "engine/tiles/orv_dds_info.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Orvane::OrvDdsInfoEx info;
    const int loaded = info.LoadCoverageBytes(data, size);
    CHECK(loaded == 0 || loaded == 1);
    if (loaded == 0) {
        // A refused file sets no flag.
        for (int j = 0; j < 8192; ++j) CHECK(!info.coverage.Get(j));
    }

    Velmarsh::UTL::DateTime time;
    const Velmarsh::UTL::DateTime before = time;
    if (!Orvane::DamParseTimestamp(reinterpret_cast<const char*>(data), size, time))
        CHECK(time == before);
    return 0;
}
