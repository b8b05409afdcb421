#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

// Stand-in for the outside remote-configuration service. Values come from
// the defaults the app registers and from the "server" values a test sets;
// a fetch makes the server values active, or fails when told to.

namespace host {

class RemoteConfig {
public:
    // Called with true when the fetched values were activated.
    using FetchCompletion = std::function<void(bool activated)>;

    static RemoteConfig& Shared();

    void SetDefaults(const std::map<std::string, std::string>& defaults);
    // The answer of the next fetches (settable).
    void SetServerValue(const std::string& key, const std::string& value);
    void SetFetchSucceeds(bool succeeds);

    // Activates the server values when fetches succeed; runs the completion
    // on the calling thread before returning, outside the lock.
    void FetchAndActivate(const FetchCompletion& completion);
    int FetchCount() const;

    // Active value, else default, else nothing.
    std::optional<std::string> StringValue(const std::string& key) const;
    // "true"/"yes"/"1" (any case) is true; anything else, or no value, false.
    bool BoolValue(const std::string& key) const;

    void Reset();

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::string> defaults_;
    std::map<std::string, std::string> server_;
    std::map<std::string, std::string> active_;
    bool fetchSucceeds_ = true;
    int fetches_ = 0;
};

}  // namespace host
