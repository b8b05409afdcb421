#pragma once

#include <string>

#include "engine/platform/uni/uni_string.h"

namespace text_test {

// The bytes of an engine string, embedded NULs included.
inline std::string bytes(const UNI::String& s) { return std::string(s.cString(), s.size()); }

}  // namespace text_test
