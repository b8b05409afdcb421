/*
 * Keeps the owners in a set and drives the host's idle timer from it; disableIdleTimer and
 * enableIdleTimer switch the timer directly, whatever the set holds.
 */
#include "app/shell/auto_lock_manager.h"

#include "host/device/host_application.h"

namespace brisel {

AutoLockManager& AutoLockManager::getInstance() {
    // Never destroyed: owners may still leave during the process's exit.
    static AutoLockManager* instance = new AutoLockManager();
    return *instance;
}

void AutoLockManager::disableAutoLock(const Owner& owner) {
    // A null owner is not stored, yet the timer still goes off.
    if (owner) owners_.insert(owner);
    disableIdleTimer();
}

void AutoLockManager::enableAutoLock(const Owner& owner) {
    owners_.erase(owner);
    if (owners_.empty()) enableIdleTimer();
}

void AutoLockManager::disableIdleTimer() { host::Application::Shared().SetIdleTimerDisabled(true); }

void AutoLockManager::enableIdleTimer() { host::Application::Shared().SetIdleTimerDisabled(false); }

}  // namespace brisel
