// Fuzzes the reading of the store's lookup reply. Parsing must never crash
// or throw; an accepted reply gives an update code of the four known ones.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/ui/orvi_update_check.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    const auto release = brisel::ParseStoreReply(reply);
    if (release) {
        const brisel::UpdateCheckInputs inputs{"3.2.0", "16.1.0", std::string("3.2.5"),
                                               std::string("9.0"), std::string("15.0")};
        const std::int64_t code = brisel::DecideUpdate(inputs, *release);
        CHECK(code >= -1 && code <= 2);
    }
    return 0;
}
