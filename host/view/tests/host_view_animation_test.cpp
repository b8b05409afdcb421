#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/runloop/host_run_loop.h"
#include "host/view/host_animation.h"
#include "host/view/host_layer.h"
#include "host/view/host_view.h"

namespace {

using host::BasicAnimation;
using host::KeyframeAnimation;
using host::Layer;
using host::Rect;
using host::View;
using host::ViewAnimationOptions;

class HostViewAnimationTest : public ::testing::Test {
protected:
    void TearDown() override {
        View::setAnimationsEnabled(true);
        host::RunLoop::main().discardPending();
    }
    void advance(double s) { clock_.advance(host::seconds(s)); }

    host::ScopedVirtualClock clock_;
};

BasicAnimation Fade(double from, double to, double durationS) {
    BasicAnimation a;
    a.keyPath = "opacity";
    a.from = from;
    a.to = to;
    a.durationS = durationS;
    return a;
}

TEST_F(HostViewAnimationTest, Basic_PresentsInterpolatedValuesAndCompletesAtTheEnd) {
    auto layer = std::make_shared<Layer>();
    layer->setOpacity(0);
    std::vector<bool> stops;
    BasicAnimation fade = Fade(1.0, 0.0, 2.0);
    fade.didStop = [&](bool finished) { stops.push_back(finished); };
    layer->addAnimation(fade, "fade");
    EXPECT_TRUE(layer->isAnimating());
    EXPECT_DOUBLE_EQ(layer->presentedOpacity(), 1.0);
    advance(0.5);
    EXPECT_DOUBLE_EQ(layer->presentedOpacity(), 0.75);
    EXPECT_DOUBLE_EQ(layer->opacity(), 0.0);  // the model value never moves
    advance(1.49);
    EXPECT_TRUE(stops.empty());
    advance(0.01);
    EXPECT_EQ(stops, std::vector<bool>{true});
    EXPECT_FALSE(layer->isAnimating());
    EXPECT_EQ(layer->animationForKey("fade"), nullptr);
}

TEST_F(HostViewAnimationTest, Delay_HoldsTheModelValueUntilTheStart) {
    auto layer = std::make_shared<Layer>();
    layer->setOpacity(0.2);
    BasicAnimation fade = Fade(1.0, 0.0, 1.0);
    fade.delayS = 1.0;
    layer->addAnimation(fade, "fade");
    advance(0.5);
    EXPECT_DOUBLE_EQ(layer->presentedOpacity(), 0.2);
    advance(1.0);
    EXPECT_DOUBLE_EQ(layer->presentedOpacity(), 0.5);
}

TEST_F(HostViewAnimationTest, RepeatAndAutoreverse_RunBackAndForth) {
    auto layer = std::make_shared<Layer>();
    bool finished = false;
    BasicAnimation fade = Fade(0.0, 1.0, 1.0);
    fade.repeatCount = 2;
    fade.autoreverses = true;
    fade.didStop = [&](bool f) { finished = f; };
    layer->addAnimation(fade, "fade");
    struct Step {
        double advanceS;
        double opacity;
    };
    const Step kSteps[] = {{0.25, 0.25}, {1.0, 0.75}, {1.0, 0.25}, {1.0, 0.75}};
    for (const Step& s : kSteps) {
        advance(s.advanceS);
        EXPECT_NEAR(layer->presentedOpacity(), s.opacity, 1e-9);
    }
    EXPECT_FALSE(finished);
    advance(0.75);  // four passes of one second
    EXPECT_TRUE(finished);
}

TEST_F(HostViewAnimationTest, Forever_NeverCompletesUntilRemoved) {
    auto layer = std::make_shared<Layer>();
    std::optional<bool> finished;
    BasicAnimation spin;
    spin.keyPath = "transform.rotation.z";
    spin.from = 0.0;
    spin.to = 6.0;
    spin.durationS = 1;
    spin.repeatCount = host::kRepeatForever;
    spin.didStop = [&](bool f) { finished = f; };
    layer->addAnimation(spin, "spin");
    advance(100.5);
    EXPECT_FALSE(finished.has_value());
    EXPECT_NEAR(layer->presentedTransform().affine().b, std::sin(3.0), 1e-9);
    layer->removeAnimation("spin");
    host::main_queue::runUntilIdle();
    EXPECT_EQ(finished, std::optional<bool>(false));
    EXPECT_FALSE(layer->isAnimating());
}

TEST_F(HostViewAnimationTest, SameKey_ReplacesAndStopsThePreviousAnimation) {
    auto layer = std::make_shared<Layer>();
    std::vector<int> stops;
    BasicAnimation first = Fade(0, 1, 1);
    first.didStop = [&](bool f) { stops.push_back(f ? 1 : -1); };
    BasicAnimation second = Fade(1, 0, 1);
    second.didStop = [&](bool f) { stops.push_back(f ? 2 : -2); };
    layer->addAnimation(first, "fade");
    layer->addAnimation(second, "fade");
    advance(2);
    EXPECT_EQ(stops, (std::vector<int>{-1, 2}));
}

TEST_F(HostViewAnimationTest, KeptAnimation_FillsForwardsAfterTheEnd) {
    auto layer = std::make_shared<Layer>();
    BasicAnimation fade = Fade(1, 0.3, 1);
    fade.removedOnCompletion = false;
    fade.fillsForwards = true;
    layer->addAnimation(fade, "fade");
    advance(5);
    EXPECT_NE(layer->animationForKey("fade"), nullptr);
    EXPECT_DOUBLE_EQ(layer->presentedOpacity(), 0.3);
    EXPECT_DOUBLE_EQ(layer->opacity(), 1.0);
}

TEST_F(HostViewAnimationTest, Keyframes_InterpolateBetweenKeyTimes) {
    auto layer = std::make_shared<Layer>();
    KeyframeAnimation bounce;
    bounce.keyPath = "position.y";
    bounce.values = {0.0, 100.0, 50.0};
    bounce.keyTimes = {0.0, 0.25, 1.0};
    bounce.durationS = 4;
    layer->addAnimation(bounce, "bounce");
    advance(0.5);
    EXPECT_NEAR(layer->presentedPosition().y, 50, 1e-9);
    advance(0.5);
    EXPECT_NEAR(layer->presentedPosition().y, 100, 1e-9);
    advance(1.5);
    EXPECT_NEAR(layer->presentedPosition().y, 75, 1e-9);
}

TEST_F(HostViewAnimationTest, TimingCurves_EaseAtTheEnds) {
    EXPECT_DOUBLE_EQ(host::ApplyTimingCurve(host::TimingCurve::Linear, 0.3), 0.3);
    EXPECT_LT(host::ApplyTimingCurve(host::TimingCurve::EaseIn, 0.3), 0.3);
    EXPECT_GT(host::ApplyTimingCurve(host::TimingCurve::EaseOut, 0.3), 0.3);
    EXPECT_NEAR(host::ApplyTimingCurve(host::TimingCurve::EaseInEaseOut, 0.5), 0.5, 1e-6);
    EXPECT_NEAR(host::ApplyTimingCurve(host::TimingCurve::EaseIn, 1.0), 1.0, 1e-9);
}

TEST_F(HostViewAnimationTest, ViewBlock_AnimatesChangedPropertiesAndCompletesOnce) {
    auto view = std::make_shared<View>(Rect(0, 0, 100, 100));
    int completions = 0;
    bool finishedFlag = false;
    ViewAnimationOptions options;
    options.durationS = 1;
    options.curve = host::TimingCurve::Linear;
    View::animate(
        options,
        [&] {
            view->setAlpha(0);
            view->setCenter({150, 50});
            view->setAlpha(0);  // unchanged afterwards: no second animation
        },
        [&](bool finished) {
            ++completions;
            finishedFlag = finished;
        });
    EXPECT_DOUBLE_EQ(view->alpha(), 0);
    EXPECT_EQ(view->layer().animationKeys(), (std::vector<std::string>{"opacity", "position"}));
    advance(0.5);
    EXPECT_DOUBLE_EQ(view->layer().presentedOpacity(), 0.5);
    EXPECT_DOUBLE_EQ(view->layer().presentedPosition().x, 100);
    advance(0.5);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(finishedFlag);
    EXPECT_FALSE(view->layer().isAnimating());
}

TEST_F(HostViewAnimationTest, ViewBlock_RemovedAnimationCompletesUnfinished) {
    auto view = std::make_shared<View>(Rect(0, 0, 100, 100));
    std::optional<bool> finished;
    View::animate(
        1.0, [&] { view->setAlpha(0.5); }, [&](bool f) { finished = f; });
    advance(0.2);
    view->layer().removeAllAnimations();
    host::main_queue::runUntilIdle();
    EXPECT_EQ(finished, std::optional<bool>(false));
}

TEST_F(HostViewAnimationTest, ViewBlock_WithoutChangesCompletesOnTheNextTurn) {
    std::optional<bool> finished;
    View::animate(
        1.0, [] {}, [&](bool f) { finished = f; });
    EXPECT_FALSE(finished.has_value());
    host::main_queue::runUntilIdle();
    EXPECT_EQ(finished, std::optional<bool>(true));
}

TEST_F(HostViewAnimationTest, NoAnimationMode_AppliesAtOnceAndStillCompletes) {
    auto view = std::make_shared<View>(Rect(0, 0, 100, 100));
    View::setAnimationsEnabled(false);
    std::optional<bool> finished;
    View::animate(
        1.0, [&] { view->setAlpha(0.25); }, [&](bool f) { finished = f; });
    EXPECT_FALSE(view->layer().isAnimating());
    EXPECT_DOUBLE_EQ(view->layer().presentedOpacity(), 0.25);
    host::main_queue::runUntilIdle();
    EXPECT_EQ(finished, std::optional<bool>(true));
    View::setAnimationsEnabled(true);
    View::animate(1.0, [&] { View::performWithoutAnimation([&] { view->setAlpha(1); }); });
    EXPECT_FALSE(view->layer().isAnimating());
}

TEST_F(HostViewAnimationTest, ViewBlock_BeginsFromThePresentedValue) {
    auto view = std::make_shared<View>(Rect(0, 0, 100, 100));
    ViewAnimationOptions options;
    options.durationS = 1;
    options.curve = host::TimingCurve::Linear;
    View::animate(options, [&] { view->setAlpha(0); });
    advance(0.5);
    View::animate(options, [&] { view->setAlpha(1); });
    EXPECT_DOUBLE_EQ(view->layer().presentedOpacity(), 0.5);
    advance(0.5);
    EXPECT_DOUBLE_EQ(view->layer().presentedOpacity(), 0.75);
}

TEST_F(HostViewAnimationTest, KeyframeBlock_PlaysEachStretchInTurn) {
    auto view = std::make_shared<View>(Rect(0, 0, 100, 100));
    bool done = false;
    ViewAnimationOptions options;
    options.durationS = 2;
    View::animateKeyframes(
        options,
        [&] {
            View::addKeyframe(0, 0.5, [&] { view->setAlpha(0); });
            View::addKeyframe(0.5, 0.5, [&] { view->setAlpha(1); });
        },
        [&](bool) { done = true; });
    EXPECT_DOUBLE_EQ(view->alpha(), 1);
    advance(0.5);
    EXPECT_NEAR(view->layer().presentedOpacity(), 0.5, 1e-9);
    advance(0.5);
    EXPECT_NEAR(view->layer().presentedOpacity(), 0.0, 1e-9);
    advance(0.5);
    EXPECT_NEAR(view->layer().presentedOpacity(), 0.5, 1e-9);
    EXPECT_FALSE(done);
    advance(0.5);
    EXPECT_TRUE(done);
}

TEST_F(HostViewAnimationTest, DestroyedLayer_StopsItsAnimationsUnfinished) {
    std::optional<bool> finished;
    {
        auto layer = std::make_shared<Layer>();
        BasicAnimation fade = Fade(0, 1, 1);
        fade.didStop = [&](bool f) { finished = f; };
        layer->addAnimation(fade, "fade");
    }
    advance(2);  // the end task was cancelled with the layer
    host::main_queue::runUntilIdle();
    EXPECT_EQ(finished, std::optional<bool>(false));
}

TEST_F(HostViewAnimationTest, ShapeLayer_AnimatesStrokeEnd) {
    auto ring = std::make_shared<host::ShapeLayer>();
    BasicAnimation draw;
    draw.keyPath = "strokeEnd";
    draw.from = 1.0;
    draw.to = 0.0;
    draw.durationS = 10;
    ring->addAnimation(draw, "drawCircleAnimation");
    advance(2.5);
    EXPECT_DOUBLE_EQ(std::get<double>(*ring->presentationValue("strokeEnd")), 0.75);
}

}  // namespace
