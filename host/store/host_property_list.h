#pragma once

#include <string>
#include <string_view>

#include "host/store/host_setting_value.h"

// XML property lists: one value under a <plist> root, of the elements
// dict (key, value pairs), array, string, integer, real, true, false, date
// (UTC, "YYYY-MM-DDThh:mm:ssZ") and data (base64).
//
// The reader is strict: anything else in the document (an unknown element,
// text beside elements, a dictionary key without a value or given twice, a
// number with trailing characters, a date or base64 text that does not
// parse, text that is not UTF-8, nesting past kMaxPropertyListDepth) refuses
// the whole file. The writer escapes every white-space character of a text
// as a character reference, so texts come back exactly as written.

namespace host {

constexpr int kMaxPropertyListDepth = 64;

enum class PropertyListError { None, Unreadable, Malformed, TooDeep, Unwritable };

// The document for value; empty when it cannot be written (a text that is
// not UTF-8 or holds a NUL character, a real that is not finite, nesting too
// deep).
std::string EncodePropertyList(const SettingValue& value);

// Fills out only when the whole document reads. Integers read as Integer, or
// as Unsigned when above the signed range; reals as Double.
PropertyListError DecodePropertyList(std::string_view document, SettingValue& out);

// The file forms: written atomically (a replaced file keeps its permission
// bits), read whole. Unreadable when the file cannot be opened or read,
// Unwritable when the value or the file cannot be written.
PropertyListError WritePropertyListFile(const std::string& path, const SettingValue& value);
PropertyListError ReadPropertyListFile(const std::string& path, SettingValue& out);

}  // namespace host
