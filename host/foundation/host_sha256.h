#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// SHA-256 digests, for keys made from addresses and for checking downloads.

namespace host {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest Sha256(const void* data, std::size_t size);
inline Sha256Digest Sha256(std::string_view bytes) { return Sha256(bytes.data(), bytes.size()); }

// The digest as 64 lower-case hexadecimal digits, two per byte.
std::string Sha256Hex(std::string_view bytes);

}  // namespace host
