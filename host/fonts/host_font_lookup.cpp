#include "host/fonts/host_font_lookup.h"

#include <fontconfig/fontconfig.h>

#include <mutex>

#include "host/store/host_atomic_file.h"

namespace host {

namespace {

// Font files above this size are not read whole.
constexpr std::size_t kMaxFontFileSize = 256u << 20;

struct Alias {
    const char* postScriptName;
    // Families tried in order; the first one installed wins.
    const char* families[2];
    int weight;
    int width;
};

// The platform font names used by the app and the engine, and their
// counterparts here. The condensed black face has no DejaVu counterpart; the
// condensed bold is the nearest.
const Alias kAliases[] = {
    {"ArialMT", {"DejaVu Sans", nullptr}, FC_WEIGHT_REGULAR, FC_WIDTH_NORMAL},
    {"Arial", {"DejaVu Sans", nullptr}, FC_WEIGHT_REGULAR, FC_WIDTH_NORMAL},
    {"Arial-BoldMT", {"DejaVu Sans", nullptr}, FC_WEIGHT_BOLD, FC_WIDTH_NORMAL},
    {"Helvetica", {"DejaVu Sans", nullptr}, FC_WEIGHT_REGULAR, FC_WIDTH_NORMAL},
    {"Helvetica-Bold", {"DejaVu Sans", nullptr}, FC_WEIGHT_BOLD, FC_WIDTH_NORMAL},
    {"HelveticaNeue", {"DejaVu Sans", nullptr}, FC_WEIGHT_REGULAR, FC_WIDTH_NORMAL},
    {"HelveticaNeue-Bold", {"DejaVu Sans", nullptr}, FC_WEIGHT_BOLD, FC_WIDTH_NORMAL},
    {"HelveticaNeue-CondensedBold",
     {"DejaVu Sans Condensed", "DejaVu Sans"},
     FC_WEIGHT_BOLD,
     FC_WIDTH_CONDENSED},
    {"HelveticaNeue-CondensedBlack",
     {"DejaVu Sans Condensed", "DejaVu Sans"},
     FC_WEIGHT_BOLD,
     FC_WIDTH_CONDENSED},
};

// fontconfig's configuration is process-wide; one lock keeps our queries from
// racing its lazy initialisation and any rescan.
std::mutex& FontconfigMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string StringOf(FcPattern* pattern, const char* object, int n = 0) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, n, &value) != FcResultMatch || value == nullptr)
        return {};
    return reinterpret_cast<const char*>(value);
}

std::optional<FontFace> FaceOf(FcPattern* pattern) {
    FontFace face;
    face.path = StringOf(pattern, FC_FILE);
    if (face.path.empty()) return std::nullopt;
    if (FcPatternGetInteger(pattern, FC_INDEX, 0, &face.faceIndex) != FcResultMatch)
        face.faceIndex = 0;
    face.family = StringOf(pattern, FC_FAMILY);
    face.style = StringOf(pattern, FC_STYLE);
    face.postScriptName = StringOf(pattern, FC_POSTSCRIPT_NAME);
    return face;
}

bool HasFamily(FcPattern* pattern, const char* family) {
    for (int n = 0;; ++n) {
        FcChar8* value = nullptr;
        if (FcPatternGetString(pattern, FC_FAMILY, n, &value) != FcResultMatch) return false;
        if (FcStrCmpIgnoreCase(value, reinterpret_cast<const FcChar8*>(family)) == 0) return true;
    }
}

std::optional<FontFace> ByInstalledName(const std::string& name) {
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects =
        FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FAMILY, FC_STYLE, FC_POSTSCRIPT_NAME, nullptr);
    std::optional<FontFace> found;
    if (pattern != nullptr && objects != nullptr &&
        FcPatternAddString(pattern, FC_POSTSCRIPT_NAME,
                           reinterpret_cast<const FcChar8*>(name.c_str()))) {
        FcFontSet* set = FcFontList(nullptr, pattern, objects);
        if (set != nullptr) {
            for (int i = 0; i < set->nfont && !found; ++i) found = FaceOf(set->fonts[i]);
            FcFontSetDestroy(set);
        }
    }
    if (objects != nullptr) FcObjectSetDestroy(objects);
    if (pattern != nullptr) FcPatternDestroy(pattern);
    return found;
}

std::optional<FontFace> ByFamily(const char* family, int weight, int width,
                                 int slant = FC_SLANT_ROMAN) {
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr) return std::nullopt;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, weight);
    FcPatternAddInteger(pattern, FC_WIDTH, width);
    FcPatternAddInteger(pattern, FC_SLANT, slant);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr) return std::nullopt;
    // fontconfig always answers with its best guess; only the family asked
    // for counts, so that a missing DejaVu is reported, not replaced by
    // whatever is installed.
    std::optional<FontFace> face;
    if (result == FcResultMatch && HasFamily(match, family)) face = FaceOf(match);
    FcPatternDestroy(match);
    return face;
}

// The first face of fontconfig's ordering for the pattern whose character
// set holds the character.
std::optional<FontFace> CoveringFace(char32_t character, bool bold) {
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* wanted = FcCharSetCreate();
    std::optional<FontFace> face;
    if (pattern != nullptr && wanted != nullptr && FcCharSetAddChar(wanted, character) &&
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif")) &&
        FcPatternAddCharSet(pattern, FC_CHARSET, wanted) &&
        FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR) &&
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern)) {
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
        for (int i = 0; sorted != nullptr && i < sorted->nfont && !face; ++i) {
            FcCharSet* has = nullptr;
            if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &has) != FcResultMatch ||
                !FcCharSetHasChar(has, character)) {
                continue;
            }
            // The sorted set holds the fonts' own patterns; the match fills in
            // what the request adds to them.
            FcPattern* match = FcFontRenderPrepare(nullptr, pattern, sorted->fonts[i]);
            if (match != nullptr) {
                face = FaceOf(match);
                FcPatternDestroy(match);
            }
        }
        if (sorted != nullptr) FcFontSetDestroy(sorted);
    }
    if (wanted != nullptr) FcCharSetDestroy(wanted);
    if (pattern != nullptr) FcPatternDestroy(pattern);
    return face;
}

std::uint32_t BigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

std::uint16_t BigEndian16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

}  // namespace

std::optional<FontFace> FindFontByPostScriptName(std::string_view name) {
    if (name.empty() || name.find('\0') != std::string_view::npos) return std::nullopt;
    std::lock_guard<std::mutex> lock(FontconfigMutex());
    if (!FcInit()) return std::nullopt;
    if (auto face = ByInstalledName(std::string(name))) return face;
    for (const auto& alias : kAliases) {
        if (name != alias.postScriptName) continue;
        for (const char* family : alias.families) {
            if (family == nullptr) break;
            if (auto face = ByFamily(family, alias.weight, alias.width)) return face;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<FontFace> FindFontInFamily(std::string_view family, int weight, bool italic) {
    if (family.empty() || family.find('\0') != std::string_view::npos) return std::nullopt;
    std::lock_guard<std::mutex> lock(FontconfigMutex());
    if (!FcInit()) return std::nullopt;
    return ByFamily(std::string(family).c_str(), weight, FC_WIDTH_NORMAL,
                    italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
}

std::optional<FontFace> FindFontForCharacter(char32_t character, bool bold) {
    if (character == 0 || character > 0x10FFFF) return std::nullopt;
    std::lock_guard<std::mutex> lock(FontconfigMutex());
    if (!FcInit()) return std::nullopt;
    return CoveringFace(character, bold);
}

std::optional<std::vector<FontTable>> ParseFontTables(const std::uint8_t* data, std::size_t size,
                                                      int faceIndex) {
    if (data == nullptr || faceIndex < 0) return std::nullopt;
    std::size_t directory = 0;
    if (size >= 12 && BigEndian32(data) == 0x74746366) {  // 'ttcf': a collection
        const std::uint32_t count = BigEndian32(data + 8);
        if (static_cast<std::uint32_t>(faceIndex) >= count) return std::nullopt;
        const std::size_t entry = 12 + 4 * static_cast<std::size_t>(faceIndex);
        if (entry + 4 > size) return std::nullopt;
        directory = BigEndian32(data + entry);
    } else if (faceIndex != 0) {
        return std::nullopt;
    }
    if (directory > size || size - directory < 12) return std::nullopt;
    const std::uint16_t count = BigEndian16(data + directory + 4);
    const std::size_t records = directory + 12;
    if ((size - records) / 16 < count) return std::nullopt;
    std::vector<FontTable> tables;
    tables.reserve(count);
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::uint8_t* record = data + records + 16 * static_cast<std::size_t>(i);
        const std::size_t offset = BigEndian32(record + 8);
        const std::size_t length = BigEndian32(record + 12);
        if (offset > size || length > size - offset) return std::nullopt;
        FontTable table;
        table.tag = BigEndian32(record);
        table.bytes.assign(data + offset, data + offset + length);
        tables.push_back(std::move(table));
    }
    return tables;
}

std::optional<std::vector<FontTable>> ReadFontTables(const FontFace& face) {
    std::string bytes;
    if (!ReadWholeFile(face.path, bytes) || bytes.size() > kMaxFontFileSize) return std::nullopt;
    return ParseFontTables(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                           face.faceIndex);
}

}  // namespace host
