#pragma once
// The engine started through its facade with the maker's services fake as
// its main service: the developer token names the fake's address, a known
// user's token is the JWT, and only the test's authority is trusted besides
// the system (every TLS check on). For the end-to-end tests of the network
// clients.

#include <string>
#include <vector>

#include "engine/api/map/quenmar.h"
#include "engine/api/map/tests/quenmar_test_env.h"
#include "engine/net/orv_network_settings.h"
#include "engine/net/vmh_transport_settings.h"
#include "tests/support/loopback_server.h"
#include "tests/support/service_fakes.h"

namespace quenmar_test {

class MainServiceFacadeTest : public FacadeTest {
protected:
    static constexpr const char* kEmail = "skipper@example.net";

    void SetUp() override {
        FacadeTest::SetUp();
        Orvane::OrvNetworkSettings::GetInstance().Reset();
        vmh::Net::SetTransportSettings({authority.pemPath, false});
        fakes.AddUser({kEmail, "secret", "guid-skipper", "full", "Skipper", 7, false});
        developerToken = R"({"platform":"ios","server_url":")" + fakes.MainUrl() + R"("})";
        Quenmar::setDefaultParameters({});
        Quenmar::configure(developerToken);
        Quenmar::start();
        jwt = fakes.LoginToken(kEmail, fakes.Now() + 3600);
        Orvane::OrvNetworkSettings::GetInstance().SetJWTToken(UNI::String(jwt));
    }
    void TearDown() override {
        FacadeTest::TearDown();
        Orvane::OrvNetworkSettings::GetInstance().Reset();
        vmh::Net::SetTransportSettings({});
    }

    // The requests the main-service fake logged for that path.
    std::vector<testsupport::ReceivedRequest> Logged(const std::string& path) {
        std::vector<testsupport::ReceivedRequest> found;
        for (const auto& r : fakes.Main().Requests()) {
            if (r.path == path) found.push_back(r);
        }
        return found;
    }

    testsupport::TestAuthority authority;
    testsupport::MakerServicesFake fakes{authority};
    std::string developerToken;
    std::string jwt;
};

}  // namespace quenmar_test
