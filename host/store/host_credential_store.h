#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// Stored credentials (our stand-in for the platform keychain): secret byte
// items found by service, account and access group. All items live in one
// file of mode 0600, enciphered and authenticated with AES-256-GCM under a
// 32-byte key that is kept in a separate key file, in another folder, whose
// path the app gives. Secrets are never logged or printed.
//
// The key file is made (mode 0600, from the system's random source) by the
// first write when neither it nor the data file exists. A key file that is
// missing while items exist, has the wrong size or can be read by group or
// others is refused, as is a data file that does not decipher under the key
// (a wrong key or an altered file): nothing is returned from it and nothing
// is written over it.
//
// Safe to use from several threads of one process; every operation reads
// the file afresh, so separate store objects over the same files agree.

namespace host {

struct CredentialKey {
    std::string service;
    std::string account;
    std::string group;  // the access group; items of different groups are distinct
};

enum class CredentialStatus : std::uint8_t {
    Ok,
    NotFound,         // no item with that service, account and group
    Duplicate,        // Add of an item that exists
    KeyUnavailable,   // the key file is missing (with items present), unreadable, exposed or
                      // malformed
    Undecipherable,   // the data file does not decipher or parse: a wrong key or an altered file
    IoError,          // a file could not be read or written
    InvalidArgument,  // key file beside the data file, or a text that is not UTF-8
};

class CredentialStore {
public:
    // The folders of both files must exist or be creatable. keyPath must not
    // lie in the folder of dataPath.
    CredentialStore(std::string dataPath, std::string keyPath);

    // Adds an item; Duplicate when one with that key exists.
    CredentialStatus Add(const CredentialKey& key, const std::vector<std::uint8_t>& secret);
    // Replaces the secret of an existing item; NotFound otherwise.
    CredentialStatus Update(const CredentialKey& key, const std::vector<std::uint8_t>& secret);
    // Adds the item or replaces its secret.
    CredentialStatus Store(const CredentialKey& key, const std::vector<std::uint8_t>& secret);
    // The secret of the item; secret is emptied on any other answer than Ok.
    CredentialStatus Find(const CredentialKey& key, std::vector<std::uint8_t>& secret) const;
    CredentialStatus Delete(const CredentialKey& key);

    const std::string& dataPath() const { return dataPath_; }

private:
    enum class Change { Add, Update, Store, Delete };
    CredentialStatus Modify(const CredentialKey& key, const std::vector<std::uint8_t>* secret,
                            Change change);

    std::string dataPath_;
    std::string keyPath_;
    mutable std::mutex mutex_;
};

}  // namespace host
