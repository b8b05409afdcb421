#pragma once
// The font registry behind FTTextRenderer, shared by its two source files and
// the draw test-support library.

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/draw/text/ft_font_handler.h"
#include "engine/draw/text/ft_text_renderer.h"
#include "engine/draw/text/ft_unicode_ranges.h"
#include "engine/draw/text/orv_ccache.h"

namespace Orvane {

struct FontEntry {
    UNI::String name;  // the family
    Gr2D_FontType type = Gr2D_FontType::Regular;
    UNI::String path;  // folder + file name
    // Open while the entry serves as a named font; emptied by the cache.
    std::shared_ptr<FTFontHandler> handler;
};

struct ResetFontHandler {
    void operator()(FontEntry& entry) const { entry.handler.reset(); }
};

class FTTextRenderer::Impl {
public:
    explicit Impl(const UNI::String& defaultFamily) : defaultFamily(defaultFamily) {}

    // Registers the ".ttf" files of one folder, then completes every family.
    void initFonts(const UNI::String& folder);
    void initWritingSystemRanges();

    int fontEntryId(const std::string& family, Gr2D_FontType type) const;
    FontEntry* findByNameAndType(const std::string& family, Gr2D_FontType type);

    // The blocks of each writing system (rows of sUnicodeRanges).
    std::unordered_map<int32_t, std::vector<const UnicodeRange*>> writingSystemBlocks;
    // Family name -> entry id by type (-1 when the family has none).
    std::unordered_map<std::string, std::array<int32_t, 3>> families;
    // An entry id is a position here; entries never move (a deque keeps
    // their addresses, which the cache holds).
    std::deque<FontEntry> entries;
    // Sorted, and kept for the life of the registry: fontNames hands out
    // pointers into it.
    std::set<std::string> familyNames;
    UNI::String defaultFamily;
    // Declared last so that it is destroyed first, emptying the handlers of
    // the entries it still holds.
    CCache<uint32_t, FontEntry, std::hash<uint32_t>, std::equal_to<uint32_t>, ResetFontHandler>
        namedFonts;

private:
    void addEntry(const std::string& family, Gr2D_FontType type, const UNI::String& path);
    void cloneFonts(const std::string& family);
};

namespace FTInternal {

// The folder dumpFonts reads ("/system/fonts/" unless a test set another).
struct SystemFontFolder {
    std::mutex mutex;
    UNI::String folder;
};
SystemFontFolder& SystemFonts();

}  // namespace FTInternal

}  // namespace Orvane
