#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// URLs as the platform takes them apart: a reference is split into scheme,
// user, password, host, port, path, query and fragment, each kept in its
// percent-encoded form as written and handed out decoded on request; the
// query can be read and written as name/value items; texts are
// percent-encoded with the platform's allowed character sets.
//
// A text parses only when every character is allowed in its component or is
// a "%" followed by two hexadecimal digits; spaces, control bytes and bytes
// above 0x7F make it fail, as the platform's parser does. The port must be
// decimal and at most 65535 (an empty port reads as none).
namespace host {

// The platform's allowed sets. Every set holds the unreserved characters
// (letters, digits, "-", ".", "_", "~"); besides:
//   Query, Fragment: ! $ & ' ( ) * + , / : ; = ? @
//   Path:            ! $ & ' ( ) * + , / : = @        (no ";")
//   Host:            ! $ & ' ( ) * + , : ; = [ ]
//   User:            ! $ & ' ( ) * + , ; =
//   Password:        ! $ & ' ( ) * + , ; =
//   QueryItem:       the Query set without & = + # : what a query item's
//                    name or value may hold without changing the query.
enum class UrlAllowedCharacters : std::uint8_t {
    Query,
    Fragment,
    Path,
    Host,
    User,
    Password,
    QueryItem
};

// Every byte outside the set as "%XX" (upper-case hexadecimal).
std::string AddingPercentEncoding(std::string_view text, UrlAllowedCharacters allowed);
// The text with its escapes decoded; none when an escape is malformed or the
// decoded bytes are not UTF-8.
std::optional<std::string> RemovingPercentEncoding(std::string_view text);

struct UrlQueryItem {
    std::string name;
    std::optional<std::string> value;  // none: the item had no "="
    bool operator==(const UrlQueryItem&) const = default;
};

class UrlComponents {
public:
    // None when the text is not a URL reference (see above).
    static std::optional<UrlComponents> Parse(std::string_view text);

    // The reference put back together; parsing it gives these components.
    std::string string() const;

    const std::optional<std::string>& scheme() const { return scheme_; }
    // Decoded components; none when absent or not decodable.
    std::optional<std::string> user() const;
    std::optional<std::string> password() const;
    std::optional<std::string> host() const;
    std::optional<std::uint16_t> port() const { return port_; }
    std::string path() const;  // empty when not decodable
    std::optional<std::string> query() const;
    std::optional<std::string> fragment() const;

    // As written. A URL has an authority (the "//" part) when it has a host,
    // be it empty.
    const std::optional<std::string>& percentEncodedUser() const { return user_; }
    const std::optional<std::string>& percentEncodedPassword() const { return password_; }
    const std::optional<std::string>& percentEncodedHost() const { return host_; }
    const std::string& percentEncodedPath() const { return path_; }
    const std::optional<std::string>& percentEncodedQuery() const { return query_; }
    const std::optional<std::string>& percentEncodedFragment() const { return fragment_; }

    // The query split at "&", each piece at its first "="; names and values
    // decoded ("+" stays a plus); a piece that does not decode stays as
    // written. None without a query; an empty query has no items.
    std::optional<std::vector<UrlQueryItem>> queryItems() const;

    // The last path component (trailing "/" ignored), decoded.
    std::string lastPathComponent() const;
    // What follows the last "." of the last path component; empty when it
    // has none or only a leading one (".profile").
    std::string pathExtension() const;

    // Setters take decoded texts and encode them with the component's set;
    // false (nothing changed) for a scheme that is not ALPHA *(ALPHA / DIGIT
    // / "+" / "-" / ".").
    [[nodiscard]] bool setScheme(std::optional<std::string> scheme);
    void setUser(std::optional<std::string_view> user);
    void setPassword(std::optional<std::string_view> password);
    void setHost(std::optional<std::string_view> host);
    void setPort(std::optional<std::uint16_t> port) { port_ = port; }
    // A path that would be read back as an authority (it starts with "//"
    // while there is no host) gets a leading "/." so that it stays a path.
    void setPath(std::string_view path);
    void setQuery(std::optional<std::string_view> query);
    void setFragment(std::optional<std::string_view> fragment);
    // Names and values encoded with the QueryItem set, so "&", "=", "+" and
    // "#" inside them stay data. None removes the query.
    void setQueryItems(const std::optional<std::vector<UrlQueryItem>>& items);

    bool operator==(const UrlComponents&) const = default;

private:
    std::optional<std::string> scheme_;
    std::optional<std::string> user_;
    std::optional<std::string> password_;
    std::optional<std::string> host_;
    std::optional<std::uint16_t> port_;
    std::string path_;
    std::optional<std::string> query_;
    std::optional<std::string> fragment_;
};

}  // namespace host
