#include "engine/net/vmh_transport_settings.h"

#include <mutex>

namespace vmh::Net {

namespace {

std::mutex& SettingsLock() {
    static std::mutex lock;
    return lock;
}

TransportSettings& Settings() {
    static TransportSettings settings;
    return settings;
}

}  // namespace

void SetTransportSettings(const TransportSettings& settings) {
    std::lock_guard lock(SettingsLock());
    Settings() = settings;
}

TransportSettings GetTransportSettings() {
    std::lock_guard lock(SettingsLock());
    return Settings();
}

}  // namespace vmh::Net
