/*
 * Checks the chart's side of the consoles on a plain chart without the main container. A test sets
 * the source, the GPS fake, the settings and the status bits, then calls the chart or posts a
 * notification, and reads the answer from the status bits, the console fake's log or the
 * tide-correction mediator that was made. The source manager, the mediator factory, the
 * water-level switch and the engine's depth parameter are all global, so the fixture installs or
 * clears them around each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "app/chart/overlays/poi_overlay_controller.h"
#include "app/chart/tests/chart_test_env.h"
#include "app/devices/external_sources.h"
#include "app/weather/tide_correction_mediator.h"
#include "engine/api/map/quenmar.h"
#include "host/store/host_settings_store.h"

// The consoles and external depth on the chart: the values the chart serves
// the consoles, the transactions it answers, what a depth source opens, and
// when tide correction starts.
namespace {

using brisel::ApplicationStatus;
using brisel::ExternalSourceManager;
using brisel::StatusMask;

// Here the status and the connected kinds are separate fields, so a test can report a lost source
// by status while the device flag is still set. A kind other than these two is never connected.
struct TestSources final : ExternalSourceManager {
    int getExternalSourceStatus() const override { return status; }
    bool hasValidDepth() const override { return validDepth; }
    bool isExternalSourceConnected(int kind) const override {
        return (kind == kDepthDevice && depthDevice) || (kind == kWifiSonar && wifiSonar);
    }
    int status = kNoSource;
    bool validDepth = false;
    bool depthDevice = false;
    bool wifiSonar = false;
};

// A real mediator with two changes: the test decides whether the correction counts as completed,
// and each stop is recorded with its argument.
struct TestMediator final : brisel::TideCorrectionMediator {
    bool isTideCorrectionCompleted() const override { return completed; }
    void stopTideCorrectionAndRestoreLSDEnableValue(bool restore) override {
        // The base runs first, so the flow is really stopped; the list then shows how often that
        // happened and with which value.
        TideCorrectionMediator::stopTideCorrectionAndRestoreLSDEnableValue(restore);
        restores.push_back(restore);
    }
    bool completed = false;
    std::vector<bool> restores;
};

class ChartConsolesTest : public chart_test::ChartTest {
protected:
    void SetUp() override {
        sources_ = std::make_shared<TestSources>();
        brisel::SetExternalSourceManagerForTests(sources_);
        // The factory captures the fixture and keeps the last mediator in made_, so a null made_
        // means that no flow was started. Because of the capture, TearDown must clear the factory
        // before the fixture is gone.
        brisel::SetTideCorrectionMediatorFactoryForTests([this] {
            made_ = std::make_shared<TestMediator>();
            return made_;
        });
        ChartTest::SetUp();
        // The switch lives in the shared settings store and could carry over from another test, so
        // it is removed both here and in TearDown.
        host::SettingsStore::Standard().Remove("waterLevelCorrectionStatus");
        // Building the chart may already have talked to the consoles; clearing the log leaves only
        // what the test itself causes.
        fakes_->consoles->log.clear();
    }
    void TearDown() override {
        ChartTest::TearDown();
        brisel::SetExternalSourceManagerForTests(nullptr);
        brisel::SetTideCorrectionMediatorFactoryForTests({});
        host::SettingsStore::Standard().Remove("waterLevelCorrectionStatus");
        Quenmar::resetParameterValueForKey("lsdUpdatingEnable");
    }
    // The switch on, live depth updating, a Wi-Fi sonar and a precise fix: the
    // tide-correction flow starts.
    void StartTideCorrectionWithTheSonar() {
        // Uses a fatal assertion, which only returns from this helper. Callers therefore wrap the
        // call in ASSERT_NO_FATAL_FAILURE, or they would go on with a null mediator.
        host::SettingsStore::Standard().SetBool("waterLevelCorrectionStatus", true);
        Quenmar::setParameterValue(host::SettingValue::Bool(true), "lsdUpdatingEnable");
        sources_->status = ExternalSourceManager::kWifiSonar;
        fakes_->gps->accuracy = 0;
        chart_->startTideCorrection();
        ASSERT_TRUE(made_);
    }
    // Clears the status first, so the mask replaces what was there and is not added to it. A mask
    // of 0 leaves the status cleared.
    static void Status(StatusMask mask) {
        ClearStatus();
        if (mask) ApplicationStatus::defaultInstance().setStatus(mask, true);
    }
    std::vector<std::string> Transactions() const {
        return fakes_->consoles->log.callsStartingWith("newOperation");
    }

    std::shared_ptr<TestSources> sources_;
    std::shared_ptr<TestMediator> made_;
};

TEST_F(ChartConsolesTest, ValuesForConsoleKeys) {
    host::Location fix;
    fix.speedMps = 3.5;
    fix.courseDeg = -1.0;
    fakes_->gps->location = fix;
    chart_->speedLimitDidChange(OrviSpeedLimit{5, "Harbour"});
    using V = brisel::ChartViewController::ConsoleValue;
    // The speed is passed on as the location holds it, 3.5 metres a second, with no conversion to
    // a display unit.
    EXPECT_EQ(chart_->getValueForKey("currentVelocity"), V(3.5));
    // The course is served even when it is not valid.
    EXPECT_EQ(chart_->getValueForKey("currentHeading"), V(-1.0));
    EXPECT_EQ(chart_->getValueForKey("speedLimit"), V(OrviSpeedLimit{5, "Harbour"}));
    // A key the chart does not serve gives the empty alternative of the variant, not a zero, so a
    // console can tell "no value" from a real 0.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(chart_->getValueForKey("currentDepth")));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(chart_->getValueForKey("")));
}

// Transaction 9 adds the track console's bit only while a track is recording or paused, and 10
// adds the route console's bit only while a route is navigated or edited. The other rows must
// change nothing.
TEST_F(ChartConsolesTest, TrackAndRouteSelectedMarkTheirConsole) {
    using namespace brisel;
    struct Case {
        std::int64_t transaction;
        StatusMask before;
        StatusMask added;
    };
    const Case cases[] = {
        {9, kStatusTrackRecording, kStatusTrackConsole},
        {9, kStatusTrackPaused, kStatusTrackConsole},
        {9, 0, 0},
        {10, kStatusRouteNavigation, kStatusRouteConsole},
        {10, kStatusRouteEditing, kStatusRouteConsole},
        {10, 0, 0},
        {3, kStatusTrackRecording, 0},
    };
    for (const Case& c : cases) {
        Status(c.before);
        // The status is read back from the application and not taken from the case, so the
        // comparison starts from what was really set.
        const StatusMask before = ApplicationStatus::defaultInstance().currentStatus();
        host::Notification note{"ConsoleViewDidChangeNotification", nullptr, {}};
        note.userInfo.setInt("kConsoleNewTransaction", c.transaction);
        chart_->consoleViewChanged(note);
        const StatusMask now = ApplicationStatus::defaultInstance().currentStatus();
        EXPECT_EQ(now & c.added, c.added) << c.transaction << " " << c.before;
        // Checking the added bits against 0 would pass whatever happened, so these rows compare
        // the whole status before and after.
        if (c.added == 0) {
            EXPECT_EQ(now, before) << c.transaction << " " << c.before;
        }
    }
}

TEST_F(ChartConsolesTest, ShowExternalSourceByScreenStateAndSource) {
    using namespace brisel;
    struct Case {
        const char* name;
        StatusMask status;
        int source;
        bool depthDevice;
        // Stands for a pending request to show the sonar. With a Wi-Fi sonar and a free screen,
        // true opens the graph, while false only sends the preview transaction to the consoles.
        bool shouldShowSonar;
        bool opensSonar;
        bool preview;
    };
    const Case cases[] = {
        {"sonar opens its graph", 0, ExternalSourceManager::kWifiSonar, false, true, true, false},
        {"no sonar request: preview", 0, ExternalSourceManager::kWifiSonar, false, false, false,
         true},
        {"a depth device never opens the graph", 0, ExternalSourceManager::kDepthDevice, true, true,
         false, true},
        {"map options", kStatusMapOptions, ExternalSourceManager::kWifiSonar, false, true, false,
         false},
        {"playback", kStatusPlayBack, ExternalSourceManager::kWifiSonar, false, true, false, false},
        {"download square", kStatusDownloadSquare, ExternalSourceManager::kWifiSonar, false, true,
         false, false},
        {"graph already shown", kStatusSonarGraph, ExternalSourceManager::kWifiSonar, false, true,
         false, false},
        {"search on a phone", kStatusSearch, ExternalSourceManager::kWifiSonar, false, true, false,
         false},
        {"no source: nothing", 0, ExternalSourceManager::kNoSource, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The screen reacts to status changes too: no source while it changes.
        sources_->status = ExternalSourceManager::kNoSource;
        sources_->validDepth = false;
        // The request is withdrawn before the status changes and set again only once the source is
        // in place, so the case's own call is the first that could open the graph.
        chart_->setShouldShowSonarGraph(false);
        Status(c.status);
        fakes_->consoles->log.clear();
        sources_->status = c.source;
        sources_->validDepth = true;
        sources_->depthDevice = c.depthDevice;
        sources_->wifiSonar = c.source == ExternalSourceManager::kWifiSonar;
        chart_->setShouldShowSonarGraph(c.shouldShowSonar);
        EXPECT_EQ(chart_->showExternalSource(), c.opensSonar);
        // The bit is on either because this call opened the graph or because the case began with
        // it on, as in "graph already shown", where the call itself returns false.
        EXPECT_EQ(ApplicationStatus::defaultInstance().isStatusEnabled(kStatusSonarGraph),
                  c.opensSonar || (c.status & kStatusSonarGraph) != 0);
        EXPECT_EQ(Transactions(), c.preview ? std::vector<std::string>{"newOperation(11)"}
                                            : std::vector<std::string>{});
        if (c.opensSonar) {
            // Opening the graph uses up the request, so a later call does not open it again by
            // itself.
            EXPECT_FALSE(chart_->shouldShowSonarGraph());
        }
    }
}

TEST_F(ChartConsolesTest, ValidDepthSubscribesTheConsolesAndLostSourceStopsThem) {
    sources_->status = ExternalSourceManager::kDepthDevice;
    sources_->validDepth = true;
    sources_->depthDevice = true;
    host::Notification valid{"externalSourceHasValidDepth", nullptr, {}};
    valid.userInfo.setInt("sourceConnected", ExternalSourceManager::kDepthDevice);
    // Posted and not called directly, so the chart's subscription to the notification is tested as
    // well. It must subscribe the consoles to the depth key, send operation 11 and open the
    // console.
    host::NotificationCenter::defaultCenter().post(valid);
    ASSERT_FALSE(fakes_->consoles->subscriptions().empty());
    EXPECT_EQ(fakes_->consoles->subscriptions().back().keys,
              std::vector<std::string>{"currentDepth"});
    EXPECT_EQ(Transactions(), std::vector<std::string>{"newOperation(11)"});
    EXPECT_FALSE(fakes_->consoles->isConsoleClosed());

    fakes_->consoles->log.clear();
    // The manager has to report no source before the loss is posted, because what is left decides
    // the reaction; here operation 12 goes out.
    sources_->status = ExternalSourceManager::kNoSource;
    host::Notification lost{"externalSourceDidDisconnect", nullptr, {}};
    lost.userInfo.setInt("sourceConnected", ExternalSourceManager::kDepthDevice);
    host::NotificationCenter::defaultCenter().post(lost);
    EXPECT_EQ(Transactions(), std::vector<std::string>{"newOperation(12)"});
}

TEST_F(ChartConsolesTest, FirstConnectionIsRememberedOnce) {
    EXPECT_FALSE(defaults_->Bool("sonarAlreadyConnected"));
    host::NotificationCenter::defaultCenter().post("externalSourceDidConnect");
    EXPECT_TRUE(defaults_->Bool("sonarAlreadyConnected"));
    // Written to the file at once, and not again once it is there.
    host::SettingsStore reread((folder_.path() / "defaults.plist").string());
    EXPECT_TRUE(reread.Bool("sonarAlreadyConnected"));
    // Removing the file makes a second write visible: if the chart stored the value again on the
    // next connection, the file would be back.
    std::filesystem::remove(folder_.path() / "defaults.plist");
    host::NotificationCenter::defaultCenter().post("externalSourceDidConnect");
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "defaults.plist"));
}

// One row has everything in place and the others change a condition. Reduced accuracy, value 1,
// blocks the start only when the position comes from the device's own GPS; with an external one
// the flow still starts.
TEST_F(ChartConsolesTest, TideCorrectionStartsOnlyWithItsPreconditions) {
    struct Case {
        const char* name;
        bool waterSwitch;
        bool lsd;
        int source;
        int accuracy;
        bool internal;
        bool starts;
    };
    const Case cases[] = {
        {"all there", true, true, ExternalSourceManager::kWifiSonar, 0, true, true},
        {"reduced accuracy, external GPS", true, true, ExternalSourceManager::kWifiSonar, 1, false,
         true},
        {"reduced accuracy, own GPS", true, true, ExternalSourceManager::kWifiSonar, 1, true,
         false},
        {"switch off", false, true, ExternalSourceManager::kWifiSonar, 0, true, false},
        {"live depth off", true, false, ExternalSourceManager::kWifiSonar, 0, true, false},
        {"no source", true, true, ExternalSourceManager::kNoSource, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both the fixture's pointer and the chart's flow from the previous case are dropped, so a
        // mediator found below was made by this case.
        made_.reset();
        chart_->tideCorrectionStopped();
        host::SettingsStore::Standard().SetBool("waterLevelCorrectionStatus", c.waterSwitch);
        Quenmar::setParameterValue(host::SettingValue::Bool(c.lsd), "lsdUpdatingEnable");
        sources_->status = c.source;
        fakes_->gps->accuracy = c.accuracy;
        fakes_->gps->internalSource = c.internal;
        // The question and the start must agree: a chart that says no must not make a mediator
        // when it is told to start anyway.
        EXPECT_EQ(chart_->canStartTideCorrection(), c.starts);
        chart_->startTideCorrection();
        EXPECT_EQ(made_ != nullptr, c.starts);
        if (made_) {
            EXPECT_TRUE(made_->started());
            EXPECT_EQ(made_->delegate().get(), chart_.get());
            // The flow draws on the overlay the chart owns, so both have to point to the same
            // object for its stations to appear on this chart.
            EXPECT_EQ(made_->poiOverlayController(), chart_->tideCorrectionOverlayController());
        }
    }
    // The switch turned off stops the running flow, restoring live depth as told.
    ASSERT_NO_FATAL_FAILURE(StartTideCorrectionWithTheSonar());
    host::SettingsStore::Standard().SetBool("waterLevelCorrectionStatus", false);
    host::Notification off{"tideCorrectionSwitchUpdated", nullptr, {}};
    // The switch's value in the notification is passed on as the restore argument, so false here
    // gives one recorded stop with false.
    off.userInfo.set("chartUpdatesSwitch", false);
    chart_->tideCorrectionSwitchUpdated(off);
    EXPECT_EQ(made_->restores, std::vector<bool>{false});
    EXPECT_TRUE(chart_->shouldShowSonarGraph());
    // A source lost stops it with "not completed" as the live depth value.
    made_->restores.clear();
    // The test mediator is not completed, so the value passed on is true; a completed correction
    // would give false.
    chart_->stopTideCorrection();
    EXPECT_EQ(made_->restores, std::vector<bool>{true});
    // Reports to the chart that the flow has ended, and the chart lets go of the mediator. The
    // fixture still holds it, so the check is on the chart's own pointer.
    chart_->tideCorrectionStopped();
    EXPECT_FALSE(chart_->tideCorrectionMediator());
}

// The flow offers its stations on the chart's tide-correction overlay: a
// tapped station reaches the flow, and once the flow has stopped the overlay
// tells no one.
TEST_F(ChartConsolesTest, AStationTappedOnTheTideOverlayReachesTheFlow) {
    ASSERT_NO_FATAL_FAILURE(StartTideCorrectionWithTheSonar());
    const auto& overlay = chart_->tideCorrectionOverlayController();
    ASSERT_TRUE(overlay);
    // The overlay holds a plain pointer to the flow, so it has to be cleared when the flow stops,
    // as checked at the end of this test.
    EXPECT_EQ(overlay->delegate, made_.get());
    // The flow shows a station at the middle of the chart; the user taps it.
    CenterAt({1000000, 6000000}, 20);
    auto station = std::make_shared<OrviItem>();
    station->itemName = "Harbour tide gauge";
    // The position is worked back from the middle of the screen under the current map view, so the
    // map has to be centred before this line.
    station->geoPoint = GeoAt({chart_test::kScreenW / 2, chart_test::kScreenH / 2});
    station->iconImage = host::Image::filled(20, 20, host::Color::rgba(0, 0, 1));
    overlay->showItems({station});
    Wait(1);
    ASSERT_EQ(overlay->itemViewArray().size(), 1U);
    const auto& pin = overlay->itemViewArray().front();
    // Taps the centre of the pin through the window, so the touch takes the whole path from hit
    // testing to the overlay and on to the flow.
    driver_->tap(pin->convertPointTo(pin->bounds().center(), window_.get()));
    Wait(1);
    EXPECT_EQ(made_->selectedTideStation(), station);
    chart_->tideCorrectionStopped();
    EXPECT_EQ(overlay->delegate, nullptr);
    // The station is still on the overlay after the flow has ended, so the test removes it itself.
    overlay->removeItemsFromOverlayView();
}

}  // namespace
