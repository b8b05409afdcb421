#include "tests/support/overlay_service_fake.h"

#include <json/json.h>

#include <algorithm>
#include <sstream>
#include <utility>

namespace testsupport {

OverlayServiceFake::OverlayServiceFake(const TestAuthority& authority)
    : certificate_(TestCertificate::ForLoopback(authority)),
      server_(std::make_unique<LoopbackServer>(certificate_.get())) {
    server_->On("GET", "/api/v4/kyrelle/*",
                [this](const ReceivedRequest& request) { return Download(request); });
    server_->On("POST", "/api/v4/kyrelle/*",
                [this](const ReceivedRequest& request) { return Indexes(request); });
}

OverlayServiceFake::~OverlayServiceFake() { server_.reset(); }

std::string OverlayServiceFake::MainUrl() const { return server_->Url("/"); }

std::string OverlayServiceFake::Path(const std::string& layer, const std::string& name) {
    return "/api/v4/kyrelle/" + layer + "/" + name;
}

void OverlayServiceFake::AddFile(const std::string& layer, const std::string& name,
                                 std::string bytes) {
    std::lock_guard lock(mutex_);
    files_[Path(layer, name)] = std::move(bytes);
}

std::string OverlayServiceFake::IndexesPath(const std::string& layer) {
    return Path(layer, "indexes");
}

void OverlayServiceFake::DescribePhoto(const std::string& layer, const Photo& photo) {
    std::lock_guard lock(mutex_);
    photos_[layer].push_back(photo);
}

std::vector<ReceivedRequest> OverlayServiceFake::Logged(const std::string& prefix) const {
    std::vector<ReceivedRequest> found;
    for (const ReceivedRequest& request : server_->Requests()) {
        if (request.path.rfind(prefix, 0) == 0) found.push_back(request);
    }
    return found;
}

Answer OverlayServiceFake::Download(const ReceivedRequest& request) const {
    std::lock_guard lock(mutex_);
    const auto found = files_.find(request.path);
    Answer answer;
    if (found == files_.end()) {
        answer.status = 404;
        return answer;
    }
    answer.body = found->second;
    return answer;
}

Answer OverlayServiceFake::Indexes(const ReceivedRequest& request) const {
    const std::string prefix = "/api/v4/kyrelle/";
    const std::string suffix = "/indexes";
    Answer answer;
    if (request.path.size() <= prefix.size() + suffix.size() ||
        request.path.compare(request.path.size() - suffix.size(), suffix.size(), suffix) != 0) {
        answer.status = 404;
        return answer;
    }
    const std::string layer =
        request.path.substr(prefix.size(), request.path.size() - prefix.size() - suffix.size());
    Json::Value asked;
    Json::CharReaderBuilder reader;
    std::string errors;
    std::istringstream in(request.body);
    if (!Json::parseFromStream(reader, in, &asked, &errors) || !asked.isObject() ||
        !asked["regions"].isArray()) {
        answer.status = 400;
        return answer;
    }
    std::vector<std::string> regions;
    for (const Json::Value& code : asked["regions"]) regions.push_back(code.asString());
    Json::Value indexes(Json::arrayValue);
    {
        std::lock_guard lock(mutex_);
        const auto found = photos_.find(layer);
        if (found != photos_.end()) {
            for (const Photo& photo : found->second) {
                const bool asks = std::any_of(
                    photo.regions.begin(), photo.regions.end(), [&](const std::string& code) {
                        return std::find(regions.begin(), regions.end(), code) != regions.end();
                    });
                if (!asks) continue;
                Json::Value entry;
                entry["version"] = photo.version;
                entry["name"] = photo.name;
                entry["bounding_box"]["ll_x"] = photo.llX;
                entry["bounding_box"]["ll_y"] = photo.llY;
                entry["bounding_box"]["ur_x"] = photo.urX;
                entry["bounding_box"]["ur_y"] = photo.urY;
                entry["regions"] = Json::Value(Json::arrayValue);
                for (const std::string& code : photo.regions) entry["regions"].append(code);
                indexes.append(entry);
            }
        }
    }
    Json::Value root;
    root["indexes_count"] = indexes.size();
    root["indexes"] = indexes;
    answer.body = Json::writeString(Json::StreamWriterBuilder(), root);
    answer.headers.push_back({"Content-Type", "application/json"});
    return answer;
}

}  // namespace testsupport
