#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/api/map/orvi_mercator.h"
#include "engine/api/map/orvi_overlay_controller.h"
#include "engine/api/map/orvi_overlay_item_view.h"
#include "host/view/host_color.h"

// The distance and bearing tool: two pins, A and B, that the user drags over
// the chart, a straight line between them and a balloon on one pin with the
// distance between the pins in the user's length unit and the bearing from
// the other pin to the pin that carries it. A pin dropped within 15 points
// of the own position is linked to it and follows every fix until it is
// dragged away. Main thread.
namespace host {
struct Notification;
}

namespace brisel {

class DistanceBalloonView;
class PopOverBalloon;

// A pin of the distance tool. Its balloon sticks out of its bounds, so the
// hit test also takes the balloon's frame.
class PinOverlayItemView final : public OrviOverlayItemView {
public:
    static constexpr double kWidth = 48;
    static constexpr double kHeight = 68;

    PinOverlayItemView();
    bool pointInside(host::Point p, const host::Event* event) const override;

    // In the pin's own coordinates; empty while it carries no balloon.
    host::Rect balloonFrame;
};

class DistanceOverlayController final : public OrviOverlayController,
                                        public OrviOverlayItemViewDelegate {
public:
    // The link to the own position holds within this many points.
    static constexpr double kGpsLinkDistancePt = 15;
    // Pins placed around a centre are this far left and right of it.
    static constexpr double kPinOffsetPt = 20;
    // Beyond this the own position counts as off the chart centre.
    static constexpr double kCentreTolerancePt = 10;
    // The gap between the two blocks of the balloon.
    static constexpr double kBlockGapPt = 3;
    // A bearing caption wider than this widens its block.
    static constexpr double kBearingBlockMinWidthPt = 80;

    DistanceOverlayController();
    ~DistanceOverlayController() override;

    void start();
    // fromGps: start from the own position when there is one; to: where
    // pin B goes (none: 40 points right of pin A).
    void startFromGpsPosition(bool fromGps, const std::optional<::OrviMercatorPoint>& to = {});
    void orvTo(::OrviMercatorPoint target);
    void setA(::OrviMercatorPoint a, ::OrviMercatorPoint b);
    void stop();
    bool isEnabled() const { return !hidden(); }
    ::OrviMercatorPoint getA() const;
    ::OrviMercatorPoint getB() const;
    // The pin under the touch that is going on, or none.
    PinOverlayItemView* touchedDistancePin() const { return touchedDistancePin_; }
    // Black in day mode ("displayMode" 1), white otherwise.
    static host::Color getLineColor();

    // --- the engine's overlay calls
    void controllerDidSuscribed() override;
    void updateShapeLayers() override;
    void setHidden(bool hidden);
    void overlayViewDidRotateFromInterfaceOrientation(std::int32_t orientation) override;

    // --- the pins' calls
    void iconDidTouchBegan(OrviOverlayItemView& item) override;
    void iconDidTouchEnd(OrviOverlayItemView& item) override;
    void iconDidMove(OrviOverlayItemView& item, ::OrviMercatorPoint to) override;
    void iconDidSelect(OrviOverlayItemView& item) override;
    void iconDidDeSelect(OrviOverlayItemView& item) override;

    // --- notifications
    void gpsUpdate();
    void gpsBecomeInactive();
    void setupDidChange(const host::Notification& notification);

    // What the tests and the chart screen read.
    const std::shared_ptr<PinOverlayItemView>& pinA() const { return pinA_; }
    const std::shared_ptr<PinOverlayItemView>& pinB() const { return pinB_; }
    const std::shared_ptr<OrviShapeLayer>& lineShapeLayer() const { return line_; }
    const std::shared_ptr<PopOverBalloon>& distanceBalloon() const { return balloon_; }
    const std::shared_ptr<DistanceBalloonView>& distanceLabelsView() const { return distance_; }
    const std::shared_ptr<DistanceBalloonView>& headingLabelsView() const { return heading_; }
    PinOverlayItemView* connectedPin() const { return connectedPin_; }

private:
    void checkLinkToGps();
    void unlinkConnectedPinFromGps() { connectedPin_ = nullptr; }
    void setInfos();
    void layoutBlocks();
    bool HasGpsFix() const;
    std::optional<::OrviMercatorPoint> OwnPosition() const;
    PinOverlayItemView* PinOf(OrviOverlayItemView& item) const;
    void PlacePinsAroundCentre();
    void RemoveBalloon();

    std::shared_ptr<PinOverlayItemView> pinA_;
    std::shared_ptr<PinOverlayItemView> pinB_;
    std::shared_ptr<OrviShapeLayer> line_;
    std::shared_ptr<PopOverBalloon> balloon_;
    std::shared_ptr<DistanceBalloonView> distance_;
    std::shared_ptr<DistanceBalloonView> heading_;
    PinOverlayItemView* touchedDistancePin_ = nullptr;
    PinOverlayItemView* connectedPin_ = nullptr;
};

// The distance read-out for d nautical miles in the length unit `lengthUnit`
// (1 km, 2 NM, 3 statute miles): the value text (always starting with a
// blank) and, below a tenth of the unit, the small unit ("m" or "ft").
// Any other unit: no value, and the caller keeps its previous text.
struct DistanceText {
    std::string value;
    std::optional<std::string> smallUnit;
};
std::optional<DistanceText> DistanceTextForNauticalMiles(float nauticalMiles,
                                                         std::int64_t lengthUnit);
// "%d°", or "--" for a bearing the engine cannot compute (-1).
std::string BearingText(std::int32_t bearing);

}  // namespace brisel
