#pragma once
// The handle a subscriber keeps for one connection of a signal. The signal
// hands over a function that removes the connection, a weak reference to
// itself (when it is owned by a shared pointer) and the "cancelled" flag it
// shares with its record of the connection; a callback already queued
// checks that flag before it runs.
//
// Disconnect may run on any thread while the signal emits on another: the
// flag is atomic and the signal is reached only through a locked weak
// reference, so a signal being destroyed is never called. One handle is
// used by one thread at a time.

#include <atomic>
#include <functional>
#include <memory>

namespace SignalsSlots {

class Connection {
public:
    Connection() = default;
    Connection(std::function<bool()> disconnect, std::shared_ptr<std::atomic<bool>> cancelled);
    Connection(std::function<bool()> disconnect, std::weak_ptr<void> signal,
               std::shared_ptr<std::atomic<bool>> cancelled);

    // Cancels the connection and asks the signal to remove it: true when the
    // signal removed it; false when the signal is gone (nothing is called),
    // or the handle was already disconnected or never connected.
    bool Disconnect();

private:
    std::function<bool()> disconnect_;
    std::weak_ptr<void> signal_;
    bool hasSignal_ = false;  // a weak reference was given, so a failed lock means the signal died
    std::shared_ptr<std::atomic<bool>> cancelled_;
};

template <typename Result>
struct CollectorDefault;

// A signal whose callbacks return nothing collects nothing.
template <>
struct CollectorDefault<void> {
    void Result() {}
};

}  // namespace SignalsSlots
