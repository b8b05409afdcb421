#include "engine/net/vmh_http_header_line.h"

namespace vmh::Net {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

void AnalyzeHeaderLine(std::string_view line, HttpHeaders& headers) {
    if (line.size() < 2) return;
    line.remove_suffix(2);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return;
    const std::string_view name = Trimmed(line.substr(0, colon));
    // A zero byte would cut the engine string short: such a name is no name,
    // and such a value is kept up to it.
    std::string_view rawValue = line.substr(colon + 1);
    rawValue = rawValue.substr(0, rawValue.find('\0'));
    const std::string_view value = Trimmed(rawValue);
    if (name.empty() || name.find('\0') != std::string_view::npos) return;
    UNI::String key(name.data(), name.size());
    headers.erase(key);
    headers.emplace(std::move(key), UNI::String(value.data(), value.size()));
}

}  // namespace vmh::Net
