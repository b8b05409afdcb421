/*
 * Checks the settings facade from three sides: the values it writes into the process-wide
 * settings, the change masks it sends on the bus, and the key file it saves and restores. Most
 * tests act through the controller, read the result from the settings or from disk, and compare
 * the masks that the fixture's subscriber has gathered. Delivery is asynchronous, so masks are
 * read through Drain, which sends a marker behind them and waits until it comes back. A second
 * fixture adds an existing key file in a folder of its own and makes saves fail, to show that the
 * old file survives.
 */
#include "engine/foundation/settings/global_settings.h"

#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "engine/community/poi/orv_harborlore_community.h"
#include "engine/foundation/bus/orv_event_bus.h"
#include "engine/foundation/bus/orv_publisher.h"
#include "engine/foundation/bus/orv_subscriber.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/foundation/settings/tests/settings_test_followers.h"
#include "engine/foundation/settings/tests/settings_test_fonts.h"
#include "engine/foundation/settings/tests/settings_test_util.h"
#include "engine/foundation/tests/support/global_settings_testing.h"
#include "engine/foundation/tests/support/orv_global_settings_testing.h"
#include "tests/support/temp_dir.h"

using namespace Orvane;
using orv_bus::Detail::OrvEventBus;
using orv_bus::Detail::OrvPublisher;
using orv_bus::Detail::OrvSubscriber;
using Changed = GlobalSettingsChangedEvent;
using Masks = std::vector<uint32_t>;

namespace {

using settings_test::Settings;

// Sent behind the events under test on the same queue: once it arrives,
// everything queued before it has been delivered.
struct FlushMarker {
    // Number of the Drain call that sent the marker. Counting starts at 1, so the initial flushed
    // value of 0 matches no marker.
    int id = 0;
};

// Binary mode keeps the bytes as stored, so the comparisons are exact. A file that cannot be
// opened reads as an empty string, which then fails the caller's comparison instead of throwing.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream is a temporary that closes at the end of the statement, so the text has left its
// buffer before the caller reads or restores the file.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Directory order is unspecified: a caller that expects more than one name has to sort the result
// first. Subfolders are listed by name and not entered.
std::vector<std::string> Entries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

UNI::String HostPath(const std::filesystem::path& path) { return UNI::String(path.string()); }

class GlobalSettingsTest : public ::testing::Test {
protected:
    // The controller is built last, after the subscription, so that an event sent by its
    // constructor would show up in the first Drain.
    void SetUp() override {
        // The settings instance lives for the whole process: each test starts
        // from the constructed state, whatever an earlier test left in it.
        Orvane::ResetGlobalSettingsForTests();
        // Masks are appended, not ORed together, so a test can tell one event with two bits from
        // two events with one bit each.
        subscriber.subscribe<Changed>([this](const Changed& event) {
            std::lock_guard<std::mutex> guard(mutex);
            masks.push_back(event.mask);
        });
        // The id is written under the mutex that Drain waits with, so a marker cannot slip in
        // unnoticed between Drain's check and its sleep.
        subscriber.subscribe<FlushMarker>([this](const FlushMarker& marker) {
            std::lock_guard<std::mutex> guard(mutex);
            flushed = marker.id;
            arrived.notify_all();
        });
        controller = std::make_unique<GlobalSettings>(bus.get());
    }

    // The masks of every event delivered since the last call.
    Masks Drain() {
        // Each call gets a new id and waits for exactly that one. If an earlier Drain timed out,
        // its late marker sets flushed to the old number and does not end this wait.
        const int id = ++lastMarker;
        markers.send(FlushMarker{id});
        std::unique_lock<std::mutex> guard(mutex);
        // The predicate is tested before sleeping and after each wake-up, so a marker that has
        // already arrived returns at once and a spurious wake-up does not end the wait.
        const bool done =
            arrived.wait_for(guard, std::chrono::seconds(10), [&] { return flushed == id; });
        EXPECT_TRUE(done) << "the dispatcher did not deliver within the time-out";
        // The lock is still held here. The list is left empty for the next call, and after a
        // time-out the masks that did arrive are still returned.
        return std::exchange(masks, {});
    }

    // Every setting that the key file holds, saved flags included.
    std::string Snapshot() {
        // Goes through the real save, so two equal snapshots mean that no saved member changed.
        // The same file is overwritten on each call.
        const auto path = dir / "snapshot.json";
        EXPECT_TRUE(controller->SaveGlobalSettings(HostPath(path)));
        return ReadFile(path);
    }

    // Returns the controller's own verdict on the text, so callers can expect success or refusal.
    bool Restore(const std::string& text) {
        const auto path = dir / "restore.json";
        WriteFile(path, text);
        return controller->RestoreGlobalSettings(HostPath(path));
    }

    // Declared first, so it is built before the other members and destroyed after them.
    SettingsFollowersUp followers;
    // Declared so that the subscriber goes (waiting for running handlers)
    // before the state its handlers write, and the bus last.
    std::unique_ptr<OrvEventBus> bus = orv_bus::Detail::MakeOrvEventBus();
    std::mutex mutex;
    std::condition_variable arrived;
    Masks masks;
    int flushed = 0;
    // Touched only by Drain on the test's thread and so needs no lock, unlike flushed and masks,
    // which the handlers write.
    int lastMarker = 0;
    OrvSubscriber subscriber{*bus};
    // Sends to the shared queue because a marker on another queue could overtake the masks and end
    // Drain too early.
    OrvPublisher markers{*bus, orv_bus::Detail::kSharedQueue};
    testsupport::TempDir dir;
    // Declared last and so destroyed first, while the bus it was given as a raw pointer is still
    // alive.
    std::unique_ptr<GlobalSettings> controller;
};

// The settings are first moved away from the defaults with no controller alive, so a constructor
// that left one of them alone would fail here. The final Drain covers everything since SetUp: both
// constructions and the direct writes between them send no event on this bus.
TEST_F(GlobalSettingsTest, Construction_PutsTheFacadeDefaultsWithoutEvents) {
    controller.reset();
    Settings().SetDisplayMode(DisplayMode::Night);
    Settings().SetDepthUnit(DepthUnit::Feet);
    Settings().SetDistanceUnit(DistanceUnit::NauticalMiles);
    Settings().SetSpeedUnit(SpeedUnit::MilesPerHour);
    Settings().SetLanguage(UNI::String("FR"));
    Settings().SetUgcMode(UgcMode::On);
    // Forgets calls caused by the direct writes above, so that the units checked below come from
    // the construction.
    HarborloreCommunity::ClearCallsForTests();

    controller = std::make_unique<GlobalSettings>(bus.get());
    EXPECT_EQ(Settings().GetDisplayMode(), DisplayMode::Day);
    EXPECT_EQ(Settings().GetDepthUnit(), DepthUnit::Meters);
    EXPECT_EQ(Settings().GetDistanceUnit(), DistanceUnit::Kilometers);
    EXPECT_EQ(Settings().GetSpeedUnit(), SpeedUnit::Knots);
    EXPECT_EQ(controller->GetLanguage(), "EN");
    EXPECT_EQ(Settings().GetUgcMode(), UgcMode::Off);
    const auto community = HarborloreCommunity::GetUnitCallsForTests();
    EXPECT_EQ(community.lastDepthUnit, DepthUnit::Meters);
    // With kilometres set, the community is expected to have received 2, which is not the
    // enumerator's own value of 1.
    EXPECT_EQ(community.distanceSetting, 2);
    EXPECT_TRUE(Drain().empty());
}

// Each setter is called with its first value, then twice with its second. For depth that is
// metres, feet, feet: the first call with feet returns true, the repeat returns false, and one
// mask holding only kDepthUnit arrives.
TEST_F(GlobalSettingsTest, EachSetter_AnnouncesOnlyAnEffectiveChangeWithItsBit) {
    struct Case {
        const char* name;
        // Picks between two values that have to differ, or the second call would be no change. The
        // lambdas capture nothing and so convert to a plain function pointer.
        bool (*set)(GlobalSettings&, bool second);
        uint32_t bit;
    };
    const Case kCases[] = {
        {"depth",
         [](GlobalSettings& c, bool b) {
             return c.SetDepthUnit(b ? DepthUnit::Feet : DepthUnit::Meters);
         },
         Changed::kDepthUnit},
        {"speed",
         [](GlobalSettings& c, bool b) {
             return c.SetSpeedUnit(b ? SpeedUnit::MilesPerHour : SpeedUnit::Knots);
         },
         Changed::kSpeedUnit},
        {"distance",
         [](GlobalSettings& c, bool b) {
             return c.SetDistanceUnit(b ? DistanceUnit::StatuteMiles : DistanceUnit::Kilometers);
         },
         Changed::kDistanceUnit},
        {"wind",
         [](GlobalSettings& c, bool b) {
             return c.SetWindSpeedUnit(b ? SpeedUnit::KilometersPerHour : SpeedUnit::Knots);
         },
         Changed::kWindSpeedUnit},
        {"temperature",
         [](GlobalSettings& c, bool b) {
             return c.SetTemperatureUnit(b ? TemperatureUnit::Fahrenheit
                                           : TemperatureUnit::Celsius);
         },
         Changed::kTemperatureUnit},
        {"display",
         [](GlobalSettings& c, bool b) {
             return c.SetDisplayMode(b ? DisplayMode::Night : DisplayMode::Day);
         },
         Changed::kDisplayMode},
        {"consumption",
         [](GlobalSettings& c, bool b) {
             return c.SetConsumptionUnit(b ? ConsumptionUnit::GallonsPerHour
                                           : ConsumptionUnit::LitersPerHour);
         },
         Changed::kConsumptionUnit},
        {"ais", [](GlobalSettings& c, bool b) { return c.SetAisMode(b); }, Changed::kAisMode},
        {"ugc", [](GlobalSettings& c, bool b) { return c.SetUgcMode(b); }, Changed::kUgcMode},
        {"hlc", [](GlobalSettings& c, bool b) { return c.SetHlcMode(b); }, Changed::kHlcMode},
        {"language", [](GlobalSettings& c, bool b) { return c.SetLanguage(b ? "DE" : "EN"); },
         Changed::kLanguage},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The result is ignored because the setting may already hold this value. Drain then throws
        // away the event, if there was one.
        c.set(*controller, false);
        Drain();
        EXPECT_TRUE(c.set(*controller, true));
        EXPECT_FALSE(c.set(*controller, true));
        // The braces make a list with one element, the bit itself. A second event from the
        // repeated call would make the delivered list longer and fail the comparison.
        EXPECT_EQ(Drain(), Masks{c.bit});
    }
}

// Speed and wind speed share one enum, so they get different values here: a getter that read the
// wrong one of the two would be caught.
TEST_F(GlobalSettingsTest, Getters_ReadTheSettings) {
    controller->SetDepthUnit(DepthUnit::Fathoms);
    controller->SetSpeedUnit(SpeedUnit::KilometersPerHour);
    controller->SetDistanceUnit(DistanceUnit::NauticalMiles);
    controller->SetWindSpeedUnit(SpeedUnit::MilesPerHour);
    controller->SetTemperatureUnit(TemperatureUnit::Fahrenheit);
    controller->SetDisplayMode(DisplayMode::S57);
    controller->SetConsumptionUnit(ConsumptionUnit::GallonsPerHour);
    controller->SetLanguage("IT");
    EXPECT_EQ(controller->GetDepthUnit(), DepthUnit::Fathoms);
    EXPECT_EQ(controller->GetSpeedUnit(), SpeedUnit::KilometersPerHour);
    EXPECT_EQ(controller->GetDistanceUnit(), DistanceUnit::NauticalMiles);
    EXPECT_EQ(controller->GetWindSpeedUnit(), SpeedUnit::MilesPerHour);
    EXPECT_EQ(controller->GetTemperatureUnit(), TemperatureUnit::Fahrenheit);
    EXPECT_EQ(controller->GetDisplayMode(), DisplayMode::S57);
    EXPECT_EQ(controller->GetConsumptionUnit(), ConsumptionUnit::GallonsPerHour);
    EXPECT_EQ(controller->GetLanguage(), "IT");
}

TEST_F(GlobalSettingsTest, Modes_AreOnOnlyWhenTheSettingHoldsOne) {
    // Switched off first so that the next call is a real change and has to return true.
    controller->SetAisMode(false);
    EXPECT_TRUE(controller->SetAisMode(true));
    EXPECT_EQ(Settings().GetAisMode(), AisMode::On);
    EXPECT_TRUE(controller->GetAisMode());
    // The casts go past the controller to store 2, -1 and 5, values that its bool setters are not
    // used to produce. A getter that tested for non-zero would report these modes as on.
    Settings().SetAisMode(static_cast<AisMode>(2));
    Settings().SetUgcMode(static_cast<UgcMode>(-1));
    Settings().SetHlcMode(static_cast<HLCMode>(5));
    EXPECT_FALSE(controller->GetAisMode());
    EXPECT_FALSE(controller->GetUgcMode());
    EXPECT_FALSE(controller->GetHlcMode());
}

// The same language is refused with one resource folder and accepted with the next, so the refusal
// depends on the installed resources and not on the code "RU". A refusal returns false, keeps the
// old language and sends nothing.
TEST_F(GlobalSettingsTest, LanguageWithoutFont_IsRefusedWithoutEvent) {
    SettingsResourceFolder noFonts(false, false);
    noFonts.Install();
    EXPECT_FALSE(controller->SetLanguage("RU"));
    EXPECT_EQ(controller->GetLanguage(), "EN");
    EXPECT_TRUE(Drain().empty());

    SettingsResourceFolder fonts(false, true);
    fonts.Install();
    EXPECT_TRUE(controller->SetLanguage("RU"));
    EXPECT_EQ(Drain(), Masks{Changed::kLanguage});
    controller->SetLanguage("EN");
}

// The mode is remembered while on, switched off, and then restored. The first restore is a change
// and returns true. The second finds the mode already on, returns false and adds no event.
TEST_F(GlobalSettingsTest, SaveAndRestoreMode_PutTheRememberedModeBack) {
    struct Case {
        const char* name;
        // Pointers to members let one loop run the same steps for both modes.
        bool (GlobalSettings::*set)(bool);
        bool (GlobalSettings::*get)() const;
        bool (GlobalSettings::*save)();
        bool (GlobalSettings::*restore)();
        uint32_t bit;
    };
    const Case kCases[] = {
        {"ugc", &GlobalSettings::SetUgcMode, &GlobalSettings::GetUgcMode,
         &GlobalSettings::SaveUgcMode, &GlobalSettings::RestoreUgcMode, Changed::kUgcMode},
        {"hlc", &GlobalSettings::SetHlcMode, &GlobalSettings::GetHlcMode,
         &GlobalSettings::SaveHlcMode, &GlobalSettings::RestoreHlcMode, Changed::kHlcMode},
    };
    GlobalSettings& c = *controller;
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.name);
        (c.*k.set)(true);
        EXPECT_TRUE((c.*k.save)());
        (c.*k.set)(false);
        // Drops the events of the preparing calls, so the comparison at the end sees only what the
        // two restores sent.
        Drain();
        EXPECT_TRUE((c.*k.restore)());
        EXPECT_TRUE((c.*k.get)());
        EXPECT_FALSE((c.*k.restore)());
        EXPECT_EQ(Drain(), Masks{k.bit});
    }
}

// Compares the whole file byte by byte: members in alphabetical order, an indent of three spaces,
// spaces around the colon and a newline at the end. A change in any of these fails here even if
// the JSON stays equivalent.
TEST_F(GlobalSettingsTest, Save_WritesTheStyledKeyFile) {
    controller->SetLanguage("FR");
    controller->SetDepthUnit(DepthUnit::Feet);
    controller->SetSpeedUnit(SpeedUnit::KilometersPerHour);
    controller->SetDistanceUnit(DistanceUnit::StatuteMiles);
    controller->SetTemperatureUnit(TemperatureUnit::Fahrenheit);
    controller->SetWindSpeedUnit(SpeedUnit::MilesPerHour);
    controller->SetDisplayMode(DisplayMode::Night);
    controller->SetAisMode(true);
    controller->SetUgcMode(true);
    // Saving remembers the mode as it stands at this moment, so it has to follow the setter.
    controller->SaveUgcMode();
    controller->SetHlcMode(false);
    controller->SaveHlcMode();

    const auto path = dir / "settings.json";
    ASSERT_TRUE(controller->SaveGlobalSettings(HostPath(path)));
    // Units and modes are written as numbers: feet gives 2 and Fahrenheit 1. Speed and wind speed
    // use one numbering, so kilometres per hour is 3 and miles per hour 2. The saved flags are
    // booleans apart from the modes: AIS is on with its flag false, as nothing here saved it,
    // while UGC is on with its flag true.
    EXPECT_EQ(ReadFile(path),
              "{\n"
              "   \"ais_mode\" : 1,\n"
              "   \"ais_mode_saved\" : false,\n"
              "   \"depth_unit\" : 2,\n"
              "   \"display_mode\" : 2,\n"
              "   \"distance_unit\" : 3,\n"
              "   \"hlc_mode\" : 0,\n"
              "   \"hlc_mode_saved\" : false,\n"
              "   \"language\" : \"FR\",\n"
              "   \"speed_unit\" : 3,\n"
              "   \"temperature_unit\" : 1,\n"
              "   \"ugc_mode\" : 1,\n"
              "   \"ugc_mode_saved\" : true,\n"
              "   \"wind_speed_unit\" : 2\n"
              "}\n");
    // The save leaves no helper file beside the target.
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"settings.json"});
    controller->SetLanguage("EN");
}

// Four settings differ from the file when it is restored, and one mask with four bits is expected.
// Four separate events would give a list of four masks and fail, so subscribers can count on a
// restore being announced as a whole.
TEST_F(GlobalSettingsTest, Restore_BringsBackWhatWasSavedWithOneEvent) {
    controller->SetLanguage("DE");
    controller->SetDepthUnit(DepthUnit::Fathoms);
    controller->SetWindSpeedUnit(SpeedUnit::KilometersPerHour);
    controller->SetHlcMode(true);
    const auto path = dir / "settings.json";
    ASSERT_TRUE(controller->SaveGlobalSettings(HostPath(path)));

    // Moves just the four saved values away again. The other members of the file match the current
    // settings and so must add no bit to the mask.
    controller->SetLanguage("EN");
    controller->SetDepthUnit(DepthUnit::Meters);
    controller->SetWindSpeedUnit(SpeedUnit::Knots);
    controller->SetHlcMode(false);
    Drain();

    EXPECT_TRUE(controller->RestoreGlobalSettings(HostPath(path)));
    EXPECT_EQ(controller->GetLanguage(), "DE");
    EXPECT_EQ(controller->GetDepthUnit(), DepthUnit::Fathoms);
    EXPECT_EQ(controller->GetWindSpeedUnit(), SpeedUnit::KilometersPerHour);
    EXPECT_TRUE(controller->GetHlcMode());
    EXPECT_EQ(Drain(), Masks{Changed::kLanguage | Changed::kDepthUnit | Changed::kWindSpeedUnit |
                             Changed::kHlcMode});
    controller->SetLanguage("EN");
}

TEST_F(GlobalSettingsTest, Restore_AppliesThePresentMembersByTheirRules) {
    struct Case {
        const char* name;
        const char* text;
        // Bits of the settings that the text really changes. A value equal to the current one adds
        // none.
        uint32_t mask;
    };
    // The controller's defaults: EN, metres, knots, kilometres, UGC off;
    // temperature Celsius, wind knots, day, AIS and HLC off are set below.
    const Case kCases[] = {
        {"saved flag wins over the stored mode", R"({"ugc_mode_saved": true, "ugc_mode": 0})",
         Changed::kUgcMode},
        {"wind speed only", R"({"wind_speed_unit": 3})", Changed::kWindSpeedUnit},
        {"nothing changes", R"({"depth_unit": 1, "language": "EN", "hlc_mode": 0})", 0},
        {"empty object", "{}", 0},
        {"language without font", R"({"language": "ZH"})", 0},
        {"comments and unknown members", "// saved by hand\n{\"other\": [1], \"ais_mode\": 1}",
         Changed::kAisMode},
    };
    SettingsResourceFolder noFonts(false, false);
    noFonts.Install();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Rebuilt for each case, so that what one case restored, such as UGC being on after the
        // first, does not leak into the next mask.
        controller = std::make_unique<GlobalSettings>(bus.get());
        Settings().SetTemperatureUnit(TemperatureUnit::Celsius);
        Settings().SetWindSpeedUnit(SpeedUnit::Knots);
        Settings().SetAisMode(AisMode::Off);
        Settings().SetHlcMode(HLCMode::Off);
        Drain();
        EXPECT_TRUE(Restore(c.text));
        // A successful restore sends exactly one event even if nothing changed: for a mask of 0
        // the expected list is {0}, not an empty list.
        EXPECT_EQ(Drain(), Masks{c.mask});
    }
    EXPECT_EQ(controller->GetLanguage(), "EN");
}

TEST_F(GlobalSettingsTest, Restore_RefusesABadFileWhole) {
    // Types are not converted: 2.0, "2" and true are no integers, and 1 is no boolean. Numbers are
    // tried just outside their range, such as 0 and 4 for the depth unit. 4294967298 is 2^32 + 2,
    // which would turn into the valid value 2 if it were cut to 32 bits before the range check.
    const char* const kBadFiles[] = {
        "",                    // not JSON
        "{\"depth_unit\": 2",  // cut short
        "[1, 2]",              // top level not an object
        "\"EN\"",
        "7",
        R"({"language": "DE", "depth_unit": "2"})",  // a good member does not get through
        R"({"depth_unit": 2.0})",
        R"({"depth_unit": 0})",
        R"({"depth_unit": 4})",
        R"({"speed_unit": 4})",
        R"({"distance_unit": 0})",
        R"({"temperature_unit": 3})",
        R"({"temperature_unit": 0})",
        R"({"wind_speed_unit": -1})",
        R"({"display_mode": 0})",
        R"({"display_mode": 4})",
        R"({"depth_unit": 4294967298})",
        R"({"ais_mode": 2})",
        R"({"ugc_mode": -1})",
        R"({"hlc_mode": true})",
        R"({"ugc_mode_saved": 1, "ugc_mode": 0})",
        R"({"ais_mode_saved": "yes"})",
        R"({"hlc_mode_saved": null})",
        R"({"language": 5})",
        R"({"language": ""})",
        R"({"language": "much too long"})",
        R"({"language": "E N"})",
        R"({"language": ["EN"]})",
    };
    // UGC starts off so that a text that wrongly got through, such as the one with a saved flag of
    // 1, would switch it on and show up in the snapshot.
    controller->SetUgcMode(false);
    const std::string before = Snapshot();
    Drain();
    for (const char* text : kBadFiles) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Restore(text));
        // Checked for each text, so one that was partly applied is named by the trace. Taking a
        // snapshot must itself send no event, or the Drain that follows would not be empty.
        EXPECT_EQ(Snapshot(), before);
        EXPECT_TRUE(Drain().empty());
    }
    EXPECT_FALSE(controller->RestoreGlobalSettings(HostPath(dir / "missing.json")));
    EXPECT_TRUE(Drain().empty());
}

// Starts each test with a key file already in place, in a folder that holds nothing else, so that
// a leftover temporary shows up in the folder's listing.
class GlobalSettingsSaveTest : public GlobalSettingsTest {
protected:
    void SetUp() override {
        GlobalSettingsTest::SetUp();
        // The mode is then set explicitly, as that of a new file depends on the umask. 0640
        // differs from the common 0644, so a file that merely got default permissions would be
        // noticed.
        WriteFile(target, kOldText);
        ::chmod(target.c_str(), 0640);
    }

    static constexpr uid_t kNobody = 65534;
    static constexpr const char* kOldText = "{ \"language\" : \"old\" }\n";
    const std::filesystem::path folder = dir / "keys";
    // Members are initialised in the order of their declaration, after the base class's dir. The
    // comma expression creates the folder before the path inside it is formed, so the folder
    // exists by the time SetUp writes the file.
    const std::filesystem::path target =
        (std::filesystem::create_directory(folder), folder / "settings.json");
};

TEST_F(GlobalSettingsSaveTest, Success_ReplacesTheFileAndKeepsItsPermissions) {
    EXPECT_TRUE(controller->SaveGlobalSettings(HostPath(target)));
    EXPECT_NE(ReadFile(target), kOldText);
    EXPECT_NE(ReadFile(target).find("\"language\" : \"EN\""), std::string::npos);
    // The keyword is needed because the function stat hides the type of the same name.
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // The mask strips the file type bits and leaves the nine permission bits.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(Entries(folder), std::vector<std::string>{"settings.json"});
}

// The old file must stay whole until the rename. A failure at the rename is the hardest case for
// tidying up, since by then a finished temporary exists and has to be removed.
TEST_F(GlobalSettingsSaveTest, FailureAtAnyStep_LeavesTheOldFileAndNoTemporary) {
    using Step = GlobalSettingsTestHooks::SaveStep;
    const Step kSteps[] = {Step::Open, Step::Write, Step::Sync, Step::Close, Step::Rename};
    for (const Step step : kSteps) {
        SCOPED_TRACE(static_cast<int>(step));
        GlobalSettingsTestHooks::FailNextSaveAt(step);
        EXPECT_FALSE(controller->SaveGlobalSettings(HostPath(target)));
        EXPECT_EQ(ReadFile(target), kOldText);
        EXPECT_EQ(Entries(folder), std::vector<std::string>{"settings.json"});
    }
    // The hook fails one save only.
    EXPECT_TRUE(controller->SaveGlobalSettings(HostPath(target)));
}

TEST_F(GlobalSettingsSaveTest, TargetThatCannotBeReplaced_FailsCleanly) {
    // A folder in the way: the rename fails.
    const auto blocked = folder / "blocked.json";
    // The folder in the way is not empty, so the check below also shows that its content survived.
    std::filesystem::create_directories(blocked / "inside");
    EXPECT_FALSE(controller->SaveGlobalSettings(HostPath(blocked)));
    EXPECT_TRUE(std::filesystem::is_directory(blocked / "inside"));
    // A folder that does not exist: the temporary cannot be made.
    EXPECT_FALSE(controller->SaveGlobalSettings(HostPath(folder / "none" / "settings.json")));
    std::vector<std::string> names = Entries(folder);
    std::sort(names.begin(), names.end());
    // Neither a temporary nor the folder "none" may appear: a save does not create missing
    // folders.
    EXPECT_EQ(names, (std::vector<std::string>{"blocked.json", "settings.json"}));
    EXPECT_EQ(ReadFile(target), kOldText);
}

// The target keeps its own mode of 0640, so it is the folder that stands in the way: without write
// permission there, no temporary can be made and no file renamed into place.
TEST_F(GlobalSettingsSaveTest, UnwritableFolder_FailsAndKeepsTheOldFile) {
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    // File-system credentials are per thread: a privileged run drops its
    // file-system user on a thread of its own, which loses the right to
    // write anywhere, and the rest of the program keeps its rights.
    bool probeWritten = true;
    // Starts as true, so a save that never ran cannot pass for one that was refused.
    bool saved = true;
    std::thread unprivileged([&] {
        if (::geteuid() == 0) ::setfsuid(kNobody);
        // Finds out whether the folder is really closed to this user. If the probe can be created,
        // a save would succeed as well and the test would prove nothing.
        probeWritten = std::ofstream(folder / "probe").is_open();
        if (!probeWritten) saved = controller->SaveGlobalSettings(HostPath(target));
    });
    // Joining first keeps the folder read-only for the whole save. It also makes the two plain
    // bools readable here without a lock.
    unprivileged.join();
    ::chmod(folder.c_str(), 0755);
    // Skipped only after the permissions are back, so the folder's entries can be removed
    // whichever way the test ends.
    if (probeWritten) GTEST_SKIP() << "this user can write to read-only folders";

    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadFile(target), kOldText);
    EXPECT_EQ(Entries(folder), std::vector<std::string>{"settings.json"});
}

}  // namespace
