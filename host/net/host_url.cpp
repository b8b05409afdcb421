/*
 * Takes URLs apart and puts them together, holding each textual component in its percent-encoded
 * form. Parsing cuts the text at its delimiters, checks each piece against the characters its
 * place allows and gives nothing if one piece fails. Getters decode on the way out and most
 * setters encode on the way in, so callers deal in plain text while string() can join the stored
 * pieces without escaping them again. An absent component and an empty one are kept apart, because
 * "p?" and "p" are different references.
 */
#include "host/net/host_url.h"

#include <cctype>

namespace host {
namespace {

// These characters stand for themselves in any component, so both the encoder and the parser
// accept them first. The parameter is unsigned because std::isalnum is undefined for negative
// values other than EOF.
bool IsUnreserved(unsigned char c) {
    return std::isalnum(c) != 0 || c == '-' || c == '.' || c == '_' || c == '~';
}

bool IsSubDelim(unsigned char c) {
    switch (c) {
        case '!':
        case '$':
        case '&':
        case '\'':
        case '(':
        case ')':
        case '*':
        case '+':
        case ',':
        case ';':
        case '=':
            return true;
        default:
            return false;
    }
}

bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Expects a digit already checked with IsHex; anything else gives a meaningless number. 'B'
// becomes 'b', and 'b' - 'a' + 10 is 11.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    return std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
}

// Decides which bytes the encoder leaves as they are. '%' is in none of the sets, so a literal
// percent sign is written as "%25" and decodes back to itself.
bool InAllowedSet(unsigned char c, UrlAllowedCharacters allowed) {
    if (IsUnreserved(c)) return true;
    switch (allowed) {
        case UrlAllowedCharacters::Query:
        case UrlAllowedCharacters::Fragment:
            return IsSubDelim(c) || c == '/' || c == ':' || c == '?' || c == '@';
        case UrlAllowedCharacters::Path:
            // '?' and '#' are left out because either would end the path when the text is parsed
            // again.
            return (IsSubDelim(c) && c != ';') || c == '/' || c == ':' || c == '@';
        case UrlAllowedCharacters::Host:
            return IsSubDelim(c) || c == ':' || c == '[' || c == ']';
        case UrlAllowedCharacters::User:
        case UrlAllowedCharacters::Password:
            return IsSubDelim(c);
        case UrlAllowedCharacters::QueryItem:
            // '&' and '=' separate items and are escaped to remain data. '+' is escaped too, since
            // form decoding reads it as a space.
            return (IsSubDelim(c) && c != '&' && c != '=' && c != '+') || c == '/' || c == ':' ||
                   c == '?' || c == '@';
    }
    return false;
}

// What the grammar lets a component hold as written (escapes checked apart).
enum class Part { UserInfo, RegName, IpLiteral, Path, QueryOrFragment };

// Wider than the encoder's sets in places: a ';' in a path is accepted when parsed, though setPath
// would escape it.
bool AllowedAsWritten(unsigned char c, Part part) {
    if (IsUnreserved(c) || IsSubDelim(c)) return true;
    switch (part) {
        case Part::UserInfo:
        case Part::IpLiteral:
            return c == ':';
        // A ':' ends the name and starts the port, so it cannot be part of the name itself.
        case Part::RegName:
            return false;
        case Part::Path:
            return c == ':' || c == '@' || c == '/';
        case Part::QueryOrFragment:
            return c == ':' || c == '@' || c == '/' || c == '?';
    }
    return false;
}

// Checks the form of escapes but not what they decode to: "%FF" passes here, and the getter later
// finds that it is not UTF-8. Raw bytes outside ASCII fail and must arrive escaped.
bool ValidComponent(std::string_view text, Part part) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            if (part == Part::IpLiteral) return false;
            // Both digits must lie inside the text: for "%41" at i = 0, 2 is less than 3 and it
            // passes; for "%4", 2 is not less than 2 and it fails.
            if (i + 2 >= text.size()) return false;
            if (!IsHex(text[i + 1]) || !IsHex(text[i + 2])) return false;
            i += 2;
        } else if (!AllowedAsWritten(static_cast<unsigned char>(text[i]), part)) {
            return false;
        }
    }
    return true;
}

bool ValidScheme(std::string_view text) {
    if (text.empty() || std::isalpha(static_cast<unsigned char>(text.front())) == 0) return false;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

// Walks the text one character at a time: the lead byte gives the length and the top bits, and
// each following byte adds six more. C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
bool ValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if ((c & 0xE0) == 0xC0) {
            length = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // Must come before the loop below, which reads length - 1 bytes past the lead byte.
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values beyond Unicode are not UTF-8.
        static const std::uint32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
        // kMinimum is indexed by length: C0 80 decodes to 0 in two bytes, below 0x80, and is
        // refused as overlong.
        if (cp < kMinimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

// Gives nullopt both for an absent component and for one whose escapes do not decode to UTF-8, so
// callers of the getters cannot tell the two apart.
std::optional<std::string> Decoded(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return RemovingPercentEncoding(*text);
}

// For results that must always hold some text: what cannot be decoded is returned with its escapes
// in place.
std::string DecodedOrAsWritten(std::string_view text) {
    auto decoded = RemovingPercentEncoding(text);
    return decoded ? std::move(*decoded) : std::string(text);
}

// Trailing slashes are ignored, so "/a/b/" gives "b". One character is always kept, so "/" and
// "//" both give "/", and an empty path gives an empty view.
std::string_view LastSegment(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    if (path == "/") return path;
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Works byte by byte, so a character of several bytes becomes several escapes: the UTF-8 bytes C3
// A9 become "%C3%A9". Text that is already encoded is encoded again, "%20" turning into "%2520".
std::string AddingPercentEncoding(std::string_view text, UrlAllowedCharacters allowed) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (InAllowedSet(byte, allowed)) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0x0F];
        }
    }
    return encoded;
}

// Gives nullopt for a broken escape or a result that is not UTF-8. A '+' stays a plus sign.
std::optional<std::string> RemovingPercentEncoding(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded += text[i];
            continue;
        }
        if (i + 2 >= text.size() || !IsHex(text[i + 1]) || !IsHex(text[i + 2])) return std::nullopt;
        decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
        i += 2;
    }
    // Checked on the whole result, since one character may be spread over several escapes and raw
    // bytes.
    if (!ValidUtf8(decoded)) return std::nullopt;
    return decoded;
}

// Consumes the text from the front for scheme and authority, then cuts fragment and query off the
// back, leaving the path. Relative references are accepted, and empty text gives an empty path
// with nothing else set.
std::optional<UrlComponents> UrlComponents::Parse(std::string_view text) {
    UrlComponents url;
    std::string_view rest = text;

    const std::size_t colon = rest.find(':');
    const std::size_t firstDelimiter = rest.find_first_of("/?#");
    // A ':' after the first delimiter is ordinary data, as in "a/b:c". Without a delimiter
    // firstDelimiter is npos, the largest value, so "mailto:x" passes the comparison.
    if (colon != std::string_view::npos && colon < firstDelimiter) {
        // A first segment with ":" is read as a scheme; one that is not a
        // scheme makes no reference.
        const std::string_view scheme = rest.substr(0, colon);
        if (!ValidScheme(scheme)) return std::nullopt;
        url.scheme_ = std::string(scheme);
        rest.remove_prefix(colon + 1);
    }

    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const std::size_t end = rest.find_first_of("/?#");
        std::string_view authority = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);

        // Splitting at the last '@' leaves any earlier one in the user info, where it is not
        // allowed unescaped, so "a@b@h" is refused.
        const std::size_t at = authority.rfind('@');
        if (at != std::string_view::npos) {
            const std::string_view userInfo = authority.substr(0, at);
            authority.remove_prefix(at + 1);
            if (!ValidComponent(userInfo, Part::UserInfo)) return std::nullopt;
            // Only the first ':' separates, so "u:p:q" has the password "p:q".
            const std::size_t split = userInfo.find(':');
            url.user_ = std::string(userInfo.substr(0, split));
            if (split != std::string_view::npos)
                url.password_ = std::string(userInfo.substr(split + 1));
        }

        std::string_view portText;
        bool hasPort = false;
        // Brackets are handled before looking for a port because the address inside them contains
        // ':' itself.
        if (authority.starts_with('[')) {
            const std::size_t close = authority.find(']');
            if (close == std::string_view::npos) return std::nullopt;
            // Only the characters are checked, not whether they form an address. In "[::1]" close
            // is 4, so the three characters after the bracket are taken.
            if (!ValidComponent(authority.substr(1, close - 1), Part::IpLiteral))
                return std::nullopt;
            // Stored with its brackets, so string() can write it unchanged and host() can
            // recognise it.
            url.host_ = std::string(authority.substr(0, close + 1));
            const std::string_view after = authority.substr(close + 1);
            if (!after.empty()) {
                if (after.front() != ':') return std::nullopt;
                hasPort = true;
                portText = after.substr(1);
            }
        } else {
            const std::size_t split = authority.find(':');
            const std::string_view host = authority.substr(0, split);
            if (!ValidComponent(host, Part::RegName)) return std::nullopt;
            url.host_ = std::string(host);
            if (split != std::string_view::npos) {
                hasPort = true;
                portText = authority.substr(split + 1);
            }
        }
        // A ':' with nothing after it is accepted as no port, so "//h:" is written back as "//h".
        if (hasPort && !portText.empty()) {
            // Five digits reach at most 99999, which cannot overflow the 32-bit sum before the
            // range test. The limit counts leading zeros: "00080" is port 80 and "000080" is
            // refused.
            if (portText.size() > 5) return std::nullopt;
            std::uint32_t port = 0;
            for (const char c : portText) {
                if (c < '0' || c > '9') return std::nullopt;
                port = port * 10 + static_cast<std::uint32_t>(c - '0');
            }
            if (port > 65535) return std::nullopt;
            url.port_ = static_cast<std::uint16_t>(port);
        }
    }

    // The fragment goes first because it may contain '?': "p#a?b" has the fragment "a?b" and no
    // query.
    const std::size_t hash = rest.find('#');
    if (hash != std::string_view::npos) {
        const std::string_view fragment = rest.substr(hash + 1);
        if (!ValidComponent(fragment, Part::QueryOrFragment)) return std::nullopt;
        url.fragment_ = std::string(fragment);
        rest = rest.substr(0, hash);
    }
    const std::size_t mark = rest.find('?');
    if (mark != std::string_view::npos) {
        const std::string_view query = rest.substr(mark + 1);
        if (!ValidComponent(query, Part::QueryOrFragment)) return std::nullopt;
        url.query_ = std::string(query);
        rest = rest.substr(0, mark);
    }
    if (!ValidComponent(rest, Part::Path)) return std::nullopt;
    url.path_ = std::string(rest);
    return url;
}

// Joins the stored pieces, adding a prefix where the path would otherwise be read as something
// else when parsed again.
std::string UrlComponents::string() const {
    std::string text;
    if (scheme_) text += *scheme_ + ":";
    // A user, password or port alone is enough to need "//"; the missing host is then written as
    // empty.
    const bool authority = host_ || user_ || password_ || port_;
    if (authority) {
        text += "//";
        if (user_ || password_) {
            text += user_.value_or("");
            if (password_) text += ":" + *password_;
            text += "@";
        }
        text += host_.value_or("");
        if (port_) {
            text += ':';
            text += std::to_string(*port_);
        }
        // With an authority a path is absolute or empty.
        if (!path_.empty() && path_.front() != '/') text += '/';
    } else if (path_.starts_with("//")) {
        text += "/.";  // would otherwise read as an authority
    } else if (!scheme_) {
        // A first segment with ":" would read as a scheme.
        const std::size_t colon = path_.find(':');
        // "a:b" is written "./a:b", while "a/b:c" needs nothing as its ':' comes after the slash.
        // With no slash find gives npos, so the comparison still holds.
        if (colon != std::string::npos && colon < path_.find('/')) text += "./";
    }
    text += path_;
    if (query_) text += "?" + *query_;
    if (fragment_) text += "#" + *fragment_;
    return text;
}

std::optional<std::string> UrlComponents::user() const { return Decoded(user_); }
std::optional<std::string> UrlComponents::password() const { return Decoded(password_); }

// A bracketed address is returned without brackets and without decoding, so a host set as "::1"
// reads back as "::1".
std::optional<std::string> UrlComponents::host() const {
    if (!host_) return std::nullopt;
    if (host_->size() >= 2 && host_->front() == '[' && host_->back() == ']')
        return host_->substr(1, host_->size() - 2);
    return RemovingPercentEncoding(*host_);
}

// A path that cannot be decoded reads as empty here, though string() still writes it as stored.
std::string UrlComponents::path() const { return RemovingPercentEncoding(path_).value_or(""); }
std::optional<std::string> UrlComponents::query() const { return Decoded(query_); }
std::optional<std::string> UrlComponents::fragment() const { return Decoded(fragment_); }

// Splits the encoded query first and decodes each part afterwards, so escaped separators stay
// data: "a=1%262&b" gives "a" with the value "1&2", and "b" with no value. No query gives nullopt;
// an empty query gives an empty list.
std::optional<std::vector<UrlQueryItem>> UrlComponents::queryItems() const {
    if (!query_) return std::nullopt;
    std::vector<UrlQueryItem> items;
    if (query_->empty()) return items;
    std::string_view rest = *query_;
    for (;;) {
        const std::size_t amp = rest.find('&');
        const std::string_view piece = rest.substr(0, amp);
        // Only the first '=' separates, so "a=b=c" has the value "b=c". "a=" has an empty value,
        // whereas "a" has none.
        const std::size_t equals = piece.find('=');
        UrlQueryItem item;
        item.name = DecodedOrAsWritten(piece.substr(0, equals));
        if (equals != std::string_view::npos)
            item.value = DecodedOrAsWritten(piece.substr(equals + 1));
        items.push_back(std::move(item));
        // Leaving the loop here rather than when rest is empty means "a&" yields a second item
        // with an empty name.
        if (amp == std::string_view::npos) break;
        rest.remove_prefix(amp + 1);
    }
    return items;
}

// The segment is cut before decoding, so "/a%2Fb" gives "a/b" and not "b".
std::string UrlComponents::lastPathComponent() const {
    return DecodedOrAsWritten(LastSegment(path_));
}

std::string UrlComponents::pathExtension() const {
    const std::string last = lastPathComponent();
    const std::size_t dot = last.rfind('.');
    // A dot in first place marks a hidden name, not an extension: ".profile" gives nothing,
    // "a.tar.gz" gives "gz".
    if (dot == std::string::npos || dot == 0) return {};
    return last.substr(dot + 1);
}

// The scheme is checked and not encoded, as it cannot hold escapes. A bad one is refused and the
// old one stays; nullopt removes it.
bool UrlComponents::setScheme(std::optional<std::string> scheme) {
    if (scheme && !ValidScheme(*scheme)) return false;
    scheme_ = std::move(scheme);
    return true;
}

// nullopt removes the component, while empty text leaves it present and empty. A ':' in the name
// is escaped as "%3A", so it cannot be read as the start of a password.
void UrlComponents::setUser(std::optional<std::string_view> user) {
    user_.reset();
    if (user) user_ = AddingPercentEncoding(*user, UrlAllowedCharacters::User);
}

void UrlComponents::setPassword(std::optional<std::string_view> password) {
    password_.reset();
    if (password) password_ = AddingPercentEncoding(*password, UrlAllowedCharacters::Password);
}

void UrlComponents::setHost(std::optional<std::string_view> host) {
    host_.reset();
    if (!host) return;
    // An address with ":" (IPv6) goes inside brackets, where ":" is data.
    if (host->find(':') != std::string_view::npos && !host->starts_with('[')) {
        std::string bracketed = "[";
        bracketed += AddingPercentEncoding(*host, UrlAllowedCharacters::Host);
        bracketed += ']';
        host_ = std::move(bracketed);
    } else {
        // A name holds only what the User set allows ("[", "]" and ":" escaped).
        host_ = AddingPercentEncoding(*host, UrlAllowedCharacters::User);
    }
}

// Takes the whole path as plain text: '/' keeps separating segments, so a slash inside a segment
// cannot be expressed here. "a?b" is stored as "a%3Fb".
void UrlComponents::setPath(std::string_view path) {
    path_ = AddingPercentEncoding(path, UrlAllowedCharacters::Path);
}

// Leaves '&', '=' and '+' as they are, so text with its own item structure keeps it. Values that
// may contain these characters belong in setQueryItems.
void UrlComponents::setQuery(std::optional<std::string_view> query) {
    query_.reset();
    if (query) query_ = AddingPercentEncoding(*query, UrlAllowedCharacters::Query);
}

void UrlComponents::setFragment(std::optional<std::string_view> fragment) {
    fragment_.reset();
    if (fragment) fragment_ = AddingPercentEncoding(*fragment, UrlAllowedCharacters::Fragment);
}

// Escapes separators inside names and values: "a&b" with the value "1=2" becomes "a%26b=1%3D2",
// which queryItems() reads back unchanged. An empty list leaves an empty query, written as a bare
// "?", and nullopt removes the query.
void UrlComponents::setQueryItems(const std::optional<std::vector<UrlQueryItem>>& items) {
    query_.reset();
    if (!items) return;
    std::string query;
    bool first = true;
    for (const UrlQueryItem& item : *items) {
        if (!first) query += '&';
        first = false;
        query += AddingPercentEncoding(item.name, UrlAllowedCharacters::QueryItem);
        if (item.value) {
            query += '=';
            query += AddingPercentEncoding(*item.value, UrlAllowedCharacters::QueryItem);
        }
    }
    query_ = std::move(query);
}

}  // namespace host
