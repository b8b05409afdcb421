#pragma once
// IPv4 addresses and endpoints of the socket layer, in host byte order. The
// socket calls convert them to network order on the way out and back on the
// way in; nothing here resolves names.

#include <cstdint>

#include "engine/platform/uni/uni_string.h"

namespace Orvane::Net {

// One IPv4 address: a.b.c.d is a * 2^24 + b * 2^16 + c * 2^8 + d.
class OrvIP {
public:
    explicit OrvIP(std::uint32_t value = 0) : mValue(value) {}
    // Dotted decimal text; text that is not an IPv4 address gives
    // 255.255.255.255.
    explicit OrvIP(const UNI::String& text);
    explicit OrvIP(const char* text);

    std::uint32_t Get() const { return mValue; }
    UNI::String GetStr() const;

    bool operator==(const OrvIP&) const = default;

private:
    std::uint32_t mValue;
};

// An endpoint: address and port, both in host byte order.
struct OrvNetworkAddress {
    std::uint32_t ip = 0;
    std::uint16_t port = 0;

    // 0.0.0.0 port 0.
    static const OrvNetworkAddress INVALID_ADDRESS;

    bool operator==(const OrvNetworkAddress&) const = default;
    auto operator<=>(const OrvNetworkAddress&) const = default;
};

enum ESocketType : std::int32_t {
    SOCKET_STREAM = 0,
    SOCKET_DATAGRAM = 1,
};

}  // namespace Orvane::Net
