#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// A serial queue with a thread of its own: blocks run there one at a time,
// in the order submitted. sync() waits until its block has run there (the
// caller's thread blocks meanwhile); called from a block of the same queue
// it runs the block at once, where waiting would wait for itself.
//
// Lock order: the queue's mutex only; blocks run without it.

namespace host {

class SerialQueue {
public:
    explicit SerialQueue(std::string label);
    // Runs the blocks already submitted, then ends the thread.
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    void async(std::function<void()> block);
    void sync(const std::function<void()>& block);
    // True on the queue's own thread.
    bool isCurrent() const;
    const std::string& label() const { return label_; }

private:
    void loop();

    const std::string label_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> blocks_;
    bool ending_ = false;
    std::thread thread_;
};

}  // namespace host
