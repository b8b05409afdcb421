#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/archive/host_archiver.h"
#include "host/store/host_credential_store.h"

// The installation's device identifier: the system's identifier for the
// vendor when it has a usable one, else a random UUID of our own. The
// identifier, its kind and the ten previous ones are kept as one archive in
// the credential store (so it outlives a reinstallation as far as the
// credentials do) and in Documents/UUID.archive. Every change renews the
// application's sign-on token and, for a signed-in user, the login token.
namespace brisel {

// The kept identifier and its history; also its own archived form.
class OrviUUID final : public host::Archivable {
public:
    enum Type : std::int32_t { kNone = 0, kCustom = 1, kVendor = 2, kCustomLegacy = 3 };
    static constexpr std::size_t kMaxOldUUIDs = 10;
    static constexpr const char* kSentinel = "00000000-0000-0000-0000-000000000000";
    static constexpr const char* kArchiveClassName = "OrviUUID";

    std::optional<std::string> currentUUID;
    std::int32_t type = kNone;
    bool validity = false;  // never archived: each process confirms afresh
    std::vector<std::string> oldUUIDs;

    std::string ArchiveClassName() const override { return kArchiveClassName; }
    void EncodeWithArchiver(host::ArchiveEncoder& encoder) const override;
    // Registers the decoder of the archived form (once per process).
    static void RegisterArchiveClass();
    // The identifier archived in bytes, or null for anything that is not an
    // OrviUUID record with fields of the right types.
    static std::shared_ptr<OrviUUID> Decode(const std::vector<std::uint8_t>& bytes);

    // The identifier the installation uses (the shared store's).
    static std::string getUUID();
    static bool UUIDIsValid(const std::optional<std::string>& text);
};

// Where the identifier is kept and whom a change concerns.
struct OrviUUIDEnvironment {
    std::shared_ptr<host::CredentialStore> keychain;
    host::CredentialKey keychainKey;  // account "orviUUIDkey", the bundle's service and group
    std::string archivePath;          // Documents/UUID.archive
    std::function<std::optional<std::string>()> vendorIdentifier;
    std::function<std::string()> randomUUID;
    std::function<void()> refreshApplicationToken;
    std::function<void()> refreshLoginToken;
    std::function<bool()> userIsCorrectlyLogged;
};

// The app's environment: the identifier archived in `keychain` under the
// account "orviUUIDkey" of `service` and `group`, and in
// documents/UUID.archive; as the vendor identifier the host's, or where the
// host has none, one made once and kept in `keychain` (account
// "identifierForVendor"), so that the identifier stays the same from one
// launch to the next. Without a keychain only the file and the host's
// vendor identifier remain.
OrviUUIDEnvironment AppUUIDEnvironment(std::shared_ptr<host::CredentialStore> keychain,
                                       std::string service, std::string group,
                                       const std::string& documents);

// One identifier store. The app has one (Shared); tests make their own.
//
// Lock: one recursive mutex. The token renewals run on the calling thread
// with it held, because a renewal asks getUUID again and must find the new
// identifier already valid.
class OrviUUIDStore {
public:
    // Reads the credential item, else the file (then copied into the
    // credentials), else starts empty. An item that does not decode falls
    // back to the file, then to a fresh identifier.
    explicit OrviUUIDStore(OrviUUIDEnvironment environment);

    // The shared store over the app's home, credentials and host services;
    // made on first use.
    static OrviUUIDStore& Shared();
    // Installs the shared store's environment before its first use (main and
    // tests). False once the shared store exists.
    static bool ConfigureShared(OrviUUIDEnvironment environment);

    std::string getUUID();
    // Returns at once; on the default global queue gets the identifier, then
    // runs completion on the main queue and waits until it has run.
    void getUUIDWithCompletionBlock(std::function<void(const std::string&)> completion);
    // True only when both the credential item and the file were written.
    bool serializeUUID();

    // A copy of the kept state, for tests and the debug page.
    OrviUUID Snapshot() const;

private:
    std::string ValidUUID() const;
    void GenerateVendorUUID();
    void GenerateCustomUUID();
    void Replace(const std::string& identifier, std::int32_t type);

    OrviUUIDEnvironment environment_;
    mutable std::recursive_mutex mutex_;
    OrviUUID state_;
};

}  // namespace brisel
