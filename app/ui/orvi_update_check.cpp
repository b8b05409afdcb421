/*
 * Turns one store lookup into an update code. The checker builds the address, hands it to the
 * lookup, parses the reply and lets the version comparison decide; each step that yields nothing
 * ends in kNoUpdate. The default lookup makes an asynchronous request look synchronous by waiting
 * on a condition variable, with the result held in a block shared with the completion handler.
 */
#include "app/ui/orvi_update_check.h"

#include <json/json.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>

#include "app/ui/orvi_deep_links.h"
#include "app/ui/orvi_system_utilities.h"
#include "host/net/host_http_session.h"

namespace brisel {
namespace {

bool Older(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    return CompareVersionStrings(a, b) == -1;
}

}  // namespace

std::optional<StoreRelease> ParseStoreReply(std::string_view json) {
    Json::CharReaderBuilder builder;
    // JsonCpp throws when nesting goes past this limit; the catch below turns that into no
    // release, as it does for a count too large for asLargestInt.
    builder["stackLimit"] = 64;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    try {
        if (!reader->parse(json.data(), json.data() + json.size(), &root, &errors)) {
            return std::nullopt;
        }
        if (!root.isObject() || !root["resultCount"].isIntegral() ||
            root["resultCount"].asLargestInt() != 1) {
            return std::nullopt;
        }
        const Json::Value& results = root["results"];
        if (!results.isArray() || results.empty() || !results[0].isObject()) return std::nullopt;
        const Json::Value& version = results[0]["version"];
        const Json::Value& minimumOs = results[0]["minimumOsVersion"];
        if (!version.isString() || !minimumOs.isString()) return std::nullopt;
        return StoreRelease{version.asString(), minimumOs.asString()};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The system is tested first, since a release it cannot run must be neither offered nor required.
// Being below minAppVersion makes the update required, unless the system is older than
// minOsVersion. With app 1.0, store 2.0 and minAppVersion 1.5, system 15.0 gives required for
// minOsVersion 14.0 but offered for 16.0.
std::int64_t DecideUpdate(const UpdateCheckInputs& inputs, const StoreRelease& release) {
    const std::optional<std::string> app = inputs.appVersion;
    const std::optional<std::string> os = inputs.osVersion;
    const std::optional<std::string> store = release.version;
    if (Older(os, release.minimumOsVersion)) {
        return Older(app, store) ? kUpdateNeedsNewerSystem : kNoUpdate;
    }
    if (!Older(app, store)) return kNoUpdate;
    if (Older(app, inputs.minAppVersion)) {
        return Older(os, inputs.minOsVersion) ? kUpdateOffered : kUpdateRequired;
    }
    return kUpdateOffered;
}

UpdateChecker::UpdateChecker(std::string lookupUrl, std::string bundleIdentifier,
                             std::chrono::milliseconds timeout, Lookup lookup)
    : lookupUrl_(std::move(lookupUrl)),
      bundleIdentifier_(std::move(bundleIdentifier)),
      timeout_(timeout),
      lookup_(std::move(lookup)) {}

std::int64_t UpdateChecker::checkupdate(const UpdateCheckInputs& inputs) {
    // The exchange marks the check as used before anything else, so of two simultaneous calls just
    // one goes on, and a failed lookup is not retried.
    if (checked_.exchange(true)) return kNoUpdate;
    // The remote configuration switches prompting off from this version on.
    if (!Older(inputs.appVersion, inputs.maxAppVersion)) return kNoUpdate;
    const std::string url = lookupUrl_ + (lookupUrl_.find('?') == std::string::npos ? "?" : "&") +
                            "bundleId=" + PercentEncodeQueryValue(bundleIdentifier_);
    const std::optional<std::string> reply = lookup_ ? lookup_(url, timeout_) : std::nullopt;
    if (!reply || reply->empty()) return kNoUpdate;
    const std::optional<StoreRelease> release = ParseStoreReply(*reply);
    if (!release) return kNoUpdate;
    return DecideUpdate(inputs, *release);
}

std::optional<std::string> UpdateChecker::HttpLookup(const std::string& url,
                                                     std::chrono::milliseconds timeout) {
    struct Outcome {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        std::optional<std::string> body;
    };
    // Shared ownership, because the handler may still run after a time-out has made this function
    // return.
    auto outcome = std::make_shared<Outcome>();
    host::HttpRequest request(url);
    request.timeoutSeconds = static_cast<double>(timeout.count()) / 1000.0;
    auto task = host::HttpSession::Shared().DataTask(
        std::move(request),
        [outcome](const std::optional<host::HttpResponse>& response, const std::string& body,
                  const std::optional<host::Error>& error) {
            std::lock_guard lock(outcome->mutex);
            if (!error && response && response->statusCode == 200) outcome->body = body;
            // Set for failures too, so the waiter wakes at once and finds no body.
            outcome->finished = true;
            outcome->done.notify_all();
        });
    if (task == nullptr) return std::nullopt;
    task->Resume();
    std::unique_lock lock(outcome->mutex);
    // The request's own time-out only bounds each wait for data; the whole
    // lookup is bounded here, so a server trickling bytes cannot hold the
    // start-up page.
    if (!outcome->done.wait_for(lock, timeout, [&] { return outcome->finished; })) {
        // Released before cancelling, so a handler run from within Cancel could take the mutex.
        lock.unlock();
        task->Cancel();
        return std::nullopt;
    }
    return outcome->body;
}

}  // namespace brisel
