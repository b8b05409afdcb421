#pragma once
// The maker's services fake with the network settings pointing the main
// mobile API at it, a known user's token as the JWT, and only the test's
// authority trusted besides the system (every TLS check on). For the tests
// of the clients that build their requests with the authorised builder.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/net/orv_network_settings.h"
#include "engine/net/vmh_transport_settings.h"
#include "tests/support/loopback_server.h"
#include "tests/support/service_fakes.h"

namespace nettest {

class MainServiceFixture : public testing::Test {
protected:
    static constexpr const char* kEmail = "skipper@example.net";

    void SetUp() override {
        vmh::Net::SetTransportSettings({authority.pemPath, false});
        auto& settings = Orvane::OrvNetworkSettings::GetInstance();
        settings.Reset();
        settings.SetServerURL(Orvane::SERVICE_MAIN, UNI::String(fakes.MainUrl()));
        fakes.AddUser({kEmail, "secret", "guid-skipper", "full", "Skipper", 7, false});
        jwt = fakes.LoginToken(kEmail, fakes.Now() + 3600);
        settings.SetJWTToken(UNI::String(jwt));
    }
    void TearDown() override {
        Orvane::OrvNetworkSettings::GetInstance().Reset();
        vmh::Net::SetTransportSettings({});
    }

    // What the main service logged under that path (query excluded).
    std::vector<testsupport::ReceivedRequest> Logged(const std::string& path) {
        std::vector<testsupport::ReceivedRequest> found;
        for (const auto& r : fakes.Main().Requests()) {
            if (r.path == path) found.push_back(r);
        }
        return found;
    }

    testsupport::TestAuthority authority;
    testsupport::MakerServicesFake fakes{authority};
    std::string jwt;
};

}  // namespace nettest
