/*
 * Hands out one network manager, which the static's own reference keeps alive until exit even when
 * no caller holds it.
 */
#include "engine/api/map/shared_network_manager.h"

#include "engine/net/vmh_curl_network_tasks_executor.h"
#include "engine/net/vmh_network_manager.h"

std::shared_ptr<vmh::Net::NetworkManager> SharedNetworkManager::GetNetworkManager() {
    static const std::shared_ptr<vmh::Net::NetworkManager> manager =
        std::make_shared<vmh::Net::NetworkManager>(
            std::make_unique<vmh::Net::CurlNetworkTasksExecutor>());
    return manager;
}
