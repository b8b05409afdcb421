#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ui/orvi_accessibility.h"
#include "app/ui/orvi_small_views.h"
#include "app/ui/orvi_ui_color.h"
#include "design/lumetta_palettes.h"
#include "host/controller/host_view_controller.h"
#include "host/device/host_device.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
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
    ASSERT_TRUE(root->present(a, false));
    ASSERT_TRUE(a->present(b, false));
    EXPECT_EQ(LastPresentedVCRecursive(*root, true), b.get());
    EXPECT_EQ(LastPresentedVCRecursive(*root, false), root.get());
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
    EXPECT_EQ(more.userInfo.size(), 2u);
}

TEST(SmallViews, MeasuringWithoutAFontIsZeroAndRoundsUp) {
    EXPECT_EQ(OrviSizeWithFont("text", nullptr).width, 0);
    const host::Size size = OrviSizeWithFont("Harbour", OrviUIFont::systemFontOfSize(13));
    EXPECT_GT(size.width, 0);
    EXPECT_EQ(size.width, std::ceil(size.width));
    EXPECT_EQ(size.height, std::ceil(size.height));
    const host::Size wrapped =
        OrviSizeWithFont("a long line of text that wraps", OrviUIFont::systemFontOfSize(13), 60,
                         host::LineBreakMode::WordWrap);
    EXPECT_LE(wrapped.width, 60);
    EXPECT_GT(wrapped.height, size.height);
}

TEST(SmallViews, BounceRisesAFullHeightThenHopsAQuarter) {
    const std::vector<double> values = DockBounceTranslations(64);
    ASSERT_EQ(values.size(), 22u);
    EXPECT_EQ(values.front(), 0);
    EXPECT_EQ(values[6], -64);
    EXPECT_EQ(values[18], -16);
    EXPECT_EQ(values.back(), 0);
}

TEST(SmallViews, BarButtonItemsByType) {
    struct Case {
        int type;
        host::BarButtonItem::SystemItem item;
        std::string identifier;
        std::string title;
    };
    using Item = host::BarButtonItem::SystemItem;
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
    EXPECT_EQ(MakeOrviUIBarButtonItem(1, {})->displayTitle(), "\u2715");
}

TEST(SmallViews, ButtonSizeIsChosenAtCreationAndColourReappliedOnResize) {
    OrviUIButton button(host::Rect{{0, 0}, {120, 40}});
    EXPECT_EQ(button.getButtonSize(), OrviUIButton::kMedium);
    button.setTitle(std::string("Download"));
    EXPECT_EQ(button.titleLabel().font()->pointSize(), 20);
    EXPECT_DOUBLE_EQ(button.titleLabel().minimumScaleFactor(), 0.5);
    button.setButtonColor(3);
    button.setBackgroundColor(host::Color::blackColor());
    button.setFrame(host::Rect{{0, 0}, {120, 50}});
    EXPECT_EQ(button.getButtonSize(), OrviUIButton::kLarge);
    button.setTitle(std::string("Download"));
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
    EXPECT_TRUE(view->pointInside(host::Point{20, 20}, nullptr));
    EXPECT_FALSE(view->pointInside(host::Point{150, 150}, nullptr));
}

TEST(SmallViews, DevicesQuestions) {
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
