#include "engine/net/orv_network_address.h"

#include <arpa/inet.h>

#include <string>

namespace Orvane::Net {

namespace {

std::uint32_t FromText(const char* text) {
    in_addr address{};
    if (text == nullptr || ::inet_pton(AF_INET, text, &address) != 1) return 0xFFFFFFFFu;
    return ntohl(address.s_addr);
}

}  // namespace

const OrvNetworkAddress OrvNetworkAddress::INVALID_ADDRESS{};

OrvIP::OrvIP(const UNI::String& text) : mValue(FromText(text.toUtf8().c_str())) {}

OrvIP::OrvIP(const char* text) : mValue(FromText(text)) {}

UNI::String OrvIP::GetStr() const {
    in_addr address{};
    address.s_addr = htonl(mValue);
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &address, text, sizeof text);
    return UNI::String(std::string(text));
}

}  // namespace Orvane::Net
