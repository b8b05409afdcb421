#pragma once
// Reads DAZ tiled-image files: size and content, any rectangle decoded into
// an Image at the scale the caller asks (decoding only the tiles it touches),
// the metadata keys, the georeferenced box of every tile and the file's
// signed message.
//
// Decoded tiles at the four usual edges (256, 128, 64 and 32 pixels) are kept
// in process-wide least-recently-used pools shared by all readers. The pools
// take no lock: every region load, allocateCaches and resetCaches must run
// under the one lock that the image-file layer holds around them. A cached
// tile is named by the file's path and identity (device, inode, modification
// time, size), so readers of the same file share tiles and a file replaced
// under the same path is never served the old pixels.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/mapdb/daz/daz_format.h"
#include "engine/mapdb/daz/daz_image_reader.h"
#include "engine/mapdb/image/rect.h"
#include "engine/storage/geo/geo_bounding_box.h"

namespace Velmarsh::Daz {

// The georeferenced box of one tile that has data.
struct SubTileInfo {
    int32_t column = 0;
    int32_t row = 0;
    Razurarez::Semicircles::BoundingBox box;
};

namespace Internal {
class TileCache;
}

namespace Reader {

// A reduction by a power of two: factor = 2^shift.
struct ScaleInfo {
    int32_t factor = 1;
    int32_t shift = 0;
    float horizontalRatio = 1.0f;
    float verticalRatio = 1.0f;
};

// The grid as the file describes it.
struct TileInfo {
    int32_t columns = 0;
    int32_t rows = 0;
    int32_t tileEdge = 0;
    std::vector<Daz::Internal::DazTileInfo> table;
    uint32_t blockLength = 0;
    std::vector<uint8_t> block;  // prepended to every tile's stored bytes
    int32_t baseOffset = 0;      // B
};

struct MetadataInfo {
    std::map<DazKeyID, std::vector<std::vector<uint8_t>>> keys;
    std::vector<DazKeyID> signatureComponents;
    int32_t offset = 0;
};

class DazReader : public IImageReader {
public:
    // Tiles per pool: edge 256, 128, 64, 32.
    //   kSmall  4, 8, 16, 32;  kMedium 8, 16, 32, 64;  kLarge 16, 32, 64, 128
    enum CacheSize : int {
        kNoCache = -1,
        kSmall = 0,
        kMedium = 1,
        kLarge = 2,
    };

    // Opens the file (plain, else through the block cache under cacheTag) and
    // loads its header and tile table; a reader whose table did not load is
    // invalid for its whole life.
    DazReader(const UNI::String& path, uint32_t cacheTag);
    ~DazReader() override;

    bool valid() const noexcept { return mTileInfo != nullptr; }

    // Width, height and bytes per pixel; false, leaving info alone, when invalid.
    bool getInfo(Info& info) override;
    bool getInfo(ContentInfo& info);

    // E, columns and rows; -1 when invalid.
    int getTilePixelDimension() const;
    int getSubtileWidth() const;
    int getSubtileHeight() const;
    int GetTileIdx(int column, int row) const;

    static bool IsValidFormat(const uint8_t* text, size_t length);

    // A DAZ file is decoded only by rectangles: always false.
    bool decode(Image::Image& image, const std::vector<uint8_t>& bytes) override;

    using IImageReader::load;
    // source of the DAZ picture into the whole of image.
    bool load(const Image::Rect& source, Image::Image& image, std::vector<Image::Rect>& missing);
    // source of the DAZ picture scaled into destination of image. Parts of
    // destination that no tile data covers are added to missing. True when at
    // least one touched tile had data; a tile that cannot be read or decoded
    // fails the whole load (tiles already copied stay).
    bool load(const Image::Rect& source, const Image::Rect& destination, Image::Image& image,
              std::vector<Image::Rect>& missing);
    // One tile at full size into image, which must have the tile's size.
    bool decodeTile(int column, int row, Image::Image& image);

    // The pools. allocateCaches expects none to exist (reset first); on any
    // failure, and for kNoCache, no pool is left.
    static bool allocateCaches(CacheSize size);
    static void resetCaches();
    static Daz::Internal::TileCache* getCache(int edge);

    // Metadata, loaded on first use. An absent key gives true with nothing.
    bool getKeyValues(DazKeyID id, std::vector<std::vector<uint8_t>>& values);
    // The key's value when it has exactly one, else empty.
    bool getKeyValue(DazKeyID id, std::vector<uint8_t>& value);
    // The extent (key 2000) and, with key 2002, the box of every tile that has
    // data, column by column.
    bool getSubTileInfo(Razurarez::Semicircles::BoundingBox& box, std::vector<SubTileInfo>& list);
    bool getSubTileInfo(std::vector<SubTileInfo>& list);
    // The message that the file's digest signs.
    bool composeSignature(std::vector<uint8_t>& message);
    // The metadata section's file offset; 0 when it cannot be found.
    int GetMetadataSection();

    // The reduction a region load takes and the pool for it (null when there is
    // no pool of that edge).
    static Daz::Internal::TileCache* GetScaledCache(const Image::Rect& source,
                                                    const Image::Rect& destination, int edge,
                                                    ScaleInfo& info);
    static void ScaleRect(const ScaleInfo& info, Image::Rect& rect);

protected:
    // 1 decoded, 0 the tile has no data, -1 failure.
    int LoadTile(Daz::Internal::TileCache& cache, const Image::Rect& rect, Image::Image& image,
                 int factor);
    int DecodeRegion(const Image::Rect& rect, Image::Image& image, int factor);
    int DecodeTile(int column, int row, Image::Image& image, int factor);

private:
    bool LoadTileInfo();
    bool LoadMetadata();
    bool ReadAt(uint64_t offset, void* buffer, uint64_t count);
    // Decodes a tile's complete encoded bytes into image of the decoder's own
    // output size for the reduction.
    int DecodeBytes(const std::vector<uint8_t>& bytes, int factor, Image::Image& image);

    static std::map<int, std::unique_ptr<Daz::Internal::TileCache>> sTileCaches;

    std::unique_ptr<TileInfo> mTileInfo;
    std::unique_ptr<MetadataInfo> mMetadata;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    int32_t mBytesPerPixel = 0;
    ContentInfo mContent;
    uint64_t mFileLength = 0;
    // The name of this file's tiles in the pools: identity, then path.
    UNI::String mCacheName;
};

}  // namespace Reader
}  // namespace Velmarsh::Daz
