/*
 * Exercises small view helpers: finding the last presented controller, building errors, measuring
 * text, bouncing a layer, resizing images, a rotation gesture, bar buttons, the app's own button,
 * colours and fonts, a view that passes touches through, and device questions. There is no shared
 * fixture; a test sets up the windows, views or clock it needs. Tests that depend on time create a
 * virtual clock before the objects that run on it. The device test changes a process-wide profile
 * and has to put it back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/ui/orvi_accessibility.h"
#include "app/ui/orvi_small_views.h"
#include "app/ui/orvi_ui_color.h"
#include "design/lumetta_palettes.h"
#include "host/controller/host_view_controller.h"
#include "host/device/host_device.h"
#include "host/gesture/host_touch_dispatcher.h"
#include "host/gesture/host_touch_driver.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/view/host_animation.h"
#include "host/view/host_layer.h"
#include "host/window/host_screen.h"
#include "host/window/host_window.h"

namespace brisel {
namespace {

TEST(SmallViews, LastPresentedFollowsTheChainOnlyWhenAsked) {
    host::ScopedVirtualClock clock;
    auto window = std::make_shared<host::Window>(host::Rect{0, 0, 390, 844});
    auto root = std::make_shared<host::ViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    auto a = std::make_shared<host::ViewController>();
    auto b = std::make_shared<host::ViewController>();
    // The presentations must succeed in this order, since a has to be presented before it can
    // present b. ASSERT stops the test here, as the checks below mean nothing without the chain
    // root, a, b.
    ASSERT_TRUE(root->present(a, false));
    ASSERT_TRUE(a->present(b, false));
    EXPECT_EQ(LastPresentedVCRecursive(*root, true), b.get());
    EXPECT_EQ(LastPresentedVCRecursive(*root, false), root.get());
    // The end of the chain presents nothing, so the search returns the controller it started from.
    EXPECT_EQ(LastPresentedVCRecursive(*b, true), b.get());
    host::main_queue::runUntilIdle();
}

TEST(SmallViews, ViewerErrorCarriesTheReasonAndOtherInformation) {
    const host::Error plain = ViewerErrorWithCode(-1, "Track not found");
    EXPECT_EQ(plain.domain, "OrvaneViewerErrorDomain");
    EXPECT_EQ(plain.code, -1);
    EXPECT_EQ(plain.failureReason(), "Track not found");
    host::UserInfo other;
    other.setString("track", "Morning run");
    const host::Error more = ViewerErrorWithCode(-1, "Track already exist", other);
    EXPECT_EQ(more.failureReason(), "Track already exist");
    // The failure reason is stored beside the caller's own entry instead of replacing it: the
    // reason and "track" make two.
    EXPECT_EQ(more.userInfo.size(), 2u);
}

TEST(SmallViews, MeasuringWithoutAFontIsZeroAndRoundsUp) {
    // A null font is accepted and measures as zero width.
    EXPECT_EQ(OrviSizeWithFont("text", nullptr).width, 0);
    const host::Size size = OrviSizeWithFont("Harbour", OrviUIFont::systemFontOfSize(13));
    EXPECT_GT(size.width, 0);
    EXPECT_EQ(size.width, std::ceil(size.width));
    EXPECT_EQ(size.height, std::ceil(size.height));
    // Limited to 60 points, the text breaks into several lines, so it must be taller than the
    // single line measured above, while its width, even rounded up, stays within the limit.
    const host::Size wrapped =
        OrviSizeWithFont("a long line of text that wraps", OrviUIFont::systemFontOfSize(13), 60,
                         host::LineBreakMode::WordWrap);
    EXPECT_LE(wrapped.width, 60);
    EXPECT_GT(wrapped.height, size.height);
}

// The values are vertical offsets, negative meaning up. For a height of 64 the top at index 6 is
// -64 and the second hop, at index 18, reaches 64 / 4 = 16. Starting and ending at 0 means the
// view finishes where it began.
TEST(SmallViews, BounceRisesAFullHeightThenHopsAQuarter) {
    const std::vector<double> values = DockBounceTranslations(64);
    ASSERT_EQ(values.size(), 22u);
    EXPECT_EQ(values.front(), 0);
    EXPECT_EQ(values[6], -64);
    EXPECT_EQ(values[18], -16);
    EXPECT_EQ(values.back(), 0);
}

TEST(SmallViews, BounceMovesTheLayerThroughItsKeyFramesOnceOnTheClock) {
    host::ScopedVirtualClock clock;
    host::View view(host::Rect{0, 0, 100, 40});
    // The bounce height is the view's height times the factor: 40 × 2 = 80.
    BounceAnimationWithFactor(view, 2.0f);  // 80 points of bounce
    const auto* animation = dynamic_cast<const host::KeyframeAnimation*>(
        view.layer().animationForKey(kBounceAnimationKey));
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->keyPath, "transform");
    EXPECT_EQ(animation->values.size(), 22u);
    // 22 key frames at 30 a second, about 0.73 s. The times below divide by 21 instead, because 22
    // evenly spread frames have 21 gaps between them.
    EXPECT_DOUBLE_EQ(animation->durationS, 22.0 / 30.0);
    EXPECT_TRUE(animation->fillsForwards);
    EXPECT_FALSE(animation->autoreverses);
    // Key frame 6 of 21 even steps is the top: a full (doubled) height up.
    clock.advance(host::seconds(kDockBounceDurationS * 6 / 21));
    // Row 3, column 1 of the transform holds the vertical translation.
    EXPECT_NEAR(view.layer().presentedTransform().at(3, 1), -80, 1e-3);
    // Key frame 18 is the top of the small hop: a quarter of it.
    clock.advance(host::seconds(kDockBounceDurationS * 12 / 21));
    EXPECT_NEAR(view.layer().presentedTransform().at(3, 1), -20, 1e-3);
    // Another full duration goes well past the end, and the queue is then run so that the removal
    // has taken place before it is checked.
    clock.advance(host::seconds(kDockBounceDurationS));
    host::main_queue::runUntilIdle();
    EXPECT_EQ(view.layer().animationForKey(kBounceAnimationKey), nullptr);  // removed at the end
    EXPECT_DOUBLE_EQ(view.layer().presentedTransform().at(3, 1), 0);
}

TEST(SmallViews, ResizedImageFillsTheNewSizeAtTheScreensScale) {
    const host::ImageRef red = host::Image::filled(4, 2, host::Color::redColor());
    // The source is 2:1 and the target 3:1. Keeping the proportions would give a 20 by 10 picture
    // with blue strips 5 points wide on both sides, so red corners show that the image is
    // stretched.
    const host::ImageRef resized =
        ResizeImageFromImage(red, host::Size{30, 10}, host::Color::blueColor());
    ASSERT_NE(resized, nullptr);
    const double scale = host::Screen::main().scale();
    EXPECT_DOUBLE_EQ(resized->scale(), scale);
    EXPECT_EQ(resized->size(), (host::Size{30, 10}));
    EXPECT_EQ(resized->pixelWidth(), static_cast<int>(30 * scale));
    // Drawn over the whole rectangle: the corners are the image's red.
    for (const auto& [x, y] :
         {std::pair{0, 0}, std::pair{resized->pixelWidth() - 1, resized->pixelHeight() - 1}}) {
        const host::Color c = resized->pixelAt(x, y);
        EXPECT_NEAR(c.red, 1.0, 0.01);
        EXPECT_NEAR(c.blue, 0.0, 0.01);
    }
    // No image, or a size with no width, gives null rather than an empty picture.
    EXPECT_EQ(ResizeImageFromImage(nullptr, host::Size{30, 10}, host::Color::blueColor()), nullptr);
    EXPECT_EQ(ResizeImageFromImage(red, host::Size{0, 10}, host::Color::blueColor()), nullptr);
}

// Two fingers drag (a pan begins) and then turn about their middle.
template <typename Rotation>
bool RotationBeginsAfterAPan() {
    // Runs the same touches for either recogniser type and returns whether the rotation fired. The
    // pan is added first and begins during the drag, so the result tells if a pan already under
    // way keeps the rotation from starting.
    host::ScopedVirtualClock clock;
    auto root = std::make_shared<host::View>(host::Rect{0, 0, 400, 800});
    host::TouchDispatcher dispatcher(*root);
    bool panned = false;
    bool rotated = false;
    root->addGestureRecognizer(std::make_shared<host::PanGestureRecognizer>(
        [&](host::GestureRecognizer&) { panned = true; }));
    root->addGestureRecognizer(
        std::make_shared<Rotation>([&](host::GestureRecognizer&) { rotated = true; }));
    // Places a finger 50 points from the middle (cx, 300) along the given angle; side is -1 or 1,
    // which puts the two fingers opposite each other.
    const auto at = [](double cx, double angle, double side) {
        return host::Point{cx + side * 50 * std::cos(angle), 300 + side * 50 * std::sin(angle)};
    };
    dispatcher.touchesBegan({{1, at(200, 0, -1)}, {2, at(200, 0, 1)}});
    // Five moves of 10 points carry the middle from x 200 to 250 with the angle held at 0, so
    // nothing but a pan can begin here.
    for (int step = 1; step <= 5; ++step) {
        host::TouchDriver::wait(0.016);
        dispatcher.touchesMoved({{1, at(200 + 10 * step, 0, -1)}, {2, at(200 + 10 * step, 0, 1)}});
    }
    // The middle now stays at 250 while the fingers turn by 0.1 radian a step, up to 0.5, about 29
    // degrees.
    for (int step = 1; step <= 5; ++step) {
        host::TouchDriver::wait(0.016);
        dispatcher.touchesMoved({{1, at(250, 0.1 * step, -1)}, {2, at(250, 0.1 * step, 1)}});
    }
    dispatcher.touchesEnded({1, 2});
    host::main_queue::runUntilIdle();
    // Without a pan the returned value would say nothing about prevention.
    EXPECT_TRUE(panned);
    return rotated;
}

TEST(SmallViews, RotateGestureIsNeverPreventedButMayPrevent) {
    // The platform's recogniser serves as the control: the same touches do not start it, so the
    // next line's result comes from RotateGesture itself.
    EXPECT_FALSE(RotationBeginsAfterAPan<host::RotationGestureRecognizer>());
    EXPECT_TRUE(RotationBeginsAfterAPan<RotateGesture>());
    RotateGesture rotate;
    host::PanGestureRecognizer pan;
    EXPECT_FALSE(rotate.canBePreventedByGestureRecognizer(pan));
    EXPECT_TRUE(rotate.canPreventGestureRecognizer(pan));
}

TEST(SmallViews, BarButtonItemsByType) {
    struct Case {
        int type;
        host::BarButtonItem::SystemItem item;
        std::string identifier;
        std::string title;
    };
    using Item = host::BarButtonItem::SystemItem;
    // Types 1 and 3 both give Stop, and 0 and 9 both give Done. Type 2 is the custom one: it
    // carries the title "Back" and no identifier.
    const std::vector<Case> cases = {
        {0, Item::Done, "Done", ""}, {1, Item::Stop, "Stop", ""}, {3, Item::Stop, "Stop", ""},
        {4, Item::Add, "Add", ""},   {9, Item::Done, "Done", ""}, {2, Item::Custom, "", "Back"},
    };
    for (const Case& c : cases) {
        const auto item = MakeOrviUIBarButtonItem(c.type, {});
        EXPECT_EQ(item->systemItem, c.item) << c.type;
        EXPECT_EQ(item->accessibilityIdentifier, c.identifier) << c.type;
        EXPECT_EQ(item->title, c.title) << c.type;
    }
    // The title field of a Stop item is empty, yet what it displays is a cross.
    EXPECT_EQ(MakeOrviUIBarButtonItem(1, {})->displayTitle(), "\u2715");
}

TEST(SmallViews, ButtonSizeIsChosenAtCreationAndColourReappliedOnResize) {
    OrviUIButton button(host::Rect{{0, 0}, {120, 40}});
    EXPECT_EQ(button.getButtonSize(), OrviUIButton::kMedium);
    button.setTitle(std::string("Download"));
    // Height 40 makes a medium button, whose font size is 20.
    EXPECT_EQ(button.titleLabel().font()->pointSize(), 20);
    EXPECT_DOUBLE_EQ(button.titleLabel().minimumScaleFactor(), 0.5);
    button.setButtonColor(3);
    // The black lasts only until the next frame change, when the colour chosen by setButtonColor
    // is applied again.
    button.setBackgroundColor(host::Color::blackColor());
    button.setFrame(host::Rect{{0, 0}, {120, 50}});
    EXPECT_EQ(button.getButtonSize(), OrviUIButton::kLarge);
    button.setTitle(std::string("Download"));
    // At height 50 the button now counts as large, for which FontSizeForButtonSize gives 25, but
    // the title keeps 20.
    EXPECT_EQ(button.titleLabel().font()->pointSize(), 20);  // kept from creation
    EXPECT_EQ(button.backgroundColor(), lumetta::CommonPalette::red());
    button.setTitle(std::nullopt);  // ignored
    EXPECT_EQ(button.title(), "Download");
}

TEST(SmallViews, ButtonColoursAndTitleColours) {
    struct Case {
        int color;
        host::Color background;
        host::Color title;
    };
    const std::vector<Case> cases = {
        {0, OrviUIColor::lightBlueColor(), host::Color::whiteColor()},
        {1, OrviUIColor::blueOrvaneColor(), host::Color::whiteColor()},
        {2, OrviUIColor::greenColor(), host::Color::whiteColor()},
        {5, host::Color::clearColor(), lumetta::TextPalette::primary_font_color()},
        {7, lumetta::ButtonPalette::button_secondary_normal(),
         lumetta::ButtonPalette::secondary_button_text()},
        {8, lumetta::CommonPalette::green(), host::Color::whiteColor()},
        {42, OrviUIColor::lightBlueColor(), host::Color::whiteColor()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OrviUIButton::BackgroundForColor(c.color), c.background) << c.color;
        EXPECT_EQ(OrviUIButton::TitleColorForColor(c.color), c.title) << c.color;
    }
    struct SizeCase {
        double height;
        OrviUIButton::Size size;
        double font;
    };
    // The limits belong to the smaller size: 35 is still small and 45 still medium, while 35.5 and
    // 46 are in the next size up.
    for (const SizeCase& c :
         {SizeCase{35, OrviUIButton::kSmall, 15}, SizeCase{35.5, OrviUIButton::kMedium, 20},
          SizeCase{45, OrviUIButton::kMedium, 20}, SizeCase{46, OrviUIButton::kLarge, 25}}) {
        EXPECT_EQ(OrviUIButton::ButtonSizeForHeight(c.height), c.size) << c.height;
        EXPECT_EQ(OrviUIButton::FontSizeForButtonSize(c.size), c.font);
    }
}

TEST(SmallViews, AppColoursLeaveThePlatformsAlone) {
    EXPECT_EQ(OrviUIColor::redColor(), host::Color::rgba(1, 0, 0));
    EXPECT_EQ(OrviUIColor::darkGrayColor(), host::Color::rgba8(114, 114, 118));
    // Both classes have a darkGrayColor, and the app's is a different grey, so swapping one class
    // for the other changes what is drawn.
    EXPECT_NE(OrviUIColor::darkGrayColor(), host::Color::darkGrayColor());
    EXPECT_EQ(OrviUIColor::blueOrvaneColor().alpha, 1.0);
    EXPECT_EQ(OrviUIFont::condensedBoldFontOfSize(12)->pointSize(), 12);
}

TEST(SmallViews, NoTouchesViewLetsTouchesThroughItsEmptyAreas) {
    auto view = std::make_shared<OrviNoTouchesView>();
    view->setFrame(host::Rect{{0, 0}, {200, 200}});
    auto child = std::make_shared<host::View>();
    child->setFrame(host::Rect{{10, 10}, {50, 50}});
    view->addSubview(child);
    // Only a point on a subview counts as inside. (20, 20) lies on the child, which covers 10 to
    // 60 both ways; (150, 150) is within the view's own bounds but on no child, so it goes to
    // whatever is behind.
    EXPECT_TRUE(view->pointInside(host::Point{20, 20}, nullptr));
    EXPECT_FALSE(view->pointInside(host::Point{150, 150}, nullptr));
}

TEST(SmallViews, DevicesQuestions) {
    // The current device is shared by the whole process, so the profile is kept and set again at
    // the end. The checks between are EXPECTs, which do not leave the test early, so a failed one
    // cannot skip the restore. The last check relies on the saved profile being a phone.
    const host::DeviceProfile saved = host::Device::Current().Profile();
    host::DeviceProfile pad = saved;
    pad.idiom = host::UserInterfaceIdiom::kPad;
    pad.hasCamera = false;
    host::Device::Current().SetProfile(pad);
    EXPECT_TRUE(IsIPad());
    EXPECT_FALSE(IsIPhone());
    EXPECT_FALSE(HasCamera());
    host::Device::Current().SetProfile(saved);
    EXPECT_TRUE(IsIPhone());
}

}  // namespace
}  // namespace brisel
