#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/objectinfo/quick_info_manager.h"
#include "engine/api/map/orvi_overlay_controller.h"
#include "engine/api/map/orvi_overlay_item_view.h"
#include "engine/features/orvi_item.h"
#include "host/foundation/host_notification_center.h"

class OrviMarkerManager;
class OrviMediaManager;

// The user's own point items on the chart: every standard marker, photo and
// video as an icon at its position, kept in step with the marker and media
// managers through their change notices (which may come on any thread),
// markers clustered by the engine, and the items near a point for the
// chart's quick info.
//
// Lock order: the overlay's item list lock (`overlayItemsLock`), then the
// cluster lock. Every search of the item views and every change of a view's
// item, icon or position holds the item list lock: quick info reads the
// views from other threads under it. Views are added and removed on the main
// queue only.
namespace brisel {

class MarkerOverlayItemView : public OrviOverlayItemView {
public:
    // The view stands at the item's point with the item's icon.
    explicit MarkerOverlayItemView(std::shared_ptr<OrviItem> item);

    // Re-anchors for the icon kind and takes its picture.
    void setIcon(std::int32_t iconType);
    // A pin-like kind (alignment 4) stands on its bottom centre; any other
    // kind leaves the anchor as it is.
    void adjustAnchorPosition(std::int32_t iconType);
    bool pointInside(host::Point p, const host::Event* event) const override;

    // The item shown; guarded by the owning overlay's item list lock.
    const std::shared_ptr<OrviItem>& item() const { return item_; }
    void setItem(std::shared_ptr<OrviItem> item) { item_ = std::move(item); }

    // Extra area (view coordinates) that counts as inside for hit tests.
    host::Rect balloonFrame;

private:
    std::shared_ptr<OrviItem> item_;
};

class MarkerOverlayController : public OrviOverlayController, public QuickInfoSubscriber {
public:
    static constexpr double kQuickInfoRadiusPt = 25;
    static constexpr double kShortQuickInfoRadiusPt = 16;

    MarkerOverlayController();
    ~MarkerOverlayController() override;

    // The items within 25 points of the point, cluster members included.
    std::vector<std::shared_ptr<OrviItem>> doQuickInfoAtGeoPoint(
        const NMercatorPoint& point) override;
    // The first of `shortQuickInfoItemsAtGeoPoint`.
    std::shared_ptr<OrviItem> shortQuickInfoAtGeoPoint(const NMercatorPoint& point) override;
    // The items within 16 points, only the shown one of each cluster.
    std::vector<std::shared_ptr<OrviItem>> shortQuickInfoItemsAtGeoPoint(
        const NMercatorPoint& point);
    bool clusteringEnabledForOverlayItemView(const OrviOverlayItemView& item) override;

    // Item-view callbacks: the info balloon for the view's item, or away.
    void iconDidSelect(OrviOverlayItemView& item);
    void iconDidDeSelect(OrviOverlayItemView& item);

    void markerDBHasChanged(const host::Notification& notification);
    void mediaDBHasChanged(const host::Notification& notification);
    // Takes every icon away; the managers' later additions bring the new
    // user's items.
    void clearMarkerMediaIcons();

    // The view showing the item with this identifier, none when none.
    std::shared_ptr<MarkerOverlayItemView> viewForUUID(const std::string& uuid);

private:
    std::vector<std::shared_ptr<OrviItem>> doQuickInfoPrivate(const NMercatorPoint& point,
                                                              double radiusPt, bool alsoClustered);
    float MetersPerPoint();
    std::weak_ptr<MarkerOverlayController> Weak();
    void AddOnMain(std::shared_ptr<OrviItem> item);
    void RemoveOnMain(const std::shared_ptr<MarkerOverlayItemView>& view);

    std::shared_ptr<OrviMarkerManager> markerManager_;
    std::shared_ptr<OrviMediaManager> mediaManager_;
};

}  // namespace brisel
