#pragma once
// The marine-devices services that the engine start and the parameter
// setters reach, with only the operations they call. The devices subsystem
// builds them and registers their creation hooks with the facade.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/api/map/orvi_mercator.h"

// The live depth-chart manager, one per process.
class OrviLiveFathomweavesManager {
public:
    virtual ~OrviLiveFathomweavesManager() = default;
    virtual void setEnabled(bool enabled) = 0;
    virtual void startVisualizzation() = 0;
    virtual void stopVisualizzation() = 0;
    virtual void startUpdating() = 0;
    virtual void stopUpdating() = 0;
    // Colour of the shallowest depth, components 0..1.
    virtual void setColorShallowest(float red, float green, float blue, float alpha) = 0;
    // Soundings of the simulated position replay build the layer as real
    // ones would; the manager of the devices subsystem shows that it is a
    // demonstration.
    virtual void setIsDemoMode(bool /*demo*/) {}
    // Redraws the layer, so that its colours follow the display mode.
    virtual void redraw() {}

    // The process's manager, from the devices subsystem's creation hook;
    // none without one.
    static std::shared_ptr<OrviLiveFathomweavesManager> defaultLiveFathomweavesManager();

    // Editing the layer by hand. The delegate is told `removeDataDidEnd` on
    // the main thread after every removal, undo and confirmation, also when
    // nothing changed. The least manager draws no layer (nothing is
    // rendered anywhere, so nothing is ever removed) and answers each request
    // on the next turn of the main queue; the devices subsystem completes it.
    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void removeDataDidEnd() = 0;
    };
    virtual void setDelegate(std::weak_ptr<Delegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<Delegate> delegate() const { return delegate_.lock(); }
    virtual bool isEnabled() const { return false; }
    // The sample radius of the surface, Mercator metres.
    virtual double lsdRadius() const { return 0; }
    virtual bool isRenderedAtPoint(const OrviMercatorPoint& /*point*/) const { return false; }
    // Removes the soundings within 2 x lsdRadius of each point (restorable
    // until `confirm`).
    virtual void removePointsInTrack(const std::vector<OrviMercatorPoint>& /*points*/) {
        TellRemoveDataDidEnd();
    }
    // Restores every removal since the last confirmation.
    virtual void undo() { TellRemoveDataDidEnd(); }
    // Makes the pending removals final.
    virtual void confirm() { TellRemoveDataDidEnd(); }

protected:
    // Tells the delegate on the main queue (it may have gone by then).
    void TellRemoveDataDidEnd() const;

private:
    std::weak_ptr<Delegate> delegate_;
};

class OrviNMEAWiFiManager {
public:
    virtual ~OrviNMEAWiFiManager() = default;
};
class Orvi3DTrackRecorder {
public:
    virtual ~Orvi3DTrackRecorder() = default;
};
// Made with the boat's MMSI text (empty when the user profile has none).
class OrviAISController {
public:
    virtual ~OrviAISController() = default;
};
class OrviDevicesHistory {
public:
    // One known device: its configuration's name.
    struct DeviceInfo {
        std::string name;
    };
    virtual ~OrviDevicesHistory() = default;
    virtual void clear() = 0;
    // The known devices; none until the devices subsystem keeps a history.
    virtual std::vector<DeviceInfo> deviceInfoList() const { return {}; }
    // Removes the device from the instruments and plotter histories.
    virtual void removeDevice(const DeviceInfo& /*device*/) {}
};

// ---------------------------------------------------------------------------
// The map-view layers through which the vessel controllers (AIS, marine
// connections, live tracking) hand their vessel lists to the map.

// Posted (no object) when AIS data arrives; observers fetch the targets.
inline constexpr const char* NMEAWifiDidReceiveAISData = "nmeaDidReceiveAisData";

class NObj;

class IAisLayer {
public:
    // One vessel as a controller reports it.
    struct AisItem {
        std::int32_t id = 0;
        std::string mmsi;
        std::string name;
        // Mercator metres.
        std::int32_t x = 0;
        std::int32_t y = 0;
        double courseDeg = 0;
        double speedKn = 0;
    };
    enum class ViewType : std::int32_t { kTarget = 0, kOwnShip = 1 };
    using IdToObjConverter = std::function<bool(int id, std::shared_ptr<NObj>& object)>;

    virtual ~IAisLayer() = default;
    virtual void HideLayer() = 0;
    virtual void ShowLayer() = 0;
    virtual bool IsHidden() = 0;
    virtual void UpdateViews(const std::vector<AisItem>& items) = 0;
    virtual void DeleteView(int id) = 0;
    virtual void DeleteViews() = 0;
    virtual void SetIDtoObjConverter(IdToObjConverter converter) = 0;
    virtual void SetAisVisible(ViewType type, bool visible) = 0;
    virtual void SetAisVectorVisible(ViewType type, bool visible) = 0;
    virtual void SetAisVectorLength(ViewType type, int length) = 0;
};

class ILiveTrackLayer {
public:
    virtual ~ILiveTrackLayer() = default;
    virtual void HideLayer() = 0;
    virtual void ShowLayer() = 0;
    virtual bool IsHidden() = 0;
    virtual void UpdateViews(const std::vector<IAisLayer::AisItem>& items) = 0;
    virtual void DeleteView(int id) = 0;
    virtual void DeleteViews() = 0;
    virtual void SetIDtoObjConverter(IAisLayer::IdToObjConverter converter) = 0;
    virtual void SetAisVisible(bool visible) = 0;
};

// Makes the layer of a requested interface (by its type identity), owned
// by the caller; null for an interface it does not make.
// The pointer is the layer as that interface (IAisLayer*, ILiveTrackLayer*).
class IMapViewLayerFactory {
public:
    virtual ~IMapViewLayerFactory() = default;
    virtual void* CreateConcreteLayer(const std::type_info& layerInterface) = 0;
};

// The factory's layer of interface Layer, owned; null when it makes none.
template <typename Layer>
std::unique_ptr<Layer> CreateMapViewLayer(IMapViewLayerFactory& factory) {
    return std::unique_ptr<Layer>(static_cast<Layer*>(factory.CreateConcreteLayer(typeid(Layer))));
}
