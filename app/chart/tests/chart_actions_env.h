#pragma once
// The toolbar's, balloons' and status reactions' tests share this: the
// chart screen's own toolbar row (route, track, menu) put in its toolbar's
// place, and a chart screen inside the main container of a real window, for
// what it presents or puts in the container's panels.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/chart/tests/chart_test_env.h"
#include "app/chart/views/main_toolbar.h"
#include "app/shell/orvi_main_view_container.h"
#include "host/bundle/host_bundle.h"
#include "host/controller/host_alert_controller.h"
#include "host/window/host_window.h"

namespace chart_test {

// A string table of a language of this process's own, the app bundle's
// preferred language while it lives.
class ScopedTranslation {
public:
    explicit ScopedTranslation(const std::vector<std::pair<std::string, std::string>>& entries)
        : language_("zq-" + std::to_string(::getpid()) + "-" + std::to_string(++Count())),
          folder_(std::filesystem::path(host::Bundle::Main().path()) / (language_ + ".lproj")) {
        std::filesystem::create_directories(folder_);
        std::ofstream table(folder_ / "Localizable.strings");
        for (const auto& [key, text] : entries) table << '"' << key << "\" = \"" << text << "\";\n";
        table.close();
        host::Bundle::Main().SetPreferredLanguages({language_});
    }
    ~ScopedTranslation() {
        host::Bundle::Main().SetPreferredLanguages({"en"});
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    ScopedTranslation(const ScopedTranslation&) = delete;
    ScopedTranslation& operator=(const ScopedTranslation&) = delete;

private:
    static int& Count() {
        static int count = 0;
        return count;
    }
    std::string language_;
    std::filesystem::path folder_;
};

// Route, track (tall and fixed) and menu, as the chart screen lists them.
class ToolbarRow : public brisel::MainToolbarDataSource {
public:
    std::optional<std::vector<brisel::ToolbarButtonDetails>> toolbarButtonDetails() override {
        return std::vector<brisel::ToolbarButtonDetails>{
            {0, "Route", 14, std::nullopt, std::nullopt},
            {1, "Track", 13, true, true},
            {0, "Menu", 14, false, false}};
    }
};

// The toolbar with its three buttons in the chart's toolbar's place.
inline std::shared_ptr<brisel::MainToolbar> InstallToolbar(brisel::ChartViewController& chart,
                                                           ToolbarRow& row) {
    auto toolbar = std::make_shared<brisel::MainToolbar>();
    chart.setMainToolbarForTests(toolbar);
    toolbar->setDataSource(&row);
    return toolbar;
}

class ContainedChartTest : public ChartTest {
protected:
    void SetUp() override {}
    void TearDown() override { Stop(); }

    // A phone or a pad of 390 x 844 points with the chart screen in the main
    // container, the window's root, and the toolbar row in place.
    void Start(bool pad) {
        SetUpChart(pad ? host::UserInterfaceIdiom::kPad : host::UserInterfaceIdiom::kPhone, false);
        ShowInMainContainer();
        if (!chart_) return;
        ASSERT_EQ(chart_->parent(), root_.get());
        toolbar_ = InstallToolbar(*chart_, row_);
        dispatcher_ = std::make_unique<host::TouchDispatcher>(*window_);
        driver_ = std::make_unique<host::TouchDriver>(*dispatcher_);
        Wait(1);
    }

    void Stop() {
        if (!CloseMainContainer()) return;
        toolbar_.reset();
        ChartTest::TearDown();
    }

    host::AlertController* PresentedSheet() const {
        return dynamic_cast<host::AlertController*>(Presented());
    }
    // The titles of the sheet on screen, in order; empty without one.
    std::vector<std::string> SheetTitles() const {
        std::vector<std::string> titles;
        if (const host::AlertController* sheet = PresentedSheet()) {
            for (const auto& action : sheet->actions()) titles.push_back(action->title());
        }
        return titles;
    }
    // A finger's tap on a view of the window: its centre, or the point
    // nearest its top that reaches it (the main container's strip over the
    // bottom of the screen covers the lower part of the toolbar), or else
    // the first point of it that a finger reaches.
    void TapView(const host::View& view) {
        const host::Rect b = view.bounds();
        std::vector<host::Point> points{{b.midX(), b.midY()}};
        for (double y = b.minY() + 1; y < b.maxY(); y += 2) points.push_back({b.midX(), y});
        // Then anywhere on it (a side panel may cover its middle).
        for (double y = b.minY() + 1; y < b.maxY(); y += 4) {
            for (double x = b.minX() + 1; x < b.maxX(); x += 4) points.push_back({x, y});
        }
        for (const host::Point p : points) {
            const host::Point at = view.convertPointTo(p, window_.get());
            for (host::View* hit = window_->hitTest(at, nullptr); hit; hit = hit->superview()) {
                if (hit != &view) continue;
                driver_->tap(at);
                Wait(0.5);
                return;
            }
        }
        ADD_FAILURE() << "no point of the view reaches it";
    }
    void TapToolbarButton(int index) {
        ASSERT_NE(toolbar_->buttonAtIndex(index), nullptr);
        TapView(*toolbar_->buttonAtIndex(index));
    }

    ToolbarRow row_;
    std::shared_ptr<brisel::MainToolbar> toolbar_;
};

}  // namespace chart_test
