/*
 * Runs the inherited OrvDraw passes and composes their frames into an image owned by the caller.
 * DrawMaps picks one route by overlay type; each route draws into the renderer's frame, fetches it
 * with GetImage and converts or key-blends it onto the target, so the order of these copies is the
 * order of the layers. The terrain route alternates chart passes with images from mTerrain, and
 * the aerial route lays photos, cut by the chart's mask, over a finished chart. mTargetClearOwed
 * and mClearedFrameColour carry a postponed clearing from DrawMaps into DrawNoOverlay and back.
 * mStop is polled between the steps.
 */
#include "engine/draw/orv_draw_overlay.h"

#include <cmath>
#include <vector>

#include "engine/chartregistry/orv_context.h"
#include "engine/draw/orv_chart_view.h"
#include "engine/draw/orv_draw_dam.h"
#include "engine/foundation/formats/orv_image.h"
#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/mapdb/image/image.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/tiles/orv_dam_manager.h"

namespace Orvane {

namespace {

using Velmarsh::Daz::Image::Image;
using Velmarsh::Daz::Image::PixelFormat;

// Equals the initial value of mPhotoMode, so an aerial drawing gives the plain chart until
// SetTopDownPhoto chooses another mode.
constexpr TopDownPhotoMode kPhotoOff = 1;
// The bits 4, 8 and 16 together. DrawMaps compares the whole drawing value with it, so a drawing
// that also asks for areas or lines does not match.
constexpr OrvDraw::TypeOfDrawing kAllPointPasses = 0x1C;
// Alpha 0 over a near-white colour. Frames are cleared to it and then blended with it as the key,
// so pixels that a chart pass left alone do not cover the terrain.
constexpr uint32_t kTerrainKey = 0x00FFFFF0u;
constexpr uint32_t kSuperTileKey = 0x00FFFFFFu;
constexpr uint32_t kSuperTileOutline = 0xFF80FF00u;

int BitsOf(const Image& image) { return OrvDraw::Color::FormatToBpp(image.format); }

// Rounds to the nearest step: 1.0 gives 255, and 0.5 gives 127.5, hence 128. The opacity is
// expected between 0 and 1, because the mask wraps larger results instead of clamping them.
int OpacityByte(float opacity) { return static_cast<int>(std::lround(opacity * 255.0f)) & 0xFF; }

}  // namespace

OrvDrawOverlay::OrvDrawOverlay(OrvContext& context, OrvImage& target, bool billboard,
                               bool tileSupport, int pixelRatio, bool diagonalCanvas,
                               PixelFormat format)
    : OrvDraw(context, billboard, tileSupport, true, format, pixelRatio, diagonalCanvas),
      mTarget(target) {
    // A 256 by 256 context at pixel ratio 2 needs a target of 512 by 512. For other targets
    // mTerrain stays null, and DrawTerrain then reports a failure.
    if (BitsOf(target) == 32 && target.width == context.GetWidth() * pixelRatio &&
        target.height == context.GetHeight() * pixelRatio) {
        mTerrain =
            std::make_unique<OrvDrawDam>(context.GetWidth(), context.GetHeight(), true, pixelRatio);
    }
}

// Defined in the source file because the header only declares OrvDrawDam, and unique_ptr needs the
// complete type to delete it.
OrvDrawOverlay::~OrvDrawOverlay() { mTerrain.reset(); }

void OrvDrawOverlay::StopDrawing() {
    // Set before the base is told. A base pass that ends early because of the stop may return
    // false, and this flag must already be up by then, or the stop would be reported as a failure.
    mStop.store(true);
    OrvDraw::StopDrawing();
    if (mTerrain) mTerrain->StopDrawing();
}

bool OrvDrawOverlay::SetTopDownPhoto(TopDownPhotoMode mode) {
    // This copy is kept even when the base returns false; DrawMaps and DrawAerial read it.
    mPhotoMode = mode;
    return OrvDraw::SetTopDownPhoto(mode);
}

bool OrvDrawOverlay::SetRotationAngle(int degrees) { return OrvDraw::SetRotationAngle(degrees); }

// The exchange reads and lowers the flag in one atomic step, so a request arriving from another
// thread between the two cannot be lost.
bool OrvDrawOverlay::StopRequested() {
    // Seen once: the request is answered by the drawing that noticed it.
    return mStop.exchange(false);
}

// Clears the renderer's frame only. The target keeps its pixels until a later Convert or Blend.
bool OrvDrawOverlay::ClearFrame(Color color) {
    OrvPltk& renderer = GetPltk();
    return renderer.ClearContext(renderer.GetContext(), color);
}

bool OrvDrawOverlay::BlendChartIntoTarget(const Color* key) {
    OrvImage* image = GetImage(nullptr);
    if (image == nullptr) return false;
    // Without a key every pixel is taken: the image library's keyed copy
    // copies nothing then, so this is a conversion.
    if (key == nullptr) return mTarget.Convert(*image);
    return mTarget.Blend(*image, Image::BlendingMode::KeyColor, key);
}

int OrvDrawOverlay::DrawMaps(OverlayType overlay, TypeOfDrawing drawing, bool mask,
                             bool clearTarget, bool region) {
    // A request made before this point is dropped: a stop applies to the drawing in progress.
    mStop.store(false);
    mRegionMasking = region;
    SetCurrentDisplayMode();
    const int opacity = OpacityByte(GetBackgroundOpacity());
    // The opacity replaces the background's own alpha: 0xFF336699 with opacity 128 becomes
    // 0x80336699.
    Color base((GetBackGroundColor().argb & 0x00FFFFFFu) | (static_cast<uint32_t>(opacity) << 24));

    // An opaque chart drawing without terrain converts its whole frame into
    // the target afterwards, overwriting every pixel whose index has a
    // palette entry; the others keep what the cleared frame's conversion
    // gave them, the clearing colour. So the cleared frame is not converted
    // first: its colour stands in for the missing entries (an index frame)
    // when the frame is converted, and the target is cleared afterwards only
    // when the drawing does not reach that conversion.
    mTargetClearOwed = false;
    if (clearTarget && opacity == 255 && overlay != kOverlayTerrain) {
        ClearFrame(base);
        const OrvImage* frame = GetImage(nullptr);
        if (frame != nullptr && frame->pixels != nullptr && frame->width > 0 && frame->height > 0) {
            if (frame->format != PixelFormat::Indexed8) {
                mTargetClearOwed = true;
            } else if (frame->pixels[0] < frame->palette.size()) {
                // One pixel is enough, since the frame has just been filled with a single colour.
                mClearedFrameColour = frame->palette[frame->pixels[0]];
                mTargetClearOwed = true;
            }
        }
    }
    if (clearTarget && !mTargetClearOwed) {
        ClearFrame(base);
        OrvImage* image = GetImage(nullptr);
        if (image != nullptr) mTarget.Convert(*image);
    } else if (!clearTarget && drawing == kAllPointPasses && opacity == 0) {
        ClearFrame(base);
    }

    bool drawn = false;
    switch (overlay) {
        case kOverlayTerrain:
            drawn = DrawTerrain(drawing, mask, Color(kTerrainKey));
            break;
        case kOverlayAerial:
            drawn = mPhotoMode != kPhotoOff ? DrawAerial(drawing, true, true, base)
                                            : DrawNoOverlay(drawing, mask, true, &base);
            break;
        case kOverlayNone:
            drawn = DrawNoOverlay(drawing, mask, true, &base);
            break;
        default:
            return 0;
    }
    if (mTargetClearOwed) {
        // Stopped or failed before the frame reached the target: the
        // target shows the cleared frame, as when it is cleared first.
        mTargetClearOwed = false;
        ClearFrame(base);
        OrvImage* image = GetImage(nullptr);
        if (image != nullptr) mTarget.Convert(*image);
    }
    // A failed chart or overlay drawing is reported, not drawn over.
    return drawn ? 1 : 0;
}

// An opaque background converts the whole frame over the target. With any other opacity the frame
// is blended with the clearing colour as key, so its untouched background leaves the target
// showing.
bool OrvDrawOverlay::DrawNoOverlay(TypeOfDrawing drawing, bool mask, bool clear, Color* color) {
    const bool charted = OrvDraw::DrawMaps(drawing, mask, clear, mRegionMasking);
    // Asked before the result is looked at, because a stopped base drawing returns false too and
    // must still count as a success.
    if (StopRequested()) return true;
    if (!charted) return false;
    OrvImage* image = GetImage(nullptr);
    if (image == nullptr) return false;
    const bool opaque = OpacityByte(GetBackgroundOpacity()) == 255;
    // The clearing colour for the indexes without an entry, while the frame
    // is converted (see DrawMaps).
    const std::size_t entries = image->palette.size();
    // A palette of 200 entries grows to 256, with indexes 200 to 255 set to the clearing colour,
    // so the conversion writes every pixel. It is cut back to 200 afterwards because the image may
    // be the renderer's own.
    const bool padded =
        opaque && mTargetClearOwed && image->format == PixelFormat::Indexed8 && entries < 256;
    if (padded) image->palette.resize(256, mClearedFrameColour);
    OrvImage rotated;
    const Image* source = image;
    if (GetRotationAngle() != 0) {
        // The crop works on a copy for the same reason. The copy is taken after the padding, so it
        // carries the padded palette.
        rotated = *image;
        rotated.CropFromCenter(mTarget.width, mTarget.height);
        source = &rotated;
    }
    bool done = false;
    if (opaque) {
        done = mTarget.Convert(*source);
        // Only a conversion that succeeded settles the debt; after a failed one DrawMaps still
        // clears the target.
        if (done) mTargetClearOwed = false;
    } else {
        done = mTarget.Blend(*source, Image::BlendingMode::KeyColor, color);
    }
    if (padded) image->palette.resize(entries);
    return done;
}

bool OrvDrawOverlay::DrawAerial(TypeOfDrawing drawing, bool /*mask*/, bool clear, Color color) {
    OrvGeoRect extents;
    GetChartView().GetExtents(extents, false);
    // The chart first, with its mask, which cuts the photos below.
    const bool charted = DrawNoOverlay(drawing, true, clear, &color);
    if (StopRequested()) return true;
    if (!charted) return false;
    // The mask is written during the area pass, so without that pass there is nothing to cut a
    // photo with.
    if ((drawing & kDrawAreas) == 0) return charted;

    // The photo at the mask's size: the engine frame, which at pixel ratios
    // 2 and 3 is larger than the context.
    Image* mask = GetMask(false);
    if (mask == nullptr || mask->width <= 0 || mask->height <= 0) return false;
    OrvImage photo;
    if (!photo.Set(mask->width, mask->height, PixelFormat::Rgb565, nullptr)) return false;
    // Filled with the key colour, so that places where no photo is found drop out of the final
    // blend.
    photo.Fill(color);
    std::vector<Rect> unfilled;
    if (DrawTopDown(extents, photo, unfilled, GetContext(), GetZoomMode()) == kCoverageNone) {
        return charted;
    }
    if (!CropWithBinaryMask<uint16_t>(photo, mPhotoMode, *mask, color)) return false;
    OrvImage* placed = &photo;
    OrvImage rotated;
    if (GetRotationAngle() != 0) {
        rotated = photo;
        // The assignment gives the copy the photo's size and format. The fill then puts the key
        // colour wherever the turned photo does not reach.
        rotated.Fill(color);
        photo.Rotate(GetRotationAngle(), rotated);
        placed = &rotated;
    }
    // Cropped last: the cut needs the photo at the mask's size, and the rotation can bring in
    // pixels from beyond the target's edges.
    placed->CropFromCenter(mTarget.width, mTarget.height);
    return mTarget.Blend(*placed, Image::BlendingMode::KeyColor, &color);
}

// Stacks chart areas, relief, chart lines, hill shading and points, from bottom to top. The chart
// layers share one renderer frame, so each must be blended into the target before the next is
// drawn.
bool OrvDrawOverlay::DrawTerrain(TypeOfDrawing drawing, bool mask, Color color) {
    if (StopRequested()) return true;
    if (BitsOf(mTarget) != 32 || !mTerrain) return false;
    OrvGeoRect extents;
    GetChartView().GetExtents(extents, false);
    const int zoom = GetChartView().GetZoomLevel();
    const Color terrainKey(OrvDrawDam::sClearColor);

    // Tells whether the flag was up on entry or, later, after the line pass. Only then is it
    // lowered for the pass that follows.
    bool remembered = GetNoCoverageTextFlag();
    if ((drawing & kDrawAreas) != 0) {
        SetNoCoverageTextFlag(true);
        const bool charted = OrvDraw::DrawMaps(kDrawAreas, mask, true, mRegionMasking);
        if (StopRequested()) return true;
        if (!charted) return false;
        if (!BlendChartIntoTarget(nullptr)) return false;
        // Zoom 4 asks for 3 and zoom 5 for 2. A result other than the three tested below skips the
        // blend, and the chart stays without relief.
        const int relief = mTerrain->Draw(extents, zoom, zoom < 5 ? 3 : 2, PixelFormat::Rgb565);
        if (relief == OrvDrawDam::kFailed) return false;
        if (relief == OrvDrawDam::kStopped) return true;
        if (relief == OrvDrawDam::kDrawn &&
            !mTarget.Blend(mTerrain->GetImage(), Image::BlendingMode::KeyColor, &terrainKey)) {
            return false;
        }
    }
    if ((drawing & kDrawLines) != 0) {
        ClearFrame(color);
        if (remembered) SetNoCoverageTextFlag(false);
        // Drawn without clearing, because the base would clear to the background colour and the
        // key that ClearFrame has just laid down would be gone.
        const bool charted = OrvDraw::DrawMaps(kDrawLines, mask, false);
        const bool after = GetNoCoverageTextFlag();
        SetNoCoverageTextFlag(true);
        if (StopRequested()) return true;
        if (!charted) return false;
        if (!BlendChartIntoTarget(&color)) return false;
        if (after) remembered = true;
    }
    if ((drawing & kDrawAreas) != 0) {
        const int shading =
            mTerrain->Draw(extents, zoom, OrvDrawDam::kHillShading, PixelFormat::Indexed8);
        if (shading == OrvDrawDam::kFailed) return false;
        if (shading == OrvDrawDam::kStopped) return true;
        if (shading == OrvDrawDam::kDrawn) {
            const Image& grey = mTerrain->GetImage();
            // The key is read from the palette, so the palette must be longer than the index:
            // index 5 needs at least six entries.
            if (grey.palette.size() <= OrvDrawDam::sClearColorIndex) return false;
            const Color key = grey.palette[OrvDrawDam::sClearColorIndex];
            // Multiplying darkens what is below instead of covering it, so the lines already in
            // the target are shaded as well and remain visible. The points come later and are not
            // shaded.
            if (!mTarget.Blend(grey, Image::BlendingMode::Multiply, &key)) return false;
        }
    }
    if ((drawing & kDrawOutdoorAndPoints) == 0) return true;
    ClearFrame(color);
    if (remembered) SetNoCoverageTextFlag(false);
    const bool charted = OrvDraw::DrawMaps(kAllPointPasses, mask, false);
    SetNoCoverageTextFlag(true);
    if (StopRequested()) return true;
    return charted && BlendChartIntoTarget(&color);
}

bool OrvDrawOverlay::DrawSuperTileBoundaries() {
    OrvGeoRect view;
    if (!GetChartView().GetExtents(view, false)) return false;
    std::vector<OrvGeoRect> extents;
    if (!OrvDamManager::GetSuperTilesExtendsInRect(view, extents)) return false;
    const Color key(kSuperTileKey);
    // With the frame cleared to the key, only the outlines reach the target.
    ClearFrame(key);
    OrvPltk& renderer = GetPltk();
    for (const OrvGeoRect& extent : extents) {
        if (!extent.Intersect(view)) continue;
        int x1 = 0;
        int y1 = 0;
        int x2 = 0;
        int y2 = 0;
        // Corners beyond the view convert as well (ToPixels then says so).
        GetChartView().ToPixels(extent.lowerLeft, x1, y1);
        GetChartView().ToPixels(extent.upperRight, x2, y2);
        renderer.DrawRectangle(renderer.GetContext(), x1, y1, x2, y2, kSuperTileOutline);
    }
    return BlendChartIntoTarget(&key);
}

template <typename Pixel>
bool OrvDrawOverlay::CropWithBinaryMask(Image& photo, TopDownPhotoMode mode, const Image& mask,
                                        Color color) {
    if (mask.format != PixelFormat::Indexed8 ||
        BitsOf(photo) != 8 * static_cast<int>(sizeof(Pixel))) {
        return false;
    }
    // Tested before the mask's buffer and size, so an empty photo succeeds whatever the size of
    // the mask.
    if (photo.pixels == nullptr || photo.width <= 0 || photo.height <= 0) return true;
    if (mask.pixels == nullptr || photo.width != mask.width || photo.height != mask.height) {
        return false;
    }
    if (mode != 2 && mode != 3) return true;
    const Pixel fill = static_cast<Pixel>(color.Pixel(photo.format));
    for (int y = 0; y < photo.height; ++y) {
        // The cast comes before the addition, so the stride counts pixels, not bytes: with 16-bit
        // pixels and a stride of 100, row 2 starts at pixel 200, which is byte 400.
        Pixel* row =
            reinterpret_cast<Pixel*>(photo.pixels) + static_cast<std::size_t>(y) * photo.stride;
        const uint8_t* cut = mask.pixels + static_cast<std::size_t>(y) * mask.stride;
        for (int x = 0; x < photo.width; ++x) {
            // For mask bytes 0, 1 and 2, mode 3 keeps the second and third pixels, and mode 2
            // keeps only the second.
            if (cut[x] == 0 || (mode == 2 && cut[x] == 2)) row[x] = fill;
        }
    }
    return true;
}

// The template's body is in this source file, so the pixel types that other sources use have to be
// instantiated here.
template bool OrvDrawOverlay::CropWithBinaryMask<uint16_t>(Image&, TopDownPhotoMode, const Image&,
                                                           Color);
template bool OrvDrawOverlay::CropWithBinaryMask<uint32_t>(Image&, TopDownPhotoMode, const Image&,
                                                           Color);

}  // namespace Orvane
