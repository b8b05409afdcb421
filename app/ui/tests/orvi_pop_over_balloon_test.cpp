/*
 * Checks the geometry, drawing, touch handling and removal of PopOverBalloon against worked-out
 * numbers, on a virtual clock with a 390 by 844 window. Cases mostly build a balloon around a
 * plain view of known size, change one thing and then read the body layer, the pointer layer and
 * the content's frame. Much of the arithmetic rests on one rule: the pointer's tip stays on the
 * point given to setCenter, whichever side the pointer is moved to. The fixture's window matters
 * to the hiding and tap cases, while the others examine a balloon with no window at all.
 */
#include "app/ui/orvi_pop_over_balloon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/ui/orvi_main_window.h"
#include "host/gesture/host_gesture_recognizers.h"
#include "host/gesture/host_touch_driver.h"
#include "host/graphics/host_path.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/view/host_layer.h"
#include "host/window/host_window.h"

namespace brisel {
namespace {

// Where the pointer's tip is, in the balloon's superview.
host::Point TipInSuperview(const PopOverBalloon& balloon) {
    // The pointer's position is expressed in the balloon layer's own coordinates, so one
    // conversion upwards is enough. It takes the anchor point into account, which is why the tests
    // can compare the result directly with the target.
    return balloon.layer().convertToSuperlayer(balloon.myLayerPointer()->position());
}

std::shared_ptr<host::View> Content(double w, double h) {
    return std::make_shared<host::View>(host::Rect{0, 0, w, h});
}

// Counts calls and nothing else, so a test can tell a tap that was delivered once from one
// delivered twice or not at all.
class CountingDelegate : public PopOverBalloonTouchDelegate {
public:
    void popOverBalloonDidInterceptTouch(PopOverBalloon&, host::TapGestureRecognizer&) override {
        ++taps;
    }
    int taps = 0;
};

class BalloonTest : public ::testing::Test {
protected:
    void SetUp() override {
        window->makeKeyAndVisible();
        // The lambda holds its own shared pointer to the window, so the window lives at least
        // until TearDown replaces the provider.
        SetMainWindowProvider([w = window] { return w; });
    }
    void TearDown() override {
        // Replacing the provider drops its hold on this window, so the next test cannot pick up a
        // window from this one. Queued work is then run off while the virtual clock still exists,
        // since members are destroyed only after TearDown.
        SetMainWindowProvider({});
        host::main_queue::runUntilIdle();
    }

    // Declared before the window, so it is built first and destroyed last; the window never
    // outlives the clock.
    host::ScopedVirtualClock clock;
    std::shared_ptr<host::Window> window =
        std::make_shared<host::Window>(host::Rect{0, 0, 390, 844});
};

// The height of 10 is what content of no height would give: a 13-point pointer less its 3-point
// overlap with the body. The body layer still keeps a height of 35, so here it is taller than the
// balloon's bounds.
TEST_F(BalloonTest, WithoutContentIsEightyTwoByTenWithAThirtyFivePointBody) {
    const auto balloon = PopOverBalloon::initWithContent(nullptr, false);
    EXPECT_EQ(balloon->bounds().size, (host::Size{82, 10}));
    EXPECT_EQ(balloon->myBalloonHeight(), 10);
    EXPECT_EQ(balloon->myLayerBalloon()->bounds().size, (host::Size{82, 35}));
    EXPECT_EQ(balloon->accessibilityLabel(), "PopOverBalloonElement");
}

TEST_F(BalloonTest, SizesFollowTheContentWithThePointerOverlappingTheBody) {
    for (const bool up : {false, true}) {
        SCOPED_TRACE(up);
        const auto content = Content(100, 40);
        const auto balloon = PopOverBalloon::initWithContent(content, up);
        // The width is the content's 100 plus 12. The height is the content's 40 plus the
        // pointer's 13, less the 3 points by which pointer and body overlap.
        EXPECT_EQ(balloon->bounds().size, (host::Size{112, 50}));
        EXPECT_EQ(balloon->myLayerPointerHeight(), 13);
        EXPECT_EQ(balloon->myLayerPointerWidth(), 24);
        // The anchor sits on the edge that carries the tip, the top for an up balloon and the
        // bottom otherwise, so setCenter places the tip and not the middle.
        EXPECT_EQ(balloon->layer().anchorPoint(), (host::Point{0.5, up ? 0.0 : 1.0}));
        const host::Rect body = balloon->myLayerBalloon()->frame();
        // An up balloon leaves 10 points above the body for the part of the pointer that shows,
        // and the content moves down by the same 10.
        EXPECT_EQ(body, (host::Rect{0, up ? 10.0 : 0.0, 112, 40}));
        EXPECT_EQ(content->center(), (host::Point{56, up ? 30.0 : 20.0}));
        EXPECT_EQ(balloon->myLayerPointer()->position(), (host::Point{56, up ? 0.0 : 50.0}));
        // The body image is the stretchable 50-point strip at screen scale.
        ASSERT_NE(balloon->myLayerBalloon()->contents(), nullptr);
        EXPECT_EQ(balloon->myLayerBalloon()->contents()->size(), (host::Size{50, 37}));
        // These are fractions of the image: of its 50 points the first and last 20 keep their
        // shape, and the 10 in the middle stretch to fill the body's width.
        EXPECT_EQ(balloon->myLayerBalloon()->contentsCenter(), (host::Rect{0.4, 0.5, 0.2, 0}));
    }
}

TEST_F(BalloonTest, TheTipStaysOnTheTargetForEveryPointerPosition) {
    const host::Point target{200, 300};
    for (const bool up : {false, true}) {
        for (int position = 1; position <= 7; ++position) {
            SCOPED_TRACE(testing::Message() << "up " << up << " position " << position);
            auto host = std::make_shared<host::View>(host::Rect{0, 0, 390, 844});
            // Content of 91 by 33 gives a balloon 103 wide, so its middle falls on a half point
            // and rounding in the placement would show up as a moved tip.
            const auto balloon = PopOverBalloon::initWithContent(Content(91, 33), up);
            host->addSubview(balloon);
            balloon->setCenter(target);
            const host::Point before = TipInSuperview(*balloon);
            EXPECT_NEAR(before.x, target.x, 1e-9);
            EXPECT_NEAR(before.y, target.y, 1e-9);
            // Moving the pointer changes where the tip lies inside the balloon, so the balloon
            // itself must shift by the opposite amount for the tip to stay on the target.
            balloon->setPointerPosition(position);
            const host::Point tip = TipInSuperview(*balloon);
            EXPECT_NEAR(tip.x, target.x, 1e-9);
            EXPECT_NEAR(tip.y, target.y, 1e-9);
        }
    }
}

TEST_F(BalloonTest, PointerPositionsPlaceAndTurnThePointer) {
    struct Case {
        int position;
        double tipX, tipY;  // in the balloon's bounds
        double turn;        // radians
    };
    // Content 120 x 40: the balloon is 132 x 50, the body 40 high.
    const Case kCases[] = {
        {1, 14, 50, 0},   {2, 110, 50, 0},  {3, -12, 20, M_PI / 2}, {4, 144, 20, -M_PI / 2},
        {5, 66, 0, M_PI}, {6, 22, 0, M_PI}, {7, 110, 0, M_PI},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.position);
        const auto balloon = PopOverBalloon::initWithContent(Content(120, 40), false);
        balloon->setPointerPosition(c.position);
        const host::Layer& pointer = *balloon->myLayerPointer();
        EXPECT_NEAR(pointer.position().x, c.tipX, 1e-9);
        EXPECT_NEAR(pointer.position().y, c.tipY, 1e-9);
        const host::AffineTransform t = pointer.affineTransform();
        // The angle is read back from the matrix. Half a turn must be made as +M_PI, because -M_PI
        // would look the same on screen but read back as a negative angle.
        EXPECT_NEAR(std::atan2(t.b, t.a), c.turn, 1e-9);
    }
}

// A refused position must leave everything alone: the balloon's centre, the tip at the bottom
// middle (132 / 2 = 66) and the unturned pointer.
TEST_F(BalloonTest, PositionsOutsideOneToSevenChangeNothing) {
    for (const int position : {0, 8, -1}) {
        const auto balloon = PopOverBalloon::initWithContent(Content(120, 40), false);
        balloon->setCenter({100, 100});
        balloon->setPointerPosition(position);
        EXPECT_EQ(balloon->center(), (host::Point{100, 100}));
        EXPECT_EQ(balloon->myLayerPointer()->position(), (host::Point{66, 50}));
        EXPECT_TRUE(balloon->myLayerPointer()->affineTransform().isIdentity());
    }
}

TEST_F(BalloonTest, HidingTwiceStartsOneAnimationAndRemovesTheBalloonAtItsEnd) {
    const auto balloon = PopOverBalloon::initWithContent(Content(60, 30), false);
    window->addSubview(balloon);
    balloon->hideAnimatedBalloon();
    const auto keys = balloon->layer().animationKeys();
    EXPECT_EQ(keys.size(), 1u);
    balloon->hideAnimatedBalloon();
    // The same keys after the second call show that the running animation was neither joined by
    // another nor replaced.
    EXPECT_EQ(balloon->layer().animationKeys(), keys);
    // At 0.1 s the balloon must still be attached, and by 0.25 s in total it must be gone, so the
    // animation ends somewhere between the two.
    host::TouchDriver::wait(0.1);
    EXPECT_EQ(balloon->superview(), window.get());
    host::TouchDriver::wait(0.15);
    EXPECT_EQ(balloon->superview(), nullptr);
    // Without a superview there is nothing to hide.
    const auto loose = PopOverBalloon::initWithContent(Content(60, 30), false);
    loose->hideAnimatedBalloon();
    // An untouched transform shows that the call returned before it set up any animation.
    EXPECT_TRUE(loose->transform().isIdentity());
}

TEST_F(BalloonTest, WindowTapsReachTheDelegateOnlyWhileTheBalloonLives) {
    auto delegate = std::make_shared<CountingDelegate>();
    host::TouchDriver fingers(window->touchDispatcher());
    {
        // The balloon is never added to the window, so the recogniser can only have reached it
        // through the main window. The inner scope holds the only named pointer to the balloon,
        // and its end must destroy it.
        auto balloon = PopOverBalloon::initWithContent(Content(60, 30), false);
        balloon->setTapDelegate(delegate);
        balloon->setTapDelegate(delegate);  // one recogniser however often
        EXPECT_EQ(window->gestureRecognizers().size(), 1u);
        // The recogniser only listens, so views under the finger still get their touches.
        EXPECT_FALSE(balloon->tap()->cancelsTouchesInView());
        // Anywhere in the window, the balloon in it or not.
        fingers.tap({20, 700});
        fingers.tap({300, 100});
        EXPECT_EQ(delegate->taps, 2);
    }
    // The window outlives the balloon, so the balloon has to take its recogniser off the window as
    // it goes.
    EXPECT_TRUE(window->gestureRecognizers().empty());
    fingers.tap({20, 700});
    EXPECT_EQ(delegate->taps, 2);
}

// The balloon must not own its delegate: once the inner scope drops the last pointer,
// tapDelegate() gives null while the recogniser may still fire.
TEST_F(BalloonTest, ADelegateThatIsGoneIsNotCalled) {
    auto balloon = PopOverBalloon::initWithContent(Content(60, 30), false);
    {
        auto delegate = std::make_shared<CountingDelegate>();
        balloon->setTapDelegate(delegate);
    }
    host::TouchDriver fingers(window->touchDispatcher());
    fingers.tap({20, 700});  // nobody to tell, nothing breaks
    EXPECT_EQ(balloon->tapDelegate(), nullptr);
}

TEST_F(BalloonTest, ANewPointerHeightKeepsAnUpBalloonsBodyAndContentAtTheBottom) {
    const auto content = Content(100, 40);
    const auto balloon = PopOverBalloon::initWithContent(content, true);
    balloon->setCenter({150, 200});
    balloon->setMyLayerPointerHeight(50);
    // 87 is the content's 40 plus the new pointer's 50 less the 3-point overlap. The body is 40
    // high, so in an up balloon it starts at 87 - 40 = 47.
    EXPECT_EQ(balloon->myBalloonHeight(), 87);
    EXPECT_EQ(balloon->bounds().height(), 87);
    EXPECT_EQ(balloon->myLayerBalloon()->frame().origin.y, 87 - 40);
    EXPECT_EQ(content->frame().origin.y, 87 - 40);
    EXPECT_EQ(balloon->myLayerPointer()->bounds().height(), 50);
    // An up balloon grows downwards from its tip.
    EXPECT_EQ(balloon->center(), (host::Point{150, 200}));
    balloon->setPointerPosition(5);
    const host::Point tip = TipInSuperview(*balloon);
    EXPECT_NEAR(tip.x, 150, 1e-9);
    EXPECT_NEAR(tip.y, 200, 1e-9);

    // Pointer down: body and content stay at the top, the tip on its target.
    const auto downContent = Content(100, 40);
    const auto down = PopOverBalloon::initWithContent(downContent, false);
    down->setCenter({150, 200});
    down->setMyLayerPointerHeight(50);
    EXPECT_EQ(down->myLayerBalloon()->frame().origin.y, 0);
    EXPECT_EQ(downContent->frame().origin.y, 0);
    const host::Point downTip = TipInSuperview(*down);
    EXPECT_NEAR(downTip.x, 150, 1e-9);
    EXPECT_NEAR(downTip.y, 200, 1e-9);
    // The tip is on the bottom edge at 200, so the extra height goes upwards and the top lands at
    // 113.
    EXPECT_EQ(down->frame().origin.y, 200 - 87);
}

TEST_F(BalloonTest, ANewPointerWidthIsCentred) {
    const auto balloon = PopOverBalloon::initWithContent(Content(100, 40), false);
    balloon->setMyLayerPointerWidth(35);
    EXPECT_EQ(balloon->myLayerPointerWidth(), 35);
    // The balloon stays 112 wide, so a pointer of 35 leaves 38.5 points on either side. Its image
    // must be redrawn at the new width too, or the old one would be stretched.
    EXPECT_EQ(balloon->myLayerPointer()->frame().origin.x, (112 - 35) / 2.0);
    EXPECT_EQ(balloon->myLayerPointer()->bounds().width(), 35);
    ASSERT_NE(balloon->myLayerPointer()->contents(), nullptr);
    EXPECT_EQ(balloon->myLayerPointer()->contents()->size(), (host::Size{35, 13}));
}

TEST_F(BalloonTest, ColoursRedrawTheImages) {
    const auto balloon = PopOverBalloon::initWithContent(Content(100, 40), false);
    balloon->setBallonColor(host::Color::redColor());
    balloon->setPointerColor(host::Color::blueColor());
    const host::ImageRef body = balloon->myLayerBalloon()->contents();
    const host::ImageRef pointer = balloon->myLayerPointer()->contents();
    ASSERT_NE(body, nullptr);
    ASSERT_NE(pointer, nullptr);
    const host::Color inBody = body->pixelAt(body->pixelWidth() / 2, body->pixelHeight() / 2);
    EXPECT_EQ(inBody.red8(), 255);
    EXPECT_EQ(inBody.blue8(), 0);
    // Row 2 is close to the triangle's wide upper edge, so the middle pixel there is well inside
    // the coloured area.
    const host::Color inPointer = pointer->pixelAt(pointer->pixelWidth() / 2, 2);
    EXPECT_EQ(inPointer.blue8(), 255);
    EXPECT_EQ(inPointer.red8(), 0);
    // The pointer's tip is the triangle's only corner at the bottom.
    EXPECT_EQ(pointer->pixelAt(0, pointer->pixelHeight() - 1).alpha8(), 0);
}

TEST_F(BalloonTest, NewContentRebuildsAroundTheOldCentre) {
    const auto balloon = PopOverBalloon::initWithContent(Content(60, 30), false);
    balloon->setCenter({100, 100});
    auto replacement = Content(140, 30);
    balloon->setContentView(replacement);
    EXPECT_EQ(balloon->center(), (host::Point{100, 100}));
    // Replaced content follows other sums than the initialiser: the width is the content's 140
    // with no margin added, and the height is 30 + 10.
    EXPECT_EQ(balloon->bounds().size, (host::Size{140, 40}));
    EXPECT_EQ(balloon->myLayerBalloon()->frame(), (host::Rect{0, 0, 140, 29}));
    EXPECT_EQ(balloon->myLayerPointer()->position(), (host::Point{70, 40}));
    // A single subview shows that the old content was taken out and not merely covered.
    ASSERT_EQ(balloon->subviews().size(), 1u);
    EXPECT_EQ(balloon->subviews().front(), replacement);
    EXPECT_EQ(replacement->frame(), (host::Rect{0, -2, 140, 23}));
    // Null is ignored, so the present content stays in place.
    balloon->setContentView(nullptr);
    EXPECT_EQ(balloon->subviews().front(), replacement);
}

TEST_F(BalloonTest, TheFixedHeightFormIsFiftyHighAroundItsPosition) {
    const auto balloon = PopOverBalloon::initForSkiWithContent(Content(64, 20), {80, 90});
    EXPECT_EQ(balloon->offSet(), 3);
    // The width is the content's 64 plus the offset of 3 on each side. The height is 50 whatever
    // the content's 20 would suggest.
    EXPECT_EQ(balloon->bounds().size, (host::Size{70, 50}));
    EXPECT_EQ(balloon->center(), (host::Point{80, 90}));
    EXPECT_EQ(balloon->myLayerBalloon()->frame(), (host::Rect{0, 0, 70, 39}));
    EXPECT_EQ(balloon->myLayerPointer()->position(), (host::Point{35, 50}));
    ASSERT_EQ(balloon->subviews().size(), 1u);
    EXPECT_EQ(balloon->subviews().front()->center(), (host::Point{35, 19}));
}

TEST_F(BalloonTest, AnOutlineFollowsTheBodyAndThePointersSide) {
    const auto balloon = PopOverBalloon::initWithContent(Content(100, 40), false);
    balloon->addBorderLayerWithColor(host::Color::yellowColor(), 2, 4, 1, 3);
    const auto* outline =
        dynamic_cast<const host::ShapeLayer*>(balloon->layer().sublayers().back().get());
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->zPosition(), 3);
    EXPECT_EQ(outline->lineWidth(), 2);
    EXPECT_FALSE(outline->fillColor().has_value());
    ASSERT_NE(outline->path(), nullptr);
    // The outline lies 2 points outside the body and reaches down to the tip.
    const host::Rect box = outline->path()->boundingBox();
    EXPECT_NEAR(box.origin.x, -2, 1e-6);
    EXPECT_NEAR(box.origin.y, -2, 1e-6);
    // The body's bottom edge at 40 moves out by 2 to 42, and the pointer adds 10 below that.
    EXPECT_NEAR(box.origin.y + box.height(), 42 + 10, 1e-6);
}

}  // namespace
}  // namespace brisel
