#pragma once
// A chart screen inside the main container of a real window, so that it can
// present alerts and panels; the neighbours it calls record what they get.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/chart/chart_neighbour_calls.h"
#include "app/chart/tests/chart_test_env.h"
#include "app/shell/orvi_main_view_container.h"
#include "host/controller/host_alert_controller.h"
#include "host/window/host_window.h"

namespace chart_test {

class WindowChartTest : public ChartTest {
protected:
    void SetUp() override {}
    void TearDown() override { Stop(); }

    // before: runs after the fakes exist and before the chart screen is made
    // (a test installs its own neighbours there).
    void Start(bool pad = false, const std::function<void()>& before = {}) {
        SetUpChart(pad ? host::UserInterfaceIdiom::kPad : host::UserInterfaceIdiom::kPhone, false);
        brisel::SetChartNeighbourCallsForTests(calls);
        if (before) before();
        ShowInMainContainer();
        if (!chart_) return;
        Wait(1);
    }

    void Stop() {
        if (!CloseMainContainer()) return;
        ChartTest::TearDown();
        brisel::SetChartNeighbourCallsForTests({});
    }

    host::AlertController* Alert() const {
        return dynamic_cast<host::AlertController*>(Presented());
    }
    std::string AlertTitle() const {
        host::AlertController* alert = Alert();
        return alert ? alert->title() : std::string("<none>");
    }
    // Closes whatever is presented without pressing any of its buttons.
    void DismissPresented() {
        if (root_) root_->dismiss(false);
        Wait(1);
    }

    // The neighbours the chart screen gets; a test fills entries before
    // Start.
    brisel::ChartNeighbourCalls calls;
};

}  // namespace chart_test
