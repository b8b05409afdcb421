/*
 * Checks the balloon built from its interface file: connected outlets, the framed look, the
 * setters for picture and text, and the way a tap travels. Touches are sent through a dispatcher
 * on a root view that counts them, which shows that the balloon both tells its delegate and hands
 * the touch to its superview.
 */
#include "app/shell/balloon_tips_view_controller.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/ui/orvi_ui_color.h"
#include "host/gesture/host_touch_driver.h"
#include "host/runloop/host_clock.h"
#include "host/ui/host_image_view.h"
#include "host/ui/host_label.h"
#include "host/view/host_layer.h"
#include "host/window/host_screen_registry.h"

namespace brisel {
namespace {

class Owner : public BalloonTipsDelegate {
public:
    int taps = 0;
    void balloonTipsTapped() override { ++taps; }
};

// What reaches the balloon's superview once the balloon has passed a touch on.
class Catcher : public host::View {
public:
    using host::View::View;
    int began = 0;
    void touchesBegan(const host::TouchList&, const host::Event*) override { ++began; }
};

TEST(BalloonTips, TheInterfaceFileConnectsTheOutletsAndTheFrameIsYellow) {
    auto balloon = BalloonTipsViewController::LoadFromInterfaceFile();
    EXPECT_TRUE(host::ScreenRegistry::shared().containsNib("BalloonTipsViewController"));
    balloon->loadViewIfNeeded();
    ASSERT_NE(balloon->imageForTip, nullptr);
    ASSERT_NE(balloon->labelForTip, nullptr);
    ASSERT_NE(balloon->contentView, nullptr);
    // The balloon's view and its picture carry the same frame, so one loop covers both. Clipping
    // to the bounds is what makes the picture follow the rounded corners.
    for (host::Layer* layer : {&balloon->view()->layer(), &balloon->imageForTip->layer()}) {
        EXPECT_EQ(layer->borderColor(), OrviUIColor::yellowPlusColor());
        EXPECT_DOUBLE_EQ(layer->borderWidth(), 4);
        EXPECT_DOUBLE_EQ(layer->cornerRadius(), 15);
        EXPECT_TRUE(layer->masksToBounds());
    }
    const host::ImageRef picture = host::Image::filled(120, 80, host::Color::blueColor());
    balloon->setImageForTipWithImage(picture);
    // An empty text is a valid value and has to be stored like another, not ignored.
    balloon->setTextLabelWithText("");
    EXPECT_EQ(balloon->imageForTip->image(), picture);
    EXPECT_EQ(balloon->labelForTip->text(), "");
    balloon->setTextLabelWithText("Not used for Autorouting");
    EXPECT_EQ(balloon->labelForTip->text(), "Not used for Autorouting");
    // Each balloon gets its own views.
    auto again = BalloonTipsViewController::LoadFromInterfaceFile();
    again->loadViewIfNeeded();
    EXPECT_NE(again->imageForTip, balloon->imageForTip);
}

TEST(BalloonTips, ATapTellsTheDelegateAndPassesTheTouchOn) {
    host::ScopedVirtualClock clock;
    auto root = std::make_shared<Catcher>(host::Rect{0, 0, 400, 400});
    host::TouchDispatcher dispatcher{*root};
    host::TouchDriver driver{dispatcher};
    auto balloon = BalloonTipsViewController::LoadFromInterfaceFile();
    // The frame spans 50 to 250 across and 50 to 200 down, so both taps below land inside: (60,60)
    // near the corner, (150,120) at (100,70) in the balloon's own coordinates.
    balloon->view()->setFrame({50, 50, 200, 150});
    root->addSubview(balloon->view());
    balloon->view()->layoutIfNeeded();
    // Without a delegate the touch only goes on.
    driver.tap({60, 60});
    // The root counts a touch only if the balloon passes it up, since the tap hits the balloon
    // first.
    EXPECT_EQ(root->began, 1);
    auto owner = std::make_shared<Owner>();
    // The same balloon now gets a delegate. The root's count must rise again too, because telling
    // the delegate does not use up the touch.
    balloon->delegate = owner;
    driver.tap({150, 120});  // on the picture
    EXPECT_EQ(owner->taps, 1);
    EXPECT_EQ(root->began, 2);
    root->subviews().front()->removeFromSuperview();
}

}  // namespace
}  // namespace brisel
