// Wildcard matching of the directory search, fed arbitrary names and
// patterns: the input is the name, a zero byte, then the pattern. Names are
// cut to what a directory entry holds.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/storage/ufs/ufs_search.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    std::string name = input.substr(0, split);
    std::string pattern = split == std::string::npos ? std::string() : input.substr(split + 1);
    if (name.size() > 255) name.resize(255);
    // The pattern ends at its first zero byte, as a C text does.
    pattern = pattern.c_str();
    const int match = ufs_check_match(name.c_str(), pattern.c_str());
    if (match != 0 && match != 1) __builtin_trap();
    // Every name matches "*" and the empty pattern; a name matches itself
    // when it holds no wildcard or separator.
    if (ufs_check_match(name.c_str(), "*") != 1 || ufs_check_match(name.c_str(), "") != 1)
        __builtin_trap();
    if (name.find_first_of("*?|") == std::string::npos &&
        ufs_check_match(name.c_str(), name.c_str()) != 1) {
        __builtin_trap();
    }
    return 0;
}
