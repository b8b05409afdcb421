#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// The few values the app keeps in the credential store so that they outlive
// a reinstallation: the session counter (a decimal text) and the UTC date of
// the first installation (the text the caller gives). Items are text items
// under their key as account, the bundle identifier as service and the
// app's access group.
namespace host {
class CredentialStore;
}

namespace brisel {

class OrviKeychainValues {
public:
    // store may be null: nothing is kept, getters answer 0 and none.
    OrviKeychainValues(std::shared_ptr<host::CredentialStore> store, std::string service,
                       std::string group);

    // The app's: a credential store beside (not inside) the app's home, so
    // that removing the home keeps it, over the main bundle's identity.
    // Made on first use.
    static OrviKeychainValues& Shared();
    // Installs the shared values' store before their first use (main and
    // tests). False once the shared values exist.
    static bool ConfigureShared(std::shared_ptr<host::CredentialStore> store, std::string service,
                                std::string group);

    // 0 when absent or not a decimal number.
    std::int64_t getSessionCounter() const;
    // False when the store refused the write.
    bool setSessionCounter(std::int64_t value);
    // None when absent.
    std::optional<std::string> getFirstUTCInstalDate() const;
    // None is ignored (nothing stored, false).
    bool setFirstUTCInstalDate(const std::optional<std::string>& date);

    // Where the values are kept, for the app's other credential items.
    const std::shared_ptr<host::CredentialStore>& store() const { return store_; }
    const std::string& service() const { return service_; }
    const std::string& group() const { return group_; }

private:
    std::optional<std::string> Read(const char* key) const;
    bool Write(const char* key, const std::string& value);

    std::shared_ptr<host::CredentialStore> store_;
    std::string service_;
    std::string group_;
};

}  // namespace brisel
