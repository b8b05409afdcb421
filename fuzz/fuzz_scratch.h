#pragma once
// A fuzz target's scratch folder: made once per process under the system's
// temporary folder and removed with everything in it when the process exits
// (libFuzzer ends a timed run with exit(), so nothing is left behind; a crash
// leaves the folder with the input that caused it).

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz {

namespace scratch_internal {
// Plain storage, so that the clean-up at exit never sees a destroyed object.
inline char folder[4096];

inline void Remove() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
}  // namespace scratch_internal

// "<temp>/<target>.XXXXXX", made on the first call; every later call answers
// the same folder whatever the name.
inline const char* ScratchFolder(const char* target) {
    using namespace scratch_internal;
    if (folder[0] == '\0') {
        const std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string(target) + ".XXXXXX")).string();
        if (pattern.size() >= sizeof folder) std::abort();
        pattern.copy(folder, pattern.size());
        if (::mkdtemp(folder) == nullptr) std::abort();
        std::atexit(Remove);
    }
    return folder;
}

// A file of the scratch folder.
inline std::string ScratchFile(const char* target, const char* name) {
    return std::string(ScratchFolder(target)) + "/" + name;
}

}  // namespace fuzz
