#include "engine/net/vmh_network_manager.h"

#include "host/net/host_http_session.h"

namespace vmh::Net {

CurlNetworkTasksExecutor::CurlNetworkTasksExecutor()
    : mSession(std::make_unique<host::HttpSession>()) {}

CurlNetworkTasksExecutor::~CurlNetworkTasksExecutor() = default;

std::shared_ptr<host::HttpTask> CurlNetworkTasksExecutor::Execute(host::HttpRequest request,
                                                                  DataCompletion completion) {
    auto task = mSession->DataTask(
        std::move(request), [completion = std::move(completion)](
                                const std::optional<host::HttpResponse>& response,
                                const std::string& body, const std::optional<host::Error>& error) {
            if (!completion) return;
            if (response && !error) {
                completion(eResult::kCompleted, response->statusCode, body);
            } else if (error &&
                       error->code == static_cast<std::int64_t>(host::HttpErrorCode::kCancelled)) {
                completion(eResult::kAborted, 0, {});
            } else {
                completion(eResult::kFailed, response ? response->statusCode : 0, {});
            }
        });
    task->Resume();
    return task;
}

NetworkManager::NetworkManager(std::unique_ptr<CurlNetworkTasksExecutor> executor)
    : mExecutor(std::move(executor)) {}

NetworkManager::~NetworkManager() = default;

std::shared_ptr<host::HttpTask> NetworkManager::ExecuteDataRequest(host::HttpRequest request,
                                                                   DataCompletion completion) {
    return mExecutor->Execute(std::move(request), std::move(completion));
}

}  // namespace vmh::Net
