// Fuzzes the reading of the uploader's pending list "cache.bin" as the app's
// folder may hold it after a crash or a damaged write. Reading must never
// crash, throw or hang; the same file reads the same way twice, and every
// entry it keeps names a UUID and an uploadable kind.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/net/orv_user_data_uploader.h"
#include "engine/platform/uni/uni_string.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::ScratchFile("user_data_pending_list_fuzz", "cache.bin");
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    using Uploader = Orvane::OrvUserDataUploader;
    std::vector<Uploader::FileBaseShareInfo> first;
    std::vector<Uploader::FileBaseShareInfo> second;
    const bool kept = Uploader::ReadPendingList(UNI::String(path), first);
    CHECK(Uploader::ReadPendingList(UNI::String(path), second) == kept);
    CHECK(kept == !first.empty());
    CHECK(first.size() == second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        CHECK(first[i].uuid == second[i].uuid && first[i].type == second[i].type &&
              first[i].anonymous == second[i].anonymous);
        CHECK(!first[i].uuid.empty());
        const int type = first[i].type;
        CHECK(type == 1 || type == 2 || type == 3 || type == 7);
    }
    return 0;
}
