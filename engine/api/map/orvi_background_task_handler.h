#pragma once
// Keeps the app running in the background while one long piece of work ends.
// All its work is serialised on the main queue, so the held task needs no
// lock; begin and end may be called from any thread (off the main thread they
// post themselves there and return).

#include <cstdint>
#include <memory>

class BackgroundTaskHandler : public std::enable_shared_from_this<BackgroundTaskHandler> {
public:
    static std::shared_ptr<BackgroundTaskHandler> Make();

    // Begins one background task unless one is held already.
    void begin();
    // Ends the held task, if any.
    void end();
    // Whether a task is held (main thread).
    bool holdsTask() const { return mTask != 0; }

private:
    BackgroundTaskHandler() = default;
    void beginOnMain();
    void endOnMain();

    std::uint64_t mTask = 0;  // host::kInvalidBackgroundTask when none
};
