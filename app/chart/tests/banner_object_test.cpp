// The banner record's information text and the map picture container.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/chart/views/banner_object.h"
#include "app/chart/views/map_screenshot_view.h"
#include "engine/api/map/orvi_map_view.h"
#include "host/gesture/host_touch_dispatcher.h"
#include "host/gesture/host_touch_driver.h"
#include "host/runloop/host_clock.h"
#include "host/ui/host_button.h"

namespace {

using brisel::BannerInfo;
using brisel::BannerObject;

// One text and the pairs it must give. The name becomes part of the test's name, so it must be
// unique and made of letters, digits or underscores.
struct InfoCase {
    const char* name;
    std::string text;
    BannerInfo expected;
};

// The text is cut at each ";;;" and the parts are taken two by two as key and value; a last part
// without a partner is dropped. So ";;;;;;x;;;" gives four parts, "", "", "x" and "", hence two
// pairs. "a;;;;b" is cut at the first three semicolons, which leaves ";b" as the value.
const InfoCase kInfoCases[] = {
    {"OnePair", "bannerID;;;42", {{"bannerID", "42"}}},
    {"OddLastPartDropped", "bannerID;;;42;;;orphan", {{"bannerID", "42"}}},
    {"TwoPairs",
     "bannerID;;;7;;;autoclosecountdown;;;5",
     {{"bannerID", "7"}, {"autoclosecountdown", "5"}}},
    {"NoSeparator", "bannerID=42", {}},
    {"EmptyText", "", {}},
    {"RepeatedKeyLaterWins", "k;;;first;;;k;;;second", {{"k", "second"}}},
    {"EmptyPartsAreEmptyTexts", ";;;;;;x;;;", {{"", ""}, {"x", ""}}},
    {"TwoSemicolonsAreNoSeparator", "a;;b", {}},
    {"FourSemicolonsKeepTheFourth", "a;;;;b", {{"a", ";b"}}},
};

class BannerInfoParse : public testing::TestWithParam<InfoCase> {};

TEST_P(BannerInfoParse, GivesThePairsOfTheText) {
    const auto info = BannerObject::DFPBannerInfoFromString(GetParam().text);
    // Even a text without pairs gives a dictionary, an empty one, and not null.
    ASSERT_TRUE(info);
    EXPECT_EQ(*info, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, BannerInfoParse, testing::ValuesIn(kInfoCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The banner shares the caller's dictionary, and a reset replaces its contents in place: old keys
// such as x vanish, and a text without pairs empties it. Anyone holding the pointer sees the new
// values.
TEST(BannerObject, ResetKeepsTheSameDictionaryObject) {
    auto info = BannerObject::DFPBannerInfoFromString("bannerID;;;1;;;x;;;y");
    const BannerInfo* held = info.get();
    BannerObject banner(std::make_shared<host::View>(), info);
    EXPECT_EQ(banner.dfpBannerInfo().get(), held);

    banner.setDFPBannerInfoFromString("bannerID;;;2");
    EXPECT_EQ(banner.dfpBannerInfo().get(), held);
    EXPECT_EQ(*info, (BannerInfo{{"bannerID", "2"}}));

    banner.setDFPBannerInfoFromString("no pairs here");
    EXPECT_EQ(banner.dfpBannerInfo().get(), held);
    EXPECT_TRUE(info->empty());
}

TEST(BannerObject, KeepsItsViewAndReadsValues) {
    auto view = std::make_shared<host::View>();
    // Given no dictionary, the banner makes an empty one of its own, so later resets have
    // something to fill.
    BannerObject banner(view, nullptr);
    ASSERT_TRUE(banner.dfpBannerInfo());
    EXPECT_TRUE(banner.dfpBannerInfo()->empty());
    EXPECT_EQ(banner.dfpBannerView(), view);
    banner.setDFPBannerInfoFromString("autoclosecountdown;;;3");
    EXPECT_EQ(banner.infoValue("autoclosecountdown"), "3");
    // A missing key reads as an empty text, so infoValue cannot tell it from a key whose value is
    // empty.
    EXPECT_EQ(banner.infoValue("bannerID"), "");
}

// A map that counts the touches it gets, inside the picture container with a
// button laid over it.
class CountingMapView : public OrviMapView {
public:
    CountingMapView() : OrviMapView(host::Rect(0, 0, 300, 200), nullptr, nullptr, nullptr) {}
    void touchesBegan(const host::TouchList& touches, const host::Event* event) override {
        ++touches_;
        OrviMapView::touchesBegan(touches, event);
    }
    int touches_ = 0;
};

class CountingContainer : public brisel::MapScreenshotView {
public:
    using MapScreenshotView::MapScreenshotView;
    // Counts without calling the base class, so the touch goes no further than this view.
    void touchesBegan(const host::TouchList&, const host::Event*) override { ++touches_; }
    int touches_ = 0;
};

TEST(MapScreenshotView, MapTapsStayWithTheContainerAndButtonsKeepTheirs) {
    host::ScopedVirtualClock clock;
    auto window = std::make_shared<host::View>(host::Rect(0, 0, 320, 480));
    auto container = std::make_shared<CountingContainer>(host::Rect(10, 20, 300, 200));
    auto map = std::make_shared<CountingMapView>();
    container->addSubview(map);
    auto button = std::make_shared<host::Button>();
    button->setFrame(host::Rect(250, 150, 40, 40));
    int pressed = 0;
    button->addTarget(
        &pressed, [&](host::Control&, const host::Event*) { ++pressed; },
        host::ControlEventTouchUpInside);
    container->addSubview(button);
    window->addSubview(container);

    host::TouchDispatcher dispatcher(*window);
    host::TouchDriver driver(dispatcher);
    // In the container, which starts at (10, 20), this is (50, 40): well inside the map, yet the
    // touch must go to the container.
    driver.tap({60, 60});
    EXPECT_EQ(map->touches_, 0);
    EXPECT_EQ(container->touches_, 1);
    EXPECT_EQ(pressed, 0);

    // The button's frame starts at (250, 150) in the container, so in the window it covers 260 to
    // 300 across and 170 to 210 down, and this tap hits its centre. The container's count stays at
    // 1, as the button keeps the touch.
    driver.tap({280, 190});
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(container->touches_, 1);
    EXPECT_EQ(map->touches_, 0);

    // Outside the container nothing of it is hit.
    EXPECT_EQ(container->hitTest({-5, -5}, nullptr), nullptr);
}

}  // namespace
