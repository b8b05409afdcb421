#include "engine/downloads/tile_uninstall_controller.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

#include "engine/downloads/orv_factory_slot.h"
#include "engine/downloads/orv_tile_uninstall_module.h"
#include "engine/downloads/tiles_data_installer.h"
#include "engine/foundation/bus/orv_dispatcher_base.h"
#include "engine/foundation/bus/orv_publisher.h"
#include "engine/foundation/geo/orv_conversion.h"

namespace {

// Tile-data files go through the process's one tile-data installer; a file
// removed has its coverage forgotten, so that it can be downloaded again.
class SharedTileDataInstaller final : public Orvane::OrvTileUninstallModule::TileDataInstaller {
public:
    bool UninstallTile(const std::string& name) override {
        const std::shared_ptr<Orvane::TilesDataInstaller> installer =
            Orvane::DataInstaller_Shared();
        return installer != nullptr && installer->UninstallTile(name);
    }
    void InvalidateCoverage(const Orvane::OrvGeoRect& extent) override {
        if (const auto installer = Orvane::DataInstaller_Shared())
            installer->Invalidate(Orvane::Conversion::ToSemicirclesBoundingBox(extent));
    }
};

// The library's module: each request goes to the tile uninstall module,
// whose identifiers are its own; its reports go out under the controller's
// identifier. mMutex guards the pending requests; a report waits on it
// until the request that caused it is recorded.
class LibraryModule final : public TileUninstallController::Module {
public:
    LibraryModule() : mRemoval(*this) {}
    ~LibraryModule() override { mRemoval.Shutdown(); }

    void Uninstall(const TileUninstallController::Corners& corners, float /*headingDeg*/,
                   std::int32_t requestId,
                   const TileUninstallController::Publish& publish) override {
        Orvane::OrvGeoRect box(corners[0], corners[0]);
        for (const Orvane::OrvGeoPoint& corner : corners) {
            box.lowerLeft.x = std::min(box.lowerLeft.x, corner.x);
            box.lowerLeft.y = std::min(box.lowerLeft.y, corner.y);
            box.upperRight.x = std::max(box.upperRight.x, corner.x);
            box.upperRight.y = std::max(box.upperRight.y, corner.y);
        }
        std::lock_guard lock(mMutex);
        const int id = mRemoval.UninstallByArea(box);
        mPending[id] = {requestId, publish};
    }

private:
    class Removal final : public Orvane::OrvTileUninstallModule {
    public:
        explicit Removal(LibraryModule& owner)
            : OrvTileUninstallModule({UNI::String("ap"), UNI::String("ap2"), UNI::String("ap3"),
                                      UNI::String("ap5"), UNI::String("ap4")},
                                     std::make_shared<SharedTileDataInstaller>()),
              mOwner(owner) {}
        ~Removal() override { Shutdown(); }
        void UninstallCompletedWithError(int requestId, ERROR_CODE code) override {
            mOwner.Report(requestId, code);
        }

    private:
        LibraryModule& mOwner;
    };
    struct Pending {
        std::int32_t requestId = 0;
        TileUninstallController::Publish publish;
    };

    void Report(int id, Orvane::OrvTileUninstallModule::ERROR_CODE code) {
        Pending pending;
        {
            std::lock_guard lock(mMutex);
            const auto found = mPending.find(id);
            if (found == mPending.end()) return;
            pending = found->second;
            if (code != Orvane::OrvTileUninstallModule::kRetrying) mPending.erase(found);
        }
        pending.publish(std::min<std::int32_t>(code, TileUninstallController::kMaxCode),
                        pending.requestId);
    }

    std::mutex mMutex;
    std::map<int, Pending> mPending;
    Removal mRemoval;  // last: it stops before the pending requests go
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
    if (!mModule) mModule = std::make_unique<LibraryModule>();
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
