#include "engine/draw/text/ft_font_handler.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_CACHE_H
#include FT_MODULE_H
#include FT_SYSTEM_H

namespace Orvane {

namespace {

// The manager knows this handler's one face only: whatever face id it asks
// for, it gets the face the handler opened. The face then belongs to the
// manager, which closes it when it ends.
FT_Error FreeTypeCache_LoadCallback(FTC_FaceID, FT_Library, FT_Pointer requestData, FT_Face* face) {
    *face = static_cast<FT_Face>(requestData);
    return *face != nullptr ? FT_Err_Ok : FT_Err_Invalid_Face_Handle;
}

// The memory of a handler's library, zero-filled when taken. FreeType's cache
// manager leaves part of its record as the allocator hands it over, its
// running count of cached bytes among them: starting from whatever the heap
// held there, the count can stand above the limit for good, and the cache
// then drops every glyph as soon as it holds another (each glyph loaded,
// hinted and rendered again on every use).
void* ZeroedAlloc(FT_Memory, long size) { return std::calloc(1, static_cast<std::size_t>(size)); }
void ZeroedFree(FT_Memory, void* block) { std::free(block); }
void* ZeroedRealloc(FT_Memory, long, long newSize, void* block) {
    return std::realloc(block, static_cast<std::size_t>(newSize));
}
// Stateless, so one serves every library on every thread.
FT_MemoryRec_ zeroedMemory{nullptr, ZeroedAlloc, ZeroedFree, ZeroedRealloc};

// A library with the default modules and properties, as FT_Init_FreeType
// makes one, on the zero-filled memory; null on failure.
FT_Library NewLibrary() {
    FT_Library library = nullptr;
    if (FT_New_Library(&zeroedMemory, &library) != 0) return nullptr;
    FT_Add_Default_Modules(library);
    FT_Set_Default_Properties(library);
    return library;
}

// A scaler of the size in pixels for the handler's face.
FTC_ScalerRec ScalerOf(FTC_FaceID faceId, int32_t sizePx) {
    FTC_ScalerRec scaler{};
    scaler.face_id = faceId;
    scaler.width = static_cast<FT_UInt>(sizePx);
    scaler.height = static_cast<FT_UInt>(sizePx);
    scaler.pixel = 1;
    return scaler;
}

// The font files mapped read-only, by path, while a handler holds them. A
// file replaced or changed since is mapped anew (its identity and size and
// time of change are compared), so a handler never reads a file's old bytes
// as its new ones.
struct MappedFontFile {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec changed {};
    std::weak_ptr<const void> bytes;
};

struct MappedFontFiles {
    std::mutex mutex;
    std::map<std::string, MappedFontFile> files;
};

MappedFontFiles& Mapped() {
    static MappedFontFiles* const mapped = new MappedFontFiles;  // used at exit too
    return *mapped;
}

bool SameFile(const MappedFontFile& known, const struct stat& now) {
    return known.device == now.st_dev && known.inode == now.st_ino && known.size == now.st_size &&
           known.changed.tv_sec == now.st_mtim.tv_sec &&
           known.changed.tv_nsec == now.st_mtim.tv_nsec;
}

// The whole file mapped, shared with the other handlers of the same file;
// null when it cannot be opened or mapped.
std::shared_ptr<const void> MapFontFile(const std::string& path, std::size_t* size) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
        ::close(fd);
        return nullptr;
    }
    MappedFontFiles& mapped = Mapped();
    std::lock_guard lock(mapped.mutex);
    auto it = mapped.files.find(path);
    if (it != mapped.files.end() && SameFile(it->second, st)) {
        if (auto bytes = it->second.bytes.lock()) {
            ::close(fd);
            *size = static_cast<std::size_t>(st.st_size);
            return bytes;
        }
    }
    const auto length = static_cast<std::size_t>(st.st_size);
    void* data = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (data == MAP_FAILED) return nullptr;
    std::shared_ptr<const void> bytes(
        data, [length](const void* p) { ::munmap(const_cast<void*>(p), length); });
    // Entries of files no handler holds any more go with each new mapping.
    for (auto e = mapped.files.begin(); e != mapped.files.end();) {
        e = e->second.bytes.expired() ? mapped.files.erase(e) : std::next(e);
    }
    mapped.files[path] = {st.st_dev, st.st_ino, st.st_size, st.st_mtim, bytes};
    *size = length;
    return bytes;
}

bool SizeInRange(int32_t sizePx) { return sizePx > 0 && sizePx <= FTFontHandler::kMaxSizePx; }

}  // namespace

FTFontHandler::FTFontHandler(const UNI::String& path) : path_(path) {
    FT_Library library = NewLibrary();
    if (library == nullptr) return;
    library_ = library;
    FT_Face face = nullptr;
    fileBytes_ = MapFontFile(path_.cString(), &fileSize_);
    const FT_Error opened =
        fileBytes_ != nullptr
            ? FT_New_Memory_Face(library, static_cast<const FT_Byte*>(fileBytes_.get()),
                                 static_cast<FT_Long>(fileSize_), 0, &face)
            : FT_New_Face(library, path_.cString(), 0, &face);
    if (opened != 0) {
        face = nullptr;
        fileBytes_.reset();
    }
    FTC_Manager manager = nullptr;
    if (face != nullptr && FTC_Manager_New(library, 0, 0, kFontCacheBytes,
                                           FreeTypeCache_LoadCallback, face, &manager) == 0) {
        FTC_CMapCache charMaps = nullptr;
        FTC_SBitCache bitmaps = nullptr;
        if (FTC_CMapCache_New(manager, &charMaps) == 0 &&
            FTC_SBitCache_New(manager, &bitmaps) == 0) {
            face_ = face;
            manager_ = manager;
            charMapCache_ = charMaps;
            smallBitmapCache_ = bitmaps;
            return;
        }
        FTC_Manager_Done(manager);
    }
    // Ending the library closes a face that no manager took over.
    FT_Done_Library(library);
    library_ = nullptr;
}

FTFontHandler::~FTFontHandler() {
    if (manager_ != nullptr) FTC_Manager_Done(manager_);
    if (library_ != nullptr) FT_Done_Library(library_);
}

uint32_t FTFontHandler::glyphIndex(uint32_t codePoint) {
    if (!usable()) return 0;
    return FTC_CMapCache_Lookup(charMapCache_, this, -1, codePoint);
}

bool FTFontHandler::smallBitmap(uint32_t glyph, int32_t sizePx, FTGlyphUse use,
                                FTSmallBitmap* out) {
    if (!usable() || !SizeInRange(sizePx)) return false;
    FTC_ScalerRec scaler = ScalerOf(this, sizePx);
    FT_ULong flags = FT_LOAD_NO_BITMAP;
    if (use == FTGlyphUse::Mono) flags = FT_LOAD_RENDER | FT_LOAD_TARGET_MONO;
    if (use == FTGlyphUse::Gray) flags = FT_LOAD_RENDER;
    FTC_SBit sbit = nullptr;
    if (FTC_SBitCache_LookupScaler(smallBitmapCache_, &scaler, flags, glyph, &sbit, nullptr) != 0 ||
        sbit == nullptr)
        return false;
    // A glyph whose bitmap or metrics overflow the cache's fields is kept
    // without a buffer and with a width of 255.
    if (sbit->buffer == nullptr && sbit->width != 0) return false;
    out->width = sbit->width;
    out->height = sbit->height;
    out->left = sbit->left;
    out->top = sbit->top;
    out->maxGrays = sbit->max_grays;
    out->pitch = sbit->pitch;
    out->xAdvance = sbit->xadvance;
    out->mono = sbit->format == FT_PIXEL_MODE_MONO;
    out->buffer = sbit->buffer;
    if (out->buffer == nullptr) out->height = 0;
    return true;
}

bool FTFontHandler::sizeMetrics(int32_t sizePx, FTSizeMetrics* out) {
    if (!usable() || !SizeInRange(sizePx)) return false;
    FTC_ScalerRec scaler = ScalerOf(this, sizePx);
    FT_Size size = nullptr;
    // The lookup also makes this size the face's active one.
    if (FTC_Manager_LookupSize(manager_, &scaler, &size) != 0 || size == nullptr) return false;
    const FT_Size_Metrics& m = size->metrics;
    out->ascender = static_cast<int32_t>(m.ascender >> 6);
    out->descender = static_cast<int32_t>(m.descender >> 6);
    out->height = static_cast<int32_t>(m.height >> 6);
    out->maxAdvance = static_cast<int32_t>(m.max_advance >> 6);
    return true;
}

bool FTFontHandler::loadGlyph(uint32_t glyph) {
    if (!usable()) return false;
    return FT_Load_Glyph(face_, glyph, FT_LOAD_NO_BITMAP) == 0;
}

bool FTFontHandler::kerning(uint32_t left, uint32_t right, Gr2D_KernInfo* out) {
    if (!usable()) return false;
    FT_Vector delta{};
    if (FT_Get_Kerning(face_, left, right, FT_KERNING_DEFAULT, &delta) != 0) return false;
    out->x = static_cast<int32_t>(delta.x >> 6);
    out->y = static_cast<int32_t>(delta.y >> 6);
    return true;
}

}  // namespace Orvane
