// The FreeType renderer's font registry: scanning the font folders, completing
// families, named fonts, writing-system coverage and the coverage report.
// Measuring and drawing are in ft_text_drawing.cpp.

#include "engine/draw/text/ft_text_renderer.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/draw/text/ft_text_renderer_internal.h"
#include "host/store/host_atomic_file.h"

namespace Orvane {

namespace fs = std::filesystem;

namespace {

// Builds the table of fonts the renderer can open and answers lookups in it. The constructor runs
// each folder through initFonts, which derives a family and a type from every accepted file name,
// has addEntry append an entry, and lets cloneFonts fill the types still empty. An entry's
// position is its id; families maps name and type to that id, and the entry holds the path.
// Handlers are opened from those paths on demand, for the writing-system slots or as cached named
// fonts. dumpFonts stands apart: it is static and reads the system font folder, not the registry.
constexpr const char* kDefaultSystemFontFolder = "/system/fonts/";

// The index of a type in a family's id array: Regular 0, Bold 1, Unstyled 2. A value outside the
// enum, such as 3, gives -1, which must not reach an array index; fontEntryId tests for it, while
// addEntry and cloneFonts are only given named enumerators.
int TypeSlot(Gr2D_FontType type) {
    const auto value = static_cast<int32_t>(type);
    return value >= 0 && value <= 2 ? value : -1;
}

// An empty folder stays empty instead of turning into "/", so initFonts can recognise it and does
// not scan the root.
std::string WithSlash(const UNI::String& folder) {
    std::string text = folder.cString();
    if (!text.empty() && text.back() != '/') text += '/';
    return text;
}

// The names of the regular files of a folder in byte order; none when the
// folder cannot be listed.
std::vector<std::string> FileNames(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) return names;
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        // A listing that fails midway keeps the names gathered so far.
        if (error) break;
        // With an error_code, a file whose type cannot be read counts as not regular instead of
        // throwing.
        std::error_code typeError;
        if (it->is_regular_file(typeError)) names.push_back(it->path().filename().string());
    }
    // Directory order is unspecified. Sorting fixes both the entry ids and which of two files with
    // the same family and type comes first.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

namespace FTInternal {

SystemFontFolder& SystemFonts() {
    // The object is allocated once and not deleted, so it stays usable while other statics are
    // destroyed at exit. Its initialiser needs no lock because the language lets one thread set up
    // a local static; later access to folder goes through the mutex.
    static SystemFontFolder* folder = [] {
        auto* made = new SystemFontFolder;
        made->folder = kDefaultSystemFontFolder;
        return made;
    }();
    return *folder;
}

}  // namespace FTInternal

// ---------------------------------------------------------------- registry

void FTTextRenderer::Impl::addEntry(const std::string& family, Gr2D_FontType type,
                                    const UNI::String& path) {
    // An existing family keeps its ids; a new one starts with three empty slots.
    auto [it, fresh] = families.try_emplace(family, std::array<int32_t, 3>{-1, -1, -1});
    (void)fresh;
    int32_t& id = it->second[static_cast<size_t>(TypeSlot(type))];
    if (id >= 0) return;
    FontEntry entry;
    entry.name = UNI::String(family);
    entry.type = type;
    entry.path = path;
    entries.push_back(std::move(entry));
    // id refers into the map's value, so this records the new entry in the family: with three
    // entries before the push, the new id is 3.
    id = static_cast<int32_t>(entries.size() - 1);
    familyNames.insert(family);
}

void FTTextRenderer::Impl::initFonts(const UNI::String& folderArg) {
    const std::string folder = WithSlash(folderArg);
    if (folder.empty()) return;
    for (const std::string& name : FileNames(folder)) {
        // The split is at the first dot and the rest must be exactly "ttf", so "Sans.Bold.ttf" and
        // "Sans.TTF" are both skipped.
        const size_t dot = name.find('.');
        if (dot == std::string::npos || name.compare(dot + 1, std::string::npos, "ttf") != 0)
            continue;
        const std::string base = name.substr(0, dot);
        // "Sans-Wide-Bold.ttf" gives the family "Sans-Wide"; "Sans.ttf" has no dash and gives
        // "Sans".
        const size_t dash = base.rfind('-');
        const std::string family = dash == std::string::npos ? base : base.substr(0, dash);
        Gr2D_FontType type = Gr2D_FontType::Unstyled;
        // The match is case-sensitive and may fall anywhere in the name: "Sans-SemiBold.ttf" is
        // Bold, while "Sans-Italic.ttf" stays unstyled.
        if (name.find("Bold") != std::string::npos)
            type = Gr2D_FontType::Bold;
        else if (name.find("Regular") != std::string::npos)
            type = Gr2D_FontType::Regular;
        addEntry(family, type, UNI::String(folder + name));
    }
    // families is unordered, so the names are sorted first; otherwise the ids of the copies would
    // depend on hashing.
    std::vector<std::string> names;
    names.reserve(families.size());
    for (const auto& [family, ids] : families) names.push_back(family);
    std::sort(names.begin(), names.end());
    for (const std::string& family : names) cloneFonts(family);
}

// Fills a family's empty types so that a lookup by any enumerator finds an entry. A missing
// Regular comes from Unstyled before Bold, a missing Unstyled from Regular before Bold, a missing
// Bold from Regular before Unstyled. A copy is an entry of its own, with its own id and handler
// but the same path: a family with one Bold file as id 0 gains Regular as id 1 and Unstyled as id
// 2.
void FTTextRenderer::Impl::cloneFonts(const std::string& family) {
    auto it = families.find(family);
    if (it == families.end()) return;
    const auto has = [&](Gr2D_FontType type) {
        return families[family][static_cast<size_t>(TypeSlot(type))] >= 0;
    };
    // Copies entry `from` under type `to` unless the family has `to` already.
    const auto copy = [&](Gr2D_FontType from, Gr2D_FontType to) {
        if (has(to)) return;
        const int32_t source = families[family][static_cast<size_t>(TypeSlot(from))];
        if (source < 0) return;
        const UNI::String path = entries[static_cast<size_t>(source)].path;
        addEntry(family, to, path);
    };
    using T = Gr2D_FontType;
    // Read before anything is copied, so the branches below do not react to copies made by this
    // same call.
    const bool r = has(T::Regular);
    const bool b = has(T::Bold);
    const bool u = has(T::Unstyled);
    if (b) {
        if (!r) {
            if (u) {
                copy(T::Unstyled, T::Regular);
            } else {
                copy(T::Bold, T::Regular);
                copy(T::Bold, T::Unstyled);
            }
        } else if (!u) {
            copy(T::Regular, T::Unstyled);
        }
    } else if (r) {
        copy(T::Regular, T::Bold);
        if (!u) copy(T::Regular, T::Unstyled);
    } else if (u) {
        copy(T::Unstyled, T::Bold);
        copy(T::Unstyled, T::Regular);
    }
}

// Resolves block names to table rows once, so that coverage checks can walk code points directly.
// Rows are appended, so a second call would list each block twice and double the totals. None gets
// no rows.
void FTTextRenderer::Impl::initWritingSystemRanges() {
    struct Blocks {
        Gr2D_FontWritingSystem writingSystem;
        std::vector<const char*> names;
    };
    const Blocks table[] = {
        {Gr2D_FontWritingSystem::Latin,
         {"Basic Latin", "Latin-1 Supplement", "Latin Extended-A", "Latin Extended-B"}},
        {Gr2D_FontWritingSystem::Greek, {"Greek and Coptic"}},
        {Gr2D_FontWritingSystem::Cyrillic, {"Cyrillic"}},
        {Gr2D_FontWritingSystem::CJK, {"Hiragana", "CJK Unified Ideographs"}},
    };
    for (const Blocks& blocks : table) {
        auto& rows = writingSystemBlocks[static_cast<int32_t>(blocks.writingSystem)];
        for (const char* name : blocks.names)
            for (const UnicodeRange* row = sUnicodeRanges; row->name != nullptr; ++row)
                if (std::string(row->name) == name) rows.push_back(row);
    }
}

// -1 stands alike for a type outside the enum, an unknown family and an empty slot.
int FTTextRenderer::Impl::fontEntryId(const std::string& family, Gr2D_FontType type) const {
    const int slot = TypeSlot(type);
    if (slot < 0) return -1;
    auto it = families.find(family);
    return it == families.end() ? -1 : it->second[static_cast<size_t>(slot)];
}

FontEntry* FTTextRenderer::Impl::findByNameAndType(const std::string& family, Gr2D_FontType type) {
    const int id = fontEntryId(family, type);
    return id < 0 ? nullptr : &entries[static_cast<size_t>(id)];
}

// ---------------------------------------------------------------- renderer

FTTextRenderer::FTTextRenderer(const std::vector<UNI::String>& fontFolders,
                               const UNI::String& defaultFamily, int32_t scale,
                               PixelFormat pixelFormat, Orv2DEnginePalette* palette)
    : TextRenderer(scale, pixelFormat, palette), impl_(std::make_unique<Impl>(defaultFamily)) {
    // Each folder completes its families before the next is read, so once a family has appeared,
    // files for it in later folders add nothing.
    for (const UNI::String& folder : fontFolders) impl_->initFonts(folder);
    impl_->initWritingSystemRanges();
}

FTTextRenderer::~FTTextRenderer() = default;

const char* FTTextRenderer::defaultFontName() const { return impl_->defaultFamily.cString(); }

// With a null out this only returns the count; otherwise out needs room for that many pointers.
int FTTextRenderer::fontNames(const char** out) const {
    if (out != nullptr) {
        int i = 0;
        for (const std::string& name : impl_->familyNames) out[i++] = name.c_str();
    }
    return static_cast<int>(impl_->familyNames.size());
}

bool FTTextRenderer::createFontHandler(Gr2D_FontWritingSystem writingSystem, const char* family,
                                       Gr2D_FontType type) {
    if (family == nullptr || impl_->familyNames.count(family) == 0) return false;
    const FontEntry* entry = impl_->findByNameAndType(family, type);
    if (entry == nullptr) return false;
    // The slots get a handler of their own instead of sharing entry->handler, so evicting a named
    // font does not affect them. A failure here returns before fillSlots and leaves the slots as
    // they were.
    auto handler = std::make_shared<FTFontHandler>(entry->path);
    if (!handler->usable()) return false;
    return fillSlots(writingSystem, type, handler);
}

int FTTextRenderer::fontEntryId(const char* family, const Gr2D_FontAttrib& attrib) {
    if (family == nullptr) return -1;
    return impl_->fontEntryId(family, attrib.type);
}

std::shared_ptr<FTFontHandler> FTTextRenderer::getNamedFontHandler(
    const RendererProperties& properties) {
    const int32_t id = properties.fontEntryId;
    if (id < 0 || static_cast<size_t>(id) >= impl_->entries.size()) return nullptr;
    FontEntry& entry = impl_->entries[static_cast<size_t>(id)];
    // A hit does not touch the cache, so age counts from opening, not from last use.
    if (entry.handler) return entry.handler;
    // Set before Insert, which may close another entry: with five open at cost 1 each, FreeUpTo(5
    // - 1) drops the oldest unreferenced one and resets its handler. A caller still holding that
    // shared_ptr keeps the handler alive. An unusable handler is kept too, so a file that fails to
    // open is not retried on each call.
    entry.handler = std::make_shared<FTFontHandler>(entry.path);
    // A refused insertion (every cached font referenced) leaves the handler
    // open in its entry, outside the cache.
    impl_->namedFonts.Insert(static_cast<uint32_t>(id), &entry);
    return entry.handler;
}

// Compares the full path as text. Copies share both path and family with their source, so the
// first match is enough.
UNI::String FTTextRenderer::familyOfPath(const UNI::String& path) const {
    for (const FontEntry& entry : impl_->entries)
        if (entry.path == path) return entry.name;
    return {};
}

void FTTextRenderer::writingSystemsSupport(const char* fontPath, WritingSystemSupportInfo* records,
                                           int* count) {
    if (fontPath == nullptr || records == nullptr || count == nullptr) return;
    // Opened straight from the path, so the font need not be registered.
    FTFontHandler handler{UNI::String(fontPath)};
    if (!handler.usable()) return;
    *count = 0;
    // Records follow the enum's values, Cyrillic, CJK, Greek, Latin, and None is skipped for want
    // of blocks, so records needs room for up to four.
    for (int32_t ws = 0; ws < kGr2D_WritingSystemCount; ++ws) {
        auto it = impl_->writingSystemBlocks.find(ws);
        if (it == impl_->writingSystemBlocks.end() || it->second.empty()) continue;
        WritingSystemSupportInfo info;
        info.writingSystem = ws;
        for (const UnicodeRange* block : it->second) {
            // last is inclusive, hence the 1: a block from 1024 to 1279 adds 256.
            info.total += static_cast<int32_t>(block->last - block->first + 1);
            for (uint32_t cp = block->first; cp <= block->last; ++cp)
                if (handler.glyphIndex(cp) != 0) ++info.supported;
        }
        records[(*count)++] = info;
    }
}

bool FTTextRenderer::dumpFonts(const UNI::String& folderArg) {
    // Trailing slashes go first, so "///" shrinks to "/" and is caught by the test below.
    std::string folder = folderArg.cString();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // The report folder is emptied first: never let that be the root or
    // nothing at all.
    if (folder.empty() || folder == "/") return false;
    std::error_code error;
    // A folder that does not exist is no error here, and create_directories makes missing parents
    // too.
    fs::remove_all(folder, error);
    if (error) return false;
    fs::create_directories(folder, error);
    if (error) return false;

    std::string systemFolder;
    {
        FTInternal::SystemFontFolder& system = FTInternal::SystemFonts();
        // Only the copying of the name is locked; the slow font reading runs without the mutex.
        std::lock_guard<std::mutex> lock(system.mutex);
        systemFolder = WithSlash(system.folder);
    }
    // Every regular file is tried whatever its extension; the handler decides whether it is a
    // font.
    for (const std::string& name : FileNames(systemFolder)) {
        const std::string source = systemFolder + name;
        FTFontHandler handler{UNI::String(source)};
        if (!handler.usable()) continue;
        // The report is best effort: a font that cannot be copied still gets
        // its coverage listed.
        std::string bytes;
        if (host::ReadWholeFile(source, bytes))
            (void)host::ReplaceFileAtomically(folder + "/" + name, bytes);

        std::string report;
        for (int i = 0; i < kUnicodeRangeCount; ++i) {
            const UnicodeRange& block = sUnicodeRanges[i];
            std::string missing;
            uint32_t supported = 0;
            for (uint32_t cp = block.first; cp <= block.last; ++cp) {
                if (handler.glyphIndex(cp) != 0)
                    ++supported;
                else
                    missing += " " + std::to_string(cp);
            }
            // Three lines a block, code points in decimal. A block from 65 to 68 lacking 66 gives
            // its name with "65 68", then "supported 3 chars out of 4", then "unsupported" and 66.
            report += std::string(block.name) + " " + std::to_string(block.first) + " " +
                      std::to_string(block.last) + "\n";
            report += "supported " + std::to_string(supported) + " chars out of " +
                      std::to_string(block.last - block.first + 1) + "\n";
            report += "unsupported " + missing + "\n";
        }
        (void)host::ReplaceFileAtomically(folder + "/" + name + ".info", report);
    }
    return true;
}

}  // namespace Orvane
