#pragma once
// Test doubles of the tile manager for the data-set and tile-data-manager
// tests: a file scanner that answers on a thread of its own, as the real one
// reports from its task. Header-only, shared by the test files of this folder.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/products/tm_tile_manager.h"

namespace tmfakes {

using Velmarsh::TileManager::FileScanner;

// Every rescan request is queued to the scanner's thread, which reports what
// the test scripted: first the changes of `before` (other folders), then,
// unless `silent`, the requested path itself.
class FakeScanner : public FileScanner::Backend {
public:
    static constexpr std::chrono::seconds kSafety{20};  // a test never waits longer

    FakeScanner() : worker_([this] { Run(); }) {}
    ~FakeScanner() override {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        worker_.join();
    }

    void RescanFiles(const std::string& path) override {
        std::lock_guard<std::mutex> guard(mutex_);
        queue_.push_back(path);
        requests_.push_back(path);
        changed_.notify_all();
    }
    void RemoveFilesFromScan_Blocking(const std::string& path) override {
        std::lock_guard<std::mutex> guard(mutex_);
        removed_.push_back(path);
    }

    void SetScript(std::vector<std::string> before, bool silent) {
        std::lock_guard<std::mutex> guard(mutex_);
        before_ = std::move(before);
        silent_ = silent;
    }
    // Waits until `count` rescans were requested and answered as scripted.
    bool WaitForHandled(std::size_t count) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, kSafety, [&] { return handled_ >= count; });
    }
    std::vector<std::string> Requests() {
        std::lock_guard<std::mutex> guard(mutex_);
        return requests_;
    }
    std::vector<std::string> Removed() {
        std::lock_guard<std::mutex> guard(mutex_);
        return removed_;
    }

private:
    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            if (stop_) return;
            const std::string path = queue_.front();
            queue_.pop_front();
            const std::vector<std::string> before = before_;
            const bool silent = silent_;
            lock.unlock();
            for (const std::string& other : before) FileScanner::NotifyChange({1, other});
            if (!silent) FileScanner::NotifyChange({1, path});
            lock.lock();
            ++handled_;
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> queue_;
    std::vector<std::string> requests_;
    std::vector<std::string> removed_;
    std::vector<std::string> before_;
    bool silent_ = false;
    bool stop_ = false;
    std::size_t handled_ = 0;
    std::thread worker_;
};

}  // namespace tmfakes
