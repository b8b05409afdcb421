#pragma once
// The map-view layer factory the facade keeps and hands to the engine's
// vessel controllers: their AIS and live-track layers keep no state and only
// tell the app's overlays, by notification, that vessels changed.

#include <memory>
#include <typeinfo>
#include <vector>

#include "engine/devices/orvi_devices_services.h"

// Posts NMEAWifiDidReceiveAISData on the main queue at each update; the
// items themselves are not passed.
class AisLayer : public IAisLayer {
public:
    void HideLayer() override {}
    void ShowLayer() override {}
    bool IsHidden() override { return false; }
    void UpdateViews(const std::vector<AisItem>& items) override;
    void DeleteView(int /*id*/) override {}
    void DeleteViews() override {}
    void SetIDtoObjConverter(IdToObjConverter /*converter*/) override {}
    void SetAisVisible(ViewType /*type*/, bool /*visible*/) override {}
    void SetAisVectorVisible(ViewType /*type*/, bool /*visible*/) override {}
    void SetAisVectorLength(ViewType /*type*/, int /*length*/) override {}
};

// Makes one live-track overlay item per vessel, on the caller's thread, and
// posts them with kLiveTrackDidReceiveDataUpdate on the main queue.
class LiveTrackLayer : public ILiveTrackLayer {
public:
    void HideLayer() override {}
    void ShowLayer() override {}
    bool IsHidden() override { return false; }
    void UpdateViews(const std::vector<IAisLayer::AisItem>& items) override;
    void DeleteView(int /*id*/) override {}
    void DeleteViews() override {}
    void SetIDtoObjConverter(IAisLayer::IdToObjConverter /*converter*/) override {}
    void SetAisVisible(bool /*visible*/) override {}
};

class MapViewLayerFactory : public IMapViewLayerFactory {
public:
    void* CreateConcreteLayer(const std::type_info& layerInterface) override;
};

class OrviMapViewLayerFactory {
public:
    OrviMapViewLayerFactory();
    virtual ~OrviMapViewLayerFactory();
    OrviMapViewLayerFactory(const OrviMapViewLayerFactory&) = delete;
    OrviMapViewLayerFactory& operator=(const OrviMapViewLayerFactory&) = delete;

    // Owned by this object.
    IMapViewLayerFactory* getInstance() const { return factory_.get(); }

private:
    std::unique_ptr<MapViewLayerFactory> factory_;
};
