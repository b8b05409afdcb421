#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/sync/ugc_menu_buttons_view.h"
#include "engine/api/map/orvi_mercator.h"
#include "engine/api/map/orvi_overlay_controller.h"
#include "engine/api/map/orvi_overlay_item_view.h"

// Moving a community object on the chart, and the rings that acknowledge
// every change to one. While a move runs, the object's icon stays where it
// was, a draggable icon with a latitude/longitude label stands over it (20
// points above the finger while dragged), a bar with Cancel, To GPS and
// Apply sits below the shortened map, most map buttons are hidden and the
// application status bit 16 is set. Main thread.
class OrviItemGeoStandard;
namespace host {
class Button;
class Label;
}  // namespace host

namespace brisel {

class UgcOverlayItemView : public OrviOverlayItemView {
public:
    static constexpr double kDragLiftPt = 20;

    UgcOverlayItemView(const host::Rect& frame, host::ImageRef image);

    bool orviTouchesMoved(const host::TouchList& touches, const host::Event* event) override;
    void showPositionLabel(bool show);
    void setLabelText(const std::string& text);
    const std::shared_ptr<host::Label>& poslabel() const { return poslabel_; }

    std::shared_ptr<host::Button> confirmButton;
    ::OrviMercatorPoint actualPosition{};
    bool linkedToGPS = false;

private:
    std::shared_ptr<host::Label> poslabel_;
};

class UgcOverlayController : public OrviOverlayController,
                             public OrviOverlayItemViewDelegate,
                             public UgcMenuButtonsDelegate {
public:
    static constexpr double kBarHeightPt = 62;
    static constexpr double kRingSidePt = 100;
    static constexpr double kRingGrowS = 2;
    static constexpr int kRingRepeats = 3;
    // The map buttons a move hides: search, camera, distance, main toolbar,
    // map options, warning and add-marker.
    static constexpr int kMoveHiddenButtons = 0x3B3;

    UgcOverlayController();
    ~UgcOverlayController() override;

    void controllerDidSuscribed() override;
    void showForItem(const std::shared_ptr<OrviItemGeoStandard>& item);
    void hide();
    // The bar's buttons.
    void confirmAction() override;
    void cancelAction() override;
    void confirmActionGPS() override;
    void showForRingAndPosition(::OrviMercatorPoint point, int operation);
    void animationStopped();
    void gpsUpdate();
    void gpsBecomeActive();
    void gpsBecomeInactive();
    void iconDidMove(OrviOverlayItemView& item, ::OrviMercatorPoint to) override;

    // Read by tests and the chart screen.
    const std::shared_ptr<OrviItemGeoStandard>& object() const { return object_; }
    const std::shared_ptr<UgcOverlayItemView>& blockedViewer() const { return blockedViewer_; }
    const std::shared_ptr<UgcOverlayItemView>& viewer() const { return viewer_; }
    const std::shared_ptr<OrviOverlayItemView>& ring1() const { return ring1_; }
    const std::shared_ptr<OrviOverlayItemView>& ring2() const { return ring2_; }
    const std::shared_ptr<UgcMenuButtonsView>& menuButtons() const { return menuButtons_; }
    ::OrviMercatorPoint currentPosition() const { return currentPosition_; }
    // "Lat: <latitude>\nLong: <longitude>".
    static std::string CoordinateText(::OrviMercatorPoint point);
    // The ring picture of an operation (0 edited, 1 moved, 2 deleted, 3
    // restored, 4 added); none for any other.
    static std::optional<std::string> RingImageName(int operation);

private:
    std::shared_ptr<OrviOverlayItemView> MakeRing(::OrviMercatorPoint at,
                                                  const std::optional<std::string>& image);
    void StartObservingGps();
    void StopObservingGps();
    void Unlink();

    std::shared_ptr<UgcOverlayItemView> blockedViewer_;
    std::shared_ptr<UgcOverlayItemView> viewer_;
    std::shared_ptr<OrviItemGeoStandard> object_;
    ::OrviMercatorPoint currentPosition_{};
    std::shared_ptr<OrviOverlayItemView> ring1_;
    std::shared_ptr<OrviOverlayItemView> ring2_;
    std::shared_ptr<UgcMenuButtonsView> menuButtons_;
    std::shared_ptr<const void> observer_;
    std::shared_ptr<const void> gpsObserver_;
    bool built_ = false;
};

}  // namespace brisel
