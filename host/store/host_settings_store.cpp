#include "host/store/host_settings_store.h"

#include <cerrno>
#include <cstdio>

#include "host/bundle/host_app_home.h"
#include "host/bundle/host_bundle.h"
#include "host/store/host_atomic_file.h"
#include "host/store/host_settings_file.h"

namespace host {

namespace {

constexpr mode_t kSettingsFileMode = 0600;

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

}  // namespace

SettingsStore::SettingsStore(std::string path) : path_(std::move(path)) {
    std::string bytes;
    if (!ReadWholeFile(path_, bytes)) {
        // No file there (a folder on the way missing or not a folder yet).
        if (errno == ENOENT || errno == ENOTDIR) return;
        // A file that exists but cannot be read (permissions, a folder in
        // its place) is never replaced by what this process happens to hold.
        loadStatus_ = SettingsLoadStatus::Unreadable;
        writable_ = false;
        return;
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    if (DecodeSettingsFile(data, bytes.size(), stored_) == SettingsFileError::None) {
        loadStatus_ = SettingsLoadStatus::Loaded;
        return;
    }
    // What is set aside may still be recovered by hand; what could not be set
    // aside must not be written over.
    const std::string aside = path_ + ".unreadable";
    if (std::rename(path_.c_str(), aside.c_str()) == 0) {
        loadStatus_ = SettingsLoadStatus::Unreadable;
        return;
    }
    loadStatus_ = SettingsLoadStatus::UnreadableNotSetAside;
    writable_ = false;
}

SettingsStore& SettingsStore::Standard() {
    static SettingsStore store([] {
        std::string identifier = Bundle::Main().Identifier();
        // The identifier names a file: keep it to one harmless component.
        if (identifier.empty() || identifier.find('/') != std::string::npos || identifier == "." ||
            identifier == "..") {
            identifier = "app";
        }
        return AppHome::Shared().library() + "/Preferences/" + identifier + ".settings";
    }());
    return store;
}

void SettingsStore::RegisterDefaults(const SettingValue::Dictionary& defaults) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [key, value] : defaults) registered_.insert_or_assign(key, value);
}

void SettingsStore::Set(std::string_view key, SettingValue value) {
    std::lock_guard<std::mutex> lock(mutex_);
    stored_.insert_or_assign(std::string(key), std::move(value));
    dirty_ = true;
}

void SettingsStore::Remove(std::string_view key) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = stored_.find(key);
    if (it == stored_.end()) return;
    stored_.erase(it);
    dirty_ = true;
}

std::optional<SettingValue> SettingsStore::Object(std::string_view key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto it = stored_.find(key); it != stored_.end()) return it->second;
    if (auto it = registered_.find(key); it != registered_.end()) return it->second;
    return std::nullopt;
}

bool SettingsStore::HasStoredValue(std::string_view key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return stored_.find(key) != stored_.end();
}

bool SettingsStore::Bool(std::string_view key) const {
    const auto value = Object(key);
    return value ? value->ToBool().value_or(false) : false;
}

std::int64_t SettingsStore::Integer(std::string_view key) const {
    const auto value = Object(key);
    return value ? value->ToInteger().value_or(0) : 0;
}

std::uint64_t SettingsStore::Unsigned(std::string_view key) const {
    const auto value = Object(key);
    return value ? value->ToUnsigned().value_or(0) : 0;
}

float SettingsStore::Float(std::string_view key) const { return static_cast<float>(Double(key)); }

double SettingsStore::Double(std::string_view key) const {
    const auto value = Object(key);
    return value ? value->ToDouble().value_or(0.0) : 0.0;
}

std::optional<std::string> SettingsStore::String(std::string_view key) const {
    const auto value = Object(key);
    if (!value || value->AsString() == nullptr) return std::nullopt;
    return *value->AsString();
}

std::optional<SettingDate> SettingsStore::Date(std::string_view key) const {
    const auto value = Object(key);
    if (!value || value->AsDate() == nullptr) return std::nullopt;
    return *value->AsDate();
}

std::optional<SettingValue::Bytes> SettingsStore::Data(std::string_view key) const {
    const auto value = Object(key);
    if (!value || value->AsData() == nullptr) return std::nullopt;
    return *value->AsData();
}

std::optional<SettingValue::Array> SettingsStore::Array(std::string_view key) const {
    const auto value = Object(key);
    if (!value || value->AsArray() == nullptr) return std::nullopt;
    return *value->AsArray();
}

std::optional<SettingValue::Dictionary> SettingsStore::Dictionary(std::string_view key) const {
    const auto value = Object(key);
    if (!value || value->AsDictionary() == nullptr) return std::nullopt;
    return *value->AsDictionary();
}

SettingValue::Dictionary SettingsStore::StoredValues() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return stored_;
}

bool SettingsStore::Synchronize() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!writable_) return false;
    if (!dirty_) return true;
    const std::vector<std::uint8_t> bytes = EncodeSettingsFile(stored_);
    if (bytes.empty()) return false;
    const std::string folder = FolderOf(path_);
    if (!folder.empty() && !CreateFolders(folder)) return false;
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!WriteFileAtomically(path_, view, kSettingsFileMode)) return false;
    dirty_ = false;
    return true;
}

}  // namespace host
