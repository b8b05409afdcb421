// Fuzzes the JPEG reader on arbitrary file content: header, full and reduced
// decodes into several formats, and a partial load. Nothing may crash, end
// the process through the codec library, or write past the image.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/mapdb/daz/daz_jpeg_reader.h"
#include "engine/mapdb/image/image.h"
#include "engine/mapdb/image/rect.h"
#include "fuzz/fuzz_scratch.h"

namespace {

using Velmarsh::Daz::Image::Image;
using Velmarsh::Daz::Image::PixelFormat;
using Velmarsh::Daz::Image::Rect;
using Velmarsh::Daz::Reader::IImageReader;
using Velmarsh::Daz::Reader::Internal::JpgReader;

constexpr int kMaxSidePx = 2048;

// The path is made once per process, so every input overwrites the same scratch file.
const std::string& FilePath() {
    static const std::string path = fuzz::ScratchFile("daz_jpeg_fuzz", "input.jpg");
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(FilePath().c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);

    const std::vector<uint8_t> bytes(data, data + size);
    // The low two bits of the last byte choose a reduction of 1, 2, 4 or 8: a final 0x06 gives 6 &
    // 3 = 2, so 4. Empty input has no last byte and uses 1.
    const int denominator = size ? 1 << (data[size - 1] & 3) : 1;
    JpgReader reader(UNI::String(FilePath().c_str()), denominator);
    IImageReader::Info info;
    if (!reader.getInfo(info)) return 0;
    // Bounds the images allocated below, since the header's sizes come from arbitrary bytes.
    if (info.width < 1 || info.height < 1 || info.width > kMaxSidePx || info.height > kMaxSidePx)
        return 0;
    // Rounds up so a partial last block keeps its pixel: width 101 reduced by 8 gives 108 / 8 =
    // 13.
    const int w = (info.width + denominator - 1) / denominator;
    const int h = (info.height + denominator - 1) / denominator;
    for (PixelFormat format : {PixelFormat::Rgb888, PixelFormat::Argb8888, PixelFormat::Rgb565}) {
        Image image(w, h, format, static_cast<const void*>(nullptr));
        // The result is ignored, as a damaged stream may be refused.
        reader.decode(image, bytes);
    }
    // One pixel wider than the reduced size, to try a mismatched destination.
    Image wrong(w + 1, h, PixelFormat::Rgb888, static_cast<const void*>(nullptr));
    reader.decode(wrong, bytes);
    Image part(8, 8, PixelFormat::Argb8888, static_cast<const void*>(nullptr));
    JpgReader(UNI::String(FilePath().c_str()), 1)
        .load(Rect(1, 1, info.width / 2 + 1, info.height / 2 + 1), part);
    return 0;
}
