#pragma once
// The two outside forms of the remote configuration: the main server's
// answer and the enciphered cache file. Both read untrusted bytes and never
// throw.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace mwc::remote_config {

using Values = std::map<std::string, std::string>;

// The pairs of the answer's array "settings_list", a key's first pair kept;
// a missing list is an empty one. Elements whose "key" or "value" is not a
// JSON string of well-formed UTF-8 are skipped. Nothing when the body is not JSON or its root is
// not an object.
std::optional<Values> ParseAnswer(const std::string& body);

// The cache cipher: AES-256-CBC with PKCS #7 padding, the key the first 32
// bytes of its text and the initialisation vector the first 16 bytes of
// its text, taken as they stand (neither is Base64-decoded).
struct CacheCipher {
    std::string keyText;
    std::string ivText;
    // Both texts long enough.
    bool Usable() const { return keyText.size() >= 32 && ivText.size() >= 16; }
};

// The cipher text of the values as a JSON object of strings, one member per
// line; nothing when the cipher is unusable or fails.
std::optional<std::vector<std::uint8_t>> WriteCache(const Values& values,
                                                    const CacheCipher& cipher);
// The values of a cache file; nothing when it does not decipher with this
// cipher (another key shows as a padding error), is not JSON or its root is
// not an object. Members that are not strings of well-formed UTF-8 are
// skipped.
std::optional<Values> ReadCache(const std::vector<std::uint8_t>& bytes, const CacheCipher& cipher);

}  // namespace mwc::remote_config
