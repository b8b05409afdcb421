#include "app/ui/orvi_keychain_values.h"

#include <charconv>
#include <mutex>
#include <utility>
#include <vector>

#include "app/ui/orvi_common_utilities.h"
#include "host/bundle/host_app_home.h"
#include "host/bundle/host_bundle.h"
#include "host/store/host_credential_store.h"

namespace brisel {
namespace {

constexpr const char* kSessionCounterKey = "sessionCounter";
constexpr const char* kFirstInstallationDateKey = "firstInstallationDateKey";

struct SharedConfiguration {
    std::shared_ptr<host::CredentialStore> store;
    std::string service;
    std::string group;
};

std::mutex gSharedMutex;
std::optional<SharedConfiguration> gSharedConfiguration;
bool gSharedMade = false;

}  // namespace

OrviKeychainValues::OrviKeychainValues(std::shared_ptr<host::CredentialStore> store,
                                       std::string service, std::string group)
    : store_(std::move(store)), service_(std::move(service)), group_(std::move(group)) {}

OrviKeychainValues& OrviKeychainValues::Shared() {
    static OrviKeychainValues* values = [] {
        std::lock_guard lock(gSharedMutex);
        gSharedMade = true;
        if (gSharedConfiguration) {
            return new OrviKeychainValues(std::move(gSharedConfiguration->store),
                                          std::move(gSharedConfiguration->service),
                                          std::move(gSharedConfiguration->group));
        }
        // Beside the home, the key in a folder of its own: the store refuses
        // a key kept next to the items it protects.
        const std::string root = host::AppHome::Shared().root();
        auto store = std::make_shared<host::CredentialStore>(root + ".credentials/items",
                                                             root + ".credentials-key/key");
        const host::Bundle& bundle = host::Bundle::Main();
        const std::string identifier = bundle.Identifier();
        return new OrviKeychainValues(
            std::move(store), identifier,
            ApplicationAccessGroup(bundle.InfoValue("AppIdentifierPrefix").value_or(""),
                                   identifier));
    }();
    return *values;
}

bool OrviKeychainValues::ConfigureShared(std::shared_ptr<host::CredentialStore> store,
                                         std::string service, std::string group) {
    std::lock_guard lock(gSharedMutex);
    if (gSharedMade) return false;
    gSharedConfiguration =
        SharedConfiguration{std::move(store), std::move(service), std::move(group)};
    return true;
}

std::optional<std::string> OrviKeychainValues::Read(const char* key) const {
    if (!store_) return std::nullopt;
    std::vector<std::uint8_t> secret;
    if (store_->Find({service_, key, group_}, secret) != host::CredentialStatus::Ok)
        return std::nullopt;
    return std::string(secret.begin(), secret.end());
}

bool OrviKeychainValues::Write(const char* key, const std::string& value) {
    if (!store_) return false;
    return store_->Store({service_, key, group_}, {value.begin(), value.end()}) ==
           host::CredentialStatus::Ok;
}

std::int64_t OrviKeychainValues::getSessionCounter() const {
    const std::optional<std::string> text = Read(kSessionCounterKey);
    if (!text) return 0;
    std::int64_t value = 0;
    const char* end = text->data() + text->size();
    const auto [at, error] = std::from_chars(text->data(), end, value);
    return error == std::errc() && at == end ? value : 0;
}

bool OrviKeychainValues::setSessionCounter(std::int64_t value) {
    return Write(kSessionCounterKey, std::to_string(value));
}

std::optional<std::string> OrviKeychainValues::getFirstUTCInstalDate() const {
    return Read(kFirstInstallationDateKey);
}

bool OrviKeychainValues::setFirstUTCInstalDate(const std::optional<std::string>& date) {
    if (!date) return false;
    return Write(kFirstInstallationDateKey, *date);
}

}  // namespace brisel
