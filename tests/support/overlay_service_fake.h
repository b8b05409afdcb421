#pragma once
// The overlay image service of the main mobile API on an HTTPS loopback
// server of the test's authority:
// - GET /api/v4/kyrelle/<layer>/<name>: the file's bytes, 404 for a file the
//   test did not add.
// Tests override single answers with the server's On() and Once() and read
// the request log from it.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/loopback_server.h"

namespace testsupport {

class OverlayServiceFake {
public:
    explicit OverlayServiceFake(const TestAuthority& authority);
    ~OverlayServiceFake();
    OverlayServiceFake(const OverlayServiceFake&) = delete;
    OverlayServiceFake& operator=(const OverlayServiceFake&) = delete;

    // "https://127.0.0.1:<port>/": the main server address of the settings.
    std::string MainUrl() const;
    LoopbackServer& Server() { return *server_; }

    void AddFile(const std::string& layer, const std::string& name, std::string bytes);
    // The path of a file of the service ("/api/v4/kyrelle/<layer>/<name>").
    static std::string Path(const std::string& layer, const std::string& name);
    // Requests logged under paths starting with `prefix`, in order.
    std::vector<ReceivedRequest> Logged(const std::string& prefix) const;

private:
    Answer Download(const ReceivedRequest& request) const;

    std::unique_ptr<TestCertificate> certificate_;
    mutable std::mutex mutex_;                  // guards files_
    std::map<std::string, std::string> files_;  // by path
    std::unique_ptr<LoopbackServer> server_;
};

}  // namespace testsupport
