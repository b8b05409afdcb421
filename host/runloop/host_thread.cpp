#include "host/runloop/host_thread.h"

#include <pthread.h>

namespace host {
namespace {
thread_local Thread* tlCurrentThread = nullptr;
constexpr std::size_t kMaxThreadNameBytes = 15;  // the kernel's limit, NUL excluded
}  // namespace

Thread::Thread(std::string name) : name_(std::move(name)) {}

Thread::Thread(std::string name, Body body) : name_(std::move(name)), body_(std::move(body)) {}

Thread::~Thread() {
    stop();
    if (thread_.joinable()) {
        // Destroyed by its own body: nobody is left to join it.
        thread_.detach();
    }
}

void Thread::start() {
    bool expected = false;
    if (!started_.compare_exchange_strong(expected, true)) {
        return;
    }
    // A loop-running thread serves its loop from now, not from when the new
    // thread gets to run(): a moved virtual clock waits for work posted to
    // it in between.
    if (!body_) loop_.addServing(1);
    thread_ = std::thread(&Thread::threadMain, this);
}

void Thread::threadMain() {
    tlCurrentThread = this;
    if (!name_.empty()) {
        pthread_setname_np(pthread_self(), name_.substr(0, kMaxThreadNameBytes).c_str());
    }
    loop_.bindToCurrentThread();
    if (body_) {
        body_(*this);
    } else {
        loop_.run();
        loop_.addServing(-1);
    }
    finished_.store(true);
    tlCurrentThread = nullptr;
}

void Thread::stop() {
    cancel();
    loop_.stop();
    join();
}

void Thread::join() {
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) {
        thread_.join();
    }
}

void Thread::perform(Task task, bool waitUntilDone) {
    if (waitUntilDone) {
        loop_.postSync(task);
    } else {
        loop_.post(std::move(task));
    }
}

Thread* Thread::current() { return tlCurrentThread; }

}  // namespace host
