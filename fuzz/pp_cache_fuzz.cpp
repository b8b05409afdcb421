// The panoramic-photo package cache file on arbitrary text: reading never
// crashes, every date read is one the ISO form writes, and what is written
// from the read dates reads back to the same dates.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/downloads/orv_pp_downloader.h"
#include "fuzz/fuzz_check.h"

using Cache = Orvane::OrvPPDownloader::OrvPPCache;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Cache::Dates dates;
    if (!Cache::Parse(text.c_str(), dates)) {
        CHECK(dates.empty());
        return 0;
    }
    const UNI::String written = Cache::Print(dates);
    Cache::Dates again;
    CHECK(Cache::Parse(written.cString(), again));
    CHECK(again == dates);
    return 0;
}
