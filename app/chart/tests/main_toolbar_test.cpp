/*
 * Checks a toolbar that builds its row of buttons as soon as it is given a data source, without
 * waiting for the main queue. The tests hand it a fixed list, then read back frames, pictures,
 * states and the notification a tap sends. Expected sizes depend on the device idiom as well as on
 * the bar, so the device has to be set before a toolbar is built. The fixture changes the
 * process-wide device and screen for each test and puts them back afterwards. The last test
 * compares a whole rendered row with a stored picture.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "app/chart/views/main_toolbar.h"
#include "host/device/host_device.h"
#include "host/foundation/host_notification_center.h"
#include "host/gesture/host_touch_dispatcher.h"
#include "host/gesture/host_touch_driver.h"
#include "host/render/host_compositor.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/ui/host_label.h"
#include "host/window/host_screen.h"
#include "host/window/host_window.h"
#include "tests/support/host_reference_image.h"

namespace brisel {
namespace {

// Answers with the list it was built with and counts how often it is asked. The toolbar receives
// its address, so each test keeps the source as a local next to the toolbar it feeds.
class ListSource : public MainToolbarDataSource {
public:
    // No value stands for "no answer" and differs from an answer with an empty vector.
    // NothingBuiltWithoutAnswerOrEntries feeds both to the toolbar.
    explicit ListSource(std::optional<std::vector<ToolbarButtonDetails>> list)
        : list_(std::move(list)) {}
    std::optional<std::vector<ToolbarButtonDetails>> toolbarButtonDetails() override {
        ++asked;
        return list_;
    }
    // Lets a test tell a source that was merely stored from one that was really asked: the count
    // stays 0 for a second source.
    int asked = 0;

private:
    std::optional<std::vector<ToolbarButtonDetails>> list_;
};

// The chart screen's own row: route, track (tall and fixed), menu.
std::vector<ToolbarButtonDetails> ChartRow() {
    // The fields are style, title, title point size and two optional flags. Route leaves the flags
    // unset and Menu sets them to false, and the tests expect the same third-of-the-bar width from
    // both.
    return {{0, "Route", 14, std::nullopt, std::nullopt},
            {1, "Track", 13, true, true},
            {0, "Menu", 14, false, false}};
}

class MainToolbarTest : public ::testing::Test {
protected:
    host::ScopedVirtualClock clock;
    // Taken when the fixture is constructed, before SetUp replaces the profile, so TearDown can
    // restore the device the process had.
    host::DeviceProfile saved = host::Device::Current().Profile();

    // Starts from the saved profile on each call, so a test may switch idiom repeatedly without
    // one case leaking into the next. The screen is reset last, once the new profile is in place.
    void useDevice(host::UserInterfaceIdiom idiom) {
        host::DeviceProfile profile = saved;
        profile.idiom = idiom;
        profile.orientation = host::DeviceOrientation::kPortrait;
        profile.screenWidthPt = idiom == host::UserInterfaceIdiom::kPad ? 768 : 375;
        profile.screenHeightPt = idiom == host::UserInterfaceIdiom::kPad ? 1024 : 667;
        host::Device::Current().SetProfile(profile);
        host::Screen::main().resetToDevice();
    }
    void SetUp() override { useDevice(host::UserInterfaceIdiom::kPhone); }
    // The observer goes before the queue is drained. TapPostsTheButtonIndex registers a lambda
    // that refers to its own locals, and these are gone by now, so a notification still queued
    // must not reach it.
    void TearDown() override {
        host::NotificationCenter::defaultCenter().removeObserver(this);
        host::main_queue::runUntilIdle();
        host::Device::Current().SetProfile(saved);
        host::Screen::main().resetToDevice();
    }
};

// A plain button is a third of the bar, whatever the fixed one takes: 206 / 3 = 68.67. The track
// button starts there with its own 76 points, so the last one starts at 144.67 and ends at 213.33,
// past the bar's 206. The row is not squeezed to fit.
TEST_F(MainToolbarTest, PhoneRowWithTallFixedMiddleButton) {
    MainToolbar toolbar({0, 0, 206, 35});
    ListSource source(ChartRow());
    toolbar.setDataSource(&source);
    // Stops the test here if the row is short, because buttonAtIndex returns null past the end and
    // the lines below use the result directly.
    ASSERT_EQ(toolbar.toolbarButtons().size(), 3u);
    const double third = 206.0 / 3;
    EXPECT_NEAR(toolbar.buttonAtIndex(0)->frame().origin.x, 0, 1e-9);
    EXPECT_NEAR(toolbar.buttonAtIndex(0)->frame().size.width, third, 1e-9);
    EXPECT_DOUBLE_EQ(toolbar.buttonAtIndex(0)->frame().origin.y, 3);  // (35 - 29) / 2
    EXPECT_DOUBLE_EQ(toolbar.buttonAtIndex(0)->frame().size.height, 29);
    const host::Rect middle = toolbar.buttonAtIndex(1)->frame();
    EXPECT_NEAR(middle.origin.x, third, 1e-9);
    EXPECT_DOUBLE_EQ(middle.origin.y, 0);
    EXPECT_NEAR(middle.size.width, 76, 1e-9);
    EXPECT_DOUBLE_EQ(middle.size.height, 35);
    EXPECT_NEAR(toolbar.buttonAtIndex(2)->frame().origin.x, third + 76, 1e-9);
    EXPECT_NEAR(toolbar.buttonAtIndex(2)->frame().size.width, third, 1e-9);
    EXPECT_NEAR(toolbar.buttonAtIndex(2)->frame().origin.x, 144.67, 0.005);
    // The track button lies over the edges of its neighbours.
    EXPECT_EQ(toolbar.subviews().back().get(), toolbar.buttonAtIndex(1));
    // Tags follow the position in the list, not the style in the entry. A custom state of 0 means
    // no button starts out outlined.
    for (int i = 0; i < 3; ++i) {
        const OrviUIToolbarButton* button = toolbar.buttonAtIndex(i);
        EXPECT_EQ(button->tag(), i);
        EXPECT_TRUE(button->isExclusiveTouch());
        EXPECT_FALSE(button->layer().masksToBounds());
        EXPECT_EQ(button->customState(), 0u);
    }
    EXPECT_EQ(toolbar.buttonAtIndex(1)->style(), kToolbarButtonStyleTrack);
    EXPECT_EQ(toolbar.buttonAtIndex(0)->title(), "Route");
    EXPECT_DOUBLE_EQ(toolbar.buttonAtIndex(2)->titleLabel().font()->pointSize(), 14);
}

// The idiom decides the plain height and the fixed width, while the bar height decides only where
// a plain button is centred and how tall the track button is. Halves go to the even neighbour, so
// replacing the rounding with one that rounds halves up would break the 34-point case.
TEST_F(MainToolbarTest, PadSizesAndRounding) {
    struct Case {
        host::UserInterfaceIdiom idiom;
        double barHeight;
        double plainHeight, plainY;
        double fixedWidth;
    };
    const Case cases[] = {
        // (50 - 43) / 2 = 3.5 rounds to the even 4; (44 - 29) / 2 = 7.5 to 8.
        {host::UserInterfaceIdiom::kPad, 50, 43, 4, 106},
        {host::UserInterfaceIdiom::kPhone, 44, 29, 8, 76},
        // 2.5 rounds down to the even 2.
        {host::UserInterfaceIdiom::kPhone, 34, 29, 2, 76},
    };
    for (const Case& c : cases) {
        // Comes before the toolbar is constructed so that the row is laid out for this case's
        // idiom.
        useDevice(c.idiom);
        MainToolbar toolbar({0, 0, 600, c.barHeight});
        ListSource source(ChartRow());
        toolbar.setDataSource(&source);
        ASSERT_EQ(toolbar.toolbarButtons().size(), 3u);
        EXPECT_DOUBLE_EQ(toolbar.buttonAtIndex(0)->frame().size.height, c.plainHeight);
        EXPECT_DOUBLE_EQ(toolbar.buttonAtIndex(0)->frame().origin.y, c.plainY) << c.barHeight;
        EXPECT_DOUBLE_EQ(toolbar.buttonAtIndex(1)->frame().size.width, c.fixedWidth);
        EXPECT_DOUBLE_EQ(toolbar.buttonAtIndex(1)->frame().size.height, c.barHeight);
        EXPECT_DOUBLE_EQ(toolbar.buttonAtIndex(1)->frame().origin.y, 0);
    }
}

// Style wins over position for the first entry. The plain entries take their picture from where
// they stand: index 1 gets the centre piece, index 3, the last, gets the right-hand one. Four
// entries give the row both a middle and an end.
TEST_F(MainToolbarTest, PicturesByPositionAndStyle) {
    MainToolbar toolbar({0, 0, 300, 35});
    // A track-style entry first still takes the track pictures.
    ListSource source(std::vector<ToolbarButtonDetails>{{1, "T", 12, true, true},
                                                        {0, "A", 12, {}, {}},
                                                        {0, "B", 12, {}, {}},
                                                        {0, "C", 12, {}, {}}});
    toolbar.setDataSource(&source);
    ASSERT_EQ(toolbar.toolbarButtons().size(), 4u);
    struct Expect {
        int index;
        const char* normal;
        const char* selected;
        const char* outlined;
    };
    // The name endings do not mean the same in both picture families. For the track button
    // "enabled" is the selected picture and "active" the outlined one; for the plain buttons
    // "enabled" is normal, "active" selected and "selected" outlined.
    const Expect expects[] = {
        {0, "start_track_button_inactive", "start_track_button_enabled",
         "start_track_button_active"},
        {1, "00607_segmented_control_center_enabled", "00607_segmented_control_center_active",
         "00607_segmented_control_center_selected"},
        {3, "00606_mainscreen_menu_right_enabled", "00606_mainscreen_menu_right_active",
         "00606_mainscreen_menu_right_selected"},
    };
    for (const Expect& e : expects) {
        const OrviUIToolbarButton* button = toolbar.buttonAtIndex(e.index);
        // Matches on size and on the pixel at (3, 3), not on identity. A missing picture on either
        // side counts as different, so it fails the expectation instead of being dereferenced.
        const auto same = [](const host::ImageRef& set, const char* name) {
            const host::ImageRef picture = ToolbarImage(name);
            return set && picture && set->size() == picture->size() &&
                   set->pixelAt(3, 3) == picture->pixelAt(3, 3);
        };
        EXPECT_TRUE(same(button->backgroundImage(host::ControlStateNormal), e.normal)) << e.index;
        EXPECT_TRUE(same(button->backgroundImage(host::ControlStateSelected), e.selected));
        EXPECT_TRUE(same(button->backgroundImage(kToolbarButtonStateOutlined), e.outlined));
        const host::ImageRef normal = button->backgroundImage(host::ControlStateNormal);
        EXPECT_DOUBLE_EQ(normal->capInsets().left, 4);
        EXPECT_DOUBLE_EQ(normal->capInsets().top, 0);
        // The stretchable edges depend on the state: 4 points for normal, 6 for selected and
        // highlighted together, and a value derived from the width for outlined and highlighted.
        EXPECT_DOUBLE_EQ(
            button->backgroundImage(host::ControlStateSelected | host::ControlStateHighlighted)
                ->capInsets()
                .left,
            6);
        const host::ImageRef outlined =
            button->backgroundImage(kToolbarButtonStateOutlined | host::ControlStateHighlighted);
        // Half the width less one point, with the fraction cut off by the cast: a picture 31
        // points wide gives 15.5 - 1 = 14.5, so 14.
        const double half = static_cast<double>(static_cast<long>(outlined->size().width / 2 - 1));
        EXPECT_DOUBLE_EQ(outlined->capInsets().left, half);
    }
}

TEST_F(MainToolbarTest, NothingBuiltWithoutAnswerOrEntries) {
    // The first list holds no value, the second holds an empty vector. Either way the source is
    // asked once and remembered, though no button is made.
    for (auto list :
         {std::optional<std::vector<ToolbarButtonDetails>>{},
          std::optional<std::vector<ToolbarButtonDetails>>{std::vector<ToolbarButtonDetails>{}}}) {
        MainToolbar toolbar({0, 0, 206, 35});
        ListSource source(list);
        toolbar.setDataSource(&source);
        EXPECT_EQ(source.asked, 1);
        EXPECT_TRUE(toolbar.toolbarButtons().empty());
        EXPECT_TRUE(toolbar.subviews().empty());
        EXPECT_EQ(toolbar.dataSource(), &source);
    }
    // A null source is accepted, and looking up a button in a toolbar without a row gives null.
    MainToolbar cleared({0, 0, 206, 35});
    cleared.setDataSource(nullptr);
    EXPECT_EQ(cleared.dataSource(), nullptr);
    EXPECT_EQ(cleared.buttonAtIndex(0), nullptr);
}

// Once a row exists, a new source replaces the stored pointer but is not asked, so the buttons of
// the first source stay.
TEST_F(MainToolbarTest, ASecondDataSourceBuildsNoSecondRow) {
    MainToolbar toolbar({0, 0, 206, 35});
    ListSource first(ChartRow());
    ListSource second(ChartRow());
    toolbar.setDataSource(&first);
    toolbar.setDataSource(&second);
    EXPECT_EQ(second.asked, 0);
    EXPECT_EQ(toolbar.dataSource(), &second);
    EXPECT_EQ(toolbar.toolbarButtons().size(), 3u);
    EXPECT_EQ(toolbar.subviews().size(), 3u);
}

// Index 3 equals the button count, the first value past the end. Negative indices also give null.
TEST_F(MainToolbarTest, ButtonAtIndexOutOfRange) {
    MainToolbar toolbar({0, 0, 206, 35});
    ListSource source(ChartRow());
    toolbar.setDataSource(&source);
    EXPECT_EQ(toolbar.buttonAtIndex(3), nullptr);
    EXPECT_EQ(toolbar.buttonAtIndex(-1), nullptr);
    EXPECT_NE(toolbar.buttonAtIndex(2), nullptr);
}

// Turning either state on clears the other, while turning one off never turns the other on.
// Highlighting is independent and combines with the outline, which is why whole state values are
// compared rather than single flags.
TEST_F(MainToolbarTest, OutlinedAndSelectedExcludeEachOther) {
    OrviUIToolbarButton track({0, 0, 76, 35}, kToolbarButtonStyleTrack);
    track.setSelected(true);
    track.setOutlined(true);
    EXPECT_FALSE(track.isSelected());
    EXPECT_TRUE(track.isOutlined());
    EXPECT_EQ(track.state(), kToolbarButtonStateOutlined);
    track.setHighlighted(true);
    EXPECT_EQ(track.state(), kToolbarButtonStateOutlined | host::ControlStateHighlighted);
    track.setHighlighted(false);

    track.setSelected(true);
    EXPECT_FALSE(track.isOutlined());
    EXPECT_EQ(track.customState(), 0u);
    EXPECT_EQ(track.state(), host::ControlStateSelected);

    // The button was selected before this pair of calls. The outline cleared that selection and
    // does not remember it, so removing the outline leads to the normal state.
    track.setOutlined(true);
    track.setOutlined(false);
    EXPECT_FALSE(track.isOutlined());
    EXPECT_FALSE(track.isSelected());
    EXPECT_EQ(track.state(), host::ControlStateNormal);
    // Deselecting leaves an outline alone.
    track.setOutlined(true);
    track.setSelected(false);
    EXPECT_TRUE(track.isOutlined());
}

// The bar sits at y = 600 in the window, so the taps land at (260, 17) and (187, 3) inside it. The
// first falls in the menu button, the second in the track button, which spans 125 to 201.
TEST_F(MainToolbarTest, TapPostsTheButtonIndex) {
    auto window = std::make_shared<host::Window>(host::Rect{0, 0, 375, 667});
    auto toolbar = std::make_shared<MainToolbar>(host::Rect{0, 600, 375, 35});
    window->addSubview(toolbar);
    window->makeKeyAndVisible();
    ListSource source(ChartRow());
    toolbar->setDataSource(&source);
    std::vector<std::optional<std::int64_t>> indices;
    std::vector<const void*> senders;
    // Registered under the fixture's address, which is the key TearDown uses to remove it. The
    // notification carries no sender object, so the index in its user info is what identifies the
    // button.
    host::NotificationCenter::defaultCenter().addObserver(
        this, kMainToolbarButtonDidPressNotification, nullptr, [&](const host::Notification& note) {
            indices.push_back(note.userInfo.getInt(kMainToolbarButtonIndex));
            senders.push_back(note.object);
        });
    host::TouchDispatcher dispatcher(*window);
    host::TouchDriver driver(dispatcher);
    // Each plain button is a third of the bar (125), the track button 76:
    // the menu button spans 201 to 326.
    driver.tap({260, 617});
    driver.tap({187, 603});  // the track button's top, above its neighbours' rows
    host::main_queue::runUntilIdle();
    ASSERT_EQ(indices.size(), 2u);
    EXPECT_EQ(indices[0], 2);
    EXPECT_EQ(indices[1], 1);
    EXPECT_EQ(senders[0], nullptr);
    // The toolbar changes no look of its own.
    EXPECT_FALSE(toolbar->buttonAtIndex(2)->isSelected());
}

// One picture covers three looks: the first button selected, the second outlined, the third
// normal. The row is 118.33 + 76 + 118.33 = 312.67 points wide in a bar of 355, so the window's
// background matters to the right of it as well. At scale 2 the 375 by 60 window should give 750
// by 120 pixels.
TEST_F(MainToolbarTest, PhoneRowRendering) {
    auto window = std::make_shared<host::Window>(host::Rect{0, 0, 375, 60});
    window->setBackgroundColor(host::Color::rgba(0.55, 0.75, 0.85));
    auto toolbar = std::make_shared<MainToolbar>(host::Rect{10, 12, 355, 35});
    window->addSubview(toolbar);
    ListSource source(ChartRow());
    toolbar->setDataSource(&source);
    for (const auto& button : toolbar->toolbarButtons()) {
        button->setTitleColor(host::Color::whiteColor(), host::ControlStateNormal);
    }
    toolbar->buttonAtIndex(0)->setSelected(true);
    toolbar->buttonAtIndex(1)->setOutlined(true);
    window->makeKeyAndVisible();
    host::main_queue::runUntilIdle();
    host::RenderOptions options;
    options.scale = 2;
    testsupport::ExpectImageMatchesReference(host::RenderView(*window, options),
                                             "app/chart/tests/data/main_toolbar_phone.png");
}

}  // namespace
}  // namespace brisel
