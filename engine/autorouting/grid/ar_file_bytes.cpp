/*
 * Reads a whole file into memory under a size limit and replaces files atomically; a failed read
 * leaves the output empty.
 */
#include "engine/autorouting/grid/ar_file_bytes.h"

#include <cstdio>
#include <memory>

#include "host/store/host_atomic_file.h"

namespace Orvane::ARFileBytes {

bool ReadFile(const char* path, size_t maxBytes, std::vector<uint8_t>& bytes) {
    bytes.clear();
    if (path == nullptr) {
        return false;
    }
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path, "rb"), &std::fclose);
    if (!file) {
        return false;
    }
    uint8_t chunk[16384];
    for (;;) {
        const size_t n = std::fread(chunk, 1, sizeof chunk, file.get());
        if (n > 0) {
            // Tested before appending, so the buffer never exceeds the limit; exactly maxBytes is
            // accepted.
            if (bytes.size() + n > maxBytes) {
                bytes.clear();
                return false;
            }
            bytes.insert(bytes.end(), chunk, chunk + n);
        }
        if (n < sizeof chunk) {
            break;
        }
    }
    // A short read ends the loop at end of file and on errors alike, so ferror must separate them.
    if (std::ferror(file.get()) != 0) {
        bytes.clear();
        return false;
    }
    return true;
}

bool WriteFile(const char* path, const std::string& bytes) {
    return path != nullptr && *path != 0 && host::ReplaceFileAtomically(path, bytes);
}

}  // namespace Orvane::ARFileBytes
