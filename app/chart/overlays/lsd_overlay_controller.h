#pragma once

#include <memory>
#include <vector>

#include "engine/api/map/orvi_mercator.h"
#include "engine/api/map/orvi_overlay_controller.h"
#include "engine/devices/orvi_devices_services.h"

// Erasing soundings from the live depth-survey layer by hand. In edit mode
// a bar in place of the main toolbar offers Cancel (undo every removal made
// since edit mode began) and Confirm (make them final); a finger swiped over
// the layer leaves a translucent red band, and when it lifts the engine
// removes the soundings under the band while a progress overlay covers the
// chart. Touches the overlay does not take go on to the map. Main thread.
namespace host {
class Button;
class ImageView;
class View;
}  // namespace host

namespace brisel {

inline constexpr const char* kLsdEditModeDisabledNotification = "lsdEditModeDisabled";
inline constexpr const char* kDoneButtonLayoutChangeNotification = "DoneButtonLayoutChange";

class LSDOverlayController : public OrviOverlayController,
                             public OrviLiveFathomweavesManager::Delegate {
public:
    // Farther out than this (metres a point) the map keeps every touch.
    static constexpr float kEditMaxMpu = 62;
    // A finger that moves farther than this outside a swipe ends the touch
    // sequence's claim on the layer.
    static constexpr double kAbandonMovePt = 15;

    LSDOverlayController();
    ~LSDOverlayController() override;

    void controllerDidSuscribed() override;
    void updateShapeLayers() override;
    bool orviTouchesBegan(const host::TouchList& touches, const host::Event* event) override;
    bool orviTouchesMoved(const host::TouchList& touches, const host::Event* event) override;
    bool orviTouchesEnded(const host::TouchList& touches, const host::Event* event) override;
    // Delayed requests of this overlay survive touches.
    void controllerShouldCancelPerformRequestOnTouch() override {}

    void enableEditMode();
    void cancelEditMode();
    bool lsdEditMode() const { return lsdEditMode_; }
    void setLsdEditMode(bool on) { lsdEditMode_ = on; }
    void removeDataDidEnd() override;
    // The bar's buttons.
    void cancelAction();
    void saveAction();
    bool shouldEnableEditMode() const;

    // Read by tests and the chart screen.
    const std::shared_ptr<OrviShapeLayer>& shapeLayer() const { return shapeLayer_; }
    const std::vector<::OrviMercatorPoint>& pointsToRemove() const { return pointsToRemove_; }
    bool isRemovingData() const { return isRemovingData_; }
    const std::shared_ptr<host::View>& deleteSaveBar() const { return deleteSaveBar_; }
    const std::shared_ptr<host::Button>& cancelButton() const { return cancelButton_; }
    const std::shared_ptr<host::Button>& saveButton() const { return saveButton_; }
    const std::shared_ptr<host::ImageView>& popupEditMode() const { return popupEditMode_; }

private:
    void disableEditMode();
    void loadEditButtonsBar();
    void layoutDeleteSaveBar();
    void removeEditButtonsBar();
    void showAlertEditMode();
    bool pointInsideLSDArea(host::Point point) const;
    void ShowProgress(const char* details);
    void AbandonSwipe();
    float MetersPerUnits() const;

    std::shared_ptr<OrviShapeLayer> shapeLayer_;
    bool lsdEditMode_ = false;
    bool isRemovingData_ = false;
    std::vector<::OrviMercatorPoint> pointsToRemove_;
    std::optional<::OrviMercatorPoint> firstPoint_;
    bool firstPointInside_ = false;
    std::shared_ptr<host::View> deleteSaveBar_;
    std::shared_ptr<host::Button> cancelButton_;
    std::shared_ptr<host::Button> saveButton_;
    std::shared_ptr<host::ImageView> popupEditMode_;
    std::shared_ptr<const void> observer_;
};

}  // namespace brisel
