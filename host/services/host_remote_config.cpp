/*
 * Serves configuration strings from two layers, with active values overriding defaults. Server
 * values are staged apart from both, and readers see them only after a successful FetchAndActivate
 * copies the staged map. A failed fetch is still counted and leaves the active values as they
 * were.
 */
#include "host/services/host_remote_config.h"

#include <algorithm>
#include <cctype>

namespace host {

RemoteConfig& RemoteConfig::Shared() {
    static RemoteConfig instance;
    return instance;
}

void RemoteConfig::SetDefaults(const std::map<std::string, std::string>& defaults) {
    std::lock_guard lock(mutex_);
    defaults_ = defaults;
}

void RemoteConfig::SetServerValue(const std::string& key, const std::string& value) {
    std::lock_guard lock(mutex_);
    server_[key] = value;
}

void RemoteConfig::SetFetchSucceeds(bool succeeds) {
    std::lock_guard lock(mutex_);
    fetchSucceeds_ = succeeds;
}

void RemoteConfig::FetchAndActivate(const FetchCompletion& completion) {
    bool activated = false;
    {
        std::lock_guard lock(mutex_);
        ++fetches_;
        if (fetchSucceeds_) {
            // Takes a snapshot: if a key is staged as 1, fetched, then staged as 2, readers get 1
            // until the next successful fetch.
            active_ = server_;
            activated = true;
        }
    }
    if (completion) completion(activated);
}

int RemoteConfig::FetchCount() const {
    std::lock_guard lock(mutex_);
    return fetches_;
}

std::optional<std::string> RemoteConfig::StringValue(const std::string& key) const {
    std::lock_guard lock(mutex_);
    // An active empty string counts as found and hides the default.
    if (auto it = active_.find(key); it != active_.end()) return it->second;
    if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
    return std::nullopt;
}

bool RemoteConfig::BoolValue(const std::string& key) const {
    // StringValue takes the lock itself, so it must not be held here.
    const std::optional<std::string> value = StringValue(key);
    if (!value) return false;
    std::string lower = *value;
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // "TRUE" matches after lowering, while " true" and "2" do not, as nothing is trimmed or parsed
    // as a number.
    return lower == "true" || lower == "yes" || lower == "1";
}

void RemoteConfig::Reset() {
    std::lock_guard lock(mutex_);
    defaults_.clear();
    server_.clear();
    active_.clear();
    fetchSucceeds_ = true;
    fetches_ = 0;
}

}  // namespace host
