#include "engine/downloads/tile_uninstall_controller.h"

#include <utility>

#include "engine/downloads/orv_factory_slot.h"
#include "engine/foundation/bus/orv_dispatcher_base.h"
#include "engine/foundation/bus/orv_publisher.h"

namespace {

class PlainModule final : public TileUninstallController::Module {
public:
    void Uninstall(const TileUninstallController::Corners&, float, std::int32_t requestId,
                   const TileUninstallController::Publish& publish) override {
        publish(TileUninstallController::kNothingEligible, requestId);
    }
};

Orvane::OrvFactorySlot<TileUninstallController::ModuleFactory>& UninstallFactory() {
    static Orvane::OrvFactorySlot<TileUninstallController::ModuleFactory> slot;
    return slot;
}

}  // namespace

void TileUninstallController::SetModuleFactory(ModuleFactory factory) {
    UninstallFactory().Set(std::move(factory));
}

TileUninstallController::TileUninstallController(orv_bus::Detail::OrvEventBus* bus,
                                                 void* /*chartManager*/) {
    if (bus != nullptr) {
        mPublisher =
            std::make_shared<orv_bus::Detail::OrvPublisher>(*bus, orv_bus::Detail::kSharedQueue);
    }
    mModule = UninstallFactory().Make();
    if (!mModule) mModule = std::make_unique<PlainModule>();
}

// The module goes first: it may still publish while it stops.
TileUninstallController::~TileUninstallController() { mModule.reset(); }

std::int32_t TileUninstallController::UninstallByArea(const Orvane::OrvGeoPoint& first,
                                                      const Orvane::OrvGeoPoint& second,
                                                      const Orvane::OrvGeoPoint& third,
                                                      const Orvane::OrvGeoPoint& fourth,
                                                      float headingDeg) {
    const std::int32_t id = mNextId.fetch_add(1);
    // The publisher is shared so that an outcome published late by the
    // module's thread never meets a destroyed one.
    std::weak_ptr<orv_bus::Detail::OrvPublisher> publisher = mPublisher;
    const Publish publish = [publisher](std::int32_t code, std::int32_t requestId) {
        if (auto p = publisher.lock()) p->send(sUninstallErrorNotification{code, requestId});
    };
    mModule->Uninstall({first, second, third, fourth}, headingDeg, id, publish);
    return id;
}
