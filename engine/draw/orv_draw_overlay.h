#pragma once
// A chart drawer that draws into an image its caller owns and can combine
// the chart with an overlay: terrain relief and hill shading from its terrain
// drawer, or aerial photos under the chart's mask. The chart passes are
// those of OrvDraw::DrawMaps.
//
// StopDrawing may come from another thread while a drawing runs: it sets the
// overlay's, the renderer's and the terrain drawer's stop flags; the drawing
// then ends as a success after the pass that noticed it, leaving the target
// as far as it was drawn.

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/draw/orv_draw.h"
#include "engine/mapdb/image/color.h"
#include "engine/mapdb/image/pixel_format.h"

namespace Velmarsh::Daz::Image {
class Image;
}

namespace Orvane {

class OrvDrawDam;
class OrvImage;

class OrvDrawOverlay : public OrvDraw {
public:
    enum OverlayType : int { kOverlayNone = 0, kOverlayTerrain = 1, kOverlayAerial = 2 };

    // The terrain drawer exists only over a 32-bit target of the context's
    // size times the pixel ratio.
    OrvDrawOverlay(OrvContext& context, OrvImage& target, bool billboard, bool tileSupport,
                   int pixelRatio, bool diagonalCanvas, Velmarsh::Daz::Image::PixelFormat format);
    ~OrvDrawOverlay() override;

    void StopDrawing() override;
    bool SetTopDownPhoto(TopDownPhotoMode mode) override;
    bool SetRotationAngle(int degrees) override;
    TopDownPhotoMode GetTopDownPhoto() const { return mPhotoMode; }

    // 1 drawn (or stopped), 0 when the chart or overlay drawing failed or the
    // overlay type is unknown. region: the chart drawing dims what lies
    // outside the chosen region subset (OrvDraw::DrawMaps); over terrain only
    // its area pass, which fills the whole target.
    int DrawMaps(OverlayType overlay, TypeOfDrawing drawing, bool mask, bool clearTarget,
                 bool region = false);

    bool DrawNoOverlay(TypeOfDrawing drawing, bool mask, bool clear, Color* color);
    bool DrawAerial(TypeOfDrawing drawing, bool mask, bool clear, Color color);
    bool DrawTerrain(TypeOfDrawing drawing, bool mask, Color color);
    // Debugging: the terrain super tiles of the view outlined over the target.
    bool DrawSuperTileBoundaries();

    // Photo mode 3: photo pixels whose mask byte is 0 become `color`; mode
    // 2: also those whose byte is 2; other modes change nothing. Needs an
    // 8-bit mask and a photo of sizeof(Pixel) bytes per pixel, both of one
    // size; an empty photo is left as it is.
    template <typename Pixel>
    static bool CropWithBinaryMask(Velmarsh::Daz::Image::Image& photo, TopDownPhotoMode mode,
                                   const Velmarsh::Daz::Image::Image& mask, Color color);

    OrvDrawDam* GetTerrainDrawer() { return mTerrain.get(); }
    OrvImage& GetTarget() { return mTarget; }

private:
    bool StopRequested();
    bool ClearFrame(Color color);
    bool BlendChartIntoTarget(const Color* key);

    OrvImage& mTarget;
    std::unique_ptr<OrvDrawDam> mTerrain;
    TopDownPhotoMode mPhotoMode = 1;
    std::atomic<bool> mStop{false};
    // The target is still to be cleared: the drawing under way skipped the
    // clearing because its frame conversion would overwrite it.
    bool mTargetClearOwed = false;
    bool mRegionMasking = false;  // of the drawing in progress
    Color mClearedFrameColour;    // the cleared frame's colour while it is owed
};

}  // namespace Orvane
