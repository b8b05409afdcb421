#pragma once
// The one process-wide HTTP network manager that the remote configuration,
// the weather clients and the account clients share.

#include <memory>

namespace vmh::Net {
class NetworkManager;
}

class SharedNetworkManager {
public:
    // Made on the first call (safely against concurrent first calls) over a
    // libcurl tasks executor; every call returns that same manager.
    static std::shared_ptr<vmh::Net::NetworkManager> GetNetworkManager();
};
