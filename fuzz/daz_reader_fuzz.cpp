// Fuzzes the DAZ reader on arbitrary file content: header and tile table,
// region loads through the tile pools and without them, tile decoding, the
// metadata section, the tiles' boxes and the signed message. Nothing may
// crash, read past a buffer or allocate on the strength of an unchecked size.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/mapdb/daz/daz_reader.h"
#include "engine/mapdb/image/image.h"
#include "engine/mapdb/image/rect.h"
#include "fuzz/fuzz_scratch.h"

namespace {

using Velmarsh::Daz::Image::Image;
using Velmarsh::Daz::Image::PixelFormat;
using Velmarsh::Daz::Image::Rect;
using Velmarsh::Daz::Reader::DazReader;

const std::string& FilePath() {
    static const std::string path = fuzz::ScratchFile("daz_reader_fuzz", "input.daz");
    return path;
}

void LoadInto(DazReader& reader, const Rect& source, int width, int height) {
    Image image(width, height, PixelFormat::Rgba8888, nullptr);
    if (!image.pixels) return;
    image.Fill(Velmarsh::Daz::Image::Color(0));
    std::vector<Rect> missing;
    reader.load(source, image, missing);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(FilePath().c_str(), "wb");
    if (!file) std::abort();
    if (size) std::fwrite(data, 1, size, file);
    std::fclose(file);

    // Alternate between pooled and direct decoding.
    DazReader::resetCaches();
    if (size % 2 == 0) DazReader::allocateCaches(DazReader::kSmall);

    DazReader reader(UNI::String(FilePath()), 0);
    DazReader::Info info;
    if (reader.getInfo(info)) {
        // The whole picture reduced into small images: every tile is visited
        // at a reduction the edge allows.
        const Rect whole(0, 0, info.width, info.height);
        LoadInto(reader, whole, 32, 32);
        LoadInto(reader, whole, 7, 5);
        // A corner at full size when tiles are small enough to decode quickly.
        if (reader.getTilePixelDimension() <= 512) {
            LoadInto(reader, Rect(-3, -3, 40, 40), 40, 40);
            Image tile(reader.getTilePixelDimension(), reader.getTilePixelDimension(),
                       PixelFormat::Rgba8888, nullptr);
            reader.decodeTile(0, 0, tile);
        }
    }
    std::vector<std::vector<uint8_t>> values;
    reader.getKeyValues(Velmarsh::Daz::kKeyMapId, values);
    std::vector<Velmarsh::Daz::SubTileInfo> tiles;
    reader.getSubTileInfo(tiles);
    std::vector<uint8_t> message;
    reader.composeSignature(message);
    DazReader::resetCaches();
    return 0;
}
