/*
 * Decodes the JPEG images stored in a tile's data file, colours height values through a palette
 * and paints the tiles of a rectangle into one output image. DatasetMgr_DrawTexture drives most of
 * it: it loads each tile found, has ReadOne decode the picture into the end of the work image, and
 * passes that to a scaling draw. Compressed bytes go through the context's load buffer, which the
 * next read overwrites, so reads sharing a context must not overlap. Readers report 0 or a
 * negative code, while the height-map draws report 1 or 0. The zlib wrappers at the end are
 * independent of the rest.
 */
#include "engine/tiles/terrain/dam_texture.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/tiles/terrain/dam_context.h"
#include "engine/tiles/terrain/dam_dataset_mgr.h"
#include "engine/tiles/terrain/dam_image.h"
#include "engine/tiles/terrain/dam_tile.h"

namespace {

constexpr int32_t kTexAbsent = -2;
constexpr int32_t kTexShape = -24;
constexpr int32_t kTexFormat = -25;
constexpr int32_t kTexTooMany = -27;
constexpr int32_t kTexNoRoom = -28;
constexpr int32_t kTexNotJpeg = -29;
// Also the length of the tile list DatasetMgr_DrawTexture keeps on its stack.
constexpr int32_t kTexTiles = 512;
// 1.0 in fixed point with 18 fraction bits. Steps and positions in source pixels are held in this
// scale as int64, so that step times pixel index does not overflow.
constexpr int64_t kTexOne = int64_t{1} << 18;

// What a read needs to know about a texture type. info points into the tile and is valid only as
// long as the tile is; null means the type has no single image of its own.
struct TexKind {
    const DamImageInfo* info = nullptr;
    int32_t channels = 0;
};

TexKind KindOf(const DamTile* tile, int32_t type) {
    switch (type) {
        case 0:
            return {&tile->colour, 3};
        case 1:
            return {&tile->heightMap, 1};
        case 2:
            return {&tile->shading, 1};
        default:
            // Type 3 ends here too, because a composite is built from two images; callers deal
            // with it before asking.
            return {};
    }
}

// The tile's data file, open at nothing in particular, and its tile offset.
std::FILE* OpenTileFile(DamTile* tile, DamContext* context, uint32_t* offset) {
    if (context == nullptr || context->datasetMgr == nullptr) return nullptr;
    char path[kDamPathBytes];
    // On success the caller owns the open file and must close it. offset receives the start of the
    // tile's data, to which the image offsets are added.
    if (DatasetMgr_GetTileFileInfo(context->datasetMgr, tile->index, path, offset) < 0)
        return nullptr;
    return std::fopen(path, "rb");
}

bool ReadAt(std::FILE* f, uint64_t at, uint8_t* out, uint32_t length) {
    // The limit is tested before the cast to long. A length of 0 succeeds after the seek without
    // reading anything.
    if (at > 0x7FFFFFFFFFFFull || std::fseek(f, static_cast<long>(at), SEEK_SET) != 0) return false;
    return length == 0 || std::fread(out, 1, length, f) == length;
}

// Asks for a square of the caller's side, not the stored size, so a smaller side yields a reduced
// picture. capacity is the room at out in bytes.
bool Decode(const uint8_t* stream, uint32_t length, int32_t side, int32_t channels, uint8_t* out,
            int64_t capacity) {
    JpegParams p;
    p.width = side;
    p.height = side;
    p.components = channels;
    p.source = stream;
    p.sourceLength = length;
    p.destination = out;
    p.capacity = capacity;
    return JpegDecompress(&p) == 1;
}

// Shared by the three single-image reads. The absent test comes before the channel test, so a tile
// without the texture gives -2 even for an image of the wrong format.
int32_t ReadOne(DamTile* tile, DamContext* context, int32_t type, DamTexture* image) {
    if (tile == nullptr || image == nullptr || image->data == nullptr) return kTexFormat;
    const TexKind kind = KindOf(tile, type);
    if (kind.info == nullptr) return 0;
    const DamImageInfo& info = *kind.info;
    if (info.format == 0) return kTexAbsent;
    if (image->bytesPerPixel != kind.channels) return kTexFormat;
    // The decoded square is width by width; a taller image is accepted and its further rows are
    // not part of the request.
    if (image->width <= 0 || image->height < image->width) return kTexFormat;
    uint32_t offset = 0;
    std::FILE* f = OpenTileFile(tile, context, &offset);
    if (f == nullptr) return kTexAbsent;
    // The negative size is ruled out first, since the cast to unsigned would turn it into a huge
    // one.
    if (context->loadBuffer == nullptr || context->loadBufferSize < 0 ||
        info.length > static_cast<uint32_t>(context->loadBufferSize)) {
        std::fclose(f);
        return kTexNoRoom;
    }
    // The sum is made in 64 bits so that two large 32-bit offsets cannot wrap round to a wrong
    // position.
    const bool read = ReadAt(f, uint64_t{offset} + info.offset, context->loadBuffer, info.length);
    std::fclose(f);
    if (!read) return kTexAbsent;
    // Tested after the read, so an unreadable file gives -2 whatever the format says.
    if (info.format != 2) return kTexNotJpeg;
    const int64_t capacity =
        int64_t{image->width} * image->height * static_cast<int64_t>(kind.channels);
    return Decode(context->loadBuffer, info.length, image->width, kind.channels, image->data,
                  capacity)
               ? 0
               : kTexNotJpeg;
}

// Palette colour of a height-map value.
const uint8_t* ColourOf(const uint8_t* palette, uint8_t v) { return palette + 3 * (255 - v); }

// Two-byte pixels keep the top 5, 6 and 5 bits: 255, 128, 8 becomes 31, 32, 1 and is stored as
// 0xFC01. Four-byte pixels get a top byte of 255. Both are stored in the machine's byte order,
// through memcpy because p need not be aligned.
void PutColour(uint8_t* p, int32_t bytes, uint32_t r, uint32_t g, uint32_t b) {
    if (bytes == 2) {
        const auto c = static_cast<uint16_t>((r / 8) << 11 | (g / 4) << 5 | b / 8);
        std::memcpy(p, &c, 2);
    } else {
        const uint32_t c = 0xFF000000u | r << 16 | g << 8 | b;
        std::memcpy(p, &c, 4);
    }
}

// Defaults and clipping shared by both height-map drawings: false with the
// result when there is nothing to draw.
bool PrepareDraw(const uint8_t* palette, const DamTexture* texture, DamTexture* out,
                 DamRect** sourceRect, DamRect** destinationRect, DamRect* sStore, DamRect* dStore,
                 int32_t* result) {
    *result = 0;
    if (palette == nullptr || texture == nullptr || out == nullptr || texture->data == nullptr ||
        out->data == nullptr || texture->bytesPerPixel != 1 ||
        (out->bytesPerPixel != 2 && out->bytesPerPixel != 4))
        return false;
    if (*sourceRect == nullptr) {
        *sStore = {0, 0, texture->width, texture->height};
        *sourceRect = sStore;
    }
    // The default copies the source's position as well as its size, so a source at (10, 20) is
    // drawn at (10, 20).
    if (*destinationRect == nullptr) {
        *dStore = **sourceRect;
        *destinationRect = dStore;
    }
    // Whether something was asked is read before clipping changes the sizes.
    const bool asked = (*destinationRect)->width != 0 && (*destinationRect)->height != 0;
    if (!CheckRects(texture, out, *sourceRect, *destinationRect)) {
        *result = asked ? 0 : 1;
        return false;
    }
    return true;
}

// Row of the texture for row k of the source rectangle. With flip, both s.y and k count from the
// bottom: for height 256, s.y 10 and k 0 the row is 245, without flip 10.
int32_t TexRow(const DamTexture* t, const DamRect& s, int64_t k, int32_t flip) {
    return static_cast<int32_t>(flip ? t->height - 1 - s.y - k : s.y + k);
}

}  // namespace

int32_t DamTile_GetTextureInfo(const DamTile* tile, int32_t type, int32_t out[4]) {
    // A refused call leaves out untouched, whereas a known type the tile lacks returns 1 with four
    // zeros.
    if (tile == nullptr || out == nullptr || type < 0 || type > 3) return 0;
    out[0] = out[1] = out[2] = out[3] = 0;
    if (type == 3) {
        if (tile->heightMap.format == 0 || tile->shading.format == 0) return 1;
        out[0] = out[1] = tile->heightMap.size;
        out[2] = 3;
        out[3] = 1;
        return 1;
    }
    // Types 0 to 2 are all that is left here, so info cannot be null.
    const TexKind kind = KindOf(tile, type);
    if (kind.info->format == 0) return 1;
    out[0] = out[1] = kind.info->size;
    out[2] = kind.channels;
    out[3] = 1;
    return 1;
}

int32_t DamTile_ReadTexture(DamTile* tile, DamContext* context, int32_t type, DamTexture* image) {
    switch (type) {
        case 0:
            return DamTile_ReadRGBTexture(tile, context, image);
        case 1:
            return DamTile_ReadHeightMap(tile, context, image);
        case 2:
            return DamTile_ReadShading(tile, context, image);
        case 3:
            return DamTile_ReadCompositeTexture(tile, context, image);
        default:
            return 0;
    }
}

int32_t DamTile_ReadRGBTexture(DamTile* tile, DamContext* context, DamTexture* image) {
    return ReadOne(tile, context, 0, image);
}
int32_t DamTile_ReadHeightMap(DamTile* tile, DamContext* context, DamTexture* image) {
    return ReadOne(tile, context, 1, image);
}
int32_t DamTile_ReadShading(DamTile* tile, DamContext* context, DamTexture* image) {
    return ReadOne(tile, context, 2, image);
}

// Uses the load buffer as four consecutive areas: height stream, shading stream, decoded heights,
// decoded shades. With streams of 30000 and 10000 bytes and a width of 256, the heights start at
// 40000, the shades at 105536, and 171072 bytes are needed.
int32_t DamTile_ReadCompositeTexture(DamTile* tile, DamContext* context, DamTexture* image) {
    if (tile == nullptr || context == nullptr || image == nullptr || image->data == nullptr)
        return kTexFormat;
    const DamImageInfo& hm = tile->heightMap;
    const DamImageInfo& sh = tile->shading;
    if (hm.format == 0 || sh.format == 0) return kTexAbsent;
    if (image->bytesPerPixel != 3 || image->width <= 0 || image->height < image->width)
        return kTexFormat;
    const int64_t s = image->width;
    const int64_t need = int64_t{hm.length} + sh.length + 2 * s * s;
    // Both streams and both planes must fit before anything is read. A missing palette gives the
    // same code as a missing or short buffer.
    if (context->loadBuffer == nullptr || context->heightPalette == nullptr ||
        need > context->loadBufferSize)
        return kTexNoRoom;
    uint32_t offset = 0;
    std::FILE* f = OpenTileFile(tile, context, &offset);
    if (f == nullptr) return kTexAbsent;
    uint8_t* buffer = context->loadBuffer;
    const bool read = ReadAt(f, uint64_t{offset} + hm.offset, buffer, hm.length) &&
                      ReadAt(f, uint64_t{offset} + sh.offset, buffer + hm.length, sh.length);
    std::fclose(f);
    if (!read) return kTexAbsent;
    uint8_t* heights = buffer + hm.length + sh.length;
    uint8_t* shades = heights + s * s;
    int32_t result = 0;
    // A failed height map does not end the read: the zeroed heights take palette entry 255, the
    // shading is still applied to that one colour, and the code is returned with the picture.
    if (hm.format != 2 || !Decode(buffer, hm.length, static_cast<int32_t>(s), 1, heights, s * s)) {
        // Coloured from whatever the height part holds: cleared, not stale.
        std::memset(heights, 0, static_cast<size_t>(s * s));
        result = kTexNotJpeg;
    }
    // Without shading nothing can be composed, so this returns before the image has been touched.
    if (sh.format != 2 ||
        !Decode(buffer + hm.length, sh.length, static_cast<int32_t>(s), 1, shades, s * s))
        return kTexNotJpeg;
    const uint8_t* palette = context->heightPalette;
    for (int64_t i = 0; i < s * s; ++i) {
        const uint8_t* c = ColourOf(palette, heights[i]);
        // The added 1 gives a range of 1 to 256, so a shade of 255 leaves the colour unchanged.
        const uint32_t shade = shades[i] + 1u;
        // The two shifts divide by 256 and round halves up: channel 201 with shade 127 gives 201 *
        // 128 = 25728, then 201 after the first shift and 101 after the second. The result never
        // exceeds 255, so the cast loses nothing.
        for (int k = 0; k < 3; ++k)
            image->data[3 * i + k] = static_cast<uint8_t>((((c[k] * shade) >> 7) + 1) >> 1);
    }
    return result;
}

// Walks the destination pixels and fetches one source pixel for each, so the same loop enlarges
// and reduces.
int32_t DamTile_DrawHeightmap_Near(const uint8_t* palette, const DamTexture* texture,
                                   DamTexture* out, DamRect* sourceRect, DamRect* destinationRect,
                                   int32_t flip) {
    DamRect sStore, dStore;
    int32_t result = 0;
    if (!PrepareDraw(palette, texture, out, &sourceRect, &destinationRect, &sStore, &dStore,
                     &result))
        return result;
    const DamRect& s = *sourceRect;
    const DamRect& d = *destinationRect;
    const int32_t bytes = out->bytesPerPixel;
    // The step is rounded down, so a sample may fall one pixel before the exact place: 256 source
    // pixels over 100 give 671088, and column 50 reads pixel 127 rather than 128.
    const int64_t sx = s.width * kTexOne / d.width;
    const int64_t sy = s.height * kTexOne / d.height;
    for (int64_t j = 0; j < d.height; ++j) {
        const int64_t k = std::min<int64_t>((j * sy) >> 18, s.height - 1);
        const uint8_t* in = texture->data + int64_t{TexRow(texture, s, k, flip)} * texture->width;
        // Rows are taken as packed without padding, so the stride is width times bytes per pixel.
        uint8_t* row = out->data + ((d.y + j) * out->width + d.x) * bytes;
        for (int64_t i = 0; i < d.width; ++i) {
            const int64_t c = std::min<int64_t>((i * sx) >> 18, s.width - 1);
            const uint8_t* rgb = ColourOf(palette, in[s.x + c]);
            PutColour(row + i * bytes, bytes, rgb[0], rgb[1], rgb[2]);
        }
    }
    return 1;
}

// Blends four palette colours, not four height values: the palette need not be smooth, and a
// height between two neighbours could have a colour belonging to neither.
int32_t DamTile_DrawHeightmap_Linear(DamContext* context, const uint8_t* palette,
                                     const DamTexture* texture, DamTexture* out,
                                     DamRect* sourceRect, DamRect* destinationRect, int32_t flip) {
    DamRect sStore, dStore;
    int32_t result = 0;
    if (!PrepareDraw(palette, texture, out, &sourceRect, &destinationRect, &sStore, &dStore,
                     &result))
        return result;
    // Prepares the weight table in the context. It must come before interpBits and interpTable are
    // read; on failure nothing is drawn.
    if (!InitLinearInterpolation(context, 8)) return 0;
    const int32_t bits = context->interpBits;
    const int32_t n = 1 << bits;
    const DamRect& s = *sourceRect;
    const DamRect& d = *destinationRect;
    const int32_t bytes = out->bytesPerPixel;
    const int64_t sx = s.width * kTexOne / d.width;
    const int64_t sy = s.height * kTexOne / d.height;
    // The shift returns a channel to 0 to 255 provided the four weights of a cell add up to 1 <<
    // shift, which is 128 for 4 bits.
    const int32_t shift = 2 * bits - 1;
    // Splits a fixed-point position into a pixel and a fraction in steps of 1/n, after moving it
    // back half a pixel and stopping at 0. With 4 bits, position 2.75 becomes 2.25, or 36
    // sixteenths: pixel 2, fraction 4.
    auto sample = [&](int64_t pos, int32_t limit, int64_t* pixel, int32_t* frac) {
        const int64_t at = std::max<int64_t>(0, pos - (kTexOne >> 1));
        const int64_t sub = at >> (18 - bits);
        *pixel = std::min<int64_t>(sub >> bits, limit - 1);
        *frac = static_cast<int32_t>(sub & (n - 1));
    };
    for (int64_t j = 0; j < d.height; ++j) {
        int64_t py = 0;
        int32_t fy = 0;
        sample(j * sy, s.height, &py, &fy);
        // At the last row the neighbour is the row itself, so the edge blends with itself instead
        // of reading outside the source rectangle. px1 does the same for columns.
        const int64_t py1 = std::min<int64_t>(py + 1, s.height - 1);
        const uint8_t* in0 = texture->data + int64_t{TexRow(texture, s, py, flip)} * texture->width;
        const uint8_t* in1 =
            texture->data + int64_t{TexRow(texture, s, py1, flip)} * texture->width;
        uint8_t* row = out->data + ((d.y + j) * out->width + d.x) * bytes;
        for (int64_t i = 0; i < d.width; ++i) {
            int64_t px = 0;
            int32_t fx = 0;
            sample(i * sx, s.width, &px, &fx);
            const int64_t px1 = std::min<int64_t>(px + 1, s.width - 1);
            // Cells are ordered by fy, then fx, with four weights each, in the same order as the
            // colours in c: this row left and right, then the next row left and right.
            const uint8_t* wt = context->interpTable + (fy * n + fx) * 4;
            const uint8_t* c[4] = {
                ColourOf(palette, in0[s.x + px]), ColourOf(palette, in0[s.x + px1]),
                ColourOf(palette, in1[s.x + px]), ColourOf(palette, in1[s.x + px1])};
            uint32_t rgb[3];
            for (int k = 0; k < 3; ++k)
                rgb[k] = static_cast<uint32_t>(c[0][k] * wt[0] + c[1][k] * wt[1] + c[2][k] * wt[2] +
                                               c[3][k] * wt[3]) >>
                         shift;
            PutColour(row + i * bytes, bytes, rgb[0], rgb[1], rgb[2]);
        }
    }
    return 1;
}

// The output image is not cleared here: pixels that no tile covers keep what they held. The work
// image is wiped.
int32_t DatasetMgr_DrawTexture(DatasetMgr* mgr, DamContext* context, int32_t type,
                               const double rect[4], DamTexture* out, int32_t pixelMode,
                               int32_t interpolation, DamTexture* work, int32_t stop) {
    if (mgr == nullptr || context == nullptr || rect == nullptr || out == nullptr ||
        work == nullptr || out->data == nullptr || work->data == nullptr || out->width <= 0 ||
        out->height <= 0)
        return kTexFormat;
    const int32_t w = out->width, h = out->height;
    const double W = rect[2] - rect[0], H = rect[3] - rect[1];
    // Accepts a rectangle whose proportions match the output to within one pixel of height: 1000
    // by 500 onto 200 by 100 passes, 200 by 101 just passes, 200 by 102 does not. Written as a
    // negated comparison so that not-a-number values and a negative W are refused too.
    if (!(std::fabs(W * h - H * w) <= W) || work->width != 2 * w || work->height != 2 * h)
        return kTexShape;
    if (interpolation < 0 || interpolation > 1) return -8;
    const bool heights = type == 1;
    const bool formatOk = type == 2 ? out->bytesPerPixel == 1
                          : heights ? (out->bytesPerPixel == 2 && pixelMode == 0) ||
                                          (out->bytesPerPixel == 4 && pixelMode == 1)
                                    : false;
    if (!formatOk) return kTexFormat;
    // An unset pixel size counts as 1 byte, so the size stays usable for the fit test below.
    const size_t workBytes = static_cast<size_t>(work->width) * static_cast<size_t>(work->height) *
                             (work->bytesPerPixel > 0 ? work->bytesPerPixel : 1);
    std::memset(work->data, 0, workBytes);
    int32_t found[kTexTiles];
    int32_t more = 0;
    const uint32_t n = DatasetMgr_GetTilesInRect(mgr, rect, 1, found, kTexTiles, &more);
    // The all-ones count is treated like an empty rectangle: nothing to draw and no error.
    if (n == 0 || n == 0xFFFFFFFFu) return 0;
    // Refuses before the first tile is painted, so an overlong list does not leave a partial
    // picture.
    if (more) return kTexTooMany;

    int32_t result = 0;
    for (uint32_t t = 0; t < n; ++t) {
        // Looked at between tiles, so a tile already begun is finished. The request is cleared as
        // it is honoured, so it does not stop the next drawing as well.
        if (context->abortDrawing) {
            context->abortDrawing = 0;
            return -15;
        }
        const int32_t index = found[t];
        // Remembered so that only tiles loaded by this call are released below; those already in
        // use stay loaded.
        const bool wasLoaded = DatasetMgr_GetLoadedTile(mgr, index) != nullptr;
        if (!wasLoaded && !DatasetMgr_LoadTile(mgr, context, index)) {
            if (stop) return kTexAbsent;
            // A tile that will not load is passed over without changing the result.
            continue;
        }
        DamTile* tile = DatasetMgr_GetLoadedTile(mgr, index);
        const DamImageInfo& info = heights ? tile->heightMap : tile->shading;
        const DamTileRecord& rec = mgr->tiles[index];
        // Each edge is rounded by itself, so neighbours sharing an edge get the same pixel and
        // leave neither gap nor overlap: in a span of 1000 drawn 300 wide, an edge at 333 is pixel
        // 100 for both tiles.
        const double left = std::round((rec.x0 - rect[0]) / W * w);
        const double right = std::round((rec.x1 - rect[0]) / W * w);
        const double bottom = std::round((rec.y0 - rect[1]) / H * h);
        const double top = std::round((rec.y1 - rect[1]) / H * h);
        int32_t code = 0;
        bool drawn = false;
        // Tile extents come from the dataset file: far-off or not-a-number
        // edges draw nothing.
        const bool sane = left > -1e9 && bottom > -1e9 && right < 1e9 && top < 1e9;
        if (info.format != 0 && info.size > 0 && sane && bottom < h && left < w && top > 0 &&
            right >= 1) {
            // Output rows run from the top: a tile reaching y (in pixels)
            // ends just below row h - y, so its rows start at h - top and the
            // last row of the image holds the rectangle's southern edge.
            DamRect dst{static_cast<int32_t>(left), static_cast<int32_t>(h - top),
                        static_cast<int32_t>(right - left), static_cast<int32_t>(top - bottom)};
            // The decoding size: halved while well above the drawn width.
            int32_t size = info.size;
            while (size > 1.4 * dst.width && size > info.size / 8) size /= 2;
            drawn = true;
            // This test also keeps the subtraction that places the texture from wrapping below
            // zero.
            if (size <= 0 || static_cast<size_t>(size) * static_cast<size_t>(size) > workBytes) {
                // It would not fit the work image: the tile is left out.
                code = kTexShape;
            } else {
                DamTexture tex;
                // The size comes from the halving above: a 1024 texture drawn 300 wide goes to
                // 512, then 256, which is no longer over 420. Halving stops at an eighth of the
                // stored size.
                tex.width = tex.height = size;
                tex.bytesPerPixel = 1;
                // The texture ends exactly at the last byte of the work image: with 360000 bytes
                // and size 256 it starts at 294464.
                tex.data = work->data + (workBytes - static_cast<size_t>(size) * size);
                code = heights ? DamTile_ReadHeightMap(tile, context, &tex)
                               : DamTile_ReadShading(tile, context, &tex);
                if (code == 0) {
                    DamRect src{0, 0, size, size};
                    int32_t ok = 0;
                    // At equal sizes each pixel maps to one pixel, so interpolating would add
                    // nothing and the plain path is taken.
                    const bool same = dst.width == size && dst.height == size;
                    if (heights) {
                        // The flip of 1 puts the last decoded row at the top of the tile's output
                        // area. dst may still reach outside the output; the draw clips it.
                        ok = same || interpolation == 0
                                 ? DamTile_DrawHeightmap_Near(context->heightPalette, &tex, out,
                                                              &src, &dst, 1)
                                 : DamTile_DrawHeightmap_Linear(context, context->heightPalette,
                                                                &tex, out, &src, &dst, 1);
                    } else {
                        ok = same ? CopyImage_8to8(&tex, out, &src, &dst, 1)
                             : interpolation == 1
                                 ? CopyImage_8to8Linear(context, &tex, out, &src, &dst, 1)
                                 : CopyImage_8to8Near(&tex, out, &src, &dst, 1);
                    }
                    if (!ok) code = heights ? -31 : -30;
                }
            }
        }
        // Released before the stop test, so an early return does not leave the tile loaded.
        if (!wasLoaded) DatasetMgr_ReleaseTile(mgr, context, index);
        // Tiles that miss the output leave the earlier code standing, while a later drawn tile
        // replaces it, even with 0.
        if (drawn) result = code;
        if (stop && code != 0) return code;
    }
    return result;
}

// destinationLength holds the room on entry and the bytes produced on return. Incompressible data
// can grow, so room for zlib's compressBound(length) is needed to be sure of success.
int32_t Zipper_EncodeData(const uint8_t* source, uint32_t length, uint8_t* destination,
                          uint32_t* destinationLength, int32_t level) {
    if (source == nullptr || destination == nullptr || destinationLength == nullptr)
        return Z_STREAM_ERROR;
    // zlib's length type can be wider than 32 bits, so it works on a local copy and not on the
    // caller's variable.
    uLongf out = *destinationLength;
    const int rc = compress2(destination, &out, source, length, level);
    *destinationLength = static_cast<uint32_t>(out);
    return rc;
}

// The decoded size is not found out here: the caller must supply enough room, or zlib returns
// Z_BUF_ERROR.
int32_t Zipper_DecodeData(const uint8_t* source, uint32_t length, uint8_t* destination,
                          uint32_t* destinationLength) {
    if (source == nullptr || destination == nullptr || destinationLength == nullptr)
        return Z_STREAM_ERROR;
    uLongf out = *destinationLength;
    const int rc = uncompress(destination, &out, source, length);
    *destinationLength = static_cast<uint32_t>(out);
    return rc;
}
