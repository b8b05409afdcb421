// Annotation labels of the chart (annota by their per-level display control,
// annote by their display attributes) and the rock-label boxes that keep
// numerical annotations from repeating a rock's depth label.

#include <algorithm>
#include <string>

#include "engine/chartlib/reader/ch2_attribute.h"
#include "engine/chartlib/reader/ch2_feature.h"
#include "engine/chartlib/reader/ctk2r_map_context.h"
#include "engine/draw/orv_2d_engine.h"
#include "engine/foundation/text/orv_text_utils.h"
#include "engine/portrayal/orv_pltk_layer.h"
#include "engine/portrayal/pltk_chart_access.h"
#include "engine/portrayal/pltk_feature_access.h"
#include "engine/portrayal/pltk_geometry.h"
#include "engine/portrayal/pltk_point.h"

namespace Orvane {

namespace {

constexpr int kAnnotaClass = 201;
constexpr int kAnnoteClass = 220;
constexpr int kAnnotaAttrOBJNAM = 109;
constexpr int kAnnotaAttrDisplayControl = 164;  // dspcnt
constexpr int kAnnotaAttrIconKind = 199;
constexpr int kReferenceRocks = 154;  // the annotations of underwater rocks
constexpr int kReferenceRoadEdges = 208;
constexpr int kReferenceNumerical = 201;
// Index 9 is used in both diamond sets, 61 (small) and 97 (large), so one constant serves either
// icon size.
constexpr int kDiamondImage = 9;
constexpr int kRockNearMetres = 50;

Gr2D_Alignment Alignment(int value) { return static_cast<Gr2D_Alignment>(value); }

// Without an engine the height is 0, so callers that stack lines by height must cope with zero.
int FontHeight(Orv2DEngine* engine, const UNI::String& text, int font) {
    Gr2D_Font m{};
    if (engine != nullptr) engine->GetTextInfo(text, font, m);
    return m.height;
}

}  // namespace

int OrvPltkPointRenderer::GetBigFontSize() const {
    return mOwner.Window().fonts[LargeIcons() ? 6 : 3];
}

int OrvPltkPointRenderer::GetSmallFontSize() const { return SmallLabelFont(); }

// The pivot starts at (0, 0) and stays there when GetPivot does not know the set or image, since
// that call leaves its output alone on failure.
Gr2D_Point OrvPltkPointRenderer::GetDiamondIconPivotPos(bool large) {
    Gr2D_Point pivot{0, 0};
    OrvPltkUtil::GetPivot(large ? 97 : 61, kDiamondImage, pivot);
    return pivot;
}

PltkBitmapInfo OrvPltkPointRenderer::ProcessAnnoteBitmap(Gr2D_Point& pivot) const {
    const bool large = LargeIcons();
    pivot = GetDiamondIconPivotPos(large);
    return {large ? 97 : 61, kDiamondImage, 1, 1};
}

// Returns the font and writes the text position as base plus offset. With large icons the offset
// doubles first: base (100, 50) and offset (3, -4) give (106, 42). Only when computedPosition is 0
// does CalcsTextPos then adjust the offset for the anchor and text size. With null attributes
// `out` is not written, so the caller must have set it.
int OrvPltkPointRenderer::ProcessAnnotationText(Orv2DEngine* engine, const UNI::String& text,
                                                const TEXT_ATTRIBUTES* attributes,
                                                Gr2D_Point& out) const {
    if (attributes == nullptr) return GetSmallFontSize();
    const int font = attributes->fontFlag == 1 ? GetBigFontSize() : GetSmallFontSize();
    const int zoom = LargeIcons() ? 2 : 1;
    Gr2D_Point offset{attributes->offset.x * zoom, attributes->offset.y * zoom};
    if (attributes->computedPosition == 0)
        offset = CalcsTextPos(engine, offset, text, font, attributes->anchorType);
    out = {attributes->base.x + offset.x, attributes->base.y + offset.y};
    return font;
}

// Blanks the text if the position lies within a square around a saved rock, borders excluded: with
// a rock at x = 1000, 1049 can match but 1050 cannot. The sums are done in 64 bits so that
// coordinates near the int32 limits do not overflow. It sees only rocks already in mLabels, so
// these must be saved before the annotations are processed.
void OrvPltkPointRenderer::filterRockAnnotation(const Gr2D_Point& position,
                                                PointLayerData& data) const {
    for (const LabelInfoT& rock : mLabels) {
        if (int64_t{rock.x} - kRockNearMetres < position.x &&
            position.x < int64_t{rock.x} + kRockNearMetres &&
            int64_t{rock.y} - kRockNearMetres < position.y &&
            position.y < int64_t{rock.y} + kRockNearMetres) {
            data.text = UNI::String();
            return;
        }
    }
}

// Stores the rock's map position together with its label box; filterRockAnnotation compares only
// the map position.
void OrvPltkPointRenderer::SaveLabelBBoxForAnnotationFiltering(Orv2DEngine* engine,
                                                               const featurecontext2_tag* feature,
                                                               const Gr2D_Point& topLeft, int unit,
                                                               float depth) {
    if (feature == nullptr) return;
    const Size size = GetLabelSize(engine, unit, depth);
    mLabels.push_back({feature->x, feature->y, topLeft.x, topLeft.y, size.width, size.height, 0});
}

uint32_t OrvPltkPointRenderer::ProcessAnnota(Orv2DEngine* engine, MapContext2_tag* ctx,
                                             ResourceContext2_tag*, featurecontext2_tag* feature,
                                             PointLayerData& data, int reference) {
    if (ctx == nullptr || feature == nullptr) return kPltkOk;
    PltkWindowInfo& window = mOwner.Window();
    const PltkConstDatabase& s = mOwner.Settings();
    int32_t px = 0, py = 0;
    // If no pixel position is found, the feature keeps the one it had, and the text base further
    // down uses that.
    if (PltkFeatures().feature_pixel(window, feature, px, py)) {
        feature->pixelX = px;
        feature->pixelY = py;
    }
    const bool rocksLabel = s.rocksLabel == kToggleOn;
    if (reference == kReferenceRocks && rocksLabel) {
        // The rock draws its own depth label.
        data.text = UNI::String();
        return kPltkOk;
    }
    data.textAlignment = Alignment(12);
    int image = 255;
    PointFamily family = PointFamily::Point;
    if (reference == kReferenceRoadEdges) {
        AttributeInfo_tag kind{};
        const uint32_t status = PltkChart().get_specific_attribute(ctx->map.chartId, feature, &kind,
                                                                   kAnnotaAttrIconKind);
        // Only a real error stops here; a missing icon kind counts as kind 0, which leaves image
        // at 255 and so draws no icon.
        if (PltkIsError(status)) return status;
        // The kind can come as a list, where the first byte counts and an empty list means 0, or
        // as a number, of which the low byte is taken.
        const int k = status == kPltkOk ? (kind.kind == kAttrKindList
                                               ? (kind.value.count > 0 ? kind.data[0] : 0)
                                               : static_cast<int>(kind.value.uinteger & 0xFFu))
                                        : 0;
        if (k == 1) image = 32;
        if (k == 2) image = 31;
        if (k == 3) image = 28;
        if (k == 5) {
            image = 2;
            family = PointFamily::BigPoint;
        }
    }
    PlaceFamily(family, image, data);
    const std::string name = AttributeText(ctx, feature, kAnnotaAttrOBJNAM);
    data.text = UNI::String(name.c_str());

    AttributeInfo_tag control{};
    const uint32_t read = PltkChart().get_specific_attribute(ctx->map.chartId, feature, &control,
                                                             kAnnotaAttrDisplayControl);
    // Without its display control the label cannot be placed, so the name set above is cleared
    // again. The status goes back as it came, even when it is not an error.
    if (read != kPltkOk) {
        data.text = UNI::String();
        return read;
    }
    // The entries run downwards from the feature's highest level: with highestLevel 12 and a level
    // of 10, entry 2 applies. An index below 0 or past the last entry means that the label has no
    // text at this level.
    const int level = std::max(PltkChart().scale_level(ctx), static_cast<int>(ctx->map.mapLevel));
    const int index = static_cast<int8_t>(feature->highestLevel) - level;
    // The entry count comes from the chart record, so it is capped to what the attribute buffer
    // can hold; any other attribute kind has no entries.
    const int entries =
        control.kind == kAttrKindDisplayControl
            ? static_cast<int>(std::min<uint32_t>(
                  control.value.count, sizeof control.data / sizeof(DisplayControlEntry2_tag)))
            : 0;
    if (index < 0 || index >= entries) {
        data.text = UNI::String();
        return kPltkOk;
    }
    // The bytes are copied into a real entry because the buffer is plain bytes and need not be
    // aligned for the struct.
    DisplayControlEntry2_tag entry{};
    std::copy_n(control.data + static_cast<std::size_t>(index) * sizeof entry, sizeof entry,
                reinterpret_cast<uint8_t*>(&entry));
    int ignored = 0, anchor = 0, given = 0, mark = 0, fontSize = 0, ignored2 = 0, dx = 0, dy = 0;
    const uint32_t decoded = ch2_DecodeAttributeDisplayControl(
        &entry, &ignored, &anchor, &given, &mark, &fontSize, &ignored2, &dx, &dy);
    if (PltkIsError(decoded)) return decoded;
    // The offsets are signed bytes delivered in ints, and the casts restore the sign: 250 becomes
    // -6.
    const TEXT_ATTRIBUTES attributes{fontSize == 1 ? 1 : 0,
                                     given,
                                     anchor,
                                     {feature->pixelX, feature->pixelY},
                                     {static_cast<int8_t>(dx), static_cast<int8_t>(dy)}};
    Gr2D_Point at{0, 0};
    data.textFont = ProcessAnnotationText(engine, data.text, &attributes, at);
    data.textPosition = at;
    data.textFlag = fontSize == 1 || mark == 1 ? 1 : 0;
    // Without an icon the pivot holds the distance from the feature's pixel to the text; with one,
    // the pivot set by PlaceFamily stays.
    if (image == 255) {
        data.pivot = {at.x - feature->pixelX, at.y - feature->pixelY};
    } else {
        data.textAlignment = Alignment(18);
        data.textColour =
            PltkPaletteColour(s, image == 32 && family == PointFamily::Point ? 57 : 50);
    }
    // Rock filtering works in map coordinates, not pixels, and concerns only numerical labels with
    // reference 201 or above 255. It clears the text but leaves font and position as set.
    if (rocksLabel && (reference == kReferenceNumerical || reference > 255) &&
        isNumericalLabel(data))
        filterRockAnnotation({feature->x, feature->y}, data);
    return kPltkOk;
}

// Fills the layer data with either a diamond, optionally with its header beside it, or plain text
// of a header and an optional smaller body. Both texts are blanked first, so each branch sets only
// what it shows. It reports kPltkOk in every case, also when there is nothing to display.
uint32_t OrvPltkPointRenderer::ProcessAnnote(Orv2DEngine* engine, MapContext2_tag* ctx,
                                             ResourceContext2_tag* resources,
                                             featurecontext2_tag* feature, PointLayerData& data) {
    if (ctx == nullptr || feature == nullptr) return kPltkOk;
    const UNI::String text(AttributeText(ctx, feature, kAnnotaAttrOBJNAM).c_str());
    annotedisplay2_tag display{};
    if (PltkFeatures().annote_display(ctx, resources, feature, &display) == 0) {
        data.icon = {data.icon.set, 255, 1, 1};
        data.text = UNI::String();
        data.secondText = UNI::String();
        return kPltkOk;
    }
    const Gr2D_Alignment alignment = Alignment(GetAlignment(display.flagsLow));
    UNI::String header = text;
    UNI::String body;
    // The header starts as the whole text and is divided by the line count; the cast keeps that
    // count from turning negative where char is signed.
    SplitAfterNthLine(text, static_cast<unsigned char>(display.headerLines), header, body);
    const int font = display.bit14 != 0 ? GetBigFontSize() : GetSmallFontSize();
    const uint32_t colour = PltkObjectColour(mOwner.Settings(), 7);
    const int ox = display.anchorX, oy = display.anchorY;
    data.text = UNI::String();
    data.secondText = UNI::String();
    if (display.diamondIcon != 0) {
        Gr2D_Point iconPivot{0, 0};
        data.icon = ProcessAnnoteBitmap(iconPivot);
        // The negated anchor offset moves the icon by (ox, oy) relative to the feature, with the
        // vertical pivot kept.
        data.pivot = {-ox, iconPivot.y - oy};
        if (display.bit13 != 0 && !header.empty()) {
            data.text = header;
            data.textFont = font;
            data.textColour = colour;
            data.textAlignment = alignment;
            // The header begins two pivot widths after the offset, clearing an icon whose pivot is
            // at its middle: ox = 5 and a pivot x of 8 give 21.
            data.textPosition = {ox + 2 * iconPivot.x, oy};
        }
        return kPltkOk;
    }
    data.icon = {data.icon.set, 255, 1, 1};
    if (header.empty()) return kPltkOk;
    data.text = header;
    data.textFont = font;
    data.textColour = colour;
    data.textAlignment = alignment;
    data.textPosition = {ox, oy};
    // The body is shown only when bit13 is set. Both heights are needed because header and body
    // are placed as one block around oy, so the header's y set above is replaced.
    if (display.bit13 != 0 && !body.empty()) {
        const int small = GetSmallFontSize();
        const int hh = FontHeight(engine, header, font);
        const int bh = FontHeight(engine, body, small);
        data.secondText = body;
        data.secondFont = small;
        data.secondColour = colour;
        data.secondAlignment = alignment;
        data.textPosition.y = RecalculateHeaderYPosition(alignment, oy, hh, bh);
        data.secondPosition = {ox, CalculateBodyYPosition(alignment, oy, hh, bh)};
    }
    return kPltkOk;
}

// Dispatches on the feature class; `reference` matters only to ProcessAnnota, and features of
// other classes leave the data unchanged.
uint32_t OrvPltkPointRenderer::ProcessAnnotation(Orv2DEngine* engine, MapContext2_tag* ctx,
                                                 ResourceContext2_tag* resources,
                                                 featurecontext2_tag* feature, PointLayerData& data,
                                                 int reference) {
    if (feature == nullptr) return kPltkOk;
    if (feature->cls == kAnnoteClass) {
        ProcessAnnote(engine, ctx, resources, feature, data);
        return kPltkOk;
    }
    if (feature->cls == kAnnotaClass)
        return ProcessAnnota(engine, ctx, resources, feature, data, reference);
    return kPltkOk;
}

}  // namespace Orvane
