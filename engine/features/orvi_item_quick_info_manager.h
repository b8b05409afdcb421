#pragma once
// The process-wide quick-info manager, as far as the map needs it: its object
// lock, which waits for a quick-info request in progress, and the list of
// objects the previous request found.

#include <functional>
#include <mutex>

class OrviItemQuickInfoManager {
public:
    // Made on first use.
    static OrviItemQuickInfoManager& defaultManager();

    std::recursive_mutex& lock() { return lock_; }
    // Empties the previous request's list (nothing when there is none).
    void deletePreviousQIRequest();
    bool hasPreviousQIRequest();

    // The quick-info search marks that its request left objects behind.
    void setHasPreviousQIRequest(bool present);

private:
    std::recursive_mutex lock_;
    bool hasPrevious_ = false;
};
