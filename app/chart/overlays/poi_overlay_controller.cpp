/*
 * Shows a list of items as pins on the chart, drops them in one after another, fills in their
 * icons and tracks one selected item. A new list replaces every pin: itemList_ keeps the caller's
 * order while itemViewArray_ is sorted from north to south, and a pin's tag holds its index in
 * itemList_. Icons are read by operations on iconQueue_, and each result goes through the main
 * queue before it touches a layer. The selected item and its view change together under
 * selectionLock_. The autozoom methods keep the items clear of the view's edges and toolbars.
 */
#include "app/chart/overlays/poi_overlay_controller.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "app/chart/overlays/overlay_images.h"
#include "app/shell/chart_view_controller_wrapper.h"
#include "app/shell/orvi_main_view_container.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/orvi_map_view.h"
#include "engine/api/map/quenmar.h"
#include "engine/features/orvi_item_geo.h"
#include "engine/weather/orvi_weather_services.h"
#include "host/device/host_device.h"
#include "host/foundation/host_notification_center.h"
#include "host/gesture/host_touch.h"
#include "host/runloop/host_delayed_perform.h"
#include "host/runloop/host_main_queue.h"

namespace brisel {

namespace {

constexpr const char* kPinImageName = "highlighted";
constexpr const char* kShowPinsRequest = "showPins";

host::ImageRef HighlightedBackgroundImage() { return OverlayImage(kPinImageName); }
// Both looks use the same picture: a selected pin stands out by lying in
// front and by its selected state.
host::ImageRef UnhighlightedBackgroundImage() { return OverlayImage(kPinImageName); }

float CurrentMpu() {
    const auto manager = Quenmar::getMapManagerIstance();
    return manager ? manager->metersPerUnits() : 0.0f;
}

}  // namespace

// --- pin

POIOverlayItemView::POIOverlayItemView(const host::Rect& frame, std::shared_ptr<OrviItem> item,
                                       host::ImageRef pinImage, bool shouldDisplayImage)
    : OrviOverlayItemView(frame, item->geoPoint, nullptr), pinItem_(std::move(item)) {
    // The base class is built before pinItem_, so the item's point was read before the pointer was
    // moved away; from here on only pinItem_ may be used. The item must not be null.
    PlaceOnSymbol();
    setShouldScaleOnMpuChange(false);
    setEasyViewScaleFactor(1.0);
    setAnchorPosition({0.5, 0.5});
    shouldSelect = true;
    const host::Rect bounds = this->bounds();
    pinLayer_ = std::make_shared<host::Layer>();
    itemLayer_ = std::make_shared<host::Layer>();
    pinLayer_->setAnchorPoint({0.5, 0.5});
    itemLayer_->setAnchorPoint({0.5, 0.5});
    pinLayer_->setBounds(bounds);
    pinLayer_->setPosition({bounds.midX(), bounds.midY()});
    // The icon layer gets only a position here; its bounds depend on the picture and are set in
    // itemViewDidLoadIcon.
    itemLayer_->setPosition({bounds.midX(), bounds.midY()});
    // Collapsed until the drop-in; map redraws keep it so meanwhile.
    setFakeIdentity(host::AffineTransform::scale(kCollapsedScale, kCollapsedScale));
    setTransform(fakeIdentity());
    // The spinner runs only when an icon is to be loaded, as the delivery in itemViewDidLoadIcon
    // is what takes it away.
    if (shouldDisplayImage) {
        activityIndicator_ = std::make_shared<host::ActivityIndicatorView>(
            host::ActivityIndicatorView::Style::Large);
        activityIndicator_->color = host::Color::whiteColor();
        const host::Point c = pinLayer_->position();
        activityIndicator_->setCenter({std::round(c.x), std::round(c.y)});
        addSubview(activityIndicator_);
        activityIndicator_->startAnimating();
    }
    setPinImage(std::move(pinImage));
    // The pin goes in before the icon, so the icon is drawn on top of the disc.
    layer().addSublayer(pinLayer_);
    layer().addSublayer(itemLayer_);
}

// A chart feature's pin stands at an offset from the item's point that depends on the map scale
// and on easy view. Other items stay at their own point.
void POIOverlayItemView::PlaceOnSymbol() {
    if (pinItem_->itemType != kOrviItemChartFeature) return;
    if (const auto* feature = dynamic_cast<const OrviItemGeo*>(pinItem_.get())) {
        setGeoPosition(feature->getOffsetPointForMPU(CurrentMpu(), isEasyViewActive()));
    }
}

void POIOverlayItemView::GeoPointDidUpdate() {
    // The offset is worked out again first, so the base class handles the update with the
    // corrected position.
    PlaceOnSymbol();
    OrviOverlayItemView::GeoPointDidUpdate();
}

void POIOverlayItemView::showPins() {
    // Map redraws keep the fake identity, so it must be full size before the animation starts;
    // otherwise a redraw could collapse the pin again.
    setFakeIdentity(host::AffineTransform::identity());
    host::ViewAnimationOptions options;
    options.durationS = kDropInS;
    options.curve = host::TimingCurve::EaseOut;
    host::View::animate(options, [this] { setTransform(host::AffineTransform::identity()); });
}

void POIOverlayItemView::setPinImage(host::ImageRef image) {
    pinLayer_->setContents(std::move(image));
}

// Empties the pin layer's bounds, so the disc disappears while the icon stays. A later setPinImage
// changes only the contents and does not bring the bounds back.
void POIOverlayItemView::unhighlightPin() { pinLayer_->setBounds(host::Rect()); }

void POIOverlayItemView::itemViewDidLoadIcon(host::ImageRef image) {
    // Held weakly because a new list may drop this pin before the posted block runs; the block
    // then does nothing. The view must be owned by a shared pointer for this to work.
    const std::weak_ptr<host::View> weak = shared_from_this();
    host::main_queue::post([weak, image = std::move(image)] {
        const auto self = std::static_pointer_cast<POIOverlayItemView>(weak.lock());
        if (!self) return;
        if (self->activityIndicator_) {
            self->activityIndicator_->stopAnimating();
            self->activityIndicator_->removeFromSuperview();
            self->activityIndicator_.reset();
        }
        host::Layer& icon = *self->itemLayer_;
        // A null image is a valid result: the spinner still goes, and the icon layer is left empty
        // with zero size.
        const host::Size size = image ? image->size() : host::Size();
        icon.setBounds({0, 0, size.width, size.height});
        icon.setContentsGravity(host::ContentsGravity::Center);
        icon.setContentsScale(image ? image->scale() : 1.0);
        icon.setContents(image);
        // The circle's inscribed square.
        const double inside = kPinSide / std::sqrt(2.0);
        // An icon that fits inside the circle is shown centred at its own size; a larger one is
        // scaled down with its proportions kept. A pin side of 72, for instance, would give 50.9,
        // so anything larger would go into a square of 51.
        if (std::max(size.width, size.height) > inside) {
            const double side = std::ceil(inside);
            icon.setBounds({0, 0, side, side});
            icon.setContentsGravity(host::ContentsGravity::ResizeAspect);
        }
    });
}

// --- icon loading

host::ImageRef IconLoaderOperation::loadTideAndCurrentImage() {
    const OrviItem& item = *itemView_->pinItem();
    const auto found = item.details.find(kOrviTCStationDetailsKey);
    // A station without details gives a null image, which main still delivers, so the spinner does
    // not run on.
    if (found == item.details.end()) return nullptr;
    const auto station = found->second.get<OrviStationDetail>();
    if (!station) return nullptr;
    const auto manager = Quenmar::getMapManagerIstance();
    const double offset = manager ? manager->timeOffsetTC() : 0;
    const double now =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    // The icon is for the present moment shifted by the map's tide and current time offset;
    // without a map manager the shift is 0.
    return station->getStationIconForDate(now + offset);
}

void IconLoaderOperation::main() {
    // An operation cancelled while still waiting stops here, before it reads the item or loads a
    // picture.
    if (isCancelled()) return;
    const OrviItem& item = *itemView_->pinItem();
    host::ImageRef image;
    switch (item.itemType) {
        case kOrviItemTideCurrent:
            image = loadTideAndCurrentImage();
            break;
        // These kinds carry their picture in the item itself, so nothing is loaded for them.
        case kOrviItemBuoy:
        case kOrviItemMarker:
        case kOrviItemAIS:
        case kOrviItemLiveTrack:
            image = item.iconImage;
            break;
        default:
            image = item.loadIconImageFromResources();
            break;
    }
    // A load overtaken by a new list reads its image but delivers nothing.
    if (isCancelled()) return;
    itemView_->itemViewDidLoadIcon(std::move(image));
}

// --- controller

POIOverlayController::POIOverlayController() = default;

// Only work tied to the controller is cancelled here. The delayed drop-ins are keyed to the pins
// and hold them weakly, so they do not need the controller.
POIOverlayController::~POIOverlayController() {
    iconQueue_.cancelAllOperations();
    host::cancelPreviousPerformRequests(this);
}

void POIOverlayController::controllerDidSuscribed() {
    SetSelection(nullptr, nullptr);
    itemViewArray_.clear();
}

// Returns a shared pointer taken under the lock, so the item stays alive even if the selection
// changes right after. This and currentSelectedView lock separately, so two calls in a row may see
// different selections.
std::shared_ptr<OrviItem> POIOverlayController::currentSelectedItem() const {
    std::lock_guard lock(selectionLock_);
    return currentSelectedItem_;
}

std::shared_ptr<POIOverlayItemView> POIOverlayController::currentSelectedView() const {
    std::lock_guard lock(selectionLock_);
    return currentSelectedView_;
}

void POIOverlayController::SetSelection(std::shared_ptr<OrviItem> item,
                                        std::shared_ptr<POIOverlayItemView> view) {
    std::lock_guard lock(selectionLock_);
    currentSelectedItem_ = std::move(item);
    currentSelectedView_ = std::move(view);
}

// Compares pointers, not contents: an equal item in another object is not found. If the same item
// is listed twice, the first index is returned.
std::int64_t POIOverlayController::IndexOf(const std::shared_ptr<OrviItem>& item) const {
    const auto found = std::find(itemList_.begin(), itemList_.end(), item);
    return found == itemList_.end() ? -1 : found - itemList_.begin();
}

bool POIOverlayController::doesNotContainItem(const std::shared_ptr<OrviItem>& item) const {
    return IndexOf(item) < 0;
}

void POIOverlayController::showItems(const std::vector<std::shared_ptr<OrviItem>>& items) {
    showItems(items, true);
}

void POIOverlayController::showItems(const std::vector<std::shared_ptr<OrviItem>>& items,
                                     bool iconDisplay) {
    // An empty list changes nothing and the old pins stay; removeItemsFromOverlayView is the way
    // to clear them.
    if (items.empty() || !enableOverlay) return;
    // 1
    iconQueue_.cancelAllOperations();
    // Null entries are kept in this list, so that its indexes agree with the tags given below.
    itemList_ = items;
    // 2
    std::vector<std::shared_ptr<POIOverlayItemView>> pins;
    pins.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        // A null entry gets no pin but still uses up its index: a list of A, null, B gives the
        // tags 0 and 2.
        if (!items[i]) continue;
        auto pin = std::make_shared<POIOverlayItemView>(
            host::Rect(0, 0, POIOverlayItemView::kPinSide, POIOverlayItemView::kPinSide), items[i],
            UnhighlightedBackgroundImage(), iconDisplay);
        pin->tag = static_cast<std::int64_t>(i);
        pin->delegate = this;
        if (iconDisplay) loadIconForItemView(pin);
        pins.push_back(std::move(pin));
    }
    // 3: every pin is a new object, so all the old ones go.
    for (const auto& old : itemViewArray_) {
        // A replaced pin may still be waiting for its drop-in, so that request is cancelled along
        // with the view's removal.
        host::cancelPreviousPerformRequests(old.get());
        removeSubviewFromOverlayView(old);
    }
    if (const auto selected = currentSelectedView();
        selected && std::find(pins.begin(), pins.end(), selected) == pins.end()) {
        // The item stays selected across a new list, but its old view is let go. Until selectItem
        // is called again there can be a selected item with no view.
        SetSelection(currentSelectedItem(), nullptr);
    }
    itemViewArray_ = pins;
    // 4: north first.
    std::stable_sort(
        itemViewArray_.begin(), itemViewArray_.end(),
        [](const auto& a, const auto& b) { return a->geoPosition().y > b->geoPosition().y; });
    // 5: added in that order, so southern pins cover northern ones.
    for (std::size_t k = 0; k < itemViewArray_.size(); ++k) {
        // The view's place in this sorted array sets both its layering and its turn in the
        // drop-in; its tag still refers to the unsorted list.
        const auto& pin = itemViewArray_[k];
        pin->setUserInteractionEnabled(false);
        if (pin->superview() != nullptr) removeSubviewFromOverlayView(pin);
        addSubviewToOverlayView(pin);
        // The weak pointer keeps a waiting drop-in from holding a removed pin alive.
        const std::weak_ptr<POIOverlayItemView> weak = pin;
        // The delay grows by one step for each pin from north to south: the first drops at once
        // and the third after two steps. The request is keyed to the pin, so it can be cancelled
        // for that pin alone.
        host::performAfterDelay(pin.get(), kShowPinsRequest, {},
                                host::seconds(static_cast<double>(k) * kDropStepS), [weak] {
                                    if (const auto p = weak.lock()) p->showPins();
                                });
    }
}

void POIOverlayController::loadIconForItemView(const std::shared_ptr<POIOverlayItemView>& view) {
    if (view) iconQueue_.addOperation(std::make_shared<IconLoaderOperation>(view));
}

// Loads the icons again for the pins already shown. The spinner does not return for a pin whose
// first icon has arrived, since that delivery removed it.
void POIOverlayController::reloadIcons() {
    for (const auto& pin : itemViewArray_) loadIconForItemView(pin);
}

// An item that is not in the current list counts as a request to deselect.
void POIOverlayController::selectItem(const std::shared_ptr<OrviItem>& item) {
    const std::int64_t index = IndexOf(item);
    if (index < 0) {
        deselectSelectedItem();
        return;
    }
    // The pin is searched by tag because the views are sorted by latitude. With a southern item
    // listed first and a northern one second, index 0 belongs to the second view.
    const auto pin = std::find_if(itemViewArray_.begin(), itemViewArray_.end(),
                                  [&](const auto& p) { return p->tag == index; });
    if (pin == itemViewArray_.end()) return;
    if (const auto previous = currentSelectedView()) {
        previous->setPinImage(UnhighlightedBackgroundImage());
    }
    (*pin)->setPinImage(HighlightedBackgroundImage());
    (*pin)->selected = true;
    // Taking the view out and adding it again puts it last among the subviews, and so in front of
    // the other pins.
    removeSubviewFromOverlayView(*pin);
    addSubviewToOverlayView(*pin);
    SetSelection(item, *pin);
}

// The notice goes out before the selection is cleared, so a listener can still read the selected
// item. With nothing selected there is no notice.
void POIOverlayController::deselectSelectedItem() {
    const auto item = currentSelectedItem();
    if (!item) return;
    // Listeners may empty the overlay while the notice goes out.
    const auto view = currentSelectedView();
    host::UserInfo info;
    info.setObject(kSelectedItemKey, item);
    host::NotificationCenter::defaultCenter().post(kDeselectSearchItemCellNotification, this,
                                                   std::move(info));
    // There is no view when a new list has replaced the pins since the item was selected.
    if (view) {
        view->setPinImage(UnhighlightedBackgroundImage());
        view->selected = false;
    }
    SetSelection(nullptr, nullptr);
}

void POIOverlayController::removeItemsFromOverlayView() {
    // The drop-ins are keyed to the pins, so they are cancelled while the array still holds them.
    // Unlike deselectSelectedItem, this clears the selection without a notice.
    for (const auto& pin : itemViewArray_) host::cancelPreviousPerformRequests(pin.get());
    removeAllSubviewFromOverlayView();
    itemViewArray_.clear();
    itemList_.clear();
    SetSelection(nullptr, nullptr);
}

bool POIOverlayController::orviTouchesBegan(const host::TouchList& touches,
                                            const host::Event* event) {
    // The event's full touch list also counts fingers already down, so a second finger is not
    // taken for a single tap.
    const host::TouchList& all = event != nullptr ? event->allTouches() : touches;
    isSingleTap_ = all.size() == 1 && all.front() != nullptr && all.front()->tapCount() == 1;
    return OrviOverlayController::orviTouchesBegan(touches, event);
}

bool POIOverlayController::orviTouchesMoved(const host::TouchList& touches,
                                            const host::Event* event) {
    // Any movement turns the touch into something other than a tap, so panning the chart keeps the
    // selection.
    isSingleTap_ = false;
    return OrviOverlayController::orviTouchesMoved(touches, event);
}

bool POIOverlayController::orviTouchesEnded(const host::TouchList& touches,
                                            const host::Event* event) {
    // The old selection is dropped before the base class handles the end of the touch.
    if (isSingleTap_ && currentSelectedItem()) deselectSelectedItem();
    return OrviOverlayController::orviTouchesEnded(touches, event);
}

// Only reports the choice, first to the delegate and then by notice; the selection itself changes
// in selectItem. Views that are not pins are ignored.
void POIOverlayController::iconDidSelect(OrviOverlayItemView& item) {
    auto* pin = dynamic_cast<POIOverlayItemView*>(&item);
    if (pin == nullptr) return;
    // The local shared pointer keeps the item alive even if the delegate replaces the pins.
    const std::shared_ptr<OrviItem> chosen = pin->pinItem();
    if (delegate != nullptr) delegate->poiOverlayItemDidSelect(chosen);
    host::UserInfo info;
    info.setObject(kSelectedItemKey, chosen);
    host::NotificationCenter::defaultCenter().post(kSelectSearchItemCellNotification, this,
                                                   std::move(info));
}

host::Rect POIOverlayController::AutozoomArea() {
    const auto view = ChartViewControllerWrapper::view();
    const host::Size size = view ? view->frame().size : host::Size();
    const bool pad = host::Device::Current().IsPad();
    const double s = pad ? 104 : 82;
    const double m = pad ? 68 : 46;
    const double pin = POIOverlayItemView::kPinSide;
    double toolbar = 0;
    if (const auto bar = ChartViewControllerWrapper::mainToolbar().get<host::View>()) {
        toolbar = bar->frame().height();
    }
    // In a phone view of 390 by 844 with a toolbar of 50, the origin is (82, 82), the width is 390
    // - 92 = 298 less the pin side, and the height is 844 - 46 - 50 = 748 less the pin side.
    host::Rect area(s, s, size.width - 2 * m - pin, size.height - m - pin - toolbar);
    if (const auto container = std::dynamic_pointer_cast<OrviMainViewContainer>(
            ChartViewControllerWrapper::getContainer());
        container && container->isFloatingContainerViewOpen()) {
        const host::Rect floating = container->getFloatingContainerFrame();
        const double bottom = floating.origin.y + floating.height();
        // An open floating panel pushes the area below its lower edge: a panel at y 20 with height
        // 100 moves the top from 82 to 202 and takes 120 off the height.
        area.origin.y += bottom;
        area.size.height -= bottom;
    }
    return area;
}

void POIOverlayController::setBoundForAutozoom() {
    const auto manager = Quenmar::getMapManagerIstance();
    const auto view = ChartViewControllerWrapper::view();
    if (!manager || !manager->mapView()) return;
    const host::Rect area = AutozoomArea();
    // The area is measured in the chart view, while the manager is given it in the map view's
    // coordinates, hence the conversion. Without a chart view it is passed on as it is.
    manager->setAutozoomVisibilityRect(view ? view->convertRectTo(area, manager->mapView().get())
                                            : area);
}

void POIOverlayController::setAutoZoomWithItems(
    const std::vector<std::shared_ptr<OrviItem>>& items) {
    // The visible area is set before the map is moved, and it is set even when the list turns out
    // to be empty.
    setBoundForAutozoom();
    const auto manager = Quenmar::getMapManagerIstance();
    OrviMapView* map = manager ? manager->orviMapView() : nullptr;
    if (map == nullptr) return;
    // A single point has no extent to fit, so the map is centred on it at a fixed scale. The test
    // counts null entries too: one item and one null take the path below with a single point.
    if (items.size() == 1) {
        if (items.front())
            map->animatedSetGeoCenterWithMpu(items.front()->geoPoint, kSingleItemMpu);
        return;
    }
    std::vector<::OrviMercatorPoint> points;
    points.reserve(items.size());
    for (const auto& item : items) {
        if (item) points.push_back(item->geoPoint);
    }
    // With no usable point the map stays where it is.
    if (!points.empty()) map->setAutozoomCenterForPoints(points, kAutoZoomLimit, true);
}

}  // namespace brisel
