#include "engine/downloads/orv_region_resources_downloader.h"

#include <json/json.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/downloads/orv_authorized_network_request.h"
#include "engine/downloads/orv_factory_slot.h"
#include "engine/downloads/orv_multiple_files_downloader.h"
#include "engine/foundation/fs/directory.h"
#include "engine/foundation/fs/file_util.h"
#include "engine/foundation/fs/path.h"
#include "engine/foundation/text/orv_identifier.h"
#include "engine/net/orv_https_authorized_request_builder.h"
#include "engine/net/orv_network_request.h"
#include "engine/net/orv_network_utilities.h"

namespace Orvane {
namespace {

using Downloader = OrvRegionResourcesDownloader;

constexpr std::int32_t kResourcesHttpOk = 200;
constexpr std::int32_t kPictureConnectionTimeoutS = 25;
constexpr std::int32_t kPictureOperationTimeoutS = 60;

OrvFactorySlot<Downloader::EngineFactory>& ResourcesFactory() {
    static OrvFactorySlot<Downloader::EngineFactory> slot;
    return slot;
}

// A code that can only name a file in the picture folder.
bool IsPlainRegionCode(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (const char c : name) {
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
    }
    return true;
}

UNI::String RegionMemberText(const Json::Value& object, const char* name) {
    const Json::Value& value = object[name];
    return value.isString() ? UNI::String(value.asString().c_str()) : UNI::String();
}

// The downloader's own engine. Its thread runs the posted work in order;
// the inner downloader's network thread reports the pictures that arrive.
// mMutex guards mRegions, mDownloads and mIdentifiers only: it is never held
// across a request or a notice.
class ResourcesEngine final : public Downloader::Engine {
public:
    ResourcesEngine(Downloader& notices, const Downloader::Setup& setup)
        : mNotices(notices),
          mFolder(Velmarsh::FileSystem::Path::Validate(setup.resourcesFolder)),
          mServer(setup.server),
          mFiles(*this) {
        OrvNetworkUtilities::ValidateServerAddress(mServer, false);
        // The pictures come from the server: the developer token may go there.
        OrvAuthorizedNetworkRequest::AddServiceAddress(mServer);
        Velmarsh::FileSystem::Directory::RecursiveCreate(mFolder);
        mThread = std::thread([this] { Run(); });
    }
    ~ResourcesEngine() override { Shutdown(); }

    bool SetUpForRegions(const OrvList<UNI::String>& codes) override {
        return Post(codes, Downloader::kDescriptions);
    }
    bool DownloadRegionIcons(const OrvList<UNI::String>& codes) override {
        return Post(codes, Downloader::kIcon);
    }
    bool DownloadRegionScreenshots(const OrvList<UNI::String>& codes, bool phone) override {
        return Post(codes, phone ? Downloader::kPhoneScreenshot : Downloader::kTabletScreenshot);
    }
    bool GetRegionName(const UNI::String& code, UNI::String& name) override {
        std::lock_guard lock(mMutex);
        const auto found = mRegions.find(code);
        if (found == mRegions.end()) return false;
        name = found->second.marketName;
        return true;
    }
    // Work posted before runs first; then the inner downloader ends, and no
    // notice follows.
    void Shutdown() override {
        {
            std::lock_guard lock(mQueueMutex);
            if (mStopping) return;
            mStopping = true;
            mQueue.push_back({OrvList<UNI::String>(), 0});
        }
        mQueued.notify_all();
        if (mThread.joinable()) mThread.join();
        mFiles.Shutdown();
    }

private:
    struct Job {
        OrvList<UNI::String> codes;
        std::int32_t kind = 0;  // 0 ends the thread
    };
    struct DownloadInProgress {
        std::int32_t kind = 0;
        std::vector<UNI::String> codes;  // of the downloads, in download order
        Downloader::RegionPaths results;
    };

    class Files final : public OrvMultipleFilesDownloader {
    public:
        explicit Files(ResourcesEngine& outer) : mOuter(outer) {}
        ~Files() override { OrvMultipleFilesDownloader::Shutdown(); }
        void FileUpdate(OrvDownloadedFileInfo* info) override { mOuter.PictureArrived(*info); }
        void StatusUpdate(std::int32_t requestId, DWNLMGR_REQUEST_STATUS state) override {
            if (state == DOWNLOAD_ENDED || state == DOWNLOAD_ABORTED)
                mOuter.PicturesEnded(requestId);
        }

    private:
        ResourcesEngine& mOuter;
    };

    bool Post(const OrvList<UNI::String>& codes, std::int32_t kind) {
        if (codes.empty()) return false;
        {
            std::lock_guard lock(mQueueMutex);
            if (mStopping) return false;
            mQueue.push_back({codes, kind});
        }
        mQueued.notify_all();
        return true;
    }

    void Run() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mQueueMutex);
                mQueued.wait(lock, [&] { return !mQueue.empty(); });
                job = std::move(mQueue.front());
                mQueue.pop_front();
            }
            if (job.kind == 0) return;
            if (job.kind == Downloader::kDescriptions) {
                DownloadRegionDescriptions(job.codes);
            } else {
                DownloadRegionResources(job.codes, job.kind);
            }
        }
    }

    void DownloadRegionDescriptions(const OrvList<UNI::String>& codes) {
        std::unique_ptr<OrvNetworkRequest> request(
            Net::OrvHTTPSAuthorizedRequestBuilder()
                .SetHTTPMethod(Net::OrvHTTPSAuthorizedRequestBuilder::POST)
                .SetEndpointURL(UNI::String("/regions/info"))
                .SetContentType(OrvNetworkRequest::CONTENT_JSON)
                .SetBody(Downloader::GetRegionCodesJsonStr(codes))
                .Build(-1));
        request->SetDownloadInMemory();
        request->SetConnectionTimeout(kPictureConnectionTimeoutS);
        request->SetOperationTimeout(kPictureOperationTimeoutS);
        OrvList<UNI::String> described;
        std::int32_t status = 0;
        if (request->Perform() && request->GetHTTPStatusCode(status) &&
            status == kResourcesHttpOk) {
            std::unique_ptr<char[]> text(request->GetMemoryDownloadedContent());
            Downloader::Regions regions;
            Downloader::ParseJsonResponse(text.get(), regions, described);
            // A 200 answer replaces what was known, even one that did not parse.
            std::lock_guard lock(mMutex);
            mRegions = std::move(regions);
        }
        mNotices.DidSetUpForRegions(described);
    }

    // The picture URL of a described code; false without one.
    bool GetResourceURL(const UNI::String& code, std::int32_t kind, UNI::String& url) const {
        const auto found = mRegions.find(code);
        if (found == mRegions.end()) return false;
        const Downloader::RegionInfo_t& info = found->second;
        const UNI::String* stored =
            kind == Downloader::kIcon               ? &info.iconUrl
            : kind == Downloader::kPhoneScreenshot  ? &info.phoneScreenshotUrl
            : kind == Downloader::kTabletScreenshot ? &info.tabletScreenshotUrl
                                                    : nullptr;
        if (stored == nullptr || stored->empty()) return false;
        url = mServer + *stored;
        return true;
    }

    void DownloadRegionResources(const OrvList<UNI::String>& codes, std::int32_t kind) {
        DownloadInProgress progress;
        progress.kind = kind;
        std::vector<OrvMultipleFilesDownloader::OrvFileToDownload> files;
        std::int32_t id = -1;
        {
            std::lock_guard lock(mMutex);
            for (const UNI::String& code : codes) {
                const UNI::String file = Downloader::GetFileName(mFolder, code, kind);
                UNI::String url;
                if (Velmarsh::FileSystem::FileUtil::IsRegularFile(file)) {
                    progress.results.emplace(code, file);
                } else if (IsPlainRegionCode(code.toUtf8()) && GetResourceURL(code, kind, url)) {
                    progress.codes.push_back(code);
                    OrvMultipleFilesDownloader::OrvFileToDownload entry;
                    entry.mUrl = url;
                    entry.mFilePath = file;
                    entry.mLastModified = Velmarsh::UTL::DateTime(1970, 1, 1, 0, 0, 0, 0);
                    entry.mConnectionTimeout = kPictureConnectionTimeoutS;
                    entry.mOperationTimeout = kPictureOperationTimeoutS;
                    files.push_back(entry);
                }
            }
            if (!files.empty()) {
                id = static_cast<std::int32_t>(mIdentifiers.New());
                mDownloads.emplace(id, progress);
            }
        }
        if (files.empty()) {
            Report(kind, progress.results);
            return;
        }
        const OrvRequestReceipt receipt = mFiles.DownloadStaticResources(files, id);
        if (receipt.statusCode != eREQUEST_OK) PicturesEnded(id);
    }

    void PictureArrived(const OrvMultipleFilesDownloader::OrvDownloadedFileInfo& info) {
        std::lock_guard lock(mMutex);
        const auto found = mDownloads.find(info.mRequestId);
        if (found == mDownloads.end() || info.mFileIndex < 0 ||
            static_cast<std::size_t>(info.mFileIndex) >= found->second.codes.size()) {
            return;
        }
        found->second.results.emplace(
            found->second.codes[static_cast<std::size_t>(info.mFileIndex)], info.mPath);
    }

    void PicturesEnded(std::int32_t requestId) {
        DownloadInProgress ended;
        {
            std::lock_guard lock(mMutex);
            const auto found = mDownloads.find(requestId);
            if (found == mDownloads.end()) return;
            ended = std::move(found->second);
            mDownloads.erase(found);
        }
        Report(ended.kind, ended.results);
    }

    void Report(std::int32_t kind, const Downloader::RegionPaths& results) {
        if (kind == Downloader::kIcon) {
            mNotices.DidDownloadRegionIcons(results);
        } else {
            mNotices.DidDownloadRegionScreenshots(results);
        }
    }

    Downloader& mNotices;
    const UNI::String mFolder;
    UNI::String mServer;

    std::mutex mQueueMutex;  // guards mQueue and mStopping
    std::condition_variable mQueued;
    std::deque<Job> mQueue;
    bool mStopping = false;

    mutable std::mutex mMutex;  // guards the three below
    Downloader::Regions mRegions;
    std::map<std::int32_t, DownloadInProgress> mDownloads;
    OrvIdentifier mIdentifiers;

    Files mFiles;
    std::thread mThread;
};

}  // namespace

void OrvRegionResourcesDownloader::SetEngineFactory(EngineFactory factory) {
    ResourcesFactory().Set(std::move(factory));
}

OrvRegionResourcesDownloader::OrvRegionResourcesDownloader(const UNI::String& resourcesFolder,
                                                           const UNI::String& server,
                                                           const UNI::String& appToken) {
    const Setup setup{resourcesFolder, server, appToken};
    mEngine = ResourcesFactory().Make(*this, setup);
    if (!mEngine) mEngine = std::make_unique<ResourcesEngine>(*this, setup);
}

OrvRegionResourcesDownloader::~OrvRegionResourcesDownloader() { Shutdown(); }

UNI::String OrvRegionResourcesDownloader::GetRegionCodesJsonStr(const OrvList<UNI::String>& codes) {
    Json::Value root(Json::objectValue);
    Json::Value& list = root["regions"] = Json::Value(Json::arrayValue);
    for (const UNI::String& code : codes) list.append(code.toUtf8());
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    writer["emitUTF8"] = true;
    return UNI::String((Json::writeString(writer, root) + "\n").c_str());
}

bool OrvRegionResourcesDownloader::ParseJsonResponse(const char* text, Regions& regions,
                                                     OrvList<UNI::String>& codes) {
    regions.clear();
    if (text == nullptr) return false;
    Json::Value root;
    Json::CharReaderBuilder reader;
    std::string errors;
    std::istringstream in(text);
    if (!Json::parseFromStream(reader, in, &root, &errors) || !root.isObject()) return false;
    const Json::Value& list = root["regions"];
    if (!list.isArray()) return false;
    for (const Json::Value& element : list) {
        if (!element.isObject() || !element["region"].isObject()) continue;
        const Json::Value& region = element["region"];
        const UNI::String name = RegionMemberText(region, "name");
        if (!IsPlainRegionCode(name.toUtf8())) continue;
        const RegionInfo_t info{RegionMemberText(region, "market_name"),
                                RegionMemberText(region, "icon_url"),
                                RegionMemberText(region, "screenshot_phone_url"),
                                RegionMemberText(region, "screenshot_tablet_url")};
        // A code described twice keeps its first description and is
        // reported once.
        if (regions.emplace(name, info).second) codes.push_back(name);
    }
    return !codes.empty();
}

UNI::String OrvRegionResourcesDownloader::GetFileName(const UNI::String& folder,
                                                      const UNI::String& code, std::int32_t kind) {
    const char* suffix = kind == kPhoneScreenshot    ? "_screenshotPhone.png"
                         : kind == kTabletScreenshot ? "_screenshotTablet.png"
                                                     : "_icon.png";
    return folder + code + suffix;
}

bool OrvRegionResourcesDownloader::SetUpForRegions(const OrvList<UNI::String>& codes) {
    return mEngine && mEngine->SetUpForRegions(codes);
}

bool OrvRegionResourcesDownloader::DownloadRegionIcons(const OrvList<UNI::String>& codes) {
    return mEngine && mEngine->DownloadRegionIcons(codes);
}

bool OrvRegionResourcesDownloader::DownloadRegionScreenshots(const OrvList<UNI::String>& codes,
                                                             bool phone) {
    return mEngine && mEngine->DownloadRegionScreenshots(codes, phone);
}

bool OrvRegionResourcesDownloader::GetRegionName(const UNI::String& code, UNI::String& name) {
    return mEngine && mEngine->GetRegionName(code, name);
}

void OrvRegionResourcesDownloader::Shutdown() {
    if (!mEngine) return;
    mEngine->Shutdown();
    mEngine.reset();
}

}  // namespace Orvane
