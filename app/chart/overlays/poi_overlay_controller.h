#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "app/chart/overlays/poi_overlay_controller_delegate.h"
#include "engine/api/map/orvi_overlay_controller.h"
#include "engine/api/map/orvi_overlay_item_view.h"
#include "engine/features/orvi_item.h"
#include "host/runloop/host_operation_queue.h"
#include "host/ui/host_value_controls.h"

// A list of map items on the chart as round pins with the item's icon
// inside (search results, tide and current stations, the stations of the
// tide correction, the points of a played-back track): the pins drop in one
// after another from north to south, their icons load one at a time on the
// overlay's own queue, one pin can be selected, a tap on a pin is told to
// the app, and the map zooms so that the pins fit the free part of the
// screen. Main thread, except the icon loads (whose results come back on
// the main queue) and the two selection fields, which any thread may read.
namespace brisel {

inline constexpr const char* kSelectSearchItemCellNotification = "SelectSearchItemCell";
inline constexpr const char* kDeselectSearchItemCellNotification = "DeselectSearchItemCell";
inline constexpr const char* kSelectedItemKey = "SelectedItem";

class POIOverlayItemView : public OrviOverlayItemView {
public:
    static constexpr double kPinSide = 72;
    static constexpr double kDropInS = 0.2;
    static constexpr double kCollapsedScale = 0.01;

    POIOverlayItemView(const host::Rect& frame, std::shared_ptr<OrviItem> item,
                       host::ImageRef pinImage, bool shouldDisplayImage);

    // Grows the pin from its collapsed size.
    void showPins();
    void setPinImage(host::ImageRef image);
    // The icon arrived (any thread): it replaces the spinner on the main
    // queue, shrunk into the circle when larger than it.
    void itemViewDidLoadIcon(host::ImageRef image);
    // Only the icon remains.
    void unhighlightPin();
    void GeoPointDidUpdate() override;

    const std::shared_ptr<OrviItem>& pinItem() const { return pinItem_; }
    const std::shared_ptr<host::Layer>& pinLayer() const { return pinLayer_; }
    const std::shared_ptr<host::Layer>& itemLayer() const { return itemLayer_; }
    const std::shared_ptr<host::ActivityIndicatorView>& activityIndicator() const {
        return activityIndicator_;
    }
    bool selected = false;
    std::int64_t tag = 0;

private:
    void PlaceOnSymbol();

    std::shared_ptr<OrviItem> pinItem_;
    std::shared_ptr<host::Layer> pinLayer_;
    std::shared_ptr<host::Layer> itemLayer_;
    std::shared_ptr<host::ActivityIndicatorView> activityIndicator_;
};

// Loads one pin's icon on the overlay's queue.
class IconLoaderOperation final : public host::Operation {
public:
    explicit IconLoaderOperation(std::shared_ptr<POIOverlayItemView> itemView)
        : itemView_(std::move(itemView)) {}
    host::ImageRef loadTideAndCurrentImage();
    const std::shared_ptr<POIOverlayItemView>& itemView() const { return itemView_; }

protected:
    void main() override;

private:
    std::shared_ptr<POIOverlayItemView> itemView_;
};

class POIOverlayController : public OrviOverlayController, public OrviOverlayItemViewDelegate {
public:
    static constexpr double kDropStepS = 0.1;
    static constexpr float kSingleItemMpu = 5;
    static constexpr int kAutoZoomLimit = 2;

    POIOverlayController();
    ~POIOverlayController() override;

    void showItems(const std::vector<std::shared_ptr<OrviItem>>& items);
    void showItems(const std::vector<std::shared_ptr<OrviItem>>& items, bool iconDisplay);
    void selectItem(const std::shared_ptr<OrviItem>& item);
    void deselectSelectedItem();
    void removeItemsFromOverlayView();
    void reloadIcons();
    void loadIconForItemView(const std::shared_ptr<POIOverlayItemView>& view);
    bool doesNotContainItem(const std::shared_ptr<OrviItem>& item) const;
    void setAutoZoomWithItems(const std::vector<std::shared_ptr<OrviItem>>& items);
    // The free part of the chart the results are fitted into, in the chart
    // screen's view (the map manager gets it in map-view coordinates).
    void setBoundForAutozoom();
    static host::Rect AutozoomArea();

    void controllerDidSuscribed() override;
    bool orviTouchesBegan(const host::TouchList& touches, const host::Event* event) override;
    bool orviTouchesMoved(const host::TouchList& touches, const host::Event* event) override;
    bool orviTouchesEnded(const host::TouchList& touches, const host::Event* event) override;
    void iconDidSelect(OrviOverlayItemView& item) override;

    const std::vector<std::shared_ptr<OrviItem>>& itemList() const { return itemList_; }
    const std::vector<std::shared_ptr<POIOverlayItemView>>& itemViewArray() const {
        return itemViewArray_;
    }
    std::shared_ptr<OrviItem> currentSelectedItem() const;
    std::shared_ptr<POIOverlayItemView> currentSelectedView() const;
    host::OperationQueue& iconOperationQueue() { return iconQueue_; }

    POIOverlayControllerDelegate* delegate = nullptr;
    bool enableOverlay = true;

private:
    void SetSelection(std::shared_ptr<OrviItem> item, std::shared_ptr<POIOverlayItemView> view);
    std::int64_t IndexOf(const std::shared_ptr<OrviItem>& item) const;

    std::vector<std::shared_ptr<OrviItem>> itemList_;
    std::vector<std::shared_ptr<POIOverlayItemView>> itemViewArray_;
    mutable std::mutex selectionLock_;
    std::shared_ptr<OrviItem> currentSelectedItem_;
    std::shared_ptr<POIOverlayItemView> currentSelectedView_;
    bool isSingleTap_ = false;
    // Declared last: its destructor waits for a running load, which may
    // still reach the pins above.
    host::OperationQueue iconQueue_{"POIOverlayController.icons", 1};
};

}  // namespace brisel
