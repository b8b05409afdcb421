/*
 * Covers links in both directions: reading a link's query into a dictionary, and building links
 * from push payloads or from page addresses with identifiers added. Percent-encoding ties the two
 * together, since a value holding "&" or "=" must survive being written and read back. The link
 * type checks look at the "type" entry of the query, which is also what the push links carry.
 */
#include "app/ui/orvi_deep_links.h"

#include <gtest/gtest.h>

namespace {

using brisel::QueryDictionary;

TEST(DeepLinkDictionary, ReadsTheQueryAsTheProductDoes) {
    struct Case {
        const char* url;
        QueryDictionary expected;
    };
    // The query is split at "&" and "=" first and decoded afterwards, so "k%3D=v%26w" yields the
    // key "k=" and the value "v&w". Parts without "=" are dropped, the last of two equal keys
    // wins, and escapes that are not valid, as in "%zz%4", stay as written.
    const Case kCases[] = {
        {"https://links.invalid/x?type=SHARE_ITEM&x=a%20b&broken",
         {{"type", "SHARE_ITEM"}, {"x", "a b"}}},
        // A value is cut at a second "=".
        {"https://links.invalid/?token=abc=def&type=TRACK_SESSION",
         {{"token", "abc"}, {"type", "TRACK_SESSION"}}},
        {"https://links.invalid/?a=1&a=2", {{"a", "2"}}},
        {"https://links.invalid/?a=&=b", {{"a", ""}, {"", "b"}}},
        {"https://links.invalid/path", {}},
        {"https://links.invalid/?", {}},
        {"https://links.invalid/?&&", {}},
        {"https://links.invalid/?k%3D=v%26w&bad=%zz%4", {{"k=", "v&w"}, {"bad", "%zz%4"}}},
        {"https://links.invalid/?type=REQUEST_CREATED#frag=x", {{"type", "REQUEST_CREATED"}}},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(brisel::DeepLinkDictionary(c.url), c.expected) << c.url;
    }
}

TEST(DeepLinkDictionary, RecognisesTheFourLinkTypes) {
    EXPECT_TRUE(brisel::IsDeepLinkForRequestCreation("https://l.invalid/?type=REQUEST_CREATED"));
    EXPECT_TRUE(brisel::IsDeepLinkForSharedItem("https://l.invalid/?type=SHARE_ITEM"));
    EXPECT_TRUE(brisel::IsDeepLinkForLiveTrackSharing("https://l.invalid/?type=TRACK_SESSION"));
    EXPECT_TRUE(brisel::IsDeepLinkForRequestAccepted("https://l.invalid/?type=REQUEST_ACCEPTED"));
    // The type must match in case and must come from the query; the same word in the path does not
    // count.
    EXPECT_FALSE(brisel::IsDeepLinkForSharedItem("https://l.invalid/?type=share_item"));
    EXPECT_FALSE(brisel::IsDeepLinkForSharedItem("https://l.invalid/SHARE_ITEM"));
}

TEST(PushLinks, CarryTheTypeAndTheirIdentifierEncoded) {
    // The payload holds all three identifiers at once, so each builder below has to pick its own.
    const QueryDictionary payload = {{"type", "TRACK_SESSION"},
                                     {"sessionId", "s 1&x=y"},
                                     {"requestId", "r-2"},
                                     {"connection_id", "c3"}};
    EXPECT_EQ(brisel::TrackSessionLinkFromPushNotification("push.invalid", payload),
              "https://push.invalid?type=TRACK_SESSION&sessionId=s%201%26x%3Dy");
    // The request identifier travels under the name sessionId, so a reader of this link must look
    // for "r-2" there and not under requestId.
    EXPECT_EQ(brisel::ConnectionRequestLinkFromPushNotification("push.invalid", payload),
              "https://push.invalid?type=TRACK_SESSION&sessionId=r-2");
    EXPECT_EQ(brisel::UserConnectionIdLinkFromPushNotification("push.invalid", payload),
              "https://push.invalid?type=TRACK_SESSION&connection_id=c3");
    // Missing entries do not stop the link from being built; both names remain, with empty values.
    EXPECT_EQ(brisel::TrackSessionLinkFromPushNotification("push.invalid", {}),
              "https://push.invalid?type=&sessionId=");
    // A built link reads back to the payload's values.
    const auto read = brisel::DeepLinkDictionary(
        brisel::TrackSessionLinkFromPushNotification("push.invalid", payload));
    // Had the "&" and "=" been written unencoded, this would read back as "s 1" with a stray "x"
    // entry.
    EXPECT_EQ(read.at("sessionId"), "s 1&x=y");
}

TEST(LinkDecoration, AppendsIdentifiersAndTokensEncoded) {
    brisel::LinkDecoration decoration;
    decoration.trackingEnabled = true;
    decoration.advertisingIdentifier = "AAAA-1";
    decoration.applicationToken = "tok";
    // A slash at the end of the page is dropped before the "?", while a link that already has a
    // query is continued with "&".
    EXPECT_EQ(brisel::LinkWithIDFAandAppToken("https://web.invalid/page/", decoration),
              "https://web.invalid/page?id=AAAA-1&apptoken=tok");
    EXPECT_EQ(brisel::LinkWithIDFAandAppToken("https://web.invalid/page?lang=en", decoration),
              "https://web.invalid/page?lang=en&id=AAAA-1&apptoken=tok");

    decoration.userSignedIn = true;
    decoration.loginToken = "a&b=c d";
    // An absent application token leaves out its whole item, name included. The login token joins
    // as usertoken, encoded so that its own "&" and "=" do not split it.
    decoration.applicationToken.reset();
    EXPECT_EQ(brisel::LinkWithIDFAandAppToken("https://web.invalid/p", decoration),
              "https://web.invalid/p?id=AAAA-1&usertoken=a%26b%3Dc%20d");

    // Signed in but with an empty token and no identifier, there is nothing to add: no bare "?"
    // appears, yet the final slash still goes.
    decoration.loginToken.clear();
    decoration.advertisingIdentifier.reset();
    EXPECT_EQ(brisel::LinkWithIDFAandAppToken("https://web.invalid/p/", decoration),
              "https://web.invalid/p");

    // With tracking off the link comes back untouched, including the final slash that the case
    // above removes.
    decoration.trackingEnabled = false;
    EXPECT_EQ(brisel::LinkWithIDFAandAppToken("https://web.invalid/p/", decoration),
              "https://web.invalid/p/");
}

}  // namespace
