#pragma once

#include "host/runloop/host_run_loop.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

// A thread object with its own run loop, for the engine's long-lived worker
// threads (the drawing threads) and one-shot cancellable threads (the text
// drawing thread). Requests to run work on the thread are handled one at a
// time, in arrival order, by its loop.

namespace host {

class Thread {
public:
    using Body = std::function<void(Thread&)>;

    // A thread whose body runs its loop until stop().
    explicit Thread(std::string name);
    // A thread that runs `body` once and ends; the body may run the loop.
    Thread(std::string name, Body body);
    // Stops the loop and joins; a body that never returns must watch
    // isCancelled() or stopRequested(), which the destructor sets.
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    void start();
    // Marks the thread cancelled; its body decides when to stop.
    void cancel() { cancelled_.store(true); }
    bool isCancelled() const { return cancelled_.load(); }
    bool isStarted() const { return started_.load(); }
    bool isFinished() const { return finished_.load(); }
    // Ends the loop of a loop-running thread and waits for the thread.
    void stop();
    void join();

    RunLoop& runLoop() { return loop_; }
    const std::string& name() const { return name_; }

    // Runs `task` on this thread (performSelector:onThread:), waiting for it
    // when asked; inline when called on the thread itself and waiting.
    void perform(Task task, bool waitUntilDone = false);

    // The host::Thread the caller runs on, or null.
    static Thread* current();

private:
    void threadMain();

    const std::string name_;
    Body body_;
    RunLoop loop_;
    std::thread thread_;
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> started_{false};
    std::atomic<bool> finished_{false};
};

}  // namespace host
