/*
 * Reads a tiled picture file and its metadata. The constructor loads the header and tile table; if
 * that fails, mTileInfo stays null and the pixel and info calls refuse. load maps a source region
 * onto a target image, picks a reduction and fetches each tile through LoadTile and a shared pool,
 * or through DecodeRegion when no pool fits; both paths end in DecodeTile, which reads the bytes
 * and passes them to the JPEG, PNG or WebP decoder. These tile functions share one result: 1 for
 * pixels, 0 for an empty tile, -1 for an error. Metadata is read on first use and then kept.
 */
#include "engine/mapdb/daz/daz_reader.h"

#include <sys/stat.h>
#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <string>

#include "engine/mapdb/daz/daz_file.h"
#include "engine/mapdb/daz/daz_jpeg_reader.h"
#include "engine/mapdb/daz/daz_png_reader.h"
#include "engine/mapdb/daz/daz_reader_metadata.h"
#include "engine/mapdb/daz/daz_tile_cache.h"
#include "engine/mapdb/daz/daz_webp_reader.h"
#include "engine/mapdb/image/image.h"
#include "engine/platform/utl/utl_le_bytes.h"
#include "engine/storage/cache/kld_ifile.h"

namespace Velmarsh::Daz::Reader {

using Daz::Internal::DazTileInfo;
using Daz::Internal::TileCache;
using Image::Rect;
using KLD::FileSystem::IFile;

// Keyed by tile edge in pixels and shared by all readers. Tiles outlive the reader that decoded
// them, so a later reader of the same unchanged file can find them through an equal mCacheName.
std::map<int, std::unique_ptr<TileCache>> DazReader::sTileCaches;

namespace {

constexpr uint32_t kRecordBytes = Daz::Internal::kLeadingRecordBytes;
constexpr uint32_t kHeaderBytes = Daz::Internal::kHeaderBytes;
constexpr uint32_t kEntryBytes = Daz::Internal::kTileEntryBytes;

// Below this share of the source's size a region is decoded from reduced
// tiles rather than shrunk from full ones.
constexpr float kReduceBelowRatio = 0.65f;
// A reduction beyond 2^16 leaves every tile a single pixel; capping it keeps
// the pixel arithmetic inside 32 bits.
constexpr int kMaxReductionShift = 16;

// Reduced tiles are looked up by the file's tile edge shifted right, so these edges must stay
// halvings of one another for the smaller pools to be found.
constexpr int kCacheEdges[] = {256, 128, 64, 32};
// Rows are indexed directly by CacheSize, so its values must run from 0 to 2. Halving the edge
// quarters a tile's pixels while the count doubles, so each smaller pool holds half the pixels of
// the one before: 4 tiles of 256 are 262,144 pixels, 8 tiles of 128 are 131,072.
constexpr int kCacheTiles[3][4] = {{4, 8, 16, 32}, {8, 16, 32, 64}, {16, 32, 64, 128}};

// A region is copied with the bilinear sampler; when sizes agree it is a
// plain copy.
constexpr auto kLinear = Image::Image::InterpolationMode::Linear;

bool HasPixels(const Image::Image& image) {
    return image.pixels && image.width > 0 && image.height > 0;
}

// What identifies the file's content: a file replaced under the same path
// differs in inode, modification time or size.
UNI::String MakeCacheName(const UNI::String& path, IFile* file) {
    FileSystem::FileIdentity identity;
    bool known = false;
    // The file object is asked first because the path may by now name another file; stat on the
    // path is only the fallback. If both fail, the identity keeps its initial values and only the
    // path tells files apart.
    if (auto* plain = dynamic_cast<FileSystem::PosixFile*>(file))
        known = plain->GetIdentity(identity);
    if (!known) {
        struct stat info {};
        if (stat(path.cString(), &info) == 0) {
            identity.device = static_cast<uint64_t>(info.st_dev);
            identity.inode = static_cast<uint64_t>(info.st_ino);
            identity.modifiedNs =
                static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
            identity.size = static_cast<int64_t>(info.st_size);
        }
    }
    // The identity comes first and holds no '|', so no path can forge it.
    std::string name = std::to_string(identity.device) + ':' + std::to_string(identity.inode) +
                       ':' + std::to_string(identity.modifiedNs) + ':' +
                       std::to_string(identity.size) + '|';
    name += path.cString();
    return UNI::String(name);
}

// Pooled tiles into the caller's tile image: rows are moved as bytes when
// the formats agree (exact, and the common case of an Rgba8888 target),
// otherwise converted pixel by pixel.
bool CopyPixels(const Image::Image& from, Image::Image& to) {
    // Convert also takes the cases where the sizes differ or pixels are absent, so its result
    // decides whether the copy worked.
    if (from.format != to.format || from.width != to.width || from.height != to.height ||
        !from.pixels || !to.pixels || from.depth < 1) {
        return to.Convert(from);
    }
    // stride counts storage units: bytes for depths 1 and 3, else pixels.
    const size_t unit = from.depth == 2 || from.depth == 4 ? size_t(from.depth) : 1;
    // Only the visible pixels of a row are moved, not its padding. At depth 2, a width of 100 and
    // a stride of 128, each row copies 200 bytes and the next one starts 256 bytes further on.
    const size_t rowBytes = size_t(from.width) * size_t(from.depth);
    for (int32_t y = 0; y < from.height; ++y) {
        std::memcpy(to.pixels + size_t(y) * to.stride * unit,
                    from.pixels + size_t(y) * from.stride * unit, rowBytes);
    }
    return true;
}

// Reads four bytes without looking at the size, so the caller must have checked that the value is
// four bytes long.
int32_t AsI32(const std::vector<uint8_t>& value) {
    return static_cast<int32_t>(UTL_get_le32(value.data()));
}

}  // namespace

DazReader::DazReader(const UNI::String& path, uint32_t cacheTag) : IImageReader(path, cacheTag) {
    // The sizes of the table and block come from the file, so running out of memory is treated
    // like a malformed file: the reader exists but holds no tile info.
    try {
        if (!LoadTileInfo()) mTileInfo.reset();
    } catch (const std::bad_alloc&) {
        mTileInfo.reset();
    }
    if (mTileInfo) mCacheName = MakeCacheName(mPath, mFile.get());
}

DazReader::~DazReader() = default;

bool DazReader::IsValidFormat(const uint8_t* text, size_t length) {
    return text && Daz::Internal::IsSupportedVersion(text, length);
}

// Succeeds only when all count bytes have arrived. On failure the buffer may already be partly
// filled, so callers must not use it.
bool DazReader::ReadAt(uint64_t offset, void* buffer, uint64_t count) {
    // Seek takes a signed offset, so a larger value would turn negative in the cast.
    if (!mFile || offset > static_cast<uint64_t>(LLONG_MAX)) return false;
    if (mFile->Seek(static_cast<long long>(offset), IFile::kSeekStart) !=
        static_cast<long long>(offset)) {
        return false;
    }
    // A cached file may hand out a long read in pieces.
    auto* bytes = static_cast<uint8_t*>(buffer);
    uint64_t done = 0;
    while (done < count) {
        const long long n = mFile->Read(bytes + done, static_cast<long long>(count - done));
        // Zero means the end of the file came too early. Treating it as failure also keeps the
        // loop from spinning without progress.
        if (n <= 0) return false;
        done += static_cast<uint64_t>(n);
    }
    return true;
}

bool DazReader::LoadTileInfo() {
    if (mTileInfo) return true;
    if (!mFile || !mFile->IsReadable()) return false;
    const long long length = mFile->Seek(0, IFile::kSeekEnd);
    if (length < 0) return false;
    mFileLength = static_cast<uint64_t>(length);

    uint8_t record[kRecordBytes] = {};
    // A file shorter than the record is still parsed from the bytes it has; the rest of the buffer
    // is zero and the true count goes along.
    const uint64_t recordBytes = std::min<uint64_t>(kRecordBytes, mFileLength);
    if (recordBytes == 0 || !ReadAt(0, record, recordBytes)) return false;
    uint32_t date = Daz::Internal::kNoContentDate;
    uint32_t base = 0;
    switch (Daz::Internal::ParseLeadingRecord(record, recordBytes, date)) {
        case Daz::Internal::LeadingRecord::Invalid:
            return false;
        case Daz::Internal::LeadingRecord::Absent:
            base = 0;
            break;
        case Daz::Internal::LeadingRecord::Present:
            // The header, the tile table, a stored block and the tile offsets are all counted from
            // this base, not from the start of the file.
            base = kRecordBytes;
            break;
    }

    uint8_t headerBytes[kHeaderBytes];
    // This length test also keeps mFileLength - tableStart from wrapping below zero further down.
    if (mFileLength < uint64_t{base} + kHeaderBytes || !ReadAt(base, headerBytes, kHeaderBytes))
        return false;
    Daz::Internal::DazHeader header;
    if (!Daz::Internal::ParseHeader(headerBytes, header)) return false;

    // The table must lie inside the file before anything is sized by it.
    const uint64_t tiles = uint64_t{header.columns} * header.rows;
    const uint64_t tableStart = uint64_t{base} + kHeaderBytes;
    // Dividing the space left instead of multiplying the tile count keeps the test free of
    // overflow. With 1000 bytes left and 16-byte entries, 62 tiles would pass and 63 would not.
    if (tiles > (mFileLength - tableStart) / kEntryBytes) return false;
    std::vector<uint8_t> tableBytes(static_cast<size_t>(tiles * kEntryBytes));
    if (!ReadAt(tableStart, tableBytes.data(), tableBytes.size())) return false;

    auto info = std::make_unique<TileInfo>();
    info->columns = static_cast<int32_t>(header.columns);
    info->rows = static_cast<int32_t>(header.rows);
    info->tileEdge = static_cast<int32_t>(header.tileEdge);
    info->baseOffset = static_cast<int32_t>(base);
    info->table.reserve(static_cast<size_t>(tiles));
    for (uint32_t r = 0; r < header.rows; ++r) {
        for (uint32_t c = 0; c < header.columns; ++c) {
            const size_t index = size_t{r} * header.columns + c;
            DazTileInfo entry =
                Daz::Internal::ReadTileEntry(tableBytes.data() + index * kEntryBytes);
            // The region code copies by the entry's rectangle, so one that
            // leaves its grid cell would reach outside the decoded tile.
            DazTileInfo expected =
                Daz::Internal::GridTileEntry(c, r, header.tileEdge, header.width, header.height);
            // The grid cannot predict where a tile's data lies, so offset and length are taken
            // over from the entry and cannot cause a mismatch here. DecodeTile checks them against
            // the file length when the tile is read.
            expected.offset = entry.offset;
            expected.length = entry.length;
            if (!(entry == expected)) return false;
            info->table.push_back(entry);
        }
    }

    // The block is put in front of each tile's own bytes before decoding. A length of zero leaves
    // it empty, and the tile's bytes then go to the decoder alone.
    info->blockLength = header.blockLength;
    if (header.blockLength != 0) {
        // Bounds the allocation below by the size of the file, whether the block is stored or
        // built.
        if (header.blockLength > mFileLength) return false;
        if (header.blockOffset != 0) {
            info->block.resize(header.blockLength);
            if (!ReadAt(uint64_t{base} + header.blockOffset, info->block.data(),
                        header.blockLength))
                return false;
        } else {
            // An offset of zero means that no block is stored, so one is built from the codec and
            // the length.
            info->block =
                Daz::Internal::ImpliedImageHeaderBlock(header.codec(), header.blockLength);
        }
    }

    // The picture's fields are set only after all checks have passed, and mTileInfo comes last
    // because its presence tells the other methods that the rest is filled in.
    mWidth = static_cast<int32_t>(header.width);
    mHeight = static_cast<int32_t>(header.height);
    mBytesPerPixel = static_cast<int32_t>(header.bytesPerPixel);
    mContent.date = date;
    mContent.contentValue = header.contentValue();
    mContent.codec = header.codec();
    mContent.quality = header.quality();
    mTileInfo = std::move(info);
    return true;
}

bool DazReader::getInfo(Info& info) {
    if (!mTileInfo) return false;
    info.width = mWidth;
    info.height = mHeight;
    info.pixelSize = mBytesPerPixel;
    return true;
}

bool DazReader::getInfo(ContentInfo& info) {
    if (!mTileInfo) return false;
    info = mContent;
    return true;
}

int DazReader::getTilePixelDimension() const { return mTileInfo ? mTileInfo->tileEdge : -1; }

int DazReader::getSubtileWidth() const { return mTileInfo ? mTileInfo->columns : -1; }

int DazReader::getSubtileHeight() const { return mTileInfo ? mTileInfo->rows : -1; }

// Row-major, the order in which LoadTileInfo fills the table: with 5 columns, column 3 of row 2 is
// index 13. Needs loaded tile info, since the width is -1 without it.
int DazReader::GetTileIdx(int column, int row) const { return row * getSubtileWidth() + column; }

// Decoding from a byte buffer is refused; pixels come from load and decodeTile, which read the
// file themselves.
bool DazReader::decode(Image::Image&, const std::vector<uint8_t>&) { return false; }

// ---------------------------------------------------------------------------
// Caches

bool DazReader::allocateCaches(CacheSize size) {
    // A size outside the range also drops the pools that exist, so the caller ends up without
    // caching rather than with the old setting.
    if (size < kSmall || size > kLarge) {
        resetCaches();
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        auto cache = std::make_unique<TileCache>();
        if (!cache->init(kCacheEdges[i], kCacheTiles[size][i])) {
            // Either all four pools exist or none: one failed init also discards those already set
            // up in this call.
            resetCaches();
            return false;
        }
        // A pool left from an earlier call is destroyed here together with its tiles, so pointers
        // from getCache do not survive a new allocation.
        sTileCaches[kCacheEdges[i]] = std::move(cache);
    }
    return true;
}

void DazReader::resetCaches() {
    for (auto& [edge, cache] : sTileCaches) cache->release();
    sTileCaches.clear();
}

// The map keeps ownership. Null means that no pool has this edge, which load answers by decoding
// directly.
TileCache* DazReader::getCache(int edge) {
    const auto it = sTileCaches.find(edge);
    return it == sTileCaches.end() ? nullptr : it->second.get();
}

TileCache* DazReader::GetScaledCache(const Rect& source, const Rect& destination, int edge,
                                     ScaleInfo& info) {
    info = ScaleInfo{};
    // A reduction is considered only when both axes shrink. If either one keeps its size or grows,
    // the factor stays 1 and full tiles are used.
    if (destination.width < source.width && destination.height < source.height &&
        source.width > 0 && source.height > 0) {
        info.horizontalRatio =
            static_cast<float>(destination.width) / static_cast<float>(source.width);
        info.verticalRatio =
            static_cast<float>(destination.height) / static_cast<float>(source.height);
        // The axis that shrinks less decides, so it does not lose detail to the other one. Drawing
        // 1000x1000 into 200x100 gives ratios 0.2 and 0.1; 0.2 doubles to 0.4 and then 0.8, so the
        // factor is 4 and the shift 2.
        float ratio = std::max(info.horizontalRatio, info.verticalRatio);
        // Stopping at 0.65 means the last doubling can overshoot: 0.64 becomes 1.28, and the
        // reduced tiles are then enlarged a little.
        while (ratio < kReduceBelowRatio && info.shift < kMaxReductionShift) {
            ratio *= 2.0f;
            info.factor *= 2;
            ++info.shift;
        }
    }
    // With 256-pixel tiles a shift of 2 asks for the pool of edge 64. A shift of 4 asks for edge
    // 16, for which allocateCaches makes no pool, so the result is null.
    return getCache(edge >> info.shift);
}

void DazReader::ScaleRect(const ScaleInfo& info, Rect& rect) {
    if (info.shift <= 0) return;
    rect.x >>= info.shift;
    rect.y >>= info.shift;
    // Rounds down but keeps at least one pixel: at shift 2 a width of 90 becomes 22 and a width of
    // 3 becomes 1 instead of 0.
    rect.width = std::max(rect.width >> info.shift, 1);
    rect.height = std::max(rect.height >> info.shift, 1);
}

// ---------------------------------------------------------------------------
// Region loads

bool DazReader::load(const Rect& source, Image::Image& image, std::vector<Rect>& missing) {
    return load(source, Rect(0, 0, image.width, image.height), image, missing);
}

bool DazReader::load(const Rect& source, const Rect& destination, Image::Image& image,
                     std::vector<Rect>& missing) {
    Info info;
    if (!getInfo(info)) return false;
    const int32_t edge = mTileInfo->tileEdge;

    Rect s = source;
    Rect d = destination;
    // Source and destination are clipped together, first against the picture and then against the
    // target image, so that they go on describing the same area. The second step runs only if the
    // first one left something.
    const bool covered = s.adjust(d, mWidth, mHeight) && d.adjust(s, image.width, image.height);

    // The parts of the destination that the picture does not cover.
    const Rect& D = destination;
    // Right and bottom edges are summed in 64 bits because x plus width of a caller's rectangle
    // can exceed the 32-bit range.
    const int64_t dRight = int64_t{D.x} + D.width;
    const int64_t dBottom = int64_t{D.y} + D.height;
    const int64_t cRight = int64_t{d.x} + d.width;
    const int64_t cBottom = int64_t{d.y} + d.height;
    auto addStrip = [&missing](int64_t x, int64_t y, int64_t w, int64_t h) {
        if (w > 0 && h > 0 && w <= INT32_MAX && h <= INT32_MAX) {
            Rect::append(Rect(static_cast<int32_t>(x), static_cast<int32_t>(y),
                              static_cast<int32_t>(w), static_cast<int32_t>(h)),
                         missing);
        }
    };
    // Side strips take the full height and top and bottom strips the full width, so they overlap
    // in the corners. If 100x100 at 0,0 is clipped to 80x90 at 20,10, the strips are 20x100 and
    // 100x10, both starting at 0,0.
    if (d.x != D.x) addStrip(D.x, D.y, int64_t{d.x} - D.x, D.height);
    if (d.y != D.y) addStrip(D.x, D.y, D.width, int64_t{d.y} - D.y);
    if (dRight != cRight) addStrip(cRight, D.y, dRight - cRight, D.height);
    if (dBottom != cBottom) addStrip(D.x, cBottom, D.width, dBottom - cBottom);
    // Comes after the strips on purpose: a caller whose region misses the picture still learns
    // which areas are missing.
    if (!covered) return false;

    ScaleInfo scale;
    TileCache* cache = GetScaledCache(s, d, edge, scale);
    const int j = scale.shift;
    const int factor = scale.factor;

    // Grows the source outward to whole tiles, with x1 and y1 exclusive. For edge 256, x 300 and
    // width 300, x0 is 256; the last pixel, 599, lies in the tile at 512, so x1 is 768 and two
    // columns are visited.
    const int64_t x0 = int64_t{s.x} / edge * edge;
    const int64_t x1 = (int64_t{s.x} + s.width - 1) / edge * edge + edge;
    const int64_t y0 = int64_t{s.y} / edge * edge;
    const int64_t y1 = (int64_t{s.y} + s.height - 1) / edge * edge + edge;
    if (y0 >= y1) return false;

    const bool unitX = d.width == s.width;
    const bool unitY = d.height == s.height;
    const float sx = static_cast<float>(d.width) / static_cast<float>(s.width);
    const float sy = static_cast<float>(d.height) / static_cast<float>(s.height);
    // Maps a source coordinate to a destination one, with 0.5 added so that the later cast rounds
    // positive values to the nearest pixel. Neighbouring tiles put their common border through the
    // same formula and so meet without gap or overlap: scaling 512 to 200 puts the border at 256
    // on 100.5, cut to 100, for both.
    const float ox = static_cast<float>(d.x) - sx * static_cast<float>(s.x) + 0.5f;
    const float oy = static_cast<float>(d.y) - sy * static_cast<float>(s.y) + 0.5f;

    int visited = 0;
    int empty = 0;
    Image::Image tileImage;
    for (int64_t y = y0; y < y1; y += edge) {
        for (int64_t x = x0; x < x1; x += edge) {
            ++visited;
            const int32_t tx = static_cast<int32_t>(x);
            const int32_t ty = static_cast<int32_t>(y);
            const Rect t(tx, ty, edge, edge);
            // v is the part of the cell that lies inside the picture, while t stays the full cell.
            // In a picture 600 wide the tile at 512 gets a width of 88.
            Rect v(tx, ty, static_cast<int32_t>(std::min<int64_t>(x + edge, mWidth) - x),
                   static_cast<int32_t>(std::min<int64_t>(y + edge, mHeight) - y));
            // From here v is in reduced pixels, the coordinates by which the pools file their
            // tiles. At shift 2 the tile at 512 with width 88 becomes x 128, width 22.
            if (j > 0)
                v = Rect(tx >> j, ty >> j, std::max(v.width >> j, 1), std::max(v.height >> j, 1));

            int result = -1;
            // The buffer is reused from tile to tile and reshaped only when the size or format
            // changes, which usually happens at the picture's right and bottom edges.
            if (tileImage.width != v.width || tileImage.height != v.height ||
                tileImage.format != image.format || !tileImage.pixels) {
                tileImage.Set(v.width, v.height, image.format, nullptr);
            }
            if (HasPixels(tileImage)) {
                if (cache) {
                    result = LoadTile(*cache, v, tileImage, factor);
                } else {
                    // Goes back to full-size pixels, since DecodeRegion demands an exact multiple
                    // of the image size. A 90-pixel edge tile reduced by 4 to 22 is therefore
                    // requested as 88.
                    const Rect full(v.x * factor, v.y * factor, v.width * factor,
                                    v.height * factor);
                    result = DecodeRegion(full, tileImage, factor);
                }
            }
            // One unreadable tile ends the whole load. Tiles copied before it stay in the image,
            // and the entries already added to missing stay too.
            if (!HasPixels(tileImage) || result == -1) return false;

            Rect si;
            t.intersect(s, si);
            Rect c;
            // With equal sizes the position is worked out in integers, so pixels land exactly and
            // no float rounding can shift them.
            if (unitX) {
                c.x = d.x + si.x - s.x;
                c.width = si.width;
            } else {
                c.x = static_cast<int32_t>(sx * static_cast<float>(si.x) + ox);
                const int32_t right =
                    static_cast<int32_t>(sx * static_cast<float>(si.x + si.width) + ox);
                // Rounding can push the far edge past the image, so it is cut back there.
                c.width = right > image.width ? image.width - c.x : right - c.x;
            }
            if (unitY) {
                c.y = d.y + si.y - s.y;
                c.height = si.height;
            } else {
                c.y = static_cast<int32_t>(sy * static_cast<float>(si.y) + oy);
                const int32_t bottom =
                    static_cast<int32_t>(sy * static_cast<float>(si.y + si.height) + oy);
                c.height = bottom > image.height ? image.height - c.y : bottom - c.y;
            }

            // From picture coordinates to coordinates inside the tile, then down to its reduced
            // pixels: x 300 in the tile at 256 is 44, and 11 at shift 2.
            si.x -= tx;
            si.y -= ty;
            if (j > 0) {
                si = Rect(si.x >> j, si.y >> j, std::max(si.width >> j, 1),
                          std::max(si.height >> j, 1));
            }

            if (result == 1) {
                if (si.width > 0 && si.height > 0 && c.width > 0 && c.height > 0) {
                    tileImage.Copy(si, image, c, kLinear);
                }
            } else {
                // An empty tile is no error. tileImage may still hold the previous tile, so
                // nothing is copied and the area is reported as missing.
                ++empty;
                if (c.width > 0 && c.height > 0) Rect::append(c, missing);
            }
        }
    }
    // False if each visited tile was empty. With at least one drawn tile the load counts as done,
    // and missing lists the gaps.
    return visited != empty;
}

bool DazReader::decodeTile(int column, int row, Image::Image& image) {
    // An empty tile and a failed one both give false here; the difference is known only inside the
    // class.
    return DecodeTile(column, row, image, 1) == 1;
}

// The pool acts as a recency list: slots to reuse come from the back, fresh tiles go to the front
// and failed slots return to the back. A file has one tile edge, so the pool already implies the
// reduction, and name plus reduced position are enough as a key.
int DazReader::LoadTile(TileCache& cache, const Rect& rect, Image::Image& image, int factor) {
    if (Daz::Internal::Tile* hit = cache.find(mCacheName, rect.x, rect.y)) {
        cache.update(hit);
        return CopyPixels(hit->image, image) ? 1 : -1;
    }
    // The slot has left the pool now, so each path below must push it back, or the pool would
    // shrink by one slot.
    Daz::Internal::Tile* slot = cache.popBack();
    if (!slot) return -1;

    // A slot keeps the shape of the last tile decoded into it; an edge tile
    // leaves it smaller than the pool's edge, so every reuse shapes it anew.
    Image::Image& pixels = slot->image;
    if (!pixels.pixels || pixels.width != rect.width || pixels.height != rect.height) {
        const Image::PixelFormat format =
            pixels.format == Image::PixelFormat{} ? Image::PixelFormat::Rgba8888 : pixels.format;
        // Resizing the existing image is tried first; a fresh one in the same format is set up
        // only if that fails or there are no pixels yet.
        if (!pixels.pixels || !pixels.Resize(rect.width, rect.height)) {
            pixels.Set(rect.width, rect.height, format, nullptr);
        }
    }
    if (!HasPixels(pixels)) {
        // The failed reshape has already given up the old tile, so the slot must not be found
        // under its old name.
        slot->name.clear();
        cache.pushBack(slot);
        return -1;
    }

    const Rect full(rect.x * factor, rect.y * factor, rect.width * factor, rect.height * factor);
    const int result = DecodeRegion(full, pixels, factor);
    if (result != 1) {
        // Its pixels no longer match whatever position it held before.
        slot->name.clear();
        cache.pushBack(slot);
        return result;
    }
    // The key is written only after a successful decode, so find cannot match a slot whose pixels
    // belong to something else.
    slot->name = mCacheName;
    slot->x = rect.x;
    slot->y = rect.y;
    cache.pushFront(slot);
    // The slot keeps its own format and the caller's may differ. If this copy fails, the call
    // reports an error but the cached tile remains usable.
    return CopyPixels(pixels, image) ? 1 : -1;
}

// Decodes a rectangle given in full-size pixels into an image that is smaller by factor. The sizes
// must match exactly: an image 22 wide at factor 4 needs a rectangle 88 wide.
int DazReader::DecodeRegion(const Rect& rect, Image::Image& image, int factor) {
    if (!mTileInfo || factor < 1) return -1;
    if (int64_t{rect.width} != int64_t{image.width} * factor ||
        int64_t{rect.height} != int64_t{image.height} * factor) {
        return -1;
    }
    if (rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0) return -1;
    const int64_t edge = mTileInfo->tileEdge;
    // A heavily reduced edge tile stands for more pixels than the picture
    // has; the grid ends at the last column and row all the same.
    const int64_t c0 = rect.x / edge;
    const int64_t c1 =
        std::min<int64_t>((int64_t{rect.x} + rect.width - 1) / edge, mTileInfo->columns - 1);
    const int64_t r0 = rect.y / edge;
    const int64_t r1 =
        std::min<int64_t>((int64_t{rect.y} + rect.height - 1) / edge, mTileInfo->rows - 1);
    if (c0 > c1 || r0 > r1) return -1;
    // The usual case: one tile goes straight into the image without a work copy. It is decoded
    // from its own corner, so the rectangle has to begin there.
    if (c0 == c1 && r0 == r1 && rect.width <= edge && rect.height <= edge) {
        return DecodeTile(static_cast<int>(c0), static_cast<int>(r0), image, factor);
    }

    Image::Image work;
    const int32_t workEdge = static_cast<int32_t>(factor >= 2 ? edge / factor : edge);
    // A factor larger than the tile edge gives a work edge of 0 and is refused. The one work image
    // serves all tiles of the region in turn.
    if (workEdge < 1 || !work.Set(workEdge, workEdge, image.format, nullptr)) return -1;
    const int64_t D = factor;
    bool any = false;
    for (int64_t r = r0; r <= r1; ++r) {
        for (int64_t c = c0; c <= c1; ++c) {
            const int rc = DecodeTile(static_cast<int>(c), static_cast<int>(r), work, factor);
            if (rc == -1) return -1;
            const DazTileInfo& entry =
                mTileInfo->table[static_cast<size_t>(r * mTileInfo->columns + c)];
            Rect o;
            // Intersecting with the entry's real rectangle rather than the full cell keeps the
            // unused part of the work image out of the result at the picture's edges.
            if (!Rect(entry.x, entry.y, entry.width, entry.height).intersect(rect, o)) continue;
            Rect to;
            Rect from;
            if (D >= 2) {
                // Each coordinate is divided before the subtraction, so source and target stay on
                // the same reduced grid. At D 4, an overlap at 512 in a rectangle at 256 lands at
                // 128 - 64 = 64.
                to = Rect(static_cast<int32_t>(o.x / D - rect.x / D),
                          static_cast<int32_t>(o.y / D - rect.y / D),
                          static_cast<int32_t>(o.width / D), static_cast<int32_t>(o.height / D));
                from = Rect(static_cast<int32_t>(o.x / D - entry.x / D),
                            static_cast<int32_t>(o.y / D - entry.y / D), to.width, to.height);
            } else {
                to = Rect(o.x - rect.x, o.y - rect.y, o.width, o.height);
                from = Rect(o.x - entry.x, o.y - entry.y, o.width, o.height);
            }
            if (rc == 1) {
                any = true;
                // A sliver narrower than the factor divides to zero and is left out, though its
                // tile still counts as found.
                if (to.width > 0 && to.height > 0) work.Copy(from, image, to, kLinear);
            }
        }
    }
    // Areas of empty tiles are not written, so with a mixed region the image keeps there whatever
    // it held before.
    return any ? 1 : 0;
}

int DazReader::DecodeTile(int column, int row, Image::Image& image, int factor) {
    if (!mFile || !mTileInfo) return -1;
    if (column < 0 || row < 0 || column >= mTileInfo->columns || row >= mTileInfo->rows) return -1;
    const DazTileInfo& entry =
        mTileInfo->table[static_cast<size_t>(row) * static_cast<size_t>(mTileInfo->columns) +
                         static_cast<size_t>(column)];
    // A length of zero marks a tile with no picture data, which callers treat as a gap and not as
    // an error.
    if (entry.length == 0) return 0;

    const uint64_t start = uint64_t(uint32_t(mTileInfo->baseOffset)) + entry.offset;
    // Subtracting start from the file length, once it is known not to exceed it, avoids a sum that
    // could overflow. This also limits the buffer below to what the file can supply.
    if (start > mFileLength || entry.length > mFileLength - start) return -1;
    std::vector<uint8_t> bytes;
    try {
        bytes.resize(mTileInfo->block.size() + entry.length);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    // The decoders expect one continuous stream, so the common block comes first and the tile's
    // own bytes follow it directly.
    std::copy(mTileInfo->block.begin(), mTileInfo->block.end(), bytes.begin());
    if (!ReadAt(start, bytes.data() + mTileInfo->block.size(), entry.length)) return -1;

    // The decoder's own output size for the reduction. When the caller's
    // image differs from it (a reduced edge tile rounded the other way, or a
    // work image of a whole tile's size) the tile is decoded at its own size
    // and its overlap copied, so the decoders never see a size they refuse.
    const int32_t d = std::max(factor, 1);
    int32_t width = entry.width;
    int32_t height = entry.height;
    switch (mContent.codec) {
        case Daz::Internal::kCodecJpeg:
            // Rounds up, unlike the shift in load: 90 pixels at factor 4 give 23 here, while load
            // asks for 22. Such a tile takes the path through its own image below.
            width = (entry.width + d - 1) / d;
            height = (entry.height + d - 1) / d;
            break;
        case Daz::Internal::kCodecWebP:
            // Rounds down with a minimum of one pixel, so 90 at factor 4 is 22 and 3 at factor 4
            // is 1.
            width = std::max(entry.width / d, 1);
            height = std::max(entry.height / d, 1);
            break;
        default:
            // PNG has no reduction: it decodes at full size or not at all.
            break;
    }
    if (mContent.codec == Daz::Internal::kCodecPng ||
        (width == image.width && height == image.height)) {
        return DecodeBytes(bytes, factor, image);
    }
    Image::Image own;
    if (!own.Set(width, height, image.format, nullptr)) return -1;
    const int result = DecodeBytes(bytes, factor, own);
    if (result != 1) return result;
    // Both sides use the same rectangle, so nothing is scaled. With 23 decoded and 22 wanted, the
    // last column is dropped.
    const Rect overlap(0, 0, std::min(width, image.width), std::min(height, image.height));
    return own.Copy(overlap, image, overlap, kLinear) ? 1 : -1;
}

// Only the JPEG decoder is told the factor. The others get nothing but the image, so DecodeTile
// has to settle its size before this call.
int DazReader::DecodeBytes(const std::vector<uint8_t>& bytes, int factor, Image::Image& image) {
    switch (mContent.codec) {
        case Daz::Internal::kCodecJpeg: {
            Internal::JpgReader decoder(std::max(factor, 1));
            return decoder.decode(image, bytes) ? 1 : -1;
        }
        case Daz::Internal::kCodecPng: {
            Internal::PngReader decoder;
            return decoder.decode(image, bytes) ? 1 : -1;
        }
        case Daz::Internal::kCodecWebP: {
            Internal::WebPReader decoder;
            return decoder.decode(image, bytes) ? 1 : -1;
        }
        default:
            return -1;
    }
}

// ---------------------------------------------------------------------------
// Metadata

int DazReader::GetMetadataSection() {
    // Zero stands for no section. A base offset of 0 means that the file has no leading record,
    // and so nothing to locate the metadata with.
    if (!mFile || !mTileInfo || mTileInfo->baseOffset == 0) return 0;
    uint8_t record[kRecordBytes];
    if (!ReadAt(0, record, kRecordBytes)) return 0;
    // The first byte of the record plus the value at byte 26 leads to a four-byte length, and the
    // section starts after the bytes it counts. With 28 and 1000 the length is at 1028; if it says
    // 500, the section begins at 1532.
    const uint64_t lengthAt = uint64_t{record[0]} + UTL_get_le32(record + 26);
    uint8_t lengthBytes[4];
    if (!ReadAt(lengthAt, lengthBytes, 4)) return 0;
    const uint64_t section = lengthAt + 4 + UTL_get_le32(lengthBytes);
    if (section > static_cast<uint64_t>(INT32_MAX)) return 0;
    return static_cast<int>(section);
}

// Loads once and keeps the result. mMetadata is set only after each key and value was read, so a
// failed attempt leaves no partial data and the next call tries again.
bool DazReader::LoadMetadata() {
    if (!mFile) return false;
    if (mMetadata) return true;
    // A file without the leading record has no metadata: the locator is in it.
    const int offset = GetMetadataSection();
    Internal::MetadataReader reader(mFile.get(), offset);
    if (!reader.IsValid()) return false;
    auto metadata = std::make_unique<MetadataInfo>();
    std::set<DazKeyID> keys;
    reader.GetKeyList(keys);
    for (DazKeyID id : keys) {
        Internal::MetadataReader::KeyInfo info;
        if (!reader.GetKeyInfo(id, info)) return false;
        auto& values = metadata->keys[id];
        values.resize(info.count);
        for (uint32_t i = 0; i < info.count; ++i) {
            if (!reader.GetKeyValue(id, i, values[i])) return false;
        }
    }
    reader.GetSignatureComponents(metadata->signatureComponents);
    metadata->offset = offset;
    mMetadata = std::move(metadata);
    return true;
}

// True with an empty list means that the metadata is readable but lacks the key; false means that
// it could not be loaded.
bool DazReader::getKeyValues(DazKeyID id, std::vector<std::vector<uint8_t>>& values) {
    values.clear();
    if (!LoadMetadata()) return false;
    const auto it = mMetadata->keys.find(id);
    if (it != mMetadata->keys.end()) values = it->second;
    return true;
}

bool DazReader::getKeyValue(DazKeyID id, std::vector<uint8_t>& value) {
    value.clear();
    std::vector<std::vector<uint8_t>> values;
    const bool ok = getKeyValues(id, values);
    // Only a key with exactly one value yields it. With none or several, value stays empty
    // although the call can still return true.
    if (values.size() == 1) value = values.front();
    return ok;
}

bool DazReader::getSubTileInfo(Razurarez::Semicircles::BoundingBox& box,
                               std::vector<SubTileInfo>& list) {
    if (!valid()) return false;
    std::vector<std::vector<uint8_t>> extent;
    // The extent is stored as four separate values in the order west, north, east, south, each
    // four bytes long.
    if (!getKeyValues(kKeyExtent, extent) || extent.size() < 4) return false;
    for (size_t i = 0; i < 4; ++i) {
        if (extent[i].size() != 4) return false;
    }
    box.west = AsI32(extent[0]);
    box.north = AsI32(extent[1]);
    box.east = AsI32(extent[2]);
    box.south = AsI32(extent[3]);
    box.centre = Razurarez::Semicircles::Point{INT32_MIN, 0};
    list.clear();

    std::vector<std::vector<uint8_t>> sizes;
    // Without tile sizes the call still succeeds: the box is already filled in and the list stays
    // empty.
    if (!getKeyValues(kKeyTileSizes, sizes) || sizes.empty()) return true;
    const int32_t rows = mTileInfo->rows;
    const int32_t columns = mTileInfo->columns;
    // The first value is the width shared by all columns, followed by one height per row, so 3
    // rows need 4 values.
    if (sizes.size() != static_cast<size_t>(rows) + 1) return false;
    for (const auto& value : sizes) {
        if (value.size() != 4) return false;
    }
    // Semicircles wrap around the circle, so the sums run in unsigned
    // arithmetic (a box across the 180th meridian has east < west).
    const uint32_t width = UTL_get_le32(sizes[0].data());
    uint32_t west = static_cast<uint32_t>(box.west);
    // Goes down each column in turn, so the list is ordered by column although the table is
    // ordered by row.
    for (int32_t c = 0; c < columns; ++c) {
        uint32_t north = static_cast<uint32_t>(box.north);
        for (int32_t r = 0; r < rows; ++r) {
            const uint32_t height = UTL_get_le32(sizes[static_cast<size_t>(r) + 1].data());
            const DazTileInfo& entry = mTileInfo->table[static_cast<size_t>(r) * columns + c];
            if (entry.length != 0) {
                SubTileInfo tile;
                tile.column = c;
                tile.row = r;
                tile.box.south = static_cast<int32_t>(north - height);
                tile.box.west = static_cast<int32_t>(west);
                tile.box.north = static_cast<int32_t>(north);
                tile.box.east = static_cast<int32_t>(west + width);
                tile.box.centre = Razurarez::Semicircles::Point{INT32_MIN, 0};
                list.push_back(tile);
            }
            // Empty tiles are not listed but still move the position, or the tiles below them
            // would sit too far north. From north 1000 with heights 100 and 200, row 1 spans 900
            // to 700 even if row 0 is empty.
            north -= height;
        }
        west += width;
    }
    return true;
}

bool DazReader::getSubTileInfo(std::vector<SubTileInfo>& list) {
    Razurarez::Semicircles::BoundingBox box;
    // The picture's box is discarded, and an empty list counts as failure here, unlike in the
    // overload above.
    return getSubTileInfo(box, list) && !list.empty();
}

// Joins the parts in the order of signatureComponents, so that order decides the message. A false
// return can leave message partly filled.
bool DazReader::composeSignature(std::vector<uint8_t>& message) {
    if (!LoadMetadata() || !mFile) return false;
    message.clear();
    for (DazKeyID id : mMetadata->signatureComponents) {
        const auto it = mMetadata->keys.find(id);
        if (it == mMetadata->keys.end()) return false;
        const auto& values = it->second;
        // Keys from kFirstDataKey on contribute their stored values. Lower ones hold an offset and
        // a length, and contribute the bytes found there, counted from the start of the file
        // without the base offset.
        if (id >= kFirstDataKey) {
            for (const auto& value : values)
                message.insert(message.end(), value.begin(), value.end());
            continue;
        }
        if (values.size() != 2 || values[0].size() != 4 || values[1].size() != 4) return false;
        const uint64_t offset = UTL_get_le32(values[0].data());
        const uint64_t length = UTL_get_le32(values[1].data());
        // Checked before the resize, so a length from the file cannot claim more memory than the
        // file has bytes. Offset 100 and length 50 in a 120-byte file are refused, as only 20
        // bytes remain.
        if (offset > mFileLength || length > mFileLength - offset) return false;
        const size_t at = message.size();
        message.resize(at + static_cast<size_t>(length));
        if (!ReadAt(offset, message.data() + at, length)) return false;
    }
    return true;
}

}  // namespace Velmarsh::Daz::Reader
