#pragma once

#include <memory>
#include <set>

// Whether the screen may dim and lock while the app runs: it may exactly
// when no owner holds it awake. Owners are the chart screen while the device
// is not unplugged, the tracks module while a track records with the idle
// timer setting on, the external source manager while a depth device is
// connected and the plotter link while it synchronises. Main thread.
namespace brisel {

class AutoLockManager {
public:
    // An owner is any object; the manager keeps it alive while it holds
    // the screen awake and tells owners apart by identity.
    using Owner = std::shared_ptr<const void>;

    // Made on first use, kept until the process ends.
    static AutoLockManager& getInstance();

    // Adds the owner (once) and switches the idle timer off, even when it
    // already was.
    void disableAutoLock(const Owner& owner);
    // Removes the owner; the idle timer comes back on once no owner is left,
    // also when the owner was never registered.
    void enableAutoLock(const Owner& owner);
    void disableIdleTimer();
    void enableIdleTimer();

    std::size_t OwnerCount() const { return owners_.size(); }
    // Drops every owner without touching the idle timer (tests).
    void ResetForTests() { owners_.clear(); }

private:
    AutoLockManager() = default;

    std::set<Owner> owners_;
};

}  // namespace brisel
