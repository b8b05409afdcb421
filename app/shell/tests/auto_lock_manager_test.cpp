/*
 * Checks how the shared manager turns a set of owners into the application's idle timer switch:
 * adding an owner disables the timer, and a removal that leaves the set empty enables it again.
 * Both objects are shared by the whole process, so the fixture resets them before and after each
 * test.
 */
#include "app/shell/auto_lock_manager.h"

#include <gtest/gtest.h>

#include "host/device/host_application.h"

namespace brisel {
namespace {

class AutoLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::Application::Shared().Reset();
        AutoLockManager::getInstance().ResetForTests();
    }
    void TearDown() override {
        AutoLockManager::getInstance().ResetForTests();
        host::Application::Shared().Reset();
    }
    static bool ScreenMayLock() { return !host::Application::Shared().IdleTimerDisabled(); }

    AutoLockManager& manager = AutoLockManager::getInstance();
    AutoLockManager::Owner a = std::make_shared<int>(1);
    AutoLockManager::Owner b = std::make_shared<int>(2);
};

TEST_F(AutoLockTest, TheScreenLocksOnlyOnceTheLastOwnerLeaves) {
    manager.disableAutoLock(a);
    manager.disableAutoLock(b);
    EXPECT_FALSE(ScreenMayLock());
    manager.enableAutoLock(a);
    EXPECT_FALSE(ScreenMayLock());
    manager.enableAutoLock(b);
    EXPECT_TRUE(ScreenMayLock());
}

TEST_F(AutoLockTest, AnOwnerCountsOnceHoweverOftenItAsks) {
    manager.disableAutoLock(a);
    manager.disableAutoLock(a);
    EXPECT_EQ(manager.OwnerCount(), 1u);
    manager.enableAutoLock(a);
    EXPECT_TRUE(ScreenMayLock());
}

TEST_F(AutoLockTest, AStrangerLeavingAnEmptySetSwitchesTheTimerOn) {
    // Sets the switch behind the manager's back: its set is empty, yet enabling must still write
    // the switch.
    host::Application::Shared().SetIdleTimerDisabled(true);
    manager.enableAutoLock(a);
    EXPECT_TRUE(ScreenMayLock());
}

TEST_F(AutoLockTest, AStrangerLeavingChangesNothingWhileOthersHold) {
    manager.disableAutoLock(a);
    manager.enableAutoLock(b);
    EXPECT_FALSE(ScreenMayLock());
    EXPECT_EQ(manager.OwnerCount(), 1u);
}

TEST_F(AutoLockTest, AddingAlwaysSwitchesTheTimerOffAndKeepsTheOwnerAlive) {
    std::weak_ptr<const void> watched = a;
    manager.disableAutoLock(a);
    // The owner is already in the set, so this shows that asking again writes the switch once
    // more.
    host::Application::Shared().SetIdleTimerDisabled(false);
    manager.disableAutoLock(a);
    EXPECT_FALSE(ScreenMayLock());
    // From here the manager holds the only lasting reference; the one from lock() below ends with
    // its statement.
    a.reset();
    EXPECT_FALSE(watched.expired());
    manager.enableAutoLock(watched.lock());
    EXPECT_TRUE(watched.expired());
    EXPECT_TRUE(ScreenMayLock());
}

}  // namespace
}  // namespace brisel
