#pragma once
// How the older request stack may reach servers: https only, for the first
// address and every redirect, with the peer's certificate and host name
// always verified. Plain http is a setting for tests and for the
// reachability probe; a further CA to trust besides the system's is a setting
// for tests and private deployments. Both are process-wide and read by every
// transfer when it starts.

#include <mutex>
#include <string>

namespace Orvane {

class OrvTransportPolicy {
public:
    static void SetPlainHttpAllowed(bool allowed);
    static bool IsPlainHttpAllowed();
    // A PEM file of CA certificates trusted in addition to the system's;
    // empty: the system's alone.
    static void SetExtraTrustedCaFile(const std::string& pemPath);
    static std::string GetExtraTrustedCaFile();
};

namespace Detail {

// Serialises libcurl's global initialisation, which is not thread-safe.
extern std::mutex m_curlInitMutex;

// libcurl's global initialisation with every feature, once per process.
void InitCurlOnce();
// Sets the policy's options on an easy handle; false when libcurl refuses
// one (the transfer must then not start).
bool ApplyTransportPolicy(void* easy);

}  // namespace Detail
}  // namespace Orvane
