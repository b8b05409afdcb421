/*
 * Tests the sheet that slides over the main window: layout on phone and pad, presenting and
 * hiding, the shared count of shown sheets, delegate calls, refilling and rotation. The fixture
 * sets up a device, screen, window and scene and hands the window to the sheet through a provider,
 * so start() has to run before a sheet is made. Delegate calls and autorotation switches are
 * logged in order. The heights follow one sum: the content, 44 for the title bar, and 90 more on a
 * phone or 100 on a pad.
 */
#include "app/ui/orvi_sheet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/orvi_main_window.h"
#include "app/ui/orvi_small_views.h"
#include "app/ui/orvi_ui_appearance_config.h"
#include "app/ui/orvi_ui_color.h"
#include "host/device/host_device.h"
#include "host/gesture/host_touch_driver.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/text/host_font.h"
#include "host/ui/host_label.h"
#include "host/ui/host_navigation_bar.h"
#include "host/view/host_appearance.h"
#include "host/window/host_scene.h"
#include "host/window/host_screen.h"
#include "host/window/host_window.h"

namespace brisel {
namespace {

class SheetDelegateLog : public OrviSheetDelegate {
public:
    void willPresentOrviSheet() override { log.push_back("will"); }
    void didPresentOrviSheet() override { log.push_back("did"); }
    // The entry also records whether the sheet still counted as on screen during the call, so
    // "clicked 1 down" proves that hiding came before the delegate call.
    void orviSheetClickedButtonAtIndex(OrviSheet& sheet, std::int64_t index) override {
        log.push_back("clicked " + std::to_string(index) + (sheet.isOnScreen() ? " up" : " down"));
    }
    std::vector<std::string> log;
};

class SlidingSheetTest : public ::testing::Test {
protected:
    void SetUp() override { host::Font::setFixedMetricMode(true); }
    // A device of that kind and screen, its window in a scene turned so.
    void start(bool pad, host::Size portraitScreen,
               host::InterfaceOrientation orientation = host::InterfaceOrientation::Portrait) {
        // Works on a copy of the saved profile, so fields not set here keep their values and
        // TearDown can restore the original.
        host::DeviceProfile profile = savedProfile;
        profile.idiom = pad ? host::UserInterfaceIdiom::kPad : host::UserInterfaceIdiom::kPhone;
        profile.screenWidthPt = portraitScreen.width;
        profile.screenHeightPt = portraitScreen.height;
        host::Device::Current().SetProfile(profile);
        // The screen keeps its own metrics beside the device profile; both get the same size so
        // that they agree.
        host::ScreenMetrics metrics = host::Screen::main().metrics();
        metrics.size = portraitScreen;
        host::Screen::main().setMetrics(metrics);
        window = std::make_shared<host::Window>(host::Rect{{0, 0}, portraitScreen});
        window->makeKeyAndVisible();
        scene = std::make_unique<host::WindowScene>(
            host::SceneSession{"sheet", "Default Configuration", std::nullopt},
            host::Rect{{0, 0}, portraitScreen});
        scene->attach(window);
        scene->setInterfaceOrientation(orientation);
        // The lambda holds its own reference, so the window lives at least until TearDown clears
        // the provider.
        SetMainWindowProvider([w = window] { return w; });
        SetOrviSheetChartAutorotation([this](bool on) { autorotation.push_back(on); });
    }
    void TearDown() override {
        // This callback captures the fixture, so it has to be removed before the fixture is
        // destroyed. The provider is cleared next to release the window.
        SetOrviSheetChartAutorotation({});
        SetMainWindowProvider({});
        // Both are still null in a test that did not call start().
        if (scene != nullptr && window != nullptr) scene->detach(window.get());
        host::main_queue::runUntilIdle();
        host::Device::Current().SetProfile(savedProfile);
        host::Screen::main().resetToDevice();
        host::Font::setFixedMetricMode(false);
    }
    // Each content view is also kept in contents, so a test can still look at it after the sheet
    // has dropped it; contents.back() is the one made last.
    std::shared_ptr<OrviSheet> makeSheet(double contentHeight,
                                         std::vector<OrviSheetButton> buttons = {{"OK", 1}},
                                         const std::string& title = "Maps") {
        contents.push_back(std::make_shared<host::View>(host::Rect{0, 0, 200, contentHeight}));
        return OrviSheet::initWithTitle(title, contents.back(), delegate, buttons);
    }
    // The label is found by its type among the title bar's subviews. The result is null when there
    // is none, so tests assert it before reading from it.
    static host::Label* titleLabel(const OrviSheet& sheet) {
        for (const auto& v : sheet.titleToolbar()->subviews()) {
            if (auto* label = dynamic_cast<host::Label*>(v.get())) return label;
        }
        return nullptr;
    }

    host::ScopedVirtualClock clock;
    // Read while the fixture is constructed, before start() changes the device, so this is the
    // profile to go back to.
    host::DeviceProfile savedProfile = host::Device::Current().Profile();
    std::shared_ptr<host::Window> window;
    std::unique_ptr<host::WindowScene> scene;
    std::shared_ptr<SheetDelegateLog> delegate = std::make_shared<SheetDelegateLog>();
    std::vector<std::shared_ptr<host::View>> contents;
    std::vector<bool> autorotation;
};

TEST_F(SlidingSheetTest, TwoButtonsOnAPhoneSheetShareItsWidth) {
    start(false, {320, 568});
    const auto sheet = makeSheet(100, {{"Cancel", 0}, {"OK", 1}});
    EXPECT_EQ(sheet->sheetHeight(), 90 + 100 + 44);
    ASSERT_EQ(sheet->buttons().size(), 2u);
    // Two buttons leave three gaps of 20: (320 - 60) / 2 = 130 wide, the second at 20 + 130 + 20 =
    // 170. They end 20 above the sheet's lower edge, so y is 234 - 30 - 20 = 184.
    EXPECT_EQ(sheet->buttons()[0]->frame(), (host::Rect{20, 234 - 30 - 20, 130, 30}));
    EXPECT_EQ(sheet->buttons()[1]->frame(), (host::Rect{170, 234 - 30 - 20, 130, 30}));
    EXPECT_EQ(sheet->buttons()[0]->tag(), 0);
    EXPECT_EQ(sheet->buttons()[1]->tag(), 1);
    EXPECT_EQ(sheet->buttons()[1]->buttonColor(), 1);
    EXPECT_EQ(sheet->buttons()[1]->title(host::ControlStateNormal), "OK");
    // The content is centred, (320 - 200) / 2 = 60, and starts 20 below the 44 point title bar.
    EXPECT_EQ(contents.back()->frame(), (host::Rect{60, 64, 200, 100}));
    EXPECT_EQ(sheet->titleToolbar()->frame(), (host::Rect{0, 0, 320, 44}));
    EXPECT_EQ(sheet->titleToolbar()->barTintColor(), OrviUIColor::blueOrvaneColor());
    EXPECT_EQ(sheet->backgroundColor(), host::Color::whiteColor());
    const host::Label* label = titleLabel(*sheet);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Maps");
    EXPECT_EQ(label->textColor(), host::Color::whiteColor());
    // The label's x is cut to a whole point, so the expected value has to be truncated too.
    EXPECT_EQ(label->frame().origin.x, std::trunc((320 - label->frame().width()) / 2));
}

TEST_F(SlidingSheetTest, PadSheetsAreWiderWithTallerButtons) {
    start(true, {768, 1024});
    const auto sheet = makeSheet(100, {{"OK", 1}});
    EXPECT_EQ(sheet->sheetHeight(), 100 + 100 + 44);
    EXPECT_EQ(sheet->buttons()[0]->frame(), (host::Rect{20, 244 - 40 - 20, 500, 40}));
    sheet->presentOrviSheetwithAnimation(false);
    // A pad sheet is 540 wide and centred: x is (768 - 540) / 2 = 114 and y is 1024 - 244 = 780.
    // The animation frame has the same size but starts at 1024, just below the screen.
    EXPECT_EQ(sheet->frame(), (host::Rect{(768 - 540) / 2.0, 1024 - 244, 540, 244}));
    EXPECT_EQ(sheet->animationFrame(), (host::Rect{(768 - 540) / 2.0, 1024, 540, 244}));
    EXPECT_EQ(sheet->greyView()->frame(), (host::Rect{0, 0, 768, 1024}));
    sheet->hideNavigationSheet();
}

TEST_F(SlidingSheetTest, APhoneSheetSitsAtTheBottomAndSlidesInFromBelow) {
    start(false, {390, 844});
    const auto sheet = makeSheet(80);
    sheet->presentOrviSheetwithAnimation(true);
    const double sH = 90 + 80 + 44;
    // Here sH is 214, so the sheet rests at y 844 - 214 = 630 and slides in from y 844.
    EXPECT_EQ(sheet->originalFrame(), (host::Rect{0, 844 - sH, 390, sH}));
    EXPECT_EQ(sheet->animationFrame(), (host::Rect{0, 844, 390, sH}));
    ASSERT_EQ(window->subviews().size(), 2u);
    // The dimming view has to come first among the subviews, or it would cover the sheet as well
    // as the window.
    EXPECT_EQ(window->subviews()[0], sheet->greyView());
    EXPECT_EQ(window->subviews()[1], sheet);
    EXPECT_EQ(sheet->greyView()->backgroundColor(), host::Color::blackColor());
    host::TouchDriver::wait(0.35);
    // The presented position is what the running animation shows, while the frame already holds
    // the final value. The two agree only once the slide is over.
    EXPECT_EQ(sheet->layer().presentedPosition(), sheet->center());
    EXPECT_EQ(sheet->frame(), sheet->originalFrame());
    EXPECT_DOUBLE_EQ(sheet->greyView()->alpha(), 0.6);
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"will", "did"}));
    EXPECT_EQ(autorotation, std::vector<bool>{false});

    // Hidden the way it came: it slides down and goes when the slide ends.
    sheet->hideNavigationSheet();
    // Autorotation comes back and the sheet stops counting as soon as hiding starts, although its
    // view stays in the window until the slide ends. Code that needs the view gone must wait for
    // the superview to be cleared.
    EXPECT_EQ(autorotation, (std::vector<bool>{false, true}));
    EXPECT_FALSE(OrviSheet::isOrviSheetOnScreen());
    EXPECT_EQ(sheet->superview(), window.get());
    host::TouchDriver::wait(0.35);
    EXPECT_EQ(sheet->superview(), nullptr);
    EXPECT_TRUE(window->subviews().empty());
}

TEST_F(SlidingSheetTest, TheTitleBarKeepsTheAppsBlueUnderTheToolbarsAppearance) {
    start(false, {390, 844});
    // The registry is shared by the whole program: the reset here leaves only the app's own rules
    // in force, and the one at the end keeps them out of other tests.
    host::AppearanceRegistry::Shared().reset();
    OrviUIAppearanceConfig::configureUIAppearance();
    const auto sheet = makeSheet(80);
    sheet->presentOrviSheetwithAnimation(false);
    EXPECT_EQ(sheet->titleToolbar()->barTintColor(), OrviUIColor::blueOrvaneColor());
    // A refill sets the title bar up again, so the colour has to hold on this path as well.
    sheet->changeValueWithTitle("Again", contents.back(), delegate, {{"OK", 1}});
    EXPECT_EQ(sheet->titleToolbar()->barTintColor(), OrviUIColor::blueOrvaneColor());
    sheet->hideNavigationSheet();
    host::AppearanceRegistry::Shared().reset();
}

TEST_F(SlidingSheetTest, PresentedWithoutAnimationItHidesAtOnce) {
    start(false, {390, 844});
    const auto sheet = makeSheet(80);
    sheet->presentOrviSheetwithAnimation(false);
    EXPECT_DOUBLE_EQ(sheet->greyView()->alpha(), 0.6);
    // The sheet remembers how it was presented, and hiding follows that. Without animation the
    // views are gone when the call returns, so the test does not wait.
    EXPECT_FALSE(sheet->shouldAnimate());
    sheet->hideNavigationSheet();
    EXPECT_EQ(sheet->superview(), nullptr);
    EXPECT_TRUE(window->subviews().empty());
}

TEST_F(SlidingSheetTest, APhoneSheetInLandscapeTakesTheLongSide) {
    start(false, {390, 844}, host::InterfaceOrientation::LandscapeLeft);
    const auto sheet = makeSheet(60);
    // The sheet measures the screen as it is turned: 390 by 844 in portrait becomes 844 by 390,
    // and a phone sheet takes the full width of that.
    EXPECT_EQ(sheet->viewFrame(), (host::Rect{0, 0, 844, 390}));
    EXPECT_EQ(sheet->bounds().width(), 844);
    sheet->presentOrviSheetwithAnimation(false);
    const double sH = 90 + 60 + 44;
    EXPECT_EQ(sheet->frame(), (host::Rect{390 - sH, 0, 844, sH}));
    sheet->hideNavigationSheet();
}

TEST_F(SlidingSheetTest, TheCounterCountsEachSheetOnceWhileItShows) {
    start(false, {390, 844});
    const auto first = makeSheet(40);
    const auto second = makeSheet(40);
    EXPECT_FALSE(OrviSheet::isOrviSheetOnScreen());

    // A stray hide changes nothing: the count does not go below zero.
    first->hideNavigationSheet();
    // Hiding a sheet that is not shown must not switch autorotation either.
    EXPECT_TRUE(autorotation.empty());
    first->presentOrviSheetwithAnimation(false);
    EXPECT_TRUE(OrviSheet::isOrviSheetOnScreen());

    // Two sheets up, one hidden: the other still shows.
    second->presentOrviSheetwithAnimation(false);
    first->hideNavigationSheet();
    EXPECT_TRUE(OrviSheet::isOrviSheetOnScreen());
    // A second hide of the same sheet must not use up the count that belongs to the other one,
    // which is still shown.
    first->hideNavigationSheet();
    EXPECT_TRUE(OrviSheet::isOrviSheetOnScreen());
    second->hideNavigationSheet();
    EXPECT_FALSE(OrviSheet::isOrviSheetOnScreen());

    // Presented twice, one hide takes it off; it keeps one dimming view.
    first->presentOrviSheetwithAnimation(false);
    const auto grey = first->greyView();
    first->presentOrviSheetwithAnimation(false);
    // Comparing the pointers shows that presenting again reuses the dimming view; a second one
    // would stay in the window after the single hide.
    EXPECT_EQ(first->greyView(), grey);
    first->hideNavigationSheet();
    EXPECT_FALSE(OrviSheet::isOrviSheetOnScreen());
    EXPECT_TRUE(window->subviews().empty());

    // A sheet let go while it shows no longer counts.
    {
        const auto loose = makeSheet(40);
        loose->presentOrviSheetwithAnimation(false);
        EXPECT_TRUE(OrviSheet::isOrviSheetOnScreen());
        // Both views are taken out by hand, so hideNavigationSheet does not run. The block's end
        // drops the test's reference, and the sheet's destruction has to take it off the count.
        window->subviews().front()->removeFromSuperview();
        loose->removeFromSuperview();
    }
    EXPECT_FALSE(OrviSheet::isOrviSheetOnScreen());
}

TEST_F(SlidingSheetTest, AButtonHidesTheSheetThenTellsTheDelegate) {
    start(false, {390, 844});
    const auto sheet = makeSheet(40, {{"Later", 0}, {"Update", 2}});
    sheet->presentOrviSheetwithAnimation(false);
    sheet->buttons()[1]->sendActionsForControlEvents(host::ControlEventTouchUpInside);
    // The logged 1 is the button's position in the list, not its colour, which is 2 here. "down"
    // shows that the sheet no longer counted when the delegate heard of the tap.
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"will", "did", "clicked 1 down"}));
    EXPECT_FALSE(OrviSheet::isOrviSheetOnScreen());
}

TEST_F(SlidingSheetTest, ARefillOnScreenIsLaidOutAndPlacedAtItsNewHeight) {
    start(false, {390, 844});
    const auto sheet = makeSheet(40, {{"OK", 1}});
    sheet->presentOrviSheetwithAnimation(false);
    auto taller = std::make_shared<host::View>(host::Rect{0, 0, 300, 120});
    // The new view is not added to contents, so contents.back() further down still means the old
    // content.
    sheet->changeValueWithTitle("Up to date", taller, delegate,
                                {{"Close", 0}, {"Details", 1}, {"More", 2}});
    const double sH = 90 + 120 + 44;
    EXPECT_EQ(sheet->sheetHeight(), sH);
    EXPECT_EQ(sheet->frame(), (host::Rect{0, 844 - sH, 390, sH}));
    ASSERT_EQ(sheet->buttons().size(), 3u);
    // Three buttons leave four gaps of 20: (390 - 80) / 3 is about 103.33, which puts the third at
    // 20 + 2 * 123.33, about 266.67. These thirds are not exact in binary, hence the tolerance.
    const double bw = (390 - 20 * 4) / 3.0;
    const host::Rect third = sheet->buttons()[2]->frame();
    EXPECT_NEAR(third.origin.x, 20 + 2 * (bw + 20), 1e-9);
    EXPECT_EQ(third.origin.y, sH - 50);
    EXPECT_NEAR(third.width(), bw, 1e-9);
    EXPECT_EQ(taller->frame(), (host::Rect{45, 64, 300, 120}));
    EXPECT_EQ(titleLabel(*sheet)->text(), "Up to date");
    // The old content and buttons are gone; the sheet still counts once.
    EXPECT_EQ(contents.back()->superview(), nullptr);
    // Three buttons, one content view and one title bar. A higher number would mean that the
    // refill had left old views behind.
    EXPECT_EQ(sheet->subviews().size(), 3u + 1u + 1u);
    sheet->hideNavigationSheet();
    EXPECT_FALSE(OrviSheet::isOrviSheetOnScreen());
}

TEST_F(SlidingSheetTest, AWideTitleStartsLeftOfTheBar) {
    start(false, {320, 568});
    const auto sheet = makeSheet(40, {{"OK", 1}}, std::string(40, 'W'));
    const host::Label* label = titleLabel(*sheet);
    ASSERT_NE(label, nullptr);
    // A title wider than the bar is neither shrunk nor pushed to the left edge: centring gives it
    // a negative x, and it runs over both ends evenly. The half point of tolerance below makes
    // room for the truncated x.
    EXPECT_LT(label->frame().origin.x, 0);
    EXPECT_NEAR(label->frame().midX(), 160, 0.5);
}

TEST_F(SlidingSheetTest, ButtonDescriptionsWithoutTitleOrColour) {
    start(false, {320, 568});
    const auto sheet = makeSheet(40, {OrviSheetButton{}});
    // A description without a title gives the button no title at all, which is not the same as an
    // empty string, and colour 0.
    EXPECT_EQ(sheet->buttons()[0]->title(host::ControlStateNormal), std::nullopt);
    EXPECT_EQ(sheet->buttons()[0]->buttonColor(), 0);
}

TEST_F(SlidingSheetTest, PadRotationTurnsAndPlacesTheSheet) {
    struct Case {
        host::InterfaceOrientation orientation;
        double turn;
        host::Point origin, animationOrigin;
    };
    const double W = 768, H = 1024, sH = 100 + 100 + 44;
    // The expected places are in portrait window coordinates, where the sheet itself is turned.
    // Turned by a quarter it covers 244 by 540, so it is centred at (1024 - 540) / 2 = 242 along
    // the long side and rests against the left edge at 0 or the right one at 768 - 244 = 524. The
    // animation origin lies just outside the same edge, at -244 or 768.
    const Case kCases[] = {
        {host::InterfaceOrientation::Portrait, 0, {(W - 540) / 2, H - sH}, {(W - 540) / 2, H}},
        {host::InterfaceOrientation::PortraitUpsideDown,
         M_PI,
         {(W - 540) / 2, 0},
         {(W - 540) / 2, -sH}},
        {host::InterfaceOrientation::LandscapeRight,
         M_PI / 2,
         {0, (H - 540) / 2},
         {-sH, (H - 540) / 2}},
        {host::InterfaceOrientation::LandscapeLeft,
         3 * M_PI / 2,
         {W - sH, (H - 540) / 2},
         {W, (H - 540) / 2}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(static_cast<int>(c.orientation));
        // Each case starts afresh in portrait, so the sheet is presented upright and the turn
        // comes from changeOrviSheetPosition alone.
        start(true, {W, H});
        const auto sheet = makeSheet(100);
        sheet->presentOrviSheetwithAnimation(false);
        scene->setInterfaceOrientation(c.orientation);
        host::Screen::main().setMetrics(host::Screen::main().metrics());  // screen stays
        sheet->changeOrviSheetPosition();
        const host::AffineTransform t = sheet->transform();
        // atan2 answers between -pi and pi, so a turn of 3 pi / 2 reads as -pi / 2. The remainder
        // drops whole turns from the difference before it is compared with 0.
        EXPECT_NEAR(std::remainder(std::atan2(t.b, t.a) - c.turn, 2 * M_PI), 0, 1e-9);
        EXPECT_NEAR(sheet->frame().origin.x, c.origin.x, 1e-9);
        EXPECT_NEAR(sheet->frame().origin.y, c.origin.y, 1e-9);
        // The turn is made by the transform, so the bounds stay 540 by 244 in each case. The
        // animation frame keeps the unturned size too; only its origin changes.
        EXPECT_EQ(sheet->bounds().size, (host::Size{540, sH}));
        EXPECT_EQ(sheet->animationFrame(), (host::Rect{c.animationOrigin, {540, sH}}));
        sheet->hideNavigationSheet();
        // The next start() replaces both window and scene, and TearDown detaches only the last
        // pair, so each round has to detach its own.
        scene->detach(window.get());
    }
}

TEST_F(SlidingSheetTest, AnUnknownOrientationLeavesAPadSheetAlone) {
    start(true, {768, 1024});
    const auto sheet = makeSheet(100);
    sheet->presentOrviSheetwithAnimation(false);
    const host::Rect before = sheet->frame();
    scene->setInterfaceOrientation(host::InterfaceOrientation::Unknown);
    sheet->changeOrviSheetPosition();
    // An unknown orientation has no place or angle of its own, so the sheet keeps its frame and
    // gets no transform.
    EXPECT_EQ(sheet->frame(), before);
    EXPECT_TRUE(sheet->transform().isIdentity());
    sheet->hideNavigationSheet();
}

}  // namespace
}  // namespace brisel
