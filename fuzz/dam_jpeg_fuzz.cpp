// Fuzzes the terrain library's JPEG decoding from arbitrary bytes: the header
// and decodes at full size and at every reduction into destinations exactly
// as large as the request. Nothing may end the process through libjpeg or
// write past a destination.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/tiles/terrain/dam_image.h"
#include "fuzz/fuzz_check.h"

namespace {

constexpr int64_t kMaxSidePx = 2048;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    JpegParams info;
    info.source = data;
    info.sourceLength = static_cast<int64_t>(size);
    if (!JpegGetInfo(&info)) return 0;
    if (info.width < 1 || info.height < 1 || info.width > kMaxSidePx || info.height > kMaxSidePx)
        return 0;
    for (int64_t denominator : {1, 2, 4, 8}) {
        const int64_t w = (info.width + denominator - 1) / denominator;
        const int64_t h = (info.height + denominator - 1) / denominator;
        for (int64_t components : {int64_t{1}, int64_t{3}}) {
            // Asked for a square: the stream's own aspect decides the size.
            for (int64_t asked : {h, w}) {
                std::vector<uint8_t> out(static_cast<size_t>(w * asked * components));
                JpegParams p;
                p.width = w;
                p.height = asked;
                p.components = components;
                p.source = data;
                p.sourceLength = static_cast<int64_t>(size);
                p.destination = out.data();
                p.capacity = static_cast<int64_t>(out.size());
                const int32_t ok = JpegDecompress(&p);
                CHECK(ok == 0 || ok == 1);
            }
        }
    }
    return 0;
}
