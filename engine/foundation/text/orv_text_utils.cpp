/*
 * Cuts, searches and replaces text through std::string_view, byte by byte and without regard to
 * character encoding. Input strings are viewed in place, and new UNI::String objects are made just
 * for the pieces handed back. Because a view borrows its string's bytes, the order in which
 * outputs are assigned matters wherever an output could also be an input.
 */
#include "engine/foundation/text/orv_text_utils.h"

#include <string_view>

namespace Orvane {

namespace {

// The view is valid only while s lives and is not changed.
std::string_view viewOf(const UNI::String& s) { return std::string_view(s.cString(), s.size()); }

UNI::String fromView(std::string_view v) { return UNI::String(std::string(v)); }

}  // namespace

void Tokenize(const UNI::String& text, const UNI::String& delimiters,
              std::vector<UNI::String>& tokens, bool wholeDelimiter) {
    const std::string_view t = viewOf(text);
    const std::string_view d = viewOf(delimiters);
    if (t.empty()) return;
    if (d.empty()) {
        tokens.push_back(text);
        return;
    }
    if (!wholeDelimiter) {
        // For ",a,,b" split at "," the start is 1 and the stop 2, giving "a"; the next start skips
        // both commas to 4 and gives "b".
        size_t pos = t.find_first_not_of(d);
        while (pos != std::string_view::npos) {
            size_t stop = t.find_first_of(d, pos);
            tokens.push_back(
                fromView(t.substr(pos, stop == std::string_view::npos ? stop : stop - pos)));
            if (stop == std::string_view::npos) break;
            pos = t.find_first_not_of(d, stop);
        }
        return;
    }
    size_t pos = 0;
    // pos may equal the size after a trailing separator; substr then yields an empty token, which
    // is dropped. "a--b--" split at "--" visits 0, 3 and 6 and gives "a" and "b".
    while (pos <= t.size()) {
        size_t stop = t.find(d, pos);
        std::string_view token =
            t.substr(pos, stop == std::string_view::npos ? std::string_view::npos : stop - pos);
        if (!token.empty()) tokens.push_back(fromView(token));
        if (stop == std::string_view::npos) break;
        pos = stop + d.size();
    }
}

bool DelimitedSubString(UNI::String& text, const UNI::String& start, const UNI::String& end,
                        UNI::String& result) {
    // Cleared before the inputs are read, so result must be a different object from text, start
    // and end.
    result = UNI::String();
    const std::string_view t = viewOf(text);
    size_t at = t.find(viewOf(start));
    if (at == std::string_view::npos) return false;
    size_t after = at + start.size();
    if (after >= t.size()) return false;
    size_t stop = t.find(viewOf(end), after);
    if (stop == std::string_view::npos) return false;
    result = fromView(t.substr(after, stop - after));
    result.trim();
    return true;
}

bool ReplaceAny(UNI::String& text, const UNI::String& characters, const UNI::String& replacement) {
    const std::string_view chars = viewOf(characters);
    const std::string_view repl = viewOf(replacement);
    // A replacement that holds one of the characters would be matched again.
    if (!chars.empty() && repl.find_first_of(chars) != std::string_view::npos) return false;

    std::string out(viewOf(text));
    bool replaced = false;
    size_t pos = 0;
    while (!chars.empty()) {
        pos = out.find_first_of(chars, pos);
        if (pos == std::string::npos) break;
        out.replace(pos, 1, repl);
        // Steps over the inserted bytes: "a.b" with "--" for "." continues at 3, on "b". An empty
        // replacement leaves pos in place, where the following byte has just moved in.
        pos += repl.size();
        replaced = true;
    }
    // Assigned after the last use of both views, so characters or replacement may be the same
    // object as text.
    text = UNI::String(out);
    return replaced;
}

bool IsNumber(const UNI::String& text) {
    const std::string_view t = viewOf(text);
    if (t.empty()) return false;
    for (char c : t)
        if (c < '0' || c > '9') return false;
    return true;
}

void SplitAfterNthLine(const UNI::String& text, unsigned char n, UNI::String& head,
                       UNI::String& tail) {
    const std::string_view t = viewOf(text);
    size_t pos = std::string_view::npos;
    if (n >= 1) {
        size_t from = 0;
        for (unsigned k = 0; k < n; ++k) {
            // For "a", "b" and "c" on three lines and n 2, the feeds are found at 1 and 3, so head
            // holds the first two lines and tail is "c".
            pos = t.find('\n', from);
            if (pos == std::string_view::npos) break;
            from = pos + 1;
        }
    }
    if (pos == std::string_view::npos) {
        head = text;
        return;
    }
    // Both parts are cut before either is assigned: head or tail may be text.
    UNI::String before = fromView(t.substr(0, pos));
    UNI::String after = fromView(t.substr(pos + 1));
    head = before;
    tail = after;
}

}  // namespace Orvane
