/*
 * Draws lines, shapes, polygons and colour-class masks into a pixel frame through the raster
 * library, multiplying the caller's drawing coordinates by a scale factor. The methods share one
 * implementation object that holds the raster, fill and rotation contexts, the palette, the text
 * renderer and the clip list. Colours become pixel values or palette indices before they reach the
 * raster. Polylines and polygons are cut to the clip list, while the other shapes rely on the
 * raster's own clip area. A polygon takes three calls in order: clipping box, vertices, draw. A
 * new frame re-initialises the contexts bound to the old one.
 */
#include "engine/draw/orv_2d_engine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>

#include "engine/chartlib/raster/gr_bitmap.h"
#include "engine/chartlib/raster/gr_font.h"
#include "engine/chartlib/raster/gr_line.h"
#include "engine/chartlib/raster/gr_pattern.h"
#include "engine/chartlib/raster/gr_shapes.h"
#include "engine/draw/orv_2d_engine_impl.h"
#include "engine/draw/orv_2d_engine_internal.h"
#include "engine/draw/orv_text_renderer.h"
#include "engine/mapdb/image/color.h"

namespace Orvane {

using Detail::Orv2DEngineImpl;
using DrawInternal::EngineStatics;
using DrawInternal::Statics;
using Velmarsh::Daz::Image::Color;

namespace {

// A coordinate times the scale factor, held to 32 bits so that a wild
// coordinate saturates instead of wrapping round to the far side.
int32_t Scaled(int64_t value, int scale) {
    // Callers pass at most the sum or difference of two 32-bit numbers, so the product fits 64
    // bits. For example 1073741824 at scale 4 is 4294967296, which is held to 2147483647; cut to
    // 32 bits it would have become 0.
    const int64_t v = value * scale;
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// Folds the raster's many codes into the engine's two outcomes: an error becomes the failure code
// the caller chose, and everything else becomes kGr2D_Ok.
uint32_t OkOr(uint32_t rasterCode, uint32_t failure) {
    return gr_IsError(rasterCode) ? failure : kGr2D_Ok;
}

}  // namespace

// ---------------------------------------------------------------------------
// Implementation helpers

Orv2DEngineImpl::Orv2DEngineImpl() = default;
Orv2DEngineImpl::~Orv2DEngineImpl() = default;

// The order matters: the palette has to exist before the text renderer, which receives a raw
// pointer to it, and the pixel depth has to be known before the frame can be measured.
void Orv2DEngineImpl::Initialize(int width, int height, void* frame, PixelFormat format,
                                 Gr2D_Config configuration, int scaleFactor) {
    pixelFormat = format;
    config = configuration;
    scale = scaleFactor > 0 ? scaleFactor : 1;
    bitsPerPixel = Color::FormatToBpp(format);
    palette = std::make_unique<Orv2DEnginePalette>(format);
    requestedWidth = std::max(width, 0);
    requestedHeight = std::max(height, 0);
    text = std::make_unique<OrvTextRenderer>(DrawInternal::EngineFontFolder(), scale, format,
                                             palette.get());
    // Sets up an empty context without memory first. If the size, the format or the allocation is
    // then refused, this context stays, and methods that check for a frame answer with a failure
    // instead of drawing.
    gr_InitGC(&ctx, GR_SIZE{0, 0}, nullptr, static_cast<unsigned>(bitsPerPixel));
    if (width > 0 && height > 0 && bitsPerPixel > 0 && TakeFrame(width, height, frame)) {
        gr_InitGC(&ctx, GR_SIZE{width, height}, ownedFrame ? ownedFrame.get() : frame,
                  static_cast<unsigned>(bitsPerPixel));
        PreparePolygonFill();
    }
    RestoreBitmapPalette();
    clipList.assign(1, gl_boundingbox_tag{0, 0, ctx.width, ctx.height});
    gr_SetClipArea(&ctx, 0, 0, Scaled(ctx.width, scale), Scaled(ctx.height, scale));
    gr_ResetRotationContext(&rotation);
    gr_SetCenterOfRotation(&rotation, requestedWidth / 2, requestedHeight / 2);
}

// Gives the value the raster stores for a colour: a packed pixel in direct-colour formats, a
// palette index otherwise. On failure only the code is written and the value keeps what it held.
// An empty palette is reported as a raster error, a colour that gets no index as an argument
// error.
bool Orv2DEngineImpl::DeviceValue(uint32_t colour, uint32_t* value, uint32_t* code) {
    if (!PaletteMode()) {
        *value = Color(colour).Pixel(pixelFormat);
        return true;
    }
    if (palette->Count() == 0) {
        *code = kGr2D_ErrRaster;
        return false;
    }
    const int32_t index = palette->GetPixel(colour);
    if (index < 0) {
        *code = kGr2D_ErrArgument;
        return false;
    }
    *value = static_cast<uint32_t>(index);
    return true;
}

// Settles who owns the frame memory: a null frame makes the engine allocate its own, anything else
// stays the caller's. The raster context is not touched here and may still point at memory just
// released, so the caller must re-initialise it straight afterwards.
bool Orv2DEngineImpl::TakeFrame(int width, int height, void* frame) {
    if (frame == nullptr) {
        // Rows of whole 32-bit words, as the raster context lays them out;
        // depths the raster keeps as 16-bit pixels (24) get a word a pixel,
        // more than they use.
        const int64_t pixelsPerWord = std::max(32 / std::max(bitsPerPixel, 1), 1);
        // Rounds the row up to whole words. At 8 bits a pixel a word holds 4 pixels, so a width of
        // 101 takes 26 words, and 50 such rows take 50 * 26 * 4 + 4 = 5204 bytes.
        const int64_t words = (int64_t(width) + pixelsPerWord - 1) / pixelsPerWord;
        const int64_t bytes = int64_t(height) * words * 4 + 4;
        // Refused before the old frame is released, so a size that is too large leaves the current
        // frame as it was.
        if (bytes > std::numeric_limits<int32_t>::max()) return false;
        ownedFrame.reset(new uint8_t[static_cast<size_t>(bytes)]);
        externalFrame = false;
    } else {
        ownedFrame.reset();
        externalFrame = true;
    }
    return true;
}

void Orv2DEngineImpl::PreparePolygonFill() {
    // Without the configuration flag no fill context is ever created, and the polygon methods then
    // return kGr2D_Ok without doing anything.
    if ((config & kGr2D_ConfigPolygonFill) == 0 || !HasFrame()) return;
    // The fill context bounds its work to the raster context's size when it
    // is initialised, so a new frame of any size gets it initialised afresh:
    // a fill context kept from a smaller frame would drop what lies beyond.
    if (!poly) poly = std::make_unique<GR_POLY_CONTEXT>();
    gr_PolyFillInit(poly.get(), &ctx);
}

void Orv2DEngineImpl::RestoreBitmapPalette() {
    // The device values live in this object, outside the raster context, so the context has to be
    // pointed at them again after each gr_InitGC. The entry count is read from the context itself
    // and must be right before this call.
    gr_SetBitmapPalette(&ctx, bitmapDeviceValues, ctx.bitmapPaletteSize);
}

// Corners inclusive, so a rectangle is one pixel wider and higher than the
// difference of its corners.
void Orv2DEngineImpl::ClipToRect(const gl_boundingbox_tag& r) {
    // The rectangle is taken as device coordinates, so a factor of 1 makes Scaled only saturate.
    // Corners 10 and 19 give a width of 10.
    gr_SetClipArea(&ctx, r.x0, r.y0, Scaled(int64_t(r.x1) - r.x0 + 1, 1),
                   Scaled(int64_t(r.y1) - r.y0 + 1, 1));
}

void Orv2DEngineImpl::SetRasterClipToFrame() { gr_SetClipArea(&ctx, 0, 0, ctx.width, ctx.height); }

namespace {

// Re-initialises the raster context over frame memory of a new size and
// keeps the drawing state the callers set (colour, mode, tool, pattern,
// transparency, zooms, bitmap palette): only the frame changes.
void ReinitRaster(Orv2DEngineImpl& impl, int width, int height, void* memory) {
    // A full copy, because gr_InitGC overwrites the context in place. The pen position and the
    // clip area are not among the fields copied back, so a caller that depends on them has to set
    // them again.
    const GR_CONTEXT saved = impl.ctx;
    gr_InitGC(&impl.ctx, GR_SIZE{width, height}, memory, static_cast<unsigned>(impl.bitsPerPixel));
    GR_CONTEXT& c = impl.ctx;
    c.gMode = saved.gMode;
    c.color = saved.color;
    c.drawingTool = saved.drawingTool;
    c.penSize = saved.penSize;
    c.transparency = saved.transparency;
    c.transparentColor = saved.transparentColor;
    c.patternStatus = saved.patternStatus;
    c.patternType = saved.patternType;
    c.patternIndex = saved.patternIndex;
    c.patternData = saved.patternData;
    c.fontType = saved.fontType;
    c.font = saved.font;
    c.fontZoomX = saved.fontZoomX;
    c.fontZoomY = saved.fontZoomY;
    c.bitmapZoomX = saved.bitmapZoomX;
    c.bitmapZoomY = saved.bitmapZoomY;
    c.printingDirection = saved.printingDirection;
    // Has to be restored before RestoreBitmapPalette, which reads the count from this context.
    c.bitmapPaletteSize = saved.bitmapPaletteSize;
    impl.RestoreBitmapPalette();
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and frame

Orv2DEngine::Orv2DEngine(int width, int height, void* frame, PixelFormat format, Gr2D_Config config,
                         int scale) {
    Impl().Initialize(width, height, frame, format, config, scale);
}

Orv2DEngine::~Orv2DEngine() = default;

uint32_t Orv2DEngine::SetFrameBuffer(int width, int height, void* frame, int scale) {
    Orv2DEngineImpl& m = Impl();
    // A zero dimension is answered with 0 before anything changes, so the current frame stays in
    // use.
    if (width == 0 || height == 0) return 0;
    if (width < 0 || height < 0 || m.bitsPerPixel == 0) return kGr2D_ErrArgument;
    if (!m.TakeFrame(width, height, frame)) return kGr2D_ErrArgument;
    m.requestedWidth = width;
    m.requestedHeight = height;
    // Must follow TakeFrame directly, since the context still points at the previous frame, whose
    // memory may already be gone.
    ReinitRaster(m, width, height, m.ownedFrame ? m.ownedFrame.get() : frame);
    m.clipList.assign(1, gl_boundingbox_tag{0, 0, width, height});
    gr_SetClipArea(&m.ctx, 0, 0, Scaled(width, m.scale), Scaled(height, m.scale));
    const int newScale = scale > 0 ? scale : 1;
    if (newScale != m.scale) {
        // The text renderer draws at the scale it was built with.
        m.scale = newScale;
        // The alignment is kept inside the renderer, so it is read before the assignment below
        // destroys the old one.
        const Gr2D_Alignment alignment = m.text->Alignment();
        m.text = std::make_unique<OrvTextRenderer>(DrawInternal::EngineFontFolder(), m.scale,
                                                   m.pixelFormat, m.palette.get());
        m.text->SetAlignment(alignment);
    }
    m.PreparePolygonFill();
    return kGr2D_Ok;
}

// Changes the size within the memory already held, without allocating. The limits are the
// dimensions last given for the frame and are not lowered here: an 800 by 600 frame reduced to 400
// by 300 can grow back to 800 by 600. Each dimension is checked on its own.
uint32_t Orv2DEngine::Resize(int width, int height) {
    Orv2DEngineImpl& m = Impl();
    if (width > m.requestedWidth || height > m.requestedHeight) return kGr2D_ErrArgument;
    if (width <= 0 || height <= 0 || m.ctx.buffer == nullptr) return kGr2D_ErrRaster;
    ReinitRaster(m, width, height, m.ctx.buffer);
    gr_SetCenterOfRotation(&m.rotation, width / 2, height / 2);
    gr_SetRotationAreaDim(&m.rotation, width, height);
    m.PreparePolygonFill();
    return kGr2D_Ok;
}

uint64_t Orv2DEngine::GetSize() const {
    const GR_CONTEXT& c = Impl().ctx;
    // Width in the low 32 bits, height in the high ones: 640 by 480 gives 480 * 4294967296 + 640.
    // The inner casts to unsigned keep a sign from spreading into the other half.
    return uint64_t(uint32_t(c.width)) | (uint64_t(uint32_t(c.height)) << 32);
}

// ---------------------------------------------------------------------------
// Colours and palette

uint32_t Orv2DEngine::SetColor(uint32_t colour) {
    Orv2DEngineImpl& m = Impl();
    uint32_t value = 0, code = 0;
    // The conversion comes first, so a refused colour leaves both the raster colour and the text
    // colour unchanged. The raster takes the device value, the text renderer the colour as given.
    if (!m.DeviceValue(colour, &value, &code)) return code;
    gr_SetColor(&m.ctx, value);
    m.text->SetTextColor(colour);
    return kGr2D_Ok;
}

uint32_t Orv2DEngine::GetColor() const {
    const Orv2DEngineImpl& m = Impl();
    if (m.PaletteMode()) return m.palette->GetColor(static_cast<int32_t>(m.ctx.color));
    // The colour is rebuilt from the stored pixel, so a format with few bits per channel can
    // return a slightly different colour from the one that was set.
    return Color::FromPixel(m.ctx.color, m.pixelFormat).argb;
}

uint32_t Orv2DEngine::SetOutLineColor(uint32_t colour) {
    Orv2DEngineImpl& m = Impl();
    uint32_t value = 0, code = 0;
    // The device value is not used afterwards; asking for it only refuses a colour that the
    // palette cannot supply.
    if (m.PaletteMode() && !m.DeviceValue(colour, &value, &code)) return code;
    m.text->SetOutLineColor(colour);
    return kGr2D_Ok;
}

uint32_t Orv2DEngine::SetPalette(const uint32_t* colours, uint32_t count) {
    Orv2DEngineImpl& m = Impl();
    if (m.bitsPerPixel > 8 || m.bitsPerPixel == 0) return kGr2D_ErrArgument;
    if (colours == nullptr && count > 0) return kGr2D_ErrArgument;
    // The old entries go before the new ones are tried. If the third of four colours is refused,
    // the palette is left with what the first two put in it.
    m.palette->Clear();
    for (uint32_t i = 0; i < count; ++i) {
        if (m.palette->SetColor(colours[i]) < 0) return kGr2D_ErrArgument;
    }
    return kGr2D_Ok;
}

uint32_t Orv2DEngine::GetPalette(uint32_t* out, uint32_t max) const {
    const Orv2DEnginePalette& palette = *Impl().palette;
    if (out == nullptr) return 0;
    // A short buffer gets the first entries only, and the return value is the number written, not
    // the size of the palette.
    const uint32_t n = std::min(static_cast<uint32_t>(palette.Count()), max);
    for (uint32_t i = 0; i < n; ++i) out[i] = palette.GetColor(static_cast<int32_t>(i));
    return n;
}

uint32_t Orv2DEngine::SetTransparencyFlag(bool on) {
    GR_CONTEXT& c = Impl().ctx;
    // One raster call sets the flag and the colour together, so each of the two setters passes the
    // other's current value back in.
    return gr_SetTranspAttr(&c, on ? 1 : 0, c.transparentColor);
}

uint32_t Orv2DEngine::SetTransparencyColor(uint32_t colour) {
    Orv2DEngineImpl& m = Impl();
    uint32_t value = 0, code = 0;
    if (!m.DeviceValue(colour, &value, &code)) return code;
    gr_SetTranspAttr(&m.ctx, m.ctx.transparency, value);
    return kGr2D_Ok;
}

// ---------------------------------------------------------------------------
// Drawing state

uint32_t Orv2DEngine::SetGMode(int mode) {
    return gr_SetGMode(&Impl().ctx, static_cast<uint8_t>(mode & 0xFF));
}

uint32_t Orv2DEngine::SetStrokingTool(Gr2D_Tool tool) {
    return gr_SetDrawingTool(&Impl().ctx, tool == Gr2D_Tool::Brush ? GR_TOOL_BRUSH : GR_TOOL_PEN);
}

uint32_t Orv2DEngine::SetLineThickness(int thickness) {
    Orv2DEngineImpl& m = Impl();
    const int32_t size = Scaled(thickness, m.scale);
    // Thickness is scaled like a coordinate, so 3 at scale 2 is 6 device pixels. Zero and negative
    // sizes stop here and the previous pen size stays.
    if (size <= 0) return kGr2D_ErrRaster;
    return OkOr(gr_SetPixelSize(&m.ctx, size), kGr2D_ErrRaster);
}

uint32_t Orv2DEngine::SetAbsPosition(int x, int y) {
    Orv2DEngineImpl& m = Impl();
    return OkOr(gr_SetAbsPenPos(&m.ctx, Scaled(x, m.scale), Scaled(y, m.scale)), kGr2D_ErrRaster);
}

uint32_t Orv2DEngine::SetPatternStatus(bool on) {
    gr_SetPatternStatus(&Impl().ctx, on ? 1 : 0);
    return kGr2D_Ok;
}

uint32_t Orv2DEngine::SetPattern(int type, int index) {
    Orv2DEngineImpl& m = Impl();
    const uint8_t zoom = static_cast<uint8_t>(m.scale);
    // The entries of a braced list are evaluated in order, so the reset comes before the zoom,
    // type and index are set. All four calls run even when one fails, and the codes are examined
    // afterwards.
    const uint32_t codes[] = {
        gr_ResetPattern(&m.ctx),
        gr_SetPatternZoom(&m.ctx, zoom, zoom),
        gr_SetPatternType(&m.ctx, static_cast<unsigned>(type) & 0xFFu),
        gr_SetPatternIndex(&m.ctx, static_cast<uint8_t>(index)),
    };
    for (uint32_t code : codes) {
        if (gr_IsError(code)) return kGr2D_ErrRaster;
    }
    return kGr2D_Ok;
}

uint32_t Orv2DEngine::SetFontZoom(int x, int y) {
    Orv2DEngineImpl& m = Impl();
    return OkOr(gr_SetFontZoom(&m.ctx, static_cast<uint8_t>(Scaled(x, m.scale)),
                               static_cast<uint8_t>(Scaled(y, m.scale))),
                kGr2D_ErrRaster);
}

uint32_t Orv2DEngine::SetPrintingDirection(int degrees) {
    // A negative angle would turn into a huge number in the unsigned conversion below.
    if (degrees < 0) return kGr2D_ErrRaster;
    return OkOr(gr_SetPrintingDirection(&Impl().ctx, static_cast<unsigned>(degrees)),
                kGr2D_ErrRaster);
}

// ---------------------------------------------------------------------------
// Clipping

uint32_t Orv2DEngine::SetClipRect(int x, int y, int w, int h) {
    Orv2DEngineImpl& m = Impl();
    const int s = m.scale;
    // The list keeps corners while the raster call takes position and size. At scale 2, x 10 and w
    // 20 are stored as 20 and 60, and passed to the raster as 20 and 40. The sum is made in 64
    // bits so that it cannot overflow.
    m.clipList.assign(1, gl_boundingbox_tag{Scaled(x, s), Scaled(y, s), Scaled(int64_t(x) + w, s),
                                            Scaled(int64_t(y) + h, s)});
    return gr_SetClipArea(&m.ctx, Scaled(x, s), Scaled(y, s), Scaled(w, s), Scaled(h, s));
}

uint32_t Orv2DEngine::AddClipRect(int x, int y, int w, int h, bool replace) {
    Orv2DEngineImpl& m = Impl();
    const int s = m.scale;
    // Only the list changes here, not the raster's clip area, so an added rectangle affects
    // polylines and polygons but not rectangles, arcs or arrows.
    if (replace) m.clipList.clear();
    m.clipList.push_back(gl_boundingbox_tag{Scaled(x, s), Scaled(y, s), Scaled(int64_t(x) + w, s),
                                            Scaled(int64_t(y) + h, s)});
    return kGr2D_Ok;
}

uint32_t Orv2DEngine::ResetClipRect() {
    Orv2DEngineImpl& m = Impl();
    m.clipList.assign(1, gl_boundingbox_tag{0, 0, m.ctx.width, m.ctx.height});
    return gr_SetClipArea(&m.ctx, 0, 0, Scaled(m.ctx.width, m.scale),
                          Scaled(m.ctx.height, m.scale));
}

// ---------------------------------------------------------------------------
// Lines and shapes

uint32_t Orv2DEngine::DrawSmartLine(bool, int x0, int y0, int x1, int y1) {
    Orv2DEngineImpl& m = Impl();
    const int s = m.scale;
    // The pattern is enlarged by the same factor as the coordinates, so a patterned line keeps its
    // proportions; the zoom goes back to 1 after the line.
    gr_SetPatternZoom(&m.ctx, static_cast<uint8_t>(s), static_cast<uint8_t>(s));
    gr_SetAbsPenPos(&m.ctx, Scaled(x0, s), Scaled(y0, s));
    gr_DrawAbsLine(&m.ctx, Scaled(x1, s), Scaled(y1, s));
    gr_SetPatternZoom(&m.ctx, 1, 1);
    return kGr2D_Ok;
}

namespace {

// A polyline drawn once per clip-list rectangle; point(i) gives vertex i.
// The pattern zoom and the raster clip area are put back whatever happens.
template <typename Point>
uint32_t DrawPolylineClipped(Orv2DEngineImpl& m, int count, Point point) {
    if (!m.HasFrame()) return kGr2D_ErrRaster;
    const int s = m.scale;
    gr_SetPatternZoom(&m.ctx, static_cast<uint8_t>(s), static_cast<uint8_t>(s));
    uint32_t result = kGr2D_Ok;
    for (const gl_boundingbox_tag& rect : m.clipList) {
        if (count <= 0) break;
        // The whole polyline is repeated for each rectangle: five points and two rectangles make
        // two pen moves and eight line calls. Where rectangles overlap, the shared pixels are
        // drawn twice, which shows in modes that combine with the frame.
        m.ClipToRect(rect);
        Gr2D_Point p = point(0);
        if (gr_IsError(gr_SetAbsPenPos(&m.ctx, Scaled(p.x, s), Scaled(p.y, s)))) {
            result = kGr2D_ErrRaster;
            // Leaves the loop instead of returning, so that the pattern zoom and clip area below
            // are still reset.
            break;
        }
        for (int i = 1; i < count && result == kGr2D_Ok; ++i) {
            p = point(i);
            if (gr_IsError(gr_DrawAbsLine(&m.ctx, Scaled(p.x, s), Scaled(p.y, s))))
                result = kGr2D_ErrRaster;
        }
        if (result != kGr2D_Ok) break;
    }
    gr_SetPatternZoom(&m.ctx, 1, 1);
    m.SetRasterClipToFrame();
    return result;
}

}  // namespace

uint32_t Orv2DEngine::DrawLineBuffer(const int* xy, int count) {
    if (count > 0 && xy == nullptr) return kGr2D_ErrArgument;
    // The count is in vertices, so the array must hold twice as many integers: vertex 2 is read
    // from elements 4 and 5.
    return DrawPolylineClipped(Impl(), count, [xy](int i) {
        return Gr2D_Point{xy[2 * i], xy[2 * i + 1]};
    });
}

uint32_t Orv2DEngine::DrawPolyline(const std::vector<Gr2D_Point>& points) {
    const uint32_t result = DrawPolylineClipped(Impl(), static_cast<int>(points.size()),
                                                [&points](int i) { return points[size_t(i)]; });
    return result == kGr2D_Ok ? 1 : 0;
}

uint32_t Orv2DEngine::DrawArc(int cx, int cy, double startRadians, double endRadians, int radius) {
    Orv2DEngineImpl& m = Impl();
    if (!m.HasFrame() || !std::isfinite(startRadians) || !std::isfinite(endRadians))
        return kGr2D_ErrArgument;
    int32_t pen[2];
    gr_GetLogicPosition(&m.ctx, pen);
    const int s = m.scale;
    // The raster takes the centre as an offset from the pen, not as a position. With scale 2, cx
    // 50 and the pen at device x 30, the offset is 100 - 30 = 70. The result therefore depends on
    // where the pen was left.
    const int32_t dx = Scaled(int64_t(Scaled(cx, s)) - pen[0], 1);
    const int32_t dy = Scaled(int64_t(Scaled(cy, s)) - pen[1], 1);
    return OkOr(gr_DrawArc(&m.ctx, dx, dy, Scaled(radius, s), startRadians, endRadians),
                kGr2D_ErrArgument);
}

uint32_t Orv2DEngine::DrawArrow(const Gr2D_Arrow& arrow) {
    Orv2DEngineImpl& m = Impl();
    if (!m.HasFrame()) return 0;
    const int s = m.scale;
    // A style outside 0 to 255 is passed as 255, because a plain cast would wrap it onto another
    // style, 256 becoming 0.
    GR_ARROW scaled{Scaled(arrow.tipX, s),
                    Scaled(arrow.tipY, s),
                    Scaled(arrow.headLength, s),
                    Scaled(arrow.headWidth, s),
                    Scaled(arrow.headOverlap, s),
                    static_cast<uint8_t>(arrow.style < 0 || arrow.style > 255 ? 255 : arrow.style)};
    const uint32_t code = gr_DrawArrow(&m.ctx, &scaled);
    if (code == GR_ERR_ARROW_WIDTH || code == GR_ERR_ARROW_LENGTH) return kGr2D_ErrArgument;
    return gr_IsError(code) ? 0 : kGr2D_Ok;
}

uint32_t Orv2DEngine::FillRectangle(int x, int y, int w, int h) {
    Orv2DEngineImpl& m = Impl();
    if (!m.HasFrame()) return kGr2D_ErrRaster;
    const int s = m.scale;
    const uint32_t code =
        m.ctx.patternStatus != 0
            ? gr_DrawRectWithPttrn(&m.ctx, Scaled(x, s), Scaled(y, s), Scaled(w, s), Scaled(h, s))
            : gr_DrawRectangle(&m.ctx, Scaled(x, s), Scaled(y, s), Scaled(w, s), Scaled(h, s));
    return OkOr(code, kGr2D_ErrRaster);
}

uint32_t Orv2DEngine::ClearRectangle(int x, int y, int w, int h) {
    Orv2DEngineImpl& m = Impl();
    if (!m.HasFrame()) return kGr2D_ErrRaster;
    const int s = m.scale;
    // Unlike FillRectangle this ignores the pattern status, so the area is filled evenly with the
    // current colour.
    return OkOr(gr_DrawRectangle(&m.ctx, Scaled(x, s), Scaled(y, s), Scaled(w, s), Scaled(h, s)),
                kGr2D_ErrRaster);
}

uint32_t Orv2DEngine::DrawPixel(int x, int y, int size, uint32_t colour) {
    Orv2DEngineImpl& m = Impl();
    gr_SetGMode(&m.ctx, GR_MODE_COPY);
    // The qualified name calls this class's own SetColor even where a derived class overrides it.
    // The copy mode and the colour stay set after the call, also when there is no frame.
    if (Orv2DEngine::SetColor(colour) != kGr2D_Ok || !m.HasFrame()) return kGr2D_ErrRaster;
    const int s = m.scale;
    if (size > 1) {
        gr_SetDrawingTool(&m.ctx, GR_TOOL_BRUSH);
        gr_SetPixelSize(&m.ctx, Scaled(size, s));
    }
    if (gr_IsError(gr_SetPixel(&m.ctx, Scaled(x, s), Scaled(y, s)))) return kGr2D_ErrRaster;
    gr_SetDrawingTool(&m.ctx, GR_TOOL_PEN);
    return kGr2D_Ok;
}

// ---------------------------------------------------------------------------
// Polygons

uint32_t Orv2DEngine::SetPolygonClippingBox(const Gr2D_BoundingBox* box) {
    Orv2DEngineImpl& m = Impl();
    if (!m.poly) return kGr2D_Ok;
    const int s = m.scale;
    if (box == nullptr) return OkOr(gr_PolyFillStart(m.poly.get(), nullptr, 0), kGr2D_ErrArgument);
    const int32_t scaled[4] = {Scaled(box->x0, s), Scaled(box->y0, s), Scaled(box->x1, s),
                               Scaled(box->y1, s)};
    return OkOr(gr_PolyFillStart(m.poly.get(), scaled, 0), kGr2D_ErrArgument);
}

uint32_t Orv2DEngine::PolyFillAddVertices(int* xy, int count) {
    Orv2DEngineImpl& m = Impl();
    if (!m.poly) return kGr2D_Ok;
    if (count < 0 || (count > 0 && xy == nullptr)) return kGr2D_ErrArgument;
    if (m.scale != 1) {
        // Scales the caller's array in place: at scale 2, {10, 20} comes back as {20, 40}. Passing
        // the same array again would scale it a second time, so callers must refill it first.
        for (int i = 0; i < 2 * count; ++i) xy[i] = Scaled(xy[i], m.scale);
    }
    return OkOr(gr_PolyFillAddVertices(m.poly.get(), xy, count), kGr2D_ErrArgument);
}

uint32_t Orv2DEngine::PolyFillDraw(bool patternAtFrameOrigin) {
    Orv2DEngineImpl& m = Impl();
    if (!m.poly) return kGr2D_Ok;
    m.poly->patternAtBox = patternAtFrameOrigin ? 0 : 1;
    // The clip rectangles are flattened to four integers each, the row layout the raster expects,
    // so two rectangles give eight. The fill gets them all in one call, where polylines are
    // repeated per rectangle.
    std::vector<int32_t> rects;
    rects.reserve(m.clipList.size() * 4);
    for (const gl_boundingbox_tag& r : m.clipList)
        rects.insert(rects.end(), {r.x0, r.y0, r.x1, r.y1});
    const uint32_t code =
        gr_PolyFillDraw(m.poly.get(), reinterpret_cast<const int32_t(*)[4]>(rects.data()),
                        static_cast<int32_t>(m.clipList.size()));
    return OkOr(code, kGr2D_ErrArgument);
}

// ---------------------------------------------------------------------------
// Colour classes

uint32_t Orv2DEngine::DrawMaskWithColors(Gr2D_Buffer* out, const uint32_t* colours, int count) {
    Orv2DEngineImpl& m = Impl();
    if (out == nullptr || out->data == nullptr || colours == nullptr || !m.HasFrame()) return 0;
    // The mask takes one byte per frame pixel, packed without row padding, so only the total size
    // counts. A 100 by 50 frame needs 5000 bytes, which a 50 by 25 buffer of 4 bytes per pixel
    // just provides.
    const int64_t room = int64_t(std::max(out->width, 0)) * std::max(out->height, 0) *
                         std::max(out->bytesPerPixel, 0);
    if (room < int64_t(m.ctx.width) * m.ctx.height) return 0;
    // Device values of the listed colours; a colour without one (palette
    // full) matches no pixel.
    const int listed = std::clamp(count, 0, 255);
    std::vector<std::pair<bool, uint32_t>> values(static_cast<size_t>(listed));
    for (int i = 0; i < listed; ++i) {
        uint32_t value = 0, code = 0;
        const bool has = m.DeviceValue(colours[i], &value, &code);
        // Masked to the bits a pixel has in the frame, so that it can equal a value read from
        // there.
        values[size_t(i)] = {has, value & m.ctx.pixelMask};
    }
    // Pixels that match nothing get the number after the last listed colour: with three colours
    // the classes are 0, 1 and 2, and 3 means none. The limit of 255 colours keeps this number
    // within a byte.
    const uint8_t none = static_cast<uint8_t>(listed);
    auto classOf = [&](uint32_t pixel) {
        for (int i = 0; i < listed; ++i) {
            // The first match wins, so of two colours sharing a device value only the earlier
            // one's class appears.
            if (values[size_t(i)].first && values[size_t(i)].second == pixel)
                return static_cast<uint8_t>(i);
        }
        return none;
    };
    // Frames are mostly runs of one colour: a pixel equal to the one before
    // takes its class without a search.
    uint32_t lastPixel = 0;
    // Must be the class of the starting lastPixel, or a frame that begins with pixel 0 would get a
    // wrong class for its first run.
    uint8_t lastClass = classOf(0);
    uint8_t* byte = out->data;
    const GR_CONTEXT& c = m.ctx;
    for (int32_t row = 0; row < c.height; ++row) {
        // 8-, 16- and 32-bit rows are plain arrays of pixels on this
        // little-endian layout; other depths go through the raster's reader.
        const uint8_t* bytes =
            reinterpret_cast<const uint8_t*>(c.buffer + int64_t(row) * c.wordsPerRow);
        for (int32_t x = 0; x < c.width; ++x) {
            uint32_t pixel;
            if (c.pixelsPerWord == 1) {
                std::memcpy(&pixel, bytes + 4 * size_t(x), 4);
            } else if (c.pixelsPerWord == 2) {
                uint16_t half;
                std::memcpy(&half, bytes + 2 * size_t(x), 2);
                pixel = half;
            } else if (c.pixelsPerWord == 4) {
                pixel = bytes[x];
            } else {
                pixel = gf_GetPixel(&c, x, row);
            }
            if (pixel != lastPixel) {
                lastPixel = pixel;
                lastClass = classOf(pixel);
            }
            *byte++ = lastClass;
        }
    }
    return kGr2D_Ok;
}

// ---------------------------------------------------------------------------
// Rotation context

uint32_t Orv2DEngine::ResetRotationContext() {
    return OkOr(gr_ResetRotationContext(&Impl().rotation), kGr2D_ErrRaster);
}

uint32_t Orv2DEngine::SetRotationAngle(double degrees) {
    if (!std::isfinite(degrees)) return kGr2D_ErrRaster;
    return OkOr(gr_SetRotationAngle(&Impl().rotation, degrees), kGr2D_ErrRaster);
}

uint32_t Orv2DEngine::GetRotationAngle(double* degrees) const {
    if (degrees == nullptr) return kGr2D_ErrRaster;
    return OkOr(gr_GetRotationAngle(&Impl().rotation, degrees), kGr2D_ErrRaster);
}

uint32_t Orv2DEngine::SetCenterOfRotation(int x, int y) {
    // Rotation works in the caller's coordinates, so the scale factor is not applied here or in
    // the point conversions below.
    return OkOr(gr_SetCenterOfRotation(&Impl().rotation, x, y), kGr2D_ErrRaster);
}

uint32_t Orv2DEngine::SetRotationAreaDim(int w, int h) {
    return OkOr(gr_SetRotationAreaDim(&Impl().rotation, w, h), kGr2D_ErrRaster);
}

uint32_t Orv2DEngine::SetRotationAreaDestOrgFactor(double factor) {
    GR_ROT_CONTEXT& r = Impl().rotation;
    auto times = [factor](int32_t v) {
        // Cut toward zero, so 7 and -7 at factor 0.5 become 3 and -3. The factor acts on the
        // current origin, so repeated calls multiply: 0.5 twice leaves about a quarter.
        const double d = std::trunc(v * factor);
        // Written as a negated range test because each comparison with NaN is false, which sends
        // NaN to the fallback too.
        if (!(d >= std::numeric_limits<int32_t>::min() && d <= std::numeric_limits<int32_t>::max()))
            return v;  // NaN or beyond 32 bits: left as it was
        return static_cast<int32_t>(d);
    };
    gr_SetRotationAreaDestOrg(&r, times(r.destOrgX), times(r.destOrgY));
    return kGr2D_Ok;
}

uint32_t Orv2DEngine::RotatePointFromCenter(int x, int y, int& outX, int& outY) const {
    // Results go to locals first, so the caller's variables keep their values when the raster
    // reports an error.
    int32_t ox = 0, oy = 0;
    const uint32_t code = gr_RotatePointFromCenter(&Impl().rotation, x, y, &ox, &oy);
    if (gr_IsError(code)) return kGr2D_ErrRaster;
    outX = ox;
    outY = oy;
    return kGr2D_Ok;
}

uint32_t Orv2DEngine::PutStraightPointToCenter(int x, int y, int& outX, int& outY) const {
    int32_t ox = 0, oy = 0;
    const uint32_t code = gr_PutStraightPointToCenter(&Impl().rotation, x, y, &ox, &oy);
    if (gr_IsError(code)) return kGr2D_ErrRaster;
    outX = ox;
    outY = oy;
    return kGr2D_Ok;
}

}  // namespace Orvane
