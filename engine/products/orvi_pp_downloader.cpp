#include "engine/products/orvi_pp_downloader.h"

#include <filesystem>
#include <utility>

#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/quenmar.h"
#include "host/bundle/host_app_home.h"

namespace {

std::string PPParameterText(const host::SettingValue::Dictionary& parameters, const char* key) {
    const auto found = parameters.find(key);
    if (found == parameters.end()) return {};
    const std::string* text = found->second.AsString();
    return text ? *text : std::string();
}

// The home folder followed by the parameter's folder.
std::string PPUnderHome(const std::string& folder) {
    std::string path = host::AppHome::Shared().root();
    if (!path.empty() && path.back() == '/') path.pop_back();
    if (!folder.empty() && folder.front() != '/') path += '/';
    return path + folder;
}

std::mutex& PPTokenMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string& PPToken() {
    static std::string token = OrviPPDownloader::kDefaultDownloadToken;
    return token;
}

}  // namespace

void OrviPPDownloader::setDownloadToken(const std::string& token) {
    std::lock_guard lock(PPTokenMutex());
    PPToken() = token.empty() ? std::string(kDefaultDownloadToken) : token;
}

std::string OrviPPDownloader::downloadToken() {
    std::lock_guard lock(PPTokenMutex());
    return PPToken();
}

PPDpwnloadListener::PPDpwnloadListener(std::shared_ptr<DownloaderController> controller)
    : mController(std::move(controller)) {}

PPDpwnloadListener::~PPDpwnloadListener() {
    if (mController) mController->RemoveListener(this);
}

void PPDpwnloadListener::setDelegate(std::weak_ptr<PPDownloadDelegate> delegate) {
    std::lock_guard lock(mDelegateMutex);
    mDelegate = std::move(delegate);
}

void PPDpwnloadListener::OnStatusChanged(const std::string& source,
                                         const BaseNotification& notification) {
    if (source != DownloaderController::kDownloaderSource ||
        !notification.Contains(DownloaderController::kPackageStatusKey)) {
        return;
    }
    std::shared_ptr<PPDownloadDelegate> delegate;
    {
        std::lock_guard lock(mDelegateMutex);
        delegate = mDelegate.lock();
    }
    if (notification.Get(DownloaderController::kPackageStatusKey) ==
        DownloaderController::kPackageSuccess) {
        const std::string data =
            PPParameterText(Quenmar::getDefaultParameters(), "embeddedDataPath");
        if (const auto map = Quenmar::getMapManagerIstance()) {
            map->installPanoramicPhoto(PPUnderHome(data) + "/image");
        }
        if (delegate) delegate->onPPDownloadComplete();
    } else if (delegate) {
        delegate->onPPDownloadFailed();
    }
}

OrviPPDownloader::OrviPPDownloader()
    : mDownloaderController(std::make_shared<DownloaderController>(
          std::string(), DownloaderController::RegionGroups{}, nullptr, 1)),
      mPPDownloaderListener(std::make_unique<PPDpwnloadListener>(mDownloaderController)) {
    const host::SettingValue::Dictionary parameters = Quenmar::getDefaultParameters();
    DownloaderController::ConfigurationData data;
    data.appName = PPParameterText(parameters, "appName");
    data.appVersion = PPParameterText(parameters, "appVersion");
    data.token = downloadToken();
    data.serverAddress = PPParameterText(parameters, "remoteConfigurationServer");
    data.dataFolder = PPUnderHome(PPParameterText(parameters, "embeddedDataPath")) + "/";
    (void)mDownloaderController->Configure(data);
    mDownloaderController->AddListener(mPPDownloaderListener.get());
}

OrviPPDownloader::~OrviPPDownloader() {
    // The listener leaves before the controller's engine stops.
    mPPDownloaderListener.reset();
}

void OrviPPDownloader::setPPDownloadDelegate(std::weak_ptr<PPDownloadDelegate> delegate) {
    mPPDownloaderListener->setDelegate(std::move(delegate));
}

bool OrviPPDownloader::downloadPP(const std::string& packageName) {
    mDownloaderController->DownloadPP(packageName);
    return false;
}
