#pragma once
// Writes an Image as a DAZ tiled-image file: the picture is cut into square
// tiles of a fixed edge, fully transparent tiles are left without data, the
// others are compressed with the chosen codec, optionally without the
// codec's standard leading bytes, which the file then implies once for all.
//
// Calling order for a new file: construct, setContentInfo, encode and the
// base's save (or save(image)), then addKeyValue(s), addSubTileInfo and
// makeSignature, which update the saved file's metadata. Those re-open the
// file on every call; no file stays open between calls.

#include <cstdint>
#include <vector>

#include "engine/mapdb/daz/daz_format.h"
#include "engine/mapdb/daz/daz_image_writer.h"
#include "engine/mapdb/image/color.h"

namespace Velmarsh::Razurarez::Semicircles {
class BoundingBox;
}

namespace Velmarsh::Daz::Writer {

namespace Internal {
class MetadataWriter;
}

class DazWriter : public IImageWriter {
public:
    struct TileInfo {
        bool sharedHeader = false;  // strip the codec's leading bytes from every tile
        int32_t tileEdge = 256;     // E in pixels
    };

    DazWriter(const UNI::String& path, const TileInfo& tiles);
    ~DazWriter() override;

    [[nodiscard]] bool setContentInfo(const ContentInfo& info);
    // Remembered only; the encoded tiles do not depend on it.
    void setTransparency(const Image::Color& colour);

    using IImageWriter::encode;
    using IImageWriter::save;
    // The whole file without metadata. False, leaving bytes alone, for an
    // all-transparent picture, an empty one or a tile edge outside 1 to
    // 4096 pixels.
    [[nodiscard]] bool encode(const Image::Image& image, std::vector<uint8_t>& bytes) override;

    // True when any pixel has a non-zero alpha.
    static bool HasData(const Image::Image& image);
    // Leading record and header into the first 86 bytes; returns 86.
    int FillHeader(std::vector<uint8_t>& bytes, int tableBytes);

    // The saved file's header (and, for the current version, its columns and
    // rows); false for a file that is not a DAZ file with its leading record.
    [[nodiscard]] bool ReadHeaderInfo();
    // Where the saved file's metadata section is or will be appended.
    [[nodiscard]] bool ReadMetadataOffset();
    // Writes the file's keys merged with the writer's (the writer's replace
    // the file's of the same identifier).
    [[nodiscard]] bool UpdateMetadataSection(Internal::MetadataWriter& writer);

    [[nodiscard]] bool addKeyValue(DazKeyID id, const std::vector<uint8_t>& value);
    [[nodiscard]] bool addKeyValues(DazKeyID id, const std::vector<std::vector<uint8_t>>& values);
    // Keys 2000 (the extent) and 2002 (column width, row heights) from the box.
    [[nodiscard]] bool addSubTileInfo(const Razurarez::Semicircles::BoundingBox& box);
    // Marks components as the signed message, in order, and returns the
    // message; digesting it and storing the digest under key 3001 is the
    // caller's part.
    [[nodiscard]] bool makeSignature(const std::vector<DazKeyID>& components,
                                     std::vector<uint8_t>& message);

    int metadataOffset() const noexcept { return mMetadataOffset; }

private:
    uint8_t mHeader[Daz::Internal::kHeaderBytes] = {};
    int32_t mMetadataOffset = 0;
    TileInfo mTiles;
    ContentInfo mContent;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    int32_t mBytesPerPixel = 0;
    int32_t mColumns = 0;
    int32_t mRows = 0;
    bool mTransparency = false;
    Image::Color mTransparent{0xFF000000u};
};

}  // namespace Velmarsh::Daz::Writer
