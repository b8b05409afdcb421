/*
 * Turns one-finger swipes into a list of map points, draws the swept band, and hands the list to
 * the live-layer manager for removal. Control runs from enableEditMode, which puts up the bar and
 * the hint, through touches began, moved and ended, to removeDataDidEnd, which closes the round.
 * isRemovingData_ is the gate between them: a finished swipe sets it, and until removeDataDidEnd
 * clears it new touches and Cancel do nothing. Points are kept in map coordinates and converted to
 * view points at each redraw, so the band can be rebuilt for the map's current position and scale.
 */
#include "app/chart/overlays/lsd_overlay_controller.h"

#include <cmath>
#include <string>
#include <utility>

#include "app/chart/chart_internal.h"
#include "app/chart/chart_view_controller.h"
#include "app/chart/views/main_toolbar.h"
#include "app/routes/route_overlay_controller.h"
#include "app/shell/orvi_main_view_container.h"
#include "app/ui/orvi_small_views.h"
#include "app/ui/stand_in_images.h"
#include "engine/api/map/orvi_overlay_item_view.h"
#include "host/device/host_device.h"
#include "host/foundation/host_notification_center.h"
#include "host/gesture/host_touch.h"
#include "host/graphics/host_graphics_context.h"
#include "host/graphics/host_path.h"
#include "host/text/host_font.h"
#include "host/ui/host_button.h"
#include "host/ui/host_image_view.h"
#include "host/ui/host_label.h"
#include "host/ui/host_progress_overlay.h"
#include "host/window/host_scene.h"

namespace brisel {
namespace {

using chart_internal::Localized;
using chart_internal::StatusSet;

constexpr const char* kCancelImage = "00606_mainscreen_menu_left_enabled.png";
constexpr const char* kConfirmImage = "button_menu_right_green.png";
constexpr const char* kHintImage = "system_notification_bg";
constexpr const char* kHintText =
    "Swipe your finger on the Fathomweave\u2122 Live layer to edit it";
constexpr double kHintGrowS = 0.4;
constexpr double kHintTopPt = 110;

// The bar's and hint's pictures; drawn stand-ins while the bundle has none.
host::ImageRef EditImage(std::string_view name) {
    static StandInImages images([](const std::string& n) -> host::ImageRef {
        host::GraphicsContext c({20, 20}, 2.0);
        if (!c.isValid()) return nullptr;
        host::Color fill = host::Color::rgba(0.2, 0.22, 0.25, 0.9);
        // The dark fill remains for the hint's picture. The names compare by text, because n is a
        // std::string.
        if (n == kCancelImage) fill = host::Color::rgba(0.35, 0.37, 0.4, 0.95);
        if (n == kConfirmImage) fill = host::Color::rgba(0.16, 0.62, 0.3, 0.95);
        c.setFillColor(fill);
        // The corners must survive stretching. With the hint's insets of 8 on each side, 20 - 16 =
        // 4 points in the middle stretch, and the corners of radius 6 stay outside that part.
        c.fillPath(host::Path::roundedRect(host::Rect(0, 0, 20, 20), 6));
        return c.makeImage();
    });
    return images.get(name);
}

std::shared_ptr<ChartViewController> Chart() { return ChartViewController::defaultController(); }

std::shared_ptr<OrviLiveFathomweavesManager> Manager() {
    return OrviLiveFathomweavesManager::defaultLiveFathomweavesManager();
}

// Falls back to the chart view's own bounds when the container is null or of another type, since
// the cast gives null in both cases.
host::Rect ChartContainerFrame(ChartViewController& chart) {
    if (auto* container = dynamic_cast<OrviMainViewContainer*>(chart.getContainer().get())) {
        return container->getChartContainerFrame();
    }
    return chart.view()->bounds();
}

}  // namespace

// The band is one stroked path: the clear fill keeps a curved swipe from being painted as an area,
// and round joins and caps give it the outline of a disc dragged along the path. It starts hidden,
// which the touch code reads as no swipe in progress.
LSDOverlayController::LSDOverlayController() {
    shapeLayer_ = std::make_shared<OrviShapeLayer>();
    shapeLayer_->permanentlyHidden = false;
    shapeLayer_->setFillColor(host::Color::clearColor());
    shapeLayer_->setStrokeColor(host::Color::rgba(1, 0, 0, 1));
    shapeLayer_->setOpacity(0.5);
    shapeLayer_->setLineJoin(host::LineJoin::Round);
    shapeLayer_->setLineCap(host::LineCap::Round);
    shapeLayer_->setHidden(true);
    // An allocation made only for its unique address, which is the key the destructor removes the
    // observer by. The callback holds a bare this, so that removal has to happen before the object
    // goes.
    observer_ = std::make_shared<int>(0);
    host::NotificationCenter::defaultCenter().addObserver(
        observer_.get(), kDoneButtonLayoutChangeNotification, nullptr,
        [this](const host::Notification&) { layoutDeleteSaveBar(); });
}

LSDOverlayController::~LSDOverlayController() {
    host::NotificationCenter::defaultCenter().removeObserver(observer_.get());
}

// The delegate is set here and not in the constructor because shared_from_this works only once a
// shared_ptr owns the object.
void LSDOverlayController::controllerDidSuscribed() {
    addShapelayerToOverlayView(shapeLayer_);
    if (const auto manager = Manager()) {
        manager->setDelegate(std::static_pointer_cast<LSDOverlayController>(shared_from_this()));
    }
}

// Gives 0 while no host is attached. Callers that divide by it test for more than 0 first, and 0
// also passes the kEditMaxMpu test.
float LSDOverlayController::MetersPerUnits() const {
    OrviOverlayHost* host = rootController();
    return host != nullptr ? host->metersPerUnits() : 0.0f;
}

// routeMode is a set of bits, and either 8 or 16 refuses editing: mode 9 (8 + 1) is refused, mode
// 1 is not. The map options block editing only on devices other than a pad.
bool LSDOverlayController::shouldEnableEditMode() const {
    const auto chart = Chart();
    if (chart && chart->routeOverlayController()) {
        const int mode = chart->routeOverlayController()->routeMode();
        if ((mode & 8) != 0 || (mode & 16) != 0) return false;
    }
    if (!host::Device::Current().IsPad() && StatusSet(kStatusMapOptions)) return false;
    if (StatusSet(kStatusUGCMove)) return false;
    if (StatusSet(kStatusDownloadSquare)) return false;
    if (StatusSet(kStatusSearch)) return false;
    return true;
}

// May be called again while the bar is up: it then only enables Confirm and hides the cross hair,
// because the bar's existence is what tells that the controls were already built. A refused call
// leaves the edit flag as it was.
void LSDOverlayController::enableEditMode() {
    firstPoint_.reset();
    if (!shouldEnableEditMode()) return;
    lsdEditMode_ = true;
    if (saveButton_) saveButton_->setEnabled(true);
    if (const auto chart = Chart()) chart->hideCrossHairWithDuration(0);
    if (!deleteSaveBar_) {
        loadEditButtonsBar();
        showAlertEditMode();
    }
}

// Without a chart nothing is built and deleteSaveBar_ stays null, so the next enableEditMode tries
// again. The two buttons share the width equally: 150 points each on a pad, 103 elsewhere.
void LSDOverlayController::loadEditButtonsBar() {
    const auto chart = Chart();
    if (!chart) return;
    const auto toolbar = chart->mainToolbar();
    // The toolbar is hidden, not removed: its centre and resizing mask are still read below, and
    // removeEditButtonsBar shows it again.
    if (toolbar) toolbar->setHidden(true);
    const bool pad = host::Device::Current().IsPad();
    const double W = pad ? 300 : 206;
    const double H = pad ? 50 : 35;
    const host::FontRef font = host::Font::named("HelveticaNeue-Bold", pad ? 24 : 16);
    const std::uint32_t resizing = host::AutoresizingFlexibleLeftMargin |
                                   host::AutoresizingFlexibleWidth |
                                   host::AutoresizingFlexibleRightMargin;
    deleteSaveBar_ = std::make_shared<host::View>(host::Rect(0, 0, W, H));

    cancelButton_ = std::make_shared<host::Button>(host::ButtonType::Custom);
    cancelButton_->setTitle(Localized("Cancel"));
    cancelButton_->setImageEdgeInsets({0, 0, 0, 7});
    cancelButton_->setBackgroundImage(EditImage(kCancelImage)->withCapInsets({0, 7, 0, 7}));
    cancelButton_->setFrame(host::Rect(0, 0, W / 2, H));
    cancelButton_->titleLabel().setFont(font);
    cancelButton_->setAutoresizingMask(resizing);
    cancelButton_->setAccessibilityIdentifier("lsdCancelButton");
    cancelButton_->addTarget(
        this, [this](host::Control&, const host::Event*) { cancelAction(); },
        host::ControlEventTouchUpInside);

    saveButton_ = std::make_shared<host::Button>(host::ButtonType::Custom);
    saveButton_->setTitle(Localized("Confirm"));
    saveButton_->titleLabel().setAdjustsFontSizeToFitWidth(true);
    saveButton_->setFrame(host::Rect(W / 2, 0, W / 2, H));
    saveButton_->setBackgroundImage(EditImage(kConfirmImage)->withCapInsets({0, 5, 0, 5}));
    saveButton_->setImageEdgeInsets({0, 0, 0, 7});
    saveButton_->titleLabel().setFont(font);
    saveButton_->setAutoresizingMask(resizing);
    saveButton_->setAccessibilityIdentifier("lsdConfirmButton");
    saveButton_->addTarget(
        this, [this](host::Control&, const host::Event*) { saveAction(); },
        host::ControlEventTouchUpInside);
    saveButton_->setEnabled(true);

    deleteSaveBar_->addSubview(cancelButton_);
    deleteSaveBar_->addSubview(saveButton_);
    chart->view()->addSubview(deleteSaveBar_);
    // Copying the centre and the mask makes the bar stand where the toolbar stood and follow the
    // same resizing. Without a toolbar the bar stays at the origin given by its frame.
    if (toolbar) {
        deleteSaveBar_->setCenter(toolbar->center());
        deleteSaveBar_->setAutoresizingMask(toolbar->autoresizingMask());
    }
}

// Runs on the layout notice, which can come at any time, so a missing bar or chart is normal here.
// It moves the bar only; the size stays as built.
void LSDOverlayController::layoutDeleteSaveBar() {
    const auto chart = Chart();
    if (!deleteSaveBar_ || !chart) return;
    if (const auto toolbar = chart->mainToolbar()) deleteSaveBar_->setCenter(toolbar->center());
}

// Resetting the pointers matters as much as leaving the view: enableEditMode builds a new bar only
// when deleteSaveBar_ is null.
void LSDOverlayController::removeEditButtonsBar() {
    if (deleteSaveBar_) deleteSaveBar_->removeFromSuperview();
    deleteSaveBar_.reset();
    cancelButton_.reset();
    saveButton_.reset();
    const auto chart = Chart();
    if (!chart) return;
    if (const auto toolbar = chart->mainToolbar()) {
        // Edit mode is not the only reason for a hidden toolbar, so it stays hidden while the map
        // options or the sonar graph are on.
        toolbar->setHidden(StatusSet(kStatusMapOptions) || StatusSet(kStatusSonarGraph));
        toolbar->setAlpha(1.0);
    }
}

// An existing hint is left alone, so at most one is on the chart.
void LSDOverlayController::showAlertEditMode() {
    const auto chart = Chart();
    if (popupEditMode_ || !chart) return;
    const bool pad = host::Device::Current().IsPad();
    const host::FontRef font = host::Font::named("HelveticaNeue-Bold", pad ? 24 : 13);
    const std::string text = Localized(kHintText);
    const host::Rect frame = ChartContainerFrame(*chart);
    const host::InterfaceOrientation o = host::WindowScene::foregroundActiveInterfaceOrientation();
    // Without an active scene the frame's shape tells the orientation.
    const bool portrait = o == host::InterfaceOrientation::Unknown
                              ? frame.height() >= frame.width()
                              : o == host::InterfaceOrientation::Portrait ||
                                    o == host::InterfaceOrientation::PortraitUpsideDown;
    const double margins = pad ? 166 : 96;
    // When orientation and frame agree, this is the frame's shorter side less the margins, so the
    // hint's width does not grow in landscape. A 667 by 375 frame on a phone gives 375 - 96 = 279
    // points; a 768 wide pad in portrait gives 768 - 166 = 602.
    const double limit = (portrait ? frame.width() : frame.height()) - margins;
    // The height limit of 1e7 is in effect none: the text wraps by width and takes as many lines
    // as it needs.
    const host::Size size =
        OrviSizeWithFont(text, font, host::Size{limit, 1e7}, host::LineBreakMode::WordWrap);
    // The extra 32 and 20 are the label's offset of 16 and 10 counted on both sides, so the three
    // numbers must change together.
    popupEditMode_ =
        std::make_shared<host::ImageView>(host::Rect(0, 0, size.width + 32, size.height + 20));
    popupEditMode_->setImage(EditImage(kHintImage)->withCapInsets({8, 8, 8, 8}));
    popupEditMode_->setAutoresizingMask(host::AutoresizingFlexibleLeftMargin |
                                        host::AutoresizingFlexibleRightMargin |
                                        host::AutoresizingFlexibleBottomMargin);
    auto label = std::make_shared<host::Label>(host::Rect(16, 10, size.width, size.height));
    label->setText(text);
    label->setFont(font);
    label->setTextColor(host::Color::whiteColor());
    label->setTextAlignment(host::TextAlignment::Center);
    label->setNumberOfLines(0);
    label->setBackgroundColor(host::Color::clearColor());
    popupEditMode_->addSubview(label);
    host::View& view = *chart->view();
    view.addSubview(popupEditMode_);
    // The centre lies a full hint height below 110, so the top edge is at 110 plus half the
    // height: a hint 60 high is centred at 170 and spans 140 to 200.
    popupEditMode_->setCenter(
        {view.bounds().width() / 2, popupEditMode_->bounds().height() + kHintTopPt});
    // Almost zero but not zero, which keeps the transform invertible. The centre is set before,
    // and the view grows around it.
    popupEditMode_->setTransform(host::AffineTransform::scale(0.00001, 0.00001));
    popupEditMode_->setAlpha(0);
    // The block holds its own reference, because disableEditMode may reset popupEditMode_ while
    // the animation is still running.
    auto hint = popupEditMode_;
    host::View::animate(kHintGrowS, [hint] {
        hint->setTransform(host::AffineTransform::identity());
        hint->setAlpha(1);
    });
}

// The notification goes out last, so its observers find the flag cleared, the bar and the hint
// gone and the toolbar restored. A removal still running is not touched: isRemovingData_ waits for
// removeDataDidEnd.
void LSDOverlayController::disableEditMode() {
    lsdEditMode_ = false;
    shapeLayer_->setHidden(true);
    removeEditButtonsBar();
    if (popupEditMode_) popupEditMode_->removeFromSuperview();
    popupEditMode_.reset();
    host::NotificationCenter::defaultCenter().post(kLsdEditModeDisabledNotification, this);
}

// Takes the untranslated text and localizes it here. The overlay has no time limit of its own;
// removeDataDidEnd is what hides it.
void LSDOverlayController::ShowProgress(const char* details) {
    const auto chart = Chart();
    if (!chart) return;
    auto overlay = host::ProgressOverlay::showOverlayAddedTo(*chart->view(), true);
    overlay->setMode(host::ProgressOverlay::Mode::Indeterminate);
    overlay->setLabelText(Localized("Please wait"));
    overlay->setDetailsText(Localized(details));
}

void LSDOverlayController::cancelEditMode() {
    // An undo while the removal still runs would race it on the engine's
    // queue; the removal's end lets Cancel work again.
    if (isRemovingData_) return;
    // Edit mode ends before the undo is asked for, so the bar is gone and Cancel cannot be pressed
    // a second time.
    disableEditMode();
    ShowProgress("Undo in progress...");
    if (const auto manager = Manager()) manager->undo();
}

void LSDOverlayController::cancelAction() { cancelEditMode(); }

void LSDOverlayController::saveAction() {
    disableEditMode();
    if (const auto manager = Manager()) manager->confirm();
}

// Reached through the manager's delegate interface, and called directly by orviTouchesEnded when
// there is no manager. The flag and the band are reset even when the chart is gone; only hiding
// the progress overlay needs it.
void LSDOverlayController::removeDataDidEnd() {
    isRemovingData_ = false;
    if (const auto chart = Chart()) host::ProgressOverlay::hideOverlayForView(*chart->view(), true);
    shapeLayer_->setHidden(true);
}

bool LSDOverlayController::pointInsideLSDArea(host::Point point) const {
    const auto manager = Manager();
    return manager && manager->isRenderedAtPoint(geoPointForViewPoint(point));
}

// Ends the swipe without removing anything. With firstPointInside_ false the later moves go to the
// map, and with the layer hidden orviTouchesEnded returns before it reaches the manager.
void LSDOverlayController::AbandonSwipe() {
    pointsToRemove_.clear();
    firstPointInside_ = false;
    shapeLayer_->setHidden(true);
}

// Returns true in every case, so the map also sees the start of the touch; only a move that
// belongs to a swipe is withheld from it.
bool LSDOverlayController::orviTouchesBegan(const host::TouchList& touches,
                                            const host::Event* event) {
    const auto manager = Manager();
    if (!manager || !manager->isEnabled() || MetersPerUnits() > kEditMaxMpu || isRemovingData_) {
        return true;
    }
    // Cleared before the finger count is checked, so a second finger coming down stops a running
    // swipe from collecting more points.
    firstPointInside_ = false;
    // touches may hold just the fingers of this callback, while the event knows those already
    // down, and a pinch has to be recognised from the full set.
    const host::TouchList& all = event != nullptr ? event->allTouches() : touches;
    if (all.size() > 1 || touches.empty()) return true;
    OrviOverlayHost* host = rootController();
    const host::Point p = touches.front()->locationInView(host ? host->overlayView() : nullptr);
    const ::OrviMercatorPoint P = geoPointForViewPoint(p);
    firstPoint_ = P;
    if (pointInsideLSDArea(p)) {
        pointsToRemove_.clear();
        if (lsdEditMode_) {
            // Without a first point the kAbandonMovePt test in orviTouchesMoved is skipped, so a
            // swipe that began on the layer may be of any length.
            firstPoint_.reset();
            firstPointInside_ = true;
            // The layer is shown here because updateShapeLayers can hide it but does not show it.
            shapeLayer_->setHidden(false);
            pointsToRemove_.push_back(P);
            updateShapeLayers();
        }
    }
    return true;
}

bool LSDOverlayController::orviTouchesMoved(const host::TouchList& touches,
                                            const host::Event* event) {
    const auto manager = Manager();
    if (!manager || !manager->isEnabled() || MetersPerUnits() > kEditMaxMpu || isRemovingData_) {
        return true;
    }
    if (touches.empty()) return true;
    OrviOverlayHost* host = rootController();
    const host::Point p = touches.front()->locationInView(host ? host->overlayView() : nullptr);
    const ::OrviMercatorPoint P = geoPointForViewPoint(p);
    const host::TouchList& all = event != nullptr ? event->allTouches() : touches;
    const float mpu = MetersPerUnits();
    // The distance in map units is divided by metres per point to compare finger travel on the
    // screen: at 10 metres a point, a move of 200 is 20 points and abandons, a move of 100 is 10
    // points and does not. A scale of 0 skips the test.
    if (all.size() > 1 || (firstPoint_ && mpu > 0 &&
                           OrviMercatorPointDistance(*firstPoint_, P) / mpu > kAbandonMovePt)) {
        AbandonSwipe();
    }
    if (!lsdEditMode_ || !firstPointInside_) return true;
    firstPoint_.reset();
    // Thins the track: a new point is taken only two radii or more from the last one. With a
    // radius of 5, points less than 10 apart are dropped, so a slow finger does not pile up
    // points.
    if (pointsToRemove_.empty() ||
        OrviMercatorPointDistance(pointsToRemove_.back(), P) >= 2 * manager->lsdRadius()) {
        pointsToRemove_.push_back(P);
    }
    updateShapeLayers();
    // False keeps the move from the map, which would otherwise pan under the swiping finger.
    return false;
}

bool LSDOverlayController::orviTouchesEnded(const host::TouchList& touches,
                                            const host::Event* /*event*/) {
    if (touches.empty()) return true;
    // A hidden layer means that no swipe was started or that it was abandoned, so there is nothing
    // to remove.
    if (isRemovingData_ || shapeLayer_->isHidden()) return true;
    const auto manager = Manager();
    // Set before the manager is called, so that an answer arriving during the call is not
    // overwritten afterwards.
    isRemovingData_ = true;
    OrviOverlayHost* host = rootController();
    const host::Point p = touches.front()->locationInView(host ? host->overlayView() : nullptr);
    // The lifting point is added whatever its distance from the last one, so the track reaches the
    // place where the finger left. A plain tap therefore sends two points.
    pointsToRemove_.push_back(geoPointForViewPoint(p));
    updateShapeLayers();
    ShowProgress("Removing data...");
    if (manager) {
        manager->removePointsInTrack(pointsToRemove_);
    } else {
        // Nobody would report the end without a manager, so the round is closed here; otherwise
        // the flag would block all further touches.
        removeDataDidEnd();
    }
    return true;
}

// Rebuilds the whole path from the map points each time. Outside edit mode, or with no points, it
// hides the layer instead, so points left from an earlier swipe are not drawn.
void LSDOverlayController::updateShapeLayers() {
    if (!lsdEditMode_ || pointsToRemove_.empty()) {
        shapeLayer_->setHidden(true);
        return;
    }
    auto path = std::make_shared<host::Path>();
    const host::Point first = viewPointForGeoPoint(pointsToRemove_.front());
    path->moveTo(first);
    // A short first segment gives the path some length even with one point, so the round caps show
    // a dot as soon as the finger touches.
    path->lineTo({first.x + 1, first.y + 1});
    for (std::size_t i = 1; i < pointsToRemove_.size(); ++i) {
        path->lineTo(viewPointForGeoPoint(pointsToRemove_[i]));
    }
    const auto manager = Manager();
    const float mpu = MetersPerUnits();
    // Four radii converted to points, which reaches two radii to each side of the track: radius 5
    // at 2 metres a point gives 4 * 5 / 2 = 10 points. With no known scale the previous width
    // stays.
    if (manager && mpu > 0) shapeLayer_->setLineWidth(4 * manager->lsdRadius() / mpu);
    shapeLayer_->setPath(std::move(path));
}

}  // namespace brisel
