// Fuzzes the reading of the advertising profile's answer. Reading must never
// crash, throw or hang; an answer reads the same way twice; a profile comes
// only with code 0, and always ends in a line feed then.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/net/orv_user_profile_manager.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string answer(reinterpret_cast<const char*>(data), size);
    using Manager = Orvane::OrvUserProfileManager;
    Manager::UserProfile profile;
    Manager::UserProfile again;
    const auto read = Manager::ReadAnswer(200, answer.c_str(), profile);
    CHECK(Manager::ReadAnswer(200, answer.c_str(), again) == read);
    CHECK(profile.profile == again.profile);
    CHECK(read == Orvane::NETWORK_ERROR_NONE || read == Orvane::NETWORK_ERROR_NOT_JSON ||
          read == Orvane::NETWORK_ERROR_TRANSFER);
    if (read == Orvane::NETWORK_ERROR_NONE) {
        const char* text = profile.profile.cString();
        CHECK(profile.profile.size() > 0 && text[profile.profile.size() - 1] == '\n');
    } else {
        CHECK(profile.profile.empty());
    }
    // Any other status reads no body.
    CHECK(Manager::ReadAnswer(401, answer.c_str(), again) ==
              Orvane::NETWORK_ERROR_PROFILE_UNAUTHORIZED &&
          again.profile.empty());
    return 0;
}
