// The engine's bitmaps, patterns and bitmap palette, and the bitmap files of
// the resource folder that replace or enlarge installed bitmaps.

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "engine/chartlib/raster/gr_bitmap.h"
#include "engine/chartlib/raster/gr_pattern.h"
#include "engine/draw/orv_2d_engine.h"
#include "engine/draw/orv_2d_engine_impl.h"
#include "engine/draw/orv_2d_engine_internal.h"
#include "engine/foundation/fs/file_util.h"
#include "engine/mapdb/daz/daz_png_reader.h"
#include "engine/mapdb/image/color.h"
#include "engine/mapdb/image/image.h"
#include "engine/mapdb/image/itl_image_tools.h"

namespace Orvane {

using Detail::Orv2DEngineImpl;
using DrawInternal::EngineStatics;
using DrawInternal::Statics;
using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::Image;
using Velmarsh::Daz::Image::PixelFormat;
using Velmarsh::Daz::Reader::Internal::PngReader;

namespace {

// Bitmap files are icons; a side beyond this is not one, and decoding it
// would only cost memory.
constexpr int32_t kMaxBitmapFileSidePx = 4096;

// A name is looked up inside the bitmap folder only: no separators, no
// parent steps.
bool IsPlainFileName(const char* name) {
    // The null test has to come first, because strchr and strcmp need a real string.
    if (name == nullptr || name[0] == '\0') return false;
    if (std::strchr(name, '/') != nullptr) return false;
    return std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

// A copy of the process-wide folder settings, so that paths can be built and files read without
// holding the statics mutex.
struct ResourceFolder {
    UNI::String root;
    bool subfolders = true;
};

// Takes both settings under one lock, so the root and its subfolder flag belong together. The
// mutex is not recursive: a caller that already holds it must copy the fields itself, as
// PrintBitmapWithType does.
ResourceFolder CurrentFolder() {
    EngineStatics& statics = Statics();
    std::lock_guard<std::mutex> guard(statics.mutex);
    return {statics.resourcePath, statics.hasSubfolders};
}

// Joins the parts without adding a separator after the root, so the root must end with one. Root
// "res/", subfolders on, prefix "large" and name "buoy.png" give "res/bitmaps/largebuoy.png".
UNI::String BitmapPath(const ResourceFolder& folder, const char* prefix, const char* name) {
    UNI::String path = folder.root;
    if (folder.subfolders) path += "bitmaps/";
    path += prefix;
    path += name;
    return path;
}

// folder + stem + "@2x." + extension.
UNI::String DoubleDensityPath(const UNI::String& path) {
    const std::string p(path.cString());
    const size_t slash = p.rfind('/');
    const size_t dot = p.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return UNI::String((p + "@2x.").c_str());
    return UNI::String((p.substr(0, dot) + "@2x." + p.substr(dot + 1)).c_str());
}

}  // namespace

// ---------------------------------------------------------------------------
// Printing

uint32_t Orv2DEngineImpl::PrintTopDownImage(const uint8_t* data, int width, int height,
                                            int bytesPerRow, int bpp) {
    // Refuses sizes of zero or less before they are converted to size_t below, where a negative
    // number would turn into a huge allocation.
    if (data == nullptr || width <= 0 || height <= 0 || bytesPerRow <= 0) return kGr2D_ErrRaster;
    // The raster library prints the first row it is given at the pen and
    // stacks the others upwards, so the rows go to it bottom row first.
    std::vector<uint8_t> rows(size_t(bytesPerRow) * size_t(height));
    // With a height of 3, rows 0, 1 and 2 of the copy take source rows 2, 1 and 0. Whole rows of
    // bytesPerRow are copied, padding included.
    for (int r = 0; r < height; ++r)
        std::memcpy(rows.data() + size_t(r) * size_t(bytesPerRow),
                    data + size_t(height - 1 - r) * size_t(bytesPerRow), size_t(bytesPerRow));
    // The info points into rows, which is freed on return, so the print has to happen within this
    // call.
    GR_BITMAP_INFO info{};
    info.data = rows.data();
    info.width = width;
    info.height = height;
    info.imageBytes = bytesPerRow * height;
    info.bitsPerPixel = static_cast<uint8_t>(bpp);
    return gr_IsError(gr_PrintBitmapWithData(&ctx, &info)) ? kGr2D_ErrRaster : kGr2D_Ok;
}

// Draws the image held in the raster's own slot. Only the low byte of the id is used, and the
// answer is kGr2D_Ok whatever the raster reports.
uint32_t Orv2DEngineImpl::PrintInstalled(int id, int index) {
    gr_PrintBitmapWithType(&ctx, static_cast<unsigned>(id) & 0xFFu, static_cast<uint8_t>(index));
    return kGr2D_Ok;
}

// Decodes one PNG and prints it at the pen in a way that suits the frame's depth: copied straight
// in for 24 bits, through the bitmap palette for 8 bits, as raw pixels otherwise. A failure is
// answered as kGr2D_ErrFile, which lets PrintBitmapWithType move on to its next candidate.
uint32_t Orv2DEngineImpl::PrintBitmapFromFile(const UNI::String& path) {
    if (!Velmarsh::FileSystem::FileUtil::IsRegularFile(path)) return kGr2D_ErrFile;
    PngReader reader(path);
    Velmarsh::Daz::Reader::IImageReader::Info info;
    // The size comes from the header, so an oversized picture is turned away before any pixel
    // memory is allocated.
    if (!reader.getInfo(info) || info.width <= 0 || info.height <= 0 ||
        info.width > kMaxBitmapFileSidePx || info.height > kMaxBitmapFileSidePx)
        return kGr2D_ErrFile;
    // An indexed frame takes the picture as colours and gives each distinct
    // colour a bitmap-palette entry; other frames take it in their format.
    const bool indexed = bitsPerPixel == 8;
    const PixelFormat decodeFormat = indexed || bitsPerPixel == 24
                                         ? (indexed ? PixelFormat::Argb8888 : PixelFormat::Rgb888)
                                         : pixelFormat;
    Image image(info.width, info.height, decodeFormat, static_cast<const void*>(nullptr));
    if (image.pixels == nullptr || !reader.load(image)) return kGr2D_ErrFile;

    // The picture needs its own transparent colour, so the caller's setting is saved here and put
    // back at the end. The returns above come before any raster state is changed; from here on,
    // failures go through result so that the restore still runs.
    const int32_t savedFlag = ctx.transparency;
    const uint32_t savedColour = ctx.transparentColor;
    uint32_t clear = 0, code = 0;
    // Fully transparent black is the colour to skip while printing. If the frame has no device
    // value for it, transparency is switched off for this picture.
    const bool hasClear = DeviceValue(0x00000000u, &clear, &code);
    gr_SetTranspAttr(&ctx, hasClear ? 1 : 0, clear);

    uint32_t result = kGr2D_Ok;
    if (bitsPerPixel == 24) {
        // The raster keeps 24-bit frames as 16-bit pixels: the picture is
        // copied in as 5-6-5, transparency playing no part.
        itlImage source{image.pixels, image.width, image.height, 3, image.size};
        // The row length is kept in 4-byte words, hence the factor 4 to get the frame's size in
        // bytes, while each pixel takes 2 bytes.
        itlImage frame{ctx.buffer, ctx.width, ctx.height, 2,
                       static_cast<uint32_t>(ctx.wordsPerRow) * 4u * uint32_t(ctx.height)};
        const itlRect from{0, 0, image.width, image.height};
        // The last picture row lands on the pen's row: with penY 10 and a height of 4 the target
        // covers rows 7 to 10. Source and target have the same size, so nothing is scaled.
        const itlRect to{ctx.penX, ctx.penY - image.height + 1, image.width, image.height};
        if (!itlCopyImage(source, frame, from, to, kItlNearest)) result = kGr2D_ErrFile;
    } else if (indexed) {
        // Collects the distinct colours in order of first appearance; a colour's position in the
        // table becomes both its pixel index and its bitmap-palette entry.
        std::vector<uint32_t> table;
        std::vector<uint8_t> indexes(size_t(image.width) * size_t(image.height));
        const uint32_t* pixels = reinterpret_cast<const uint32_t*>(image.pixels);
        for (int32_t r = 0; r < image.height && result == kGr2D_Ok; ++r) {
            for (int32_t c = 0; c < image.width; ++c) {
                const uint32_t colour =
                    Color::FromPixel(pixels[size_t(r) * image.stride + size_t(c)], decodeFormat)
                        .argb;
                auto it = std::find(table.begin(), table.end(), colour);
                if (it == table.end()) {
                    // Tested only when a new colour turns up, so a picture with exactly 256
                    // colours still prints and the 257th fails. The break leaves the row, and the
                    // outer loop then stops on result.
                    if (table.size() == 256) {
                        result = kGr2D_ErrFile;  // more colours than a bitmap palette holds
                        break;
                    }
                    it = table.insert(table.end(), colour);
                }
                indexes[size_t(r) * size_t(image.width) + size_t(c)] =
                    static_cast<uint8_t>(it - table.begin());
            }
        }
        // Overwrites the engine's bitmap-palette entries from 0 up to the table's size, and they
        // stay that way after the print; only the transparency setting is restored.
        for (size_t j = 0; j < table.size() && result == kGr2D_Ok; ++j) {
            if (SetBitmapPaletteEntry(uint32_t(j), table[j]) != kGr2D_Ok) {
                result = kGr2D_ErrFile;
            } else if ((table[j] >> 24) == 0) {
                // A colour with alpha 0, such as 0x00FFFFFF, becomes the transparent one. This
                // must follow SetBitmapPaletteEntry, which fills in bitmapDeviceValues[j].
                gr_SetTranspAttr(&ctx, 1, bitmapDeviceValues[j]);
            }
        }
        if (result == kGr2D_Ok)
            result = PrintTopDownImage(indexes.data(), image.width, image.height, image.width, 8);
    } else {
        // Dividing the total size by the height gives the row length with any padding: 4000 bytes
        // over 10 rows are 400 per row.
        const int rowBytes = image.height > 0 ? int(image.size / uint32_t(image.height)) : 0;
        result = PrintTopDownImage(image.pixels, image.width, image.height, rowBytes,
                                   Color::FormatToBpp(image.format));
    }
    gr_SetTranspAttr(&ctx, savedFlag, savedColour);
    return result == kGr2D_Ok ? kGr2D_Ok : kGr2D_ErrFile;
}

// The "@2x" picture already carries the extra pixels, so it is printed at zoom 1 and the caller's
// zoom is put back whether or not the print worked.
uint32_t Orv2DEngineImpl::PrintDoubleDensity(const UNI::String& path) {
    const uint8_t zoomX = ctx.bitmapZoomX;
    const uint8_t zoomY = ctx.bitmapZoomY;
    gr_SetBitmapZoom(&ctx, 1, 1);
    const uint32_t result = PrintBitmapFromFile(DoubleDensityPath(path));
    gr_SetBitmapZoom(&ctx, zoomX, zoomY);
    return result;
}

// ---------------------------------------------------------------------------
// Installed bitmaps and patterns

uint32_t Orv2DEngine::AddBitmapWithData(const Gr2D_RawImages& images) {
    if (images.data == nullptr) return kGr2D_ErrArgument;
    GR_BITMAP_INFO info{};
    info.data = images.data;
    info.width = images.width;
    info.height = images.height;
    info.imageBytes = images.bytesPerImage;
    info.bitsPerPixel = images.bitsPerPixel;
    const uint32_t code = gr_InitBitmap(&Impl().ctx, &info, images.id);
    return gr_IsError(code) ? kGr2D_ErrArgument : kGr2D_Ok;
}

uint32_t Orv2DEngine::AddPatternWithData(const Gr2D_RawImages& images) {
    if (images.data == nullptr) return kGr2D_ErrArgument;
    GR_PATTERN_INFO info{};
    info.data = images.data;
    info.width = images.width;
    info.rowCount = images.height;
    info.bytes = images.bytesPerImage;
    info.bitsPerPixel = images.bitsPerPixel;
    return gr_IsError(gr_InitPattern(&info, images.id)) ? kGr2D_ErrArgument : kGr2D_Ok;
}

uint32_t Orv2DEngine::AddBitmapWithFile(const Gr2D_FileImages& files) {
    if (files.names == nullptr) return 0;
    if (files.id >= GR_BITMAP_SLOTS) return kGr2D_ErrArgument;
    const ResourceFolder folder = CurrentFolder();
    // An empty set or one unusable name only skips the size lookup below. The set is still
    // registered, and PrintBitmapWithType checks each name again when it is printed.
    bool allNamed = files.count > 0;
    for (int i = 0; i < files.count; ++i) allNamed = allNamed && IsPlainFileName(files.names[i]);
    // The set's size is read from its first file's header so that size
    // queries and layout use it. The installed slot keeps its own size: a
    // fallback print of the built-in image must not read beyond its data.
    std::pair<bool, std::pair<int32_t, int32_t>> fileSize{false, {0, 0}};
    GR_BITMAP_INFO installed{};
    if (allNamed && !folder.root.empty() &&
        !gr_IsError(gr_GetBitmapInfo(&Impl().ctx, files.id, &installed))) {
        // The file is read before the mutex is taken, so no other user of the statics waits on the
        // disk.
        const UNI::String path = BitmapPath(folder, "", files.names[0]);
        Velmarsh::Daz::Reader::IImageReader::Info info;
        if (Velmarsh::FileSystem::FileUtil::IsRegularFile(path) && PngReader(path).getInfo(info) &&
            info.width > 0 && info.height > 0)
            fileSize = {true, {info.width, info.height}};
    }
    EngineStatics& statics = Statics();
    std::lock_guard<std::mutex> guard(statics.mutex);
    // The first registration of an id wins: emplace leaves an existing one alone, and the size is
    // stored only with the set that went in, so both maps describe the same files. The stored copy
    // refers to the caller's name list, which must therefore outlive the registration.
    if (statics.bitmapsFromFile.emplace(files.id, files).second && fileSize.first)
        statics.fileSizes[files.id] = fileSize.second;
    return kGr2D_Ok;
}

uint32_t Orv2DEngine::GetBitmapInfo(int id, Gr2D_RawImages& out) const {
    if (id < 0 || id >= GR_BITMAP_SLOTS) return kGr2D_ErrRaster;
    GR_BITMAP_INFO slot{};
    if (gr_IsError(gr_GetBitmapInfo(&Impl().ctx, unsigned(id), &slot))) return kGr2D_ErrRaster;
    out.id = static_cast<uint8_t>(id);
    out.valid = 1;
    out.data = slot.data;
    out.width = slot.width;
    out.height = slot.height;
    out.bitsPerPixel = slot.bitsPerPixel;
    out.bytesPerImage = slot.imageBytes;
    out.bytesPerRow = slot.rowBytes;
    EngineStatics& statics = Statics();
    std::lock_guard<std::mutex> guard(statics.mutex);
    const auto size = statics.fileSizes.find(id);
    // Only width and height are replaced by the file's; data, bytesPerImage and bytesPerRow still
    // describe the installed image. With a 16x16 slot and a 48x48 file, out says 48x48, so its
    // width and height must not be used to walk data.
    if (size != statics.fileSizes.end()) {
        out.width = size->second.first;
        out.height = size->second.second;
    }
    return kGr2D_Ok;
}

uint32_t Orv2DEngine::SetBitmapZoom(int zx, int zy) {
    Orv2DEngineImpl& m = Impl();
    // The raster works in device pixels, so a zoom of 2 at scale 2 is passed as 4. The product is
    // narrowed to a byte and has to stay within 255.
    const uint32_t code = gr_SetBitmapZoom(&m.ctx, static_cast<uint8_t>(zx * m.scale),
                                           static_cast<uint8_t>(zy * m.scale));
    return gr_IsError(code) ? kGr2D_ErrArgument : kGr2D_Ok;
}

// Prints from the registered file if there is one, otherwise from the installed slot. The
// registration and folder are copied under one lock, which is released before any file is read or
// anything is drawn.
uint32_t Orv2DEngine::PrintBitmapWithType(int id, int index, Gr2D_BitmapStyle style) {
    Orv2DEngineImpl& m = Impl();
    if (!m.HasFrame()) return kGr2D_ErrRaster;
    Gr2D_FileImages files{};
    bool registered = false;
    ResourceFolder folder;
    {
        EngineStatics& statics = Statics();
        std::lock_guard<std::mutex> guard(statics.mutex);
        const auto it = statics.bitmapsFromFile.find(id);
        registered = it != statics.bitmapsFromFile.end();
        if (registered) files = it->second;
        folder = {statics.resourcePath, statics.hasSubfolders};
    }
    if (!registered) return m.PrintInstalled(id, index);
    if (index < 0 || index >= files.count) return kGr2D_ErrArgument;
    const char* name = files.names[index];
    // Without a resource folder, or with a name that could lead out of it, the built-in image is
    // used and no file is tried.
    if (folder.root.empty() || !IsPlainFileName(name)) return m.PrintInstalled(id, index);

    uint32_t result = kGr2D_ErrFile;
    const char* prefixes[2] = {"large", ""};
    for (const char* prefix : prefixes) {
        if (prefix[0] != '\0' && style != kGr2D_BitmapLarge) continue;
        const UNI::String path = BitmapPath(folder, prefix, name);
        if (m.scale == 2 && (result = m.PrintDoubleDensity(path)) == kGr2D_Ok) return result;
        if ((result = m.PrintBitmapFromFile(path)) == kGr2D_Ok) return result;
    }
    // The built-in image stands in for the files, but the caller still receives the failure of the
    // last file tried.
    m.PrintInstalled(id, index);
    return result;
}

uint32_t Orv2DEngine::PrintBitmapWithData(const Gr2D_RawImages& image) {
    Orv2DEngineImpl& m = Impl();
    if (!m.HasFrame()) return kGr2D_ErrRaster;
    return m.PrintTopDownImage(image.data, image.width, image.height, image.bytesPerRow,
                               image.bitsPerPixel);
}

// ---------------------------------------------------------------------------
// Bitmap palette

uint32_t Orv2DEngine::SetBitmapPalette(const uint32_t* colours, uint32_t count) {
    Orv2DEngineImpl& m = Impl();
    // A null array is accepted only together with a count of 0.
    if (count > 256 || (colours == nullptr && count > 0)) return kGr2D_ErrArgument;
    // Every device value first, so that a refused entry changes nothing.
    uint32_t values[256];
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t code = 0;
        if (!m.DeviceValue(colours[i], &values[i], &code)) return kGr2D_ErrArgument;
    }
    std::copy(colours, colours + count, m.bitmapColours);
    std::copy(values, values + count, m.bitmapDeviceValues);
    const uint32_t code =
        gr_SetBitmapPalette(&m.ctx, m.bitmapDeviceValues, static_cast<int32_t>(count));
    return gr_IsError(code) ? kGr2D_ErrArgument : kGr2D_Ok;
}

uint32_t Orv2DEngine::SetBitmapPaletteEntry(uint32_t index, uint32_t colour) {
    return Impl().SetBitmapPaletteEntry(index, colour);
}

// Also used by PrintBitmapFromFile. The device value is worked out first, so a refused colour
// leaves the entry as it was.
uint32_t Orv2DEngineImpl::SetBitmapPaletteEntry(uint32_t index, uint32_t colour) {
    Orv2DEngineImpl& m = *this;
    if (index >= 256) return kGr2D_ErrArgument;
    uint32_t value = 0, code = 0;
    if (!m.DeviceValue(colour, &value, &code)) return kGr2D_ErrArgument;
    m.bitmapColours[index] = colour;
    m.bitmapDeviceValues[index] = value;
    // The palette can grow here but not shrink. Setting entry 9 when the size is 4 makes it 10,
    // which also brings entries 4 to 8 into use with whatever values they already hold.
    const int32_t count = std::max(m.ctx.bitmapPaletteSize, static_cast<int32_t>(index) + 1);
    gr_SetBitmapPalette(&m.ctx, m.bitmapDeviceValues, count);
    return kGr2D_Ok;
}

uint32_t Orv2DEngine::GetBitmapColor(int index) const {
    const Orv2DEngineImpl& m = Impl();
    if (index < 0 || index >= m.ctx.bitmapPaletteSize) return 0;
    // Gives back the colour as the caller set it, not its device value. The 0 answered for an
    // index outside the palette looks the same as a stored fully transparent black.
    return m.bitmapColours[index];
}

}  // namespace Orvane
