/*
 * Checks how links that open the chart are classified, parsed, re-encoded and, for shared GPX
 * files, downloaded. The first group passes URL strings to free functions, with the hosts coming
 * either from an argument or from the global settings store. The download group shares a fixture
 * that points the downloader's session and inbox folder at a temporary directory before a test and
 * undoes both in reverse order afterwards. Its helper turns the callback of a download into a
 * blocking call, so a test can inspect the result and the inbox straight away.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "app/chart/chart_links_download.h"
#include "app/chart/dynamic_link.h"
#include "app/chart/gpx_sharing_link.h"
#include "app/chart/tests/chart_test_env.h"
#include "host/net/host_http_session.h"
#include "host/services/host_analytics.h"
#include "host/store/host_settings_store.h"
#include "tests/support/generous_wait.h"
#include "tests/support/loopback_server.h"
#include "tests/support/temp_dir.h"

// Links that open the app on the chart: which kind each is, what a shared
// position carries, how a shared GPX file is fetched, and what the chart
// does with a friend's live location.
namespace {

using brisel::DynamicLinkKind;

// The two host settings, pointed at test hosts and put back afterwards.
class LinkHostSettings {
public:
    // isGpxSharingLink takes only a URL, so the host it compares with must already be in the store
    // when it is called. Keep the object alive for as long as the checks that depend on it.
    LinkHostSettings(const std::string& sharing, const std::string& viewer) {
        auto& d = host::SettingsStore::Standard();
        d.SetString(brisel::kSharingServiceHostKey, sharing);
        d.SetString(brisel::kWebChartViewerHostKey, viewer);
    }
    ~LinkHostSettings() {
        auto& d = host::SettingsStore::Standard();
        d.Remove(brisel::kSharingServiceHostKey);
        d.Remove(brisel::kWebChartViewerHostKey);
    }
};

// The table pins the rules and their order. With type=SHARE_ITEM, share.example.test still gives
// GpxFile, while l.test gives SharedItem. Among the look-alikes, evilshare.example.test would pass
// a bare suffix comparison and share.example.test.evil.test a prefix one, so the host has to match
// whole or after a dot.
TEST(DynamicLinkKinds, EachLinkIsTheKindOfItsFirstMatchingTest) {
    const brisel::DynamicLinkHosts hosts{"share.example.test", "viewer.example.test"};
    struct Case {
        const char* url;
        DynamicLinkKind kind;
        const char* mean;  // analytics, null: none
    };
    const Case cases[] = {
        {"https://share.example.test/f/route.gpx", DynamicLinkKind::GpxFile, "gpx_link"},
        {"https://SHARE.Example.TEST/f", DynamicLinkKind::GpxFile, "gpx_link"},
        {"https://eu.share.example.test/f", DynamicLinkKind::GpxFile, "gpx_link"},
        // Only the service's own host or its subdomains, never a look-alike.
        {"https://social-sharing.evil.test/f", DynamicLinkKind::Other, nullptr},
        {"https://evilshare.example.test/f", DynamicLinkKind::Other, nullptr},
        {"https://share.example.test.evil.test/f", DynamicLinkKind::Other, nullptr},
        // The viewer's host compares exactly.
        {"https://viewer.example.test/#a&key=x&title=y&1", DynamicLinkKind::SharedPosition,
         "shared_location"},
        {"https://Viewer.example.test/#a&key=x&title=y&1", DynamicLinkKind::Other, nullptr},
        // The GPX test comes first, even with a type.
        {"https://share.example.test/?type=SHARE_ITEM", DynamicLinkKind::GpxFile, "gpx_link"},
        {"https://l.test/?type=REQUEST_CREATED", DynamicLinkKind::ConnectionRequest,
         "connection_request"},
        {"https://l.test/?type=REQUEST_ACCEPTED", DynamicLinkKind::ConnectionAccepted,
         "connection_accepted"},
        {"https://l.test/?a=1&type=TRACK_SESSION&sessionId=s", DynamicLinkKind::LiveLocation,
         "shared_live_location"},
        {"https://l.test/?type=SHARE_ITEM", DynamicLinkKind::SharedItem, nullptr},
        {"https://l.test/?type=share_item", DynamicLinkKind::Other, nullptr},
        {"https://l.test/?type", DynamicLinkKind::Other, nullptr},
        {"not a link", DynamicLinkKind::Other, nullptr},
        {"", DynamicLinkKind::Other, nullptr},
    };
    for (const Case& c : cases) {
        // The hosts are passed in, so this test neither reads nor changes the settings store.
        const DynamicLinkKind kind = brisel::ClassifyDynamicLink(c.url, hosts);
        EXPECT_EQ(kind, c.kind) << c.url;
        const auto mean = brisel::DynamicLinkAnalyticsMean(kind);
        // A null mean demands an empty optional, not an empty string: SharedItem and Other report
        // nothing to analytics.
        if (c.mean) {
            EXPECT_EQ(mean, std::optional<std::string>(c.mean)) << c.url;
        } else {
            EXPECT_FALSE(mean) << c.url;
        }
    }
}

TEST(DynamicLinkKinds, GpxSharingLinkReadsTheServiceHostSetting) {
    const LinkHostSettings settings("127.0.0.1", "viewer.test");
    EXPECT_TRUE(brisel::isGpxSharingLink("https://127.0.0.1:4443/x.gpx"));
    EXPECT_FALSE(brisel::isGpxSharingLink("https://social-sharing.brisel.app/x.gpx"));
    EXPECT_FALSE(brisel::isGpxSharingLink("https://127.0.0.10/x.gpx"));
    EXPECT_FALSE(brisel::isGpxSharingLink("no host"));
}

TEST(DynamicLinkKinds, SharedPositionFragmentNeedsFourPartsAndDecodesKeyAndTitle) {
    const ::OrviMercatorPoint point{1200, -3400};
    const std::string key = PolylineStringFromOrviMercatorPoint(point);
    ASSERT_FALSE(key.empty());
    // The fragment splits at "&" into four parts: "map,12", the key, the title and "1700000000".
    // Splitting has to come before decoding, because the title's %26 becomes "&" and would
    // otherwise make a fifth part.
    const auto shared = brisel::ParseSharedPositionFragment(
        "https://viewer.test/#map,12&key=" + key + "&title=Bay%20%26%20Cove&1700000000");
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->title, "Bay & Cove");
    EXPECT_EQ(shared->key, key);
    // The point is recovered from the key's text form, so up to one unit of rounding is accepted
    // on each axis.
    EXPECT_NEAR(shared->point.x, point.x, 1.0);
    EXPECT_NEAR(shared->point.y, point.y, 1.0);
    // The trailing part is missing here, which leaves three parts, and the whole link is refused
    // even though key and title are present.
    EXPECT_FALSE(
        brisel::ParseSharedPositionFragment("https://viewer.test/#map&key=" + key + "&title=x"));
    // Four parts again, but after "?" instead of "#": the query is not a substitute for the
    // fragment.
    EXPECT_FALSE(brisel::ParseSharedPositionFragment("https://viewer.test/?key=a&b&c&d"));
}

// Encoding has to leave its own output alone, since a link may arrive already escaped. Encoding
// "%" blindly would turn a%20b into a%2520b and ask the server for a different path.
TEST(DynamicLinkKinds, RequestTextKeepsEscapesAndEncodesOnlyWhatIsNotAllowed) {
    EXPECT_EQ(brisel::EncodeLinkForRequest("https://h.test/a%20b?q=%2Fx"),
              "https://h.test/a%20b?q=%2Fx");
    EXPECT_EQ(brisel::EncodeLinkForRequest("https://h.test/a b?q=1"), "https://h.test/a%20b?q=1");
    // A "%" that starts no escape is encoded like any refused byte.
    EXPECT_EQ(brisel::EncodeLinkForRequest("https://h.test/100%"), "https://h.test/100%25");
    // Two characters do follow the "%", but "zz" is not hexadecimal, so only the "%" is replaced
    // and the letters stay.
    EXPECT_EQ(brisel::EncodeLinkForRequest("https://h.test/%zz"), "https://h.test/%25zz");
}

// --- the GPX download over HTTPS from a loopback server

std::string GpxBody() {
    return "<?xml version=\"1.0\"?><gpx version=\"1.1\"><wpt lat=\"1\" lon=\"2\"/></gpx>";
}

// Builds a complete raw HTTP reply. The length is taken from the body, so the client can tell
// where it ends, and the blank line before the body must stay because it closes the headers.
std::string Response(int status, const std::string& type, const std::string& body) {
    return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: " + type +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
           body;
}

// A port on 127.0.0.1 that nothing listens on.
int RefusingPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zero initialisation leaves the port at 0, which asks the kernel to pick a free one at bind;
    // getsockname then reads back the choice. The socket is closed without ever listening.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    // The port is stored in network byte order and has to be converted before it goes into a URL.
    return ntohs(address.sin_port);
}

class GpxLinkDownload : public ::testing::Test {
protected:
    // The extra CA file makes the session accept the loopback server's certificate. The inbox
    // folder is only named here, not created, whereas the session's temporary folder is created
    // before the session is.
    void SetUp() override {
        brisel::SetGpxLinkInboxFolderForTests((folder_ / "Inbox").string());
        host::HttpSessionConfiguration configuration;
        configuration.extraCaFile = certificate_.pemPath;
        configuration.downloadDirectory = (folder_ / "tmp").string();
        std::filesystem::create_directories(folder_ / "tmp");
        session_ = std::make_unique<host::HttpSession>(configuration);
        brisel::SetGpxLinkDownloadSessionForTests(session_.get());
    }
    // The downloader holds a raw pointer to the session owned by this fixture, so that pointer is
    // cleared before the session is destroyed.
    void TearDown() override {
        brisel::SetGpxLinkDownloadSessionForTests(nullptr);
        session_.reset();
        brisel::SetGpxLinkInboxFolderForTests({});
    }
    // Returns the path of the saved file, or nothing when the download failed. The callback refers
    // to a local promise, which stays in scope because get() does not return until the callback
    // has set the value. The callback must run exactly once: a second set_value would throw.
    std::optional<std::string> Download(const std::string& url) {
        std::promise<std::optional<std::string>> done;
        auto result = done.get_future();
        brisel::DownloadGpxLink(
            url, [&done](const std::optional<std::string>& path) { done.set_value(path); });
        EXPECT_EQ(result.wait_for(testsupport::kGenerousWait), std::future_status::ready);
        return result.get();
    }
    // With an error code the iterator does not throw for a missing folder but equals the end, so
    // an inbox that was never created counts as empty.
    std::vector<std::filesystem::path> InboxFiles() const {
        std::vector<std::filesystem::path> files;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder_ / "Inbox", error)) {
            files.push_back(entry.path());
        }
        return files;
    }

    // Declared before the session and so destroyed after it, since the session is configured with
    // a path inside this folder.
    testsupport::TempDir folder_;
    testsupport::TestCertificate certificate_;
    std::unique_ptr<host::HttpSession> session_;
};

TEST_F(GpxLinkDownload, SuccessGoesIntoTheInboxUnderAFreshNameAndReplacesNothing) {
    testsupport::LoopbackServer server(
        [](const testsupport::ReceivedRequest&) {
            return testsupport::Reply{Response(200, "application/gpx+xml", GpxBody())};
        },
        &certificate_);
    // A file already in the inbox under the link's own last component stays.
    std::filesystem::create_directories(folder_ / "Inbox");
    const auto existing = folder_ / "Inbox" / "routeTrackMarker";
    std::ofstream(existing) << "the user's file";

    const auto path = Download(server.Url("/share/a%20b/routeTrackMarker"));
    ASSERT_TRUE(path);
    EXPECT_EQ(std::filesystem::path(*path).parent_path(), folder_ / "Inbox");
    EXPECT_NE(std::filesystem::path(*path).filename(), "routeTrackMarker");
    std::ifstream in(*path);
    const std::string body((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(body, GpxBody());
    std::ifstream kept(existing);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), {}), "the user's file");
    // The escape went out as written, not as "%2520".
    ASSERT_EQ(server.Requests().size(), 1U);
    EXPECT_EQ(server.Requests()[0].target, "/share/a%20b/routeTrackMarker");

    // A second download of the same link gets a name of its own.
    const auto second = Download(server.Url("/share/a%20b/routeTrackMarker"));
    ASSERT_TRUE(second);
    EXPECT_NE(*second, *path);
    // Three files: the one placed there beforehand and one from each of the two downloads.
    EXPECT_EQ(InboxFiles().size(), 3U);
}

TEST_F(GpxLinkDownload, FailuresKeepNothing) {
    // One byte over the limit, the smallest body that must be refused.
    const std::string big(brisel::kGpxLinkMaxBytes + 1, 'x');
    testsupport::LoopbackServer server(
        [&big](const testsupport::ReceivedRequest& request) {
            // Only /big gets the oversized body. Other targets get the 404, whose HTML must not be
            // saved as if it were a route.
            if (request.target == "/big") {
                return testsupport::Reply{Response(200, "application/gpx+xml", big)};
            }
            return testsupport::Reply{
                Response(404, "text/html", "<html><body>Not here</body></html>")};
        },
        &certificate_);
    struct Case {
        std::string name;
        std::string url;
    };
    const Case cases[] = {
        {"404 with an HTML body", server.Url("/missing.gpx")},
        {"a body above 25 MiB", server.Url("/big")},
        {"a refused connection", "https://127.0.0.1:" + std::to_string(RefusingPort()) + "/x.gpx"},
    };
    // The cases share one inbox, so a file left behind by an early case would also fail the later
    // ones.
    for (const Case& c : cases) {
        EXPECT_FALSE(Download(c.url)) << c.name;
        EXPECT_TRUE(InboxFiles().empty()) << c.name;
    }
}

// The limit is inclusive. Together with the oversized case above, this fixes the boundary to the
// byte.
TEST_F(GpxLinkDownload, ExactlyTheLimitIsTaken) {
    const std::string body(brisel::kGpxLinkMaxBytes, 'x');
    testsupport::LoopbackServer server(
        [&body](const testsupport::ReceivedRequest&) {
            return testsupport::Reply{Response(200, "application/gpx+xml", body)};
        },
        &certificate_);
    const auto path = Download(server.Url("/limit.gpx"));
    ASSERT_TRUE(path);
    EXPECT_EQ(std::filesystem::file_size(*path), brisel::kGpxLinkMaxBytes);
}

}  // namespace
