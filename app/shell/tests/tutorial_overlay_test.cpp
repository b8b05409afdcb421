/*
 * Checks the tutorial overlays laid over a screen. A creator builds an overlay by type, a shared
 * presentation object shows, fades and dismisses one at a time, and the overlay arranges its
 * picture, text, arrow and Skip button. Some tests go through the presentation and follow its
 * state, the application status, stored flags and touches; others build an overlay by hand, set
 * its fields, call updateAll and read the resulting frames. The presentation, status and settings
 * store are shared, so the fixture clears them before and after each test.
 */
#include "app/shell/tutorial_overlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/application_status.h"
#include "app/shell/tutorial_manager.h"
#include "app/ui/orvi_small_views.h"
#include "host/controller/host_view_controller.h"
#include "host/gesture/host_touch_driver.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/store/host_settings_store.h"
#include "host/ui/host_image_view.h"
#include "host/ui/host_label.h"
#include "host/window/host_window.h"
#include "tests/support/temp_dir.h"

namespace brisel {
namespace {

// Keeps the type of each overlay that reports a skip, in order, so a test can check both how many
// reports came and which overlay sent them.
class SkipRecorder : public TutorialOverlayDelegate {
public:
    void tutorialOverlayDidSkip(TutorialOverlay& overlay) override {
        skipped.push_back(overlay.type);
    }
    std::vector<int> skipped;
};

// A control that counts the touches it gets.
class TouchCountingView : public host::View {
public:
    using host::View::View;
    // The touch is counted and not handed on to the base class.
    void touchesBegan(const host::TouchList&, const host::Event*) override { ++touches; }
    int touches = 0;
};

class OverlayTest : public ::testing::Test {
protected:
    // The store comes first and the shared presentation and status are cleared next, so a test
    // starts with no overlay up. The screen is then made visible in a key window, which the touch
    // tests need.
    void SetUp() override {
        SetTutorialDefaultsForTests(&defaults);
        TutorialOverlayPresentation::sharedInstance().ResetForTests();
        ApplicationStatus::defaultInstance().setStatus(kStatusTutorial, false);
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        // The control is a child of the same view the overlays are added to, so the order of these
        // siblings decides which of them a touch reaches first.
        screen->view()->addSubview(plus);
        host::main_queue::runUntilIdle();
    }
    // The presentation is reset while the screen and its views still exist, and the store is
    // withdrawn before the member behind it is destroyed.
    void TearDown() override {
        TutorialOverlayPresentation::sharedInstance().ResetForTests();
        ApplicationStatus::defaultInstance().setStatus(kStatusTutorial, false);
        SetTutorialDefaultsForTests(nullptr);
        host::main_queue::runUntilIdle();
    }
    // Fills in the fixture's screen, skip recorder and bound control, leaving a test to choose
    // type and offset. The result is null for a type the creator does not know.
    std::shared_ptr<TutorialOverlay> overlayOfType(int type, double offset = 0) {
        return TutorialOverlayCreator::tutorialWithType(type, *screen, skips, plus, offset, {});
    }
    // The casts drop fractions, so a test has to pass whole numbers for the picture to have the
    // size it expects.
    static host::ImageRef Picture(double w, double h) {
        return host::Image::filled(static_cast<int>(w), static_cast<int>(h),
                                   host::Color::whiteColor());
    }

    host::ScopedVirtualClock clock;
    testsupport::TempDir dir;
    host::SettingsStore defaults{(dir.path() / "defaults.settings").string()};
    std::shared_ptr<host::Window> window =
        std::make_shared<host::Window>(host::Rect{0, 0, 390, 844});
    std::shared_ptr<host::ViewController> screen = std::make_shared<host::ViewController>();
    // Its centre is (330 + 22, 400 + 22) = (352, 422), the point that the touch and arrow tests
    // rely on.
    std::shared_ptr<TouchCountingView> plus =
        std::make_shared<TouchCountingView>(host::Rect{330, 400, 44, 44});
    std::shared_ptr<SkipRecorder> skips = std::make_shared<SkipRecorder>();
};

TEST_F(OverlayTest, TheMasterSwitchCountsEveryTypeAsCompleted) {
    TutorialOverlayPresentation& presentation = TutorialOverlayPresentation::sharedInstance();
    EXPECT_FALSE(presentation.isTutorialEnabled());
    // Types 1 and 2 are stored as not completed and type 7 is not stored at all. With tutorials
    // disabled they still count as completed, so the switch is stronger than the stored flags.
    defaults.SetBool(TutorialOverlay::keyFromType(1), false);
    defaults.SetBool(TutorialOverlay::keyFromType(2), false);
    for (const int type : {1, 2, 7}) EXPECT_TRUE(presentation.isTutorialCompletedWithType(type));
    EXPECT_EQ(TutorialOverlay::keyFromType(2), "TutorialOverlay_2");
}

TEST_F(OverlayTest, TheCreatorBuildsTheTwoTypesOnly) {
    struct Case {
        int type;
        const char* text;
        bool skip;
        // Position codes whose effect the layout tests below show: picture 5 is centred, picture 3
        // sits at the top edge, and arrow 2 stands to the left of the bound view.
        int arrow, picture;
    };
    const Case kCases[] = {
        {1, "Zoom In For \nDetailed Maps", true, 2, 5},
        {2, "Tap Banner", false, 0, 3},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.type);
        const auto overlay = overlayOfType(c.type, 12);
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->type, c.type);
        EXPECT_EQ(overlay->centerText, std::optional<std::string>(c.text));
        EXPECT_EQ(overlay->isSkipButton, c.skip);
        EXPECT_EQ(overlay->arrowPosition, c.arrow);
        EXPECT_EQ(overlay->tutorialImagePosition, c.picture);
        EXPECT_EQ(overlay->tutorialImagePositionOffset(), 12);
        EXPECT_EQ(overlay->bindView.lock(), plus);
        EXPECT_EQ(overlay->frame(), screen->view()->bounds());
        // The overlay starts out invisible; fading it in is left to the presentation, so one taken
        // straight from the creator shows nothing yet.
        EXPECT_EQ(overlay->alpha(), 0);
    }
    // Values on either side of the known range give null, so callers must check the result before
    // using it.
    for (const int type : {0, 3, -1}) EXPECT_EQ(overlayOfType(type), nullptr);
}

TEST_F(OverlayTest, PresentingHoldsTheStatusAndOnlyOneOverlay) {
    TutorialOverlayPresentation& presentation = TutorialOverlayPresentation::sharedInstance();
    int completions = 0;
    // The callback captures the counter by reference, which is fine here because it runs when the
    // overlay is dismissed further down in this test.
    presentation.showTutorialWithType(1, *screen, skips, plus, 0, [&] { ++completions; });
    const auto first = presentation.currentTutorial();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(presentation.isActive());
    EXPECT_TRUE(presentation.isActiveWithType(1));
    EXPECT_FALSE(presentation.isActiveWithType(2));
    EXPECT_TRUE(ApplicationStatus::defaultInstance().isStatusEnabled(kStatusTutorial));
    // The bound control comes above the overlay.
    EXPECT_EQ(screen->view()->subviews().back(), plus);
    ASSERT_NE(first->skipButton(), nullptr);

    // A second request while one is up changes nothing.
    presentation.showTutorialWithType(2, *screen, skips, plus, 0, {});
    EXPECT_EQ(presentation.currentTutorial(), first);

    // Fading in over half a second.
    host::TouchDriver::wait(0.25);
    // The bounds are loose on purpose: halfway through, the opacity must lie between the ends,
    // whatever the exact curve.
    EXPECT_GT(first->layer().presentedOpacity(), 0.1);
    EXPECT_LT(first->layer().presentedOpacity(), 0.9);
    // Together with the 0.25 s above this makes 0.55 s, just past the half second of the fade.
    host::TouchDriver::wait(0.3);
    EXPECT_EQ(first->layer().presentedOpacity(), 1);

    // Dismissing: the status goes and the completion runs before the fade ends.
    presentation.dismissTutorialWithType(2);
    // A dismissal that names another type than the one showing is ignored.
    EXPECT_TRUE(presentation.isActive());
    presentation.dismissTutorialWithType(1);
    EXPECT_FALSE(presentation.isActive());
    EXPECT_FALSE(ApplicationStatus::defaultInstance().isStatusEnabled(kStatusTutorial));
    EXPECT_EQ(completions, 1);
    // The overlay is still in the view tree while it fades out, so isActive turning false does not
    // mean that the view is gone.
    EXPECT_EQ(first->superview(), screen->view().get());
    host::TouchDriver::wait(0.6);
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_EQ(presentation.currentTutorial(), nullptr);
}

TEST_F(OverlayTest, ANewOverlayDuringTheFadeKeepsItsPlace) {
    TutorialOverlayPresentation& presentation = TutorialOverlayPresentation::sharedInstance();
    presentation.showTutorialWithType(1, *screen, skips, plus, 0, {});
    const auto old = presentation.currentTutorial();
    // From here on the old overlay is inactive but still fading, which leaves room for the next
    // show to be accepted at once.
    presentation.dismissTutorial();
    presentation.showTutorialWithType(2, *screen, skips, plus, 20, {});
    const auto fresh = presentation.currentTutorial();
    ASSERT_NE(fresh, old);
    // Long enough for the old overlay's fade to end. Its cleanup may remove its own view, but must
    // not clear the current overlay, which is the new one by now.
    host::TouchDriver::wait(0.6);
    EXPECT_EQ(old->superview(), nullptr);
    EXPECT_EQ(presentation.currentTutorial(), fresh);
    EXPECT_TRUE(presentation.isActiveWithType(2));
}

TEST_F(OverlayTest, CompletingStoresTheTypeAndDismisses) {
    TutorialOverlayPresentation& presentation = TutorialOverlayPresentation::sharedInstance();
    presentation.setCompletedTutorialWithType(1);  // none up: nothing stored
    EXPECT_FALSE(defaults.Bool("TutorialOverlay_1"));
    presentation.showTutorialWithType(1, *screen, skips, plus, 0, {});
    // Type 2 is not the one showing, so the call neither dismisses the overlay nor ends the
    // tutorial.
    presentation.setCompletedTutorialWithType(2);
    EXPECT_TRUE(presentation.isActive());
    presentation.setCompletedTutorialWithType(1);
    // Completion stores the flag under the type's own key and also dismisses, so the caller needs
    // no separate dismissal.
    EXPECT_TRUE(defaults.Bool("TutorialOverlay_1"));
    EXPECT_FALSE(presentation.isActive());
}

TEST_F(OverlayTest, TouchesOutsideTheSkipButtonReachTheScreenBelow) {
    TutorialOverlayPresentation& presentation = TutorialOverlayPresentation::sharedInstance();
    presentation.showTutorialWithType(1, *screen, skips, plus, 0, {});
    host::TouchDriver::wait(0.6);
    const auto overlay = presentation.currentTutorial();
    // The bound control is above; a plain view below the overlay too.
    auto below = std::make_shared<TouchCountingView>(host::Rect{10, 600, 100, 100});
    // Index 0 is the back of the sibling order, so this view lies beneath the overlay and gets a
    // touch just when the overlay lets it through.
    screen->view()->insertSubview(below, 0);
    host::TouchDriver fingers(window->touchDispatcher());
    // The point falls inside the lower view, which spans 10 to 110 across and 600 to 700 down.
    fingers.tap({50, 650});
    EXPECT_EQ(below->touches, 1);
    fingers.tap({352, 422});
    EXPECT_EQ(plus->touches, 1);
    const host::Rect skip = overlay->skipButton()->frame();
    // The button's frame is in the overlay's coordinates. The overlay fills the screen from the
    // origin, so the same numbers serve as a point in the window.
    fingers.tap(skip.center());
    // One entry from three taps: the two earlier ones, which reached other views, were not
    // reported as skips.
    EXPECT_EQ(skips->skipped, std::vector<int>{1});
}

TEST_F(OverlayTest, PicturePlacesFollowTheEdgeAndOffset) {
    struct Case {
        int position;
        double x, y;
    };
    // 390 x 844 overlay, a 101 x 60 picture, offset 15.
    const Case kCases[] = {
        {1, 15, 392},
        {2, 390 - 15, 392},
        {3, 144.5, 15},
        {4, 144.5, 844 - 15},
        {5, 390 / 2.0 - 50.5, 844 / 2.0 - 30},
    };
    // The centred values come from half the free space: (390 - 101) / 2 = 144.5 across and (844 -
    // 60) / 2 = 392 down. At position 5 both directions are centred and the offset plays no part.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.position);
        auto overlay = std::make_shared<TutorialOverlay>(host::Rect{0, 0, 390, 844});
        overlay->centerImage = Picture(101, 60);
        overlay->tutorialImagePosition = c.position;
        overlay->updateAll();
        // The offset is set after updateAll, so the setter has to move the existing picture itself
        // without another update.
        overlay->setTutorialImagePositionOffset(15);
        const host::Rect f = overlay->centerImageView()->frame();
        EXPECT_EQ(f.origin.x, c.x);
        EXPECT_EQ(f.origin.y, c.y);
        EXPECT_EQ(f.size, (host::Size{101, 60}));
    }
}

TEST_F(OverlayTest, TheArrowPointsAtTheBoundViewOrTheEdge) {
    struct Case {
        int position;
        bool bound;
        host::Point centre;
        double turnDegrees;
    };
    // The bound view's centre is (352, 422), 44 x 44; the arrow 40 x 20;
    // the picture 100 x 100 at the centre (195, 422).
    const Case kCases[] = {
        {1, true, {352 + 30 + (44 + 40) / 2.0, 422}, 180},
        {2, true, {352 - 30 - (44 + 40) / 2.0, 422}, 0},
        {4, true, {352, 422 - 30 - (44 + 20) / 2.0}, 90},
        {3, true, {352, 422}, 270},
        {1, false, {30 + 20, 422 - 20 + 10}, 180},
        {2, false, {390 - 20 - 30 + 20, 422 - 20 + 10}, 0},
        {3, false, {195 - 20 + 20, 30 + 10}, 270},
        {4, false, {195 - 20 + 20, 844 - 20 - 30 + 10}, 90},
    };
    // For a bound view, half of both widths puts the arrow edge to edge with it and 30 more makes
    // the gap: at position 2 that is 352 - 30 - 42 = 280. Without one, the arrow keeps 30 from the
    // overlay's edge: at position 1 its centre is 30 + 20 = 50.
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.position << (c.bound ? " bound" : " free"));
        auto overlay = std::make_shared<TutorialOverlay>(screen->view()->bounds());
        screen->view()->addSubview(overlay);
        overlay->centerImage = Picture(100, 100);
        overlay->tutorialImagePosition = 5;
        overlay->arrowImage = Picture(40, 20);
        overlay->arrowPosition = c.position;
        // The overlay holds the bound view weakly, so it does not keep the view alive; here the
        // fixture does that.
        if (c.bound) overlay->bindView = plus;
        overlay->updateAll();
        // The arrow's place is read after a forced layout pass, because no run loop turn comes in
        // between to do it.
        overlay->layoutIfNeeded();
        const host::Point centre = overlay->arrowImageView()->center();
        EXPECT_NEAR(centre.x, c.centre.x, 1e-9);
        EXPECT_NEAR(centre.y, c.centre.y, 1e-9);
        const host::AffineTransform t = overlay->arrowImageView()->transform();
        // For a pure rotation, a and b are the cosine and sine of the angle, so atan2 gives the
        // turn back in the range -180 to 180.
        const double turn = std::atan2(t.b, t.a) * 180 / M_PI;
        // Compares the angles modulo a full turn: a turn of 270 comes back as -90, the difference
        // is -360, and remainder makes that 0.
        EXPECT_NEAR(std::remainder(turn - c.turnDegrees, 360), 0, 1e-9);
        // Takes this round's overlay off the screen, so the next case does not add its own on top
        // of it.
        overlay->removeFromSuperview();
    }
}

TEST_F(OverlayTest, TheTextSitsUnderThePictureAndPartsGoWhenUnset) {
    auto overlay = std::make_shared<TutorialOverlay>(host::Rect{0, 0, 390, 844});
    overlay->centerImage = Picture(100, 80);
    overlay->tutorialImagePosition = 5;
    overlay->centerText = "Zoom";
    overlay->isSkipButton = true;
    overlay->updateAll();
    overlay->layoutIfNeeded();
    ASSERT_NE(overlay->centerLabel(), nullptr);
    EXPECT_EQ(overlay->centerLabel()->bounds().size, (host::Size{390, 60}));
    // Half the picture's height plus half the label's sets the label directly below: the centre is
    // 422 + 70 = 492, so the label's top is at 462, which is also the picture's bottom, 422 + 40.
    EXPECT_EQ(overlay->centerLabel()->center(), (host::Point{195, 422 + (80 + 60) / 2.0}));
    EXPECT_EQ(overlay->centerLabel()->numberOfLines(), 2);
    // Phone: the Skip button at (10, 10), 30 high, colour style 1.
    ASSERT_NE(overlay->skipButton(), nullptr);
    EXPECT_EQ(overlay->skipButton()->frame().origin, (host::Point{10, 10}));
    EXPECT_EQ(overlay->skipButton()->frame().height(), 30);
    EXPECT_EQ(overlay->skipButton()->buttonColor(), 1);

    // Unsets the three parts this test had switched on; the arrow was never set.
    overlay->centerImage = nullptr;
    overlay->centerText.reset();
    overlay->isSkipButton = false;
    // A second update must take away views made by the first one, not merely skip making new ones.
    // The empty subview list shows that nothing is left behind.
    overlay->updateAll();
    EXPECT_EQ(overlay->centerImageView(), nullptr);
    EXPECT_EQ(overlay->centerLabel(), nullptr);
    EXPECT_EQ(overlay->skipButton(), nullptr);
    EXPECT_TRUE(overlay->subviews().empty());
}

TEST_F(OverlayTest, AnOffsetViewReachesTheFarEdges) {
    auto overlay = std::make_shared<TutorialOverlay>(screen->view()->bounds());
    overlay->changeViewOffset(10, 20);  // no superview: unchanged
    EXPECT_EQ(overlay->frame(), screen->view()->bounds());
    screen->view()->addSubview(overlay);
    // The same call now takes effect because there is a superview to measure against.
    overlay->changeViewOffset(10, 20);
    // The origin moves and the size shrinks by the same amount, 390 - 10 = 380 and 844 - 20 = 824,
    // so the right and bottom edges stay where they were.
    EXPECT_EQ(overlay->frame(), (host::Rect{10, 20, 380, 824}));
}

}  // namespace
}  // namespace brisel
