/*
 * Drives CredentialStore through its two real files, an enciphered data file and a key file kept
 * in another folder. Items are found by service, account and group together. Several tests change
 * a file between two calls on the same store object and expect the next call to notice, so the
 * store may not rely on what it read earlier. The failure statuses keep apart a key that cannot be
 * used, data that the key does not open, and arguments that are refused before any file is made.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "host/store/host_credential_store.h"
#include "tests/support/fixture_files.h"
#include "tests/support/temp_dir.h"

namespace {

using host::CredentialKey;
using host::CredentialStatus;
using host::CredentialStore;
using Bytes = std::vector<std::uint8_t>;

Bytes B(const std::string& text) { return Bytes(text.begin(), text.end()); }

// An empty needle is found at once in any non-empty haystack, so callers must pass real text. That
// is why the search for plain text uses uuid, whose three fields are all filled, and not session,
// whose group is empty.
bool Contains(const Bytes& haystack, const std::string& needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) !=
           haystack.end();
}

// Keeps the permission bits only. When stat fails, the test records it and the zeroed struct gives
// mode 0.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

class HostCredentialStore : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    // The two paths lie in different folders because the store refuses a key beside its data.
    // Neither folder exists at the start; the first Add has to make them. Both strings must be
    // declared before store, which is built from them.
    std::string dataPath = (dir / "Library/credentials").string();
    std::string keyPath = (dir / "keys/credentials.key").string();
    CredentialStore store{dataPath, keyPath};
    const CredentialKey session{"com.example.app", "sessionCounter", ""};
    const CredentialKey uuid{"com.example.app", "orviUUIDkey", "PREFIX.com.example.app"};
};

TEST_F(HostCredentialStore, AddFindUpdateDelete) {
    Bytes secret;
    // Neither file exists yet, and that counts as having no items, not as a missing key.
    EXPECT_EQ(store.Find(session, secret), CredentialStatus::NotFound);
    EXPECT_EQ(store.Update(session, B("1")), CredentialStatus::NotFound);
    EXPECT_EQ(store.Delete(session), CredentialStatus::NotFound);

    ASSERT_EQ(store.Add(session, B("41")), CredentialStatus::Ok);
    EXPECT_EQ(store.Add(session, B("99")), CredentialStatus::Duplicate);
    ASSERT_EQ(store.Find(session, secret), CredentialStatus::Ok);
    EXPECT_EQ(secret, B("41"));

    ASSERT_EQ(store.Update(session, B("42")), CredentialStatus::Ok);
    ASSERT_EQ(store.Find(session, secret), CredentialStatus::Ok);
    EXPECT_EQ(secret, B("42"));

    // Store adds when the item is absent and replaces it when present, where Add would answer
    // Duplicate and Update NotFound. The second secret is shorter, so leftovers of the first would
    // show.
    ASSERT_EQ(store.Store(uuid, Bytes{0, 1, 2}), CredentialStatus::Ok);
    ASSERT_EQ(store.Store(uuid, Bytes{3}), CredentialStatus::Ok);
    ASSERT_EQ(store.Find(uuid, secret), CredentialStatus::Ok);
    EXPECT_EQ(secret, Bytes{3});

    ASSERT_EQ(store.Delete(session), CredentialStatus::Ok);
    EXPECT_EQ(store.Find(session, secret), CredentialStatus::NotFound);
    // The variable still held the other item's byte before this Find, so the call must have
    // emptied it.
    EXPECT_TRUE(secret.empty());
    EXPECT_EQ(store.Find(uuid, secret), CredentialStatus::Ok) << "other items stay";
}

TEST_F(HostCredentialStore, ServiceAccountAndGroup_AllTellItemsApart) {
    // Compared with the first key, each of the others differs in exactly one field: the group, the
    // account or the service.
    const CredentialKey keys[] = {
        {"svc", "acct", ""},
        {"svc", "acct", "group"},
        {"svc", "other", ""},
        {"other", "acct", ""},
    };
    // All items are added before any is read. A field left out of the comparison would show as
    // Duplicate here or as another item's number below.
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        ASSERT_EQ(store.Add(keys[i], Bytes{static_cast<std::uint8_t>(i)}), CredentialStatus::Ok)
            << i;
    }
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        Bytes secret;
        ASSERT_EQ(store.Find(keys[i], secret), CredentialStatus::Ok) << i;
        EXPECT_EQ(secret, Bytes{static_cast<std::uint8_t>(i)}) << i;
    }
}

TEST_F(HostCredentialStore, Files_AreEncipheredAndPrivate) {
    const std::string secretText = "very-secret-token-4711";
    ASSERT_EQ(store.Add(uuid, B(secretText)), CredentialStatus::Ok);

    EXPECT_EQ(ModeOf(dataPath), 0600u);
    EXPECT_EQ(ModeOf(keyPath), 0600u);
    EXPECT_EQ(std::filesystem::file_size(keyPath), 32u);

    const Bytes raw = testsupport::ReadFileBytes(dataPath);
    for (const std::string& plain : {secretText, uuid.service, uuid.account, uuid.group}) {
        EXPECT_FALSE(Contains(raw, plain)) << "found in the clear: " << plain;
    }

    // A fresh nonce each write: the same content never gives the same file.
    ASSERT_EQ(store.Update(uuid, B(secretText)), CredentialStatus::Ok);
    EXPECT_NE(testsupport::ReadFileBytes(dataPath), raw);

    // This object shares no memory with the first, so what it finds must come from the files.
    CredentialStore other(dataPath, keyPath);
    Bytes secret;
    ASSERT_EQ(other.Find(uuid, secret), CredentialStatus::Ok)
        << "another store over the same files agrees";
    EXPECT_EQ(secret, B(secretText));
}

TEST_F(HostCredentialStore, WrongKey_IsRefusedAndTheDataLeftAlone) {
    ASSERT_EQ(store.Add(session, B("7")), CredentialStatus::Ok);
    const Bytes before = testsupport::ReadFileBytes(dataPath);

    const std::string otherKey = (dir / "elsewhere/other.key").string();
    CredentialStore wrong(dataPath, otherKey);
    // With items present, a missing key is not made afresh.
    Bytes secret = B("stale");
    // A new key could not open the existing items, and saving under it would lose them, so the
    // store has to stop here.
    EXPECT_EQ(wrong.Find(session, secret), CredentialStatus::KeyUnavailable);
    EXPECT_TRUE(secret.empty());
    EXPECT_EQ(wrong.Store(session, B("8")), CredentialStatus::KeyUnavailable);
    EXPECT_FALSE(std::filesystem::exists(otherKey));

    // The refused calls made no folder, so the test makes it. The key put there is well formed but
    // wrong, which moves the answer from KeyUnavailable to Undecipherable.
    std::filesystem::create_directories(std::filesystem::path(otherKey).parent_path());
    testsupport::WriteFileBytes(otherKey, Bytes(32, 0xAB).data(), 32);
    // Without owner-only permissions the key would be turned down for its mode and deciphering
    // would not be reached.
    std::filesystem::permissions(
        otherKey, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(wrong.Find(session, secret), CredentialStatus::Undecipherable);
    EXPECT_TRUE(secret.empty());
    EXPECT_EQ(wrong.Store(session, B("8")), CredentialStatus::Undecipherable);
    EXPECT_EQ(wrong.Delete(session), CredentialStatus::Undecipherable);
    EXPECT_EQ(testsupport::ReadFileBytes(dataPath), before)
        << "nothing written over data it cannot read";

    ASSERT_EQ(store.Find(session, secret), CredentialStatus::Ok);
    EXPECT_EQ(secret, B("7"));
}

TEST_F(HostCredentialStore, TamperedFile_IsRefusedWhereverTheByteIs) {
    ASSERT_EQ(store.Add(session, B("12345")), CredentialStatus::Ok);
    const Bytes good = testsupport::ReadFileBytes(dataPath);
    // mark and version, nonce, ciphertext, tag
    const std::size_t positions[] = {
        0, 4, 5, 16, 17, good.size() / 2, good.size() - 17, good.size() - 1};
    // The positions take both ends of each part: 0 and 4 for the mark and version, 5 and 16 for
    // the 12-byte nonce, 17 and size - 17 for the ciphertext, and size - 1 for the end of the
    // 16-byte tag.
    for (std::size_t at : positions) {
        // Starts from the good bytes each time, so exactly one bit is wrong per pass.
        Bytes bad = good;
        bad[at] ^= 0x01;
        testsupport::WriteFileBytes(dataPath, bad.data(), bad.size());
        Bytes secret;
        EXPECT_EQ(store.Find(session, secret), CredentialStatus::Undecipherable) << "byte " << at;
        EXPECT_TRUE(secret.empty());
    }
    // An empty file must not pass for a store without items. 20 bytes are fewer than the 17 of the
    // head plus the 16 of the tag, and the last length lacks a single byte.
    for (std::size_t size : {std::size_t{0}, std::size_t{20}, good.size() - 1}) {
        testsupport::WriteFileBytes(dataPath, good.data(), size);
        Bytes secret;
        EXPECT_EQ(store.Find(session, secret), CredentialStatus::Undecipherable)
            << "cut to " << size;
    }
}

TEST_F(HostCredentialStore, KeyFile_MustBePrivateWellFormedAndApartFromTheData) {
    ASSERT_EQ(store.Add(session, B("1")), CredentialStatus::Ok);
    Bytes secret;

    // Turns 0600 into 0640. Taking the bit away again makes the same store work, so the mode is
    // looked at on each call.
    std::filesystem::permissions(keyPath, std::filesystem::perms::group_read,
                                 std::filesystem::perm_options::add);
    EXPECT_EQ(store.Find(session, secret), CredentialStatus::KeyUnavailable)
        << "readable by the group";
    std::filesystem::permissions(keyPath, std::filesystem::perms::group_read,
                                 std::filesystem::perm_options::remove);
    EXPECT_EQ(store.Find(session, secret), CredentialStatus::Ok);

    const Bytes key = testsupport::ReadFileBytes(keyPath);
    // The bytes are right but one is missing, so the length alone must be the reason for the
    // refusal.
    testsupport::WriteFileBytes(keyPath, key.data(), 31);
    EXPECT_EQ(store.Find(session, secret), CredentialStatus::KeyUnavailable) << "a short key";

    CredentialStore beside((dir / "Library/items").string(), (dir / "Library/items.key").string());
    EXPECT_EQ(beside.Add(session, B("1")), CredentialStatus::InvalidArgument);
    EXPECT_FALSE(std::filesystem::exists(dir / "Library/items.key"));
    CredentialStore same(dataPath, dataPath);
    EXPECT_EQ(same.Add(session, B("1")), CredentialStatus::InvalidArgument);
}

TEST_F(HostCredentialStore, TextsThatAreNotUtf8_AreRefused) {
    // The byte 0xFF cannot occur in UTF-8.
    const CredentialKey bad{"svc\xff", "acct", ""};
    EXPECT_EQ(store.Add(bad, B("x")), CredentialStatus::InvalidArgument);
    Bytes secret;
    EXPECT_EQ(store.Find(bad, secret), CredentialStatus::InvalidArgument);
    // The refusal came before anything was written.
    EXPECT_FALSE(std::filesystem::exists(dataPath));
}

}  // namespace
