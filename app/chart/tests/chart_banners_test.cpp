// Message banners and invitation banners over the chart.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "app/chart/chart_neighbour_calls.h"
#include "app/chart/tests/chart_test_env.h"
#include "app/chart/views/banner_object.h"
#include "app/chart/views/invitation_banner_table_view.h"
#include "app/settings/dfp_banner_view_controller.h"
#include "app/shell/orvi_main_view_container.h"
#include "app/shell/orvi_url_scheme.h"
#include "app/shell/small_shared_views.h"
#include "app/social/inbox.h"
#include "app/sync/tiles_manager.h"
#include "app/sync/update_map_message.h"
#include "host/device/host_application.h"
#include "host/services/host_store_page.h"
#include "host/window/host_window.h"

namespace {

using brisel::BannerObject;
using brisel::DFPBannerViewController;

// Records what the banner rules ask of the chart download manager.
class RecordingTilesManager final : public brisel::TilesManager {
public:
    // The tests write `action` directly, so the chart sees whatever download state a case needs.
    // With 4 and an unopened map update, hiding the invitation must decline the update; with 0 it
    // must not.
    int actionInProgress() const override { return action; }
    // The flag is written as 1 or 0, so a declined update appears in the log as
    // "shouldPerformMapUpdate 0" and can be compared as a plain string.
    void shouldPerformMapUpdate(bool perform) override {
        log.add(std::string("shouldPerformMapUpdate ") + (perform ? "1" : "0"));
    }
    void updateMapsLaterOnNextTimeout() override { log.add("updateMapsLaterOnNextTimeout"); }
    void cancelDownload() override { log.add("cancelDownload"); }
    int action = 0;
    app_fakes::CallLog log;
};

using chart_test::Invitation;

// Puts a chart inside the main container in a key window, because the banners need a bottom bar, a
// layout and size classes to work against. The test body picks phone or pad by calling Start
// first; nothing else here may be used before that.
class BannerTest : public chart_test::ChartTest {
protected:
    // Left empty on purpose of the order: the base set-up is not run, so no chart exists until
    // Start knows which idiom the test wants.
    void SetUp() override {}
    void Start(bool pad) {
        SetUpChart(pad ? host::UserInterfaceIdiom::kPad : host::UserInterfaceIdiom::kPhone, false);
        // The recording manager is installed and the inbox emptied before the chart is created, so
        // the chart meets no other download manager and a message count starts from zero.
        brisel::SetTilesManagerForTests(tiles_);
        brisel::Inbox::ResetForTests();
        chart_ = brisel::ChartViewController::create(defaults_.get());
        ASSERT_TRUE(chart_);
        window_ = std::make_shared<host::Window>(
            host::Rect(0, 0, chart_test::kScreenW, chart_test::kScreenH));
        // The container is given only the settings, yet it must adopt the chart created above. The
        // parent check below proves that, since otherwise the tests would question a chart that is
        // not the one on screen.
        root_ = brisel::InstantiateMainContainer(defaults_.get());
        Window().setRootViewController(root_);
        Window().makeKeyAndVisible();
        root_->view()->layoutIfNeeded();
        ASSERT_EQ(chart_->parent(), root_.get());
        // Set only once every assertion above has held. A failed ASSERT leaves Start at this
        // point, not the test, and TearDown then sees false and returns at once.
        started_ = true;
        Wait(1);
    }
    void TearDown() override {
        if (!started_) return;
        // What is presented goes first, then the containers, and a second passes for those
        // dismissals to finish. Only then are the chart's view, the window's root and the
        // container let go, and the base class runs last because it owns the fakes and the chart.
        root_->dismiss(false);
        root_->dismissAllContainersAnimated(false);
        Wait(1);
        if (chart_ && chart_->isViewLoaded()) chart_->view()->removeFromSuperview();
        Window().setRootViewController(nullptr);
        root_.reset();
        brisel::Inbox::ResetForTests();
        ChartTest::TearDown();
    }
    host::Window& Window() { return static_cast<host::Window&>(*window_); }
    // Keys and values alternate in the string, separated by three semicolons:
    // "bannerID;;;77;;;title;;;Fuel" gives the ID 77 and the title Fuel. The 320 by 50 view stands
    // for the loaded advertisement.
    static std::shared_ptr<BannerObject> Banner(const std::string& info) {
        return std::make_shared<BannerObject>(
            std::make_shared<host::View>(host::Rect(0, 0, 320, 50)),
            BannerObject::DFPBannerInfoFromString(info));
    }
    // The top edge as drawn now (the slide runs on the clock).
    static double ShownTop(const host::View& view) {
        // During an animation the frame already holds the end value, so the presentation values
        // are read instead. The position is the centre, hence the subtraction of half the height:
        // a centre at 90 with a height of 180 gives a top of 0. Without presentation values the
        // frame is used.
        const auto position = view.layer().presentationValue("position");
        const auto bounds = view.layer().presentationValue("bounds");
        if (!position || !bounds) return view.frame().minY();
        return std::get<host::Point>(*position).y - std::get<host::Rect>(*bounds).height() / 2;
    }
    static void Status(brisel::StatusMask bits) {
        // The status is one shared instance, so the chart sees these bits without being told of
        // them.
        brisel::ApplicationStatus::defaultInstance().setStatus(bits, true);
    }

    // Shared with the code under test: the test keeps this pointer to set the action and to read
    // the log afterwards.
    std::shared_ptr<RecordingTilesManager> tiles_ = std::make_shared<RecordingTilesManager>();
    std::shared_ptr<brisel::OrviMainViewContainer> root_;
    bool started_ = false;
};

// One status mask and the answer expected for it. The name becomes the end of the test's name, so
// it must be unique and hold only letters, digits and underscores.
struct ShowCase {
    const char* name;
    brisel::StatusMask status;
    bool allowed;
};

class ShouldShowBannersTest : public BannerTest, public testing::WithParamInterface<ShowCase> {};

TEST_P(ShouldShowBannersTest, BannersAppearOnlyWhenNothingElseHoldsTheChart) {
    Start(false);
    // With a mask of 0 the status is not touched at all, so the first case tests the chart just as
    // Start leaves it.
    if (GetParam().status != 0) Status(GetParam().status);
    EXPECT_EQ(chart_->shouldShowBanners(), GetParam().allowed);
}

// Each case sets a single bit, so a failure names the bit at fault. The last two are bits that
// must not block: 0x100 leaves this answer true, although presentBanner refuses a banner under the
// same bit.
INSTANTIATE_TEST_SUITE_P(
    Statuses, ShouldShowBannersTest,
    testing::Values(ShowCase{"Nothing", 0, true}, ShowCase{"Playback", 0x2, false},
                    ShowCase{"MapOptions", 0x1, false}, ShowCase{"CommunityMove", 0x10, false},
                    ShowCase{"Tide", 0x20, false}, ShowCase{"Current", 0x40, false},
                    ShowCase{"RouteEditing", 0x8000, false}, ShowCase{"Wind", 0x40000000, false},
                    ShowCase{"Bit27", 0x8000000, false}, ShowCase{"QuickInfo", 0x1000000000, false},
                    ShowCase{"ObjectDetails", 0x2000000000, false},
                    ShowCase{"MarkerInfo", 0x4000000000, false},
                    ShowCase{"SearchDoesNotCount", 0x80, true},
                    ShowCase{"SquareBitDoesNotCount", 0x100, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BannerTest, TheDownloadSquareKeepsBannersAway) {
    Start(false);
    ASSERT_TRUE(chart_->shouldShowBanners());
    chart_->addSquareView();
    // The square is looked up only after half a second, when it must be in place. Its removal
    // below is different: banners must be allowed again at once, with no wait.
    Wait(0.5);
    ASSERT_TRUE(chart_->squareView());
    EXPECT_FALSE(chart_->shouldShowBanners());
    // The invitation has to follow the same rule as shouldShowBanners, so it is refused here and
    // returns false.
    EXPECT_FALSE(chart_->showBannerInvitationWithObjects({std::make_shared<Invitation>()}));
    chart_->removeSquareView();
    EXPECT_TRUE(chart_->shouldShowBanners());
}

TEST_F(BannerTest, ACurrentRouteKeepsBannersAway) {
    Start(false);
    // Only the fake's route changes and no notification is posted, so the chart must look the
    // route up at the moment it is asked.
    fakes_->route->route = std::make_shared<OrviItem>();
    EXPECT_FALSE(chart_->shouldShowBanners());
}

TEST_F(BannerTest, APhoneShowsAMessageBannerInTheBottomContainerAndAddsTheNextToIt) {
    Start(false);
    ASSERT_TRUE(chart_->presentBanner(Banner("bannerID;;;1")));
    Wait(1);
    // The cast checks two things at once: that the bottom bar holds something, and that it is the
    // message banner controller and not another bar.
    const auto shown =
        std::dynamic_pointer_cast<DFPBannerViewController>(root_->bottomBarViewController());
    ASSERT_TRUE(shown);
    EXPECT_TRUE(chart_->isDFPBannerOnScreen());
    EXPECT_TRUE(shown->delegate());
    ASSERT_TRUE(chart_->presentBanner(Banner("bannerID;;;2")));
    // A second banner joins the controller already on screen. The list grows to two and the bottom
    // bar keeps the same object, so nothing is replaced or slid in again.
    EXPECT_EQ(shown->banners().size(), 2u);
    EXPECT_EQ(root_->bottomBarViewController(), shown);

    chart_->dismissBanner();
    Wait(1);
    EXPECT_FALSE(chart_->isDFPBannerOnScreen());
    // Dismissing also has the banner manager clear its cache, exactly once although two banners
    // were held.
    EXPECT_EQ(fakes_->banner->cacheClears(), 1);
}

// One attempt to present a message banner. The field `shown` serves both as the expected return
// value and as the expected state of the screen a second later.
struct RefusalCase {
    const char* name;
    bool pad;
    brisel::StatusMask status;
    bool compact;
    bool shown;
};

class PresentBannerTest : public BannerTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(PresentBannerTest, RefusesWhatTheRulesRefuse) {
    Start(GetParam().pad);
    if (GetParam().compact) {
        // The traits are copied and only the vertical size class is changed, so idiom and
        // everything else stay as Start made them. The change comes after the chart is on screen,
        // so the rule must read the current traits.
        host::TraitCollection traits = Window().traitCollection();
        traits.verticalSizeClass = host::SizeClass::Compact;
        Window().setTraitCollection(traits);
    }
    if (GetParam().status != 0) Status(GetParam().status);
    EXPECT_EQ(chart_->presentBanner(Banner("bannerID;;;9")), GetParam().shown);
    // The wait catches a banner that was refused by the return value but still appears later.
    Wait(1);
    EXPECT_EQ(chart_->isDFPBannerOnScreen(), GetParam().shown);
}

// Route editing (0x8000) refuses a banner on the phone and not on the pad, the one status tried on
// both. Map options are tried on a pad, which shows that the pad has refusals too.
INSTANTIATE_TEST_SUITE_P(
    Cases, PresentBannerTest,
    testing::Values(RefusalCase{"PhoneShows", false, 0, false, true},
                    RefusalCase{"PhoneRouteEditing", false, 0x8000, false, false},
                    RefusalCase{"PadRouteEditingStillShows", true, 0x8000, false, true},
                    RefusalCase{"PhoneCompactHeight", false, 0, true, false},
                    RefusalCase{"DownloadSquare", false, 0x100, false, false},
                    RefusalCase{"MapOptions", true, 0x1, false, false},
                    RefusalCase{"QuickInfo", false, 0x1000000000, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BannerTest, AClosedBannerGoesToTheInboxOrClearsItsRemindMark) {
    Start(false);
    ASSERT_TRUE(chart_->presentBanner(Banner("bannerID;;;77;;;title;;;Fuel")));
    Wait(1);
    // Closing differs from dismissing: the banner is kept as an inbox message, and its banner ID
    // becomes the message ID.
    chart_->closeBanner();
    Wait(1);
    EXPECT_FALSE(chart_->isDFPBannerOnScreen());
    auto messages = brisel::Inbox::messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].messageID, "77");
    // The mark is set by hand so that the second closing has something to clear.
    brisel::Inbox::markMessage(messages[0], true);

    // The same message again: only its remind-later mark is cleared.
    ASSERT_TRUE(chart_->presentBanner(Banner("bannerID;;;77")));
    Wait(1);
    chart_->closeBanner();
    Wait(1);
    messages = brisel::Inbox::messages();
    // Still one message: the ID 77 is already in the inbox, so the second closing must not add a
    // duplicate.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_FALSE(messages[0].remind);
}

TEST_F(BannerTest, AnAutoClosingBannerIsMovedToTheInboxWhenDismissedForRotation) {
    Start(false);
    ASSERT_TRUE(chart_->presentBanner(Banner("bannerID;;;5;;;autoclosecountdown;;;3")));
    Wait(1);
    chart_->dismissBannerForRotation();
    Wait(1);
    EXPECT_FALSE(chart_->isDFPBannerOnScreen());
    // On this path the banner manager is asked to remove the banner, and the message must still be
    // found in the inbox, so an automatic closing does not lose it when the device turns.
    EXPECT_EQ(fakes_->banner->bannersRemoved(), 1);
    EXPECT_EQ(brisel::Inbox::messages().size(), 1u);
}

TEST_F(BannerTest, ThreeInvitationsShowTwoRowsWithShowMoreFromAboveTheChart) {
    Start(false);
    std::vector<std::shared_ptr<brisel::InvitationObject>> objects{std::make_shared<Invitation>(),
                                                                   std::make_shared<Invitation>(),
                                                                   std::make_shared<Invitation>()};
    // Started here so that the test can see the invitation stop it; a timer that never ran would
    // pass the later check for nothing.
    fakes_->banner->startTimer();
    ASSERT_TRUE(chart_->showBannerInvitationWithObjects(objects));
    // Queued work runs, but the slide has not moved yet, so the starting position can still be
    // read.
    host::main_queue::runUntilIdle();
    const auto banner = chart_->invitationBanner();
    ASSERT_TRUE(banner);
    EXPECT_TRUE(chart_->isInvitationBannerOnScreen());
    // Of the three objects handed over the banner keeps two; the third is only hinted at by the
    // show-more strip.
    EXPECT_EQ(banner->objects().size(), 2u);
    EXPECT_TRUE(banner->showMore());
    // The slide starts 3 x 70 + 40 above the chart, full width, no height.
    EXPECT_DOUBLE_EQ(ShownTop(*banner), -3 * 70 - 40);
    // The start position counts all three objects, 3 x 70 + 40 = 250 points above the edge, while
    // the final height further down counts just the two rows shown.
    EXPECT_DOUBLE_EQ(banner->frame().width(), chart_test::kScreenW);
    EXPECT_FALSE(fakes_->banner->isTimerRunning());
    Wait(1);
    EXPECT_DOUBLE_EQ(banner->frame().minY(), 0);
    // Two rows of 70 and the show-more strip of 40 make 180.
    EXPECT_DOUBLE_EQ(banner->frame().height(), 2 * 70 + 40);

    // A message banner waits while the invitation is up.
    EXPECT_FALSE(chart_->presentBanner(Banner("bannerID;;;1")));
    chart_->hideInvitationBanner();
    Wait(0.5);
    EXPECT_FALSE(chart_->isInvitationBannerOnScreen());
    // Hiding the invitation starts the timer again, so message banners can resume.
    EXPECT_TRUE(fakes_->banner->isTimerRunning());
}

// On a phone the map buttons step down below the invitation once it has slid
// in, and back up when it goes.
TEST_F(BannerTest, APhoneInvitationPushesTheMapButtonsDownByItsHeight) {
    Start(false);
    // Measured before the invitation is shown, so the test depends on the distance moved and not
    // on the layout's own numbers.
    const double top = chart_->plusButton()->frame().minY();
    ASSERT_TRUE(chart_->showBannerInvitationWithObjects({std::make_shared<Invitation>()}));
    Wait(1);
    // One row without the show-more strip is 70 points, and the buttons must move by the same
    // amount.
    EXPECT_DOUBLE_EQ(chart_->dynamicTopMargin(), 70);
    EXPECT_DOUBLE_EQ(chart_->plusButton()->frame().minY(), top + 70);
    chart_->hideInvitationBanner();
    Wait(1);
    EXPECT_DOUBLE_EQ(chart_->dynamicTopMargin(), 0);
    EXPECT_DOUBLE_EQ(chart_->plusButton()->frame().minY(), top);
}

TEST_F(BannerTest, APadInvitationLeavesTheMapButtonsWhereTheyAre) {
    Start(true);
    const double top = chart_->plusButton()->frame().minY();
    ASSERT_TRUE(chart_->showBannerInvitationWithObjects({std::make_shared<Invitation>()}));
    Wait(1);
    // On a pad the margin stays 0, so the buttons have no reason to move.
    EXPECT_DOUBLE_EQ(chart_->dynamicTopMargin(), 0);
    EXPECT_DOUBLE_EQ(chart_->plusButton()->frame().minY(), top);
}

TEST_F(BannerTest, TheDownloadsRunningBarStaysAboveTheInvitation) {
    Start(false);
    chart_->downloadManagerAutoDownloadDidStart();
    const auto progress = chart_->infiniteProgressView();
    ASSERT_TRUE(progress);
    // The test adds the bar itself, before the invitation. Plain adding order would then put the
    // invitation on top, so the bar can be last only if the chart keeps it there.
    chart_->view()->addSubview(progress);
    ASSERT_TRUE(chart_->showBannerInvitationWithObjects({std::make_shared<Invitation>()}));
    Wait(1);
    const auto& subviews = chart_->view()->subviews();
    // A view that is not found gives the number of subviews. The comparison below therefore also
    // fails if the invitation is not a direct subview of the chart's view.
    const auto at = [&](const std::shared_ptr<host::View>& view) {
        return std::find(subviews.begin(), subviews.end(), view) - subviews.begin();
    };
    ASSERT_TRUE(chart_->isInvitationBannerOnScreen());
    EXPECT_EQ(subviews.back(), progress);
    EXPECT_GT(at(progress), at(chart_->invitationBanner()));
    // The running bar holds itself while it runs: the download ends here.
    chart_->downloadManagerAutoDownloadDidFinish();
}

// The downloads reach the banners through their neighbour calls: these
// are the chart screen's own rules and banners.
TEST_F(BannerTest, TheDownloadsNeighbourCallsReachTheChartsBanners) {
    Start(false);
    const brisel::ChartNeighbourCalls& calls = brisel::NeighbourCalls();
    EXPECT_TRUE(calls.shouldShowBanners());
    fakes_->banner->startTimer();
    bool completed = false;
    // The completion must have run by the time the call returns, since it is checked with no wait.
    // No banner is on screen here, so there is no slide to finish first.
    calls.dismissBannerAndStopTimer([&] { completed = true; });
    EXPECT_TRUE(completed);
    EXPECT_FALSE(fakes_->banner->isTimerRunning());
    calls.startBannerTimer();
    EXPECT_TRUE(fakes_->banner->isTimerRunning());

    // The plain dictionary must arrive as an UpdateMapMessage with its values intact; the number
    // 1.0 is read back as the boolean true.
    calls.showBannerInvitation({{"updatesAvailable", 1.0}, {"totalSize", 12.5}});
    Wait(1);
    ASSERT_TRUE(chart_->isInvitationBannerOnScreen());
    EXPECT_TRUE(calls.isMapUpdateBannerVisible());
    const auto update = std::dynamic_pointer_cast<brisel::UpdateMapMessage>(
        chart_->invitationBanner()->objects().front());
    ASSERT_TRUE(update);
    EXPECT_EQ(update->udpateMapsValuesDictionary().getBool("updatesAvailable"), true);
    EXPECT_EQ(update->udpateMapsValuesDictionary().getDouble("totalSize"), 12.5);
    // After this call the map update must no longer be reported as visible, not merely be out of
    // sight.
    calls.hideAndResetInvitationBanner();
    Wait(1);
    EXPECT_FALSE(chart_->isInvitationBannerOnScreen());
    EXPECT_FALSE(calls.isMapUpdateBannerVisible());
}

TEST_F(BannerTest, APadCentresAnInvitationOf500Points) {
    Start(true);
    ASSERT_TRUE(chart_->showBannerInvitationWithObjects({std::make_shared<Invitation>()}));
    host::main_queue::runUntilIdle();
    const auto banner = chart_->invitationBanner();
    ASSERT_TRUE(banner);
    EXPECT_FALSE(banner->showMore());
    // A pad does not stretch the invitation over the full width: it is 500 points wide and centred
    // in the chart's view.
    EXPECT_DOUBLE_EQ(banner->frame().width(), 500);
    EXPECT_DOUBLE_EQ(banner->frame().midX(), chart_->view()->bounds().width() / 2);
    // One row and no show-more strip, so the slide starts 70 points above the chart.
    EXPECT_DOUBLE_EQ(ShownTop(*banner), -70);
}

TEST_F(BannerTest, NoInvitationWhileBannersMayNotAppear) {
    Start(false);
    Status(brisel::kStatusTide);
    EXPECT_FALSE(chart_->showBannerInvitationWithObjects({std::make_shared<Invitation>()}));
    // Gives a wrongly queued invitation time to appear before the screen is checked.
    Wait(0.5);
    EXPECT_FALSE(chart_->isInvitationBannerOnScreen());
}

// An update is declined only when the action is 4 and the invitation was not opened; the three
// cases change one of these conditions at a time.
struct HideCase {
    const char* name;
    int action;
    bool opened;
    bool declines;
};

class HideMapUpdateTest : public BannerTest, public testing::WithParamInterface<HideCase> {};

TEST_P(HideMapUpdateTest, HidingAnUnopenedMapUpdateInvitationDeclinesAWaitingUpdate) {
    Start(false);
    tiles_->action = GetParam().action;
    auto update = std::make_shared<brisel::UpdateMapMessage>(host::UserInfo{});
    ASSERT_TRUE(chart_->showBannerInvitationWithObjects({update}));
    Wait(1);
    EXPECT_TRUE(chart_->isMapUpdateBannerVisible());
    // Selecting the update is what makes shouldPresentMapUpdatesMessage true, and that marks the
    // invitation as opened when it is hidden.
    if (GetParam().opened) chart_->didSelectObject(update);
    EXPECT_EQ(chart_->shouldPresentMapUpdatesMessage(), GetParam().opened);
    chart_->hideInvitationBanner();
    Wait(0.5);
    // The whole log is compared, so a stray cancelDownload or a postponed update would fail the
    // test as well.
    EXPECT_EQ(tiles_->log.calls(), GetParam().declines
                                       ? std::vector<std::string>{"shouldPerformMapUpdate 0"}
                                       : std::vector<std::string>{});
    // Hiding resets the mark in every case, so an opened invitation does not affect the next one.
    EXPECT_FALSE(chart_->shouldPresentMapUpdatesMessage());
}

INSTANTIATE_TEST_SUITE_P(Cases, HideMapUpdateTest,
                         testing::Values(HideCase{"Waiting", 4, false, true},
                                         HideCase{"NotWaiting", 0, false, false},
                                         HideCase{"Opened", 4, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BannerTest, ClosingTheLastInvitationRowHidesTheBanner) {
    Start(false);
    ASSERT_TRUE(chart_->showBannerInvitationWithObjects({std::make_shared<Invitation>()}));
    Wait(1);
    // Read while one row is showing and the buttons sit 70 points lower; taking 70 off gives the
    // place they must return to.
    const double top = chart_->plusButton()->frame().minY() - 70;
    // Nothing calls hideInvitationBanner here: the empty list alone must hide the banner and reset
    // the margin.
    chart_->invitationBanner()->removeObjectAt(0);
    Wait(0.5);
    EXPECT_FALSE(chart_->isInvitationBannerOnScreen());
    EXPECT_DOUBLE_EQ(chart_->dynamicTopMargin(), 0);
    EXPECT_DOUBLE_EQ(chart_->plusButton()->frame().minY(), top);
}

// Kept as that app's own contract: the companion app opens past its
// disclaimer.
TEST_F(BannerTest, ACompanionAppIsOpenedPastItsDisclaimerOrItsStorePageShown) {
    Start(false);
    host::StorePage::Shared().Reset();
    // The application object is shared and may already hold opened URLs, so the test asks for more
    // than before and not for a fixed number.
    const auto before = host::Application::Shared().OpenedURLs().size();
    // The scheme is "companion.qztp" while the call below passes just "companion", so the chart
    // has to complete the name before it asks whether the app can be opened.
    host::Application::Shared().SetOpenableSchemes({"http", "https", "companion.qztp"});
    chart_->openAppWithParameters({"123456", {"companion"}});
    auto opened = host::Application::Shared().OpenedURLs();
    ASSERT_GT(opened.size(), before);
    EXPECT_NE(opened.back().find("skipDisclaimer=YES"), std::string::npos) << opened.back();
    EXPECT_TRUE(host::StorePage::Shared().PresentedProducts().empty());

    // Without that scheme the same call must fall back to the store page of product 123456.
    host::Application::Shared().SetOpenableSchemes({"http", "https"});
    chart_->openAppWithParameters({"123456", {"companion"}});
    EXPECT_EQ(host::StorePage::Shared().PresentedProducts(), std::vector<std::string>{"123456"});
    // The schemes belong to the shared application object, so a full list is set again for the
    // tests that follow.
    host::Application::Shared().SetOpenableSchemes(
        {"http", "https", "mailto", "tel", host::kOpenSettingsURLString});
    host::StorePage::Shared().Reset();
}

}  // namespace
