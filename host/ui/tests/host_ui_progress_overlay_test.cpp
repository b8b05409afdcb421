// The progress overlay over a view: covering, texts, modes and the fading
// hide after which it leaves the view.

#include <gtest/gtest.h>

#include <memory>

#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/ui/host_label.h"
#include "host/ui/host_progress_overlay.h"
#include "host/ui/host_value_controls.h"

namespace {

using host::ProgressOverlay;

class ProgressOverlayTest : public testing::Test {
protected:
    void Pass(double seconds) {
        clock_.clock().advance(host::seconds(seconds));
        host::main_queue::runUntilIdle();
    }
    host::ScopedVirtualClock clock_;
    std::shared_ptr<host::View> view_ = std::make_shared<host::View>(host::Rect(0, 0, 390, 844));
};

TEST_F(ProgressOverlayTest, CoversTheViewWithItsTextsAndSpins) {
    auto other = std::make_shared<host::View>(host::Rect(0, 0, 10, 10));
    const auto overlay = ProgressOverlay::showOverlayAddedTo(*view_, false);
    view_->addSubview(other);
    overlay->setLabelText("Please wait");
    overlay->setDetailsText("Removing data...");
    overlay->layoutSubviews();
    EXPECT_EQ(overlay->frame(), view_->bounds());
    EXPECT_EQ(ProgressOverlay::overlayForView(*view_), overlay);
    EXPECT_EQ(overlay->mode(), ProgressOverlay::Mode::Indeterminate);
    EXPECT_TRUE(overlay->indicator()->isAnimating());
    EXPECT_TRUE(overlay->bar()->isHidden());
    EXPECT_EQ(overlay->label()->text(), "Please wait");
    EXPECT_EQ(overlay->detailsLabel()->text(), "Removing data...");
    // The box is centred and holds both texts.
    const host::Rect box = overlay->box()->frame();
    EXPECT_DOUBLE_EQ(box.midX(), 195);
    EXPECT_DOUBLE_EQ(box.midY(), 422);
    EXPECT_GE(box.width(), overlay->label()->frame().width());
    EXPECT_LT(overlay->label()->frame().maxY(), overlay->detailsLabel()->frame().minY());

    overlay->setMode(ProgressOverlay::Mode::Determinate);
    overlay->setProgress(0.4);
    EXPECT_FALSE(overlay->bar()->isHidden());
    EXPECT_TRUE(overlay->indicator()->isHidden());
    EXPECT_DOUBLE_EQ(overlay->progress(), 0.4);
}

TEST_F(ProgressOverlayTest, AnAnimatedHideFadesAndThenLeavesTheView) {
    const auto overlay = ProgressOverlay::showOverlayAddedTo(*view_, true);
    Pass(ProgressOverlay::kFadeS + 0.1);
    EXPECT_DOUBLE_EQ(overlay->alpha(), 1.0);
    EXPECT_TRUE(ProgressOverlay::hideOverlayForView(*view_, true));
    // Hiding: no longer found, still on the view until the fade ends.
    EXPECT_FALSE(ProgressOverlay::overlayForView(*view_));
    EXPECT_EQ(overlay->superview(), view_.get());
    EXPECT_FALSE(overlay->indicator()->isAnimating());
    EXPECT_FALSE(ProgressOverlay::hideOverlayForView(*view_, true));
    Pass(ProgressOverlay::kFadeS + 0.1);
    EXPECT_EQ(overlay->superview(), nullptr);
}

TEST_F(ProgressOverlayTest, HidesTheFrontMostOneFirstAndAtOnceWithoutAnimation) {
    const auto first = ProgressOverlay::showOverlayAddedTo(*view_, false);
    const auto second = ProgressOverlay::showOverlayAddedTo(*view_, false);
    EXPECT_TRUE(ProgressOverlay::hideOverlayForView(*view_, false));
    EXPECT_EQ(second->superview(), nullptr);
    EXPECT_EQ(ProgressOverlay::overlayForView(*view_), first);
    EXPECT_TRUE(ProgressOverlay::hideOverlayForView(*view_, false));
    EXPECT_FALSE(ProgressOverlay::hideOverlayForView(*view_, false));
}

TEST_F(ProgressOverlayTest, ShownAgainDuringItsFadeItStays) {
    const auto overlay = ProgressOverlay::showOverlayAddedTo(*view_, false);
    overlay->hide(true);
    overlay->show(false);
    Pass(ProgressOverlay::kFadeS + 0.1);
    EXPECT_EQ(overlay->superview(), view_.get());
    EXPECT_EQ(ProgressOverlay::overlayForView(*view_), overlay);
}

}  // namespace
