/*
 * Keeps a set of secret byte items in one AES-256-GCM file, under a key held in a separate key
 * file. Each operation takes the store's mutex and calls Load, which reads the data file, fetches
 * the key, and passes the bytes through Open and Parse. Find copies one secret out of the result.
 * The four changing calls meet in Modify, which edits the decoded list, then runs Serialize and
 * Seal and replaces the whole file. An unset key after a successful Load means that no data file
 * exists yet, and Modify relies on this to decide whether a key must be found or made.
 */
#include "host/store/host_credential_store.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "host/archive/host_byte_codec.h"
#include "host/store/host_atomic_file.h"

namespace host {

namespace {

constexpr char kMagic[4] = {'Q', 'C', 'R', 'D'};
// Open accepts this number alone, so a change of layout needs a new one, and files written before
// the change are then refused unless Open learns to read both.
constexpr std::uint8_t kVersion = 1;
constexpr std::size_t kKeySize = 32;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
// Five bytes. This is both the offset of the nonce and the length of the data that is
// authenticated without being enciphered, so Seal and Open must use the same value.
constexpr std::size_t kHeaderSize = sizeof kMagic + 1;
// Far above any real set of credentials; keeps lengths within the cipher
// interface's int.
constexpr std::size_t kMaxFileSize = 64u << 20;
constexpr mode_t kPrivateFileMode = 0600;

using Key = std::array<std::uint8_t, kKeySize>;

// Plaintext and keys are wiped before their memory is given back.
struct Wiped {
    // Takes the address and size once, so the buffer must already have its final size and must not
    // be resized or moved afterwards. Declare the guard after its buffer: locals are destroyed in
    // reverse order, and the wipe has to run while the memory is still owned.
    explicit Wiped(void* p, std::size_t n) : data(p), size(n) {}
    ~Wiped() {
        if (size > 0) OPENSSL_cleanse(data, size);
    }
    void* data;
    std::size_t size;
};

struct Item {
    CredentialKey key;
    std::vector<std::uint8_t> secret;
};

// Wipes the secrets on every way out of a function, early returns included. Declaring a destructor
// leaves the type without an implicit move constructor, so handing it on by value could duplicate
// secrets; the helpers take it by reference.
struct Items {
    std::vector<Item> list;
    ~Items() {
        for (auto& item : list) {
            if (!item.secret.empty()) OPENSSL_cleanse(item.secret.data(), item.secret.size());
        }
    }
};

// Compares exact bytes in all three parts, with no folding of case or Unicode forms. An empty
// group is a value like any other and does not act as a wildcard.
bool SameKey(const CredentialKey& a, const CredentialKey& b) {
    return a.service == b.service && a.account == b.account && a.group == b.group;
}

// For example, "keys/a.bin" gives "keys", "a.bin" gives "." and "/a.bin" gives "/". The last case
// is separate because cutting at position 0 would leave an empty path.
std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The folder's canonical path when it exists, else the text as given.
std::string CanonicalFolder(const std::string& path) {
    const std::string folder = FolderOf(path);
    // With a null second argument realpath allocates the result, so it is copied into a string and
    // released with free.
    char* real = ::realpath(folder.c_str(), nullptr);
    if (real == nullptr) return folder;
    std::string result = real;
    std::free(real);
    return result;
}

// Uses lstat so that a symbolic link counts as present even when its target is gone. Modify then
// tries to read the key and reports a failure, where following the link would make it create a new
// key.
bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

CredentialStatus ReadKey(const std::string& keyPath, Key& key) {
    std::string bytes;
    const bool read = ReadWholeFile(keyPath, bytes);
    // Placed before the first return, so that a key file of the wrong size or mode is wiped from
    // memory too.
    Wiped wipeBytes(bytes.data(), bytes.size());
    if (!read) return CredentialStatus::KeyUnavailable;
    struct stat info {};
    // Any permission bit for group or others refuses the key: 0640 & 077 leaves 040, while 0600 &
    // 077 leaves 0. The size test also guards the fixed-length copy below.
    if (::stat(keyPath.c_str(), &info) != 0 || (info.st_mode & 077) != 0 ||
        bytes.size() != kKeySize) {
        return CredentialStatus::KeyUnavailable;
    }
    std::memcpy(key.data(), bytes.data(), kKeySize);
    return CredentialStatus::Ok;
}

// The key is on disk before Modify writes any data under it. Should the data write then fail, the
// next write finds this key file and uses it again.
CredentialStatus MakeKey(const std::string& keyPath, Key& key) {
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1)
        return CredentialStatus::KeyUnavailable;
    const std::string_view bytes(reinterpret_cast<const char*>(key.data()), key.size());
    if (!CreateFolders(FolderOf(keyPath))) return CredentialStatus::IoError;
    return WriteFileAtomically(keyPath, bytes, kPrivateFileMode) ? CredentialStatus::Ok
                                                                 : CredentialStatus::IoError;
}

// Writes the item count, then service, account, group and secret for each item. Parse reads the
// same fields in the same order, so the two must change together.
std::vector<std::uint8_t> Serialize(const Items& items) {
    ByteWriter out;
    out.U32(static_cast<std::uint32_t>(items.list.size()));
    for (const auto& item : items.list) {
        out.Blob(item.key.service);
        out.Blob(item.key.account);
        out.Blob(item.key.group);
        out.Blob(item.secret);
    }
    return out.Take();
}

bool Parse(const std::uint8_t* data, std::size_t size, Items& items) {
    ByteReader in(data, size);
    std::uint32_t count;
    // A count larger than the number of bytes left cannot be true, so a count of 500 with 40 bytes
    // remaining is refused before the loop starts.
    if (!in.U32(count) || count > in.remaining()) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        Item item;
        if (!in.Text(item.key.service) || !in.Text(item.key.account) || !in.Text(item.key.group) ||
            !in.Blob(item.secret)) {
            return false;
        }
        items.list.push_back(std::move(item));
    }
    // Left-over bytes make the whole set invalid. On false, items may already hold some entries,
    // and callers must not use them.
    return in.AtEnd();
}

// Sole owner of the OpenSSL context; copying is deleted because two owners would free it twice.
// Allocation can fail, so users test get() for null first.
class CipherContext {
public:
    CipherContext() : ctx_(EVP_CIPHER_CTX_new()) {}
    ~CipherContext() { EVP_CIPHER_CTX_free(ctx_); }
    CipherContext(const CipherContext&) = delete;
    CipherContext& operator=(const CipherContext&) = delete;
    EVP_CIPHER_CTX* get() const { return ctx_; }

private:
    EVP_CIPHER_CTX* ctx_;
};

// magic, version, nonce, ciphertext, tag; the magic and version are
// authenticated too.
bool Seal(const Key& key, const std::vector<std::uint8_t>& plain, std::vector<std::uint8_t>& out) {
    if (plain.size() > kMaxFileSize) return false;
    // Drawn afresh for every write: GCM loses both secrecy and authentication when a nonce is
    // repeated under the same key.
    std::array<std::uint8_t, kNonceSize> nonce{};
    if (RAND_bytes(nonce.data(), static_cast<int>(nonce.size())) != 1) return false;
    out.assign(kMagic, kMagic + sizeof kMagic);
    out.push_back(kVersion);
    out.insert(out.end(), nonce.begin(), nonce.end());
    const std::size_t cipherAt = out.size();
    // Sized once for ciphertext and tag, as GCM ciphertext is as long as its plaintext. For 100
    // bytes of plaintext, the ciphertext starts at 17, the tag at 117, and the file is 133 bytes
    // long.
    out.resize(cipherAt + plain.size() + kTagSize);

    CipherContext ctx;
    int length = 0;
    int final = 0;
    // The order matters: cipher, nonce length, then key and nonce. The update with a null output
    // feeds the header in as authenticated data and must precede the plaintext. The tag can be
    // fetched only after the final call. The chain stops at the first failure, so length is set
    // before it is used as an offset.
    const bool ok =
        ctx.get() != nullptr &&
        EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize),
                            nullptr) == 1 &&
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), nonce.data()) == 1 &&
        EVP_EncryptUpdate(ctx.get(), nullptr, &length, out.data(), static_cast<int>(kHeaderSize)) ==
            1 &&
        EVP_EncryptUpdate(ctx.get(), out.data() + cipherAt, &length, plain.data(),
                          static_cast<int>(plain.size())) == 1 &&
        EVP_EncryptFinal_ex(ctx.get(), out.data() + cipherAt + length, &final) == 1 &&
        static_cast<std::size_t>(length + final) == plain.size() &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize),
                            out.data() + cipherAt + plain.size()) == 1;
    return ok;
}

bool Open(const Key& key, const std::string& file, std::vector<std::uint8_t>& plain) {
    // The least size is 5 + 12 + 16 = 33 bytes. Testing it first keeps the magic and version reads
    // in bounds and stops the subtraction for cipherSize from wrapping.
    if (file.size() < kHeaderSize + kNonceSize + kTagSize || file.size() > kMaxFileSize ||
        std::memcmp(file.data(), kMagic, sizeof kMagic) != 0 ||
        static_cast<std::uint8_t>(file[sizeof kMagic]) != kVersion) {
        return false;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.data());
    const std::uint8_t* nonce = bytes + kHeaderSize;
    const std::uint8_t* cipher = nonce + kNonceSize;
    const std::size_t cipherSize = file.size() - kHeaderSize - kNonceSize - kTagSize;
    std::array<std::uint8_t, kTagSize> tag{};
    std::memcpy(tag.data(), cipher + cipherSize, kTagSize);
    plain.assign(cipherSize, 0);

    CipherContext ctx;
    int length = 0;
    int final = 0;
    // Mirrors Seal, except that the expected tag is set before the final call, since that call
    // does the comparison. Until it succeeds, the bytes in plain are unverified.
    const bool ok =
        ctx.get() != nullptr &&
        EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize),
                            nullptr) == 1 &&
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), nonce) == 1 &&
        EVP_DecryptUpdate(ctx.get(), nullptr, &length, bytes, static_cast<int>(kHeaderSize)) == 1 &&
        EVP_DecryptUpdate(ctx.get(), plain.data(), &length, cipher, static_cast<int>(cipherSize)) ==
            1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize),
                            tag.data()) == 1 &&
        EVP_DecryptFinal_ex(ctx.get(), plain.data() + length, &final) == 1;
    if (!ok) {
        // Unauthenticated plaintext is never handed on.
        if (!plain.empty()) OPENSSL_cleanse(plain.data(), plain.size());
        plain.clear();
    }
    return ok;
}

bool ValidKey(const CredentialKey& key) {
    return IsValidUtf8(key.service) && IsValidUtf8(key.account) && IsValidUtf8(key.group);
}

// Reads and deciphers every item. With no data file the set is empty and no
// key is needed; key is then left unset.
CredentialStatus Load(const std::string& dataPath, const std::string& keyPath,
                      std::optional<Key>& key, Items& items) {
    std::string file;
    if (!ReadWholeFile(dataPath, file)) {
        // Depends on errno as ReadWholeFile left it, so no other call may come between. Only a
        // missing file counts as an empty store; treating other errors so would let the next write
        // replace existing items.
        return errno == ENOENT ? CredentialStatus::Ok : CredentialStatus::IoError;
    }
    key.emplace();
    const CredentialStatus keyStatus = ReadKey(keyPath, *key);
    if (keyStatus != CredentialStatus::Ok) return keyStatus;
    std::vector<std::uint8_t> plain;
    if (!Open(*key, file, plain)) return CredentialStatus::Undecipherable;
    Wiped wipePlain(plain.data(), plain.size());
    return Parse(plain.data(), plain.size(), items) ? CredentialStatus::Ok
                                                    : CredentialStatus::Undecipherable;
}

}  // namespace

CredentialStore::CredentialStore(std::string dataPath, std::string keyPath)
    : dataPath_(std::move(dataPath)), keyPath_(std::move(keyPath)) {}

CredentialStatus CredentialStore::Find(const CredentialKey& key,
                                       std::vector<std::uint8_t>& secret) const {
    secret.clear();
    if (!ValidKey(key)) return CredentialStatus::InvalidArgument;
    std::lock_guard<std::mutex> lock(mutex_);
    std::optional<Key> cipherKey;
    Items items;
    const CredentialStatus status = Load(dataPath_, keyPath_, cipherKey, items);
    // The key has done its work once Load returns, so it is wiped before the status is looked at,
    // whatever the outcome.
    if (cipherKey) OPENSSL_cleanse(cipherKey->data(), cipherKey->size());
    if (status != CredentialStatus::Ok) return status;
    for (const auto& item : items.list) {
        if (SameKey(item.key, key)) {
            secret = item.secret;
            return CredentialStatus::Ok;
        }
    }
    return CredentialStatus::NotFound;
}

CredentialStatus CredentialStore::Add(const CredentialKey& key,
                                      const std::vector<std::uint8_t>& secret) {
    return Modify(key, &secret, Change::Add);
}

CredentialStatus CredentialStore::Update(const CredentialKey& key,
                                         const std::vector<std::uint8_t>& secret) {
    return Modify(key, &secret, Change::Update);
}

CredentialStatus CredentialStore::Store(const CredentialKey& key,
                                        const std::vector<std::uint8_t>& secret) {
    return Modify(key, &secret, Change::Store);
}

CredentialStatus CredentialStore::Delete(const CredentialKey& key) {
    return Modify(key, nullptr, Change::Delete);
}

// Reads the whole set, changes one item and writes the whole set back, under one lock so that two
// threads on this store cannot lose each other's change. secret is null for Delete alone, and that
// case never dereferences it.
CredentialStatus CredentialStore::Modify(const CredentialKey& key,
                                         const std::vector<std::uint8_t>* secret, Change change) {
    if (!ValidKey(key)) return CredentialStatus::InvalidArgument;
    // A key beside its data would be taken along by any copy or backup of
    // the folder, which defeats the encipherment.
    if (keyPath_ == dataPath_ || CanonicalFolder(keyPath_) == CanonicalFolder(dataPath_)) {
        return CredentialStatus::InvalidArgument;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    std::optional<Key> cipherKey;
    Items items;
    // Holds a reference to the optional because the key appears only later, from Load or from the
    // branch that finds or makes one. It covers every return after this point.
    struct KeyWipe {
        std::optional<Key>& key;
        ~KeyWipe() {
            if (key) OPENSSL_cleanse(key->data(), key->size());
        }
    } keyWipe{cipherKey};

    CredentialStatus status = Load(dataPath_, keyPath_, cipherKey, items);
    // Leaving here on any failure is what keeps a file that cannot be deciphered from being
    // overwritten.
    if (status != CredentialStatus::Ok) return status;

    // Valid only until the list changes: push_back and erase may invalidate it, so each case below
    // uses it beforehand.
    auto found = items.list.end();
    for (auto it = items.list.begin(); it != items.list.end(); ++it) {
        if (SameKey(it->key, key)) {
            found = it;
            break;
        }
    }
    switch (change) {
        case Change::Add:
            if (found != items.list.end()) return CredentialStatus::Duplicate;
            items.list.push_back({key, *secret});
            break;
        case Change::Update:
            if (found == items.list.end()) return CredentialStatus::NotFound;
            found->secret = *secret;
            break;
        case Change::Store:
            if (found == items.list.end()) {
                items.list.push_back({key, *secret});
            } else {
                found->secret = *secret;
            }
            break;
        case Change::Delete:
            if (found == items.list.end()) return CredentialStatus::NotFound;
            OPENSSL_cleanse(found->secret.data(), found->secret.size());
            items.list.erase(found);
            break;
    }

    // Only Add and Store get this far without a key: with no data file the list is empty, so
    // Update and Delete have already returned NotFound and create no files.
    if (!cipherKey) {
        // No data file yet: use the key file when there is one, else make it.
        cipherKey.emplace();
        status = Exists(keyPath_) ? ReadKey(keyPath_, *cipherKey) : MakeKey(keyPath_, *cipherKey);
        if (status != CredentialStatus::Ok) return status;
    }
    std::vector<std::uint8_t> plain = Serialize(items);
    Wiped wipePlain(plain.data(), plain.size());
    std::vector<std::uint8_t> sealed;
    if (!Seal(*cipherKey, plain, sealed)) return CredentialStatus::IoError;
    const std::string_view bytes(reinterpret_cast<const char*>(sealed.data()), sealed.size());
    if (!CreateFolders(FolderOf(dataPath_))) return CredentialStatus::IoError;
    return WriteFileAtomically(dataPath_, bytes, kPrivateFileMode) ? CredentialStatus::Ok
                                                                   : CredentialStatus::IoError;
}

}  // namespace host
