/*
 * Checks the step-by-step tutorials: how the main menu or the list page starts one, which screen a
 * step belongs to, how completing or cancelling unloads it, and which flags are stored. A screen
 * calls the shared manager, which loads a tutorial by type, exposes its current step and drops it
 * when the last step is done. Because the manager outlives a test, the fixture resets it on both
 * sides and gives it a settings store in a temporary folder. Flags are read from that store, and
 * in one test also through a second store on the same file.
 */
#include "app/shell/tutorial_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/shell/main_menu_view_controller.h"
#include "app/shell/orvi_chart_screen.h"
#include "host/controller/host_navigation_controller.h"
#include "host/device/host_device.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/store/host_settings_store.h"
#include "host/ui/host_label.h"
#include "host/ui/host_table_view.h"
#include "host/window/host_interface_orientation.h"
#include "host/window/host_window.h"
#include "tests/support/temp_dir.h"

namespace brisel {
namespace {

// A screen of another class, and one derived from the main menu.
class NotTheMenuScreen : public host::ViewController {};
// Adds nothing of its own, so a step found for it proves that owner matching accepts subclasses
// and does not compare exact classes.
class DerivedMenu : public MainMenuViewController {};

class TutorialsTest : public ::testing::Test {
protected:
    // The test's store is installed before the reset, so the manager starts over with the
    // temporary settings already in place.
    void SetUp() override {
        SetTutorialDefaultsForTests(&defaults);
        TutorialManager::ResetForTests();
    }
    // The manager is reset while the test's store is still installed. The pointer to that store is
    // then withdrawn, because the member it points to is destroyed soon after this method.
    void TearDown() override {
        TutorialManager::ResetForTests();
        SetTutorialDefaultsForTests(nullptr);
        ResetChartScreenForTests();
        host::main_queue::runUntilIdle();
    }
    // What a fresh process reads from the same file.
    bool storedBool(const char* key) const {
        // Opens a second store while the first is still in use, so a flag found here was written
        // to the file without the first store having to close.
        host::SettingsStore again(defaultsPath);
        return again.Bool(key);
    }

    host::ScopedVirtualClock clock;
    testsupport::TempDir dir;
    // The path is built from dir and the store from this path, so these three members must keep
    // their order of declaration.
    std::string defaultsPath = (dir.path() / "defaults.settings").string();
    host::SettingsStore defaults{defaultsPath};
};

TEST_F(TutorialsTest, TheMainMenusFirstAppearanceStartsTheTutorialOnce) {
    TutorialManager& manager = TutorialManager::defaultManager();
    // The precondition for the start below: the menu's appearance starts type 0 while it is not
    // yet recorded as shown.
    EXPECT_FALSE(manager.tutorialShownForType(0));
    auto menu = std::make_shared<MainMenuViewController>();
    menu->viewDidAppear(false);
    EXPECT_TRUE(manager.isActive());
    ASSERT_NE(manager.currentTutorial(), nullptr);
    EXPECT_EQ(manager.currentTutorial()->type(), 0);
    // Both flags are already set when the tutorial starts, before its step is completed. A user
    // who leaves halfway is therefore not shown it again on the next appearance.
    EXPECT_TRUE(defaults.Bool(kTutorialUserDefaultKeyTilesDownload));
    EXPECT_TRUE(defaults.Bool(kHideTutorialKey));
    EXPECT_TRUE(storedBool(kTutorialUserDefaultKeyTilesDownload));
    EXPECT_TRUE(storedBool(kHideTutorialKey));

    // The download-map button completes the one step and unloads it.
    menu->downloadMapButtonPressed();
    EXPECT_FALSE(manager.isActive());
    EXPECT_EQ(manager.currentTutorial(), nullptr);

    // Recorded as shown: a later appearance starts nothing.
    menu->viewDidAppear(false);
    EXPECT_FALSE(manager.isActive());
}

TEST_F(TutorialsTest, AShowWhileLoadedChangesNothing) {
    TutorialManager& manager = TutorialManager::defaultManager();
    // Loading alone takes the manager's one place but records nothing; recording belongs to a
    // successful show. That is why both flags are still false at the end.
    ASSERT_TRUE(manager.loadTutorialWithType(0));
    const auto loaded = manager.currentTutorial();
    // A second load is refused with false, even for the same type, and the show that follows is
    // refused in the same way, so the loaded tutorial object stays the same.
    EXPECT_FALSE(manager.loadTutorialWithType(0));
    manager.showTutorialWithType(0, true, nullptr);
    EXPECT_EQ(manager.currentTutorial(), loaded);
    // The failed show recorded nothing.
    EXPECT_FALSE(defaults.Bool(kTutorialUserDefaultKeyTilesDownload));
    EXPECT_FALSE(defaults.Bool(kHideTutorialKey));
}

TEST_F(TutorialsTest, TheStepBelongsToTheMainMenuAndItsSubclasses) {
    TutorialManager& manager = TutorialManager::defaultManager();
    const MainMenuViewController menu;
    EXPECT_EQ(manager.getTutorialStepForOwner(menu), nullptr);  // nothing loaded
    manager.showTutorialWithType(0, false, nullptr);
    // The step is kept in a local because completing it unloads the tutorial, and its completed
    // flag is read after that.
    const auto step = manager.getCurrentStep();
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->stepKey(), "stepKey0");
    EXPECT_EQ(step->index(), 0);
    EXPECT_EQ(step->owner().name, "MainMenuViewController");
    EXPECT_FALSE(step->completed());
    EXPECT_EQ(manager.getTutorialStepForOwner(menu), step);
    EXPECT_EQ(manager.getTutorialStepForOwner(DerivedMenu()), step);
    EXPECT_EQ(manager.getTutorialStepForOwner(NotTheMenuScreen()), nullptr);
    // Type 0 has a single step, so completing it both marks the step and ends the tutorial.
    manager.stepCompleted();
    EXPECT_TRUE(step->completed());
    EXPECT_FALSE(manager.isActive());
}

TEST_F(TutorialsTest, OtherTypesHaveNoStepsAndRecordNothing) {
    const auto tutorial = Tutorial::tutorialWithType(3);
    EXPECT_TRUE(tutorial->tutorialFlow().empty());
    // The index is 0 even when the flow is empty, so it does not prove that a step exists; the
    // flow's size has to be checked.
    EXPECT_EQ(tutorial->stepIndex(), 0);
    EXPECT_EQ(Tutorial::tutorialWithType(0)->tutorialFlow().size(), 1u);

    TutorialManager& manager = TutorialManager::defaultManager();
    EXPECT_FALSE(manager.tutorialShownForType(3));
    manager.showTutorialWithType(3, true, nullptr);
    // A type without steps still loads and counts as active, so callers must be ready for a null
    // current step while isActive is true.
    EXPECT_TRUE(manager.isActive());
    EXPECT_EQ(manager.getCurrentStep(), nullptr);
    EXPECT_FALSE(defaults.Bool(kHideTutorialKey));
    // Cancelling unloads it; nothing is recorded for a type without keys.
    manager.tutorialCancelledByUser();
    EXPECT_FALSE(manager.isActive());
    EXPECT_FALSE(defaults.Bool(kHideTutorialKey));
}

// Completing, cancelling and unloading are accepted with nothing loaded, so callers need not ask
// isActive first. None of them may set the hide flag by accident.
TEST_F(TutorialsTest, WithoutATutorialTheStepCallsDoNothing) {
    TutorialManager& manager = TutorialManager::defaultManager();
    manager.stepCompleted();
    manager.tutorialCancelledByUser();
    manager.unloadTutorial();
    EXPECT_FALSE(manager.isActive());
    EXPECT_EQ(manager.getCurrentStep(), nullptr);
    EXPECT_FALSE(defaults.Bool(kHideTutorialKey));
}

TEST_F(TutorialsTest, AStepOfALongerTutorialAdvances) {
    // Built by hand, without the manager, because type 0 has just one step. Type 5 brings none of
    // its own, so the flow holds exactly the two steps added here.
    Tutorial tutorial(5);
    tutorial.addTutorialStep(TutorialStep::tutorialStepWithOwner(
        TutorialOwner::of<NotTheMenuScreen>("NotTheMenuScreen"), 0));
    tutorial.addTutorialStep(TutorialStep::tutorialStepWithOwner(
        TutorialOwner::of<NotTheMenuScreen>("NotTheMenuScreen"), 1));
    EXPECT_EQ(tutorial.tutorialFlow().size(), 2u);
    tutorial.nextStep();
    // The index moves from 0 to 1, which is the last valid position in a flow of two.
    EXPECT_EQ(tutorial.stepIndex(), 1);
    EXPECT_EQ(TutorialStep::stepKeyForIndex(12), "stepKey12");
}

TEST_F(TutorialsTest, TheListPageStartsTheTutorialAndCloses) {
    auto window = std::make_shared<host::Window>(host::Rect{0, 0, 390, 844});
    auto root = std::make_shared<host::ViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    auto page = std::make_shared<TutorialTableViewController>();
    EXPECT_EQ(page->title(), "Tutorial");
    ASSERT_EQ(page->tutorials().size(), 1u);
    EXPECT_EQ(page->tutorials()[0], "TilesDownloadTutorialTitleLocalizedKey");
    auto stack = std::make_shared<host::NavigationController>(page);
    // The page is really presented from the root, so that closing it can be observed through the
    // root's presentedViewController.
    ASSERT_TRUE(root->present(stack, false));
    host::main_queue::runUntilIdle();

    host::TableView& table = page->tableView();
    // The table's data source and delegate are called directly, so the test needs no layout pass
    // or simulated touch to reach the row.
    ASSERT_EQ(table.dataSource().lock()->numberOfSections(table), 1);
    ASSERT_EQ(table.dataSource().lock()->numberOfRows(table, 0), 1);
    const auto cell = table.dataSource().lock()->cellForRow(table, {0, 0});
    EXPECT_EQ(cell->reuseIdentifier(), "Cell");
    EXPECT_EQ(cell->style(), host::TableViewCell::Style::Default);
    EXPECT_EQ(cell->textLabel().text(), "TilesDownloadTutorialTitleLocalizedKey");

    table.tableDelegate().lock()->didSelectRow(table, {0, 0});
    // Closing the page takes time on the virtual clock and work on the main queue. Both are moved
    // on before the result is checked.
    clock.advance(std::chrono::seconds(1));
    host::main_queue::runUntilIdle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    // The tutorial outlives the page that started it, since the shared manager holds it.
    EXPECT_TRUE(TutorialManager::defaultManager().isActive());
    EXPECT_TRUE(defaults.Bool(kTutorialUserDefaultKeyTilesDownload));
}

// The same page object answers both times, so the orientations must be worked out on each call and
// not fixed at creation.
TEST_F(TutorialsTest, TheListPageTurnsOnlyOnAPad) {
    const host::DeviceProfile saved = host::Device::Current().Profile();
    auto page = std::make_shared<TutorialTableViewController>();
    EXPECT_EQ(page->supportedInterfaceOrientations(), host::kInterfaceOrientationMaskPortrait);
    host::DeviceProfile pad = saved;
    pad.idiom = host::UserInterfaceIdiom::kPad;
    host::Device::Current().SetProfile(pad);
    EXPECT_EQ(page->supportedInterfaceOrientations(), host::kInterfaceOrientationMaskAll);
    // This fixture's TearDown does not restore the device profile, so the test does it here. The
    // checks above do not end the test when they fail, so this line is still reached.
    host::Device::Current().SetProfile(saved);
}

}  // namespace
}  // namespace brisel
