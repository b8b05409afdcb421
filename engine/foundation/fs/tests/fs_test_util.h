#pragma once
// Small helpers shared by the file-class tests: paths as the engine takes them,
// and whole files read and written in one call.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/platform/uni/uni_string.h"

namespace fs_test {

// A path as the engine takes it.
inline UNI::String U(const std::filesystem::path& p) { return UNI::String(p.string()); }

// An unreadable file reads as empty, which the tests' expectations then catch.
inline std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteAll(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

}  // namespace fs_test
