/*
 * Converts setting values to XML property lists and back, in memory or through files. Writing
 * builds the text directly: Encode recurses through arrays and dictionaries and fails on values
 * the format cannot carry. Reading first checks the raw document for valid UTF-8 and for nesting
 * depth, and only then gives it to TinyXML, whose tree Decode turns into values, with a strict
 * parser for each leaf type. Those two checks must stay ahead of the XML reader, and the depth
 * check also bounds the recursion in Decode. A caller's output value is assigned only after the
 * whole document has been accepted.
 */
#include "host/store/host_property_list.h"

#include <tinyxml.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "host/store/host_atomic_file.h"

namespace host {
namespace {

// A character's position is its six-bit value, for encoding and decoding alike.
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Strict UTF-8 (no overlongs, no surrogates, nothing above U+10FFFF) and no
// NUL, which the XML reader cannot carry.
bool IsWritableText(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == 0) return false;
        if (c < 0x80) {
            ++i;
            continue;
        }
        int more = 0;
        std::uint32_t cp = 0;
        if ((c & 0xE0) == 0xC0) {
            more = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            more = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            more = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The last continuation byte stands at i + more, so that index must lie inside the text. A
        // three-byte sequence starting at 3 needs a size of at least 6.
        if (i + static_cast<std::size_t>(more) >= text.size()) return false;
        for (int k = 1; k <= more; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Smallest code point that needs each number of continuation bytes, indexed by more. The
        // bytes C0 80 decode to 0, which is below 0x80, and are refused as overlong; ED A0 80
        // decode to 0xD800 and fall to the surrogate test.
        static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[more] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += static_cast<std::size_t>(more) + 1;
    }
    return true;
}

// Quotes stay as they are because the result is placed between tags, never inside an attribute
// value.
void AppendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            // Spaces and control characters as references: the XML
            // reader folds runs of raw white space (form feed and vertical
            // tab included) and trims it at the ends of a text.
            default:
                // The cast matters where char is signed: bytes of multi-byte characters would be
                // negative, compare below a space and be torn into separate references. A newline
                // becomes the reference for 10.
                if (static_cast<unsigned char>(c) <= ' ') {
                    out += "&#";
                    out += std::to_string(static_cast<unsigned char>(c));
                    out += ';';
                } else {
                    out += c;
                }
        }
    }
}

std::string Base64(const SettingValue::Bytes& bytes) {
    std::string out;
    // Rounds up to whole groups of four characters: 3 bytes need 4, and 4 bytes need (4 + 2) / 3 *
    // 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const std::uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += kBase64[(v >> 18) & 63];
        out += kBase64[(v >> 12) & 63];
        out += kBase64[(v >> 6) & 63];
        out += kBase64[v & 63];
    }
    // One or two bytes remain, and the missing low bits count as zero. For 4D 61, v is 0x4D6100,
    // which gives the digits 19, 22, 4 and then padding: "TWE=". A single byte gives two digits
    // and two padding signs.
    if (i < bytes.size()) {
        std::uint32_t v = static_cast<std::uint32_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
        out += kBase64[(v >> 18) & 63];
        out += kBase64[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? kBase64[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// White space between the groups is allowed (writers wrap long data);
// padding only at the end, and the unused bits of the last group zero.
bool DecodeBase64(std::string_view text, SettingValue::Bytes& out) {
    std::string clean;
    for (char c : text)
        if (!IsXmlSpace(c)) clean += c;
    // Padding is therefore required, not optional. Empty text passes and yields empty data.
    if (clean.size() % 4 != 0) return false;
    out.clear();
    for (std::size_t i = 0; i < clean.size(); i += 4) {
        std::uint32_t v = 0;
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = clean[i + static_cast<std::size_t>(k)];
            int d;
            if (c == '=') {
                // Padding may stand only in the last group and only in its third or fourth place,
                // since one byte already takes two digits.
                if (i + 4 != clean.size() || k < 2) return false;
                ++pad;
                d = 0;
            } else {
                if (pad > 0) return false;
                // The search covers exactly 64 characters, so the string's terminator cannot
                // match.
                const char* at = std::char_traits<char>::find(kBase64, 64, c);
                if (at == nullptr) return false;
                d = static_cast<int>(at - kBase64);
            }
            v = (v << 6) | static_cast<std::uint32_t>(d);
        }
        // Each byte sequence thus has one accepted spelling, white space aside. "TWE=" gives
        // 0x4D6100 and passes; "TWF=" gives 0x4D6140, whose low byte is 0x40, and is refused.
        if ((pad == 1 && (v & 0xFF) != 0) || (pad == 2 && (v & 0xFFFF) != 0)) return false;
        out.push_back(static_cast<std::uint8_t>(v >> 16));
        if (pad < 2) out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
        if (pad < 1) out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    }
    return true;
}

std::string FormatDate(double seconds) {
    // floor, not the cast alone, because a cast rounds towards zero: -0.5 must become -1, which is
    // 1969-12-31T23:59:59Z, and not the epoch. The fraction of a second is lost in the written
    // form.
    const auto whole = static_cast<std::time_t>(std::floor(seconds));
    std::tm tm{};
    // The empty string signals a time the calendar conversion cannot express; Encode turns it into
    // a failure.
    if (gmtime_r(&whole, &tm) == nullptr) return {};
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02dZ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buffer;
}

bool ParseDate(std::string_view text, double& seconds) {
    if (text.size() != 20) return false;
    static constexpr char kShape[] = "dddd-dd-ddTdd:dd:ddZ";
    for (std::size_t i = 0; i < 20; ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        // A 'd' in the shape stands for any digit and every other character for itself. Once this
        // loop has passed, num can convert its fields without checking them again.
        if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return false;
    }
    auto num = [&](std::size_t at, std::size_t n) {
        int v = 0;
        for (std::size_t i = 0; i < n; ++i) v = v * 10 + (text[at + i] - '0');
        return v;
    };
    std::tm tm{};
    tm.tm_year = num(0, 4) - 1900;
    tm.tm_mon = num(5, 2) - 1;
    tm.tm_mday = num(8, 2);
    tm.tm_hour = num(11, 2);
    tm.tm_min = num(14, 2);
    tm.tm_sec = num(17, 2);
    // Kept aside because timegm rewrites the fields of tm in place.
    const int mon = tm.tm_mon, mday = tm.tm_mday;
    // The day has no upper bound here, as the comparison after timegm covers it: 45 January comes
    // back as 14 February. A leap second, written as 60, is refused.
    if (mon < 0 || mon > 11 || mday < 1 || tm.tm_hour > 23 || tm.tm_min > 59 || tm.tm_sec > 59)
        return false;
    // timegm reads the fields as UTC, whatever the local time zone. Its result of -1 is not
    // treated as an error, since it is also the last second of 1969.
    const std::time_t t = timegm(&tm);
    // timegm normalises 31 February into March: refuse such dates.
    if (tm.tm_mon != mon || tm.tm_mday != mday) return false;
    seconds = static_cast<double>(t);
    return true;
}

// Appends to out as it goes, so a failure deep in the tree leaves an unfinished document behind;
// EncodePropertyList throws that away. depth is 1 for the outermost value and grows by one inside
// each container.
bool Encode(const SettingValue& value, int depth, std::string& out) {
    if (depth > kMaxPropertyListDepth) return false;
    switch (value.kind()) {
        case SettingValue::Kind::Bool:
            out += *value.ToBool() ? "<true/>" : "<false/>";
            return true;
        case SettingValue::Kind::Integer:
            out += "<integer>" + std::to_string(*value.ToInteger()) + "</integer>";
            return true;
        // Shares its element with Integer, so the kind is not kept: ParseInteger reads back an
        // Unsigned only for numbers above the signed 64-bit maximum. An Unsigned 5 returns as an
        // Integer.
        case SettingValue::Kind::Unsigned:
            out += "<integer>" + std::to_string(*value.ToUnsigned()) + "</integer>";
            return true;
        case SettingValue::Kind::Float:
        // A Float is written as a double and reads back as a Double. Infinities and NaN are
        // refused, as ParseReal would not accept them either.
        case SettingValue::Kind::Double: {
            const double d = *value.ToDouble();
            if (!std::isfinite(d)) return false;
            char buffer[40];
            // Seventeen significant digits read back to the same double.
            std::snprintf(buffer, sizeof buffer, "%.17g", d);
            out += "<real>";
            out += buffer;
            out += "</real>";
            return true;
        }
        case SettingValue::Kind::String:
            if (!IsWritableText(*value.AsString())) return false;
            out += "<string>";
            AppendEscaped(out, *value.AsString());
            out += "</string>";
            return true;
        case SettingValue::Kind::Date: {
            const std::string text = FormatDate(value.AsDate()->secondsSince1970);
            if (text.empty()) return false;
            out += "<date>" + text + "</date>";
            return true;
        }
        case SettingValue::Kind::Data:
            out += "<data>" + Base64(*value.AsData()) + "</data>";
            return true;
        case SettingValue::Kind::Array:
            out += "<array>";
            for (const SettingValue& item : *value.AsArray())
                if (!Encode(item, depth + 1, out)) return false;
            out += "</array>";
            return true;
        case SettingValue::Kind::Dictionary:
            out += "<dict>";
            for (const auto& [key, item] : *value.AsDictionary()) {
                if (!IsWritableText(key)) return false;
                out += "<key>";
                AppendEscaped(out, key);
                out += "</key>";
                if (!Encode(item, depth + 1, out)) return false;
            }
            out += "</dict>";
            return true;
    }
    return false;
}

// The deepest element nesting in the document, counted before the XML
// reader (which recurses once per level) sees it; comments, processing
// instructions, declarations and quoted attribute values are skipped so that
// their content counts nothing. Stops counting past limit.
int ElementDepth(std::string_view doc, int limit) {
    int depth = 0;
    int deepest = 0;
    std::size_t i = 0;
    // Searches from i and moves just behind the match. When the end mark is absent it goes to the
    // end of the document, so the scan always terminates.
    auto skipPast = [&](std::string_view end) {
        const std::size_t at = doc.find(end, i);
        i = at == std::string_view::npos ? doc.size() : at + end.size();
    };
    while (i < doc.size()) {
        if (doc[i] != '<') {
            ++i;
            continue;
        }
        const std::string_view rest = doc.substr(i);
        // The comment and CDATA openings must be tested before the general "<!" case, which
        // matches them too and would stop at the first '>' inside their content.
        if (rest.starts_with("<!--")) {
            skipPast("-->");
        } else if (rest.starts_with("<![CDATA[")) {
            skipPast("]]>");
        } else if (rest.starts_with("<?")) {
            skipPast("?>");
        } else if (rest.starts_with("<!") || rest.starts_with("</")) {
            if (rest.starts_with("</")) --depth;
            skipPast(">");
        } else {
            char quote = 0;
            bool selfClosing = false;
            ++i;
            for (; i < doc.size(); ++i) {
                const char c = doc[i];
                // Inside quotes only the same quote character counts, so a '>' in an attribute
                // value does not end the tag.
                if (quote != 0) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    // Looking back one character is in bounds, because i has already moved past
                    // the '<'.
                    selfClosing = doc[i - 1] == '/';
                    ++i;
                    break;
                }
            }
            if (!selfClosing) ++depth;
            // A self-closing element still sits one level down.
            deepest = std::max(deepest, selfClosing ? depth + 1 : depth);
            if (deepest > limit) return deepest;
        }
    }
    return deepest;
}

// The node passed in is itself a candidate. To advance, callers must pass a sibling of the current
// element; passing the element again would return it again and loop for ever. Null is accepted and
// gives null.
const TiXmlElement* NextElement(const TiXmlNode* node) {
    for (; node != nullptr; node = node->NextSibling()) {
        if (node->Type() == TiXmlNode::TINYXML_ELEMENT) return node->ToElement();
    }
    return nullptr;
}

// Only elements (and comments) among the children; text is refused.
bool OnlyElements(const TiXmlElement& element) {
    for (const TiXmlNode* c = element.FirstChild(); c != nullptr; c = c->NextSibling()) {
        const int type = c->Type();
        if (type != TiXmlNode::TINYXML_ELEMENT && type != TiXmlNode::TINYXML_COMMENT) return false;
    }
    return true;
}

// The text of a leaf element; false when it has element children or
// attributes.
bool LeafText(const TiXmlElement& element, std::string& text) {
    if (element.FirstAttribute() != nullptr) return false;
    text.clear();
    for (const TiXmlNode* c = element.FirstChild(); c != nullptr; c = c->NextSibling()) {
        if (c->Type() == TiXmlNode::TINYXML_TEXT)
            text += c->Value();
        else if (c->Type() != TiXmlNode::TINYXML_COMMENT)
            return false;
    }
    // Checked again after parsing because a numeric character reference is plain ASCII in the
    // document: one for U+D800 passes the first check and shows itself as a surrogate only once
    // decoded.
    return IsWritableText(text);
}

// Collects the digits as an unsigned magnitude and applies the sign at the end, which covers
// everything from the signed 64-bit minimum to the unsigned 64-bit maximum. One leading sign is
// allowed; spaces, a lone sign and hexadecimal are refused.
bool ParseInteger(const std::string& text, SettingValue& out) {
    if (text.empty()) return false;
    const bool negative = text[0] == '-';
    const std::size_t start = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (start == text.size()) return false;
    std::uint64_t magnitude = 0;
    for (std::size_t i = start; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, so the product cannot wrap. With 1844674407370955161
        // collected, a further 5 gives exactly the unsigned maximum and passes, while a 6 lowers
        // the bound to 1844674407370955160 and is refused.
        if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return false;
        magnitude = magnitude * 10 + digit;
    }
    constexpr auto kMaxSigned =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (negative) {
        if (magnitude > kMaxSigned + 1) return false;
        // The minimum is a case of its own because its magnitude, 2 to the power 63, does not fit
        // the signed type and could not be negated there.
        out = SettingValue::Integer(magnitude == kMaxSigned + 1
                                        ? std::numeric_limits<std::int64_t>::min()
                                        : -static_cast<std::int64_t>(magnitude));
    } else if (magnitude > kMaxSigned) {
        out = SettingValue::Unsigned(magnitude);
    } else {
        out = SettingValue::Integer(static_cast<std::int64_t>(magnitude));
    }
    return true;
}

bool ParseReal(const std::string& text, SettingValue& out) {
    // strtod skips leading white space by itself, so it has to be refused beforehand; trailing
    // characters show up in the comparison of end. A number such as 1e999 turns into infinity and
    // fails the finite test.
    if (text.empty() || IsXmlSpace(text.front())) return false;
    char* end = nullptr;
    errno = 0;
    const double d = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(d)) return false;
    out = SettingValue::Double(d);
    return true;
}

bool Decode(const TiXmlElement& element, SettingValue& out) {
    const std::string name = element.Value();
    std::string text;
    if (name == "dict") {
        if (element.FirstAttribute() != nullptr || !OnlyElements(element)) return false;
        SettingValue::Dictionary dict;
        // Takes two elements per round, a key and its value, with comments between them skipped. A
        // key without a value, or a value without a key, fails the whole dictionary.
        for (const TiXmlElement* key = NextElement(element.FirstChild()); key != nullptr;) {
            if (std::string_view(key->Value()) != "key" || !LeafText(*key, text)) return false;
            const TiXmlElement* item = NextElement(key->NextSibling());
            if (item == nullptr) return false;
            SettingValue value = SettingValue::Bool(false);
            // The nested call has a text buffer of its own, so the key held in text is still
            // intact for the emplace below.
            if (!Decode(*item, value)) return false;
            // emplace does not replace an existing entry, so a repeated key is reported as an
            // error instead of one value silently winning.
            if (!dict.emplace(text, std::move(value)).second) return false;
            key = NextElement(item->NextSibling());
        }
        out = SettingValue::FromDictionary(std::move(dict));
        return true;
    }
    if (name == "array") {
        if (element.FirstAttribute() != nullptr || !OnlyElements(element)) return false;
        SettingValue::Array array;
        for (const TiXmlElement* item = NextElement(element.FirstChild()); item != nullptr;
             item = NextElement(item->NextSibling())) {
            SettingValue value = SettingValue::Bool(false);
            if (!Decode(*item, value)) return false;
            array.push_back(std::move(value));
        }
        out = SettingValue::FromArray(std::move(array));
        return true;
    }
    // From here on the element must be a leaf, so attributes or child elements fail it whatever
    // its name. An unknown name reaches the final return and is refused as well.
    if (!LeafText(element, text)) return false;
    if (name == "string") {
        out = SettingValue::String(std::move(text));
        return true;
    }
    if (name == "true" || name == "false") {
        if (!text.empty()) return false;
        out = SettingValue::Bool(name == "true");
        return true;
    }
    if (name == "integer") return ParseInteger(text, out);
    if (name == "real") return ParseReal(text, out);
    if (name == "date") {
        double seconds = 0;
        if (!ParseDate(text, seconds)) return false;
        out = SettingValue::Date(SettingDate{seconds});
        return true;
    }
    if (name == "data") {
        SettingValue::Bytes bytes;
        if (!DecodeBase64(text, bytes)) return false;
        out = SettingValue::Data(std::move(bytes));
        return true;
    }
    return false;
}

}  // namespace

// An empty string means failure. It cannot be confused with a result, as even the smallest
// document contains the XML declaration and the plist element.
std::string EncodePropertyList(const SettingValue& value) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
    if (!Encode(value, 1, out)) return {};
    out += "\n</plist>\n";
    return out;
}

PropertyListError DecodePropertyList(std::string_view document, SettingValue& out) {
    // The XML reader steps over a multi-byte character by its first byte
    // alone, so a sequence cut short at the end would take it past the
    // terminator: the whole document must be UTF-8 (and free of NUL) first.
    if (!IsWritableText(document)) return PropertyListError::Malformed;
    // The root and one level per value.
    if (ElementDepth(document, kMaxPropertyListDepth + 1) > kMaxPropertyListDepth + 1)
        return PropertyListError::TooDeep;
    TiXmlDocument doc;
    // Parse needs a terminated string, which a string_view does not promise, hence the copy.
    const std::string text(document);
    doc.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (doc.Error()) return PropertyListError::Malformed;
    const TiXmlElement* root = nullptr;
    // TinyXML reports a DOCTYPE line as an unknown node, which is why that type is let through
    // beside declarations and comments. A second top-level element or loose text is refused.
    for (const TiXmlNode* node = doc.FirstChild(); node != nullptr; node = node->NextSibling()) {
        const int type = node->Type();
        if (type == TiXmlNode::TINYXML_ELEMENT) {
            if (root != nullptr) return PropertyListError::Malformed;
            root = node->ToElement();
        } else if (type != TiXmlNode::TINYXML_DECLARATION && type != TiXmlNode::TINYXML_COMMENT &&
                   type != TiXmlNode::TINYXML_UNKNOWN) {
            return PropertyListError::Malformed;
        }
    }
    if (root == nullptr || std::string_view(root->Value()) != "plist" || !OnlyElements(*root))
        return PropertyListError::Malformed;
    const TiXmlElement* top = NextElement(root->FirstChild());
    // Exactly one value must stand inside the plist element; none and several are both errors.
    if (top == nullptr || NextElement(top->NextSibling()) != nullptr)
        return PropertyListError::Malformed;
    // Decoded into a local first, so out keeps its old value when anything in the tree is refused.
    SettingValue value = SettingValue::Bool(false);
    if (!Decode(*top, value)) return PropertyListError::Malformed;
    out = std::move(value);
    return PropertyListError::None;
}

PropertyListError WritePropertyListFile(const std::string& path, const SettingValue& value) {
    const std::string document = EncodePropertyList(value);
    // A value that cannot be encoded is caught before the file is touched, so the old content
    // stays. The caller gets the same answer for this as for a failed write.
    if (document.empty() || !ReplaceFileAtomically(path, document))
        return PropertyListError::Unwritable;
    return PropertyListError::None;
}

PropertyListError ReadPropertyListFile(const std::string& path, SettingValue& out) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) return PropertyListError::Unreadable;
    return DecodePropertyList(bytes, out);
}

}  // namespace host
