// Fuzzes the WebP reader on arbitrary file content: header, decodes into
// every format it writes directly and one it converts, and a scaled decode.
// Nothing may crash or write past the image.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/mapdb/daz/daz_webp_reader.h"
#include "engine/mapdb/image/image.h"
#include "fuzz/fuzz_scratch.h"

namespace {

using Velmarsh::Daz::Image::Image;
using Velmarsh::Daz::Image::PixelFormat;
using Velmarsh::Daz::Reader::IImageReader;
using Velmarsh::Daz::Reader::Internal::WebPReader;

constexpr int kMaxSidePx = 2048;

const std::string& FilePath() {
    static const std::string path = fuzz::ScratchFile("daz_webp_fuzz", "input.webp");
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(FilePath().c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);

    const std::vector<uint8_t> bytes(data, data + size);
    WebPReader reader{UNI::String(FilePath().c_str())};
    IImageReader::Info info;
    if (!reader.getInfo(info)) return 0;
    if (info.width < 1 || info.height < 1 || info.width > kMaxSidePx || info.height > kMaxSidePx)
        return 0;
    for (PixelFormat format : {PixelFormat::Rgb888, PixelFormat::Argb8888, PixelFormat::Abgr8888,
                               PixelFormat::Bgra8888, PixelFormat::Rgb565}) {
        Image image(info.width, info.height, format, static_cast<const void*>(nullptr));
        reader.decode(image, bytes);
    }
    Image scaled(info.width / 2 + 1, info.height / 3 + 1, PixelFormat::Rgb888,
                 static_cast<const void*>(nullptr));
    reader.decode(scaled, bytes);
    return 0;
}
