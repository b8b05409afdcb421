/*
 * Keeps the items and shapes of map overlays, attaches them to a host's views, and groups
 * colliding items so that one stands for the rest. A map transform enters at
 * OrviOverlayView::setTransform, which tells controllers and items before it turns itself and its
 * draw view. A GeoPointDidUpdate notice returns the draw view to identity, asks for new shapes and
 * regroups items where clustering is on. Until setManagerForOverlay gives a controller its host,
 * items and shapes are only stored and geo conversions return zeros or nullopt.
 */
#include "engine/api/map/orvi_overlay_controller.h"

#include <algorithm>

#include "engine/api/map/orvi_cg_utilities.h"
#include "engine/api/map/orvi_container_view.h"
#include "engine/api/map/orvi_map_settings.h"
#include "engine/api/map/orvi_overlay_item_view.h"
#include "engine/api/map/quenmar.h"
#include "engine/foundation/middleware/orv_clutter.h"
#include "host/device/host_device.h"
#include "host/foundation/host_notification_center.h"
#include "host/runloop/host_run_loop.h"

namespace {

OrviOverlayHost*& SharedHost() {
    static OrviOverlayHost* host = nullptr;
    return host;
}

constexpr const char* kGeoPointDidUpdate = "GeoPointDidUpdate";

// The item's box in map metres: its position moved by where its anchor
// lies, its on-screen size at m metres a point.
Orvane::ItemInfo RecordOf(const OrviOverlayItemView& item, float m) {
    // A centred anchor gives no shift. With anchor (0.5, 1), a 40 by 40 frame and m = 32, x stays
    // and y moves by 0.5 * 32 * 40 = 640 metres. The casts drop the fractions.
    const host::Point anchor = item.layer().anchorPoint();
    const host::Rect frame = item.frame();
    const auto width = static_cast<std::int32_t>(frame.size.width);
    const auto height = static_cast<std::int32_t>(frame.size.height);
    const OrviMercatorPoint p = item.geoPosition();
    const double x = p.x + (anchor.x - 0.5) * m * width;
    const double y = p.y + (anchor.y - 0.5) * m * height;
    return Orvane::ItemInfo(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), width,
                            height, m);
}

}  // namespace

void OrviSetSharedOverlayHost(OrviOverlayHost* host) { SharedHost() = host; }

// ---------------------------------------------------------------------------
// OrviOverlayController

OrviOverlayController::OrviOverlayController()
    : easyViewScaleFactor(host::Device::Current().IsPad() ? 2.0 : 1.0),
      isEasyViewActive_(Quenmar::mapSettings().easyViewEnabled()) {
    // The callback holds a bare this, so the destructor must unregister it. The call is virtual
    // and reaches a derived class's override.
    host::NotificationCenter::defaultCenter().addObserver(
        this, kGeoPointDidUpdate, nullptr,
        [this](const host::Notification&) { GeoPointDidUpdate(); });
}

OrviOverlayController::~OrviOverlayController() {
    host::NotificationCenter::defaultCenter().removeObserver(this);
    host::RunLoop::main().cancelPerforms(this);
    for (const auto& item : overlayItems_) {
        item->removeFromSuperview();
    }
    for (const auto& shape : overlayShapes_) {
        shape->removeFromSuperlayer();
    }
}

// Falls back to the shared host so that clustering and the view centre work before subscription.
// Attaching views and converting points use root_ alone.
OrviOverlayHost* OrviOverlayController::host() const {
    return root_ != nullptr ? root_ : SharedHost();
}

// Returns a copy made under the lock, so a caller can walk it while a hook adds or removes items.
std::vector<std::shared_ptr<OrviOverlayItemView>> OrviOverlayController::overlayItems() {
    std::lock_guard lock(itemsMutex_);
    return overlayItems_;
}

std::vector<std::shared_ptr<OrviOverlayItemsCluster>> OrviOverlayController::itemsClusters() {
    std::lock_guard lock(clustersMutex_);
    return clusters_;
}

void OrviOverlayController::controllerShouldCancelPerformRequestOnTouch() {
    host::RunLoop::main().cancelPerforms(this);
}

void OrviOverlayController::setIsEasyViewActive(bool active) {
    if (active == isEasyViewActive_) {
        return;
    }
    isEasyViewActive_ = active;
    for (const auto& item : overlayItems()) {
        item->setIsEasyViewActive(active);
    }
}

bool OrviOverlayController::orviTouchesBegan(const host::TouchList&, const host::Event*) {
    host::RunLoop::main().cancelPerforms(this);
    return true;
}

bool OrviOverlayController::orviTouchesMoved(const host::TouchList&, const host::Event*) {
    host::RunLoop::main().cancelPerforms(this);
    return true;
}

bool OrviOverlayController::orviTouchesEnded(const host::TouchList&, const host::Event*) {
    return true;
}

bool OrviOverlayController::orviTouchesCancelled(const host::TouchList&, const host::Event*) {
    host::RunLoop::main().cancelPerforms(this);
    return true;
}

void OrviOverlayController::GeoPointDidUpdate() {
    if (itemsClustering_) {
        updateClusters();
    }
}

// A change overwrites permanentlyHidden on every item and shape, replacing a value set on one of
// them alone. The redraw is requested even when nothing changed.
void OrviOverlayController::setHidden(bool hidden) {
    if (hidden != hidden_) {
        hidden_ = hidden;
        for (const auto& item : overlayItems()) {
            item->setHidden(hidden);
            item->permanentlyHidden = hidden;
        }
        for (const auto& shape : overlayShapes_) {
            shape->setHidden(hidden);
            shape->permanentlyHidden = hidden;
        }
        // The loop above showed or hid items without regard to groups. Regrouping hides the
        // followers again and reads permanentlyHidden, so it must come last.
        if (itemsClustering_) {
            updateClusters();
        }
    }
    setOverlayNeedsDisplay();
}

void OrviOverlayController::setZPosition(double z) {
    if (z == zPosition_) {
        return;
    }
    zPosition_ = z;
    for (const auto& item : overlayItems()) {
        item->layer().setZPosition(z);
    }
    for (const auto& shape : overlayShapes_) {
        shape->setZPosition(z);
    }
}

void OrviOverlayController::setOverlayNeedsDisplay() {
    if (root_ != nullptr) {
        if (OrviOverlayView* view = root_->overlayView()) {
            view->setOverlayNeedsDisplay();
        }
    }
}

host::Point OrviOverlayController::getOverlayViewCenter() const {
    OrviOverlayHost* h = host();
    OrviOverlayView* view = h != nullptr ? h->overlayView() : nullptr;
    return view != nullptr ? view->getOverlayViewCenterCoordinates() : host::Point{};
}

// Turning clustering on only sets the flag; groups form at the next updateClusters. Turning it off
// brings back items hidden behind the first of their group, except permanently hidden ones.
void OrviOverlayController::setItemsClustering(bool on) {
    if (on == itemsClustering_) {
        return;
    }
    itemsClustering_ = on;
    if (!on) {
        for (const auto& item : overlayItems()) {
            item->setHidden(item->permanentlyHidden);
        }
    }
}

// Rebuilds the cluster list from nothing and sets visibility to match. The clusters lock is taken
// inside the items lock; code that needs both must keep this order or risk a deadlock. The mutexes
// are recursive, so the clustering hook may call overlayItems().
void OrviOverlayController::updateClusters() {
    std::lock_guard itemsLock(itemsMutex_);
    OrviOverlayHost* h = host();
    const float m = h != nullptr ? h->metersPerUnits() : 0.0f;
    const float best = h != nullptr ? h->getBestMpuForMpu(m) : 0.0f;
    // A best value of 16 stops here with one cluster per item, each shown again unless permanently
    // hidden; 32 goes on to the collision test. Without a host the value is 0, which also stops
    // here.
    if (best < kClusteringMinMpu) {
        std::lock_guard clustersLock(clustersMutex_);
        clusters_.clear();
        for (const auto& item : overlayItems_) {
            item->setHidden(item->permanentlyHidden);
            auto cluster = std::make_shared<OrviOverlayItemsCluster>(0);
            cluster->addObject(item);
            clusters_.push_back(std::move(cluster));
        }
        return;
    }

    std::vector<std::shared_ptr<OrviOverlayItemsCluster>> singles;
    struct Group {
        Orvane::SClutterInfo box;
        std::vector<std::shared_ptr<OrviOverlayItemView>> items;
    };
    // Items are walked in list order and new ones are inserted at the front, so the latest added
    // item of a group leads it and stays visible. Suppose A leads and collides with B, and B
    // collides with C but A does not: A takes B, and C opens a second group. The work can grow
    // with the square of the item count.
    std::vector<Group> groups;
    for (const auto& item : overlayItems_) {
        // The base hook returns false, so nothing groups unless a derived class opts items in. The
        // visibility of an item left out is not touched.
        if (!clusteringEnabledForOverlayItemView(*item)) {
            auto cluster = std::make_shared<OrviOverlayItemsCluster>(0);
            cluster->addObject(item);
            singles.push_back(std::move(cluster));
            continue;
        }
        Orvane::SClutterInfo box(RecordOf(*item, m));
        // The first group whose box (its first item's, never grown)
        // collides takes the item.
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](Group& g) { return Orvane::CollisionDetector(g.box, box); });
        if (group != groups.end()) {
            group->items.push_back(item);
        } else {
            groups.push_back(Group{box, {item}});
        }
    }

    std::lock_guard clustersLock(clustersMutex_);
    clusters_ = std::move(singles);
    for (const Group& g : groups) {
        auto cluster = std::make_shared<OrviOverlayItemsCluster>(0);
        // Hides the whole group, after which its first item is shown again unless permanently
        // hidden. Groups are created with one item, so front() is valid.
        for (const auto& item : g.items) {
            cluster->addObject(item);
            item->setHidden(true);
        }
        g.items.front()->setHidden(g.items.front()->permanentlyHidden);
        clusters_.push_back(std::move(cluster));
    }
}

// Adding a listed item again does not duplicate it, but still applies the controller's depth and
// hidden state. hidden_ replaces the item's own permanentlyHidden.
void OrviOverlayController::addSubviewToOverlayView(
    const std::shared_ptr<OrviOverlayItemView>& item) {
    if (!item) {
        return;
    }
    {
        std::lock_guard lock(itemsMutex_);
        if (std::find(overlayItems_.begin(), overlayItems_.end(), item) == overlayItems_.end()) {
            overlayItems_.insert(overlayItems_.begin(), item);
        }
    }
    if (root_ == nullptr) {
        return;  // the map manager adds the items when it subscribes this
    }
    item->layer().setZPosition(zPosition_);
    item->setHidden(hidden_);
    item->permanentlyHidden = hidden_;
    OrviOverlayView* view = root_->overlayView();
    if (view != nullptr && item->superview() != view) {
        view->addSubview(item);
    }
}

void OrviOverlayController::removeSubviewFromOverlayView(
    const std::shared_ptr<OrviOverlayItemView>& item) {
    if (!item) {
        return;
    }
    item->removeFromSuperview();
    std::lock_guard lock(itemsMutex_);
    std::erase(overlayItems_, item);
}

void OrviOverlayController::addShapelayerToOverlayView(
    const std::shared_ptr<OrviShapeLayer>& shape) {
    if (!shape) {
        return;
    }
    // The shape list has no lock, unlike the items, so keep it to the main thread.
    if (std::find(overlayShapes_.begin(), overlayShapes_.end(), shape) == overlayShapes_.end()) {
        overlayShapes_.insert(overlayShapes_.begin(), shape);
    }
    if (root_ != nullptr) {
        if (OrviOverlayView* view = root_->overlayView()) {
            view->addShapelayer(shape);
        }
    }
}

void OrviOverlayController::removeShapelayerFromOverlayView(
    const std::shared_ptr<OrviShapeLayer>& shape) {
    std::erase(overlayShapes_, shape);
    if (root_ != nullptr && shape) {
        shape->removeFromSuperlayer();
    }
}

void OrviOverlayController::removeAllSubviewFromOverlayView() {
    std::lock_guard lock(itemsMutex_);
    for (const auto& item : overlayItems_) {
        item->removeFromSuperview();
    }
    overlayItems_.clear();
}

host::Point OrviOverlayController::viewPointForGeoPoint(OrviMercatorPoint point) const {
    // A missing host or container gives the zero point, which looks the same as a real result at
    // the origin.
    OrviContainerView* c = root_ != nullptr ? root_->containerView() : nullptr;
    return c != nullptr ? c->viewPointForGeoPoint(point) : host::Point{};
}

host::Point OrviOverlayController::nearViewPointForGeoPoint(OrviMercatorPoint point) const {
    OrviContainerView* c = root_ != nullptr ? root_->containerView() : nullptr;
    return c != nullptr ? c->nearViewPointForGeoPoint(point) : host::Point{};
}

OrviMercatorPoint OrviOverlayController::geoPointForViewPoint(host::Point point) const {
    OrviContainerView* c = root_ != nullptr ? root_->containerView() : nullptr;
    return c != nullptr ? c->geoPointForViewPoint(point) : OrviMercatorPoint{0, 0};
}

std::optional<std::vector<NCGPoint>> OrviOverlayController::geoTracktoViewTrack(
    const std::vector<OrviMercatorPoint>& track, const host::View* view) const {
    OrviContainerView* c = root_ != nullptr ? root_->containerView() : nullptr;
    if (c == nullptr) {
        // Here a missing container gives nullopt, so it cannot be mistaken for an empty track.
        return std::nullopt;
    }
    return c->geoTracktoViewTrack(track, view);
}

std::optional<std::vector<NCGPoint>> OrviOverlayController::geoTracktoViewTrackForOverlayView(
    const std::vector<OrviMercatorPoint>& track) const {
    OrviContainerView* c = root_ != nullptr ? root_->containerView() : nullptr;
    if (c == nullptr) {
        return std::nullopt;
    }
    // The overlay view and its draw view share the container's
    // untransformed geometry.
    return c->geoTracktoViewTrack(track, c);
}

// ---------------------------------------------------------------------------
// OverlayDrawView and OrviOverlayView

OverlayDrawView::OverlayDrawView(double width, double height)
    : host::View(host::Rect{0, 0, width, height}) {
    setBackgroundColor(host::Color::rgba(0, 0, 0, 0));
    setMultipleTouchEnabled(false);
    setUserInteractionEnabled(false);
}

// Layout is the signal to refresh shapes: setNeedsLayout on this view leads here. The controller
// list is returned by value, so a hook may change subscriptions during the walk.
void OverlayDrawView::layoutSubviews() {
    host::View::layoutSubviews();
    if (root_ == nullptr) {
        return;
    }
    for (const auto& controller : root_->overlayControllers()) {
        controller->updateShapeLayers();
    }
}

OrviOverlayView::OrviOverlayView(const host::Rect& frame)
    : host::View(frame),
      drawView_(std::make_shared<OverlayDrawView>(frame.size.width, frame.size.height)) {
    setBackgroundColor(host::Color::rgba(0, 0, 0, 0));
    addSubview(drawView_);
    host::NotificationCenter::defaultCenter().addObserver(
        this, kGeoPointDidUpdate, nullptr,
        [this](const host::Notification&) { GeoPointDidUpdate(); });
}

OrviOverlayView::~OrviOverlayView() {
    host::NotificationCenter::defaultCenter().removeObserver(this);
}

void OrviOverlayView::setOverlayNeedsDisplay() {
    drawView_->setNeedsLayout();
    setNeedsDisplay();
}

void OrviOverlayView::setManagerForOverlay(OrviOverlayHost* host) {
    root_ = host;
    drawView_->setManagerForOverlay(host);
}

// Splits t between two nested views. This one takes only the turn; the draw view inside takes t
// with that turn undone, so shapes end up under the whole of t. For a zoom of 2 with a quarter
// turn, this view turns and the draw view zooms. Items inherit only the turn, so each works out
// its own zoom and position from t.
void OrviOverlayView::setTransform(const host::AffineTransform& t) {
    const double theta = OrviCGUtilities::getAngleForTransform(t);
    const host::AffineTransform rotation =
        theta != 0 ? host::AffineTransform::rotation(theta) : host::AffineTransform::identity();
    const host::AffineTransform withoutRotation = t.rotated(-theta);
    if (root_ != nullptr) {
        for (const auto& controller : root_->overlayControllers()) {
            controller->mapIsGoingToTrasform(t);
            for (const auto& item : controller->overlayItems()) {
                // Set these flags on the overlay view before calling setTransform. An item's
                // setGeoPosition reads mapIsChanging to decide whether to park a new position.
                item->mapIsChanging = mapIsChanging;
                item->mapIsChangingWithAnimation = mapIsChangingWithAnimation;
                item->mapIsRotatingWithAnimation = mapIsRotatingWithAnimation;
                item->mapIsGoingToTrasform(t);
            }
        }
    }
    host::View::setTransform(rotation);
    drawView_->setTransform(t.concat(rotation.inverted()));
    oldTransform_ = withoutRotation;
}

// The draw view's temporary zoom and shift end here and its shapes are laid out afresh. This
// view's own turn stays, and items that must not rotate keep countering it in their resting
// transform.
void OrviOverlayView::GeoPointDidUpdate() {
    drawView_->setTransform(host::AffineTransform::identity());
    drawView_->setNeedsLayout();
    oldTransform_ = host::AffineTransform::identity();
}

host::Point OrviOverlayView::getOverlayViewCenterCoordinates() const {
    return convertPointFrom(center(), superview());
}

void OrviOverlayView::addShapelayer(const std::shared_ptr<host::Layer>& shape) {
    const auto& existing = drawView_->layer().sublayers();
    // A shape already present keeps its place among the sublayers.
    if (std::find(existing.begin(), existing.end(), shape) == existing.end()) {
        drawView_->layer().addSublayer(shape);
    }
}

void OrviOverlayView::removeShapelayer(const std::shared_ptr<host::Layer>& shape) {
    if (shape) {
        shape->removeFromSuperlayer();
    }
}
