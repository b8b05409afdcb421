#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Stand-in for the outside dynamic-link resolver: short links resolve to the
// targets a test sets; every resolution asked for is recorded.

namespace host {

class DynamicLinks {
public:
    // The target link, or nothing when the link is unknown.
    using Completion = std::function<void(const std::optional<std::string>& target)>;

    static DynamicLinks& Shared();

    void SetTarget(const std::string& link, const std::string& target);

    // Answers on the calling thread before returning, outside the lock.
    void Resolve(const std::string& link, const Completion& completion);
    std::vector<std::string> ResolvedLinks() const;

    void Reset();

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::string> targets_;
    std::vector<std::string> asked_;
};

}  // namespace host
