#include "engine/mapdb/daz/daz_image_writer.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "host/store/host_atomic_file.h"

namespace Velmarsh::Daz::Writer {

IImageWriter::IImageWriter(const UNI::String& path) : mPath(path) {}

IImageWriter::~IImageWriter() = default;

bool IImageWriter::save(const Image::Image& image) {
    std::vector<uint8_t> bytes;
    return encode(image, bytes) && save(bytes);
}

bool IImageWriter::save(const std::vector<uint8_t>& bytes) {
    // Never truncated in place: a full disk must not cost the user the
    // picture already saved under that name.
    const std::string_view content(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return host::ReplaceFileAtomically(std::string(mPath.cString(), mPath.size()), content);
}

bool IImageWriter::save(const std::vector<Piece>& pieces, const Image::Rect& canvas) {
    std::vector<uint8_t> bytes;
    return encode(pieces, canvas, bytes) && save(bytes);
}

bool IImageWriter::encode(const std::vector<Piece>& pieces, const Image::Rect& canvas,
                          std::vector<uint8_t>& bytes) {
    if (canvas.x != 0 || canvas.y != 0 || pieces.empty()) return false;
    Image::Image mosaic(canvas.width, canvas.height, pieces.front().first.format,
                        static_cast<const void*>(nullptr));
    if (!mosaic.pixels) return false;
    mosaic.Fill(Image::Color(0));
    for (const Piece& piece : pieces) {
        const Image::Rect& place = piece.second;
        const Image::Rect from(0, 0, std::min(place.width, canvas.width),
                               std::min(place.height, canvas.height));
        // A piece that falls wholly outside the canvas adds nothing; the
        // copy clips the rest.
        piece.first.Copy(from, mosaic, place, Image::Image::InterpolationMode::Linear);
    }
    return encode(mosaic, bytes);
}

}  // namespace Velmarsh::Daz::Writer
