#pragma once
// Texts between the engine's NUL-terminated bytes and the app's strings.
// The app's strings are UTF-8; engine texts are mostly UTF-8, but older chart
// data and device names arrive in ISO Latin-1, which is taken as such rather
// than dropped.

#include <optional>
#include <string>

namespace host {
class SettingValue;
}

class OrviEncodeUtilities {
public:
    // Nothing for a null pointer; the text as UTF-8 when it is valid UTF-8,
    // else read as ISO Latin-1 and returned in UTF-8.
    static std::optional<std::string> orviNSStringFromCString(const char* text);
    // The string's NUL-terminated text, valid while the string lives; the
    // empty text for null.
    static const char* orviCStringFromNSString(const std::string* text);
    // The same for a parameter value: its text when it is a text, the empty
    // text for null or any other kind (a number gives "", not a failure).
    static const char* orviCStringFromNSString(const host::SettingValue* value);
};
