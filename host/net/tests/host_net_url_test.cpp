#include "host/net/host_url.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using host::UrlAllowedCharacters;
using host::UrlComponents;
using host::UrlQueryItem;
using std::nullopt;
using Text = std::optional<std::string>;

TEST(HostUrl, Parse_SplitsEveryComponent) {
    struct Case {
        const char* text;
        Text scheme, user, password, host;
        std::optional<std::uint16_t> port;
        std::string path;
        Text query, fragment;
    };
    const Case kCases[] = {
        {"https://u:p@example.invalid:8080/a/b.gpx?x=1&y#top", "https", "u", "p", "example.invalid",
         8080, "/a/b.gpx", "x=1&y", "top"},
        {"OrvZazuzovLocation://share?lat=1", "OrvZazuzovLocation", nullopt, nullopt, "share",
         nullopt, "", "lat=1", nullopt},
        {"file:///tmp/track.GPX", "file", nullopt, nullopt, "", nullopt, "/tmp/track.GPX", nullopt,
         nullopt},
        {"mailto:someone@example.invalid", "mailto", nullopt, nullopt, nullopt, nullopt,
         "someone@example.invalid", nullopt, nullopt},
        {"http://[::1]:80/", "http", nullopt, nullopt, "::1", 80, "/", nullopt, nullopt},
        {"/relative/path?q", nullopt, nullopt, nullopt, nullopt, nullopt, "/relative/path", "q",
         nullopt},
        {"a%20b/c", nullopt, nullopt, nullopt, nullopt, nullopt, "a b/c", nullopt, nullopt},
        {"", nullopt, nullopt, nullopt, nullopt, nullopt, "", nullopt, nullopt},
        {"x://?", "x", nullopt, nullopt, "", nullopt, "", "", nullopt},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        const auto url = UrlComponents::Parse(c.text);
        ASSERT_TRUE(url.has_value());
        EXPECT_EQ(url->scheme(), c.scheme);
        EXPECT_EQ(url->user(), c.user);
        EXPECT_EQ(url->password(), c.password);
        EXPECT_EQ(url->host(), c.host);
        EXPECT_EQ(url->port(), c.port);
        EXPECT_EQ(url->path(), c.path);
        EXPECT_EQ(url->query(), c.query);
        EXPECT_EQ(url->fragment(), c.fragment);
        EXPECT_EQ(url->string(), c.text);
    }
}

TEST(HostUrl, Parse_ReadsAnEmptyPortAsNone) {
    const auto url = UrlComponents::Parse("http://h:/x");
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->port(), nullopt);
    EXPECT_EQ(url->string(), "http://h/x");
}

TEST(HostUrl, Parse_RefusesWhatIsNoReference) {
    const char* kCases[] = {
        "https://example.invalid/a b",  // a space
        "https://example.invalid/%zz",  // not an escape
        "https://example.invalid/%4",   // cut escape
        "https://ex ample.invalid/",    // space in the host
        "https://example.invalid:99999/",
        "https://example.invalid:8o/",
        "https://[::1/",
        "https://[::1]x/",
        "1abc:rest",  // a first segment with ":" that is no scheme
        "https://example.invalid/\xC3\xA9",
        "https://example.invalid/#a#b",
        "https://example.invalid/?q=<script>",
    };
    for (const char* text : kCases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(UrlComponents::Parse(text).has_value());
    }
}

TEST(HostUrl, QueryItems_DecodeNamesAndValuesAndKeepBrokenOnesAsWritten) {
    const auto url = UrlComponents::Parse(
        "https://h/?type=SHARE_ITEM&x=a%20b&flag&e=&=v&p=1+2&"
        "bad=%FF&k=a=b");
    ASSERT_TRUE(url.has_value());
    const std::vector<UrlQueryItem> expected = {
        {"type", "SHARE_ITEM"}, {"x", "a b"},   {"flag", nullopt}, {"e", ""}, {"", "v"},
        {"p", "1+2"},           {"bad", "%FF"}, {"k", "a=b"},
    };
    EXPECT_EQ(url->queryItems(), expected);
    EXPECT_EQ(UrlComponents::Parse("https://h/")->queryItems(), nullopt);
    EXPECT_EQ(UrlComponents::Parse("https://h/?")->queryItems(), std::vector<UrlQueryItem>{});
}

TEST(HostUrl, SetQueryItems_KeepsDelimitersInsideValuesAsData) {
    UrlComponents url;
    ASSERT_TRUE(url.setScheme("https"));
    url.setHost("links.brisel.invalid");
    const std::vector<UrlQueryItem> items = {
        {"type", "TRACK_SESSION"},
        {"sessionId", "a&b=c+d#e f"},
        {"ümlaut", nullopt},
        {"empty", ""},
    };
    url.setQueryItems(items);
    EXPECT_EQ(url.string(),
              "https://links.brisel.invalid?type=TRACK_SESSION&sessionId=a%26b%3Dc%2Bd%23e%20f&"
              "%C3%BCmlaut&empty=");
    const auto back = UrlComponents::Parse(url.string());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->queryItems(), items);
    url.setQueryItems(nullopt);
    EXPECT_EQ(url.string(), "https://links.brisel.invalid");
}

TEST(HostUrl, PathExtensionAndLastComponent) {
    struct Case {
        const char* text;
        const char* last;
        const char* extension;
    };
    const Case kCases[] = {
        {"file:///Inbox/track.GPX", "track.GPX", "GPX"},
        {"file:///Inbox/track.tar.gz", "track.tar.gz", "gz"},
        {"file:///Inbox/folder.gpx/", "folder.gpx", "gpx"},
        {"file:///Inbox/.profile", ".profile", ""},
        {"file:///Inbox/noext", "noext", ""},
        {"https://h.gpx", "", ""},
        {"https://h/a%20b.gpx?x=.kml", "a b.gpx", "gpx"},
        {"https://h/", "/", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        const auto url = UrlComponents::Parse(c.text);
        ASSERT_TRUE(url.has_value());
        EXPECT_EQ(url->lastPathComponent(), c.last);
        EXPECT_EQ(url->pathExtension(), c.extension);
    }
}

TEST(HostUrl, AddingPercentEncoding_FollowsEachAllowedSet) {
    const std::string all = "a-._~!$&'()*+,;=:@/?#[] %é";
    struct Case {
        UrlAllowedCharacters set;
        const char* encoded;
    };
    const Case kCases[] = {
        {UrlAllowedCharacters::Query, "a-._~!$&'()*+,;=:@/?%23%5B%5D%20%25%C3%A9"},
        {UrlAllowedCharacters::Fragment, "a-._~!$&'()*+,;=:@/?%23%5B%5D%20%25%C3%A9"},
        {UrlAllowedCharacters::Path, "a-._~!$&'()*+,%3B=:@/%3F%23%5B%5D%20%25%C3%A9"},
        {UrlAllowedCharacters::Host, "a-._~!$&'()*+,;=:%40%2F%3F%23[]%20%25%C3%A9"},
        {UrlAllowedCharacters::User, "a-._~!$&'()*+,;=%3A%40%2F%3F%23%5B%5D%20%25%C3%A9"},
        {UrlAllowedCharacters::Password, "a-._~!$&'()*+,;=%3A%40%2F%3F%23%5B%5D%20%25%C3%A9"},
        {UrlAllowedCharacters::QueryItem, "a-._~!$%26'()*%2B,;%3D:@/?%23%5B%5D%20%25%C3%A9"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(static_cast<int>(c.set));
        const std::string encoded = host::AddingPercentEncoding(all, c.set);
        EXPECT_EQ(encoded, c.encoded);
        EXPECT_EQ(host::RemovingPercentEncoding(encoded), all);
    }
}

TEST(HostUrl, RemovingPercentEncoding_RefusesBrokenEscapesAndNonUtf8) {
    struct Case {
        const char* text;
        Text decoded;
    };
    const Case kCases[] = {
        {"a%20b", "a b"},
        {"%c3%a9", "\xC3\xA9"},
        {"100%", nullopt},
        {"%2", nullopt},
        {"%g0", nullopt},
        {"%FF", nullopt},
        {"%C0%AF", nullopt},     // overlong "/"
        {"%ED%A0%80", nullopt},  // a surrogate
        {"", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(host::RemovingPercentEncoding(c.text), c.decoded);
    }
}

TEST(HostUrl, Setters_EncodeAndTheStringReadsBackTheSame) {
    UrlComponents url;
    EXPECT_FALSE(url.setScheme("1http"));
    EXPECT_FALSE(url.setScheme("ht tp"));
    ASSERT_TRUE(url.setScheme("https"));
    url.setUser("us:er");
    url.setPassword("p@ss");
    url.setHost("::1");
    url.setPort(443);
    url.setPath("/a b/c;d?e");
    url.setQuery("q=a b");
    url.setFragment("frag ment");
    EXPECT_EQ(url.string(), "https://us%3Aer:p%40ss@[::1]:443/a%20b/c%3Bd%3Fe?q=a%20b#frag%20ment");
    const auto back = UrlComponents::Parse(url.string());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, url);
    EXPECT_EQ(back->user(), "us:er");
    EXPECT_EQ(back->password(), "p@ss");
    EXPECT_EQ(back->path(), "/a b/c;d?e");
}

TEST(HostUrl, String_KeepsAPathAPathWhereItWouldReadOtherwise) {
    struct Case {
        std::optional<std::string> host;
        const char* path;
        const char* text;
    };
    const Case kCases[] = {
        {nullopt, "//not-a-host/x", "/.//not-a-host/x"},
        {nullopt, "a:b/c", "./a:b/c"},
        {"h", "relative", "//h/relative"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        UrlComponents url;
        if (c.host) url.setHost(*c.host);
        url.setPath(c.path);
        EXPECT_EQ(url.string(), c.text);
        const auto back = UrlComponents::Parse(url.string());
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->host(), c.host);
    }
}

}  // namespace
