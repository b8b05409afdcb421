/*
 * Builds a time request around a caller's 64-bit value and turns a server's answer into Unix
 * seconds; no state is kept here, so the caller must keep that value and pass it back to match the
 * answer.
 */
#include "engine/net/mwc_ntp_packet.h"

namespace mwc::ntp {

namespace {

constexpr std::uint8_t kClientRequestHeader = 0x1B;  // leap 0, version 3, mode 3
constexpr std::uint8_t kServerMode = 4;
constexpr std::uint8_t kUnsynchronisedLeap = 3;
constexpr std::size_t kOriginateOffset = 24;
constexpr std::size_t kTransmitOffset = 40;
constexpr std::int64_t kEra1Threshold = std::int64_t{1} << 31;
constexpr std::int64_t kEraSeconds = std::int64_t{1} << 32;

// At most 8 bytes fit; with more, the first ones are shifted out.
std::uint64_t ReadBigEndian(const std::uint8_t* data, std::size_t bytes) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < bytes; ++i) value = (value << 8) | data[i];
    return value;
}

}  // namespace

std::array<std::uint8_t, kPacketBytes> MakeRequest(std::uint64_t transmit) {
    std::array<std::uint8_t, kPacketBytes> packet{};
    packet[0] = kClientRequestHeader;
    for (std::size_t i = 0; i < 8; ++i) {
        // Most significant byte first: i = 0 shifts by 56 into byte 40, i = 7 by 0 into byte 47.
        packet[kTransmitOffset + i] = static_cast<std::uint8_t>(transmit >> (56 - 8 * i));
    }
    return packet;
}

std::optional<std::int64_t> ReadReply(const std::uint8_t* data, std::size_t size,
                                      std::uint64_t originate) {
    if (data == nullptr || size < kPacketBytes) return std::nullopt;
    const std::uint8_t leap = data[0] >> 6;
    const std::uint8_t mode = data[0] & 0x07;
    const std::uint8_t stratum = data[1];
    if (mode != kServerMode || leap == kUnsynchronisedLeap) return std::nullopt;
    // Stratum 0 marks a kiss-o'-death message, which carries no usable time.
    if (stratum < 1 || stratum > 15) return std::nullopt;
    if (ReadBigEndian(data + kOriginateOffset, 8) != originate) return std::nullopt;
    // The fraction in the next four bytes is dropped, so the result is rounded down.
    auto seconds = static_cast<std::int64_t>(ReadBigEndian(data + kTransmitOffset, 4));
    // The 32-bit seconds wrap on 2036-02-07: a value with the top bit clear
    // lies after that (the era rule of RFC 4330), not before 1970.
    if (seconds < kEra1Threshold) seconds += kEraSeconds;
    // A field of 0 became 4294967296 and gives 2085978496; 2147483648 gives -61505152, refused
    // below.
    const std::int64_t unixSeconds = seconds - kUnixEpochNtpSeconds;
    if (unixSeconds < 0) return std::nullopt;  // 1968 or 1969
    return unixSeconds;
}

}  // namespace mwc::ntp
