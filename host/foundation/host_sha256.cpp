#include "host/foundation/host_sha256.h"

#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>

namespace host {

Sha256Digest Sha256(const void* data, std::size_t size) {
    Sha256Digest digest{};
    unsigned int written = 0;
    // A null pointer with no bytes is the empty message, which the library
    // takes only as a valid pointer.
    static const unsigned char kNothing = 0;
    const void* from = size == 0 ? &kNothing : data;
    if (EVP_Digest(from, size, digest.data(), &written, EVP_sha256(), nullptr) != 1 ||
        written != digest.size()) {
        // Only an allocation failure inside the library gets here; a wrong
        // digest would silently break every key made from it.
        std::fputs("SHA-256 digest failed\n", stderr);
        std::abort();
    }
    return digest;
}

std::string Sha256Hex(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    const Sha256Digest digest = Sha256(bytes);
    std::string out;
    out.reserve(64);
    for (std::uint8_t b : digest) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

}  // namespace host
