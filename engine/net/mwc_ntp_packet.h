#pragma once
// The 48-byte packet of the simple network time protocol (version 3), as the
// trusted-time client sends and reads it. Fields are big-endian; timestamps
// are 32 bits of seconds since 1900-01-01 followed by 32 bits of fraction.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace mwc::ntp {

inline constexpr std::size_t kPacketBytes = 48;
// Seconds from 1900-01-01 to 1970-01-01.
inline constexpr std::int64_t kUnixEpochNtpSeconds = 2208988800;

// A client request (leap 0, version 3, mode 3) carrying `transmit` as its
// transmit timestamp, which a server echoes as the reply's originate
// timestamp: a random value makes a forged or stale reply show.
std::array<std::uint8_t, kPacketBytes> MakeRequest(std::uint64_t transmit);

// The reply's transmit time in whole seconds since the Unix epoch (fraction
// dropped), or nothing when the datagram is no usable answer to the request
// that carried `originate`: shorter than 48 bytes, not a server reply
// (mode 4), a stratum outside 1 to 15 (0 is a refusal), an unsynchronised
// clock (leap indicator 3), another originate timestamp, or a time before
// 1970. Seconds with the top bit clear count from 2036-02-07, where the
// 32-bit count wraps.
std::optional<std::int64_t> ReadReply(const std::uint8_t* data, std::size_t size,
                                      std::uint64_t originate);

}  // namespace mwc::ntp
