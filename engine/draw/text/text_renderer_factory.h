#pragma once
// Chooses and builds the text renderer of a 2D engine: the FreeType renderer
// over the font folders, or, when no regular TrueType font opens, the renderer
// of the built-in bitmap fonts. The caller owns the result.

#include <vector>

#include "engine/draw/text/text_renderer.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

class FTTextRenderer;
class GLTextRenderer;

class TextRendererFactory {
public:
    using PixelFormat = Velmarsh::Daz::Image::PixelFormat;

    // The FreeType renderer over fontFolder (when not empty) followed by the
    // folder of the copied system fonts; the bitmap renderer when that has no
    // regular font. Null only when neither can be built.
    static TextRenderer* CreateTextRenderer(const UNI::String& fontFolder, int scale,
                                            PixelFormat pixelFormat, Orv2DEnginePalette* palette);
    // Null when the regular family does not open; a missing bold or CJK font
    // is reported on standard output and leaves those slots empty.
    static FTTextRenderer* CreateFreeType(const std::vector<UNI::String>& fontFolders,
                                          const UNI::String& regularFamily,
                                          const UNI::String& cjkFamily, int scale,
                                          PixelFormat pixelFormat, Orv2DEnginePalette* palette);
    static GLTextRenderer* CreateGL(int scale, PixelFormat pixelFormat,
                                    Orv2DEnginePalette* palette);
    // Picks for each writing system the font file of the folder that covers
    // it best.
    static FTTextRenderer* CreateFreeTypeAutoMatch(const UNI::String& fontFolder, int scale,
                                                   PixelFormat pixelFormat,
                                                   Orv2DEnginePalette* palette);

    // Where the factory's reports of missing fonts go (one line each, without
    // a newline); none by default, since the engine never prints. Set it
    // before engines are built.
    using MessageHandler = void (*)(const char* message);
    static void SetMessageHandler(MessageHandler handler);
};

class FactoryUtility {
public:
    struct Params {
        std::vector<UNI::String> fontFolders;  // each ending with "/"
        UNI::String regularFontName;
        UNI::String cjkFontName;
    };

    // The copied system fonts' folder (the private per-user temporary folder
    // + "OrvFonts/", none when there is no private folder) and the default
    // families. The first call of the process copies the system fonts "ArialMT"
    // and "Arial-BoldMT" there as "ArialMT.ttf" and "ArialMT-Bold.ttf"; the
    // copy runs once per process even when several threads ask at once.
    static Params GetParams();

    // Writes the system font of a PostScript name as an OpenType file
    // folder + "/" + fileName (through a temporary renamed onto it) from the
    // font's tables: a fresh table directory with searchRange, entrySelector,
    // rangeShift and checksums computed, each table padded with zeros to four
    // bytes. False when the font is unknown, fileName is not a plain file
    // name, or the file cannot be written.
    static bool CopyFont(const UNI::String& folder, const char* postScriptName,
                         const char* fileName);

    // For tests (draw test-support library): lets the next GetParams copy the
    // system fonts again.
    static void ResetFontCopyForTests();
};

}  // namespace Orvane
