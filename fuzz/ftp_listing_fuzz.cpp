// Fuzzes the FTP and SFTP listing reader with arbitrary listing text, as a
// server sends it. The reader must never crash; a failed read leaves no
// entries; every entry read has a non-negative size, nine permission
// letters, a name without a line end, and the folders come first.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/orv_ftp_listing.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<Orvane::S_FILE_INFO> entries(1);
    const bool read = Orvane::ParseListingResponse(text, 2026, entries);
    if (text.empty()) {
        CHECK(read && entries.size() == 1);
        return 0;
    }
    if (!read) {
        CHECK(entries.empty());
        return 0;
    }
    bool folders = true;
    for (const Orvane::S_FILE_INFO& entry : entries) {
        CHECK(entry.fileSize >= 0);
        CHECK(entry.permissions.size() == 9);
        const std::string name(entry.fileName.cString(), entry.fileName.size());
        CHECK(!name.empty());
        CHECK(name.find('\n') == std::string::npos);
        CHECK(name != "." && name != "..");
        if (!entry.isDirectory) folders = false;
        CHECK(folders || !entry.isDirectory);
    }
    return 0;
}
