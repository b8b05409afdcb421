/*
 * Measures and draws text through a TextRenderer that is built only when first needed. Fonts live
 * in a process-wide registry of reference-counted properties, addressed by id and guarded by one
 * mutex, while a per-thread list can override a font's style for a while. Measuring calls copy the
 * properties out of the registry and work on the copy. RenderText measures the text, skips it when
 * its box misses the clip area, then draws line by line, either straight into the context or
 * through a temporary image that is rotated into place.
 */
#include "engine/draw/orv_text_renderer.h"

#include <algorithm>
#include <limits>

#include "engine/chartlib/raster/gr_context.h"
#include "engine/chartlib/raster/gr_rotation.h"
#include "engine/chartlib/raster/gr_shapes.h"
#include "engine/draw/orv_text_renderer_internal.h"
#include "engine/draw/text/text_renderer_factory.h"
#include "engine/foundation/fs/file_util.h"
#include "engine/mapdb/image/itl_image_tools.h"

namespace Orvane {

using DrawInternal::RegisteredFont;
using DrawInternal::TextState;
using DrawInternal::TextStatics;
using PixelFormat = Velmarsh::Daz::Image::PixelFormat;

namespace {

// CJK glyphs look smaller than Latin ones of the same pixel size; labels of
// these sizes draw their CJK characters this much larger.
struct CjkDelta {
    // Matched against the font's height exactly; heights between the entries get no delta.
    int32_t height;
    int32_t delta;
};
constexpr CjkDelta kCjkDeltas[] = {{9, 5}, {11, 3}, {15, 1}, {17, 5}, {21, 1}, {29, -1}};

// The largest temporary image of a rotated label, in pixels: far beyond any
// label, small enough that a wild text size cannot exhaust memory.
constexpr int64_t kMaxRotatedPixels = int64_t(4096) * 4096;

// Decides whether AddFontProperties may share an existing id. The size deltas are not compared,
// since the registry fills the CJK one from the height, which is. The colours do count, so fonts
// that differ only in text colour get separate ids.
bool SameFont(const RendererProperties& a, const RendererProperties& b) {
    return a.fontEntryId == b.fontEntryId && a.attrib.width == b.attrib.width &&
           a.attrib.height == b.attrib.height && a.attrib.type == b.attrib.type &&
           a.attrib.style == b.attrib.style && a.antialiasing == b.antialiasing &&
           a.outlineColor1 == b.outlineColor1 && a.outlineColor2 == b.outlineColor2 &&
           a.textColor == b.textColor;
}

// This thread's styles of the moment (ThreadFontStyle), latest last.
thread_local std::vector<std::pair<uint32_t, Gr2D_FontStyle>> tStyles;

// Searches from the newest entry, so that of nested ThreadFontStyle objects for one id the
// innermost wins. Without an entry the registered style stays.
void ApplyThreadStyle(uint32_t id, RendererProperties& properties) {
    for (auto it = tStyles.rbegin(); it != tStyles.rend(); ++it) {
        if (it->first == id) {
            properties.attrib.style = it->second;
            return;
        }
    }
}

// A copy of the registered properties as this thread uses them; false for
// an id not registered.
bool Lookup(uint32_t id, RendererProperties* out) {
    {
        // The lock covers only the copy. The mutex is not recursive, and callers go on to
        // functions that take it again, as GetTextInfo does with GetFontInfo.
        TextStatics& s = TextState();
        std::lock_guard<std::mutex> guard(s.mutex);
        const auto it = s.fonts.find(id);
        if (it == s.fonts.end()) return false;
        *out = it->second.properties;
    }
    ApplyThreadStyle(id, *out);
    return true;
}

// The change reaches everyone who shares the id. It runs under the registry's mutex, so it must
// not call anything that locks the registry again, such as Lookup.
template <typename Change>
bool ChangeEntry(uint32_t id, Change change) {
    TextStatics& s = TextState();
    std::lock_guard<std::mutex> guard(s.mutex);
    const auto it = s.fonts.find(id);
    if (it == s.fonts.end()) return false;
    change(it->second.properties);
    return true;
}

RendererProperties DefaultProperties(const Gr2D_FontAttrib& attrib, int32_t fontEntryId) {
    RendererProperties p;
    p.fontEntryId = fontEntryId;
    p.attrib = attrib;
    // Held apart from attrib because SetFontAntialiasingEnabled and SameFont work on this field,
    // not on the one in attrib.
    p.antialiasing = attrib.antialiasing;
    p.outlineColor1 = 0xFFFFFFFFu;
    p.outlineColor2 = 0xFFFFFFFFu;
    p.textColor = 0xFF000000u;
    return p;
}

// The colour that stands for "nothing drawn" in the temporary image of a
// rotated label, per pixel format; 0 for formats without one.
uint32_t RotationKeyColour(PixelFormat format) {
    switch (format) {
        case PixelFormat::Indexed8:
            // Index 255: the last palette entry, the one least likely to be
            // in use (0xFFFF would never match an 8-bit pixel).
            return 0xFF;
        case PixelFormat::Rgb565:
            return 0x03E0;
        case PixelFormat::Argb1555:
            return 0x01E0;
        case PixelFormat::Rgba5551:
            return 0x03C0;
        case PixelFormat::Argb4444:
            return 0x0070;
        case PixelFormat::Rgba4444:
            return 0x0700;
        default:
            return 0;
    }
}

// Describes the context's own buffer without copying it, so writing to the image writes to the
// context. The size counts whole 32-bit words: a row of 50 words is 200 bytes, whatever part of it
// the pixels fill.
itlImage FrameImage(const GR_CONTEXT& c) {
    itlImage image;
    image.pixels = c.buffer;
    image.width = c.width;
    image.height = c.height;
    image.bytesPerPixel = c.bitsPerPixel / 8;
    image.bufferSize = static_cast<uint32_t>(c.wordsPerRow) * 4u * static_cast<uint32_t>(c.height);
    return image;
}

}  // namespace

// Built on first use and shared by all renderers of the process, which is why a font id from one
// of them works in another.
TextStatics& DrawInternal::TextState() {
    static TextStatics statics;
    return statics;
}

// Gives a reference, so the maker can be replaced. Each OrvTextRenderer copies it when
// constructed, so a replacement affects only those constructed afterwards.
DrawInternal::TextRendererMaker& DrawInternal::RendererMaker() {
    static TextRendererMaker maker = TextRendererFactory::CreateTextRenderer;
    return maker;
}

OrvTextRenderer::OrvTextRenderer(const UNI::String& fontFolder, int scale, PixelFormat pixelFormat,
                                 Orv2DEnginePalette* palette)
    : mMaker(DrawInternal::RendererMaker()),
      mFontFolder(fontFolder),
      mScale(scale),
      mPixelFormat(pixelFormat),
      mPalette(palette) {}

TextRenderer* OrvTextRenderer::Made() const {
    // Built on first use: many engines (coverage masks, icons) never draw
    // text, and building opens and parses every font file.
    if (!mMade) {
        // Set before the maker runs, so a maker that gives null is not tried again on every call;
        // callers must therefore cope with a null renderer.
        mMade = true;
        mRenderer.reset(mMaker(mFontFolder, mScale, mPixelFormat, mPalette));
        // Colours set before the renderer existed were only remembered, and are handed over now.
        if (mRenderer && mTextColour) mRenderer->setTextColor(*mTextColour);
        if (mRenderer && mOutlineColour) mRenderer->setOutlineColor(*mOutlineColour);
    }
    return mRenderer.get();
}

OrvTextRenderer::~OrvTextRenderer() = default;

bool OrvTextRenderer::SetWritingSystem(const UNI::String& folder,
                                       Gr2D_FontWritingSystem writingSystem) {
    TextStatics& s = TextState();
    {
        // The mutex is released before the font file is looked up, so other threads are not held
        // up by disk access. It is taken again for the write.
        std::lock_guard<std::mutex> guard(s.mutex);
        if (writingSystem == s.writingSystem) return true;
    }
    // Latin leaves this null and so needs no file, while the other systems are accepted only if
    // their font is in the folder. A refused system leaves the current one in force.
    const char* font = nullptr;
    switch (writingSystem) {
        case Gr2D_FontWritingSystem::Latin:
            break;
        case Gr2D_FontWritingSystem::CJK:
            font = "unifont.ttf";
            break;
        case Gr2D_FontWritingSystem::Cyrillic:
        case Gr2D_FontWritingSystem::Greek:
            font = "DejaVuSans.ttf";
            break;
        default:
            return false;  // None, and values outside the five
    }
    if (font != nullptr && !Velmarsh::FileSystem::FileUtil::IsRegularFile(folder + font))
        return false;
    std::lock_guard<std::mutex> guard(s.mutex);
    s.writingSystem = writingSystem;
    return true;
}

Gr2D_FontWritingSystem OrvTextRenderer::WritingSystem() {
    TextStatics& s = TextState();
    std::lock_guard<std::mutex> guard(s.mutex);
    return s.writingSystem;
}

const char* OrvTextRenderer::GetDefaultFontName() const {
    const TextRenderer* renderer = Made();
    return renderer ? renderer->defaultFontName() : nullptr;
}

int OrvTextRenderer::GetFontNames(const char** out) const {
    const TextRenderer* renderer = Made();
    return renderer ? renderer->fontNames(out) : 0;
}

uint32_t OrvTextRenderer::AddFontAttrib(const Gr2D_FontAttrib& attrib) {
    return AddFontProperties(DefaultProperties(attrib, -1));
}

int OrvTextRenderer::AddNamedFontAttrib(const char* family, const Gr2D_FontAttrib& attrib) {
    TextRenderer* renderer = Made();
    if (!renderer || family == nullptr) return -1;
    const int entry = renderer->fontEntryId(family, attrib);
    // An entry of -1 must not be registered: AddFontAttrib uses that value for fonts without a
    // named entry, and the two would be taken for the same font.
    if (entry == -1) return -1;
    return static_cast<int>(AddFontProperties(DefaultProperties(attrib, entry)));
}

uint32_t OrvTextRenderer::AddFontProperties(const RendererProperties& properties) {
    TextStatics& s = TextState();
    std::lock_guard<std::mutex> guard(s.mutex);
    // An equal font is shared and its reference count raised, so each successful add needs its own
    // RemoveFontAttrib.
    for (auto& [id, entry] : s.fonts) {
        if (SameFont(entry.properties, properties)) {
            ++entry.references;
            return id;
        }
    }
    RegisteredFont entry{properties, 1};
    // A font of height 9 gets a CJK delta of 5 and one of height 29 gets -1. This happens only for
    // a new entry, as a shared one already has its delta.
    for (const CjkDelta& d : kCjkDeltas) {
        if (d.height == properties.attrib.height)
            entry.properties.sizeDeltas[Gr2D_FontWritingSystem::CJK] = d.delta;
    }
    const uint32_t id = s.ids.New();
    s.fonts[id] = std::move(entry);
    return id;
}

bool OrvTextRenderer::RemoveFontAttrib(uint32_t id) {
    TextStatics& s = TextState();
    std::lock_guard<std::mutex> guard(s.mutex);
    const auto it = s.fonts.find(id);
    if (it == s.fonts.end()) return false;
    // The id stays valid until the last holder removes it. True means the id was known, not that
    // the entry is gone.
    if (--it->second.references <= 0) s.fonts.erase(it);
    return true;
}

bool OrvTextRenderer::GetFontInfo(uint32_t id, Gr2D_Font& out) const {
    RendererProperties properties;
    if (!Lookup(id, &properties)) return false;
    // Without a renderer the figures are those of a freshly made FontMetrics, and the call still
    // succeeds for a known id.
    FontMetrics m;
    if (TextRenderer* renderer = Made()) renderer->getFontMetrics(WritingSystem(), properties, &m);
    out.width = m.maxAdvance;
    out.height = m.lineHeight;
    out.charRange = 0x7F00;
    out.descent = m.descent;
    out.ascent = m.ascent;
    return true;
}

bool OrvTextRenderer::GetTextInfo(uint32_t id, const UNI::String& text, Gr2D_Font& out) const {
    RendererProperties properties;
    if (!Lookup(id, &properties)) return false;
    Gr2D_Font info;
    GetFontInfo(id, info);
    const std::vector<UNI::String> lines = text.split('\n');
    int32_t width = 0;
    if (TextRenderer* renderer = Made()) {
        // At least 1, because the measured width is divided by it below.
        const int32_t scale = std::max(renderer->scale(), 1);
        RendererProperties scaled = properties;
        // The text is measured at the enlarged size and the width divided back: height 12 at scale
        // 2 is measured at 24, and a width of 61 there counts as 30. The clamp keeps the product
        // within 0 to 65536, so a huge height cannot overflow the cast.
        scaled.attrib.height = static_cast<int32_t>(
            std::clamp<int64_t>(int64_t(properties.attrib.height) * scale, 0, 1 << 16));
        for (const UNI::String& line : lines)
            width = std::max(width, renderer->textWidth(line.cString(), scaled) / scale);
    }
    const int32_t count = static_cast<int32_t>(lines.size());
    info.width = width;
    // From two lines on, one ascent is taken off the stacked line heights. With a line height of
    // 20 and an ascent of 15, one line is 20 high and three are 60 - 15 = 45.
    info.height = info.height * count - (count >= 2 ? info.ascent : 0);
    out = info;
    return true;
}

// The answer tells only whether the id is registered: 0 comes back even when the list is null or
// there is no renderer, and then nothing is written.
int OrvTextRenderer::GetKernInfo(uint32_t id, const char* text, Gr2D_KernInfo* list) const {
    RendererProperties properties;
    if (!Lookup(id, &properties)) return -1;
    TextRenderer* renderer = Made();
    if (renderer && list != nullptr) renderer->textKernings(text, properties, list);
    return 0;
}

int OrvTextRenderer::GetGlyphInfo(uint32_t id, const char* text, Gr2D_GlyphInfo* records) const {
    RendererProperties properties;
    if (!Lookup(id, &properties)) return -1;
    TextRenderer* renderer = Made();
    if (renderer && records != nullptr) renderer->glyphMetrics(text, properties, records);
    return 0;
}

void OrvTextRenderer::SetFontAntialiasingEnabled(uint32_t id, bool enabled) {
    ChangeEntry(id, [enabled](RendererProperties& p) { p.antialiasing = enabled; });
}

bool OrvTextRenderer::IsFontAntialiasingEnabled(uint32_t id) {
    RendererProperties properties;
    return Lookup(id, &properties) && properties.antialiasing;
}

bool OrvTextRenderer::IsFontAntialiasingSupported() const {
    const TextRenderer* renderer = Made();
    return renderer && renderer->isAntialiasingSupported();
}

bool OrvTextRenderer::SetFontStyle(uint32_t id, Gr2D_FontStyle style) {
    return ChangeEntry(id, [style](RendererProperties& p) { p.attrib.style = style; });
}

OrvTextRenderer::ThreadFontStyle::ThreadFontStyle(uint32_t id, Gr2D_FontStyle style) : mId(id) {
    // Seen by this thread alone; the registered style is not touched. The object must be destroyed
    // on the thread that made it, since its destructor searches that thread's list.
    tStyles.emplace_back(id, style);
}

OrvTextRenderer::ThreadFontStyle::~ThreadFontStyle() {
    for (auto it = tStyles.end(); it != tStyles.begin();) {
        --it;
        // Removes the newest entry of this id, which is the one Lookup was using, so an enclosing
        // override of the same font takes effect again.
        if (it->first == mId) {
            tStyles.erase(it);
            return;
        }
    }
}

bool OrvTextRenderer::SetFontType(uint32_t id, Gr2D_FontType type) {
    return ChangeEntry(id, [type](RendererProperties& p) { p.attrib.type = type; });
}

// The colour is always remembered, but a renderer is not built just to receive it; Made passes it
// on later.
bool OrvTextRenderer::SetTextColor(uint32_t colour) {
    mTextColour = colour;
    if (mRenderer) mRenderer->setTextColor(colour);
    return true;
}

bool OrvTextRenderer::SetOutLineColor(uint32_t colour) {
    mOutlineColour = colour;
    if (mRenderer) mRenderer->setOutlineColor(colour);
    return true;
}

std::vector<LINE_OFFSET> OrvTextRenderer::GetLinesOffset(const UNI::String& text, uint32_t id,
                                                         Gr2D_Alignment alignment) const {
    Gr2D_Font whole;
    GetTextInfo(id, text, whole);
    const int32_t blockHeight = whole.height - whole.descent;
    // Moves the whole block down, by half its height for middle and by all of it for below. With a
    // height of 45 and a descent of 5 the block counts as 40, giving -20 or -40.
    const int32_t yShift = ((alignment & kGr2D_AlignMiddle) != 0 ? -blockHeight / 2 : 0) -
                           ((alignment & kGr2D_AlignBelow) != 0 ? blockHeight : 0);
    const std::vector<UNI::String> lines = text.split('\n');
    std::vector<LINE_OFFSET> result;
    result.reserve(lines.size());
    int32_t sum = 0;
    // Starts with the last line because y grows upwards: that line sits at the block's base and
    // each earlier one goes above it. With a line height of 20 and a descent of 5 the last line
    // has offset 0, the one before it 15 and the next 30. The result is therefore in reverse
    // reading order.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        Gr2D_Font info;
        GetTextInfo(id, *it, info);
        // Each line is shifted by its own width, so lines of different length are centred or
        // right-aligned separately.
        const int32_t dx = ((alignment & kGr2D_AlignCenter) != 0 ? -info.width / 2 : 0) -
                           ((alignment & kGr2D_AlignRight) != 0 ? info.width : 0);
        result.push_back(LINE_OFFSET{*it, dx, yShift + sum});
        sum += info.height - info.descent;
    }
    return result;
}

bool OrvTextRenderer::RenderText(GR_CONTEXT* context, const UNI::String& text, uint32_t id) {
    TextRenderer* renderer = Made();
    if (context == nullptr || !renderer) return false;
    const int32_t angle = context->printingDirection;
    const int32_t bpp = context->bitsPerPixel;
    // The rotated path works only on 8 and 16 bits per pixel; upright text has no such limit here.
    if (angle != 0 && bpp != 16 && bpp != 8) return false;

    int32_t pen[2];
    gr_GetLogicPosition(context, pen);
    const int32_t x = pen[0];
    const int32_t y = pen[1];
    Gr2D_Font info;
    if (!GetTextInfo(id, text, info)) return false;
    const int32_t w = info.width;
    // Three quarters of the measured height: 20 gives 15.
    const int32_t h = info.height - info.height / 4;

    // The text box in columns and buffer rows, turned with the text.
    int64_t left = x, right = int64_t(x) + w, bottom = y, top = int64_t(y) + h;
    if (angle != 0) {
        GR_ROT_CONTEXT rotation;
        gr_ResetRotationContext(&rotation);
        gr_SetRotationAngle(&rotation, angle);
        gr_SetCenterOfRotation(&rotation, x, y);
        // The corners are turned about the pen position, and the smallest upright box around them
        // is used for the clip test.
        const int32_t corners[4][2] = {{x, y}, {x + w, y}, {x, y + h}, {x + w, y + h}};
        left = bottom = std::numeric_limits<int64_t>::max();
        right = top = std::numeric_limits<int64_t>::min();
        for (const auto& c : corners) {
            int32_t rx = 0, ry = 0;
            gr_RotatePointFromCenter(&rotation, c[0], c[1], &rx, &ry);
            left = std::min<int64_t>(left, rx);
            right = std::max<int64_t>(right, rx);
            bottom = std::min<int64_t>(bottom, ry);
            top = std::max<int64_t>(top, ry);
        }
    }
    // Logical y counts upwards and buffer rows downwards, so the top edge gives the smaller row.
    // In a context 256 high, y = 10 and h = 15 span rows 230 to 245.
    const int64_t rowTop = int64_t(context->height) - 1 - top;
    const int64_t rowBottom = int64_t(context->height) - 1 - bottom;
    if (right < context->clipXMin || left > context->clipXMax || rowBottom < context->clipYMin ||
        rowTop > context->clipYMax)
        return false;

    // Black text gets a white halo, every other colour a black one; the
    // registry keeps what this drawing used.
    RendererProperties properties;
    {
        TextStatics& s = TextState();
        std::lock_guard<std::mutex> guard(s.mutex);
        // Looked up again because the lock was free since GetTextInfo, and another thread may have
        // removed the font.
        const auto it = s.fonts.find(id);
        if (it == s.fonts.end()) return false;
        RendererProperties& p = it->second.properties;
        p.textColor = renderer->textColor();
        const uint32_t halo = p.textColor == 0xFF000000u ? 0xFFFFFFFFu : 0xFF000000u;
        p.outlineColor1 = halo;
        p.outlineColor2 = halo;
        properties = p;
    }
    // Applied to the copy only after the registry was updated, so the thread's style never gets
    // into the shared entry.
    ApplyThreadStyle(id, properties);

    const int32_t scale = std::max(renderer->scale(), 1);
    std::unique_ptr<uint8_t[]> memory;
    GR_CONTEXT temporary{};
    uint32_t key = 0;
    if (angle != 0) {
        const int64_t tw = int64_t(scale) * w;
        const int64_t th = int64_t(scale) * h;
        if (tw <= 0 || th <= 0) return true;  // nothing to draw
        // This limit also makes the casts to int below sound: both sides are at least 1, so
        // neither can exceed 16777216.
        if (tw * th > kMaxRotatedPixels) return false;
        // The key is cut to the bits a pixel can hold, so that it can equal a stored pixel. A key
        // of 0 means the format has none, and rotated text is then refused.
        key = RotationKeyColour(renderer->pixelFormat()) & context->pixelMask;
        if (key == 0) return false;
        // Two pixels to a 32-bit word at 16 bits, four at 8.
        const int pixelsPerWord = 32 / bpp;
        memory.reset(new uint8_t[size_t(gr_MemAmount(int(tw), int(th), pixelsPerWord))]);
        gr_InitGC(&temporary, GR_SIZE{int32_t(tw), int32_t(th)}, memory.get(), unsigned(bpp));
    }

    for (const LINE_OFFSET& line : GetLinesOffset(text, id, mAlignment)) {
        // The offsets were measured without the renderer's scale, so they are multiplied by it
        // here, in 64 bits to keep the product from overflowing.
        gr_SetAbsPenPos(context, static_cast<int32_t>(x + int64_t(scale) * line.dx),
                        static_cast<int32_t>(y + int64_t(scale) * line.dy));
        if (angle == 0) {
            renderer->renderText(context, line.text.cString(), properties);
            continue;
        }
        // The temporary is shared by all lines, so it is filled with the key colour each time;
        // otherwise the previous line would be rotated into the context again at this line's
        // place.
        gr_SetColor(&temporary, key);
        gr_DrawRectangle(&temporary, 0, 0, temporary.width, temporary.height);
        gr_SetAbsPenPos(&temporary, 0, 0);
        gr_SetTranspAttr(&temporary, context->transparency, context->transparentColor);
        // The fill above left the key as the drawing colour, so the context's own colour must be
        // set before the text is drawn.
        gr_SetColor(&temporary, context->color);
        renderer->renderText(&temporary, line.text.cString(), properties);
        // Turned about the temporary's bottom-left pixel, which lands on the
        // pen; the image tools turn clockwise for a positive angle.
        itlImage source = FrameImage(temporary);
        itlImage destination = FrameImage(*context);
        itlRotateImageWithTransparency(source, destination, 0, temporary.height - 1, context->penX,
                                       context->penY, kItlNearest, key, -static_cast<float>(angle),
                                       kItlLayout565);
    }
    return true;
}

}  // namespace Orvane
