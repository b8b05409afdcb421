#include "tests/support/overlay_service_fake.h"

#include <utility>

namespace testsupport {

OverlayServiceFake::OverlayServiceFake(const TestAuthority& authority)
    : certificate_(TestCertificate::ForLoopback(authority)),
      server_(std::make_unique<LoopbackServer>(certificate_.get())) {
    server_->On("GET", "/api/v4/kyrelle/*",
                [this](const ReceivedRequest& request) { return Download(request); });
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

}  // namespace testsupport
