// The account service's answers on arbitrary text: registration, tokens
// with an expiry text, tokens as a JSON string (their expiry from the
// token's own claim) and the profile must neither crash nor throw on a date
// outside the engine's range, and leave their outputs alone when they fail.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/account/vmh_user_profile_network_service.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Service = vmh::UserProfileNetworkService;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const UNI::String marker("untouched");
    UNI::String token = marker;
    if (!Service::ReadAppTokenAnswer(text, token)) CHECK(token == marker);
    Velmarsh::UTL::DateTime expiry(static_cast<unsigned long>(1));
    const Velmarsh::UTL::DateTime before = expiry;
    token = marker;
    if (!Service::ReadTokenWithExpiration(text, token, expiry)) {
        CHECK(token == marker && expiry == before);
    }
    token = marker;
    expiry = before;
    if (!Service::ReadTokenText(text, token, expiry)) CHECK(token == marker && expiry == before);
    vmh::sUserProfileResource profile;
    profile.email = marker;
    if (!Service::ReadProfile(text, profile)) CHECK(profile.email == marker);
    return 0;
}
