#pragma once
// How the session network manager's transfers may reach servers, for the
// whole process. Read when each transfer is set up, so a change applies to
// the transfers set up afterwards.
//
// Certificate and host-name checks are always on; these settings only say
// whom to trust and whether plain http is allowed at all.

#include <string>

namespace vmh::Net {

struct TransportSettings {
    // PEM file of the certificate authorities to trust instead of the
    // system's; empty: the system's store.
    std::string trustedCaFile;
    // Off: only https, redirects included. On (tests, the reachability
    // probe): http as well.
    bool allowPlainHttp = false;
};

void SetTransportSettings(const TransportSettings& settings);
TransportSettings GetTransportSettings();

}  // namespace vmh::Net
