/*
 * Keeps analytics calls in memory behind one shared object: events are appended in call order, and
 * each user property keeps the last value set for its name. The collection flag is read under the
 * same mutex as the data, so switching it off discards later events and properties but leaves
 * those already stored.
 */
#include "host/services/host_analytics.h"

namespace host {

Analytics& Analytics::Shared() {
    static Analytics instance;
    return instance;
}

void Analytics::LogEvent(const std::string& name,
                         const std::map<std::string, std::string>& parameters) {
    std::lock_guard lock(mutex_);
    if (enabled_) events_.push_back({name, parameters});
}

void Analytics::SetUserProperty(const std::string& name, const std::string& value) {
    std::lock_guard lock(mutex_);
    if (enabled_) properties_[name] = value;
}

void Analytics::SetUserId(const std::string& userId) {
    std::lock_guard lock(mutex_);
    // Stored even while collection is off, unlike events and properties.
    userId_ = userId;
}

void Analytics::SetCollectionEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    enabled_ = enabled;
}

std::vector<AnalyticsEvent> Analytics::Events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

std::map<std::string, std::string> Analytics::UserProperties() const {
    std::lock_guard lock(mutex_);
    return properties_;
}

std::string Analytics::UserId() const {
    std::lock_guard lock(mutex_);
    return userId_;
}

void Analytics::Reset() {
    std::lock_guard lock(mutex_);
    enabled_ = true;
    events_.clear();
    properties_.clear();
    userId_.clear();
}

}  // namespace host
