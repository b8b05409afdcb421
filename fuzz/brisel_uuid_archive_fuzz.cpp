// Fuzzes the decoding of the device identifier's archive (the credential
// item and UUID.archive). Decoding must never crash; a decoded identifier
// keeps at most ten old identifiers, starts unconfirmed, and archives back to
// bytes that decode to the same identifier.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/shell/orvi_uuid.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    const auto identifier = brisel::OrviUUID::Decode(bytes);
    if (identifier == nullptr) return 0;
    CHECK(identifier->oldUUIDs.size() <= brisel::OrviUUID::kMaxOldUUIDs);
    CHECK(!identifier->validity);
    const auto again = brisel::OrviUUID::Decode(host::Archiver().ArchiveObject(*identifier));
    CHECK(again != nullptr);
    CHECK(again->currentUUID == identifier->currentUUID && again->type == identifier->type &&
          again->oldUUIDs == identifier->oldUUIDs);
    return 0;
}
