/*
 * Checks the import of GPX files handed to the app, from recognising a sharing link to the items
 * landing in the user data. The functions for links, titles and bodies are tested with tables. The
 * import tests mostly put a file and its URL in place with HandOver, start with checkExternalLink,
 * wait for the alert on the app window's root controller and press a button. A fake reader
 * normally supplies the items by file name, so the file's content does not matter. The service
 * host, the reader maker and the window provider are process-wide and are put back after use.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/chart/chart_gpx_import.h"
#include "app/chart/tests/chart_test_env.h"
#include "app/shell/orvane_mobile_app_delegate.h"
#include "app/ui/orvi_main_window.h"
#include "engine/userdata/orvi_item_app_route.h"
#include "engine/userdata/orvi_item_app_track.h"
#include "engine/userdata/orvi_user_data_services.h"
#include "host/bundle/host_app_home.h"
#include "host/controller/host_alert_controller.h"
#include "host/window/host_window.h"
#include "tests/support/generous_wait.h"

namespace {

namespace fs = std::filesystem;
using brisel::GpxAlertConfirmationBody;
using brisel::GpxAlertConfirmationTitle;
using brisel::IsGpxSharingLink;
using chart_test::ChartTest;

// What counts is the URL's host, whatever its case, port, path or query, and the match must begin
// at a label boundary: "eu." in front passes, a bare "x" does not, nor does a longer name that
// merely begins with the host. The service's URL inside another link's query does not count, nor
// does text without a scheme.
TEST(GpxSharingLinks, TheServiceHostOrASubdomainOfItInAnyCaseIsAGpxLink) {
    brisel::SetSharingServiceHost("social-sharing.invalid");
    struct Case {
        const char* url;
        bool gpx;
    };
    for (const Case& c : std::vector<Case>{
             {"https://social-sharing.invalid/f/abc", true},
             {"https://SOCIAL-Sharing.INVALID/f/abc", true},
             {"https://eu.social-sharing.invalid/f", true},
             {"https://social-sharing.invalid:8443/f?x=1", true},
             {"https://social-sharing.invalid.example/f", false},
             {"https://xsocial-sharing.invalid/f", false},
             {"https://links.invalid/?link=https://social-sharing.invalid/f", false},
             {"social-sharing.invalid/f", false},
             {"", false},
         }) {
        EXPECT_EQ(IsGpxSharingLink(c.url), c.gpx) << c.url;
    }
    // A new host replaces the old one, so the earlier address stops matching. More than one label
    // may stand in front of it.
    brisel::SetSharingServiceHost("share.example.net");
    EXPECT_TRUE(IsGpxSharingLink("https://a.b.share.example.net/x"));
    EXPECT_FALSE(IsGpxSharingLink("https://social-sharing.invalid/f"));
    // The host is kept for the whole process, so later tests would otherwise still see this one.
    brisel::ResetSharingServiceHostForTests();
}

TEST(GpxConfirmation, TitlesNameWhatTheFileHolds) {
    // The apostrophe is the typographic one; titles are compared whole, so a straight one would
    // fail.
    const std::string I = "You\u2019re Importing";
    struct Case {
        std::uint64_t m, r, t;
        std::string title;
    };
    // Routes come first, then markers, then tracks, and a kind with a count of 0 is left out: 1
    // marker and 2 routes read as "2 routes and 1 marker". With three kinds a comma parts the
    // first two. A count of 1 takes the singular, and nothing at all gives an empty title.
    for (const Case& c : std::vector<Case>{
             {3, 0, 0, I + " 3 markers"},
             {0, 1, 0, I + " 1 route"},
             {0, 0, 2, I + " 2 tracks"},
             {1, 2, 0, I + " 2 routes and 1 marker"},
             {3, 0, 2, I + " 3 markers and 2 tracks"},
             {0, 2, 1, I + " 2 routes and 1 track"},
             {4, 2, 1, I + " 2 routes, 4 markers and 1 track"},
             {0, 0, 0, ""},
         }) {
        EXPECT_EQ(GpxAlertConfirmationTitle(c.m, c.r, c.t), c.title) << c.m << c.r << c.t;
        // The controller's static method must give the same text as the free function.
        EXPECT_EQ(brisel::ChartViewController::getGPXAlertConfirmationTitle(c.m, c.r, c.t),
                  c.title);
    }
}

TEST(GpxConfirmation, BodiesPointToTheListOfTheOneKindOrToTheMenu) {
    struct Case {
        std::uint64_t m, r, t;
        const char* body;
    };
    // A single kind names its own list, whatever the count; two or more kinds, or none, fall back
    // to the menu itself.
    for (const Case& c : std::vector<Case>{{3, 0, 0, "Go to Menu > Markers."},
                                           {0, 2, 0, "Go to Menu > Routes."},
                                           {0, 0, 1, "Go to Menu > Tracks."},
                                           {3, 0, 2, "Go to Menu."},
                                           {1, 1, 1, "Go to Menu."},
                                           {0, 0, 0, "Go to Menu."}}) {
        EXPECT_EQ(GpxAlertConfirmationBody(c.m, c.r, c.t), c.body) << c.m << c.r << c.t;
    }
}

// Answers the items the test set for a file's name; records the folder.
class FakeReader final : public OrviObjectListConverter {
public:
    FakeReader(const std::string& path,
               std::shared_ptr<std::map<std::string, std::vector<std::shared_ptr<OrviItem>>>> files,
               std::shared_ptr<std::vector<std::string>> folders)
        : OrviObjectListConverter(path), files_(std::move(files)) {
        // One entry for each reader made, so the list's size also tells how many the import built.
        folders->push_back(path);
    }
    std::vector<std::shared_ptr<OrviItem>> importArchiveFromGPX(const std::string& file) override {
        // Looked up by bare name because the import moves the file into the inbox first, which
        // changes its path. An unknown name gives an empty list.
        const auto found = files_->find(fs::path(file).filename().string());
        return found == files_->end() ? std::vector<std::shared_ptr<OrviItem>>{} : found->second;
    }

private:
    // Shared with the fixture, so files handed over after the maker was installed are found too.
    std::shared_ptr<std::map<std::string, std::vector<std::shared_ptr<OrviItem>>>> files_;
};

// The delegate holds the pending file and link until the chart picks them up; the alerts appear on
// root_, where AwaitAlert looks for them.
class GpxImportTest : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        // The sharing service these tests' links come from.
        brisel::SetSharingServiceHost("social-sharing.invalid");
        delegate_ =
            std::make_unique<brisel::OrvaneMobileAppDelegate>(brisel::AppDelegateServices{});
        appWindow_ = std::make_shared<host::Window>(host::Rect(0, 0, 390, 844));
        root_ = std::make_shared<host::ViewController>();
        appWindow_->setRootViewController(root_);
        appWindow_->makeKeyAndVisible();
        // Makes this window the app's main window, so that alerts land on root_.
        brisel::SetMainWindowProvider([w = appWindow_] { return w; });
        OrviObjectListConverter::setMaker(
            [files = files_, folders = folders_](const std::string& p) {
                return std::make_unique<FakeReader>(p, files, folders);
            });
        outside_ = folder_.path() / "outside";
        fs::create_directories(outside_);
        std::error_code ignored;
        // The inbox lies in the shared app home, not in this test's temporary folder, so files
        // from an earlier run may still be there. The error code keeps a failed removal from
        // throwing.
        fs::remove_all(Inbox(), ignored);
    }
    void TearDown() override {
        brisel::ResetSharingServiceHostForTests();
        // An empty maker brings back the plain reader, so the fake one does not outlive the test.
        OrviObjectListConverter::setMaker({});
        brisel::SetMainWindowProvider({});
        // Closes an alert that a test left open and lets the dismissal run while the window and
        // the delegate still exist.
        root_->dismiss(false);
        Wait(0.1);
        delegate_.reset();
        std::error_code ignored;
        fs::remove_all(fs::path(Inbox()).parent_path(), ignored);
        ChartTest::TearDown();
    }

    static std::string Inbox() { return host::AppHome::Shared().root() + "/Documents/GPX/Inbox"; }
    // A GPX file handed to the app, holding the given items as the reader sees them.
    std::string HandOver(const std::string& name, std::vector<std::shared_ptr<OrviItem>> items) {
        // The name is the key to the items, so handing over the same name again replaces the
        // earlier set. Nothing is imported yet: the URL waits in the delegate until
        // checkExternalLink.
        const fs::path file = outside_ / name;
        std::ofstream(file) << "<gpx/>";
        (*files_)[name] = std::move(items);
        delegate_->setImportedGpxURL("file://" + file.string());
        return file.string();
    }
    // The alert the import shows, once shown.
    host::AlertController* AwaitAlert() {
        host::AlertController* alert = nullptr;
        // The alert comes up only after queued work has run, so the queue is driven until it is
        // there. On a timeout the result is null, which callers check before use. The pointer does
        // not own the alert.
        host::main_queue::runUntil(
            [&] {
                alert = dynamic_cast<host::AlertController*>(root_->presentedViewController());
                return alert != nullptr;
            },
            testsupport::kGenerousWait);
        return alert;
    }
    // A failed ASSERT leaves just this helper, and the calling test runs on. The wait gives the
    // action's work time to finish before results are checked.
    void Press(host::AlertController* alert, const char* title) {
        ASSERT_NE(alert, nullptr);
        ASSERT_TRUE(alert->pressAction(std::string_view(title)));
        Wait(0.5);
    }
    static std::vector<std::shared_ptr<OrviItem>> Markers(int n) {
        std::vector<std::shared_ptr<OrviItem>> items;
        for (int i = 0; i < n; ++i) {
            items.push_back(std::make_shared<OrviItemAppMarker>("Mark " + std::to_string(i)));
        }
        return items;
    }
    // Goes straight to the store, so the import's limit check plays no part in filling it.
    void StoreMarkers(int n) {
        for (int i = 0; i < n; ++i) {
            fakes_->userData->markers->addMarker(
                std::make_shared<OrviItemAppMarker>("Stored " + std::to_string(i)), nullptr);
        }
    }

    std::unique_ptr<brisel::OrvaneMobileAppDelegate> delegate_;
    std::shared_ptr<host::Window> appWindow_;
    std::shared_ptr<host::ViewController> root_;
    fs::path outside_;
    std::shared_ptr<std::map<std::string, std::vector<std::shared_ptr<OrviItem>>>> files_ =
        std::make_shared<std::map<std::string, std::vector<std::shared_ptr<OrviItem>>>>();
    std::shared_ptr<std::vector<std::string>> folders_ =
        std::make_shared<std::vector<std::string>>();
};

TEST_F(GpxImportTest, AFileIsMovedIntoTheInboxReadAndImportedOnConfirmation) {
    auto route = std::make_shared<OrviItemAppRoute>("Crossing");
    route->uuid = "R1";
    route->routeWaypoints = {std::make_shared<OrviItemAppMarker>("WP1"),
                             std::make_shared<OrviItemAppMarker>("WP2")};
    auto track = std::make_shared<OrviItemAppTrack>("Sunday");
    std::vector<std::shared_ptr<OrviItem>> items = Markers(3);
    items.push_back(route);
    items.push_back(track);
    items.push_back(std::make_shared<OrviItem>());  // another kind: ignored
    const std::string source = HandOver("Trip.gpx", items);
    chart_->checkExternalLink();
    host::AlertController* alert = AwaitAlert();
    ASSERT_NE(alert, nullptr);
    // The title counts the file's items by kind: the route's two waypoints are not added to the 3
    // markers, and the plain item appears nowhere.
    EXPECT_EQ(alert->title(), GpxAlertConfirmationTitle(3, 1, 1));
    EXPECT_EQ(alert->message(), "Go to Menu.");
    ASSERT_EQ(alert->actions().size(), 2u);
    EXPECT_EQ(alert->actions()[0]->title(), "Cancel");
    EXPECT_EQ(alert->actions()[1]->title(), "Import");
    // Moved, not copied; the reader works in the tracks folder's "tmpGPX".
    EXPECT_FALSE(fs::exists(source));
    EXPECT_TRUE(fs::exists(Inbox() + "/Trip.gpx"));
    ASSERT_EQ(folders_->size(), 1u);
    EXPECT_EQ(fs::path(folders_->back()).filename(), "tmpGPX");

    Press(alert, "Import");
    EXPECT_EQ(fakes_->userData->markers->getStandardMarkersCount(), 5);  // 3 + 2 waypoints
    EXPECT_EQ(fakes_->userData->routes->getRouteCount(), 1u);
    EXPECT_EQ(fakes_->userData->tracks->getTrackCount(), 1);
    // A finished import leaves neither the file nor the pending URL, so a later check has nothing
    // to pick up again.
    EXPECT_FALSE(fs::exists(Inbox() + "/Trip.gpx"));
    EXPECT_FALSE(delegate_->importedGpxURL().has_value());
}

TEST_F(GpxImportTest, TheMarkerLimitCountsWhatIsStoredPlusTheFile) {
    struct Case {
        int stored;
        bool accepted;
    };
    // The limit is 1000 in all: 999 + 2 = 1001 is refused, 998 + 2 = 1000 just fits.
    for (const Case& c : std::vector<Case>{{999, false}, {998, true}}) {
        // Both cases run on the same store, so it must start empty each time.
        fakes_->userData->markers->clear();
        StoreMarkers(c.stored);
        HandOver("Marks.gpx", Markers(2));
        chart_->checkExternalLink();
        host::AlertController* alert = AwaitAlert();
        ASSERT_NE(alert, nullptr) << c.stored;
        if (c.accepted) {
            EXPECT_EQ(alert->title(), GpxAlertConfirmationTitle(2, 0, 0));
            EXPECT_EQ(alert->message(), "Go to Menu > Markers.");
            Press(alert, "Import");
            EXPECT_EQ(fakes_->userData->markers->getStandardMarkersCount(), 1000);
        } else {
            EXPECT_EQ(alert->title(), "Import error");
            EXPECT_EQ(alert->message(), "Maximum limit reached body error message");
            ASSERT_EQ(alert->actions().size(), 1u);
            Press(alert, "OK");
            // A refusal is for the whole file: the store is not topped up with the one marker that
            // would still fit.
            EXPECT_EQ(fakes_->userData->markers->getStandardMarkersCount(), 999);
        }
        // Accepted or refused, the file and its pending URL are gone afterwards.
        EXPECT_FALSE(fs::exists(Inbox() + "/Marks.gpx")) << c.stored;
        EXPECT_FALSE(delegate_->importedGpxURL().has_value());
    }
}

TEST_F(GpxImportTest, ASecondFileBeforeTheFirstWasConfirmedReplacesTheInbox) {
    HandOver("First.gpx", Markers(1));
    chart_->checkExternalLink();
    host::AlertController* first = AwaitAlert();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(fs::exists(Inbox() + "/First.gpx"));
    // Dismissed without pressing a button, so neither Cancel nor Import runs and First.gpx is left
    // for the second import to deal with.
    first->dismiss(false);
    // Lets the first alert go, or AwaitAlert could return it in place of the second.
    Wait(0.1);
    HandOver("Second.gpx", Markers(2));
    chart_->checkExternalLink();
    host::AlertController* second = AwaitAlert();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->title(), GpxAlertConfirmationTitle(2, 0, 0));
    std::vector<std::string> inbox;
    for (const auto& entry : fs::directory_iterator(Inbox())) {
        inbox.push_back(entry.path().filename().string());
    }
    // First.gpx has gone although it was neither confirmed nor cancelled: the inbox holds one
    // import at a time.
    EXPECT_EQ(inbox, std::vector<std::string>{"Second.gpx"});
}

TEST_F(GpxImportTest, AnUnreadableFileGivesTheImportErrorAndOkCleansUp) {
    // The plain reader reads nothing: every file is an import error.
    OrviObjectListConverter::setMaker({});
    // A sharing link pending together with the file; the clean-up after OK must drop both.
    delegate_->setDynamicLinkURL("https://social-sharing.invalid/f/1");
    HandOver("Empty.gpx", {});
    chart_->checkExternalLink();
    host::AlertController* alert = AwaitAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "Import error");
    EXPECT_EQ(alert->message(), "The file is corrupted or invalid. Max file size: 25MB.");
    Press(alert, "OK");
    EXPECT_FALSE(fs::exists(Inbox() + "/Empty.gpx"));
    EXPECT_FALSE(delegate_->importedGpxURL().has_value());
    EXPECT_FALSE(delegate_->dynamicLinkURL().has_value());  // the file's own link
}

TEST_F(GpxImportTest, FailuresBeforeReadingDropOnlyAGpxSharingLinkNotAnotherPendingLink) {
    struct Case {
        const char* link;
        bool cleared;
    };
    // A pending link of another kind must outlive the failed import, so that it can still be acted
    // on. A sharing link, here with a capitalised subdomain, is dropped.
    for (const Case& c : std::vector<Case>{{"https://links.invalid/?type=TRACK_SESSION", false},
                                           {"https://EU.social-sharing.invalid/f/9", true}}) {
        // A file where the inbox folder should be: neither move nor copy can
        // go there.
        std::error_code ignored;
        fs::remove_all(Inbox(), ignored);
        fs::create_directories(fs::path(Inbox()).parent_path());
        std::ofstream(Inbox()) << "x";
        delegate_->setDynamicLinkURL(std::string(c.link));
        const std::string source = HandOver("Blocked.gpx", Markers(1));
        chart_->checkExternalLink();
        host::AlertController* alert = AwaitAlert();
        ASSERT_NE(alert, nullptr) << c.link;
        EXPECT_EQ(alert->title(), "Import error");
        // The URL goes even though the file stays where it was, so the same failure does not come
        // back on the next check.
        EXPECT_FALSE(delegate_->importedGpxURL().has_value());
        EXPECT_EQ(delegate_->dynamicLinkURL().has_value(), !c.cleared) << c.link;
        EXPECT_TRUE(fs::exists(source));  // nothing is deleted
        Press(alert, "OK");
        // With the blocking file gone, the failure below comes from the missing path and not from
        // the inbox.
        fs::remove(Inbox(), ignored);

        // The same rule for an import without a path.
        delegate_->setDynamicLinkURL(std::string(c.link));
        // The link had to be set again first, because the failure above clears it in the second
        // case.
        chart_->importGPXFromPath(std::nullopt);
        alert = AwaitAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(delegate_->dynamicLinkURL().has_value(), !c.cleared) << c.link;
        Press(alert, "OK");
    }
}

TEST_F(GpxImportTest, TheCleanUpEmptiesTheListDeletesTheFileAndKeepsOtherLinks) {
    const fs::path file = outside_ / "Done.gpx";
    std::ofstream(file) << "<gpx/>";
    std::vector<std::shared_ptr<OrviItem>> items = Markers(2);
    delegate_->setImportedGpxURL("file://" + file.string());
    delegate_->setDynamicLinkURL("https://links.invalid/?type=REQUEST_CREATED");
    // Called directly, without an import or an alert. The list is taken by reference and emptied
    // in place.
    chart_->resetURLKeysAndRemoveGPXFile(items, file.string());
    EXPECT_TRUE(items.empty());
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(delegate_->importedGpxURL().has_value());
    EXPECT_TRUE(delegate_->dynamicLinkURL().has_value());
    delegate_->setDynamicLinkURL("https://social-sharing.invalid/f/2");
    // The list is already empty and the file already deleted, so this shows that a repeated
    // clean-up still gets as far as dropping a sharing link.
    chart_->resetURLKeysAndRemoveGPXFile(items, file.string());  // no file: nothing to delete
    EXPECT_FALSE(delegate_->dynamicLinkURL().has_value());
}

TEST_F(GpxImportTest, ARefusedRouteIsSkippedAndTheNextRoutesAndTracksAreImported) {
    StoreMarkers(999);
    auto route = std::make_shared<OrviItemAppRoute>("R");
    route->uuid = "R9";
    auto known = std::make_shared<OrviItemAppRoute>("Known");
    known->uuid = "R9";  // refused as known; the next route still goes in
    auto next = std::make_shared<OrviItemAppRoute>("Next");
    next->uuid = "R10";
    // 999 stored + 1 in the file passes the check.
    std::vector<std::shared_ptr<OrviItem>> items = Markers(1);
    items.push_back(route);
    items.push_back(known);
    items.push_back(next);
    items.push_back(std::make_shared<OrviItemAppTrack>("T"));
    HandOver("Mixed.gpx", items);
    chart_->checkExternalLink();
    host::AlertController* alert = AwaitAlert();
    ASSERT_NE(alert, nullptr);
    Press(alert, "Import");
    // The store is now at its limit, yet the track and the routes, which have no waypoints to add
    // here, still go in.
    EXPECT_EQ(fakes_->userData->markers->getStandardMarkersCount(), 1000);
    // Three routes were in the file and two are stored: the second R9 is turned down by its uuid,
    // while R10 after it gets through.
    EXPECT_EQ(fakes_->userData->routes->getRouteCount(), 2u);
    EXPECT_EQ(fakes_->userData->tracks->getTrackCount(), 1);
}

}  // namespace
