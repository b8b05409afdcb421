#pragma once
// Events of the networking side on the shared event bus.

#include <cstdint>

namespace NetController {

// Whether the internet can be reached: 1 no connection, 2 available.
struct ConnectionStatusType {
    static constexpr std::uint32_t kNoConnection = 1;
    static constexpr std::uint32_t kConnected = 2;
    std::uint32_t status = kNoConnection;
};

}  // namespace NetController
