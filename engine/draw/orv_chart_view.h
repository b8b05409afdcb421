#pragma once
// The geometry of one drawing: a screen of fixed size in pixels, the map
// rectangle it shows (engine Mercator metres), its metres per pixel, its range
// (the power of two by which charts are chosen, at most 4096) and the zoom
// level that follows from the range. The arithmetic is the chart library's
// view record (cq_view_extents.h); this class owns one record, keeps it in
// step with its screen size and over-zoom steps, and answers fixed values
// while no view is set: range, scale and nautical-mile range 32768, zoom
// level 20.
//
// Not locked: a chart view belongs to one drawing, tile loader or computation
// and is used by one thread at a time.

#include <cstdint>
#include <memory>

struct QZ_MeterPoint;  // CH2_Point of the chart library (ch2_rect.h)
struct ViewExtents2_tag;

namespace Orvane {

class OrvGeoPoint;
class OrvGeoRect;

class OrvChartView {
public:
    // The chart drawer's zoom types and the over-zoom steps each starts from:
    // more detailed charts (-1), as the scale says (0), less detailed (+1).
    // Any other value starts from 0.
    enum ZoomType : int { kZoomDetailed = 0, kZoomNormal = 1, kZoomCoarse = 2 };

    static constexpr float kNoViewRange = 32768.0f;
    static constexpr int kNoViewZoomLevel = 20;
    // The northing band GetExtents clamps to, metres.
    static constexpr double kMaxExtentYM = 17779936.0;

    OrvChartView(int widthPx, int heightPx, int zoomType);
    ~OrvChartView();
    OrvChartView(const OrvChartView&) = delete;
    OrvChartView& operator=(const OrvChartView&) = delete;

    // Over-zoom steps from the zoom type (absolute); false when the record
    // refuses them.
    bool InitZoomMode(int zoomType);
    // Steps + delta, kept only when the record accepts them (-4..4). The range
    // follows at the next SetView.
    bool SetZoomSteps(int delta);
    int GetZoomSteps() const { return mZoomSteps; }
    // The latitude correction of the range, from the next SetView on.
    void AdjustRange(bool on);

    // A new view of the rectangle on this screen; on failure (width outside
    // 1..40076600 m, pixels not square within 10 %, below 0.01 m per pixel)
    // there is no view until the next success.
    bool SetView(const QZ_MeterPoint& lowerLeft, const QZ_MeterPoint& upperRight);
    // The corners truncated toward zero to whole metres.
    bool SetView(const OrvGeoPoint& lowerLeft, const OrvGeoPoint& upperRight);
    // As above, then narrowed around its centre to the range of zoom level
    // `zoomLevel` (-2..15) when the view is coarser than that. A level outside
    // -2..15 answers false and leaves the current view alone.
    bool SetView(const OrvGeoPoint& lowerLeft, const OrvGeoPoint& upperRight, int zoomLevel);
    bool HasView() const { return mHasView; }
    // The chart library's view record, for its selection and map set-up;
    // null without a view.
    const ViewExtents2_tag* GetViewExtents() const { return mHasView ? mView.get() : nullptr; }

    float GetOrvaneRange() const;
    // Metres per pixel.
    float GetScale() const;
    // Nautical miles across 256 pixels.
    float GetRange() const;
    int GetZoomLevel() const;
    // 0 for a range that is not positive; level 15 is range 4096 and each
    // halving lowers the level by one.
    static int GetZoomLvlFromOrvaneRange(double range);
    // The zoom level of a view of `metresPerPixel` anywhere (the position
    // does not matter, the latitude correction is off), one step coarser
    // with `extraStep`; -1 when no range follows from the scale.
    static int CalculateZoomLevelFromScale(float metresPerPixel, const OrvGeoPoint& position,
                                           bool extraStep);

    // Metres to whole pixels (half away from zero; pixel y grows northward
    // from the lower edge). The outputs are written even for a point outside
    // the view; true only with a view and the point inside it. Without a view
    // this form writes 0 to both outputs.
    bool ToPixels(const OrvGeoPoint& metres, int& x, int& y) const;
    // False without a view, outputs untouched.
    bool ToPixels(const QZ_MeterPoint& metres, QZ_MeterPoint& pixels) const;
    bool ToPixels(const QZ_MeterPoint& metres, float& x, float& y) const;
    // Pixels to metres; true when the metre point lies inside the view.
    bool ToMeters(const QZ_MeterPoint& pixels, QZ_MeterPoint& metres) const;

    // Width times height of the screen, view or not.
    int GetViewSize() const { return mWidthPx * mHeightPx; }
    // The view's corners, moved across the meridian as the record keeps them.
    bool GetExtents(QZ_MeterPoint& lowerLeft, QZ_MeterPoint& upperRight) const;
    // With `clamp`, y is kept within +-kMaxExtentYM.
    bool GetExtents(OrvGeoRect& rect, bool clamp) const;
    bool GetScreenSize(int& widthPx, int& heightPx) const;

    // Widens the rectangle by `marginPx` pixels on every side at its own
    // resolution and the screen by 2 * marginPx; a margin of 0 changes
    // nothing.
    static void Enlarge(QZ_MeterPoint& lowerLeft, QZ_MeterPoint& upperRight, int& widthPx,
                        int& heightPx, int marginPx);

private:
    bool mHasView = false;
    int32_t mWidthPx;
    int32_t mHeightPx;
    std::unique_ptr<ViewExtents2_tag> mView;
    int32_t mZoomSteps = 0;
};

}  // namespace Orvane
