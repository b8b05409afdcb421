// Fuzzes how the session network manager reads received header lines: the
// input is cut into lines at each LF (the LF kept, as libcurl hands them
// over). Reading must never crash; every stored name is non-empty, carries
// no blank at either end and no zero byte, names differ even without case,
// and the same lines read the same way twice.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/net/vmh_http_header_line.h"
#include "fuzz/fuzz_check.h"

namespace {

vmh::Net::HttpHeaders ReadAll(const std::vector<std::string_view>& lines) {
    vmh::Net::HttpHeaders headers;
    for (const std::string_view line : lines) vmh::Net::AnalyzeHeaderLine(line, headers);
    return headers;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    const vmh::Net::HttpHeaders first = ReadAll(lines);
    CHECK(first.size() <= lines.size());
    const UNI::String* previous = nullptr;
    for (const auto& [name, value] : first) {
        const std::string_view n(name.cString());
        CHECK(!n.empty() && n.size() == name.size());
        CHECK(!IsBlank(n.front()) && !IsBlank(n.back()));
        const std::string_view v(value.cString());
        CHECK(v.empty() || (!IsBlank(v.front()) && !IsBlank(v.back())));
        if (previous != nullptr) CHECK(vmh::Net::HeaderNameLess()(*previous, name));
        previous = &name;
    }
    const vmh::Net::HttpHeaders second = ReadAll(lines);
    CHECK(second.size() == first.size());
    for (auto a = first.begin(), b = second.begin(); a != first.end(); ++a, ++b) {
        CHECK(a->first == b->first && a->second == b->second);
    }
    return 0;
}
