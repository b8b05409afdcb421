/*
 * Keeps a text together with runs that cover it from start to end, in order, with no gaps,
 * overlaps or empty runs. Appending adds runs behind the last one; setAttributes cuts the runs it
 * meets and rebuilds the list. Neighbouring runs with equal attributes are not merged.
 */
#include "host/text/host_attributed_string.h"

#include <algorithm>

namespace host {

AttributedString::AttributedString(std::string text, TextAttributes attributes)
    : text_(std::move(text)) {
    if (!text_.empty()) runs_.push_back({0, text_.size(), std::move(attributes)});
}

void AttributedString::append(std::string_view text, const TextAttributes& attributes) {
    if (text.empty()) return;
    runs_.push_back({text_.size(), text.size(), attributes});
    text_.append(text);
}

void AttributedString::append(const AttributedString& other) {
    const std::size_t base = text_.size();
    text_ += other.text_;
    for (Run run : other.runs_) {
        run.start += base;
        runs_.push_back(std::move(run));
    }
}

void AttributedString::setAttributes(std::size_t start, std::size_t length,
                                     const TextAttributes& attributes) {
    start = std::min(start, text_.size());
    // Limiting the length before the addition keeps the sum from wrapping when a caller passes a
    // huge length.
    const std::size_t end = std::min(text_.size(), start + std::min(length, text_.size() - start));
    if (end <= start) return;
    std::vector<Run> out;
    for (const Run& run : runs_) {
        const std::size_t runEnd = run.start + run.length;
        if (runEnd <= start || run.start >= end) {
            out.push_back(run);
            continue;
        }
        // A run can leave a piece on both sides: setting bytes 3 to 7 of a single run of 10 keeps
        // 0 to 3 and 7 to 10, and the new run fills the gap.
        if (run.start < start) out.push_back({run.start, start - run.start, run.attributes});
        if (runEnd > end) out.push_back({end, runEnd - end, run.attributes});
    }
    out.push_back({start, end - start, attributes});
    // The new run was added last, so sorting puts it back into its place.
    std::sort(out.begin(), out.end(), [](const Run& a, const Run& b) { return a.start < b.start; });
    runs_ = std::move(out);
}

const TextAttributes& AttributedString::attributesAt(std::size_t offset) const {
    static const TextAttributes kDefaults;
    for (const Run& run : runs_) {
        if (offset >= run.start && offset < run.start + run.length) return run.attributes;
    }
    return runs_.empty() ? kDefaults : runs_.back().attributes;
}

}  // namespace host
