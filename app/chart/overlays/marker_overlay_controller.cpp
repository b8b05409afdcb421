/*
 * Keeps an icon view on the chart for markers, photos and videos, follows the database notices
 * that add, change or delete them, and answers which items lie near a map point. The constructor
 * builds the first views; after that each notice looks up its view at once and posts the actual
 * change to the main queue, holding the controller only weakly. overlayItemsLock guards both the
 * list of views and the item each view shows, so items are read and replaced under it. Selecting
 * an icon passes its item to the info balloon, and removing a view closes the balloon if it shows
 * that item.
 */
#include "app/chart/overlays/marker_overlay_controller.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "app/chart/overlays/balloon_overlay_controller.h"
#include "app/chart/overlays/overlay_images.h"
#include "app/objectinfo/marker_information_object.h"
#include "app/shell/chart_view_controller_wrapper.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/quenmar.h"
#include "engine/userdata/orvi_user_data_services.h"
#include "host/runloop/host_main_queue.h"

namespace brisel {

namespace {

constexpr const char* kUserChangedNotification = "userChanged";

// The icon of an item without a picture of its own: its kind's registered
// picture (or the overlay's drawing of that name).
host::ImageRef IconFor(const OrviItem& item) {
    if (item.iconImage) return item.iconImage;
    if (item.itemType == kOrviItemMarker) {
        if (auto image = OrviItemAppMarker::getImageForType(item.iconType)) return image;
        const std::string name = OrviItemAppMarker::getImageNameForType(item.iconType);
        // A type with no registered name still gets an icon, the plain pin.
        return OverlayImage(name.empty() ? "map_marker_pin" : name);
    }
    return OverlayImage(item.itemType == kOrviItemVideo ? "map_video" : "map_photo");
}

// Looked up at each use instead of being kept, and null when there is none; each caller tests for
// that.
std::shared_ptr<BalloonOverlayController> Balloon() {
    return ChartViewControllerWrapper::balloonOverlayController().get<BalloonOverlayController>();
}

// Hides the info balloon when it stands over the item with this identifier.
void HideBalloonShowing(const std::string& uuid) {
    const auto balloon = Balloon();
    if (!balloon || !balloon->balloonIsOnView()) return;
    // Compared by identifier and not by pointer, because a change notice replaces a view's item
    // with another object for the same marker.
    const auto& shown = balloon->item();
    if (shown && shown->uuid == uuid) balloon->hideBalloon();
}

}  // namespace

// --- item view

MarkerOverlayItemView::MarkerOverlayItemView(std::shared_ptr<OrviItem> item)
    : OrviOverlayItemView(host::Rect(), item->geoPoint, IconFor(*item)), item_(std::move(item)) {
    // The base class is built before item_, so its arguments could still read the parameter. By
    // now that pointer has been moved from, and only item_ may be used.
    setFrameShouldFitImage(true);
    if (item_->itemType == kOrviItemMarker) adjustAnchorPosition(item_->iconType);
}

// Chooses the picture from the type alone, in the same order as IconFor does for a marker: the
// registered picture, then the drawing of that name, then the pin.
void MarkerOverlayItemView::setIcon(std::int32_t iconType) {
    adjustAnchorPosition(iconType);
    host::ImageRef image = OrviItemAppMarker::getImageForType(iconType);
    if (!image) {
        const std::string name = OrviItemAppMarker::getImageNameForType(iconType);
        image = OverlayImage(name.empty() ? "map_marker_pin" : name);
    }
    setImage(std::move(image));
}

void MarkerOverlayItemView::adjustAnchorPosition(std::int32_t iconType) {
    if (OrviItemAppMarker::getAlignmentForType(iconType) ==
        OrviItemAppMarker::kBottomCentreAlignment) {
        // The middle of the bottom edge goes on the map position, as a pin's tip needs: for an
        // icon 30 by 40 that is its point (15, 40).
        setAnchorPosition({0.5, 1.0});
    }
}

// Widens the touch area beyond the icon to balloonFrame, which therefore has to be in the same
// coordinates as p.
bool MarkerOverlayItemView::pointInside(host::Point p, const host::Event* event) const {
    return OrviOverlayItemView::pointInside(p, event) || balloonFrame.contains(p);
}

// --- controller

MarkerOverlayController::MarkerOverlayController() {
    // 1: the app's icon catalogue becomes the engine's icon table.
    for (const std::int32_t type : MarkerInformationObject::getAllKeys()) {
        // Has to come before the views are made in step 4, because IconFor asks this table for a
        // marker's picture and the view for its alignment.
        OrviItemAppMarker::setImageName(
            MarkerInformationObject::getMapImgForIconTypeWithType(type),
            MarkerInformationObject::getAlignmentForIconTypeWithType(type), type);
    }
    // 2
    markerManager_ = Quenmar::getMarkerManagerIstance();
    mediaManager_ = Quenmar::getMediaManagerIstance();
    std::vector<std::shared_ptr<OrviItem>> items;
    // Either manager may be missing; its kind of item is then simply absent from the first set.
    if (markerManager_) {
        for (auto& marker : markerManager_->getSimpleMarkersList()) items.push_back(marker);
    }
    if (mediaManager_) {
        for (auto& photo : mediaManager_->getPhotoList()) items.push_back(photo);
        for (auto& video : mediaManager_->getVideoList()) items.push_back(video);
    }
    // 3
    auto& center = host::NotificationCenter::defaultCenter();
    center.addObserver(this, kMarkerManagerDidChangeDBNotification, nullptr,
                       [this](const host::Notification& n) { markerDBHasChanged(n); });
    center.addObserver(this, kMediaDBDidChangeNotification, nullptr,
                       [this](const host::Notification& n) { mediaDBHasChanged(n); });
    center.addObserver(this, kUserChangedNotification, nullptr,
                       [this](const host::Notification&) { clearMarkerMediaIcons(); });
    // 4
    for (auto& item : items) {
        // Added directly and not through AddOnMain, which needs shared_from_this, and that has no
        // owner to refer to until construction is over.
        if (item) addSubviewToOverlayView(std::make_shared<MarkerOverlayItemView>(std::move(item)));
    }
    // 5
    setItemsClustering(true);
}

// One call drops all three observers, since they were registered under this. Their callbacks hold
// a bare pointer, so none may outlive the controller; blocks already posted hold a weak one and
// return early.
MarkerOverlayController::~MarkerOverlayController() {
    host::NotificationCenter::defaultCenter().removeObserver(this);
}

// For posted blocks: a weak pointer neither keeps the controller alive until the queue runs nor
// leaves the block with a dangling one.
std::weak_ptr<MarkerOverlayController> MarkerOverlayController::Weak() {
    return std::static_pointer_cast<MarkerOverlayController>(shared_from_this());
}

// A linear search under the lock. The returned pointer keeps the view alive after the lock is
// released, even if the view leaves the overlay; null means that no view shows this identifier.
std::shared_ptr<MarkerOverlayItemView> MarkerOverlayController::viewForUUID(
    const std::string& uuid) {
    std::lock_guard lock(overlayItemsLock());
    for (const auto& view : overlayItems()) {
        auto marker = std::dynamic_pointer_cast<MarkerOverlayItemView>(view);
        if (marker && marker->item() && marker->item()->uuid == uuid) return marker;
    }
    return nullptr;
}

void MarkerOverlayController::AddOnMain(std::shared_ptr<OrviItem> item) {
    // The block is mutable so that the captured item can be moved on into the view instead of
    // being copied.
    host::main_queue::post([weak = Weak(), item = std::move(item)]() mutable {
        const auto self = weak.lock();
        if (!self) return;
        std::lock_guard lock(self->overlayItemsLock());
        self->addSubviewToOverlayView(std::make_shared<MarkerOverlayItemView>(std::move(item)));
    });
}

void MarkerOverlayController::RemoveOnMain(const std::shared_ptr<MarkerOverlayItemView>& view) {
    // Null is an ordinary argument: callers pass the result of viewForUUID straight in, and an
    // item that is not shown has no view.
    if (!view) return;
    // Read now and not in the block, so the balloon is matched against the item the view had when
    // removal was asked for, even if the item is replaced in between.
    const std::string uuid = [&] {
        std::lock_guard lock(overlayItemsLock());
        return view->item() ? view->item()->uuid : std::string();
    }();
    host::main_queue::post([weak = Weak(), view, uuid] {
        const auto self = weak.lock();
        if (!self) return;
        {
            // The inner scope releases the lock before the balloon is touched, so the balloon's
            // code does not run while the items are locked.
            std::lock_guard lock(self->overlayItemsLock());
            self->removeSubviewFromOverlayView(view);
        }
        HideBalloonShowing(uuid);
    });
}

// A notice may carry several of the keys, and they are handled in the order added, deleted,
// changed, disassociated. A changed marker without a view is ignored here, not added.
void MarkerOverlayController::markerDBHasChanged(const host::Notification& notification) {
    const host::UserInfo& info = notification.userInfo;
    if (const auto uuid = info.getString(kAddedMarkerUUIDKey)) {
        auto marker = markerManager_ ? markerManager_->getMarkerWithUUID(*uuid) : nullptr;
        // Only standard markers are drawn here; the rest of the notice is
        // not looked at either.
        if (!marker || marker->markerType != OrviItemAppMarker::kStandardMarkerType) return;
        AddOnMain(std::move(marker));
    }
    if (const auto uuid = info.getString(kDeletedMarkerUUIDKey)) RemoveOnMain(viewForUUID(*uuid));
    if (const auto uuid = info.getString(kChangedMarkerUUIDKey)) {
        if (auto view = viewForUUID(*uuid)) {
            host::main_queue::post([weak = Weak(), view, uuid = *uuid] {
                const auto self = weak.lock();
                if (!self || !self->markerManager_) return;
                // Fetched again when the block runs, so the view gets the state of that moment; if
                // the marker has been deleted meanwhile, nothing is changed.
                auto marker = self->markerManager_->getMarkerWithUUID(uuid);
                if (!marker) return;
                std::lock_guard lock(self->overlayItemsLock());
                // Both values are copied out first, because the move into setItem leaves marker
                // empty.
                const std::int32_t iconType = marker->iconType;
                const ::OrviMercatorPoint at = marker->geoPoint;
                view->setItem(std::move(marker));
                view->setIcon(iconType);
                view->setGeoPosition(at);
            });
        }
    }
    if (const auto uuid = info.getString(kDisassociatedMarkerUUIDKey)) {
        if (auto view = viewForUUID(*uuid)) {
            host::main_queue::post([weak = Weak(), view, uuid = *uuid] {
                const auto self = weak.lock();
                if (!self || !self->markerManager_) return;
                const auto marker = self->markerManager_->getMarkerWithUUID(uuid);
                if (!marker) return;
                std::lock_guard lock(self->overlayItemsLock());
                // The shown item is shared with quick-info answers already
                // given, so it is replaced by a copy rather than changed.
                auto shown = std::dynamic_pointer_cast<OrviItemAppMarker>(view->item());
                if (!shown) return;
                auto changed = std::static_pointer_cast<OrviItemAppMarker>(shown->copy());
                // Only the list of associated items comes from the database. Icon and position
                // stay those of the shown item, so the view needs no setIcon or setGeoPosition.
                changed->itemList = marker->itemList;
                view->setItem(std::move(changed));
            });
        }
    }
}

// Follows the marker notices with the media manager as source. Any media found is added, with no
// check of its type.
void MarkerOverlayController::mediaDBHasChanged(const host::Notification& notification) {
    const host::UserInfo& info = notification.userInfo;
    if (const auto uuid = info.getString(kAddedMediaUUIDKey)) {
        if (auto media = mediaManager_ ? mediaManager_->getMediaWithUUID(*uuid) : nullptr) {
            AddOnMain(std::move(media));
        }
    }
    if (const auto uuid = info.getString(kDeletedMediaUUIDKey)) RemoveOnMain(viewForUUID(*uuid));
    if (const auto uuid = info.getString(kChangedMediaUUIDKey)) {
        if (auto view = viewForUUID(*uuid)) {
            host::main_queue::post([weak = Weak(), view, uuid = *uuid] {
                const auto self = weak.lock();
                if (!self || !self->mediaManager_) return;
                auto media = self->mediaManager_->getMediaWithUUID(uuid);
                if (!media) return;
                std::lock_guard lock(self->overlayItemsLock());
                view->setItem(std::move(media));
            });
        }
    }
}

void MarkerOverlayController::clearMarkerMediaIcons() {
    // Gathered first and removed after the lock is released, because RemoveOnMain takes the lock
    // itself. The strong pointers keep each view alive until it has been handed over.
    std::vector<std::shared_ptr<MarkerOverlayItemView>> views;
    {
        std::lock_guard lock(overlayItemsLock());
        for (const auto& view : overlayItems()) {
            if (auto marker = std::dynamic_pointer_cast<MarkerOverlayItemView>(view)) {
                views.push_back(std::move(marker));
            }
        }
    }
    for (const auto& view : views) RemoveOnMain(view);
}

// Only markers may merge into clusters; photos and videos are refused, as is a view that has no
// item.
bool MarkerOverlayController::clusteringEnabledForOverlayItemView(const OrviOverlayItemView& item) {
    const auto* marker = dynamic_cast<const MarkerOverlayItemView*>(&item);
    std::lock_guard lock(overlayItemsLock());
    return marker != nullptr && marker->item() && marker->item()->itemType == kOrviItemMarker;
}

// The item pointer is copied under the lock and the balloon is called outside it. The copy keeps
// the item alive even if a notice replaces it in the view meanwhile.
void MarkerOverlayController::iconDidSelect(OrviOverlayItemView& item) {
    auto* marker = dynamic_cast<MarkerOverlayItemView*>(&item);
    if (marker == nullptr) return;
    std::shared_ptr<OrviItem> shown;
    {
        std::lock_guard lock(overlayItemsLock());
        shown = marker->item();
    }
    if (const auto balloon = Balloon(); balloon && shown) balloon->showBalloonForItem(shown);
}

// Closes the balloon whatever it shows, unlike HideBalloonShowing, which compares identifiers
// first.
void MarkerOverlayController::iconDidDeSelect(OrviOverlayItemView& /*item*/) {
    if (const auto balloon = Balloon()) balloon->hideBalloon();
}

// Without a host the map manager gives the scale. With neither the result is 0, which makes the
// search radius 0, and since the distance test is a strict less-than, nothing is found.
float MarkerOverlayController::MetersPerPoint() {
    if (OrviOverlayHost* root = rootController()) return root->metersPerUnits();
    const auto manager = Quenmar::getMapManagerIstance();
    return manager ? manager->metersPerUnits() : 0.0f;
}

// The full answer: items hidden behind a cluster's visible icon are included, while the short
// variants return just the visible ones.
std::vector<std::shared_ptr<OrviItem>> MarkerOverlayController::doQuickInfoAtGeoPoint(
    const NMercatorPoint& point) {
    return doQuickInfoPrivate(point, kQuickInfoRadiusPt, true);
}

std::vector<std::shared_ptr<OrviItem>> MarkerOverlayController::shortQuickInfoItemsAtGeoPoint(
    const NMercatorPoint& point) {
    return doQuickInfoPrivate(point, kShortQuickInfoRadiusPt, false);
}

// Gives the first item in search order, which need not be the nearest one; null when nothing is in
// range.
std::shared_ptr<OrviItem> MarkerOverlayController::shortQuickInfoAtGeoPoint(
    const NMercatorPoint& point) {
    const auto items = shortQuickInfoItemsAtGeoPoint(point);
    return items.empty() ? nullptr : items.front();
}

std::vector<std::shared_ptr<OrviItem>> MarkerOverlayController::doQuickInfoPrivate(
    const NMercatorPoint& point, double radiusPt, bool alsoClustered) {
    // Turns a radius on the screen into map distance, so the reach of a tap stays the same at each
    // zoom: at 5 metres a point, a radius of 20 points searches 100 metres.
    const double threshold = static_cast<double>(MetersPerPoint()) * radiusPt;
    const ::OrviMercatorPoint at{point.x, point.y};
    std::vector<std::shared_ptr<OrviItem>> found;
    // Held for the whole search. The clusters' lock is taken inside it, and code that needs both
    // must keep this order, or two threads could wait for each other.
    std::lock_guard itemsLock(overlayItemsLock());
    const auto items = overlayItems();
    // Clusters are kept apart from the list of views, so a cluster's view counts only while the
    // list has it too.
    const auto onOverlay = [&](const std::shared_ptr<OrviOverlayItemView>& view) {
        return std::find(items.begin(), items.end(), view) != items.end();
    };
    const auto near = [&](const OrviItem& item) {
        return OrviMercatorPointDistance(item.geoPoint, at) < threshold;
    };
    if (itemsClustering()) {
        std::lock_guard clusterLock(clustersLock());
        for (const auto& cluster : itemsClusters()) {
            const auto visible = std::dynamic_pointer_cast<MarkerOverlayItemView>(
                cluster ? cluster->getVisibleItem() : nullptr);
            // Distance and hiding are judged by the cluster's visible item alone. With a threshold
            // of 100, a visible icon 40 away brings in its whole cluster, including a member 130
            // away, because the user tapped the icon that stands for them all.
            if (!visible || visible->permanentlyHidden || !visible->item() ||
                !near(*visible->item())) {
                continue;
            }
            if (alsoClustered) {
                for (const auto& member : cluster->getOverlayItems()) {
                    const auto view = std::dynamic_pointer_cast<MarkerOverlayItemView>(member);
                    if (view && view->item() && onOverlay(member)) found.push_back(view->item());
                }
            } else if (onOverlay(visible)) {
                found.push_back(visible->item());
            }
        }
        return found;
    }
    // Without clustering each view answers for itself, in list order and not sorted by distance.
    for (const auto& view : items) {
        const auto marker = std::dynamic_pointer_cast<MarkerOverlayItemView>(view);
        if (marker && !marker->permanentlyHidden && marker->item() && near(*marker->item())) {
            found.push_back(marker->item());
        }
    }
    return found;
}

}  // namespace brisel
