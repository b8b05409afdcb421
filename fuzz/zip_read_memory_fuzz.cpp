// Fuzzes the ZIP reader on archives held in memory: opening, listing,
// lookups and extraction into memory must never crash, read past the input
// or hand out a name that leads outside the folder it is extracted into.
// Seeds (fuzz/seeds/zip_read_memory_fuzz) are small archives written with
// Python's zipfile module: stored and deflated entries, folders, a UTF-8
// name with an archive comment, an extended time stamp, a "../" name.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/foundation/zip/orv_archiver.h"
#include "engine/foundation/zip/t_unzip.h"
#include "fuzz/fuzz_check.h"

namespace {

constexpr int kMaxEntries = 64;
constexpr size_t kMaxBytesPerEntry = 8u << 20;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// No drive prefix, no leading separator, no ".." component.
void CheckSafeName(const std::string& name) {
    CHECK(!(name.size() >= 2 && name[1] == ':'));
    CHECK(name.empty() || !IsSeparator(name[0]));
    for (size_t i = 0; i + 1 < name.size(); ++i) {
        if (name[i] != '.' || name[i + 1] != '.') continue;
        const bool starts = i == 0 || IsSeparator(name[i - 1]);
        const bool ends = i + 2 == name.size() || IsSeparator(name[i + 2]);
        CHECK(!(starts && ends));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint32_t length = static_cast<uint32_t>(size);
    TUnzip reader("");
    if (reader.Open(data, length, ZIPFLAGS_MEMORY) == ZIPRES_SUCCESS) {
        ZIPENTRY count;
        CHECK(reader.Get(-1, &count) == ZIPRES_SUCCESS);
        std::vector<char> chunk(4096);
        std::string firstName;
        for (int i = 0; i < count.index && i < kMaxEntries; ++i) {
            ZIPENTRY e;
            if (reader.Get(i, &e) != ZIPRES_SUCCESS) continue;
            CheckSafeName(e.name);
            if (i == 0) firstName = e.name;
            size_t total = 0;
            ZRESULT r = ZIPRES_MORE_DATA;
            while (r == ZIPRES_MORE_DATA && total < kMaxBytesPerEntry) {
                r = reader.Unzip(i, chunk.data(), static_cast<uint32_t>(chunk.size()),
                                 ZIPFLAGS_MEMORY);
                total += chunk.size();
            }
        }
        int index = 0;
        ZIPENTRY found;
        reader.Find(firstName.c_str(), false, &index, &found);
        reader.Close();
    }
    std::vector<UNI::String> names;
    Orvane::OrvArchiver::GetFileList(data, length, names);
    for (const UNI::String& n : names) CheckSafeName(n.cString());
    return 0;
}
