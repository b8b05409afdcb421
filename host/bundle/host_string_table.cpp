/*
 * Parses the text of a string table into a map from key to value. ParseStringTable strips a
 * byte-order mark, checks that the text is valid UTF-8 and runs a Parser over it, whose methods
 * advance one shared position, pos_, from token to token. Run reads entry after entry until the
 * text ends, and a failure in one of the methods ends the whole parse, so none of them has to step
 * back.
 */
#include "host/bundle/host_string_table.h"
#include "host/text/host_utf8.h"

#include <cstdint>

#include "host/archive/host_byte_codec.h"

namespace host {

namespace {

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    bool Run(StringTable& out) {
        for (;;) {
            if (!SkipSpace()) return false;
            // The end of the text is accepted here, between entries; inside an entry it makes
            // Quoted or Expect fail. An empty text is therefore a valid, empty table.
            if (pos_ == text_.size()) return true;
            std::string key;
            std::string value;
            if (!Quoted(key) || !SkipSpace() || !Expect('=') || !SkipSpace() || !Quoted(value) ||
                !SkipSpace() || !Expect(';')) {
                return false;
            }
            out.insert_or_assign(std::move(key), std::move(value));
        }
    }

private:
    bool Expect(char c) {
        if (pos_ >= text_.size() || text_[pos_] != c) return false;
        ++pos_;
        return true;
    }

    // Skips blanks and comments; false on a comment that never ends.
    bool SkipSpace() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                ++pos_;
            } else if (text_.substr(pos_, 2) == "/*") {
                const auto end = text_.find("*/", pos_ + 2);
                if (end == std::string_view::npos) return false;
                pos_ = end + 2;
            } else if (text_.substr(pos_, 2) == "//") {
                const auto end = text_.find('\n', pos_);
                pos_ = end == std::string_view::npos ? text_.size() : end + 1;
            } else {
                break;
            }
        }
        return true;
    }

    bool Hex4(std::uint32_t& value) {
        // pos_ does not pass text_.size(), so the subtraction cannot wrap.
        if (text_.size() - pos_ < 4) return false;
        value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[pos_++];
            value <<= 4;
            if (c >= '0' && c <= '9') {
                value |= static_cast<std::uint32_t>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                value |= static_cast<std::uint32_t>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                value |= static_cast<std::uint32_t>(c - 'A' + 10);
            } else {
                return false;
            }
        }
        return true;
    }

    // Appends the unescaped text between two quotes. Working by bytes is enough because in UTF-8
    // no byte of a multi-byte character equals a quote or a backslash. On false, out may hold part
    // of the text.
    bool Quoted(std::string& out) {
        if (!Expect('"')) return false;
        while (pos_ < text_.size()) {
            const char c = text_[pos_++];
            if (c == '"') return true;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= text_.size()) return false;
            const char e = text_[pos_++];
            switch (e) {
                case '"':
                case '\\':
                    out += e;
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 'u': {
                    std::uint32_t cp;
                    if (!Hex4(cp)) return false;
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        std::uint32_t low;
                        if (!Expect('\\') || !Expect('u') || !Hex4(low) || low < 0xDC00 ||
                            low > 0xDFFF)
                            return false;
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        return false;
                    }
                    AppendUtf8(out, cp);
                    break;
                }
                default:
                    return false;
            }
        }
        return false;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

bool ParseStringTable(std::string_view text, StringTable& out) {
    out.clear();
    // The mark is itself valid UTF-8 but neither a blank nor a quote, so left in place it would
    // make the first entry fail.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    if (!IsValidUtf8(text)) return false;
    // Parsed into a table of its own, so entries read before an error do not reach out.
    StringTable table;
    if (!Parser(text).Run(table)) return false;
    out = std::move(table);
    return true;
}

}  // namespace host
