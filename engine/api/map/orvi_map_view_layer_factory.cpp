/*
 * Turns vessel updates into main-queue notifications and creates the layer that matches a
 * requested interface. The layers hold no vessels, so each update carries or announces its own
 * data.
 */
#include "engine/api/map/orvi_map_view_layer_factory.h"

#include "engine/account/orvi_account_services.h"
#include "host/foundation/host_notification_center.h"

void AisLayer::UpdateViews(const std::vector<AisItem>& /*items*/) {
    host::NotificationCenter::defaultCenter().postOnMainQueue(NMEAWifiDidReceiveAISData);
}

void LiveTrackLayer::UpdateViews(const std::vector<IAisLayer::AisItem>& items) {
    auto tracks = std::make_shared<std::vector<std::shared_ptr<OrviItemAppOverlayLiveTrack>>>();
    tracks->reserve(items.size());
    for (const IAisLayer::AisItem& item : items) {
        tracks->push_back(std::make_shared<OrviItemAppOverlayLiveTrack>(item));
    }
    host::UserInfo info;
    // The handle is made from the shared pointer because delivery may come after this function has
    // returned; the raw pointer posted beside it owns nothing.
    info.set("items", host::ObjectHandle(tracks));
    host::NotificationCenter::defaultCenter().postOnMainQueue(kLiveTrackDidReceiveDataUpdate,
                                                              tracks.get(), std::move(info));
}

void* MapViewLayerFactory::CreateConcreteLayer(const std::type_info& layerInterface) {
    // The match is on the exact interface type, and anything else gives null. Each layer is cast
    // to its interface before becoming void*, so that the caller can cast back to that same
    // interface. The factory keeps no pointer to the new layer.
    if (layerInterface == typeid(IAisLayer)) {
        return static_cast<IAisLayer*>(new AisLayer);
    }
    if (layerInterface == typeid(ILiveTrackLayer)) {
        return static_cast<ILiveTrackLayer*>(new LiveTrackLayer);
    }
    return nullptr;
}

OrviMapViewLayerFactory::OrviMapViewLayerFactory()
    : factory_(std::make_unique<MapViewLayerFactory>()) {}

OrviMapViewLayerFactory::~OrviMapViewLayerFactory() = default;
