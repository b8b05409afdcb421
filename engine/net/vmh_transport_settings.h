#pragma once
// How every transfer of the engine (the session network manager's and the
// older request stack's) may reach servers, for the whole process: https
// only, for the first address and every redirect, with the peer's
// certificate and host name always verified. Read when each transfer is set
// up, so a change applies to the transfers set up afterwards.
//
// Certificate and host-name checks are always on; these settings only say
// whom to trust besides the system and whether plain http is allowed at all.

#include <string>

namespace vmh::Net {

struct TransportSettings {
    // PEM file of certificate authorities trusted in addition to the
    // system's (tests, private deployments); empty: the system's alone.
    std::string trustedCaFile;
    // Off: only https, redirects included. On (tests, the reachability
    // probe): http as well.
    bool allowPlainHttp = false;
};

void SetTransportSettings(const TransportSettings& settings);
TransportSettings GetTransportSettings();

// libcurl's global initialisation with every feature, once per process
// (libcurl's own is not thread-safe).
void InitCurlOnce();
// Sets the current settings' options on a libcurl easy handle (a CURL*):
// protocols, checks, trusted authorities, no signals from worker threads.
// False when libcurl refuses one; the transfer must then not start.
bool ApplyTransportSettings(void* easy);

}  // namespace vmh::Net
