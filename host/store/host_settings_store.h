#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "host/store/host_setting_value.h"

// The app's persisted settings (our stand-in for the platform's user
// defaults). A read looks at the stored values first and then at the
// registered defaults, which are fallbacks only: they are never written to
// the file. Changes live in memory until Synchronize writes the file
// atomically; the file is read once, when the store is made.
//
// Safe to use from any thread (one lock guards the values and the file).

namespace host {

enum class SettingsLoadStatus : std::uint8_t {
    Empty,       // no file yet: a fresh install
    Loaded,      // the file was read
    Unreadable,  // the file could not be read or parsed (see the constructor)
    // The file does not parse and could not be set aside (the set-aside name
    // is taken by a folder, the folder is read-only): it stays under its name
    // and Synchronize refuses to replace it.
    UnreadableNotSetAside,
};

class SettingsStore {
public:
    // A store over the settings file at path. A file that does not parse is
    // renamed to path + ".unreadable" (replacing an older one) so that the
    // next Synchronize does not destroy what may still be recovered by hand,
    // and the store starts empty. A file that exists but cannot be read at
    // all, or that does not parse and cannot be set aside, is left alone and
    // Synchronize refuses to replace it.
    explicit SettingsStore(std::string path);

    // The process-wide store of the app: "Library/Preferences/<bundle
    // identifier>.settings" under the shared app home ("app.settings" when
    // the main bundle has no identifier). Made on first use.
    static SettingsStore& Standard();

    const std::string& path() const { return path_; }
    SettingsLoadStatus loadStatus() const { return loadStatus_; }

    // Adds fallbacks; a key registered again takes the newer value.
    void RegisterDefaults(const SettingValue::Dictionary& defaults);

    void Set(std::string_view key, SettingValue value);
    void SetBool(std::string_view key, bool value) { Set(key, SettingValue::Bool(value)); }
    void SetInteger(std::string_view key, std::int64_t value) {
        Set(key, SettingValue::Integer(value));
    }
    void SetUnsigned(std::string_view key, std::uint64_t value) {
        Set(key, SettingValue::Unsigned(value));
    }
    void SetFloat(std::string_view key, float value) { Set(key, SettingValue::Float(value)); }
    void SetDouble(std::string_view key, double value) { Set(key, SettingValue::Double(value)); }
    void SetString(std::string_view key, std::string value) {
        Set(key, SettingValue::String(std::move(value)));
    }
    void SetDate(std::string_view key, SettingDate value) { Set(key, SettingValue::Date(value)); }
    void SetData(std::string_view key, SettingValue::Bytes value) {
        Set(key, SettingValue::Data(std::move(value)));
    }

    // Removes the stored value; a registered default shows through again.
    void Remove(std::string_view key);

    // The stored value, else the registered default, else empty.
    std::optional<SettingValue> Object(std::string_view key) const;
    bool Contains(std::string_view key) const { return Object(key).has_value(); }
    // True only for a value stored by the app, not a registered default.
    bool HasStoredValue(std::string_view key) const;

    // Numbers read across the numeric kinds (a stored integer read as a
    // double, a bool as an integer); absent keys and values of other kinds
    // read as false or 0.
    bool Bool(std::string_view key) const;
    std::int64_t Integer(std::string_view key) const;
    std::uint64_t Unsigned(std::string_view key) const;
    float Float(std::string_view key) const;
    double Double(std::string_view key) const;
    // Empty when absent or of another kind.
    std::optional<std::string> String(std::string_view key) const;
    std::optional<SettingDate> Date(std::string_view key) const;
    std::optional<SettingValue::Bytes> Data(std::string_view key) const;
    std::optional<SettingValue::Array> Array(std::string_view key) const;
    std::optional<SettingValue::Dictionary> Dictionary(std::string_view key) const;

    // Every stored value (the registered defaults not included).
    SettingValue::Dictionary StoredValues() const;

    // Writes the stored values when they changed since the last successful
    // write. False when the file could not be written: the values stay in
    // memory, still marked changed, and the old file is left intact.
    [[nodiscard]] bool Synchronize();

private:
    std::string path_;
    SettingsLoadStatus loadStatus_ = SettingsLoadStatus::Empty;
    mutable std::mutex mutex_;
    SettingValue::Dictionary stored_;
    SettingValue::Dictionary registered_;
    bool dirty_ = false;
    bool writable_ = true;
};

}  // namespace host
