/*
 * Describes and serves basemaps from one mutex-guarded list that the test fills. A client posts
 * region codes to the info path and gets the name, date and size of the basemaps covering them,
 * then fetches a file by its path. A download may be conditional: the date in If-Modified-Since is
 * compared with the basemap's last update, and the file is sent only when it is newer.
 */
#include "tests/support/basemaps_service_fake.h"

#include <json/json.h>

#include <ctime>
#include <set>
#include <utility>

namespace testsupport {
namespace {

// Seconds since 1970 of "2024-03-05T09:07:03Z" or of an HTTP date; -1 when
// the text is neither.
long long SecondsOf(const std::string& text) {
    std::tm parts{};
    const char* end = strptime(text.c_str(), "%Y-%m-%dT%H:%M:%SZ", &parts);
    // Both formats must use up the whole text, so trailing characters count as a failure. The
    // parts are cleared before the second try because a failed strptime may have filled some of
    // them.
    if (end == nullptr || *end != '\0') {
        parts = {};
        end = strptime(text.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &parts);
        if (end == nullptr || *end != '\0') return -1;
    }
    // timegm reads the parts as UTC, so the machine's time zone has no effect:
    // "1970-01-02T00:00:00Z" gives 86400.
    return static_cast<long long>(timegm(&parts));
}

}  // namespace

BasemapsServiceFake::BasemapsServiceFake(const TestAuthority& authority)
    : certificate_(TestCertificate::ForLoopback(authority)),
      server_(std::make_unique<LoopbackServer>(certificate_.get())) {
    server_->On("POST", InfoPath(),
                [this](const ReceivedRequest& request) { return Describe(request); });
    server_->On("GET", "/api/v4/basemaps/*",
                [this](const ReceivedRequest& request) { return Download(request); });
}

BasemapsServiceFake::~BasemapsServiceFake() { server_.reset(); }

std::string BasemapsServiceFake::MainUrl() const { return server_->Url("/"); }

void BasemapsServiceFake::AddBasemap(const std::string& name, const std::string& lastUpdate,
                                     std::string bytes, const std::vector<std::string>& regions,
                                     long long listedSize) {
    std::lock_guard lock(mutex_);
    // A negative listedSize means the real length; zero or more is listed as given, even when it
    // differs from the bytes served.
    const long long size = listedSize >= 0 ? listedSize : static_cast<long long>(bytes.size());
    basemaps_.push_back({name, lastUpdate, std::move(bytes), regions, size});
}

std::vector<ReceivedRequest> BasemapsServiceFake::Logged(const std::string& prefix) const {
    std::vector<ReceivedRequest> found;
    for (const ReceivedRequest& request : server_->Requests()) {
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        if (request.path.rfind(prefix, 0) == 0) found.push_back(request);
    }
    return found;
}

Answer BasemapsServiceFake::Describe(const ReceivedRequest& request) const {
    Json::Value body;
    Json::CharReaderBuilder reader;
    std::string errors;
    std::unique_ptr<Json::CharReader> parser(reader.newCharReader());
    // The object check comes before the lookup because JsonCpp does not allow a string key on an
    // array or a plain value. A missing "regions" reads as null and is answered with 400, while an
    // empty array is valid and yields an empty list.
    if (!parser->parse(request.body.data(), request.body.data() + request.body.size(), &body,
                       &errors) ||
        !body.isObject() || !body["regions"].isArray()) {
        return JsonAnswer(400, "{\"error\":\"bad request\"}");
    }
    std::set<std::string> asked;
    for (const Json::Value& code : body["regions"]) {
        if (code.isString()) asked.insert(code.asString());
    }
    Json::Value answer(Json::objectValue);
    // Refers to the array inside the answer, so the entries appended below land there directly.
    Json::Value& list = answer["basemaps"] = Json::Value(Json::arrayValue);
    std::lock_guard lock(mutex_);
    for (const Basemap& basemap : basemaps_) {
        bool wanted = false;
        // One shared region is enough, and a basemap matching several of the asked regions is
        // still listed once.
        for (const std::string& region : basemap.regions) wanted = wanted || asked.count(region);
        if (!wanted) continue;
        Json::Value entry(Json::objectValue);
        entry["name"] = basemap.name;
        entry["last_update"] = basemap.lastUpdate;
        entry["size"] = static_cast<Json::Int64>(basemap.listedSize);
        list.append(entry);
    }
    Json::StreamWriterBuilder writer;
    return JsonAnswer(200, Json::writeString(writer, answer));
}

Answer BasemapsServiceFake::Download(const ReceivedRequest& request) const {
    std::lock_guard lock(mutex_);
    for (const Basemap& basemap : basemaps_) {
        if (FilePath(basemap.name) != request.path) continue;
        const std::string since = request.Header("If-Modified-Since");
        const long long sinceSeconds = since.empty() ? -1 : SecondsOf(since);
        // An equal date counts as unchanged. With an update at 09:07:03, a header of 09:07:03 or
        // later that day gets 304 and one of 09:07:02 gets the file. A missing or unreadable
        // header gives -1 and also gets the file.
        if (sinceSeconds >= 0 && sinceSeconds >= SecondsOf(basemap.lastUpdate)) {
            Answer unchanged;
            unchanged.status = 304;
            return unchanged;
        }
        Answer answer;
        answer.headers.push_back({"Content-Type", "application/zip"});
        answer.body = basemap.bytes;
        return answer;
    }
    Answer missing;
    missing.status = 404;
    return missing;
}

}  // namespace testsupport
