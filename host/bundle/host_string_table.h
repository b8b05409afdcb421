#pragma once

#include <map>
#include <string>
#include <string_view>

// String tables: the text form the app's translated texts and the bundle's
// information are kept in, one entry a statement:
//   /* comment */  // comment to the end of the line
//   "key" = "value";
// Texts are UTF-8 in double quotes with the escapes \" \\ \n \t \r and
// \uXXXX (surrogate pairs joined). A key given twice keeps its last value.

namespace host {

using StringTable = std::map<std::string, std::string, std::less<>>;

// Fills out only when the whole text parses (a leading UTF-8 byte-order mark
// is skipped); on any syntax error, bad escape or invalid UTF-8 out is left
// empty and the answer is false.
bool ParseStringTable(std::string_view text, StringTable& out);

}  // namespace host
