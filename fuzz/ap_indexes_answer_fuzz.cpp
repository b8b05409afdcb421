// Reads arbitrary bytes as an answer of the overlay service's indexes (the
// aerial-photo descriptions and the layer's coverage). Reading never
// crashes or throws; every photo read has a plain file name, and an answer
// that reads reads the same again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/downloads/orv_ap_downloader.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string answer(reinterpret_cast<const char*>(data), size);
    std::vector<Orvane::OrvAPDownloader::DescribedPhoto> photos;
    if (!Orvane::OrvAPDownloader::ParseIndexes(answer, photos)) {
        CHECK(photos.empty());
        return 0;
    }
    for (const auto& photo : photos) {
        const std::string name = photo.info.name.toUtf8();
        CHECK(!name.empty());
        CHECK(name.find_first_of("/\\") == std::string::npos);
        CHECK(name.find("..") == std::string::npos);
    }
    std::vector<Orvane::OrvAPDownloader::DescribedPhoto> again;
    CHECK(Orvane::OrvAPDownloader::ParseIndexes(answer, again));
    CHECK(again.size() == photos.size());
    return 0;
}
