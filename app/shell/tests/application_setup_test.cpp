/*
 * Runs the app's setup chain against a recording engine and a settings store in a temporary
 * folder, and checks which steps run, in what order and on which queue. A test may first write the
 * store an earlier launch would have left; Launch() then builds a new engine and setup over that
 * folder, startSetup() starts a chain and RunChains() drives the main queue until it has ended.
 * Engine calls are read back from the recorder, file steps from a log guarded by a mutex. Two last
 * tests cover the open file limit, one of them in a child process.
 */
#include "app/shell/application_setup.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/shell/process_entry.h"
#include "app/shell/shell_engine.h"
#include "app/sync/map_loader.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/store/host_settings_store.h"
#include "tests/support/temp_dir.h"

namespace {

using brisel::ApplicationSetup;
using brisel::RecordingShellEngineForTests;

// Counts the end-of-setup calls. The constructor argument is the answer to
// RespondsToApplicationDidEndSetup(), so a test can install a delegate that exists but does not
// take the call.
class CountingDelegate : public brisel::ApplicationSetupDelegate {
public:
    explicit CountingDelegate(bool responds = true) : responds_(responds) {}
    bool RespondsToApplicationDidEndSetup() const override { return responds_; }
    void applicationDidEndSetup() override { ++ended; }
    int ended = 0;

private:
    bool responds_;
};

// One process of the app: its user defaults, the recording engine and a
// log of the file steps with the queue each ran on.
class StartupChain : public ::testing::Test {
protected:
    // Rebuilds store, engine and setup but keeps dir_, so whatever an earlier launch synchronized
    // is read again from the same file. Let a running chain end through RunChains() before
    // launching again: the old setup was given raw pointers to the store and engine that are
    // replaced here first. The returned reference is valid until the next Launch().
    ApplicationSetup& Launch(const std::string& bundleVersion = "17.0") {
        defaults_ = std::make_unique<host::SettingsStore>((dir_.path() / "defaults").string());
        engine_ = std::make_unique<RecordingShellEngineForTests>();
        // The answer is copied at launch, so a test has to set restoreAnswer_ before it calls
        // Launch().
        engine_->SetRestoreAnswer(restoreAnswer_);
        brisel::ApplicationSetupContext context;
        context.engine = engine_.get();
        context.defaults = defaults_.get();
        context.homeRoot = dir_.path().string();
        context.bundleVersion = bundleVersion;
        context.countryCode = "US";
        context.isRirAidSwitchEnabled = [] { return true; };
        context.developerConfiguration = "beta-configuration";
        // This single entry and the deviceID make up the "2 keys" that the first-launch test
        // expects in setDefaultParameters.
        context.buildParameters = [] {
            return host::SettingValue::Dictionary{{"mapStyle", host::SettingValue::Integer(2)}};
        };
        context.deviceIdentifier = [] { return std::string("device-1"); };
        context.startGps = [this](int timeout) {
            Step("startGps(" + std::to_string(timeout) + ")");
        };
        // The flag goes into the step's name, which lets a test tell a launch after a version
        // change (raised) from a first or unchanged one.
        context.prepareFiles = [this](bool raised) {
            Step(raised ? "prepareFiles(raised)" : "prepareFiles");
        };
        context.deletePanoramicPhotoCache = [this] { Step("deletePanoramicPhotoCache"); };
        context.setNGSRFiles = [this] { Step("setNGSRFiles"); };
        context.changeFolderPath = [this] { Step("changeFolderPath"); };
        steps_.clear();
        setup_ = std::make_unique<ApplicationSetup>(std::move(context));
        setup_->setDelegate(delegate_);
        return *setup_;
    }

    // The count is the total since Launch(), not an increment: a test that starts the setup twice
    // asks for 1 and then for 2. A timeout after 20 seconds fails the test, but ASSERT_TRUE
    // returns from this helper only and the caller goes on. The final idle run lets blocks still
    // waiting on the main queue finish before anything is checked.
    void RunChains(int count) {
        ASSERT_TRUE(host::main_queue::runUntil([&] { return setup_->chainsEnded() >= count; },
                                               std::chrono::seconds(20)));
        host::main_queue::runUntilIdle();
    }

    // Runs on whichever thread the setup calls from, so the queue suffix is taken from the caller
    // and the shared log is touched only under the lock.
    void Step(std::string step) {
        step += host::main_queue::isMainThread() ? "@main" : "@background";
        std::lock_guard lock(stepsMutex_);
        steps_.push_back(std::move(step));
    }

    // Returns a copy made under the lock, so callers can walk it while a background step is being
    // added.
    std::vector<std::string> Steps() {
        std::lock_guard lock(stepsMutex_);
        return steps_;
    }

    long CountSteps(const std::string& step) {
        const auto steps = Steps();
        return std::count(steps.begin(), steps.end(), step);
    }

    host::ScopedVirtualClock clock_;
    testsupport::TempDir dir_;
    // Members are destroyed in reverse order: the setup goes before the engine and the store it
    // points to, and the store before the folder that holds its file.
    std::unique_ptr<host::SettingsStore> defaults_;
    std::unique_ptr<RecordingShellEngineForTests> engine_;
    std::unique_ptr<ApplicationSetup> setup_;
    std::shared_ptr<CountingDelegate> delegate_ = std::make_shared<CountingDelegate>();
    bool restoreAnswer_ = true;
    std::mutex stepsMutex_;
    std::vector<std::string> steps_;
};

// The empty folder holds no stored version, which is what makes this a first launch. Engine calls
// and file steps are logged separately, so the order is checked within each list but not between
// the two.
TEST_F(StartupChain, FirstLaunchRunsEachStepOnItsQueueInOrder) {
    Launch().startSetup();
    RunChains(1);
    // The zeros for scale and centre are what an empty store yields; with saved values the same
    // two calls carry those instead.
    const std::vector<std::string> expectedEngine = {
        "setMapPresentationType(1)@main",
        "setDefaultParameters(2 keys)@main",
        "configure(beta-configuration)@main",
        "checkAndRecoveryCoverage@background",
        "start@main",
        "setParameterValue(weatherMode=no)@main",
        "setMetersPerUnits(0)@main",
        "setGeoCenter(0,0)@main",
        "setParameterValue(lsdActive=yes)@main",
    };
    EXPECT_EQ(engine_->Calls(), expectedEngine);
    const std::vector<std::string> expectedFiles = {"prepareFiles@background", "startGps(30)@main",
                                                    "setNGSRFiles@background",
                                                    "changeFolderPath@main"};
    EXPECT_EQ(Steps(), expectedFiles);
    EXPECT_EQ(delegate_->ended, 1);
    // The identifier goes to the engine but not into the stored parameters.
    EXPECT_EQ(engine_->LastDefaultParameters().count("deviceID"), 1u);
    const auto stored = defaults_->Dictionary("QuenmarSettings");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->count("deviceID"), 0u);
    // A first launch has no earlier version to remember, so the bundle's own is stored. After an
    // upgrade this key holds the previous version.
    EXPECT_EQ(defaults_->String("old_version_key"), std::optional<std::string>("17.0"));
}

// Once the engine runs, the basemaps kept in the app's basemap folder (the
// demo set's world overview among them) go to the engine, each once.
TEST_F(StartupChain, StartedEngineGetsTheBasemapsOfTheBasemapFolder) {
    const std::filesystem::path folder = dir_.path() / "Library/Charts/MBM";
    std::filesystem::create_directories(folder);
    // The text file is the counterexample: only the two .qz2 files may reach the engine.
    for (const char* name : {"WorldOverview.qz2", "Other.qz2", "readme.txt"}) {
        std::ofstream(folder / name) << "chart";
    }
    std::vector<std::string> added;
    // The facade is static state and its lambdas refer to locals of this test, so it has to be
    // replaced by an empty one before the test returns.
    brisel::MapLoader::SetFacadeForTests(
        {[](const std::string&) { return false; },
         [&](const std::string& path) {
             // After the engine's start, on the main queue.
             EXPECT_EQ(engine_->CallsStartingWith("start").size(), 1u);
             EXPECT_TRUE(host::main_queue::isMainThread());
             added.push_back(path);
             return true;
         },
         [](const std::string&, const std::string&, bool) { return false; }});
    Launch().startSetup();
    RunChains(1);
    brisel::MapLoader::SetFacadeForTests({});
    // The order in which the files are added is not part of the rule, so the list is sorted before
    // the comparison.
    std::sort(added.begin(), added.end());
    EXPECT_EQ(added, (std::vector<std::string>{(folder / "Other.qz2").string(),
                                               (folder / "WorldOverview.qz2").string()}));
}

// Both chains use the same setup object. Configuring and starting the engine happen once for that
// object, while the coverage check, the centre and the delegate call come with each chain.
TEST_F(StartupChain, SecondStartSetupRepeatsFileStepsButNotTheEngineSteps) {
    ApplicationSetup& setup = Launch();
    setup.startSetup();
    RunChains(1);
    setup.startSetup();
    RunChains(2);
    EXPECT_EQ(engine_->CallsStartingWith("configure").size(), 1u);
    EXPECT_EQ(engine_->CallsStartingWith("start").size(), 1u);
    EXPECT_EQ(engine_->CallsStartingWith("checkAndRecoveryCoverage").size(), 2u);
    EXPECT_EQ(engine_->CallsStartingWith("setGeoCenter").size(), 2u);
    // Not a first launch any more: the navaid rule ran once.
    EXPECT_EQ(engine_->CallsStartingWith("setMapPresentationType").size(), 1u);
    EXPECT_EQ(CountSteps("prepareFiles@background"), 2);  // not raised either time
    EXPECT_EQ(delegate_->ended, 2);
}

TEST_F(StartupChain, UpgradesRestoreCoverageOnlyFromTheRebuiltReleases) {
    struct Case {
        const char* previous;
        bool restoreAnswer;
        bool expectRestore;
        // An empty optional means that the key must stay absent. That differs from a stored false,
        // which makes the next launch try the restore again.
        std::optional<bool> expectFlag;  // "CoverageRestored" afterwards
        bool expectPhotoCacheCleared;
    };
    const Case kCases[] = {
        {"10.2", true, true, true, true},
        {"10.2", false, true, false, true},  // failed: tried again next launch
        {"16.5", true, false, std::nullopt, true},
        {"8.0", true, false, std::nullopt, true},
        {"17.0", true, false, std::nullopt, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.previous);
        // The cases share one fixture and one folder, so the store of the case before has to go
        // first.
        std::filesystem::remove(dir_.path() / "defaults");
        {
            // The block ends this store's life before Launch() opens its own on the same file, and
            // Synchronize() has written the values by then.
            host::SettingsStore previous((dir_.path() / "defaults").string());
            previous.SetString("versionNumber", c.previous);
            previous.SetString("old_version_key", c.previous);
            ASSERT_TRUE(previous.Synchronize());
        }
        restoreAnswer_ = c.restoreAnswer;
        delegate_->ended = 0;
        Launch().startSetup();
        RunChains(1);
        EXPECT_EQ(engine_->CallsStartingWith("restoreTileCoverageWithPath").size(),
                  c.expectRestore ? 1u : 0u);
        if (c.expectRestore) {
            EXPECT_EQ(
                engine_->CallsStartingWith("restoreTileCoverageWithPath")[0],
                "restoreTileCoverageWithPath(" + dir_.path().string() + "/Library/Charts/)@main");
        }
        // Bool() alone could not tell an absent key from a stored false, so presence is asked
        // first.
        EXPECT_EQ(defaults_->HasStoredValue("CoverageRestored")
                      ? std::optional<bool>(defaults_->Bool("CoverageRestored"))
                      : std::nullopt,
                  c.expectFlag);
        EXPECT_EQ(CountSteps("deletePanoramicPhotoCache@background"),
                  c.expectPhotoCacheCleared ? 1 : 0);
        EXPECT_EQ(CountSteps("prepareFiles(raised)@background"), c.expectPhotoCacheCleared ? 1 : 0);
        // The presentation type belongs to a first launch; a stored version rules it out, even
        // when it equals the bundle's 17.0.
        EXPECT_TRUE(engine_->CallsStartingWith("setMapPresentationType").empty());
    }
}

// The stored version equals the bundle's, so no upgrade is involved and the false flag alone
// brings on the restore. Its success turns the flag to true, and the second launch leaves the
// coverage alone.
TEST_F(StartupChain, FailedRestoreIsRetriedAtTheNextLaunchOnly) {
    {
        host::SettingsStore previous((dir_.path() / "defaults").string());
        previous.SetString("versionNumber", "17.0");
        previous.SetBool("CoverageRestored", false);
        ASSERT_TRUE(previous.Synchronize());
    }
    Launch().startSetup();
    RunChains(1);
    EXPECT_EQ(engine_->CallsStartingWith("restoreTileCoverageWithPath").size(), 1u);
    EXPECT_TRUE(defaults_->Bool("CoverageRestored"));
    // The second launch opens a new store on the same file, so the flag has to be on disk by then.
    ASSERT_TRUE(defaults_->Synchronize());
    Launch().startSetup();
    RunChains(1);
    EXPECT_TRUE(engine_->CallsStartingWith("restoreTileCoverageWithPath").empty());
}

// The centre passes through as signed integers without scaling, and 12.5 has an exact float form,
// so the recorded text can be compared literally.
TEST_F(StartupChain, RestoresTheSavedZoomAndCentre) {
    {
        host::SettingsStore previous((dir_.path() / "defaults").string());
        previous.SetFloat("Zoom", 12.5f);
        previous.SetInteger("Center-x", -123456789);
        previous.SetInteger("Center-y", 987654321);
        ASSERT_TRUE(previous.Synchronize());
    }
    Launch().startSetup();
    RunChains(1);
    EXPECT_EQ(engine_->CallsStartingWith("setMetersPerUnits"),
              std::vector<std::string>{"setMetersPerUnits(12.5)@main"});
    EXPECT_EQ(engine_->CallsStartingWith("setGeoCenter"),
              std::vector<std::string>{"setGeoCenter(-123456789,987654321)@main"});
}

// With only the old float key present, 8.0f turns into the text "8.0", decimal included, and the
// launch counts as an upgrade from it. That is why the photo cache is cleared.
TEST_F(StartupChain, LegacyFloatVersionBecomesVersionNumber) {
    {
        host::SettingsStore previous((dir_.path() / "defaults").string());
        previous.SetFloat("version", 8.0f);
        ASSERT_TRUE(previous.Synchronize());
    }
    Launch().startSetup();
    RunChains(1);
    EXPECT_FALSE(defaults_->HasStoredValue("version"));
    EXPECT_EQ(defaults_->String("old_version_key"), std::optional<std::string>("8.0"));
    EXPECT_EQ(CountSteps("deletePanoramicPhotoCache@background"), 1);
}

TEST_F(StartupChain, EndsSilentlyWithoutAnAnsweringDelegate) {
    delegate_ = std::make_shared<CountingDelegate>(false);
    Launch().startSetup();
    RunChains(1);
    EXPECT_EQ(delegate_->ended, 0);

    // A delegate that went away is not called.
    delegate_ = std::make_shared<CountingDelegate>();
    ApplicationSetup& setup = Launch();
    // Drops the fixture's pointer after the setup was given the delegate but before the chain
    // starts. The chain must still get as far as starting the engine.
    delegate_.reset();
    setup.startSetup();
    RunChains(1);
    EXPECT_EQ(engine_->CallsStartingWith("start").size(), 1u);
}

// The result is the smaller of 10240 and the hard limit, whatever the soft limit was: 256 with a
// hard limit of 4096 gives 4096, and an unlimited hard limit gives 10240.
TEST(OpenFileLimit, SoftLimitIsAtMost10240AndNeverAboveTheHardLimit) {
    struct Case {
        rlim_t soft;
        rlim_t hard;
        rlim_t expected;
    };
    const Case kCases[] = {
        {256, 4096, 4096},      {1024, RLIM_INFINITY, 10240}, {1024, 524288, 10240},
        {20000, 524288, 10240},  // a higher soft limit comes down to the rule
        {16, 16, 16},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(brisel::OpenFileSoftLimitFor(rlimit{c.soft, c.hard}), c.expected);
    }
}

TEST(OpenFileLimit, MainRaisesTheSoftLimitOfItsProcess) {
    // In a child, whose lowered hard limit cannot leak into the test program.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit limit{256, 4096};
        // Each exit code names the step that failed: 2 for setting the limits, 3 for raising, 4
        // for reading back, 1 for wrong values. _exit() keeps the child from running the test
        // program's exit handlers and flushing its copied buffers.
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(2);
        if (!brisel::RaiseOpenFileLimit()) _exit(3);
        if (getrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(4);
        _exit(limit.rlim_cur == 4096 && limit.rlim_max == 4096 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit code has a meaning only if the child ended by itself and not through a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
