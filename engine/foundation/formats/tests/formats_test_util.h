#pragma once
// Small helpers shared by the format tests: engine strings to and from the
// standard library's, and the file-class tests' whole-file helpers.

#include <string>

#include "engine/foundation/fs/tests/fs_test_util.h"
#include "engine/platform/uni/uni_string.h"

namespace formats_test {

// The bytes of an engine string, embedded NULs included.
inline std::string Str(const UNI::String& s) { return std::string(s.cString(), s.size()); }

// Paths and whole files as the file-class tests take them.
using fs_test::ReadAll;
using fs_test::U;
using fs_test::WriteAll;

}  // namespace formats_test
