#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

// Stand-in for the outside analytics service: no such service exists on this
// machine, so events and user properties are recorded for inspection and
// nothing leaves the process.

namespace host {

struct AnalyticsEvent {
    std::string name;
    std::map<std::string, std::string> parameters;
    bool operator==(const AnalyticsEvent&) const = default;
};

class Analytics {
public:
    static Analytics& Shared();

    void LogEvent(const std::string& name,
                  const std::map<std::string, std::string>& parameters = {});
    void SetUserProperty(const std::string& name, const std::string& value);
    void SetUserId(const std::string& userId);
    // Collection switched off drops events and properties, as the service does.
    void SetCollectionEnabled(bool enabled);

    std::vector<AnalyticsEvent> Events() const;
    std::map<std::string, std::string> UserProperties() const;
    std::string UserId() const;
    void Reset();

private:
    mutable std::mutex mutex_;
    bool enabled_ = true;
    std::vector<AnalyticsEvent> events_;
    std::map<std::string, std::string> properties_;
    std::string userId_;
};

}  // namespace host
