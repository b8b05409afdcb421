/*
 * Drives the activities page as a user would and checks what it shows and what it hands back to
 * the profile. The fixture puts the page on a navigation controller in a window with a phone
 * profile and a virtual clock, then sends taps and drags through a touch dispatcher. A recording
 * profile supplies the catalogue and logs fetches, delegate changes and updates. Most cases follow
 * one path: show a catalogue, touch some bubbles, settle, leave, and compare the list that was
 * sent. The last case tests the profile's own merge without a page.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/shell/activities_view_controller.h"
#include "app/shell/alternating_grid_layout.h"
#include "app/shell/circle_view.h"
#include "app/shell/tests/user_profile_fake.h"
#include "engine/account/orvi_account_services.h"
#include "host/controller/host_navigation_controller.h"
#include "host/device/host_device.h"
#include "host/gesture/host_gesture_recognizers.h"
#include "host/gesture/host_touch_dispatcher.h"
#include "host/gesture/host_touch_driver.h"
#include "host/graphics/host_image.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/runloop/host_run_loop.h"
#include "host/services/host_analytics.h"
#include "host/ui/host_image_view.h"
#include "host/ui/host_label.h"
#include "host/ui/host_stack_view.h"
#include "host/window/host_screen.h"
#include "host/window/host_window.h"
#include "tests/support/temp_dir.h"

namespace brisel {
namespace {

// Entry i is named "activity" plus i, and selected holds indices, not names. Without an icon
// folder the image path stays empty, which is how a test asks for bubbles with no icon.
std::vector<OrviUserActivities> Catalogue(int count, std::vector<int> selected,
                                          const std::string& iconFolder = "") {
    std::vector<OrviUserActivities> out;
    for (int i = 0; i < count; ++i) {
        OrviUserActivities a;
        a.name = "activity" + std::to_string(i);
        a.localizedLabel = "Activity " + std::to_string(i);
        a.imagePath = iconFolder.empty() ? "" : iconFolder + "/icon" + std::to_string(i) + ".png";
        a.isSelected = std::find(selected.begin(), selected.end(), i) != selected.end();
        out.push_back(a);
    }
    return out;
}

// An item without an activity is the bubble that opens the rest of the list; it appears as "more"
// so that one list can check both order and split.
std::vector<std::string> Names(const std::vector<ItemRef>& items) {
    std::vector<std::string> out;
    for (const auto& item : items)
        out.push_back(item->userActivity ? item->userActivity->name : "more");
    return out;
}

// The upper bound is excluded: Range(0, 6) gives activity0 to activity5.
std::vector<std::string> Range(int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i < to; ++i) out.push_back("activity" + std::to_string(i));
    return out;
}

class ActivitiesPage : public ::testing::Test {
protected:
    host::ScopedVirtualClock clock;
    // Read when the fixture is constructed, before SetUp changes the shared device, so TearDown
    // can put back the profile the process had.
    host::DeviceProfile saved = host::Device::Current().Profile();
    testsupport::TempDir dir;
    std::shared_ptr<RecordingProfile> profile = std::make_shared<RecordingProfile>();
    std::shared_ptr<host::Window> window;
    std::shared_ptr<host::NavigationController> navigation;
    std::shared_ptr<ActivitiesViewController> page;
    std::unique_ptr<host::TouchDispatcher> dispatcher;
    std::vector<std::string> loaded;
    // The window takes this frame when show runs, so a test that wants another size must set it
    // first.
    host::Rect windowFrame{0, 0, 375, 667};

    void SetUp() override {
        host::DeviceProfile phone = saved;
        phone.idiom = host::UserInterfaceIdiom::kPhone;
        phone.orientation = host::DeviceOrientation::kPortrait;
        phone.screenWidthPt = 375;
        phone.screenHeightPt = 667;
        host::Device::Current().SetProfile(phone);
        // The screen is reset after the device profile is set so that it takes up the new size;
        // TearDown repeats the same order with the saved profile.
        host::Screen::main().resetToDevice();
        host::Analytics::Shared().Reset();
    }
    void TearDown() override {
        // The dispatcher was built on a reference to the window, so it goes first and the window
        // last. Work still queued is drained or discarded before the shared device is restored, so
        // none of it reaches the next test.
        dispatcher.reset();
        page.reset();
        navigation.reset();
        window.reset();
        host::main_queue::runUntilIdle();
        host::RunLoop::main().discardPending();
        host::Device::Current().SetProfile(saved);
        host::Screen::main().resetToDevice();
        host::Analytics::Shared().Reset();
    }
    ActivitiesServices services() {
        ActivitiesServices s;
        // The profile is captured by value, so the services share its ownership and do not depend
        // on the fixture member.
        s.userProfileManager = [p = profile] { return p; };
        // Each load is logged and answered with a plain 8 by 8 image, so the icon files never have
        // to exist on disk.
        s.loadImage = [this](const std::string& path) {
            loaded.push_back(path);
            return host::Image::filled(8, 8, host::Color::whiteColor());
        };
        return s;
    }
    // The page on a phone, pushed on a navigation controller, with the
    // profile's answer received.
    void show(std::vector<OrviUserActivities> catalogue, ActivitiesServices s) {
        // The catalogue is stored before the page is pushed, because the page asks for it when it
        // appears.
        profile->storeUserActivities(std::move(catalogue), "More", "");
        window = std::make_shared<host::Window>(windowFrame);
        // An empty root controller lies underneath so that leave() has something to pop back to.
        navigation =
            std::make_shared<host::NavigationController>(std::make_shared<host::ViewController>());
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        page = std::make_shared<ActivitiesViewController>(std::move(s));
        navigation->pushViewController(page, false);
        // Settling before the dispatcher is made gives the page its profile answer and a finished
        // layout, which bubble() needs to find positions.
        settle();
        dispatcher = std::make_unique<host::TouchDispatcher>(*window);
    }
    void show(std::vector<OrviUserActivities> catalogue) { show(std::move(catalogue), services()); }
    void settle() {
        // Several rounds are run because a callback or a layout pass can queue more work. Together
        // they advance the virtual clock by 1.2 s, and the last drain picks up what the final
        // layout queued.
        for (int i = 0; i < 3; ++i) {
            host::main_queue::runUntilIdle();
            clock.advance(std::chrono::milliseconds(400));
            window->layoutIfNeeded();
        }
        host::main_queue::runUntilIdle();
    }
    host::CollectionView& grid() const { return *page->collectionView(); }
    // The centre of a bubble in window points.
    host::Point bubble(int row) const {
        // The position comes from the layout's attributes, not from a cell, so no visible cell is
        // needed to compute it. It does follow the current scroll offset and should be asked for
        // just before the touch.
        const auto a = grid().collectionViewLayout().attributesForItem(grid(), {0, row});
        return grid().convertPointTo(a->frame.center(), window.get());
    }
    // Popping the page is what makes it hand its list back, so updates are checked after this
    // call.
    void leave() {
        navigation->popViewController(false);
        settle();
    }
};

// The split needs both more than seven activities and fewer than seven selected. Then the first
// six are shown in catalogue order with the "more" bubble after them, and the remainder is hidden
// even if some of it is selected.
TEST_F(ActivitiesPage, TheListIsSplitBehindTheMoreBubbleOnlyWhenLongAndLittleIsSelected) {
    struct Case {
        const char* name;
        int count;
        std::vector<int> selected;
        std::vector<std::string> shown;
        int hidden;
    };
    std::vector<std::string> sixAndMore = Range(0, 6);
    sixAndMore.push_back("more");
    // The cases stand on either side of both limits: seven against eight activities, and six
    // against seven selected. With ten activities and six selected, six are shown and 10 - 6 = 4
    // are hidden, activity9 among them although it is selected.
    const Case kCases[] = {
        {"seven, none selected", 7, {}, Range(0, 7), 0},
        {"seven, all selected", 7, {0, 1, 2, 3, 4, 5, 6}, Range(0, 7), 0},
        {"eight, none selected", 8, {}, sixAndMore, 2},
        {"ten with two selected", 10, {1, 8}, sixAndMore, 4},
        {"ten with six selected", 10, {0, 1, 2, 3, 4, 9}, sixAndMore, 4},
        {"ten with seven selected", 10, {0, 1, 2, 3, 4, 5, 9}, Range(0, 10), 0},
    };
    for (const Case& c : kCases) {
        show(Catalogue(c.count, c.selected));
        EXPECT_EQ(page->startActivities().size(), static_cast<std::size_t>(c.count)) << c.name;
        EXPECT_EQ(Names(page->activities()), c.shown) << c.name;
        EXPECT_EQ(page->otherActivities().size(), static_cast<std::size_t>(c.hidden)) << c.name;
        EXPECT_EQ(grid().numberOfItems(0), static_cast<int>(c.shown.size())) << c.name;
        EXPECT_EQ(page->otherLabel(), "More") << c.name;
        for (const auto& item : page->activities())
            EXPECT_EQ(item->isMovable, item->userActivity != nullptr) << c.name;
        // The selected activities among the shown ones show their ring.
        std::vector<host::IndexPath> rings;
        // The expected rings come from the shown items only. For ten with 1 and 8 selected that is
        // row 1 alone, because activity8 is behind the "more" bubble, which itself never has a
        // ring.
        for (int i = 0; i < static_cast<int>(c.shown.size()); ++i) {
            const auto& activity = page->activities()[static_cast<std::size_t>(i)]->userActivity;
            if (activity && activity->isSelected) rings.push_back({0, i});
        }
        EXPECT_EQ(grid().indexPathsForSelectedItems(), rings) << c.name;
        // Each case leaves the page before the next show, which stores a fresh catalogue over the
        // list just handed back.
        leave();
    }
}

TEST_F(ActivitiesPage, AppearingAsksTheProfileAndLeavingHandsTheListBack) {
    show(Catalogue(3, {1}));
    EXPECT_EQ(profile->fetches, 1);
    // The log holds one entry for each time the delegate is set, true for a page and false for
    // none; leaving must add the false so the profile does not keep a page that has gone.
    EXPECT_EQ(profile->delegates, std::vector<bool>{true});
    EXPECT_TRUE(profile->updates.empty());
    EXPECT_EQ(page->view()->accessibilityIdentifier(), "ActivityPage");
    EXPECT_EQ(page->title(), "Activities");
    EXPECT_EQ(page->tapTextLabel()->attributedText()->text(), "Tap on your interests");
    EXPECT_DOUBLE_EQ(page->longPressGR()->minimumPressDuration(), 0.2);
    EXPECT_TRUE(grid().allowsMultipleSelection);
    auto* layout = dynamic_cast<AlternatingGridLayout*>(&grid().collectionViewLayout());
    ASSERT_NE(layout, nullptr);
    EXPECT_DOUBLE_EQ(layout->radiusOfCircleViews(), 60);
    leave();
    // One update with the full list is expected even though nothing was touched, unselected
    // activities included.
    const std::vector<std::vector<std::pair<std::string, bool>>> sent = {
        {{"activity0", false}, {"activity1", true}, {"activity2", false}}};
    EXPECT_EQ(profile->updates, sent);
    EXPECT_EQ(profile->delegates, (std::vector<bool>{true, false}));
}

TEST_F(ActivitiesPage, InTheOnboardingTheHeaderWelcomesTheUser) {
    ActivitiesServices s = services();
    // Only this answer differs from the default services, so the changed header text can be put
    // down to it alone.
    s.isOnboarding = [](const host::ViewController&) { return true; };
    show(Catalogue(2, {}), s);
    EXPECT_EQ(page->tapTextLabel()->attributedText()->text(), "Welcome!\nTap on your interests");
}

// Starts with activity2 selected, so the first tap turns a bubble on and the second turns one off.
TEST_F(ActivitiesPage, TappingBubblesChangesOnlyTheirSelectionUntilThePageLeaves) {
    show(Catalogue(5, {2}));
    host::TouchDriver fingers(*dispatcher);
    fingers.tap(bubble(0));
    settle();
    EXPECT_TRUE(page->activities()[0]->userActivity->isSelected);
    // The analytics property follows the tap at once, unlike the profile. Only activity0 is
    // expected in it, although activity2 is still selected at this point.
    EXPECT_EQ(host::Analytics::Shared().UserProperties().at("Activities"), "activity0");
    fingers.tap(bubble(2));
    settle();
    EXPECT_FALSE(page->activities()[2]->userActivity->isSelected);
    for (int i : {1, 3, 4})
        EXPECT_FALSE(page->activities()[static_cast<std::size_t>(i)]->userActivity->isSelected);
    // Nothing may reach the profile while the page is up; both changes arrive together in the
    // single update after leaving.
    EXPECT_TRUE(profile->updates.empty());
    leave();
    ASSERT_EQ(profile->updates.size(), 1u);
    EXPECT_EQ(profile->updates[0][0], (std::pair<std::string, bool>{"activity0", true}));
    EXPECT_EQ(profile->updates[0][2], (std::pair<std::string, bool>{"activity2", false}));
}

TEST_F(ActivitiesPage, TheMoreBubbleExpandsToAllTenAndThePageStoresThemInThatOrder) {
    show(Catalogue(10, {1, 8}));
    host::TouchDriver fingers(*dispatcher);
    // Row 6 is the "more" bubble, after the six activities in rows 0 to 5.
    fingers.tap(bubble(6));
    settle();
    EXPECT_EQ(Names(page->activities()), Range(0, 10));
    EXPECT_EQ(grid().numberOfItems(0), 10);
    // The selection survives the expansion, the hidden one's ring included.
    EXPECT_EQ(grid().indexPathsForSelectedItems(), (std::vector<host::IndexPath>{{0, 1}, {0, 8}}));
    // The tapped position scrolled to the top, as far as the content allows.
    const auto a = grid().collectionViewLayout().attributesForItem(grid(), {0, 6});
    // The smaller of the two values is expected: the row's top edge when there is enough content
    // below it, otherwise the furthest the grid can scroll.
    EXPECT_DOUBLE_EQ(grid().contentOffset().y,
                     std::min(a->frame.minY(), grid().maximumContentOffset().y));
    leave();
    ASSERT_EQ(profile->updates.size(), 1u);
    std::vector<std::string> names;
    for (const auto& [name, on] : profile->updates[0]) names.push_back(name);
    // After expansion nothing is hidden any more, so the shown order is the complete order that is
    // sent.
    EXPECT_EQ(names, Range(0, 10));
}

TEST_F(ActivitiesPage, LeavingWithoutExpandingStoresTheShownInTheirNewOrderThenTheHidden) {
    show(Catalogue(10, {1, 8}));
    host::TouchDriver fingers(*dispatcher);
    // Drag the first bubble onto the fourth with a held finger.
    const host::Point from = bubble(0);
    const host::Point to = bubble(3);
    fingers.down(1, from);
    // The wait of 0.3 s exceeds the 0.2 s the long press asks for, so the drag has begun before
    // the finger moves. A shorter hold would leave no moving item to check.
    host::TouchDriver::wait(0.3);
    EXPECT_EQ(grid().movingItem(), (std::optional<host::IndexPath>{{0, 0}}));
    EXPECT_TRUE(page->isEditing());
    // The dragged bubble follows the finger, larger and lighter.
    for (int i = 1; i <= 10; ++i) {
        // The finger covers the distance in ten equal steps with a pause after each, so the grid
        // sees a continuous drag and not one jump.
        fingers.move(1, {from.x + (to.x - from.x) * i / 10, from.y + (to.y - from.y) * i / 10});
        host::TouchDriver::wait(host::TouchDriver::kStepS);
    }
    // Until the finger lifts, the dragged bubble is still looked up under its starting row, though
    // it is drawn elsewhere.
    const auto moving = grid().cellForItem({0, 0});
    ASSERT_NE(moving, nullptr);
    EXPECT_DOUBLE_EQ(moving->alpha(), 0.7);
    EXPECT_EQ(moving->transform(), host::AffineTransform::scale(1.3, 1.3));
    fingers.up(1);
    settle();
    EXPECT_FALSE(page->movingIndexPath().has_value());
    // The bubble is taken out of row 0 and put in at row 3, so activity1 to activity3 each move up
    // one place and everything from activity4 on keeps its row.
    EXPECT_EQ(Names(page->activities()),
              (std::vector<std::string>{"activity1", "activity2", "activity3", "activity0",
                                        "activity4", "activity5", "more"}));
    // Dropping the bubble ends the move but not the editing state.
    EXPECT_TRUE(page->isEditing());
    leave();
    ASSERT_EQ(profile->updates.size(), 1u);
    std::vector<std::string> names;
    for (const auto& [name, on] : profile->updates[0]) names.push_back(name);
    // The sent list is the shown order without the "more" bubble, followed by the four hidden
    // activities in their old order. Leaving them out would lose track of their place.
    EXPECT_EQ(names, (std::vector<std::string>{"activity1", "activity2", "activity3", "activity0",
                                               "activity4", "activity5", "activity6", "activity7",
                                               "activity8", "activity9"}));
    // The profile keeps that order for the next appearance.
    EXPECT_EQ(profile->storedUserActivities()[3].name, "activity0");
    // The hidden activity8 was never on screen; its selection must survive being sent and stored.
    EXPECT_TRUE(profile->storedUserActivities()[8].isSelected);
}

TEST_F(ActivitiesPage, BubblesWithoutAnIconGetTheNoIconLayoutAndAReusedCellLosesItsIcon) {
    // The folder only has to make the image paths non-empty, since the fake loader answers for any
    // path.
    show(Catalogue(3, {}, dir.path().string()));
    auto cell = std::dynamic_pointer_cast<CircleCell>(grid().cellForItem({0, 0}));
    ASSERT_NE(cell, nullptr);
    EXPECT_NE(cell->circleView()->imageView()->image(), nullptr);
    EXPECT_EQ(cell->circleView()->titleString(), "Activity 0");
    // These constants belong to the layout with an icon; the same constraints are checked again
    // below, where the layout without one must overwrite them.
    EXPECT_DOUBLE_EQ(cell->titleLabelTopConstraint()->constant(), -7);
    EXPECT_DOUBLE_EQ(cell->titleLabelBottomConstraint()->constant(), 15);
    EXPECT_EQ(loaded.size(), 3u);
    // The next answer has no icons: a cell that showed one comes back
    // without it.
    std::set<const host::CollectionViewCell*> before;
    // The addresses of the visible cells are noted so the test can later tell a reused cell from a
    // new one.
    for (const auto& c : grid().visibleCells()) before.insert(c.get());
    page->activitiesDidChange(
        {std::make_shared<OrviUserActivities>(OrviUserActivities{"a", "Sail", "", false})}, "More",
        "");
    settle();
    auto reused = std::dynamic_pointer_cast<CircleCell>(grid().cellForItem({0, 0}));
    ASSERT_NE(reused, nullptr);
    // This must hold for the next check to mean anything: a newly made cell would have no image
    // anyway, and only a reused one can show that the old icon was cleared.
    EXPECT_EQ(before.count(reused.get()), 1u);
    EXPECT_EQ(reused->circleView()->imageView()->image(), nullptr);
    EXPECT_EQ(reused->circleView()->titleString(), "Sail");
    EXPECT_DOUBLE_EQ(reused->cellImageConstraintTop()->constant(), 0);
    EXPECT_DOUBLE_EQ(reused->leadingConstraint()->constant(), 60);
    EXPECT_DOUBLE_EQ(reused->trailingConstraint()->constant(), 60);
    EXPECT_DOUBLE_EQ(reused->titleLabelTopConstraint()->constant(), 5);
    EXPECT_DOUBLE_EQ(reused->titleLabelBottomConstraint()->constant(), 5);
    // The count is unchanged, so an empty path must not reach the loader at all.
    EXPECT_EQ(loaded.size(), 3u);
}

TEST_F(ActivitiesPage, WithoutAnEngineNothingIsAskedOrSent) {
    ActivitiesServices s = services();
    // The provider exists but answers null, so the page must cope at both ends: when it appears
    // and when it leaves.
    s.userProfileManager = [] { return std::shared_ptr<OrviUserProfileManager>(); };
    show(Catalogue(3, {}), s);
    EXPECT_TRUE(page->activities().empty());
    EXPECT_EQ(grid().numberOfItems(0), 0);
    leave();
    // These counters belong to the fixture's profile, which this page was never given; zero shows
    // that it was not reached by another way.
    EXPECT_EQ(profile->fetches, 0);
    EXPECT_TRUE(profile->updates.empty());
}

TEST_F(ActivitiesPage, OnAWidePadTheContainerTakesItsFixedHeight) {
    struct Case {
        host::UserInterfaceIdiom idiom;
        host::Rect frame;
        bool fixed;  // else the page's height
    };
    // The fixed height needs both a pad and a wide page: the 500 wide pad and the 667 wide phone
    // each fail one of the two and use the page's height.
    const Case kCases[] = {
        {host::UserInterfaceIdiom::kPad, {0, 0, 1024, 768}, true},
        {host::UserInterfaceIdiom::kPad, {0, 0, 500, 768}, false},
        {host::UserInterfaceIdiom::kPhone, {0, 0, 667, 375}, false},
    };
    for (const Case& c : kCases) {
        // Only the idiom changes; the page's width comes from the window frame. TearDown restores
        // the device afterwards.
        host::DeviceProfile device = host::Device::Current().Profile();
        device.idiom = c.idiom;
        host::Device::Current().SetProfile(device);
        host::Screen::main().resetToDevice();
        windowFrame = c.frame;
        show(Catalogue(2, {}));
        // The constraint and the laid-out frame are both compared, so a constant that is set but
        // never applied would also fail.
        const double height = c.fixed ? 660 : page->view()->bounds().height();
        EXPECT_DOUBLE_EQ(page->containerViewHeight()->constant(), height) << c.frame.width();
        EXPECT_DOUBLE_EQ(page->mainContainer()->frame().height(), height) << c.frame.width();
        // Turning lays the bubbles out again for the new width.
        page->viewWillTransitionToSize({c.frame.height(), c.frame.width()});
        // The count shows that the new layout pass keeps both bubbles; their positions are not
        // checked here.
        EXPECT_EQ(grid().numberOfItems(0), 2);
        leave();
    }
}

// What the profile keeps until its service delivers: the order and the
// selection the page hands back.
TEST(UserProfileActivities, AHandedBackListSetsTheStoredOrderAndSelection) {
    RecordingProfile profile;
    profile.storeUserActivities(Catalogue(4, {0}), "More", "more.png");
    // Label and icon are left empty on purpose: if the merge copied whole entries, the delivered
    // titles would be wiped and the last check would fail.
    auto given = [](const char* name, bool on) {
        return std::make_shared<OrviUserActivities>(OrviUserActivities{name, "", "", on});
    };
    // An unknown name is ignored; an activity not named keeps its place
    // after the named ones.
    profile.OrviUserProfileManager::updateUserActivities(
        {given("activity2", true), given("unknown", true), given("activity0", false),
         given("activity3", false)});
    std::vector<std::pair<std::string, bool>> stored;
    for (const auto& a : profile.storedUserActivities()) stored.emplace_back(a.name, a.isSelected);
    // The three known names come first in the order given, so activity0 loses its selection and
    // activity2 gains one. "unknown" adds no entry, and activity1, which was not named, follows
    // with its old state.
    const std::vector<std::pair<std::string, bool>> expected = {
        {"activity2", true}, {"activity0", false}, {"activity3", false}, {"activity1", false}};
    EXPECT_EQ(stored, expected);
    // Titles and icons stay as delivered.
    EXPECT_EQ(profile.storedUserActivities()[0].localizedLabel, "Activity 2");
}

}  // namespace
}  // namespace brisel
