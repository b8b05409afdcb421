// The FreeType font handlers of one font file read one mapping of it: every
// drawing context has handlers of its own, and a mapping each would hold the
// same file's pages many times over.

#include "engine/draw/text/ft_font_handler.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/draw/text/tests/text_test_fonts.h"
#include "tests/support/temp_dir.h"

namespace Orvane {
namespace {

namespace fs = std::filesystem;

// How many mappings of the process name the file.
int MappingsOf(const fs::path& file) {
    std::ifstream maps("/proc/self/maps");
    const std::string name = fs::canonical(file).string();
    int count = 0;
    for (std::string line; std::getline(maps, line);) {
        if (line.size() >= name.size() &&
            line.compare(line.size() - name.size(), name.size(), name) == 0) {
            ++count;
        }
    }
    return count;
}

TEST(FTFontHandlerFile, HandlersOfOneFileShareOneMapping) {
    testsupport::TempDir dir;
    const fs::path font = dir.path() / "Sans.ttf";
    texttest::CopyFontTo(texttest::kSans, font);
    {
        FTFontHandler first(UNI::String(font.string()));
        FTFontHandler second(UNI::String(font.string()));
        ASSERT_TRUE(first.usable());
        ASSERT_TRUE(second.usable());
        ASSERT_NE(first.fileBytes(), nullptr);
        EXPECT_EQ(first.fileBytes(), second.fileBytes());
        EXPECT_EQ(MappingsOf(font), 1);
        // Both faces read glyphs, each through its own FreeType state.
        EXPECT_NE(first.glyphIndex('A'), 0u);
        EXPECT_EQ(second.glyphIndex('A'), first.glyphIndex('A'));
        FTSmallBitmap a;
        FTSmallBitmap b;
        ASSERT_TRUE(first.smallBitmap(first.glyphIndex('g'), 24, FTGlyphUse::Gray, &a));
        ASSERT_TRUE(second.smallBitmap(second.glyphIndex('g'), 24, FTGlyphUse::Gray, &b));
        EXPECT_EQ(a.width, b.width);
        EXPECT_EQ(a.height, b.height);
    }
    // The last handler of the file lets the mapping go.
    EXPECT_EQ(MappingsOf(font), 0);
}

TEST(FTFontHandlerFile, AReplacedFileIsMappedAnew) {
    testsupport::TempDir dir;
    const fs::path font = dir.path() / "Font.ttf";
    texttest::CopyFontTo(texttest::kSans, font);
    FTFontHandler sans(UNI::String(font.string()));
    ASSERT_TRUE(sans.usable());
    const std::uint32_t sansGlyph = sans.glyphIndex('A');
    // Another font put in its place, as an installation replaces a file.
    const fs::path next = dir.path() / "next.ttf";
    texttest::CopyFontTo(texttest::kSansMono, next);
    fs::rename(next, font);
    FTFontHandler mono(UNI::String(font.string()));
    ASSERT_TRUE(mono.usable());
    EXPECT_NE(mono.fileBytes(), sans.fileBytes());
    FTSizeMetrics sansMetrics;
    FTSizeMetrics monoMetrics;
    ASSERT_TRUE(sans.sizeMetrics(20, &sansMetrics));
    ASSERT_TRUE(mono.sizeMetrics(20, &monoMetrics));
    EXPECT_NE(sansMetrics.maxAdvance, monoMetrics.maxAdvance);
    // The first handler still reads the file it opened.
    EXPECT_EQ(sans.glyphIndex('A'), sansGlyph);
}

TEST(FTFontHandlerFile, MissingOrEmptyFileGivesNoFace) {
    testsupport::TempDir dir;
    const fs::path empty = dir.path() / "Empty.ttf";
    texttest::Touch(empty);
    const fs::path none = dir.path() / "None.ttf";
    const fs::path notFont = dir.path() / "Text.ttf";
    std::ofstream(notFont) << "not a font at all";
    for (const fs::path& path : {empty, none, notFont}) {
        SCOPED_TRACE(path.filename().string());
        FTFontHandler handler(UNI::String(path.string()));
        EXPECT_FALSE(handler.usable());
        EXPECT_EQ(handler.fileBytes(), nullptr);
        EXPECT_EQ(handler.glyphIndex('A'), 0u);
    }
}

// A glyph drawn once stays in the handler's cache while others are drawn,
// whatever the heap held where the handler's FreeType state was put: the
// heap is first left full of freed blocks of all ones (the sanitizer's heap
// hands out blocks of a fill pattern of its own).
TEST(FTFontHandlerCache, AGlyphStaysCachedWhileOthersAreDrawn) {
    {
        std::vector<void*> blocks;
        for (std::size_t size = 16; size <= 4096; size += 16) {
            for (int i = 0; i < 4; ++i) {
                void* block = std::malloc(size);
                ASSERT_NE(block, nullptr);
                std::memset(block, 0xFF, size);
                blocks.push_back(block);
            }
        }
        for (void* block : blocks) std::free(block);
    }
    FTFontHandler handler{UNI::String(texttest::kSans)};
    ASSERT_TRUE(handler.usable());
    FTSmallBitmap first;
    ASSERT_TRUE(handler.smallBitmap(handler.glyphIndex('A'), 13, FTGlyphUse::Mono, &first));
    ASSERT_NE(first.buffer, nullptr);
    // Glyphs far apart in the face, each in a cache entry of its own.
    for (const char c : std::string("z0~Q&k")) {
        FTSmallBitmap other;
        ASSERT_TRUE(handler.smallBitmap(handler.glyphIndex(static_cast<uint32_t>(c)), 13,
                                        FTGlyphUse::Mono, &other))
            << c;
    }
    FTSmallBitmap again;
    ASSERT_TRUE(handler.smallBitmap(handler.glyphIndex('A'), 13, FTGlyphUse::Mono, &again));
    // The same bitmap, not one rendered anew.
    EXPECT_EQ(again.buffer, first.buffer);
}

}  // namespace
}  // namespace Orvane
