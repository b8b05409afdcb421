#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/chart/tests/chart_actions_env.h"
#include "app/settings/setup_model.h"
#include "app/ui/orvi_pop_over_balloon.h"
#include "design/lumetta_palettes.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/orvi_map_settings.h"
#include "engine/api/map/quenmar.h"
#include "host/render/host_compositor.h"
#include "host/ui/host_label.h"
#include "host/ui/host_scroll_view.h"
#include "tests/support/generous_wait.h"
#include "tests/support/host_reference_image.h"

// The route balloon over the toolbar, the warning button with its red
// balloon and the coverage balloon on the map-options button, on the
// virtual clock.
namespace {

constexpr const char* kBalloonsReference = "app/chart/tests/data/chart_balloons_phone.png";

// The depth unit and the map mode of the engine, and the user's water level.
void UseChartSettings(float waterLevel, int depthUnit, std::int32_t mapMode) {
    brisel::SetupModel::updateWaterLevel(waterLevel);
    Quenmar::setParameterValue(host::SettingValue::Integer(depthUnit), "depthUnit");
    OrviMapSettings settings = Quenmar::mapSettings();
    settings.setMapMode(mapMode);
    Quenmar::setMapSettings(settings);
}

class BalloonsTest : public chart_test::ChartTest {
protected:
    void SetUp() override { Start(host::UserInterfaceIdiom::kPhone); }
    void Start(host::UserInterfaceIdiom idiom) {
        SetUpChart(idiom);
        toolbar_ = chart_test::InstallToolbar(*chart_, row_);
        UseChartSettings(0, 1, 0);
    }
    void TearDown() override {
        brisel::SetupModel::updateWaterLevel(0);
        ChartTest::TearDown();
    }
    void Tap(const host::View& view) {
        driver_->tap(
            view.convertPointTo({view.bounds().midX(), view.bounds().midY()}, window_.get()));
        Wait(0.05);
    }

    chart_test::ToolbarRow row_;
    std::shared_ptr<brisel::MainToolbar> toolbar_;
};

TEST_F(BalloonsTest, ABalloonWhoseShrinkingNeverEndsIsNotKeptAlive) {
    struct Case {
        const char* name;
        std::function<void(brisel::ChartViewController&)> show;
        std::function<std::shared_ptr<brisel::PopOverBalloon>(brisel::ChartViewController&)> shown;
        std::function<void(brisel::ChartViewController&)> hide;
    };
    const Case cases[] = {
        {"route",
         [](brisel::ChartViewController& c) {
             c.showRouteBalloonWithString("Waiting for Map Download");
         },
         [](brisel::ChartViewController& c) { return c.routeBalloon(); },
         [](brisel::ChartViewController& c) { c.hideRouteBalloon(); }},
        {"warning",
         [](brisel::ChartViewController& c) {
             UseChartSettings(1.9f, 1, 0);
             c.handleWarningButton();
             c.showWarningBalloon();
         },
         [](brisel::ChartViewController& c) { return c.warningBalloon(); },
         [](brisel::ChartViewController& c) { c.hideWarningBalloonAnimated(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!chart_) Start(host::UserInterfaceIdiom::kPhone);
        c.show(*chart_);
        Wait(1);
        std::weak_ptr<brisel::PopOverBalloon> balloon = c.shown(*chart_);
        ASSERT_FALSE(balloon.expired());
        // Hidden, and gone with its chart screen before the clock moves on:
        // its animation's completion must not be what holds it.
        c.hide(*chart_);
        toolbar_.reset();
        chart_->view()->removeFromSuperview();
        chart_.reset();
        brisel::ChartViewController::resetForTests();
        host::main_queue::runUntilIdle();
        EXPECT_TRUE(balloon.expired());
        ChartTest::TearDown();
    }
    Start(host::UserInterfaceIdiom::kPhone);
}

TEST_F(BalloonsTest, RouteBalloonKeepsItsTextAndGoesAfterFourSeconds) {
    chart_->showRouteBalloonWithString("Waiting for Map Download");
    const auto balloon = chart_->routeBalloon();
    ASSERT_TRUE(balloon);
    EXPECT_EQ(balloon->superview(), toolbar_.get());
    EXPECT_DOUBLE_EQ(toolbar_->layer().zPosition(), 100);
    // Its pointer over the route button, its tip at the toolbar's top.
    EXPECT_DOUBLE_EQ(balloon->myLayerPointer()->position().x,
                     toolbar_->buttonAtIndex(0)->center().x);
    EXPECT_EQ(balloon->center(), host::Point(balloon->bounds().width() / 2, 2));
    // A second text while it is up changes nothing.
    Wait(0.2);
    chart_->showRouteBalloonWithString("Another text");
    EXPECT_EQ(chart_->routeBalloon(), balloon);
    EXPECT_EQ(chart_->routeBalloonText(), "Waiting for Map Download");
    Wait(0.25);
    EXPECT_EQ(balloon->transform(), host::AffineTransform::identity());
    // Four seconds after the bounce it shrinks away.
    Wait(3.9);
    EXPECT_EQ(balloon->superview(), toolbar_.get());
    Wait(0.4);
    EXPECT_EQ(balloon->superview(), nullptr);
    EXPECT_FALSE(chart_->routeBalloon());
    EXPECT_EQ(chart_->routeBalloonText(), "");
    // A new one takes the new text.
    chart_->showRouteBalloonWithString("Another text");
    EXPECT_EQ(chart_->routeBalloonText(), "Another text");
}

TEST_F(BalloonsTest, HidingTheRouteBalloonEarlyDropsItsPendingHide) {
    chart_->showRouteBalloonWithString("First");
    Wait(0.5);
    chart_->hideRouteBalloon();
    Wait(0.3);
    EXPECT_FALSE(chart_->routeBalloon());
    // The next balloon is not taken by the first one's hide.
    Wait(1);
    chart_->showRouteBalloonWithString("Second");
    Wait(3.6);
    EXPECT_EQ(chart_->routeBalloonText(), "Second");
}

TEST_F(BalloonsTest, WarningTellsTheWaterLevelInWholeUnits) {
    struct Case {
        float level;
        int depthUnit;
        std::int32_t mapMode;
        std::optional<std::string> text;
    };
    const std::vector<Case> cases = {
        // The key's "%d" truncates: 1.9 m reads 1.
        {1.9f, 1, 0, "WATER LEVEL SET TO 1 m"},
        {2.99f, 2, 1, "WATER LEVEL SET TO 2 ft"},
        {0.4f, 3, 0, "WATER LEVEL SET TO 0 fa"},
        {0, 1, 0, std::nullopt},
        {-1.5f, 1, 0, std::nullopt},
        // The S-57 charts take no user water level.
        {1.9f, 1, 2, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        UseChartSettings(c.level, c.depthUnit, c.mapMode);
        EXPECT_EQ(chart_->getWarningMessage(), c.text);
        chart_->handleWarningButton();
        EXPECT_EQ(chart_->warningButton()->isHidden(), !c.text.has_value());
    }
}

TEST_F(BalloonsTest, WarningButtonTogglesItsRedBalloonOverTheButton) {
    UseChartSettings(1.9f, 1, 0);
    chart_->handleWarningButton();
    ASSERT_FALSE(chart_->warningButton()->isHidden());
    Wait(1);
    Tap(*chart_->warningButton());
    const auto balloon = chart_->warningBalloon();
    ASSERT_TRUE(balloon);
    const auto& container = chart_->warningButtonContainerView();
    EXPECT_EQ(balloon->superview(), container.get());
    EXPECT_EQ(balloon->balloonColor(), lumetta::CommonPalette::red());
    Wait(0.5);
    // It opens to the left of the container, its pointer over the button.
    const double cw = container->bounds().width();
    EXPECT_NEAR(balloon->frame().maxX(), cw, 1e-6);
    EXPECT_DOUBLE_EQ(balloon->myLayerPointer()->position().x,
                     std::round(balloon->bounds().width() - cw / 2));
    // No hide of its own.
    Wait(6);
    EXPECT_EQ(chart_->warningBalloon(), balloon);
    Tap(*chart_->warningButton());
    Wait(0.3);
    EXPECT_FALSE(chart_->warningBalloon());
    EXPECT_EQ(balloon->superview(), nullptr);
    // The warning goes: the button and an open balloon with it.
    Tap(*chart_->warningButton());
    ASSERT_TRUE(chart_->warningBalloon());
    UseChartSettings(0, 1, 0);
    chart_->handleWarningButton();
    EXPECT_TRUE(chart_->warningButton()->isHidden());
    Wait(0.3);
    EXPECT_FALSE(chart_->warningBalloon());
}

// A long warning (here a long translation) is capped and scrolls.
TEST_F(BalloonsTest, LongWarningIsCappedAndScrolls) {
    struct Case {
        host::UserInterfaceIdiom idiom;
        double maxWidth, maxHeight;
    };
    const std::string longText =
        "THE WATER LEVEL YOU SET TO %d %@ IS ADDED TO EVERY DEPTH OF THE CHART, SO THE DEPTHS, THE "
        "CONTOURS AND THE SHADED AREAS YOU SEE ARE NOT THE CHARTED ONES; CLEAR IT IN THE SETTINGS "
        "WHEN THE TIDE HAS TURNED, OR WHEN YOU LEAVE THE HARBOUR, OR BEFORE YOU PLAN A ROUTE OVER "
        "SHALLOW WATER, AND CHECK THE DEPTHS AGAIN AGAINST THE OFFICIAL TIDE TABLES OF THE AREA. "
        "A LEVEL KEPT FROM AN EARLIER TRIP MAY NO LONGER FIT THE WATER YOU ARE IN NOW: THE CHART "
        "THEN SHOWS MORE WATER THAN THERE IS UNDER THE KEEL, WHICH IS WHY THIS BUTTON STAYS ON "
        "SCREEN FOR AS LONG AS ANY LEVEL IS APPLIED, WHATEVER THE ZOOM, THE MAP MODE OR THE "
        "OVERLAYS, AND WHY THE LEVEL IS CLEARED WHEN THE S-57 CHARTS ARE SHOWN INSTEAD.";
    for (const Case& c : {Case{host::UserInterfaceIdiom::kPhone, 300, 165},
                          Case{host::UserInterfaceIdiom::kPad, 400, 280}}) {
        SCOPED_TRACE(c.maxHeight);
        if (c.idiom == host::UserInterfaceIdiom::kPad) {
            ChartTest::TearDown();
            Start(c.idiom);
        }
        UseChartSettings(1.9f, 1, 0);
        chart_->handleWarningButton();
        const chart_test::ScopedTranslation wordy({{"WATER LEVEL SET TO %d %@", longText}});
        chart_->showWarningBalloon();
        const auto balloon = chart_->warningBalloon();
        ASSERT_TRUE(balloon);
        const auto& content = balloon->contentView();
        EXPECT_DOUBLE_EQ(content->bounds().height(), c.maxHeight);
        EXPECT_LE(content->bounds().width(), c.maxWidth);
        ASSERT_EQ(content->subviews().size(), 1u);
        auto* scroll = dynamic_cast<host::ScrollView*>(content->subviews().front().get());
        ASSERT_NE(scroll, nullptr);
        EXPECT_GT(scroll->contentSize().height, c.maxHeight);
        auto* label = dynamic_cast<host::Label*>(scroll->subviews().front().get());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text().rfind("THE WATER LEVEL YOU SET TO 1 m IS ADDED", 0), 0u);
        EXPECT_DOUBLE_EQ(label->frame().height(), scroll->contentSize().height - 5);
    }
}

TEST_F(BalloonsTest, CoverageBalloonIgnoresAHideWhileBouncingAndGoesByItself) {
    const auto& options = chart_->mapOptionButton();
    chart_->showGovWarningBalloon("Outside the S-57 charts");
    host::View* balloon = options->viewWithTag(brisel::ChartViewController::kGovWarningBalloonTag);
    ASSERT_NE(balloon, nullptr);
    ASSERT_NE(balloon, options.get());
    EXPECT_EQ(dynamic_cast<brisel::PopOverBalloon*>(balloon)->balloonColor(),
              lumetta::CommonPalette::primary_background());
    Wait(0.1);
    chart_->hideGovWarningBalloon();
    Wait(0.4);
    EXPECT_EQ(balloon->superview(), options.get());
    EXPECT_EQ(balloon->transform(), host::AffineTransform::identity());
    // Settled: a hide now takes it away.
    chart_->hideGovWarningBalloon();
    Wait(0.3);
    EXPECT_EQ(options->viewWithTag(brisel::ChartViewController::kGovWarningBalloonTag), nullptr);
    // Left alone it goes four seconds after its bounce (once the first
    // balloon's own hide has passed: a hide takes any coverage balloon).
    Wait(4);
    chart_->showGovWarningBalloon("Outside the S-57 charts");
    Wait(4.3);
    EXPECT_NE(options->viewWithTag(brisel::ChartViewController::kGovWarningBalloonTag), nullptr);
    Wait(0.4);
    EXPECT_EQ(options->viewWithTag(brisel::ChartViewController::kGovWarningBalloonTag), nullptr);
}

// A phone's chart with the route balloon over the toolbar and the warning
// balloon open over its button.
TEST_F(BalloonsTest, RouteAndWarningBalloonsOverThePhonesChart) {
    // Every tile of the map drawn first, so the picture does not depend on
    // the drawing thread's pace.
    struct PassCounter : OrviMapManagerDelegate {
        void drawDidFinish() override { ++finished; }
        std::atomic<int> finished{0};
    } passes;
    manager_->setDelegate(&passes);
    manager_->reDrawAllTiles();
    ASSERT_TRUE(host::main_queue::runUntil([&] { return passes.finished.load() > 0; },
                                           testsupport::kGenerousWait));
    host::main_queue::runUntilIdle();
    manager_->setDelegate(nullptr);
    UseChartSettings(1.9f, 1, 0);
    chart_->handleWarningButton();
    Wait(1);
    chart_->showWarningBalloon();
    chart_->showRouteBalloonWithString("Waiting for Map Download");
    Wait(0.6);
    host::RenderOptions options;
    options.scale = 2;
    const host::ImageRef picture = host::RenderView(*window_, options);
    testsupport::ExpectImageMatchesReference(picture, kBalloonsReference);
}

}  // namespace
