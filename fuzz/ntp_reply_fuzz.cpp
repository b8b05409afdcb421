// Fuzzes the time client's reading of a server reply. The first eight bytes
// are the originate stamp the client sent, the rest the datagram. Reading
// must never crash; a believed reply is a whole packet in server mode,
// echoing the stamp, and gives a time after 1970 whatever the fraction.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/net/mwc_ntp_packet.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8) return 0;
    std::uint64_t originate = 0;
    for (std::size_t i = 0; i < 8; ++i) originate = (originate << 8) | data[i];
    const std::vector<std::uint8_t> reply(data + 8, data + size);
    const auto seconds = mwc::ntp::ReadReply(reply.data(), reply.size(), originate);
    if (!seconds) return 0;
    CHECK(reply.size() >= mwc::ntp::kPacketBytes);
    CHECK((reply[0] & 0x07) == 4);
    CHECK((reply[0] >> 6) != 3);
    CHECK(reply[1] >= 1 && reply[1] <= 15);
    CHECK(*seconds >= 0);
    // The fraction of the second changes nothing.
    std::vector<std::uint8_t> other(reply);
    for (std::size_t i = 44; i < 48; ++i) other[i] ^= 0xFF;
    CHECK(mwc::ntp::ReadReply(other.data(), other.size(), originate) == seconds);
    // Another stamp is not believed.
    CHECK(!mwc::ntp::ReadReply(reply.data(), reply.size(), originate + 1));
    return 0;
}
