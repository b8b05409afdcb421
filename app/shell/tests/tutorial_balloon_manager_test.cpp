/*
 * Exercises the manager that hands out hint names for a screen, counts their showings in a
 * property list file and builds the balloons that display them, and also the container view a
 * balloon sits in. Hint tests fetch the default manager, register a screen's name, ask for a hint
 * and compare the answer with the lists or the stored counts. Balloon tests switch balloons on, or
 * build a container by hand, and then step a virtual clock through the animations. The documents
 * folder, main window provider and device profile are shared settings, so the fixture installs its
 * own and puts them back after each test.
 */
#include "app/shell/tutorial_balloon_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/pop_over_balloon_container_view.h"
#include "app/ui/orvi_main_window.h"
#include "app/ui/orvi_pop_over_balloon.h"
#include "host/device/host_device.h"
#include "host/gesture/host_touch_driver.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/store/host_property_list.h"
#include "host/window/host_window.h"
#include "tests/support/temp_dir.h"

namespace brisel {
namespace {

// Serves both as the registration name and as the top-level key looked up in the file, so the
// manager and storedCounts speak of the same list.
constexpr const char* kChart = "ChartViewController";

class HintBalloonTest : public ::testing::Test {
protected:
    // The folder is set before a test body first asks for the default manager, so the counts it
    // reads and writes stay inside the temporary directory.
    void SetUp() override {
        TutorialBalloonManager::SetDocumentsFolderForTests(dir.path().string());
        window->makeKeyAndVisible();
        // The lambda keeps its own shared pointer, so the window stays alive as long as this
        // provider is installed, until TearDown swaps in an empty one.
        SetMainWindowProvider([w = window] { return w; });
    }
    // Runs before the fixture's members are destroyed. Draining the queue last lets work left over
    // from a test finish while the window and clock still exist.
    void TearDown() override {
        SetMainWindowProvider({});
        TutorialBalloonManager::SetDocumentsFolderForTests(std::nullopt);
        host::Device::Current().SetProfile(saved);
        host::main_queue::runUntilIdle();
    }
    std::string filePath() const { return (dir.path() / "TutorialDS").string(); }
    // The counts the file holds for the chart screen, by hint.
    std::map<std::string, std::int64_t> storedCounts() const {
        // Reads the file directly instead of asking the manager, so a count found here has reached
        // the disk. A failed read gives an empty map, and indexing that map with a hint name then
        // yields 0.
        host::SettingValue stored = host::SettingValue::FromDictionary({});
        if (host::ReadPropertyListFile(filePath(), stored) != host::PropertyListError::None)
            return {};
        std::map<std::string, std::int64_t> counts;
        const auto* dict = stored.AsDictionary();
        // The file maps a screen name to an array of entries, each with the hint's name under
        // kEvent and its number of showings under kCount. Without an entry for the chart screen
        // the result is empty, not an error.
        const auto it = dict->find(kChart);
        if (it == dict->end()) return {};
        for (const auto& entry : *it->second.AsArray()) {
            const auto& e = *entry.AsDictionary();
            counts[*e.at("kEvent").AsString()] = *e.at("kCount").ToInteger();
        }
        return counts;
    }
    // Copies the saved profile and changes the idiom alone, so the pad case differs from the
    // starting device in nothing else. The change lasts until TearDown.
    void usePad() {
        host::DeviceProfile pad = saved;
        pad.idiom = host::UserInterfaceIdiom::kPad;
        host::Device::Current().SetProfile(pad);
    }

    // Declared first, so it is built before the other members and destroyed after them.
    host::ScopedVirtualClock clock;
    testsupport::TempDir dir;
    // Captured while the fixture is constructed, before a test body can call usePad, so it holds
    // the profile TearDown has to restore.
    host::DeviceProfile saved = host::Device::Current().Profile();
    std::shared_ptr<host::Window> window =
        std::make_shared<host::Window>(host::Rect{0, 0, 390, 844});
};

// Two showings are the limit for a hint. The first two requests answer the name and raise the
// stored count to 1 and then 2; the third answers an empty string and leaves it at 2.
TEST_F(HintBalloonTest, AHintIsShownTwiceAndTheCountsReachTheFile) {
    auto manager = TutorialBalloonManager::defaultManager();
    EXPECT_EQ(TutorialBalloonManager::defaultManager(), manager);
    manager->registerObjectForTutorial(kChart);
    EXPECT_FALSE(std::filesystem::exists(filePath()));  // registering writes nothing

    EXPECT_EQ(manager->getTutorialForObject(kChart, "GpsHint"), "GpsHint");
    EXPECT_EQ(storedCounts()["GpsHint"], 1);
    EXPECT_EQ(manager->getTutorialForObject(kChart, "GpsHint"), "GpsHint");
    EXPECT_EQ(storedCounts()["GpsHint"], 2);
    EXPECT_EQ(manager->getTutorialForObject(kChart, "GpsHint"), "");
    EXPECT_EQ(storedCounts()["GpsHint"], 2);

    // A new process reads the counts back.
    TutorialBalloonManager::ResetForTests();
    auto again = TutorialBalloonManager::defaultManager();
    EXPECT_NE(again, manager);
    again->registerObjectForTutorial(kChart);  // the stored counts survive
    EXPECT_EQ(again->getTutorialForObject(kChart, "GpsHint"), "");
    // The limit applies to each hint separately: GpsHint is used up at 2, while RouteHint still
    // stands at 0 and is answered.
    EXPECT_EQ(again->getTutorialForObject(kChart, "RouteHint"), "RouteHint");
}

TEST_F(HintBalloonTest, TheChartScreensListByDevice) {
    for (const bool pad : {false, true}) {
        SCOPED_TRACE(pad);
        // Setting the folder again makes the second round start over. Registration keeps a list
        // that is already there, so without this the pad round would still find the phone's hints.
        TutorialBalloonManager::SetDocumentsFolderForTests(dir.path().string());
        // The pad round has to come second, because usePad is not undone inside the loop.
        if (pad) usePad();
        auto manager = TutorialBalloonManager::defaultManager();
        manager->registerObjectForTutorial(kChart);
        manager->registerObjectForTutorial("SetupViewController");
        manager->registerObjectForTutorial("OtherViewController");
        const auto& registered = manager->registeredControllers();
        // Three names go in and two stay: OtherViewController has no list and is not entered,
        // while SetupViewController is entered with an empty one. The assertion ends the test
        // before the lookups below if an entry is missing.
        ASSERT_EQ(registered.size(), 2u);
        EXPECT_TRUE(registered.at("SetupViewController").AsArray()->empty());
        std::vector<std::string> events;
        for (const auto& e : *registered.at(kChart).AsArray()) {
            events.push_back(*e.AsDictionary()->at("kEvent").AsString());
            EXPECT_EQ(e.AsDictionary()->at("kCount").ToInteger(), 0);
        }
        // Just the first hint depends on the device. Comparing whole vectors checks the order too,
        // which matters because the earliest hint wins when counts are equal.
        EXPECT_EQ(events, (std::vector<std::string>{pad ? "MenuHint" : "TrackHint", "GpsHint",
                                                    "DistanceHint", "RouteHint", "SearchHint",
                                                    "CameraHint", "TrackConsoleHint"}));
    }
}

// Ties go to the hint that comes first in the list. TrackHint and GpsHint are chosen in turn and
// reach 1, DistanceHint reaches 1 by being named, so the next unnamed request passes over all
// three to RouteHint, the first one still at 0.
TEST_F(HintBalloonTest, WithoutANameTheLeastShownHintIsChosen) {
    auto manager = TutorialBalloonManager::defaultManager();
    manager->registerObjectForTutorial(kChart);
    EXPECT_EQ(manager->getTutorialForObject(kChart, std::nullopt), "TrackHint");
    EXPECT_EQ(manager->getTutorialForObject(kChart, std::nullopt), "GpsHint");
    EXPECT_EQ(manager->getTutorialForObject(kChart, "DistanceHint"), "DistanceHint");
    EXPECT_EQ(manager->getTutorialForObject(kChart, std::nullopt), "RouteHint");
}

TEST_F(HintBalloonTest, RequestsWithoutAListOrHintAnswerEmpty) {
    auto manager = TutorialBalloonManager::defaultManager();
    EXPECT_EQ(manager->getTutorialForObject(kChart, "GpsHint"), "");  // not registered
    manager->registerObjectForTutorial(kChart);
    manager->registerObjectForTutorial("SetupViewController");
    EXPECT_EQ(manager->getTutorialForObject("", "GpsHint"), "");
    EXPECT_EQ(manager->getTutorialForObject("SetupViewController", std::nullopt), "");
    EXPECT_EQ(manager->getTutorialForObject(kChart, "NoSuchHint"), "");
    // The requests above were refused, so no showing was counted and the file was never created.
    EXPECT_FALSE(std::filesystem::exists(filePath()));
    // Balloons are switched on first, so the null result below comes from the empty hint name and
    // not from the switch.
    manager->setTutorialEnabled(true);
    EXPECT_EQ(manager->getTutorialBalloonForHint(""), nullptr);
}

TEST_F(HintBalloonTest, AnUnreadableFileStartsEmpty) {
    // The text has a key without a value and no closing plist tag, so it does not parse. The
    // temporary stream closes at the end of the statement, which puts the text on disk before the
    // manager is fetched.
    std::ofstream(filePath()) << "<plist><dict><key>x</key></dict>";
    auto manager = TutorialBalloonManager::defaultManager();
    EXPECT_TRUE(manager->registeredControllers().empty());
    manager->registerObjectForTutorial(kChart);
    EXPECT_EQ(manager->getTutorialForObject(kChart, "GpsHint"), "GpsHint");
    // The first counted showing replaces the damaged file with a readable one.
    EXPECT_EQ(storedCounts()["GpsHint"], 1);
}

TEST_F(HintBalloonTest, RemovingAHintTakesItFromTheLists) {
    auto manager = TutorialBalloonManager::defaultManager();
    manager->registerObjectForTutorial(kChart);
    manager->removeHint("TrackConsoleHint", kChart);
    const auto& list = *manager->registeredControllers().at(kChart).AsArray();
    EXPECT_EQ(list.size(), 6u);
    // An index of -1 means the hint is not in the list. Otherwise the index counts from 0, so
    // GpsHint, second after TrackHint, is at 1.
    EXPECT_EQ(TutorialBalloonManager::getIndexForHintName("TrackConsoleHint", list), -1);
    EXPECT_EQ(TutorialBalloonManager::getIndexForHintName("GpsHint", list), 1);
    EXPECT_EQ(manager->getTutorialForObject(kChart, "TrackConsoleHint"), "");
    // Lists after an empty one are left alone ("SetupViewController" sorts
    // after the chart screen, so the walk ends there).
    manager->registerObjectForTutorial("SetupViewController");
    // The call names SetupViewController, yet GpsHint leaves the chart list as well: the walk
    // reaches the chart screen first and stops at the empty list. Its six remaining hints become
    // five.
    manager->removeHint("GpsHint", "SetupViewController");
    EXPECT_EQ(manager->registeredControllers().at(kChart).AsArray()->size(), 5u);
}

TEST_F(HintBalloonTest, HintTexts) {
    EXPECT_EQ(TutorialBalloonManager::getStringForHint("TrackConsoleHint"),
              "Tap on data to get more details");
    EXPECT_EQ(TutorialBalloonManager::getStringForHint("PlaybackRunConsoleHint"),
              "Tap to access the full list");
    // A name without a text gives an empty string, so callers need no separate check for unknown
    // hints.
    EXPECT_EQ(TutorialBalloonManager::getStringForHint("Nothing"), "");
}

TEST_F(HintBalloonTest, TheBalloonIsBuiltOnlyWhileBalloonsAreOn) {
    auto manager = TutorialBalloonManager::defaultManager();
    EXPECT_FALSE(manager->tutorialEnabled());
    EXPECT_EQ(manager->getTutorialBalloonForHint("GpsHint"), nullptr);
    manager->setTutorialEnabled(true);
    // One manager serves both rounds, so the differences below show that the device is looked up
    // when a balloon is built, not when the manager is created.
    for (const bool pad : {false, true}) {
        SCOPED_TRACE(pad);
        if (pad) usePad();
        const auto container = manager->getTutorialBalloonForHint("GpsHint");
        ASSERT_NE(container, nullptr);
        // At 2 x 2 points the container is little more than an anchor. Its centre in its own
        // coordinates is (1, 1), the point the tip is compared with below.
        EXPECT_EQ(container->frame(), (host::Rect{0, 0, 2, 2}));
        EXPECT_EQ(container->tag(), 2013);
        EXPECT_TRUE(container->ballonMustDisappear);
        EXPECT_TRUE(container->containerMustRemove);
        EXPECT_TRUE(container->balloonIsDismissedTappingOnIt);
        ASSERT_EQ(container->subviews().size(), 1u);
        const auto* balloon = dynamic_cast<PopOverBalloon*>(container->subviews()[0].get());
        ASSERT_NE(balloon, nullptr);
        EXPECT_EQ(balloon->orientationUp(), !pad);
        EXPECT_EQ(balloon->myLayerPointerHeight(), 50);
        EXPECT_EQ(balloon->myLayerPointerWidth(), pad ? 27 : 35);
        EXPECT_EQ(balloon->tapDelegate(), manager);
        // It grows in: from nothing, past full size, to rest at 0.4 s.
        EXPECT_LT(balloon->layer().presentedTransform().affine().a, 0.01);
        // At 0.2 s the scale is 1.2, above full size. Another 0.25 s brings the clock to 0.45 s,
        // past the end of the growth, so the scale must be back at 1.
        host::TouchDriver::wait(0.2);
        EXPECT_NEAR(balloon->layer().presentedTransform().affine().a, 1.2, 0.01);
        host::TouchDriver::wait(0.25);
        EXPECT_NEAR(balloon->layer().presentedTransform().affine().a, 1.0, 1e-9);
        // The tip stays on the container's centre.
        const host::Point tip =
            balloon->layer().convertToSuperlayer(balloon->myLayerPointer()->position());
        // Because the tip rests on the container's centre, a caller can aim a balloon by placing
        // that centre on its target.
        EXPECT_NEAR(tip.x, 1, 1e-9);
        EXPECT_NEAR(tip.y, 1, 1e-9);
    }
}

TEST_F(HintBalloonTest, ATapAnywhereSendsTheBalloonAndItsContainerAway) {
    auto manager = TutorialBalloonManager::defaultManager();
    manager->setTutorialEnabled(true);
    auto container = manager->getTutorialBalloonForHint("GpsHint");
    ASSERT_NE(container, nullptr);
    container->setCenter({200, 300});
    window->addSubview(container);
    // Half a second outlasts the 0.4 s growth, so the tap meets a balloon at rest.
    host::TouchDriver::wait(0.5);
    host::TouchDriver fingers(window->touchDispatcher());
    // This point lies far from the container's centre at (200, 300), so the tap does not have to
    // land on the balloon to dismiss it.
    fingers.tap({30, 800});
    host::TouchDriver::wait(0.3);
    // The container leaves along with its balloon because the manager builds it with
    // containerMustRemove set.
    EXPECT_EQ(container->superview(), nullptr);
}

TEST_F(HintBalloonTest, TheContainerKeepsTouchesOnItsBalloonUnlessTheyDismiss) {
    auto container = std::make_shared<PopOverBalloonContainerView>(host::Rect{100, 100, 2, 2});
    // A container made directly starts with other settings than one from the manager: a touch
    // elsewhere dismisses the balloon, but the container stays and a touch on the balloon does not
    // dismiss it.
    EXPECT_TRUE(container->ballonMustDisappear);
    EXPECT_FALSE(container->containerMustRemove);
    EXPECT_FALSE(container->balloonIsDismissedTappingOnIt);
    auto balloon = PopOverBalloon::initWithContent(
        std::make_shared<host::View>(host::Rect{0, 0, 100, 40}), false);
    balloon->setCenter({1, 1});
    container->addSubview(balloon);
    window->addSubview(container);
    // A point on the balloon, above the container's own 2 x 2 points.
    const host::Point onBalloon{1, -20};
    // The point lies outside the container's bounds, so a plain bounds check would miss it. The
    // container has to look at its balloon's area and claim the touch itself.
    EXPECT_EQ(container->hitTest(onBalloon, nullptr), container.get());
    EXPECT_TRUE(balloon->transform().isIdentity());

    // Elsewhere: the balloon goes and the touch passes through.
    EXPECT_EQ(container->hitTest({200, 200}, nullptr), nullptr);
    // The transform changes within the hitTest call, which makes it an immediate sign of
    // dismissal. Removal from the container follows once the animation has run.
    EXPECT_FALSE(balloon->transform().isIdentity());
    host::TouchDriver::wait(0.3);
    EXPECT_EQ(balloon->superview(), nullptr);

    // Dismissed by a tap on it: a tap on the balloon sends it away too.
    auto second = PopOverBalloon::initWithContent(
        std::make_shared<host::View>(host::Rect{0, 0, 100, 40}), false);
    second->setCenter({1, 1});
    container->addSubview(second);
    // Set after the balloon was added, so the container must read the flag at the time of the
    // touch.
    container->balloonIsDismissedTappingOnIt = true;
    EXPECT_EQ(container->hitTest(onBalloon, nullptr), nullptr);
    EXPECT_FALSE(second->transform().isIdentity());
}

}  // namespace
}  // namespace brisel
