/*
 * Fetches translations from the main bundle and cuts marked pieces out of text.
 */
#include "app/ui/orvi_text_helpers.h"

#include "host/bundle/host_bundle.h"

namespace brisel {

std::string LocalizedText(std::string_view key) {
    return host::Bundle::Main().LocalizedString(key);
}

std::optional<std::string> Slice(std::string_view text, std::string_view from,
                                 std::string_view to) {
    const std::size_t start = text.find(from);
    if (start == std::string_view::npos) return std::nullopt;
    const std::size_t begin = start + from.size();
    // The search starts after `from`, so the two markers cannot overlap: "id=42;" with "id=" and
    // ";" gives "42".
    const std::size_t end = text.find(to, begin);
    if (end == std::string_view::npos) return std::nullopt;
    return std::string(text.substr(begin, end - begin));
}

}  // namespace brisel
