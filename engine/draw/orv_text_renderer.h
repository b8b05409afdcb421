#pragma once
// The engine's text adaptor: the layer between a 2D engine and its text
// renderer. It keeps the process-wide registry of font properties, whose ids
// are the font numbers that the engine's callers pass with every text, knows
// the writing system whose font answers the metrics, splits text into lines,
// places them by the engine's alignment and draws rotated text through a
// temporary image.
//
// The registry and the writing system are shared by every adaptor of the
// process and guarded by one mutex: engines draw on the drawing thread, the
// weather drawer and auto-routing at once. A drawing works on a copy of the
// properties taken under the mutex, and no renderer is called while it is
// held. The renderer itself belongs to this adaptor's engine and is used by
// one thread at a time.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/draw/orv_2d_engine_types.h"
#include "engine/draw/text/text_renderer.h"
#include "engine/platform/uni/uni_string.h"

struct GR_CONTEXT;

namespace Orvane {

class Orv2DEnginePalette;

// One line of a text and its offset from the pen in logical pixels (y up).
struct LINE_OFFSET {
    UNI::String text;
    int32_t dx;
    int32_t dy;
};

class OrvTextRenderer {
public:
    using PixelFormat = Velmarsh::Daz::Image::PixelFormat;

    // Builds the renderer with the text renderer factory; the adaptor holds
    // none when no renderer can be built, and then measures nothing and
    // draws nothing.
    OrvTextRenderer(const UNI::String& fontFolder, int scale, PixelFormat pixelFormat,
                    Orv2DEnginePalette* palette);
    ~OrvTextRenderer();

    OrvTextRenderer(const OrvTextRenderer&) = delete;
    OrvTextRenderer& operator=(const OrvTextRenderer&) = delete;

    // The writing system whose font gives GetFontInfo and GetTextInfo their
    // metrics. True at once for the current one and for Latin; CJK needs
    // folder + "unifont.ttf", Cyrillic and Greek folder + "DejaVuSans.ttf";
    // None and unknown values are refused. On refusal nothing changes.
    static bool SetWritingSystem(const UNI::String& folder, Gr2D_FontWritingSystem writingSystem);
    static Gr2D_FontWritingSystem WritingSystem();

    Gr2D_Alignment Alignment() const { return mAlignment; }
    void SetAlignment(Gr2D_Alignment alignment) { mAlignment = alignment; }

    const char* GetDefaultFontName() const;
    int GetFontNames(const char** out) const;

    // Registers attributes (choosing fonts by writing system) and answers
    // their id; identical properties share one counted id.
    uint32_t AddFontAttrib(const Gr2D_FontAttrib& attrib);
    // The same for a named font of the renderer; -1 when it has none of that
    // family and type.
    int AddNamedFontAttrib(const char* family, const Gr2D_FontAttrib& attrib);
    static uint32_t AddFontProperties(const RendererProperties& properties);
    // False for an id not registered; otherwise one reference fewer, and the
    // entry leaves the registry with its last one.
    static bool RemoveFontAttrib(uint32_t id);

    // False for an id not registered (out untouched).
    bool GetFontInfo(uint32_t id, Gr2D_Font& out) const;
    bool GetTextInfo(uint32_t id, const UNI::String& text, Gr2D_Font& out) const;
    // -1 for an id not registered, else 0. The arrays belong to the caller
    // (TextRenderer says how many records they must hold).
    int GetKernInfo(uint32_t id, const char* text, Gr2D_KernInfo* list) const;
    int GetGlyphInfo(uint32_t id, const char* text, Gr2D_GlyphInfo* records) const;

    static void SetFontAntialiasingEnabled(uint32_t id, bool enabled);
    static bool IsFontAntialiasingEnabled(uint32_t id);
    bool IsFontAntialiasingSupported() const;
    static bool SetFontStyle(uint32_t id, Gr2D_FontStyle style);
    static bool SetFontType(uint32_t id, Gr2D_FontType type);

    // While it lives, this thread measures and draws the font in another
    // style; the registry and every other thread keep the registered one.
    // The registry is shared by all drawing threads, so a style set there for
    // a moment (the halo of the labels over tide and current icons) would
    // reach the soundings a tile drawing prints meanwhile in the same font.
    class ThreadFontStyle {
    public:
        ThreadFontStyle(uint32_t id, Gr2D_FontStyle style);
        ~ThreadFontStyle();
        ThreadFontStyle(const ThreadFontStyle&) = delete;
        ThreadFontStyle& operator=(const ThreadFontStyle&) = delete;

    private:
        uint32_t mId;
    };

    bool SetTextColor(uint32_t colour);
    bool SetOutLineColor(uint32_t colour);

    // The lines of text, last line first, with their offsets for alignment.
    std::vector<LINE_OFFSET> GetLinesOffset(const UNI::String& text, uint32_t id,
                                            Gr2D_Alignment alignment) const;

    // Draws text at the context's pen. False, with nothing drawn, when the
    // text box lies wholly outside the context's clip area, the id is not
    // registered, there is no renderer, or rotated text is asked of a frame
    // that is not 8 or 16 bits per pixel (or of a 16-bit format without a
    // key colour).
    bool RenderText(GR_CONTEXT* context, const UNI::String& text, uint32_t id);

    TextRenderer* Renderer() const { return Made(); }

private:
    TextRenderer* Made() const;

    Gr2D_Alignment mAlignment = kGr2D_AlignDefault;
    // The maker in place when this adaptor was made builds its renderer.
    TextRenderer* (*mMaker)(const UNI::String& fontFolder, int scale, PixelFormat pixelFormat,
                            Orv2DEnginePalette* palette);
    UNI::String mFontFolder;
    int mScale;
    PixelFormat mPixelFormat;
    Orv2DEnginePalette* mPalette;
    // Colours set before the renderer is built, given to it when it is.
    std::optional<uint32_t> mTextColour;
    std::optional<uint32_t> mOutlineColour;
    mutable bool mMade = false;
    mutable std::unique_ptr<TextRenderer> mRenderer;
};

}  // namespace Orvane
