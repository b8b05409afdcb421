#pragma once
// Small helpers shared by the format tests: engine strings to and from the
// standard library's, and whole files read and written in one call.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/platform/uni/uni_string.h"

namespace formats_test {

// The bytes of an engine string, embedded NULs included.
inline std::string Str(const UNI::String& s) { return std::string(s.cString(), s.size()); }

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

}  // namespace formats_test
