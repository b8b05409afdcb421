// Fuzzes the PNG reader on arbitrary file content (header, decodes into
// several formats, a partial load) and the PNG writer on arbitrary pixels,
// which must come back unchanged. Nothing may crash or leave libpng's error
// path other than as a false result.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/mapdb/daz/daz_png_reader.h"
#include "engine/mapdb/daz/daz_png_writer.h"
#include "engine/mapdb/image/image.h"
#include "engine/mapdb/image/rect.h"
#include "fuzz/fuzz_scratch.h"

namespace {

using Velmarsh::Daz::Image::Image;
using Velmarsh::Daz::Image::PixelFormat;
using Velmarsh::Daz::Image::Rect;
using Velmarsh::Daz::Reader::IImageReader;
using Velmarsh::Daz::Reader::Internal::PngReader;
using Velmarsh::Daz::Writer::Internal::PngWriter;

constexpr int kMaxSidePx = 2048;

const std::string& FilePath() {
    static const std::string path = fuzz::ScratchFile("daz_png_fuzz", "input.png");
    return path;
}

// The input as Rgb888 pixels of a picture 1 to 16 pixels wide, written and
// read back: PNG is lossless.
void RoundTrip(const uint8_t* data, size_t size) {
    if (size < 4) return;
    const int width = 1 + (data[0] & 15);
    const int height = int((size - 1) / (size_t(width) * 3));
    if (height < 1 || height > 64) return;
    Image source(width, height, PixelFormat::Rgb888, data + 1);
    std::vector<uint8_t> encoded;
    if (!PngWriter(data[0] >> 6, (data[0] >> 4) & 3).encode(source, encoded)) std::abort();
    Image back(width, height, PixelFormat::Rgb888, static_cast<const void*>(nullptr));
    if (!PngReader().decode(back, encoded)) std::abort();
    if (std::memcmp(back.pixels, source.pixels, source.size) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RoundTrip(data, size);

    std::FILE* f = std::fopen(FilePath().c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);

    const std::vector<uint8_t> bytes(data, data + size);
    PngReader reader{UNI::String(FilePath().c_str())};
    IImageReader::Info info;
    if (!reader.getInfo(info)) return 0;
    if (info.width < 1 || info.height < 1 || info.width > kMaxSidePx || info.height > kMaxSidePx)
        return 0;
    for (PixelFormat format : {PixelFormat::Rgb888, PixelFormat::Rgba8888, PixelFormat::Argb4444}) {
        Image image(info.width, info.height, format, static_cast<const void*>(nullptr));
        reader.decode(image, bytes);
    }
    Image part(8, 8, PixelFormat::Argb8888, static_cast<const void*>(nullptr));
    reader.load(Rect(0, 0, info.width / 2 + 1, info.height / 2 + 1), part);
    return 0;
}
