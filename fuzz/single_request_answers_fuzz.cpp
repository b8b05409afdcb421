// Fuzzes the reading of the remote-settings and descriptions answers. Reading
// must never crash, throw or hang; an answer reads the same way twice, is
// either read (code 0) or refused as not JSON (code 9, nothing kept).

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/net/orv_single_request_clients.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The request stack hands answers over as NUL-terminated text.
    const std::string answer(reinterpret_cast<const char*>(data), size);
    using Settings = Orvane::OrvRemoteConfigurationManager::Settings;
    using Descriptions = Orvane::OrvLocalizedDescriptionsManager::Descriptions;

    Settings settings;
    Settings again;
    const auto read = Orvane::OrvRemoteConfigurationManager::ReadSettings(answer.c_str(), settings);
    CHECK(Orvane::OrvRemoteConfigurationManager::ReadSettings(answer.c_str(), again) == read);
    CHECK(settings == again);
    CHECK(read == Orvane::NETWORK_ERROR_NONE || read == Orvane::NETWORK_ERROR_NOT_JSON);
    CHECK(read == Orvane::NETWORK_ERROR_NONE || settings.empty());

    Descriptions texts;
    Descriptions textsAgain;
    const auto readTexts =
        Orvane::OrvLocalizedDescriptionsManager::ReadDescriptions(answer.c_str(), texts);
    CHECK(Orvane::OrvLocalizedDescriptionsManager::ReadDescriptions(answer.c_str(), textsAgain) ==
          readTexts);
    CHECK(texts == textsAgain);
    CHECK(readTexts == Orvane::NETWORK_ERROR_NONE || readTexts == Orvane::NETWORK_ERROR_NOT_JSON);
    CHECK(readTexts == Orvane::NETWORK_ERROR_NONE || texts.empty());
    // Both take the answer as a JSON object or not at all.
    CHECK((read == Orvane::NETWORK_ERROR_NONE) == (readTexts == Orvane::NETWORK_ERROR_NONE));
    return 0;
}
