/*
 * Checks the path from a progress report or a button tap to what the bar shows and what its
 * delegate hears. The bar tests share a fixture with a loaded bar and a counter of frame-change
 * notifications. The tiles manager and square view tests use delegates that append a word per
 * call, so one vector comparison checks which calls came, how often and in what order.
 */
#include "app/sync/download_bar.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/sync/square_view.h"
#include "app/sync/tiles_manager.h"
#include "host/foundation/host_notification_center.h"
#include "host/runloop/host_main_queue.h"

namespace brisel {
namespace {

struct BarSubscriber : ProgressBarSubscriber {};

struct CancelDelegate : DownloadBarDelegate {
    void downloadBarCancelPressed(std::int64_t tag) override { tags.push_back(tag); }
    std::vector<std::int64_t> tags;
};

class DownloadBarTest : public testing::Test {
protected:
    // The observer is in place before the view loads, so a notification posted by loading would be
    // counted too and break the zero expected later.
    void SetUp() override {
        host::NotificationCenter::defaultCenter().addObserver(
            this, kChangeFrameUGCNotification, nullptr,
            [this](const host::Notification&) { ++frameChanges; });
        bar->loadViewIfNeeded();
    }
    void TearDown() override {
        // The observer's lambda captures this fixture, so it has to be removed before the fixture
        // is destroyed. The main queue is drained afterwards so that work left by one test does
        // not run in the next.
        host::NotificationCenter::defaultCenter().removeObserver(this);
        host::main_queue::runUntilIdle();
    }
    std::shared_ptr<DownloadBarViewController> bar = std::make_shared<DownloadBarViewController>();
    int frameChanges = 0;
};

TEST_F(DownloadBarTest, EachSubscriberHasOneTokenAndTheLastOneHidesTheBar) {
    BarSubscriber a;
    BarSubscriber b;
    const std::int64_t ta = bar->showProgressBar(a);
    // Showing the bar again for the same subscriber must return the token it already has, which is
    // why the count below is 2 after three calls.
    EXPECT_EQ(bar->showProgressBar(a), ta) << "registered once";
    const std::int64_t tb = bar->showProgressBar(b);
    EXPECT_NE(ta, 0);
    EXPECT_NE(ta, tb);
    EXPECT_EQ(a.getToken(), ta);
    EXPECT_TRUE(bar->visible());
    EXPECT_EQ(bar->subscriberCount(), 2u);

    // The return value tells whether the bar is hidden after the call: false here, as b is still
    // registered.
    EXPECT_FALSE(bar->hideProgressBar(ta));
    EXPECT_TRUE(bar->visible());
    EXPECT_EQ(frameChanges, 0);
    EXPECT_TRUE(bar->hideProgressBar(tb));
    EXPECT_FALSE(bar->visible());
    EXPECT_EQ(frameChanges, 1);
    // The token has already been given back, yet the answer is still true because no subscriber
    // remains. The counter staying at 1 shows that the repeated call posts nothing.
    EXPECT_TRUE(bar->hideProgressBar(tb)) << "nothing left";
    EXPECT_EQ(frameChanges, 1) << "posted once";
}

TEST_F(DownloadBarTest, TheBarShowsTheTokenThatSpokeLast) {
    BarSubscriber a;
    BarSubscriber b;
    const std::int64_t ta = bar->showProgressBar(a);
    const std::int64_t tb = bar->showProgressBar(b);
    bar->setMessage("charts", ta);
    bar->setProgressValue(0.25f, tb);
    EXPECT_EQ(bar->shownToken(), tb);
    EXPECT_FLOAT_EQ(bar->progress(), 0.25f);
    // The message "charts" belongs to a's token. The bar now shows b, which has set no message, so
    // the text is empty.
    EXPECT_EQ(bar->message(), "");
    // Speaking again brings a back to the front, and 2.0 is cut to the upper limit of 1.0.
    bar->setProgressValue(2.0f, "almost", ta);
    EXPECT_EQ(bar->message(), "almost");
    EXPECT_FLOAT_EQ(bar->progress(), 1.0f) << "clamped";
    bar->hideCancelButton(ta);
    EXPECT_TRUE(bar->cancelButton().isHidden());
    bar->resetProgressBar(ta);
    EXPECT_FLOAT_EQ(bar->progress(), 0.0f);
    // Unknown tokens change nothing.
    bar->setMessage("stray", 999);
    // Resetting the progress left the message alone, and the stray token did not replace it.
    EXPECT_EQ(bar->message(), "almost");
    // The shown token leaving brings another subscriber's state back.
    bar->hideProgressBar(ta);
    // Each token keeps its own state: b returns with its 0.25 and a visible cancel button,
    // although the button was hidden while a was shown.
    EXPECT_EQ(bar->shownToken(), tb);
    EXPECT_FLOAT_EQ(bar->progress(), 0.25f);
    EXPECT_FALSE(bar->cancelButton().isHidden());
}

TEST_F(DownloadBarTest, TheCancelButtonTellsTheDelegateItsTag) {
    auto delegate = std::make_shared<CancelDelegate>();
    bar->setDelegate(delegate);
    bar->cancelButton().setTag(126);
    bar->cancelButton().sendActionsForControlEvents(host::ControlEventTouchUpInside);
    EXPECT_EQ(delegate->tags, std::vector<std::int64_t>{126});
    // With the test's reference gone, the second tap has no expectation of its own; it only has to
    // return normally.
    delegate.reset();
    bar->cancelButton().sendActionsForControlEvents(host::ControlEventTouchUpInside);
}

struct AreaModeRecorder : TilesManagerDelegate {
    void downloadManagerEnabled() override { calls.push_back("enabled"); }
    void downloadManagerDisabled() override { calls.push_back("disabled"); }
    void setMapTilesButtonPressed(bool on) override {
        calls.push_back(on ? "pressed" : "released");
    }
    void mapTilesButtonAction() override { calls.push_back("square"); }
    void purgeMapButtonAction() override { calls.push_back("purge square"); }
    std::vector<std::string> calls;
};

TEST(TilesManagerAreaMode, OnlyAChangeIsToldAndTheInterfaceOnlyWhenAsked) {
    TilesManager tiles;
    auto delegate = std::make_shared<AreaModeRecorder>();
    tiles.setDelegate(delegate);
    tiles.setDownload(true, true);
    // The mode is already on, so this call adds nothing to the record.
    tiles.setDownload(true, true);
    // The change is told as "released" and "disabled", but without the interface flag no second
    // "square" follows.
    tiles.setDownload(false, false);
    // Purge has a flag of its own but goes through the same steps, ending in its own action.
    tiles.setPurge(true, true);
    EXPECT_EQ(delegate->calls,
              (std::vector<std::string>{"pressed", "enabled", "square", "released", "disabled",
                                        "pressed", "enabled", "purge square"}));
    EXPECT_FALSE(tiles.downloadMode());
    EXPECT_TRUE(tiles.purgeMode());
}

struct SquareDelegateRecorder : SquareViewDelegate {
    void squareViewCancelButtonPressed() override { calls.push_back("cancel"); }
    void squareViewStartDownloadWithLLCorner(::OrviMercatorPoint, ::OrviMercatorPoint) override {
        calls.push_back("download");
    }
    void squareViewStartPurgeWithLLCorner(::OrviMercatorPoint, ::OrviMercatorPoint) override {
        calls.push_back("purge");
    }
    std::vector<std::string> calls;
};

TEST(SquareViewButtons, TheStartButtonFollowsTheModality) {
    host::View owner(host::Rect(0, 0, 300, 500));
    auto delegate = std::make_shared<SquareDelegateRecorder>();
    auto download = SquareView::loadSquareView(owner, SquareView::kModalityDownload);
    auto purge = SquareView::loadSquareView(owner, SquareView::kModalityPurge);
    // The view covers the whole owner; only the inner frame is smaller.
    EXPECT_EQ(download->frame(), owner.bounds());
    download->setDelegate(delegate);
    purge->setDelegate(delegate);
    // The corners are arbitrary, since the recorder ignores them and notes only which call
    // arrived.
    download->startPressed({0, 0}, {1, 1});
    purge->startPressed({0, 0}, {1, 1});
    purge->cancelPressed();
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"download", "purge", "cancel"}));
}

}  // namespace
}  // namespace brisel
