/*
 * Exercises the choice, storage and renewal of the device identifier over a temporary
 * installation. A store takes the vendor identifier or a random one, keeps it both in the
 * credential store and in an archive file, and moves a replaced one into a bounded history. State
 * passes from one simulated launch to the next only through those two places on disk, which the
 * tests delete or damage between launches. The renewal counters tell a kept identifier from a new
 * one even where both have the same text.
 */
#include "app/shell/orvi_uuid.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/device/host_process_identity.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/store/host_atomic_file.h"
#include "tests/support/temp_dir.h"

namespace {

using brisel::OrviUUID;
using brisel::OrviUUIDStore;

constexpr const char* kVendorA = "6f1c2a3b-0000-4000-8000-00000000000a";
constexpr const char* kVendorB = "6f1c2a3b-0000-4000-8000-00000000000b";

// One installation: its credentials and Documents folder, the system's
// vendor identifier and the sign-on side, all under the test's control.
class DeviceIdentifier : public ::testing::Test {
protected:
    DeviceIdentifier() {
        // The archive and the credential key get their folders before any store is pointed at
        // them.
        std::filesystem::create_directories(dir_.path() / "Documents");
        std::filesystem::create_directories(dir_.path() / "keys");
    }

    // Each call opens another credential store over the same paths, so what one launch wrote is
    // there for the next. The callbacks hold the fixture's address and read its fields when
    // called: a change to vendor_ or signedIn_ therefore reaches an environment made earlier, and
    // no store may outlive the fixture.
    brisel::OrviUUIDEnvironment Environment() {
        brisel::OrviUUIDEnvironment environment;
        environment.keychain = std::make_shared<host::CredentialStore>(
            (dir_.path() / "credentials").string(), (dir_.path() / "keys" / "key").string());
        environment.keychainKey = {"com.example.brisel", "orviUUIDkey", "group.brisel"};
        environment.archivePath = ArchivePath();
        environment.vendorIdentifier = [this] { return vendor_; };
        environment.randomUUID = [this] {
            // The counter is raised before use, so the first value ends in 100000000001. The large
            // base keeps that last group at twelve digits, and the fixed prefix lets a test
            // recognise a random identifier.
            return "aaaaaaaa-0000-4000-8000-" + std::to_string(100000000000 + ++randoms_);
        };
        environment.refreshApplicationToken = [this] {
            ++appRenewals_;
            // The renewal asks for the identifier again on this thread.
            if (store_ != nullptr) nestedAnswer_ = store_->getUUID();
        };
        environment.refreshLoginToken = [this] { ++loginRenewals_; };
        environment.userIsCorrectlyLogged = [this] { return signedIn_; };
        return environment;
    }

    // A new process over the same installation.
    OrviUUIDStore& Launch() {
        // The new store is built before the old one is destroyed, and a reference returned by an
        // earlier Launch is dangling from here on. Tests that need the store again take the newest
        // reference or go through store_.
        owned_ = std::make_unique<OrviUUIDStore>(Environment());
        store_ = owned_.get();
        // Zeroed on each launch, so a test reads only the renewals caused since the latest one.
        appRenewals_ = loginRenewals_ = 0;
        return *store_;
    }

    std::string ArchivePath() const {
        return (dir_.path() / "Documents" / "UUID.archive").string();
    }
    std::filesystem::file_time_type ArchiveTime() const {
        return std::filesystem::last_write_time(ArchivePath());
    }

    testsupport::TempDir dir_;
    std::optional<std::string> vendor_ = std::string(kVendorA);
    bool signedIn_ = false;
    int randoms_ = 0;
    int appRenewals_ = 0;
    int loginRenewals_ = 0;
    std::string nestedAnswer_;
    std::unique_ptr<OrviUUIDStore> owned_;
    OrviUUIDStore* store_ = nullptr;
};

TEST_F(DeviceIdentifier, FreshInstallTakesTheVendorIdentifierAndStoresItTwice) {
    OrviUUIDStore& store = Launch();
    EXPECT_EQ(store.getUUID(), kVendorA);
    EXPECT_EQ(nestedAnswer_, kVendorA);  // the renewal's nested ask made nothing new
    EXPECT_EQ(appRenewals_, 1);
    // signedIn_ is false by default, so a new identifier renews the application token alone.
    EXPECT_EQ(loginRenewals_, 0);
    const OrviUUID state = store.Snapshot();
    EXPECT_EQ(state.type, OrviUUID::kVendor);
    EXPECT_TRUE(state.oldUUIDs.empty());
    EXPECT_TRUE(std::filesystem::exists(ArchivePath()));
    EXPECT_TRUE(store.serializeUUID());

    // Second ask in the same process: nothing stored or renewed.
    std::filesystem::remove(ArchivePath());
    EXPECT_EQ(store.getUUID(), kVendorA);
    EXPECT_EQ(appRenewals_, 1);
    // The archive was deleted just before the second ask, so a write would have brought it back.
    EXPECT_FALSE(std::filesystem::exists(ArchivePath()));
}

TEST_F(DeviceIdentifier, NextLaunchConfirmsAndRewritesWithoutRenewal) {
    Launch().getUUID();
    // With the file gone, the second launch can learn the kept identifier only from the keychain.
    std::filesystem::remove(ArchivePath());
    EXPECT_EQ(Launch().getUUID(), kVendorA);
    EXPECT_EQ(appRenewals_, 0);
    EXPECT_TRUE(std::filesystem::exists(ArchivePath()));  // keychain copy won, file written again
}

TEST_F(DeviceIdentifier, ChangedVendorIdentifierGoesToHistoryAndRenewsBothTokens) {
    Launch().getUUID();
    // Changed between launches, as the identifier is compared with the stored one when the next
    // store is asked.
    vendor_ = kVendorB;
    signedIn_ = true;
    OrviUUIDStore& store = Launch();
    EXPECT_EQ(store.getUUID(), kVendorB);
    EXPECT_EQ(appRenewals_, 1);
    EXPECT_EQ(loginRenewals_, 1);
    ASSERT_FALSE(store.Snapshot().oldUUIDs.empty());
    // The most recently replaced identifier sits at the back of the history.
    EXPECT_EQ(store.Snapshot().oldUUIDs.back(), kVendorA);
}

// Twelve launches use identifiers ending in 10 to 21. The one ending in 21 is current, which
// leaves eleven old ones, 10 to 20. The limit of ten drops the oldest, so the history runs from 11
// at the front to 20 at the back.
TEST_F(DeviceIdentifier, HistoryKeepsTheLastTenOldIdentifiers) {
    for (int i = 0; i <= 11; ++i) {
        vendor_ = "6f1c2a3b-0000-4000-8000-0000000000" + std::to_string(10 + i);
        Launch().getUUID();
    }
    // This store is never asked for an identifier, so its snapshot shows what the earlier launches
    // left in storage.
    const OrviUUID state = Launch().Snapshot();
    ASSERT_EQ(state.oldUUIDs.size(), OrviUUID::kMaxOldUUIDs);
    EXPECT_EQ(state.oldUUIDs.front(), "6f1c2a3b-0000-4000-8000-000000000011");
    EXPECT_EQ(state.oldUUIDs.back(), "6f1c2a3b-0000-4000-8000-000000000020");
}

TEST_F(DeviceIdentifier, UnusableVendorIdentifierFallsBackToRandomUntilOneAppears) {
    for (const std::optional<std::string>& unusable :
         {std::optional<std::string>(), std::optional<std::string>(OrviUUID::kSentinel)}) {
        // Credentials, key and archive all go, so the second pass starts as a new installation and
        // not with the identifier kept by the first.
        std::filesystem::remove_all(dir_.path() / "credentials");
        std::filesystem::remove_all(dir_.path() / "keys" / "key");
        std::filesystem::remove(ArchivePath());
        vendor_ = unusable;
        const std::string random = Launch().getUUID();
        EXPECT_EQ(random.rfind("aaaaaaaa-", 0), 0u) << random;
        EXPECT_EQ(store_->Snapshot().type, OrviUUID::kCustom);

        vendor_ = kVendorA;
        OrviUUIDStore& next = Launch();
        EXPECT_EQ(next.getUUID(), kVendorA);
        // The random identifier becomes the only history entry once a usable vendor identifier
        // replaces it.
        EXPECT_EQ(next.Snapshot().oldUUIDs, std::vector<std::string>{random});
    }
}

TEST_F(DeviceIdentifier, UndecodableKeychainItemFallsBackToFileThenFresh) {
    Launch().getUUID();
    auto environment = Environment();
    // Three bytes that form no archive are stored under the store's own key. The item is found but
    // cannot be decoded, which is a different path from a missing item.
    ASSERT_EQ(environment.keychain->Store(environment.keychainKey, {1, 2, 3}),
              host::CredentialStatus::Ok);
    EXPECT_EQ(Launch().getUUID(), kVendorA);
    EXPECT_EQ(appRenewals_, 0);  // the file's copy was the kept identifier

    // The keychain is damaged again because the previous launch may have replaced the bad item
    // with a good copy. This time the file is spoiled too, so nothing kept can be read.
    ASSERT_EQ(environment.keychain->Store(environment.keychainKey, {1, 2, 3}),
              host::CredentialStatus::Ok);
    ASSERT_TRUE(host::ReplaceFileAtomically(ArchivePath(), "not an archive"));
    EXPECT_EQ(Launch().getUUID(), kVendorA);
    // The text is kVendorA in both halves, since the vendor identifier never changed. Only the
    // renewal count shows that the identifier was taken anew here.
    EXPECT_EQ(appRenewals_, 1);  // a fresh identifier
}

TEST(DeviceIdentifierArchive, RefusesOtherClassesAndWrongFieldTypes) {
    // Registered ahead of the first archive or decode, which names the class.
    OrviUUID::RegisterArchiveClass();
    OrviUUID identifier;
    identifier.currentUUID = kVendorA;
    identifier.type = OrviUUID::kVendor;
    identifier.oldUUIDs = {kVendorB};
    const auto decoded = OrviUUID::Decode(host::Archiver().ArchiveObject(identifier));
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->currentUUID, identifier.currentUUID);
    EXPECT_EQ(decoded->type, OrviUUID::kVendor);
    EXPECT_EQ(decoded->oldUUIDs, identifier.oldUUIDs);
    EXPECT_FALSE(decoded->validity);

    host::ArchiveValue::Dictionary wrongType;
    // The right class with an integer where the identifier's text belongs: decoding gives null for
    // the whole object and doesn't leave the field empty.
    wrongType.insert_or_assign("currentUUID", host::ArchiveValue::Integer(7));
    EXPECT_EQ(OrviUUID::Decode(host::Archiver().ArchiveRootValue(
                  host::ArchiveValue::FromObject("OrviUUID", wrongType))),
              nullptr);
    EXPECT_EQ(OrviUUID::Decode(host::Archiver().ArchiveRootValue(
                  host::ArchiveValue::FromObject("NSObject", {}))),
              nullptr);
    // No bytes at all also give null.
    EXPECT_EQ(OrviUUID::Decode({}), nullptr);
}

TEST_F(DeviceIdentifier, CompletionBlockRunsOnTheMainQueue) {
    host::ScopedVirtualClock clock;
    OrviUUIDStore& store = Launch();
    std::string answer;
    bool onMain = false;
    // The block writes to locals by reference, so the test must not return before it has run; the
    // wait below sees to that. The thread is checked inside the block, as only there does it tell
    // where the block runs.
    store.getUUIDWithCompletionBlock([&](const std::string& identifier) {
        answer = identifier;
        onMain = host::main_queue::isMainThread();
    });
    ASSERT_TRUE(
        host::main_queue::runUntil([&] { return !answer.empty(); }, std::chrono::seconds(10)));
    EXPECT_EQ(answer, kVendorA);
    EXPECT_TRUE(onMain);
}

// The app's own environment on a host without a vendor identifier: the
// identifier made at the first launch is the one every later launch
// reports, and no old ones pile up in the file or the credentials.
TEST(AppDeviceIdentifier, StaysTheSameFromOneLaunchToTheNext) {
    const testsupport::TempDir dir;
    std::filesystem::create_directories(dir.path() / "Documents");
    std::filesystem::create_directories(dir.path() / "keys");
    const auto keychain = std::make_shared<host::CredentialStore>(
        (dir.path() / "credentials").string(), (dir.path() / "keys" / "key").string());
    const std::optional<std::string> systemVendor = host::IdentifierForVendor();
    // The vendor identifier is global to the process. It is cleared so that the store has to make
    // its own, and the saved value is put back at the end.
    host::SetIdentifierForVendor(std::nullopt);
    // Each call builds a store, asks it and destroys it on return, like a short process. The
    // credential store and the folder are shared by all the calls.
    const auto launch = [&] {
        OrviUUIDStore store(brisel::AppUUIDEnvironment(
            keychain, "com.example.brisel", "group.brisel", (dir.path() / "Documents").string()));
        const std::string identifier = store.getUUID();
        return std::make_pair(identifier, store.Snapshot());
    };
    const auto [first, firstState] = launch();
    EXPECT_TRUE(OrviUUID::UUIDIsValid(first));
    // 32 hexadecimal digits and four dashes.
    EXPECT_EQ(first.size(), 36U);
    for (int i = 0; i < 3; ++i) {
        const auto [again, state] = launch();
        EXPECT_EQ(again, first);
        // Equal histories mean that no launch took the kept identifier for a replaced one.
        EXPECT_EQ(state.oldUUIDs, firstState.oldUUIDs);
    }
    // Kept in the credential store, as well as in the file.
    std::vector<std::uint8_t> item;
    // Looked up with the key the app's environment uses, made from the bundle name and group
    // passed in above.
    EXPECT_EQ(keychain->Find({"com.example.brisel", "orviUUIDkey", "group.brisel"}, item),
              host::CredentialStatus::Ok);
    const auto decoded = OrviUUID::Decode(item);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->currentUUID, first);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "Documents" / "UUID.archive"));
    host::SetIdentifierForVendor(systemVendor);
}

}  // namespace
