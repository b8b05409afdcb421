#pragma once
// The FreeType text renderer: draws the TrueType fonts of its font folders.
// At construction every ".ttf" file of the folders becomes a font entry of a
// family (the file's base name up to its last "-") and a type (Bold when the
// name contains "Bold", else Regular when it contains "Regular", else
// unstyled); the first file of a family and type wins, earlier folders
// first. Each family is then completed to all three types with copies of the
// entries it has. Entries double as named fonts, at most five of which stay
// open at once.
//
// Characters are routed per code point to the font of their writing system
// (or all to one named font), measured with FreeType's outlines and drawn
// from its rendered glyphs, plain, outlined or shadowed, one-bit or
// anti-aliased on formats with alpha.

#include <memory>
#include <vector>

#include "engine/draw/text/text_renderer.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

class FTFontHandler;
struct FTSmallBitmap;

class FTTextRenderer : public TextRenderer {
public:
    class Impl;

    // Each folder ends with "/"; a folder that does not exist adds nothing.
    FTTextRenderer(const std::vector<UNI::String>& fontFolders, const UNI::String& defaultFamily,
                   int32_t scale, PixelFormat pixelFormat, Orv2DEnginePalette* palette);
    ~FTTextRenderer() override;

    const char* defaultFontName() const override;
    int fontNames(const char** out) const override;
    bool createFontHandler(Gr2D_FontWritingSystem writingSystem, const char* family,
                           Gr2D_FontType type) override;
    void getFontMetrics(Gr2D_FontWritingSystem writingSystem, const RendererProperties& properties,
                        FontMetrics* metrics) override;
    int textWidth(const char* text, const RendererProperties& properties) override;
    void textKernings(const char* text, const RendererProperties& properties,
                      Gr2D_KernInfo* list) override;
    void glyphMetrics(const char* text, const RendererProperties& properties,
                      Gr2D_GlyphInfo* records) override;
    int fontEntryId(const char* family, const Gr2D_FontAttrib& attrib) override;
    int renderText(GR_CONTEXT* context, const char* text,
                   const RendererProperties& properties) override;
    void writingSystemsSupport(const char* fontPath, WritingSystemSupportInfo* records,
                               int* count) override;
    // Formats 7, 8, 10, 11 and 12: those with alpha whose pixels the
    // anti-aliased writer knows.
    bool isAntialiasingSupported() const override;

    // The handler of a named font entry, opened on first use; a sixth open
    // named font closes the one opened longest ago. Null for an id that is
    // no entry. The handler may be unusable (its file did not open).
    std::shared_ptr<FTFontHandler> getNamedFontHandler(const RendererProperties& properties);

    // The family a font file is registered under; empty when none.
    UNI::String familyOfPath(const UNI::String& path) const;

    // The font coverage report: empties and recreates folder, then for every
    // font of the system font folder that opens, copies it into folder and
    // writes beside it "<name>.info", listing per Unicode block how many of
    // its code points the font covers and which it lacks. The system font
    // folder is "/system/fonts/", which Linux lacks; the report folder then
    // stays empty. False when folder cannot be recreated.
    static bool dumpFonts(const UNI::String& folder);

    // For tests (draw test-support library): points dumpFonts at another
    // system font folder (ending with "/"); an empty folder restores the
    // default. Whether a named font entry is open now.
    static void SetSystemFontFolderForTests(const UNI::String& folder);
    bool IsNamedFontOpenForTests(int entryId) const;
    // The file of a font entry; empty for an id that is no entry.
    UNI::String EntryPathForTests(int entryId) const;

private:
    struct Walk;
    std::shared_ptr<FTFontHandler> updateFontForChar(uint32_t codePoint, int32_t baseSize,
                                                     const RendererProperties& properties,
                                                     Walk& walk);

    std::unique_ptr<Impl> impl_;
};

}  // namespace Orvane
