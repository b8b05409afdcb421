#include "engine/products/tm_power.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "engine/devices/ais/syc_notification.h"
#include "engine/mapdb/mdb/mdb_lifecycle.h"
#include "engine/products/tm_file_system_paths.h"
#include "engine/products/tm_internal_tile_manager.h"
#include "engine/products/tm_mpl_ld_info.h"
#include "engine/products/tm_tile_list_factory.h"

namespace {

namespace Tm = Velmarsh::TileManager;
namespace Paths = Velmarsh::TileManager::Internal::FileSystemPaths;

constexpr unsigned kLastNotificationType = 20;

// A list of (callback, context) pairs delivered to in registration order on
// the sender's thread. The lock is recursive and held while callbacks run,
// so a callback may unregister (the pair is only marked until the
// outermost delivery ends) but deliveries never overlap.
template <typename Message>
class Register {
public:
    using Callback = void (*)(const Message*, void*);

    uint8_t Add(Callback callback, void* context) {
        const std::lock_guard<std::recursive_mutex> lock(mMutex);
        if (callback == nullptr) {
            return TM_NOTIFICATION_NO_MEMORY;
        }
        for (const Entry& entry : mEntries) {
            if (!entry.removed && entry.callback == callback && entry.context == context) {
                return TM_NOTIFICATION_ALREADY;
            }
        }
        try {
            mEntries.push_back(Entry{callback, context, false});
        } catch (const std::bad_alloc&) {
            return TM_NOTIFICATION_NO_MEMORY;
        }
        return TM_NOTIFICATION_ADDED;
    }

    bool Remove(Callback callback, void* context) {
        const std::lock_guard<std::recursive_mutex> lock(mMutex);
        for (Entry& entry : mEntries) {
            if (!entry.removed && entry.callback == callback && entry.context == context) {
                entry.removed = true;
                Compact();
                return true;
            }
        }
        return false;
    }

    void Send(const Message& message) {
        const std::lock_guard<std::recursive_mutex> lock(mMutex);
        ++mSending;
        // Pairs added during the delivery wait for the next message.
        const size_t count = mEntries.size();
        for (size_t i = 0; i < count; ++i) {
            if (!mEntries[i].removed) {
                mEntries[i].callback(&message, mEntries[i].context);
            }
        }
        --mSending;
        Compact();
    }

    void Clear() {
        const std::lock_guard<std::recursive_mutex> lock(mMutex);
        for (Entry& entry : mEntries) {
            entry.removed = true;
        }
        Compact();
    }

private:
    struct Entry {
        Callback callback;
        void* context;
        bool removed;
    };

    void Compact() {
        if (mSending == 0) {
            mEntries.erase(std::remove_if(mEntries.begin(), mEntries.end(),
                                          [](const Entry& entry) { return entry.removed; }),
                           mEntries.end());
        }
    }

    std::recursive_mutex mMutex;
    std::vector<Entry> mEntries;
    int mSending = 0;
};

Register<TM_notification_type>& ChangeRegister() {
    static Register<TM_notification_type> changes;
    return changes;
}

Register<TM_download_notification_type>& DownloadRegister() {
    static Register<TM_download_notification_type> downloads;
    return downloads;
}

std::mutex sCardUpdateMutex;
std::atomic<uint8_t> g_initialised{0};

}  // namespace

uint32_t TM_power_up() {
    tm_mpl_ld_info_set_state_invalid();
    // Made before the old one is let go: when making it fails, the old one
    // stays in place.
    auto manager = std::make_shared<Tm::Internal::TileManager>();
    Tm::Internal::TileManager_Set(std::move(manager));
    Tm::FileScanner::PowerUp();
    ChangeRegister().Clear();
    DownloadRegister().Clear();
    return 0;
}

uint32_t TM_init() {
    if (SYC_notification_register(&Tm::Internal::system_mode_change, nullptr)) {
        g_initialised = 1;
    }
    if (const std::shared_ptr<Tm::Internal::TileManager> manager =
            Tm::Internal::TileManager_Get()) {
        manager->Init();
    }
    Tm::FileScanner::Init();
    return 0;
}

void TM_init_crd_chg() {
    const std::lock_guard<std::mutex> lock(sCardUpdateMutex);
    tm_send_notification(1, 0);
    Tm::ProductPreference::GetInstance().ResetProductsLoaded();
    tm_mpl_ld_info_set_state_started();
    MDB_init_crd_chg();
    Tm::Internal::ProductList::TileListFactory::BuildTileLists();
    tm_mpl_ld_info_set_state_done();
    tm_send_notification(2, 0);
}

void TM_demo_data_change(const uint8_t* state) {
    if (state != nullptr && *state == 0) {
        Tm::FileScanner::NotifyFileChange();
    }
}

uint8_t TM_notification_register(TM_notification_cb_type callback, void* context) {
    return ChangeRegister().Add(callback, context);
}

bool TM_notification_unregister(TM_notification_cb_type callback, void* context) {
    return ChangeRegister().Remove(callback, context);
}

uint8_t TM_notification_download_register(TM_download_notification_cb_type callback,
                                          void* context) {
    return DownloadRegister().Add(callback, context);
}

bool TM_notification_download_unregister(TM_download_notification_cb_type callback, void* context) {
    return DownloadRegister().Remove(callback, context);
}

void tm_send_notification(unsigned type, uint8_t value) {
    if (type > kLastNotificationType) {
        return;
    }
    const TM_notification_type message{static_cast<uint8_t>(type), value};
    ChangeRegister().Send(message);
}

void tm_send_download_notification(int kind, const bbox_type* box) {
    if (kind != 0 || box == nullptr) {
        return;
    }
    const TM_download_notification_type message{0, box->north, box->east, box->south, box->west};
    DownloadRegister().Send(message);
}

void tm_clear_previous_notification_flags() {}

const char* TM_get_built_in_map_dir() { return Paths::mLocalBuiltInMapDirectory.cString(); }
const char* TM_get_built_in_map_dir_slash() {
    return Paths::mLocalBuiltInMapDirectorySlash.cString();
}
const char* TM_get_gmp_extension() { return Paths::mGmpExtension.cString(); }
const char* TM_get_manifest_name() { return Paths::mManifestName.cString(); }
const char* TM_get_temp_manifest_name() { return Paths::mManifestTmpName.cString(); }
const char* TM_get_map_pattern() { return Paths::mMapPattern.cString(); }
const char* TM_get_solimap_directory() { return Paths::mSolimapRootDirectory.cString(); }
const char* TM_get_tiled_maps_sideload_directory() {
    return Paths::mTiledMapSideloadRootDirectory.cString();
}

uint8_t tm_initialised_get() { return g_initialised; }

namespace Velmarsh::TileManager::Internal {

void system_mode_change(void* info, void* /*context*/) {
    if (info == nullptr) {
        return;
    }
    const auto* message = static_cast<const SYC_notification_info_type*>(info);
    if (message->kind != 0) {
        return;
    }
    const uint8_t m1 = message->mode1;
    const uint8_t m2 = message->mode2;
    if (m1 == 3) {
        FileScanner::NotifySystemModeChange();
    } else if ((m1 == 6 || m1 < 3) && m2 != 0 && m2 != 1 && m2 != 2 && m2 != 6) {
        FileScanner::NotifySystemModeChange();
    }
}

}  // namespace Velmarsh::TileManager::Internal
