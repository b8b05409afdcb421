#pragma once
// How the session network manager reads one received header line.

#include <string_view>

#include "engine/net/vmh_http_request.h"

namespace vmh::Net {

// `line` as received, CR LF included. Drops its last two bytes, splits at the
// first colon and trims blanks off name and value; stores the value under the
// name, replacing an earlier value of the same name in any case (the name
// then takes the case of the later line). A line shorter than two bytes, one
// without a colon (status lines, the blank line) and one whose name is empty
// or holds a zero byte change nothing; a value ends at a zero byte.
void AnalyzeHeaderLine(std::string_view line, HttpHeaders& headers);

}  // namespace vmh::Net
