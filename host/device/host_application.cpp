/*
 * Keeps application-wide state behind one mutex and announces life-cycle changes through Post().
 * Methods that run handlers or observers do so after leaving the lock, because one thread cannot
 * take a std::mutex twice and the called code may call back in. EnterBackground() sets a deadline
 * and schedules Expire() on the main loop; EnterForeground() and Reset() cancel it. Once Expire()
 * has run, new background tasks are refused until one of those three is called.
 */
#include "host/device/host_application.h"

#include <algorithm>
#include <cctype>

#include "host/foundation/host_notification_center.h"
#include "host/runloop/host_run_loop.h"

namespace host {
namespace {

std::string Lower(std::string text) {
    // std::tolower is undefined for negative values other than EOF, so characters pass through
    // unsigned char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The scheme of an absolute URL, lower-cased; empty when there is none.
std::string SchemeOf(const std::string& url) {
    const std::size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    const std::string scheme = url.substr(0, colon);
    if (!std::isalpha(static_cast<unsigned char>(scheme[0]))) return {};
    for (char c : scheme) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return {};
    }
    return Lower(scheme);
}

}  // namespace

Application& Application::Shared() {
    static Application application;
    return application;
}

bool Application::CanOpenURL(const std::string& url) const {
    const std::string scheme = SchemeOf(url);
    std::lock_guard lock(mutex_);
    // The empty check matters because SetOpenableSchemes() would store an empty string if given
    // one.
    return !scheme.empty() && schemes_.count(scheme) != 0;
}

void Application::OpenURL(const std::string& url, const std::function<void(bool)>& completion) {
    // CanOpenURL() locks by itself, so it must run before the lock below. The URL is recorded
    // whether or not it can be opened, and the completion already finds it in OpenedURLs().
    const bool opened = CanOpenURL(url);
    {
        std::lock_guard lock(mutex_);
        opened_.push_back(url);
    }
    if (completion) completion(opened);
}

std::vector<std::string> Application::OpenedURLs() const {
    std::lock_guard lock(mutex_);
    return opened_;
}

void Application::SetOpenableSchemes(const std::set<std::string>& schemes) {
    std::lock_guard lock(mutex_);
    schemes_.clear();
    for (const std::string& s : schemes) schemes_.insert(Lower(s));
}

BackgroundTaskId Application::BeginBackgroundTask(const std::string& name,
                                                  std::function<void()> expirationHandler) {
    std::lock_guard lock(mutex_);
    if (backgroundTimeUsedUp_) return kInvalidBackgroundTask;
    // Counting starts at 1, which keeps ids apart from kInvalidBackgroundTask. Reset() does not
    // restart it, so an old id cannot end a newer task.
    const BackgroundTaskId id = nextTask_++;
    tasks_[id] = {name, std::move(expirationHandler)};
    return id;
}

void Application::EndBackgroundTask(BackgroundTaskId id) {
    std::lock_guard lock(mutex_);
    // An id that is unknown, already ended or kInvalidBackgroundTask changes nothing.
    tasks_.erase(id);
}

std::size_t Application::BackgroundTaskCount() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

std::vector<std::string> Application::ExpiredBackgroundTasks() const {
    std::lock_guard lock(mutex_);
    return expired_;
}

Duration Application::BackgroundTimeRemaining() const {
    std::lock_guard lock(mutex_);
    if (state_ != ApplicationState::kBackground) return kUnboundedBackgroundTime;
    if (backgroundTimeUsedUp_) return Duration(0);
    // With a 30 s allowance, 10 s in gives 20 s. The clamp covers the gap between the deadline
    // passing and Expire() running.
    return std::max(Duration(0), backgroundDeadline_ - now());
}

// Runs on the main queue when the allowance is used up: each task still
// running hears its expiry; a task its handler did not end is ended here,
// as the system would suspend the app.
void Application::Expire() {
    std::vector<std::pair<BackgroundTaskId, std::function<void()>>> handlers;
    {
        std::lock_guard lock(mutex_);
        // Set before the handlers run, so a task begun from a handler is refused.
        backgroundTimeUsedUp_ = true;
        // Copies are taken because a handler may call EndBackgroundTask(), which locks and erases
        // from tasks_.
        for (auto& [id, task] : tasks_) handlers.emplace_back(id, task.expirationHandler);
    }
    for (auto& [id, handler] : handlers) {
        if (handler) handler();
    }
    std::lock_guard lock(mutex_);
    for (auto& [id, handler] : handlers) {
        // Looked up again: a task its handler ended is gone by now and does not count as expired.
        auto it = tasks_.find(id);
        if (it == tasks_.end()) continue;
        expired_.push_back(it->second.name);
        tasks_.erase(it);
    }
}

void Application::SetMinimumBackgroundFetchInterval(Duration interval) {
    std::lock_guard lock(mutex_);
    fetchInterval_ = interval;
}

Duration Application::MinimumBackgroundFetchInterval() const {
    std::lock_guard lock(mutex_);
    return fetchInterval_;
}

void Application::SetIconBadgeNumber(long number) {
    std::lock_guard lock(mutex_);
    badge_ = number;
}

long Application::IconBadgeNumber() const {
    std::lock_guard lock(mutex_);
    return badge_;
}

void Application::SetIdleTimerDisabled(bool disabled) {
    std::lock_guard lock(mutex_);
    idleTimerDisabled_ = disabled;
}

bool Application::IdleTimerDisabled() const {
    std::lock_guard lock(mutex_);
    return idleTimerDisabled_;
}

void Application::SetNetworkActivityIndicatorVisible(bool visible) {
    std::lock_guard lock(mutex_);
    networkActivity_ = visible;
}

bool Application::NetworkActivityIndicatorVisible() const {
    std::lock_guard lock(mutex_);
    return networkActivity_;
}

ApplicationState Application::State() const {
    std::lock_guard lock(mutex_);
    return state_;
}

// Call without mutex_ held: an observer may ask State() or another locking method.
void Application::Post(const char* name) { NotificationCenter::defaultCenter().post(name, this); }

std::shared_ptr<ApplicationDelegate> Application::Delegate() const {
    std::lock_guard lock(mutex_);
    return delegate_;
}

void Application::SetDelegate(std::shared_ptr<ApplicationDelegate> delegate) {
    std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
}

void Application::FinishLaunching() { Post(kApplicationDidFinishLaunchingNotification); }

void Application::BecomeActive() {
    {
        std::lock_guard lock(mutex_);
        // The state changes before the post, so an observer calling State() reads the new one.
        state_ = ApplicationState::kActive;
    }
    Post(kApplicationDidBecomeActiveNotification);
}

void Application::ResignActive() {
    {
        std::lock_guard lock(mutex_);
        state_ = ApplicationState::kInactive;
    }
    Post(kApplicationWillResignActiveNotification);
}

void Application::EnterBackground() {
    {
        std::lock_guard lock(mutex_);
        state_ = ApplicationState::kBackground;
        backgroundTimeUsedUp_ = false;
        backgroundDeadline_ = now() + backgroundAllowance_;
        // Entering again restarts the allowance: with 30 s and a second entry at 20 s, the
        // deadline moves from 30 to 50 and the first timer must not fire.
        expiry_.cancel();
        expiry_ = RunLoop::main().postAfter(backgroundAllowance_, [this] { Expire(); });
    }
    Post(kApplicationDidEnterBackgroundNotification);
}

void Application::EnterForeground() {
    {
        std::lock_guard lock(mutex_);
        // Coming forward stops at kInactive; BecomeActive() is a separate step. Tasks still
        // running keep their ids and lose their deadline.
        state_ = ApplicationState::kInactive;
        backgroundTimeUsedUp_ = false;
        expiry_.cancel();
        expiry_ = PerformToken();
    }
    Post(kApplicationWillEnterForegroundNotification);
}

void Application::Terminate() { Post(kApplicationWillTerminateNotification); }

void Application::ReceiveMemoryWarning() { Post(kApplicationDidReceiveMemoryWarningNotification); }

void Application::SystemTimeZoneChanged() { Post(kSystemTimeZoneDidChangeNotification); }

void Application::SetBackgroundTimeAllowance(Duration allowance) {
    std::lock_guard lock(mutex_);
    backgroundAllowance_ = allowance;
}

// Posts nothing. nextTask_ is left counting, and the old deadline can stay because it is read only
// in the background state, which EnterBackground() enters with a fresh one.
void Application::Reset() {
    std::shared_ptr<ApplicationDelegate> old;
    std::lock_guard lock(mutex_);
    old.swap(delegate_);  // released after the lock (declared before it)
    backgroundAllowance_ = kBackgroundTimeAllowance;
    fetchInterval_ = kBackgroundFetchIntervalNever;
    schemes_ = {"http", "https", "mailto", "tel", "app-settings"};
    opened_.clear();
    tasks_.clear();
    expired_.clear();
    backgroundTimeUsedUp_ = false;
    expiry_.cancel();
    expiry_ = PerformToken();
    badge_ = 0;
    idleTimerDisabled_ = false;
    networkActivity_ = false;
    state_ = ApplicationState::kInactive;
}

}  // namespace host
