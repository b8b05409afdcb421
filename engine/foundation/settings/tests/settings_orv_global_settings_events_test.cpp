/*
 * Checks the events that the process-wide settings send on the shared bus, and what the setters do
 * with the answers. A log subscribes to the events and turns each one into a line of text; a test
 * calls a setter and compares the lines written since the last look. The handlers run inside the
 * setter, so they can also answer through pointers carried by the event, and the setter's result
 * depends on that answer. The last test swaps the question round and checks when a real subsystem
 * listens at all.
 */
#include "engine/foundation/settings/orv_global_settings_events.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/community/poi/orv_harborlore_community.h"
#include "engine/foundation/bus/orv_subscriber.h"
#include "engine/foundation/bus/orvi_bus.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/foundation/settings/tests/settings_test_util.h"
#include "engine/foundation/tests/support/orv_global_settings_testing.h"
#include "engine/foundation/text/orv_localized_table.h"

using namespace Orvane;
using orv_bus::Detail::OrvSubscriber;
using Log = std::vector<std::string>;

namespace {

using settings_test::Settings;

// Gives the code as text, ready to be joined to the log's lines. It is looked up in the table, so
// the tests fix no numbers of their own.
std::string Code(const char* language) {
    return std::to_string(OrvLocalizedTable::LanguageCodeFromString(UNI::String(language)));
}

// Writes every settings event it hears, in order, as one line each. The
// events arrive on the setter's thread before it returns, so no waiting.
class EventLog {
public:
    // The handlers capture this, so a log has to stay where it was built. The subscriber sits
    // behind a pointer so that TearDown can end it while the lines remain readable.
    EventLog() : mSubscriber(std::make_unique<OrvSubscriber>(*OrviBus::GetSharedBus())) {
        auto& s = *mSubscriber;
        s.subscribe<OrvLanguageScriptEvent>([this](const OrvLanguageScriptEvent& e) {
            mLines.push_back("script " + std::to_string(e.languageCode));
            // The event may carry no slot for an answer, and calling an empty std::function would
            // throw, so both are tested first. Only false is ever written: a script that is not
            // refused leaves the slot as the sender or another subscriber set it.
            if (e.accepted != nullptr && refuseScript && refuseScript(e.languageCode)) {
                *e.accepted = false;
            }
        });
        s.subscribe<OrvLanguageChangedEvent>([this](const OrvLanguageChangedEvent& e) {
            mLines.push_back("language " + std::to_string(e.languageCode));
        });
        s.subscribe<OrvDepthUnitEvent>([this](const OrvDepthUnitEvent& e) {
            mLines.push_back("depth " + std::to_string(static_cast<int>(e.unit)));
        });
        s.subscribe<OrvDistanceUnitChangedEvent>([this](const OrvDistanceUnitChangedEvent& e) {
            mLines.push_back("distance " + std::to_string(static_cast<int>(e.unit)));
        });
        s.subscribe<OrvResourceFolderEvent>([this](const OrvResourceFolderEvent& e) {
            // The quotes make an empty folder visible in the line, as in "resources '' 0".
            mLines.push_back("resources '" + std::string(e.folder.cString()) + "' " +
                             std::to_string(e.content));
        });
        s.subscribe<OrvEmbeddedDataSetEvent>([this](const OrvEmbeddedDataSetEvent& e) {
            mLines.push_back("data '" + std::string(e.previous.cString()) + "' -> '" +
                             std::string(e.folder.cString()) + "' marine '" +
                             std::string(e.marineFolder.cString()) + "'");
            // Writes the answer in both cases, true as well as false, so the setter's result
            // follows installCoverage whatever the slot held before.
            if (e.coverageInstalled != nullptr) *e.coverageInstalled = installCoverage;
        });
        s.subscribe<OrvEmbeddedDataUnloadedEvent>([this](const OrvEmbeddedDataUnloadedEvent& e) {
            mLines.push_back("unload '" + std::string(e.previous.cString()) + "'");
        });
    }

    // The lines since the last call.
    Log Take() { return std::exchange(mLines, {}); }
    // Unsubscribes every handler; returns once none runs.
    void TearDown() { mSubscriber.reset(); }

    // Asked with the language code of each script event; true refuses it. While it is empty, no
    // script is refused.
    std::function<bool(int)> refuseScript;
    bool installCoverage = false;

private:
    Log mLines;
    // Declared last and so destroyed first: no handler can run once the lines and the refusal
    // function it uses are gone.
    std::unique_ptr<OrvSubscriber> mSubscriber;
};

// No subsystem follows the settings in this program unless a test powers it
// up: each test sees its own subscriber only.
class OrvGlobalSettingsEventsTest : public ::testing::Test {
protected:
    // The log has listened since the fixture was built, so the lines caused by the reset and the
    // two setters are thrown away. The units are set to known values that differ from what the
    // first cases choose.
    void SetUp() override {
        ResetGlobalSettingsForTests();
        Settings().SetDepthUnit(DepthUnit::Meters);
        Settings().SetDistanceUnit(DistanceUnit::NauticalMiles);
        log.Take();
    }
    void TearDown() override { ResetGlobalSettingsForTests(); }

    EventLog log;
};

// The cases run in order and each builds on the state left by the one before: "unchanged" repeats
// the value just set, and the second data folder reports the first as the previous one. Moving or
// removing a case changes what later ones expect.
TEST_F(OrvGlobalSettingsEventsTest, EachChange_ReachesASubscriberBeforeTheSetterReturns) {
    struct Case {
        const char* what;
        std::function<void()> set;
        Log expected;
    };
    // Depth is sent again even if unchanged, while distance and language are sent only on a
    // change. A folder is normalised before it goes out: in "/app\res//data" the backslash turns,
    // the double slash shrinks and a slash is added at the end, giving "/app/res/data/". The
    // marine folder is the data folder plus "VMH/". Unloading with nothing loaded still sends an
    // event, with an empty previous folder.
    const Case kCases[] = {
        {"depth unit changed", [] { Settings().SetDepthUnit(DepthUnit::Feet); }, {"depth 2"}},
        {"depth unit unchanged still goes out",
         [] { Settings().SetDepthUnit(DepthUnit::Feet); },
         {"depth 2"}},
        {"distance unit changed",
         [] { Settings().SetDistanceUnit(DistanceUnit::Kilometers); },
         {"distance 1"}},
        {"distance unit unchanged",
         [] { Settings().SetDistanceUnit(DistanceUnit::Kilometers); },
         {}},
        {"a setting nobody follows", [] { Settings().SetSpeedUnit(SpeedUnit::MilesPerHour); }, {}},
        {"language",
         [] { Settings().SetLanguage(UNI::String("FR")); },
         {"script " + Code("FR"), "language " + Code("FR")}},
        {"same language", [] { Settings().SetLanguage(UNI::String("FR")); }, {}},
        {"resource folder, normalised",
         [] { Settings().SetResourcePath(UNI::String("/app\\res//data"), 3); },
         {"resources '/app/res/data/' 3"}},
        {"empty resource folder refused", [] { Settings().SetResourcePath(UNI::String(), 3); }, {}},
        {"resource folder reset", [] { Settings().ResetResourcePath(); }, {"resources '' 0"}},
        {"first data folder",
         [] { Settings().SetEmbeddedDataPath(UNI::String("/app/one")); },
         {"data '' -> '/app/one/' marine '/app/one/VMH/'"}},
        {"next data folder",
         [] { Settings().SetEmbeddedDataPath(UNI::String("/app/two/")); },
         {"data '/app/one/' -> '/app/two/' marine '/app/two/VMH/'"}},
        {"empty data folder refused", [] { Settings().SetEmbeddedDataPath(UNI::String()); }, {}},
        {"data folder unloaded",
         [] { Settings().UnloadEmbeddedDataPath(); },
         {"unload '/app/two/'"}},
        {"nothing to unload", [] { Settings().UnloadEmbeddedDataPath(); }, {"unload ''"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        c.set();
        EXPECT_EQ(log.Take(), c.expected);
    }
}

// The setters do not need a listener: the values are stored although nobody hears of them.
TEST_F(OrvGlobalSettingsEventsTest, TornDownSubscriber_GetsNothing) {
    log.TearDown();
    Settings().SetDepthUnit(DepthUnit::Fathoms);
    Settings().SetLanguage(UNI::String("DE"));
    Settings().SetEmbeddedDataPath(UNI::String("/app/data"));
    EXPECT_TRUE(log.Take().empty());
    // The settings themselves still changed.
    EXPECT_EQ(Settings().GetDepthUnit(), DepthUnit::Fathoms);
    EXPECT_EQ(std::string(Settings().GetLanguage().cString()), "DE");
}

TEST_F(OrvGlobalSettingsEventsTest, RefusedScript_FallsBackToEnglish) {
    // Code returns text, so it is turned back into a number to compare with the event's code.
    log.refuseScript = [](int code) { return code == std::stoi(Code("RU")); };
    EXPECT_FALSE(Settings().SetLanguage(UNI::String("RU")));
    // The script of RU is offered and refused, then that of EN is offered and taken, and only then
    // is the language announced. No line announces RU, so a subscriber never hears of a language
    // whose script was refused.
    EXPECT_EQ(log.Take(),
              (Log{"script " + Code("RU"), "script " + Code("EN"), "language " + Code("EN")}));
    EXPECT_EQ(std::string(Settings().GetLanguage().cString()), "EN");

    // Nobody refusing the script takes the language.
    log.refuseScript = nullptr;
    EXPECT_TRUE(Settings().SetLanguage(UNI::String("RU")));
    EXPECT_EQ(std::string(Settings().GetLanguage().cString()), "RU");
}

// The setter returns what the subscriber wrote into the event's coverage slot: true for the first
// call, false for the second.
TEST_F(OrvGlobalSettingsEventsTest, CoverageResult_IsTheTileRegistrysAnswer) {
    log.installCoverage = true;
    EXPECT_TRUE(Settings().SetEmbeddedDataPath(UNI::String("/app/data")));
    log.installCoverage = false;
    EXPECT_FALSE(Settings().SetEmbeddedDataPath(UNI::String("/app/data")));
    // With no tile registry listening the coverage is not installed.
    log.TearDown();
    EXPECT_FALSE(Settings().SetEmbeddedDataPath(UNI::String("/app/other")));
    // The false result concerns the coverage alone. The folder is still stored, with its closing
    // slash added.
    EXPECT_EQ(std::string(Settings().GetEmbeddedDataPath().cString()), "/app/other/");
}

// A subsystem's power-up is counted: it follows the settings until its last
// power-down, and hears nothing after it.
TEST_F(OrvGlobalSettingsEventsTest, PoweredDownSubsystem_HearsNothing) {
    // Power-ups and power-downs are made at the start of the step and add to those of earlier
    // steps; follows is the state expected after them.
    struct Step {
        const char* what;
        int powerUps;
        int powerDowns;
        bool follows;
    };
    // The count runs 0, 2, 1, 0, 0, 1, 0. The unmatched power-down has to leave it at 0: if it
    // went to -1, the single power-up after it would only reach 0 and the subsystem would not
    // follow.
    const Step kSteps[] = {
        {"never powered up", 0, 0, false},
        {"powered up twice", 2, 0, true},
        {"one power-down left", 0, 1, true},
        {"last power-down", 0, 1, false},
        {"unmatched power-down does nothing", 0, 1, false},
        {"powered up again", 1, 0, true},
        {"down again", 0, 1, false},
    };
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.what);
        for (int i = 0; i < step.powerUps; ++i) HarborloreCommunity::PowerUp();
        for (int i = 0; i < step.powerDowns; ++i) HarborloreCommunity::PowerDown();
        // Cleared after the power changes, so that only the setter below can add to the count of
        // calls.
        HarborloreCommunity::ClearCallsForTests();
        // The same value serves in every step because a depth unit goes out even when it has not
        // changed.
        Settings().SetDepthUnit(DepthUnit::Feet);
        const auto calls = HarborloreCommunity::GetUnitCallsForTests();
        EXPECT_EQ(calls.depthUnitCalls, step.follows ? 1 : 0);
        // Other subscribers hear the change either way.
        EXPECT_EQ(log.Take(), Log{"depth 2"});
    }
}

}  // namespace
