// The chart screen's tide and current view: a station's prediction screen
// in the bottom panel with the map on the station, the user's water level
// and the prediction time applied to the chart, and the favourite stations
// and places.

#include <algorithm>
#include <chrono>

#include "app/chart/chart_internal.h"
#include "app/chart/chart_neighbour_calls.h"
#include "app/chart/chart_view_controller.h"
#include "app/chart/overlays/orvi_map_controller.h"
#include "app/settings/setup_model.h"
#include "app/shell/orvi_main_view_container.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/orvi_map_view.h"
#include "engine/api/map/quenmar.h"
#include "engine/devices/orvi_devices_services.h"
#include "engine/weather/orvi_weather_services.h"
#include "host/archive/host_archiver.h"
#include "host/foundation/host_notification_center.h"
#include "host/runloop/host_main_queue.h"
#include "host/store/host_settings_store.h"

namespace brisel {

namespace {

// The key's presence is itself a flag: it exists from the first tide screen until
// operationsClosingTCView puts the level back and removes it.
constexpr const char* kUserWaterLevelKey = "UserWaterLevel";
constexpr const char* kFavoritesKey = "favoritesArray";
constexpr float kStationMpu = 5.0f;
constexpr std::int32_t kNorthUp = 2;

// Item types not listed here are stored as standard places.
FavoriteItem::Kind KindOf(const OrviItem& item) {
    switch (item.itemType) {
        case kOrviItemTideCurrent:
            return FavoriteItem::Kind::GeoTideCurrent;
        case kOrviItemPhoto:
            return FavoriteItem::Kind::MediaPhoto;
        case kOrviItemMarker:
            return FavoriteItem::Kind::AppMarker;
        default:
            return FavoriteItem::Kind::GeoStandard;
    }
}

// The name alone identifies a favourite, so two items with the same name count as one. A favourite
// without a name matches an item whose name is empty.
bool SameName(const FavoriteItem& favorite, const OrviItem& item) {
    return favorite.itemName().value_or("") == item.itemName;
}

}  // namespace

// The tide and current screens reach the chart screen through this.
struct ChartViewController::TideDelegate final : TideCurrentScreenDelegate {
    explicit TideDelegate(ChartViewController& c) : chart(c) {}
    void didWaterLevelChanged(float level) override { chart.didWaterLevelChanged(level); }
    void predictionDateChangedTo(std::optional<TideDate> date) override {
        chart.predictionDateChangedTo(date);
    }
    void itemSelectedAsfavorite(const std::shared_ptr<OrviItem>& item) override {
        chart.itemSelectedAsfavorite(item);
    }
    void itemUnSelectedAsfavorite(const std::shared_ptr<OrviItem>& item) override {
        chart.itemUnSelectedAsfavorite(item);
    }
    bool isItemFavorite(const std::shared_ptr<OrviItem>& item) override {
        return chart.isItemFavorite(item);
    }
    // A plain reference, so the delegate must not be called once the chart is gone.
    ChartViewController& chart;
};

// Opens the prediction for the present moment, with no state delegate.
void ChartViewController::showTCView(const std::shared_ptr<OrviItem>& station, bool hilight) {
    showTCView(station, std::chrono::system_clock::now(), hilight, {});
}

void ChartViewController::showTCView(const std::shared_ptr<OrviItem>& station, bool hilight,
                                     std::weak_ptr<TideCurrentStateDelegate> stateDelegate) {
    showTCView(station, std::chrono::system_clock::now(), hilight, std::move(stateDelegate));
}

// The other overloads end here. The map moves for any item, but only a tide or current station
// goes on to set a status and open a screen in the bottom panel.
void ChartViewController::showTCView(const std::shared_ptr<OrviItem>& station, TideDate date,
                                     bool hilight,
                                     std::weak_ptr<TideCurrentStateDelegate> stateDelegate) {
    if (!station) return;
    NeighbourCalls().hideAndResetInvitationBanner();
    if (hilight) {
        if (crosshair_) crosshair_->setAlpha(0);
        if (tc_) {
            tc_->showItems({station});
            tc_->selectItem(station);
        }
    }
    if (OrviMapView* map = MapView())
        map->animatedSetGeoCenterWithMpu(station->geoPoint, kStationMpu);
    unlinkGps();
    // Other items stop here, with the map centred on them and the GPS link dropped.
    if (station->itemType != kOrviItemTideCurrent) return;

    const bool favorite = isItemFavorite(station);
    // A station without its record is read as a tide station.
    std::int32_t kind = 0;
    auto found = station->details.find(kOrviTCStationDetailsKey);
    if (found != station->details.end()) {
        if (auto detail = found->second.get<OrviStationDetail>()) kind = detail->stationType();
    }
    std::shared_ptr<TideCurrentScreen> screen;
    if (kind == 0) {
        // The level from before the first tide screen is the user's own: a
        // second screen opened before the first closed must not replace it
        // with the temporary level the first one applied.
        if (!defaults_.Contains(kUserWaterLevelKey)) {
            defaults_.SetFloat(kUserWaterLevelKey, SetupModel().getWaterLevel());
            (void)defaults_.Synchronize();
        }
        OrviMapController::setLinkMapMode(kNorthUp);
        // applicationStatusDidChange reads this status, and the current one below, to hide the
        // bottom, search and camera buttons.
        ApplicationStatus::defaultInstance().setStatus(kStatusTide, true);
        screen = MakeTideCurrentScreen(TideCurrentScreen::Kind::Tide, station, favorite);
    } else if (kind == 1) {
        // A current station does not touch the water level, so no user level is saved for it.
        ApplicationStatus::defaultInstance().setStatus(kStatusCurrent, true);
        OrviMapController::setLinkMapMode(kNorthUp);
        screen = MakeTideCurrentScreen(TideCurrentScreen::Kind::Current, station, favorite);
    } else {
        return;
    }
    if (!screen) return;
    // One forwarder is made on first use and shared by all later screens; the chart holds it in
    // tideDelegate_.
    if (!tideDelegate_) tideDelegate_ = std::make_shared<TideDelegate>(*this);
    screen->setDelegate(tideDelegate_);
    screen->setStateDelegate(std::move(stateDelegate));
    // Both delegates are set before loading, so whatever the screen reports while it loads can
    // already reach the chart.
    screen->loadDataWithDate(date);
    tcScreen_ = screen;
    if (auto* main = dynamic_cast<OrviMainViewContainer*>(getContainer().get())) {
        main->presentBottomController(screen, true, [] {});
    }
}

// Undoes what showTCView and its screen applied: the pins, the prediction time and the water
// level. It can be called with no tide screen open, since each step then has nothing to restore.
void ChartViewController::operationsClosingTCView() {
    if (tc_) tc_->removeItemsFromOverlayView();
    predictionDateChangedTo(std::nullopt);
    if (defaults_.Contains(kUserWaterLevelKey)) {
        // The saved level is applied before its key is removed. If the user had 0.5 and the screen
        // applied 1.8, 0.5 comes back here, and the next tide screen saves afresh.
        didWaterLevelChanged(defaults_.Float(kUserWaterLevelKey));
        defaults_.Remove(kUserWaterLevelKey);
        (void)defaults_.Synchronize();
    }
    tcScreen_.reset();
}

// The level is written to the setup model itself, not kept as a passing override, which is why
// showTCView has to save the user's own value beforehand.
void ChartViewController::didWaterLevelChanged(float level) {
    SetupModel().updateWaterLevel(level);
    host::main_queue::post([] {
        // The block captures nothing and asks for the manager when it runs, so it does not depend
        // on the chart still existing.
        const auto manager = Quenmar::getMapManagerIstance();
        if (!manager) return;
        manager->deleteDBTiles();
        manager->emptyZoomCache();
        manager->softReDrawAllTile();
    });
}

// The chart's time is kept as an offset in seconds from now: a date two hours ahead gives 7200, a
// past date a negative number, and no date gives 0, the present.
void ChartViewController::predictionDateChangedTo(std::optional<TideDate> date) {
    double offset = 0;
    if (date) {
        offset = std::chrono::duration<double>(*date - std::chrono::system_clock::now()).count();
    }
    if (const auto manager = mapManager()) manager->setTimeOffsetTC(offset);
    // The icons are reloaded after the offset is set, so they are not rebuilt against the previous
    // time.
    if (tc_) tc_->reloadIcons();
    host::main_queue::post([] {
        if (const auto manager = Quenmar::getMapManagerIstance()) manager->reDrawText();
    });
}

// --- favourites

bool ChartViewController::isItemFavorite(const std::shared_ptr<OrviItem>& item) {
    if (!item) return false;
    // Null entries in the list are skipped rather than matched.
    return std::any_of(favorites_.begin(), favorites_.end(),
                       [&](const auto& f) { return f && SameName(*f, *item); });
}

void ChartViewController::itemSelectedAsfavorite(const std::shared_ptr<OrviItem>& item) {
    // Refusing a name already in the list keeps the favourites unique by name.
    if (!item || isItemFavorite(item)) return;
    item->iconImage = nullptr;
    item->iconImage = item->loadIconImageFromResources();
    // New favourites go to the front, so the stored order is newest first.
    favorites_.insert(favorites_.begin(),
                      std::make_shared<FavoriteItem>(KindOf(*item), item->itemName));
    StoreFavorites();
}

void ChartViewController::itemUnSelectedAsfavorite(const std::shared_ptr<OrviItem>& item) {
    if (!item) return;
    // Removing the first match is enough, because itemSelectedAsfavorite does not add a name
    // twice.
    auto it = std::find_if(favorites_.begin(), favorites_.end(),
                           [&](const auto& f) { return f && SameName(*f, *item); });
    if (it == favorites_.end()) return;
    favorites_.erase(it);
    StoreFavorites();
}

void ChartViewController::clearFavoriteList() {
    favorites_.clear();
    StoreFavorites();
    // The notification goes out after the empty list is stored, so observers that read the
    // settings see the cleared state.
    host::NotificationCenter::defaultCenter().post("favoritesHasChanged", this);
}

// The whole list is archived and written over the old one each time, so every change to favorites_
// has to be followed by this call to last.
void ChartViewController::StoreFavorites() {
    host::Archiver archiver;
    defaults_.SetData(kFavoritesKey, archiver.ArchiveObjects(favorites_));
    (void)defaults_.Synchronize();
}

void ChartViewController::redrawLSCColors() {
    // Without a live manager there is nothing to recolour, and the call does nothing.
    if (auto live = OrviLiveFathomweavesManager::defaultLiveFathomweavesManager()) live->redraw();
}

}  // namespace brisel
