#pragma once
// The 2D raster engine: draws into one frame buffer of one pixel format
// through the chart library's raster primitives, keeping the current colour,
// pen, line style, fill pattern, clip rectangles, transparency and a rotation
// context. Every area, line, symbol and label of a chart redraw goes through
// one. Text is forwarded to the engine's text adaptor (OrvTextRenderer).
//
// Coordinates are logical pixels, y upwards from the frame's bottom row; the
// engine multiplies them by its scale factor (1, or 2 on double-density
// screens). Results are the codes of orv_2d_engine_types.h: kGr2D_Ok, or a
// small failure number; a few operations answer a count or 0 as noted.
//
// An engine takes no locks: one engine is used by one thread at a time. The
// resource folder, the bitmap-file registrations and the raster library's
// bitmap and pattern tables are process-wide and written at set-up, before
// drawing threads use them.

#include <cstdint>
#include <vector>

#include "engine/draw/orv_2d_engine_types.h"
#include "engine/draw/text/gr2d_text_types.h"
#include "engine/mapdb/image/pixel_format.h"
#include "engine/platform/thread/utl_pimpl.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

namespace Detail {
class Orv2DEngineImpl;
}

class Orv2DEngine : public Velmarsh::UTL::Pimpl<Detail::Orv2DEngineImpl> {
public:
    using PixelFormat = Velmarsh::Daz::Image::PixelFormat;

    // The drawing calls and the state a drawing sets are virtual: the
    // portrayal draws through Orv2DEngine*, so a test can hand its renderers
    // an engine that records the calls (and still draws) and check the rules
    // on the calls rather than on pixels.

    // A width or height of 0 builds a size-less engine: only the colour and
    // palette setters work until SetFrameBuffer gives it a frame. A null
    // frame makes the engine allocate (and later free) its own.
    Orv2DEngine(int width, int height, void* frame, PixelFormat format, Gr2D_Config config,
                int scale);
    ~Orv2DEngine() override;

    // Process-wide. Root folder of bitmaps and fonts (ending with a
    // separator), whether fonts lie under it, and whether bitmaps and fonts
    // lie in "bitmaps/" and "fonts/" rather than in the root itself.
    static void SystemResourcePath(const char* path, bool containsFonts, bool hasSubfolders);

    // The writing system whose font gives the text metrics, checked against
    // the engines' font folder (OrvTextRenderer::SetWritingSystem): true at
    // once for the current one and for Latin; CJK needs "unifont.ttf", the
    // other scripts "DejaVuSans.ttf"; None is refused.
    static bool SetWritingSystem(Gr2D_FontWritingSystem writingSystem);

    // Counted power-up of the engine's link to the global settings: while
    // up, the writing system follows the interface language's script and a
    // script without its font is refused to the settings. The first PowerUp
    // subscribes, the matching last PowerDown unsubscribes (never from
    // inside a settings handler).
    static void PowerUp();
    static void PowerDown();

    // Frame. SetFrameBuffer answers 0 (and changes nothing) for a zero size.
    uint32_t SetFrameBuffer(int width, int height, void* frame, int scale);
    // Shrinks within the memory: 2 when larger than the requested size.
    uint32_t Resize(int width, int height);
    // Device pixels: width in the low half, height in the high half.
    uint64_t GetSize() const;
    bool IsTransformationEnabled() const { return false; }
    uint32_t SetScaleAndTranslate(double, double, double, double) { return kGr2D_Ok; }

    // Colours and palette.
    virtual uint32_t SetColor(uint32_t colour);
    uint32_t GetColor() const;
    uint32_t SetOutLineColor(uint32_t colour);
    uint32_t SetPalette(const uint32_t* colours, uint32_t count);
    // The number of colours copied (not a status).
    uint32_t GetPalette(uint32_t* out, uint32_t max) const;
    uint32_t SetTransparencyFlag(bool on);
    uint32_t SetTransparencyColor(uint32_t colour);

    // Drawing state.
    virtual uint32_t SetGMode(int mode);
    virtual uint32_t SetStrokingTool(Gr2D_Tool tool);
    virtual uint32_t SetLineThickness(int thickness);
    virtual uint32_t SetAbsPosition(int x, int y);
    virtual uint32_t SetPatternStatus(bool on);
    virtual uint32_t SetPattern(int type, int index);
    uint32_t SetFontZoom(int x, int y);
    uint32_t SetPrintingDirection(int degrees);

    // Clipping. Only DrawLineBuffer, DrawPolyline, PrintString and
    // PolyFillDraw walk the clip list; everything else clips to the raster
    // clip area that SetClipRect and ResetClipRect set.
    virtual uint32_t SetClipRect(int x, int y, int w, int h);
    uint32_t AddClipRect(int x, int y, int w, int h, bool replace);
    uint32_t SetClipMultipleRects() { return kGr2D_Ok; }
    virtual uint32_t ResetClipRect();

    // Lines and shapes.
    virtual uint32_t DrawSmartLine(bool unused, int x0, int y0, int x1, int y1);
    virtual uint32_t DrawLineBuffer(const int* xy, int count);
    // 1 on success, 0 on failure.
    virtual uint32_t DrawPolyline(const std::vector<Gr2D_Point>& points);
    virtual uint32_t DrawArc(int cx, int cy, double startRadians, double endRadians, int radius);
    virtual uint32_t DrawArrow(const Gr2D_Arrow& arrow);
    virtual uint32_t FillRectangle(int x, int y, int w, int h);
    virtual uint32_t ClearRectangle(int x, int y, int w, int h);
    virtual uint32_t DrawPixel(int x, int y, int size, uint32_t colour);

    // Polygons (engines built with kGr2D_ConfigPolygonFill; without a fill
    // context they do nothing and succeed). PolyFillAddVertices scales the
    // caller's array in place.
    uint32_t SetPolygonClippingBox(const Gr2D_BoundingBox* box);
    virtual uint32_t PolyFillAddVertices(int* xy, int count);
    virtual uint32_t PolyFillDraw(bool patternAtFrameOrigin);

    // One byte per frame pixel, in the frame's memory order: the index of the
    // first listed colour the pixel equals, or count when none does. 0 when
    // an argument or the frame is missing or out is smaller than the frame.
    uint32_t DrawMaskWithColors(Gr2D_Buffer* out, const uint32_t* colours, int count);

    // Text, through the text adaptor.
    uint32_t StringAlignment(Gr2D_Alignment alignment);
    virtual uint32_t PrintString(int font, const UNI::String& text);
    const char* GetDefaultFontName() const;
    int GetFontNames(const char** out) const;
    int AddNamedFontAttrib(const char* family, const Gr2D_FontAttrib& attrib);
    int AddFontAttrib(const Gr2D_FontAttrib& attrib);
    uint32_t RemoveFontAttrib(int font);
    uint32_t GetFontInfo(int font, Gr2D_Font& out) const;
    uint32_t GetTextInfo(const UNI::String& text, int font, Gr2D_Font& out) const;
    uint32_t GetGlyphInfo(const char* text, int font, Gr2D_GlyphInfo* out) const;
    uint32_t GetKernInfo(const char* text, int font, Gr2D_KernInfo* out) const;
    bool SetFontStyle(int font, Gr2D_FontStyle style);
    bool SetFontType(int font, Gr2D_FontType type);
    bool IsFontAntialiasingEnabled(int font) const;
    bool IsFontAntialiasingSupported() const;
    void SetFontAntialiasingEnabled(int font, bool enabled);
    // Each line of text with its offset from the pen (last line first).
    struct LineOffset {
        UNI::String text;
        int32_t dx;
        int32_t dy;
    };
    std::vector<LineOffset> GetLinesOffset(const UNI::String& text, int font,
                                           Gr2D_Alignment alignment) const;

    // Rotation context (points only; nothing drawn is rotated).
    uint32_t ResetRotationContext();
    uint32_t SetRotationAngle(double degrees);
    uint32_t GetRotationAngle(double* degrees) const;
    uint32_t SetCenterOfRotation(int x, int y);
    uint32_t SetRotationAreaDim(int w, int h);
    uint32_t SetRotationAreaDestOrgFactor(double factor);
    uint32_t RotatePointFromCenter(int x, int y, int& outX, int& outY) const;
    uint32_t PutStraightPointToCenter(int x, int y, int& outX, int& outY) const;

    // Bitmaps, patterns and the bitmap palette.
    uint32_t AddBitmapWithData(const Gr2D_RawImages& images);
    uint32_t AddPatternWithData(const Gr2D_RawImages& images);
    uint32_t AddBitmapWithFile(const Gr2D_FileImages& files);
    uint32_t AddPatternWithFile(const Gr2D_FileImages&) { return kGr2D_Ok; }
    uint32_t GetBitmapInfo(int id, Gr2D_RawImages& out) const;
    uint32_t SetBitmapZoom(int zx, int zy);
    virtual uint32_t PrintBitmapWithType(int id, int index, Gr2D_BitmapStyle style);
    virtual uint32_t PrintBitmapWithData(const Gr2D_RawImages& image);
    uint32_t SetBitmapPalette(const uint32_t* colours, uint32_t count);
    uint32_t SetBitmapPaletteEntry(uint32_t index, uint32_t colour);
    uint32_t GetBitmapColor(int index) const;

    // For tests: the state the static calls above leave, and every writing
    // system asked for since the last clear, in order. Defined in the draw
    // test-support library (tests/support), which only test programs link.
    struct ResourceFolderForTests {
        UNI::String path;
        bool containsFonts;
        bool hasSubfolders;
    };
    static ResourceFolderForTests GetResourceFolderForTests();
    static Gr2D_FontWritingSystem GetWritingSystemForTests();
    static std::vector<Gr2D_FontWritingSystem> WritingSystemCallsForTests();
    static void ClearCallsForTests();
    // Forgets every bitmap-file registration.
    static void ClearBitmapFilesForTests();
};

}  // namespace Orvane
