// The text renderer factory: the copied system fonts, the choice between the
// FreeType and the bitmap renderer, and the automatic match of font files.

#include "engine/draw/text/text_renderer_factory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/draw/text/ft_font_handler.h"
#include "engine/draw/text/ft_text_renderer.h"
#include "engine/draw/text/gl_text_renderer.h"
#include "engine/draw/text/tests/text_test_fonts.h"
#include "engine/draw/text/text_renderer_factory_internal.h"
#include "host/fonts/host_font_lookup.h"
#include "tests/support/temp_dir.h"

// The factory finds the system fonts through fontconfig, which loses a few
// hundred bytes while it loads its configuration; that is its leak, not
// ours, so the leak checker is told to pass over it.
extern "C" __attribute__((used)) const char* __lsan_default_suppressions() {
    // The leak checker finds this function by its C name, and the attribute keeps it in the
    // program although nothing here calls it.
    return "leak:libfontconfig.so\n";
}

namespace Orvane {
namespace {

using WS = Gr2D_FontWritingSystem;
using PF = Velmarsh::Daz::Image::PixelFormat;
namespace fs = std::filesystem;

// Sfnt numbers are big-endian. Each byte is widened before the shift, since a byte of 0x80 or more
// shifted by 24 would not fit a signed int. Nothing checks the range, so callers assert the size
// first.
uint32_t Be32(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(b[at]) << 24 | static_cast<uint32_t>(b[at + 1]) << 16 |
           static_cast<uint32_t>(b[at + 2]) << 8 | b[at + 3];
}
uint32_t Be16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(b[at]) << 8 | b[at + 1];
}

// A file that cannot be opened gives an empty vector, so callers check the size before reading
// fields.
std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Returns -1 when FreeType cannot open the file, so a result above zero also shows that the font
// is readable. The face needs no release of its own, because FT_Done_FreeType frees the faces of
// its library.
long GlyphCount(const std::string& path) {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    long count = -1;
    if (FT_Init_FreeType(&library) == 0) {
        if (FT_New_Face(library, path.c_str(), 0, &face) == 0) count = face->num_glyphs;
        FT_Done_FreeType(library);
    }
    return count;
}

// An empty slot and a handler of another type both give an empty string. The raw pointer stays
// valid because the renderer's slot holds the handler.
std::string PathOf(const TextRenderer& renderer, WS ws, bool bold) {
    const auto* handler = dynamic_cast<const FTFontHandler*>(renderer.slotHandler(ws, bold).get());
    return handler != nullptr ? std::string(handler->path().cString()) : std::string();
}

std::vector<std::string> gMessages;
// A plain function has no state of its own, so the messages go to a global that SetUp clears
// before each case.
void Capture(const char* message) { gMessages.emplace_back(message); }

TEST(SfntLayout, HeaderFieldsFollowTheTableCount) {
    struct Case {
        size_t tables;
        uint32_t searchRange, entrySelector, rangeShift;
    };
    // With p the largest power of two not above the table count n, the fields are 16p, log2 p and
    // 16n - 16p. For n = 5, p is 4, which gives 64, 2 and 80 - 64 = 16.
    const Case kCases[] = {{1, 16, 0, 0}, {4, 64, 2, 0}, {5, 64, 2, 16}, {17, 256, 4, 16}};
    for (const Case& c : kCases) {
        std::vector<host::FontTable> tables(c.tables);
        // The tags are distinct and rising, and the tables have no bytes, so the result is just
        // the 12-byte header and one 16-byte entry per table.
        for (size_t i = 0; i < c.tables; ++i)
            tables[i].tag = 0x61616161u + static_cast<uint32_t>(i);
        const auto sfnt = FactoryInternal::BuildSfnt(tables);
        ASSERT_EQ(sfnt.size(), 12 + 16 * c.tables);
        EXPECT_EQ(Be32(sfnt, 0), 0x00010000u);
        EXPECT_EQ(Be16(sfnt, 4), c.tables);
        EXPECT_EQ(Be16(sfnt, 6), c.searchRange) << c.tables;
        EXPECT_EQ(Be16(sfnt, 8), c.entrySelector) << c.tables;
        EXPECT_EQ(Be16(sfnt, 10), c.rangeShift) << c.tables;
    }
    // No tables means no font at all, not a bare header.
    EXPECT_TRUE(FactoryInternal::BuildSfnt({}).empty());
}

TEST(SfntLayout, TablesArePaddedAndSummedAsWords) {
    std::vector<host::FontTable> tables(2);
    tables[0].tag = 0x43464620u;  // 'CFF '
    tables[0].bytes = {0x01, 0x02, 0x03, 0x04, 0x05};
    tables[1].tag = 0x68656164u;  // 'head'
    tables[1].bytes = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x02};
    const auto sfnt = FactoryInternal::BuildSfnt(tables);
    // Header 12, two entries 32, then 5 bytes padded to 8 and 8 bytes that need no padding: 60 in
    // all.
    ASSERT_EQ(sfnt.size(), 12u + 32u + 8u + 8u);
    EXPECT_EQ(Be32(sfnt, 0), 0x4F54544Fu);  // "OTTO" for a CFF font
    // First entry: tag, checksum 0x01020304 + 0x05000000, offset 44, length 5.
    EXPECT_EQ(Be32(sfnt, 12), 0x43464620u);
    EXPECT_EQ(Be32(sfnt, 16), 0x06020304u);
    EXPECT_EQ(Be32(sfnt, 20), 44u);
    EXPECT_EQ(Be32(sfnt, 24), 5u);
    // The fifth byte is the last of the data; the bytes after it up to the next word are zero.
    EXPECT_EQ(sfnt[44 + 4], 0x05);
    EXPECT_EQ(sfnt[44 + 5], 0x00);
    EXPECT_EQ(sfnt[44 + 7], 0x00);
    // Second entry: the sum wraps modulo 2^32; it starts at the next multiple
    // of four.
    EXPECT_EQ(Be32(sfnt, 32), 1u);
    // The first table starts at 44 and takes 8 bytes with its padding, so the second starts at 52.
    EXPECT_EQ(Be32(sfnt, 36), 52u);
    // 0xFFFFFFFF + 2 wraps to the checksum 1. The recorded length is that of the data, without
    // padding.
    EXPECT_EQ(Be32(sfnt, 40), 8u);
}

// Each case gets a TMPDIR of its own, so the private folder and its copies
// are the test's, and the once-a-process copy is allowed again.
class FactoryFonts : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("TMPDIR");
        hadTmpdir_ = old != nullptr;
        // The value is copied because a later setenv may invalidate the pointer that getenv
        // returned.
        if (hadTmpdir_) oldTmpdir_ = old;
        ::setenv("TMPDIR", tmp_.path().c_str(), 1);
        FactoryUtility::ResetFontCopyForTests();
        gMessages.clear();
        TextRendererFactory::SetMessageHandler(Capture);
    }
    // An unset TMPDIR is restored as unset, not as an empty string. The copy flag is cleared again
    // so that a later case does not take this case's deleted folder for a finished copy.
    void TearDown() override {
        TextRendererFactory::SetMessageHandler(nullptr);
        if (hadTmpdir_)
            ::setenv("TMPDIR", oldTmpdir_.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        FactoryUtility::ResetFontCopyForTests();
    }
    fs::path FontsFolder() const {
        // This spells out the path the factory is expected to use, with the effective user id in
        // the folder name. The tests build it themselves so that they can check the factory's
        // answer against it.
        return tmp_.path() / ("quenmar-" + std::to_string(::geteuid())) / "OrvFonts";
    }
    // A TMPDIR whose per-user folder is open to others: no private folder.
    void SharedTmpdirOnly() {
        const fs::path shared = tmp_.path() / ("quenmar-" + std::to_string(::geteuid()));
        // The mode is set in a separate step because the umask would trim the one given at
        // creation. Call this before the first GetParams of a case, or the factory will already
        // have made its private folder.
        fs::create_directories(shared);
        ::chmod(shared.c_str(), 0777);
    }

    // The factory's private folder goes under tmp_, while fonts_ holds the files a case provides
    // itself.
    testsupport::TempDir tmp_;
    testsupport::TempDir fonts_;

private:
    bool hadTmpdir_ = false;
    std::string oldTmpdir_;
};

TEST_F(FactoryFonts, CopyFontWritesAnSfntFreeTypeReopens) {
    const auto face = host::FindFontByPostScriptName("ArialMT");
    ASSERT_TRUE(face.has_value());
    ASSERT_TRUE(
        FactoryUtility::CopyFont(UNI::String(fonts_.path().string()), "ArialMT", "Copy.ttf"));
    const auto bytes = ReadBytes(fonts_ / "Copy.ttf");
    ASSERT_GE(bytes.size(), 12u);
    // The table count is at offset 4 of the header. It must be above zero for the loop below to
    // find a power of two not above it.
    const uint32_t n = Be16(bytes, 4);
    ASSERT_GT(n, 0u);
    ASSERT_GE(bytes.size(), 12u + 16u * n);
    uint32_t power = 1;
    while (power * 2 <= n) power *= 2;
    EXPECT_EQ(Be16(bytes, 6), 16 * power);
    EXPECT_EQ(Be16(bytes, 10), 16 * n - 16 * power);
    for (uint32_t i = 0; i < n; ++i) {
        // Each 16-byte entry holds tag, checksum, offset and length, in that order.
        const size_t entry = 12 + 16 * i;
        const uint32_t offset = Be32(bytes, entry + 8);
        const uint32_t length = Be32(bytes, entry + 12);
        ASSERT_EQ(offset % 4, 0u);
        // Rounds up to a multiple of four, so a length of 5 becomes 8. The checksum covers the
        // padding too, which the last loop requires to be zero.
        const uint32_t padded = (length + 3) & ~3u;
        // The sum is done in size_t so that a large offset cannot wrap in 32 bits and pass the
        // test.
        ASSERT_LE(size_t{offset} + padded, bytes.size());
        uint32_t sum = 0;
        for (uint32_t k = 0; k < padded; k += 4) sum += Be32(bytes, offset + k);
        EXPECT_EQ(Be32(bytes, entry + 4), sum) << i;
        for (uint32_t k = length; k < padded; ++k) EXPECT_EQ(bytes[offset + k], 0) << i;
    }
    // The copy must open with as many glyphs as the source. The next check rules out that both
    // failed to open, which would compare -1 with -1.
    EXPECT_EQ(GlyphCount((fonts_ / "Copy.ttf").string()), GlyphCount(face->path));
    EXPECT_GT(GlyphCount(face->path), 0);
}

TEST_F(FactoryFonts, CopyFontRefusesUnknownFontsAndPathNames) {
    const UNI::String folder(fonts_.path().string());
    EXPECT_FALSE(FactoryUtility::CopyFont(folder, "NoSuchFont-Anywhere", "x.ttf"));
    EXPECT_FALSE(FactoryUtility::CopyFont(folder, "ArialMT", "../escape.ttf"));
    EXPECT_FALSE(FactoryUtility::CopyFont(folder, "ArialMT", ".."));
    EXPECT_FALSE(FactoryUtility::CopyFont(folder, "ArialMT", ""));
    EXPECT_FALSE(FactoryUtility::CopyFont(folder, nullptr, "x.ttf"));
    // A missing target folder is a failure; CopyFont does not create it.
    EXPECT_FALSE(
        FactoryUtility::CopyFont(UNI::String((fonts_ / "absent").string()), "ArialMT", "x.ttf"));
    // None of the refusals may leave a partial or temporary file, either here or, for the name
    // with "..", in the parent folder.
    EXPECT_TRUE(fs::is_empty(fonts_.path()));
    EXPECT_FALSE(fs::exists(fonts_.path().parent_path() / "escape.ttf"));
}

TEST_F(FactoryFonts, ParamsCopyTheSystemFontsOncePerProcessIntoAPrivateFolder) {
    const auto params = FactoryUtility::GetParams();
    ASSERT_EQ(params.fontFolders.size(), 1u);
    // The folder is handed out with a trailing slash.
    EXPECT_EQ(std::string(params.fontFolders[0].cString()), FontsFolder().string() + "/");
    EXPECT_STREQ(params.regularFontName.cString(), "ArialMT");
    EXPECT_STREQ(params.cjkFontName.cString(), "ArialMT");
    struct stat st {};
    // lstat does not follow links, so the mode belongs to the entry itself. Only the owner may
    // have access.
    ASSERT_EQ(::lstat(FontsFolder().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_GT(GlyphCount((FontsFolder() / "ArialMT.ttf").string()), 0);
    EXPECT_GT(GlyphCount((FontsFolder() / "ArialMT-Bold.ttf").string()), 0);
    for (const auto& entry : fs::directory_iterator(FontsFolder()))
        EXPECT_EQ(entry.path().extension(), ".ttf") << entry.path();  // no temporaries left

    // Deleting a copy shows whether the second call copies again: it must not, yet it still
    // returns the folder.
    fs::remove(FontsFolder() / "ArialMT.ttf");
    const auto again = FactoryUtility::GetParams();
    EXPECT_EQ(again.fontFolders.size(), 1u);
    EXPECT_FALSE(fs::exists(FontsFolder() / "ArialMT.ttf"));
}

TEST_F(FactoryFonts, ConcurrentFirstCallsCopyOnce) {
    std::vector<std::thread> threads;
    // Each thread writes an element of its own, so the vector needs no lock, and it is read only
    // after the joins.
    std::vector<size_t> folders(8, 0);
    for (size_t i = 0; i < folders.size(); ++i)
        threads.emplace_back(
            [&folders, i] { folders[i] = FactoryUtility::GetParams().fontFolders.size(); });
    for (auto& t : threads) t.join();
    // Callers that arrive while another thread is copying must get the folder too.
    for (size_t n : folders) EXPECT_EQ(n, 1u);
    EXPECT_GT(GlyphCount((FontsFolder() / "ArialMT.ttf").string()), 0);
}

TEST_F(FactoryFonts, NoPrivateFolderCopiesNothing) {
    // A per-user folder open to others is refused, so GetParams returns no folder and creates
    // nothing inside it.
    SharedTmpdirOnly();
    const auto params = FactoryUtility::GetParams();
    EXPECT_TRUE(params.fontFolders.empty());
    EXPECT_FALSE(fs::exists(FontsFolder()));
    // Without fonts anywhere the bitmap renderer stands in.
    std::unique_ptr<TextRenderer> renderer(
        TextRendererFactory::CreateTextRenderer(UNI::String(), 1, PF::Argb8888, nullptr));
    ASSERT_NE(renderer, nullptr);
    EXPECT_NE(dynamic_cast<GLTextRenderer*>(renderer.get()), nullptr);
}

TEST_F(FactoryFonts, MissingRegularFontFallsBackToBitmapFonts) {
    SharedTmpdirOnly();
    // The only file belongs to another family, so the search for ArialMT finds nothing.
    texttest::Touch(fonts_ / "Other-Regular.ttf");
    std::unique_ptr<TextRenderer> renderer(TextRendererFactory::CreateTextRenderer(
        texttest::FolderOf(fonts_.path()), 2, PF::Rgb565, nullptr));
    ASSERT_NE(renderer, nullptr);
    auto* gl = dynamic_cast<GLTextRenderer*>(renderer.get());
    ASSERT_NE(gl, nullptr);
    // Scale and pixel format must survive the fallback, and both Latin slots must be filled
    // without a call from the test.
    EXPECT_EQ(gl->scale(), 2);
    EXPECT_EQ(gl->pixelFormat(), PF::Rgb565);
    EXPECT_NE(gl->slotHandler(WS::Latin, false), nullptr);
    EXPECT_NE(gl->slotHandler(WS::Latin, true), nullptr);
    // The missing regular font ends the FreeType attempt, so it is the only message.
    ASSERT_EQ(gMessages.size(), 1u);
    EXPECT_EQ(gMessages[0],
              "OrvTextRenderer::CreateFreeType - Regular FONT not avaiable (ArialMT)!");
}

TEST_F(FactoryFonts, CopiedSystemFontsMakeAFreeTypeRenderer) {
    std::unique_ptr<TextRenderer> renderer(
        TextRendererFactory::CreateTextRenderer(UNI::String(), 1, PF::Argb8888, nullptr));
    auto* ft = dynamic_cast<FTTextRenderer*>(renderer.get());
    ASSERT_NE(ft, nullptr);
    EXPECT_STREQ(ft->defaultFontName(), "ArialMT");
    const std::string folder = FontsFolder().string() + "/";
    EXPECT_EQ(PathOf(*ft, WS::Latin, false), folder + "ArialMT.ttf");
    EXPECT_EQ(PathOf(*ft, WS::Latin, true), folder + "ArialMT-Bold.ttf");
    // The default CJK name is ArialMT as well, so this slot opens the same file as the Latin one.
    EXPECT_EQ(PathOf(*ft, WS::CJK, false), folder + "ArialMT.ttf");
    // The handlers themselves are compared, not their paths: Greek and Cyrillic share those of
    // Latin.
    EXPECT_EQ(ft->slotHandler(WS::Greek, true), ft->slotHandler(WS::Latin, true));
    EXPECT_EQ(ft->slotHandler(WS::Cyrillic, false), ft->slotHandler(WS::Latin, false));
    EXPECT_EQ(ft->slotHandler(WS::None, false), nullptr);
    EXPECT_TRUE(gMessages.empty());
    RendererProperties p;
    p.attrib.height = 12;
    EXPECT_GT(ft->textWidth("Harbour", p), 0);
}

TEST_F(FactoryFonts, OwnFolderWinsOverTheCopies) {
    // The file holds another typeface under the expected name, so the match goes by file name and
    // not by the font's contents.
    texttest::CopyFontTo(texttest::kSansMono, fonts_ / "ArialMT.ttf");
    std::unique_ptr<TextRenderer> renderer(TextRendererFactory::CreateTextRenderer(
        UNI::String(fonts_.path().string()), 1, PF::Argb8888, nullptr));
    ASSERT_NE(dynamic_cast<FTTextRenderer*>(renderer.get()), nullptr);
    EXPECT_EQ(PathOf(*renderer, WS::Latin, false), (fonts_ / "ArialMT.ttf").string());
    // Completing the family there made its bold a copy of the same file.
    EXPECT_EQ(PathOf(*renderer, WS::Latin, true), (fonts_ / "ArialMT.ttf").string());
}

TEST_F(FactoryFonts, MissingBoldAndCjkAreReportedAndLeftEmpty) {
    texttest::CopyFontTo(texttest::kSans, fonts_ / "Sans-Regular.ttf");
    std::unique_ptr<FTTextRenderer> renderer(TextRendererFactory::CreateFreeType(
        {texttest::FolderOf(fonts_.path())}, UNI::String("Sans"), UNI::String("Han"), 1,
        PF::Argb8888, nullptr));
    ASSERT_NE(renderer, nullptr);
    // Sans is completed to a bold copy of its regular file; Han does not exist.
    EXPECT_NE(renderer->slotHandler(WS::Latin, true), nullptr);
    // A missing CJK font costs one message and an empty slot, but the renderer is still made.
    EXPECT_EQ(renderer->slotHandler(WS::CJK, false), nullptr);
    ASSERT_EQ(gMessages.size(), 1u);
    EXPECT_EQ(gMessages[0],
              "OrvTextRenderer::CreateFreeType - CJK FONT not available (file name: Han)!");
    // Without the regular font there is no renderer. CreateFreeType returns null and leaves the
    // bitmap fallback to CreateTextRenderer.
    EXPECT_EQ(TextRendererFactory::CreateFreeType({texttest::FolderOf(fonts_.path())},
                                                  UNI::String("None"), UNI::String("Sans"), 1,
                                                  PF::Argb8888, nullptr),
              nullptr);
}

TEST_F(FactoryFonts, CreateGLGivesTheBitmapRenderer) {
    std::unique_ptr<GLTextRenderer> renderer(
        TextRendererFactory::CreateGL(1, PF::Indexed8, nullptr));
    ASSERT_NE(renderer, nullptr);
    RendererProperties p;
    p.attrib.height = 11;
    // Two cells of 6 at height 11. The width is not zero, so CreateGL has already registered the
    // Latin fonts.
    EXPECT_EQ(renderer->textWidth("12", p), 12);
}

TEST_F(FactoryFonts, AutoMatchPicksTheBestCoveringFiles) {
    texttest::CopyFontTo(texttest::kSans, fonts_ / "Sans-Regular.ttf");
    texttest::CopyFontTo(texttest::kSansMono, fonts_ / "Mono-Bold.ttf");
    texttest::CopyFontTo(texttest::kSans, fonts_ / "Vague.ttf");  // neither Bold nor Regular
    // A file that is no font must be passed over, although its name says Regular.
    texttest::Touch(fonts_ / "broken-Regular.ttf");
    std::unique_ptr<FTTextRenderer> renderer(TextRendererFactory::CreateFreeTypeAutoMatch(
        UNI::String(fonts_.path().string()), 1, PF::Argb8888, nullptr));
    ASSERT_NE(renderer, nullptr);
    // DejaVu Sans covers more of every writing system than DejaVu Sans Mono;
    // Vague.ttf has the same counts but comes later, so it never replaces it.
    const std::string regular = (fonts_ / "Sans-Regular.ttf").string();
    for (WS ws : {WS::Latin, WS::Greek, WS::Cyrillic}) {
        // Mono-Bold.ttf is the only file named Bold, yet it does not win the bold slot below.
        EXPECT_EQ(PathOf(*renderer, ws, false), regular) << static_cast<int>(ws);
        // The bold slot is filled from the same family: its bold copy.
        EXPECT_EQ(PathOf(*renderer, ws, true), regular) << static_cast<int>(ws);
    }
    EXPECT_EQ(renderer->slotHandler(WS::None, false), nullptr);
    EXPECT_TRUE(gMessages.empty());
}

}  // namespace
}  // namespace Orvane
