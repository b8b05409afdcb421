#pragma once

#include <memory>

#include "engine/api/map/orvi_mercator.h"
#include "engine/api/map/orvi_overlay_controller.h"
#include "engine/api/map/orvi_overlay_item_view.h"
#include "host/ui/host_image_view.h"

// The own boat on the chart: the boat icon at the last fix turned to the
// course, a long red direction line ahead of it, the compass heading cone,
// and, when the boat lies outside the visible map, a red line along its
// heading where that line crosses the visible area. Main thread.
namespace brisel {

// Moving or stopped: 2 km/h.
inline constexpr double kBoatMovingSpeedMps = 0.5555555555555556;

class GpsOverlayItemView : public OrviOverlayItemView {
public:
    GpsOverlayItemView(const host::Rect& frame, ::OrviMercatorPoint position, host::ImageRef image);

    void setAngle(double degrees);
    double angle() const { return angle_; }
    void mapIsGoingToTrasform(const host::AffineTransform& change) override;
    void setHedingImage(host::ImageRef image);
    void setHedingImageHidden(bool hidden);
    void setDirectionLineHidden(bool hidden);
    bool isDirectionLineHidden() const { return directionImage_->isHidden(); }
    bool isHeadingImageHidden() const { return !headingImage_ || headingImage_->isHidden(); }
    void resetTransformForCompassON();
    void resetTransformForCompassOFF();
    const std::shared_ptr<host::View>& gpsView() const { return gpsView_; }

private:
    std::shared_ptr<host::View> gpsView_;
    std::shared_ptr<host::ImageView> positionImage_;
    std::shared_ptr<host::ImageView> directionImage_;
    std::shared_ptr<host::ImageView> headingImage_;
    double angle_ = 0;
};

class GpsOverlayController : public OrviOverlayController {
public:
    GpsOverlayController();
    ~GpsOverlayController() override;

    void controllerDidSuscribed() override;
    void updateShapeLayers() override;
    void GeoPointDidUpdate() override;

    void gpsActivated();
    void gpsDeactivated();
    void gpsFixed();
    void gpsFixing();
    void gpsUnfixed() {}
    void locationServiceShutDown();
    void updateGpsPosition();
    ::OrviMercatorPoint gpsGeoCenter() const;
    // The map centre to use while following: `38 / ratio` points (landscape)
    // or `65 / ratio` (otherwise) ahead of the boat along its course, or the
    // boat itself when it is stopped or the compass runs. None before the
    // boat's view exists.
    std::optional<::OrviMercatorPoint> gpsMovedGeoCenterForZoomWithRatio(float ratio) const;
    void setGeoCenterWithPoint(::OrviMercatorPoint point);
    void setDirectionWithAngle(double degrees);
    bool isGPSIconVisible() const;

    double velocity() const { return velocity_; }
    const std::shared_ptr<GpsOverlayItemView>& gpsOverlayItemView() const { return itemView_; }
    const std::shared_ptr<OrviShapeLayer>& gpsLine() const { return gpsLine_; }

private:
    bool IconOutsideVisibleSquare() const;
    bool BoatMovesWithoutCompass() const;
    void LinkMapModeChanged(std::int32_t mode);

    std::shared_ptr<OrviShapeLayer> gpsLine_;
    std::shared_ptr<GpsOverlayItemView> itemView_;
    double velocity_ = 0;
};

// The boat's red: 234, 5, 5.
host::Color GpsLineColor();

}  // namespace brisel
