/*
 * Settles the identifier the installation uses and keeps it in the credential store and in a file.
 * A store loads its kept state when constructed but treats it as unconfirmed, so the first getUUID
 * asks for the vendor identifier and falls back to a random one. If the answer matches the kept
 * identifier it is only confirmed; otherwise Replace swaps it in, runs the renewals and moves the
 * previous one into the history. Both paths end in serializeUUID. ConfigureShared has to come
 * before the first Shared call to have an effect.
 */
#include "app/shell/orvi_uuid.h"

#include <string_view>
#include <utility>

#include "app/ui/orvi_keychain_values.h"
#include "host/bundle/host_app_home.h"
#include "host/device/host_process_identity.h"
#include "host/runloop/host_global_queue.h"
#include "host/runloop/host_main_queue.h"
#include "host/store/host_atomic_file.h"
#include "host/uuid/host_uuid.h"

namespace brisel {
namespace {

constexpr std::string_view kCurrentKey = "currentUUID";
constexpr std::string_view kTypeKey = "UUIDType";
constexpr std::string_view kOldKey = "oldUUIDs";

// Guards the two variables below; the store's own state has its own mutex.
std::mutex gSharedMutex;
std::optional<OrviUUIDEnvironment> gSharedEnvironment;
bool gSharedMade = false;

// Gives an empty string when the generator fails. The buffer has one char more than the text
// length for the terminating zero.
std::string RandomUUIDText() {
    unsigned char uuid[kHostUuidSize];
    char text[kHostUuidTextLength + 1];
    if (!host_uuid_generate_random(uuid)) return {};
    host_uuid_unparse(uuid, text);
    return text;
}

// Null covers an empty path, an unreadable file and bytes that don't decode, so the constructor
// handles all three alike.
std::shared_ptr<OrviUUID> ReadFile(const std::string& path) {
    std::string bytes;
    if (path.empty() || !host::ReadWholeFile(path, bytes)) return nullptr;
    return OrviUUID::Decode(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

}  // namespace

void OrviUUID::EncodeWithArchiver(host::ArchiveEncoder& encoder) const {
    // The key is left out when there is no identifier, so decoding gives back an empty optional
    // and not an empty string.
    if (currentUUID) encoder.EncodeString(kCurrentKey, *currentUUID);
    encoder.EncodeInteger(kTypeKey, type);
    host::ArchiveValue::Array old;
    for (const std::string& identifier : oldUUIDs)
        old.push_back(host::ArchiveValue::String(identifier));
    encoder.EncodeValue(kOldKey, host::ArchiveValue::FromArray(std::move(old)));
}

void OrviUUID::RegisterArchiveClass() {
    static std::once_flag once;
    std::call_once(once, [] {
        host::ArchiveClassRegistry::Shared().Register(
            kArchiveClassName,
            [](host::ArchiveDecoder& decoder) -> std::shared_ptr<host::Archivable> {
                auto identifier = std::make_shared<OrviUUID>();
                identifier->currentUUID = decoder.DecodeString(kCurrentKey);
                identifier->type = decoder.DecodeInt32(kTypeKey).value_or(kNone);
                if (auto old = decoder.DecodeStrings(kOldKey)) {
                    // The history is bounded whatever the archive holds.
                    if (old->size() > kMaxOldUUIDs) {
                        // New entries are appended at the end, so the newest ones survive: with 12
                        // archived entries the first two go and the last ten stay.
                        old->erase(old->begin(), old->end() - kMaxOldUUIDs);
                    }
                    identifier->oldUUIDs = std::move(*old);
                }
                // Checked after all fields are read, so an error in any of them rejects the whole
                // record and no half-filled identifier gets out.
                if (decoder.error() != host::ArchiveError::None) return nullptr;
                return identifier;
            });
    });
}

std::shared_ptr<OrviUUID> OrviUUID::Decode(const std::vector<std::uint8_t>& bytes) {
    // The unarchiver can build an OrviUUID only once its class is registered, and Decode may run
    // before any store exists. Repeated calls cost nothing thanks to call_once.
    RegisterArchiveClass();
    host::Unarchiver unarchiver;
    if (unarchiver.Load(bytes) != host::ArchiveError::None) return nullptr;
    auto identifier = unarchiver.DecodeRootObject<OrviUUID>();
    if (unarchiver.error() != host::ArchiveError::None) return nullptr;
    return identifier;
}

bool OrviUUID::UUIDIsValid(const std::optional<std::string>& text) {
    // An empty string passes this test; only a missing text and the all-zero UUID fail. Callers
    // that can't use an empty text check for it themselves.
    return text.has_value() && *text != kSentinel;
}

std::string OrviUUID::getUUID() { return OrviUUIDStore::Shared().getUUID(); }

OrviUUIDStore::OrviUUIDStore(OrviUUIDEnvironment environment)
    : environment_(std::move(environment)) {
    OrviUUID::RegisterArchiveClass();
    std::shared_ptr<OrviUUID> kept;
    if (environment_.keychain) {
        std::vector<std::uint8_t> bytes;
        if (environment_.keychain->Find(environment_.keychainKey, bytes) ==
                host::CredentialStatus::Ok &&
            !bytes.empty()) {
            kept = OrviUUID::Decode(bytes);
        }
    }
    if (kept == nullptr) {
        kept = ReadFile(environment_.archivePath);
        if (kept != nullptr && environment_.keychain) {
            const auto bytes = host::Archiver().ArchiveObject(*kept);
            // The result of the copy is ignored because the state is already in memory and the
            // next serializeUUID writes the credential item again.
            if (!bytes.empty()) {
                (void)environment_.keychain->Store(environment_.keychainKey, bytes);
            }
        }
    }
    if (kept != nullptr) state_ = *kept;
    // A kept identifier may no longer match the vendor's, for instance after the archive came from
    // an earlier installation, so it isn't handed out until a generate step confirms it.
    state_.validity = false;
    state_.oldUUIDs.reserve(OrviUUID::kMaxOldUUIDs);
}

OrviUUIDEnvironment AppUUIDEnvironment(std::shared_ptr<host::CredentialStore> keychain,
                                       std::string service, std::string group,
                                       const std::string& documents) {
    OrviUUIDEnvironment environment;
    environment.keychain = keychain;
    // service and group are copied here and moved only into vendorKey below; swapping the two
    // statements would leave this key with moved-from strings.
    environment.keychainKey = {service, "orviUUIDkey", group};
    environment.archivePath = documents + "/UUID.archive";
    const host::CredentialKey vendorKey{std::move(service), "identifierForVendor",
                                        std::move(group)};
    // The closure owns its own reference to the credential store, so it stays usable however the
    // environment is moved or copied.
    environment.vendorIdentifier = [keychain = std::move(keychain),
                                    vendorKey]() -> std::optional<std::string> {
        if (auto system = host::IdentifierForVendor()) return system;
        if (!keychain) return std::nullopt;
        std::vector<std::uint8_t> kept;
        if (keychain->Find(vendorKey, kept) == host::CredentialStatus::Ok) {
            std::string text(kept.begin(), kept.end());
            // Length and sentinel are the only checks; a kept text failing either is overwritten
            // by the new one below.
            if (text.size() == kHostUuidTextLength && OrviUUID::UUIDIsValid(text)) return text;
        }
        // The first launch (or a kept item that is no identifier): a new one,
        // used only once the store has it, so no launch makes another.
        const std::string made = RandomUUIDText();
        if (made.empty() ||
            keychain->Store(vendorKey, std::vector<std::uint8_t>(made.begin(), made.end())) !=
                host::CredentialStatus::Ok) {
            return std::nullopt;
        }
        return made;
    };
    return environment;
}

OrviUUIDStore& OrviUUIDStore::Shared() {
    // Allocated and not deleted, so the store remains usable while other statics are destroyed at
    // exit.
    static OrviUUIDStore* store = [] {
        // Held until the store is built, so a concurrent ConfigureShared either gets its
        // environment in first or returns false.
        std::lock_guard lock(gSharedMutex);
        gSharedMade = true;
        if (gSharedEnvironment) return new OrviUUIDStore(std::move(*gSharedEnvironment));
        // Without a configured environment: the app's credential store and
        // the app home's file; no tokens to renew.
        const OrviKeychainValues& keychain = OrviKeychainValues::Shared();
        return new OrviUUIDStore(AppUUIDEnvironment(keychain.store(), keychain.service(),
                                                    keychain.group(),
                                                    host::AppHome::Shared().documents()));
    }();
    return *store;
}

bool OrviUUIDStore::ConfigureShared(OrviUUIDEnvironment environment) {
    std::lock_guard lock(gSharedMutex);
    if (gSharedMade) return false;
    gSharedEnvironment = std::move(environment);
    return true;
}

std::string OrviUUIDStore::ValidUUID() const {
    return state_.validity && state_.currentUUID ? *state_.currentUUID : std::string();
}

std::string OrviUUIDStore::getUUID() {
    // Held across the generate step too, so threads arriving together wait for one result and
    // don't each generate an identifier.
    std::lock_guard lock(mutex_);
    std::string identifier = ValidUUID();
    if (identifier.empty()) {
        GenerateVendorUUID();
        identifier = ValidUUID();
    }
    return identifier;
}

void OrviUUIDStore::getUUIDWithCompletionBlock(std::function<void(const std::string&)> completion) {
    host::global_queue::async(host::QueuePriority::Default,
                              [this, completion = std::move(completion)] {
                                  const std::string identifier = getUUID();
                                  // Capturing by reference works because postSync waits for the
                                  // block. getUUID has released the mutex by now, so the
                                  // completion may call the store from the main thread.
                                  host::main_queue::postSync([&] {
                                      if (completion) completion(identifier);
                                  });
                              });
}

void OrviUUIDStore::GenerateVendorUUID() {
    const std::optional<std::string> vendor = environment_.vendorIdentifier
                                                  ? environment_.vendorIdentifier()
                                                  : host::IdentifierForVendor();
    // The empty check comes second because dereferencing vendor needs the value that UUIDIsValid
    // has just established.
    if (!OrviUUID::UUIDIsValid(vendor) || vendor->empty()) {
        GenerateCustomUUID();
        return;
    }
    // The same identifier under the same kind is only confirmed: no renewals run and the history
    // doesn't grow. A custom kind with equal text still goes through Replace, which records the
    // change of kind.
    if ((state_.type == OrviUUID::kNone || state_.type == OrviUUID::kVendor) &&
        state_.currentUUID == vendor) {
        state_.validity = true;
        (void)serializeUUID();
        return;
    }
    Replace(*vendor, OrviUUID::kVendor);
}

void OrviUUIDStore::GenerateCustomUUID() {
    const std::string random =
        environment_.randomUUID ? environment_.randomUUID() : RandomUUIDText();
    // Applies when the source returns the kept text again; a freshly drawn UUID differs and goes
    // to Replace.
    if ((state_.type == OrviUUID::kCustom || state_.type == OrviUUID::kCustomLegacy) &&
        state_.currentUUID == random) {
        state_.validity = true;
        (void)serializeUUID();
        return;
    }
    Replace(random, OrviUUID::kCustom);
}

void OrviUUIDStore::Replace(const std::string& identifier, std::int32_t type) {
    // Copied before the overwrite, since the history entry is added only after the renewals.
    const std::optional<std::string> old = state_.currentUUID;
    state_.currentUUID = identifier;
    state_.type = type;
    // Valid before the renewals: they ask getUUID again on this thread.
    state_.validity = true;
    if (environment_.refreshApplicationToken) environment_.refreshApplicationToken();
    if (environment_.userIsCorrectlyLogged && environment_.userIsCorrectlyLogged() &&
        environment_.refreshLoginToken) {
        environment_.refreshLoginToken();
    }
    if (old) {
        // Dropping the oldest first keeps the history at ten: with ten entries, the first is
        // erased and the previous identifier becomes the tenth.
        if (state_.oldUUIDs.size() >= OrviUUID::kMaxOldUUIDs) {
            state_.oldUUIDs.erase(state_.oldUUIDs.begin());
        }
        state_.oldUUIDs.push_back(*old);
    }
    (void)serializeUUID();
}

bool OrviUUIDStore::serializeUUID() {
    // Replace arrives here with the mutex already held by getUUID, which the recursive mutex
    // allows; direct callers take it here.
    std::lock_guard lock(mutex_);
    const auto bytes = host::Archiver().ArchiveObject(state_);
    // An empty archive means encoding failed, and returning here leaves both existing copies
    // untouched.
    if (bytes.empty()) return false;
    const bool inKeychain =
        environment_.keychain &&
        environment_.keychain->Store(environment_.keychainKey, bytes) == host::CredentialStatus::Ok;
    // Computed separately from inKeychain so that a failed credential write doesn't skip the file.
    const bool inFile =
        !environment_.archivePath.empty() &&
        host::ReplaceFileAtomically(
            environment_.archivePath,
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return inKeychain && inFile;
}

OrviUUID OrviUUIDStore::Snapshot() const {
    std::lock_guard lock(mutex_);
    return state_;
}

}  // namespace brisel
