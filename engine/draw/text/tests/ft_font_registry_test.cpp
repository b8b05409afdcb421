// The FreeType renderer's registry: families and types from file names,
// family completion, named fonts and their cache, writing-system coverage and
// the coverage report.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/draw/text/ft_font_handler.h"
#include "engine/draw/text/ft_text_renderer.h"
#include "engine/draw/text/ft_unicode_ranges.h"
#include "engine/draw/text/orv_ccache.h"
#include "engine/draw/text/tests/text_test_fonts.h"
#include "tests/support/temp_dir.h"

namespace Orvane {
namespace {

using texttest::FolderOf;
using texttest::Touch;
using T = Gr2D_FontType;
using WS = Gr2D_FontWritingSystem;
using PF = Velmarsh::Daz::Image::PixelFormat;

// Checks how the renderer turns folders of font files into families and types, and how it then
// opens, caches and reports on those fonts. Most tests put empty files in a temporary folder,
// since registration goes by file name alone, and copy in a real font only where a face has to
// open. Each folder is filled before the renderer is constructed over it. The report tests need no
// renderer object: they call static functions that read a folder setting shared by the whole
// process, which their fixture sets back afterwards.
std::unique_ptr<FTTextRenderer> RendererOver(const std::vector<UNI::String>& folders,
                                             const char* family = "Sans") {
    return std::make_unique<FTTextRenderer>(folders, UNI::String(family), 1, PF::Argb8888, nullptr);
}

// The file a family's entry of a type points at ("" without one).
std::string FileOf(FTTextRenderer& renderer, const char* family, T type) {
    // The id is checked before the path is looked up, so a missing entry shows up in a comparison
    // as an empty name.
    Gr2D_FontAttrib attrib;
    attrib.type = type;
    const int id = renderer.fontEntryId(family, attrib);
    if (id < 0) return "";
    return std::filesystem::path(renderer.EntryPathForTests(id).cString()).filename().string();
}

// Each case lists the files of one family and the file expected for each of the three types. A
// type with no file of its own borrows one from the family, so a lookup by type finds an entry
// whichever files exist.
TEST(FTFontRegistry, FamiliesAreCompletedToAllThreeTypes) {
    struct Case {
        const char* name;
        std::vector<const char*> files;
        const char* family;
        const char* regular;
        const char* bold;
        const char* unstyled;
    };
    // The rows fix the order of borrowing. Cond has no regular file, and its regular entry takes
    // the unstyled file before the bold one. Wide has no bold file, and its bold entry takes the
    // regular file before the unstyled one.
    const Case kCases[] = {
        {"all three",
         {"Sans-Bold.ttf", "Sans-Regular.ttf", "Sans.ttf"},
         "Sans",
         "Sans-Regular.ttf",
         "Sans-Bold.ttf",
         "Sans.ttf"},
        {"regular only",
         {"Serif-Regular.ttf"},
         "Serif",
         "Serif-Regular.ttf",
         "Serif-Regular.ttf",
         "Serif-Regular.ttf"},
        {"bold only", {"Mono-Bold.ttf"}, "Mono", "Mono-Bold.ttf", "Mono-Bold.ttf", "Mono-Bold.ttf"},
        {"unstyled only", {"Plain.ttf"}, "Plain", "Plain.ttf", "Plain.ttf", "Plain.ttf"},
        {"bold and unstyled",
         {"Cond-Bold.ttf", "Cond.ttf"},
         "Cond",
         "Cond.ttf",
         "Cond-Bold.ttf",
         "Cond.ttf"},
        {"regular and unstyled",
         {"Wide-Regular.ttf", "Wide.ttf"},
         "Wide",
         "Wide-Regular.ttf",
         "Wide-Regular.ttf",
         "Wide.ttf"},
        // The first file in byte order wins: "Bold" in both names.
        {"two bolds",
         {"Dup-Bold.ttf", "Dup-ExtraBold.ttf"},
         "Dup",
         "Dup-Bold.ttf",
         "Dup-Bold.ttf",
         "Dup-Bold.ttf"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        for (const char* file : c.files) Touch(dir / file);
        auto renderer = RendererOver({FolderOf(dir.path())});
        EXPECT_EQ(FileOf(*renderer, c.family, T::Regular), c.regular);
        EXPECT_EQ(FileOf(*renderer, c.family, T::Bold), c.bold);
        EXPECT_EQ(FileOf(*renderer, c.family, T::Unstyled), c.unstyled);
        // With a null array fontNames only returns the count; with an array it fills in the names
        // too. The count of 1 also shows that the "-Bold" and "-Regular" parts of the names do not
        // become families of their own.
        const char* names[4] = {};
        ASSERT_EQ(renderer->fontNames(nullptr), 1);
        ASSERT_EQ(renderer->fontNames(names), 1);
        EXPECT_STREQ(names[0], c.family);
    }
}

// The extension is compared with its case and must end the name, and the entry must be a file.
// Only Good-Regular.ttf meets all three, so the count is 1 and the other names look up as -1.
TEST(FTFontRegistry, OnlyExactTtfExtensionsAreRegistered) {
    testsupport::TempDir dir;
    Touch(dir / "Font.TTF");
    Touch(dir / "Font.ttf.bak");
    Touch(dir / "Other.otf");
    Touch(dir / "Good-Regular.ttf");
    std::filesystem::create_directories(dir / "Folder.ttf");
    auto renderer = RendererOver({FolderOf(dir.path())});
    EXPECT_EQ(renderer->fontNames(nullptr), 1);
    EXPECT_EQ(renderer->fontEntryId("Font", Gr2D_FontAttrib{}), -1);
    EXPECT_EQ(renderer->fontEntryId("Folder", Gr2D_FontAttrib{}), -1);
    EXPECT_NE(renderer->fontEntryId("Good", Gr2D_FontAttrib{}), -1);
}

TEST(FTFontRegistry, EarlierFolderWinsAndMissingFolderAddsNothing) {
    testsupport::TempDir first;
    testsupport::TempDir second;
    Touch(first / "ArialMT.ttf");
    Touch(second / "ArialMT.ttf");
    Touch(second / "ArialMT-Bold.ttf");
    // The absent folder comes first, so the test also shows that a folder that cannot be read does
    // not stop the later ones from being registered.
    auto renderer = RendererOver(
        {FolderOf(first.path() / "absent"), FolderOf(first.path()), FolderOf(second.path())},
        "ArialMT");
    Gr2D_FontAttrib attrib;
    attrib.type = T::Unstyled;
    const int unstyled = renderer->fontEntryId("ArialMT", attrib);
    // The id has to be valid before it is used to look up a path, so a failure here ends the test.
    ASSERT_GE(unstyled, 0);
    EXPECT_EQ(std::string(renderer->EntryPathForTests(unstyled).cString()),
              (first / "ArialMT.ttf").string());
    // Completing the family after the first folder made Regular and Bold
    // copies of its unstyled file, so the second folder's bold is ignored.
    EXPECT_EQ(FileOf(*renderer, "ArialMT", T::Regular), "ArialMT.ttf");
    attrib.type = T::Bold;
    const int bold = renderer->fontEntryId("ArialMT", attrib);
    EXPECT_EQ(std::string(renderer->EntryPathForTests(bold).cString()),
              (first / "ArialMT.ttf").string());
    EXPECT_STREQ(renderer->defaultFontName(), "ArialMT");
}

// Failure has two stages. An unknown family, a null name or an unknown type finds no entry, while
// Broken has an entry but its empty file gives no face. Both return false.
TEST(FTFontRegistry, CreateFontHandlerNeedsAFamilyTypeAndAnOpeningFile) {
    testsupport::TempDir dir;
    texttest::CopyFontTo(texttest::kSans, dir / "Sans.ttf");
    Touch(dir / "Broken-Regular.ttf");
    auto renderer = RendererOver({FolderOf(dir.path())});
    EXPECT_FALSE(renderer->createFontHandler(WS::Latin, "Nothing", T::Regular));
    EXPECT_FALSE(renderer->createFontHandler(WS::Latin, nullptr, T::Regular));
    EXPECT_FALSE(renderer->createFontHandler(WS::Latin, "Sans", static_cast<T>(3)));
    EXPECT_FALSE(renderer->createFontHandler(WS::Latin, "Broken", T::Regular));
    // The failed calls above must leave the slot empty, not holding a handler without a face.
    EXPECT_EQ(renderer->slotHandler(WS::Latin, false), nullptr);
    // The family has only an unstyled file, so its bold entry is a completed one, and it still
    // opens. Regular and bold are separate slots: filling the bold one leaves the regular one
    // null.
    EXPECT_TRUE(renderer->createFontHandler(WS::Latin, "Sans", T::Bold));
    EXPECT_EQ(renderer->slotHandler(WS::Latin, false), nullptr);
    EXPECT_NE(renderer->slotHandler(WS::Latin, true), nullptr);
}

// The cache closes fonts in the order they were opened, not by last use. With fonts 0 to 4 open,
// asking for 5 closes 0 even though 0 was requested just before. Asking for 0 again opens it as
// the newest and closes 1, leaving 2, 3, 4, 5 and 0.
TEST(FTFontRegistry, AtMostFiveNamedFontsStayOpen) {
    testsupport::TempDir dir;
    const char* kFamilies[] = {"A", "B", "C", "D", "E", "F"};
    for (const char* family : kFamilies)
        texttest::CopyFontTo(texttest::kSans, dir / (std::string(family) + ".ttf"));
    auto renderer = RendererOver({FolderOf(dir.path())});
    std::vector<int> ids;
    for (const char* family : kFamilies) ids.push_back(renderer->fontEntryId(family, {}));
    RendererProperties properties;
    for (int i = 0; i < 5; ++i) {
        properties.fontEntryId = ids[i];
        auto handler = renderer->getNamedFontHandler(properties);
        ASSERT_NE(handler, nullptr);
        EXPECT_TRUE(handler->usable());
    }
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(renderer->IsNamedFontOpenForTests(ids[i]));
    // Using the first again does not make it younger.
    properties.fontEntryId = ids[0];
    renderer->getNamedFontHandler(properties);
    properties.fontEntryId = ids[5];
    renderer->getNamedFontHandler(properties);
    EXPECT_FALSE(renderer->IsNamedFontOpenForTests(ids[0]));
    EXPECT_TRUE(renderer->IsNamedFontOpenForTests(ids[5]));
    // Reopening the first closes the second.
    properties.fontEntryId = ids[0];
    EXPECT_NE(renderer->getNamedFontHandler(properties), nullptr);
    EXPECT_TRUE(renderer->IsNamedFontOpenForTests(ids[0]));
    EXPECT_FALSE(renderer->IsNamedFontOpenForTests(ids[1]));

    // Ids outside the registry, above or below, give null and not some other font.
    properties.fontEntryId = 999;
    EXPECT_EQ(renderer->getNamedFontHandler(properties), nullptr);
    properties.fontEntryId = -2;
    EXPECT_EQ(renderer->getNamedFontHandler(properties), nullptr);
}

TEST(FTFontRegistry, CacheEvictsOldestFirstAndRefusesDuplicateKeys) {
    struct Value {
        bool evicted = false;
    };
    struct Mark {
        // Stands in for the cache's disposal of a value. It only sets a flag, so the values can
        // live on the stack and be inspected after their eviction.
        void operator()(Value& v) const { v.evicted = true; }
    };
    // Declared outside the cache's scope because the cache's destructor still writes to these
    // values, and the last check reads them after it has run.
    Value values[3];
    {
        CCache<uint32_t, Value, std::hash<uint32_t>, std::equal_to<uint32_t>, Mark> cache(2);
        EXPECT_NE(cache.Insert(0, &values[0]), nullptr);
        // A refused duplicate leaves the old value in place and does not dispose of the new one,
        // which is why values[1] can go in under key 1 next.
        EXPECT_EQ(cache.Insert(0, &values[1]), nullptr);
        EXPECT_NE(cache.Insert(1, &values[1], -3), nullptr);  // default cost 1
        EXPECT_EQ(cache.CurrentCost(), 2);
        // The cost is already at the maximum of 2, so adding 1 more first evicts the oldest key,
        // 0, and key 1 stays.
        EXPECT_NE(cache.Insert(2, &values[2]), nullptr);
        EXPECT_TRUE(values[0].evicted);
        EXPECT_FALSE(cache.Contains(0));
        EXPECT_FALSE(values[1].evicted);
        // A cost above the maximum can never fit: everything unreferenced
        // is evicted trying, and nothing is inserted.
        EXPECT_EQ(cache.Insert(3, &values[0], 3), nullptr);
        EXPECT_TRUE(values[1].evicted);
        EXPECT_TRUE(values[2].evicted);
        EXPECT_EQ(cache.CurrentCost(), 0);
        // Forced, it goes in all the same.
        values[2].evicted = false;
        EXPECT_NE(cache.Insert(4, &values[2], 3, true), nullptr);
        EXPECT_FALSE(values[2].evicted);
    }
    EXPECT_TRUE(values[2].evicted);  // the cache's end empties what it holds
}

// The font is opened by its path, so the renderer's own folder can stay empty. A record counts the
// characters of the blocks belonging to one writing system and how many of them the font maps.
TEST(FTFontRegistry, WritingSystemsSupportOfALatinFont) {
    testsupport::TempDir dir;
    auto renderer = RendererOver({FolderOf(dir.path())});
    WritingSystemSupportInfo records[kGr2D_WritingSystemCount];
    int count = -1;
    renderer->writingSystemsSupport(texttest::kSans.c_str(), records, &count);
    ASSERT_EQ(count, 4);
    // Keyed by writing system so that the checks do not depend on the order in which the records
    // are written.
    std::map<int, WritingSystemSupportInfo> byWs;
    for (int i = 0; i < count; ++i) byWs[records[i].writingSystem] = records[i];
    EXPECT_EQ(byWs.count(0), 0u);
    // The total is the sum over whole blocks, here 528, whatever the font maps. System 2 gets a
    // record too, although fewer than 100 of its 21088 characters are supported.
    EXPECT_EQ(byWs[4].total, 96 + 96 + 128 + 208);
    EXPECT_GT(byWs[4].supported, 500);
    EXPECT_EQ(byWs[3].total, 144);
    EXPECT_EQ(byWs[1].total, 256);
    EXPECT_EQ(byWs[2].total, 96 + 20992);
    EXPECT_LT(byWs[2].supported, 100);

    // A missing file and a null path both leave the count at the caller's 0.
    int untouched = 0;
    renderer->writingSystemsSupport((dir / "missing.ttf").c_str(), records, &untouched);
    EXPECT_EQ(untouched, 0);
    renderer->writingSystemsSupport(nullptr, records, &untouched);
    EXPECT_EQ(untouched, 0);
}

TEST(FTFontRegistry, BlockTableRunsFromBasicLatinToTags) {
    EXPECT_STREQ(sUnicodeRanges[0].name, "Basic Latin");
    EXPECT_EQ(sUnicodeRanges[0].first, 0x20u);
    EXPECT_EQ(sUnicodeRanges[1].first, 0xA0u);
    EXPECT_STREQ(sUnicodeRanges[kUnicodeRangeCount - 1].name, "Tags");
    // The table has one entry past kUnicodeRangeCount, with a null name and zero bounds, so it can
    // be walked to its end without the count.
    EXPECT_EQ(sUnicodeRanges[kUnicodeRangeCount].name, nullptr);
    EXPECT_EQ(sUnicodeRanges[kUnicodeRangeCount].last, 0u);
    // Blocks must ascend without overlapping, but gaps are allowed: the first ends at 127 and the
    // second starts at 0xA0.
    for (int i = 1; i < kUnicodeRangeCount; ++i)
        EXPECT_GT(sUnicodeRanges[i].first, sUnicodeRanges[i - 1].last) << sUnicodeRanges[i].name;
}

class FTFontReport : public ::testing::Test {
protected:
    // The folder setting is static and would outlive the test, leaving later ones pointed at a
    // temporary folder that no longer exists. TearDown runs even when an ASSERT ends the test
    // early.
    void TearDown() override { FTTextRenderer::SetSystemFontFolderForTests(UNI::String()); }
    testsupport::TempDir system_;
    testsupport::TempDir out_;
};

// A dump empties the report folder, then writes a copy of each font that opens and an .info file
// beside it. The empty junk.ttf has no face, so it gets neither.
TEST_F(FTFontReport, ListsEveryBlockOfEveryFontThatOpens) {
    texttest::CopyFontTo(texttest::kSansMono, system_ / "Mono.ttf");
    Touch(system_ / "junk.ttf");
    FTTextRenderer::SetSystemFontFolderForTests(FolderOf(system_.path()));
    const auto report = out_ / "report";
    Touch(report / "stale.txt");
    ASSERT_TRUE(FTTextRenderer::dumpFonts(UNI::String(report.string())));

    EXPECT_FALSE(std::filesystem::exists(report / "stale.txt"));
    EXPECT_FALSE(std::filesystem::exists(report / "junk.ttf"));
    EXPECT_FALSE(std::filesystem::exists(report / "junk.ttf.info"));
    EXPECT_EQ(std::filesystem::file_size(report / "Mono.ttf"),
              std::filesystem::file_size(texttest::kSansMono));
    std::ifstream in(report / "Mono.ttf.info");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u * kUnicodeRangeCount);
    // DejaVu Sans Mono maps every printable ASCII character but not DEL.
    EXPECT_EQ(lines[0], "Basic Latin 32 127");
    EXPECT_EQ(lines[1], "supported 95 chars out of 96");
    EXPECT_EQ(lines[2], "unsupported  127");
    // The last block spans 917504 to 917631, which is 128 characters, and its count line is the
    // one after its heading.
    EXPECT_EQ(lines[3 * (kUnicodeRangeCount - 1)], "Tags 917504 917631");
    EXPECT_EQ(lines[3 * kUnicodeRangeCount - 2], "supported 0 chars out of 128");
}

TEST_F(FTFontReport, MissingSystemFolderLeavesAnEmptyReportFolder) {
    FTTextRenderer::SetSystemFontFolderForTests(FolderOf(system_.path() / "absent"));
    const auto report = out_ / "report";
    ASSERT_TRUE(FTTextRenderer::dumpFonts(UNI::String(report.string())));
    EXPECT_TRUE(std::filesystem::is_directory(report));
    EXPECT_TRUE(std::filesystem::is_empty(report));
    // A dump clears its target folder first, so the root must be refused, as is an empty path.
    EXPECT_FALSE(FTTextRenderer::dumpFonts(UNI::String("/")));
    EXPECT_FALSE(FTTextRenderer::dumpFonts(UNI::String()));
}

}  // namespace
}  // namespace Orvane
