#pragma once

#include <optional>
#include <string>
#include <string_view>

// The two text helpers the sign-on, permission and account pages share.
namespace brisel {

// The app's own translation of a key of its default string table; the key
// itself when the table has none.
std::string LocalizedText(std::string_view key);

// The text between the first `from` and the next `to` after it; none when
// either is missing.
std::optional<std::string> Slice(std::string_view text, std::string_view from, std::string_view to);

}  // namespace brisel
