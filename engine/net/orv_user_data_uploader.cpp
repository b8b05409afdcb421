#include "engine/net/orv_user_data_uploader.h"

#include <cstring>
#include <string>

#include "engine/foundation/formats/orv_ti_xml.h"
#include "engine/foundation/formats/orv_url.h"
#include "engine/foundation/fs/directory.h"
#include "engine/foundation/fs/file.h"
#include "engine/foundation/fs/file_util.h"
#include "engine/foundation/fs/path.h"
#include "engine/foundation/worker/c_auto_free_msg.h"
#include "engine/foundation/worker/c_blocking_base_msg.h"
#include "engine/foundation/worker/c_tsafe_msg_pool.h"
#include "engine/foundation/worker/orv_list.h"
#include "engine/net/orv_https_authorized_request_builder.h"
#include "engine/net/orv_network_request.h"
#include "engine/platform/time/orv_uuid.h"

namespace Orvane {

namespace {

namespace uploader_fs = Velmarsh::FileSystem;

constexpr const char* kUploaderFolderName = "data_collection/";
constexpr const char* kUploaderListName = "cache.bin";
constexpr const char* kUploaderExtension = ".qdc";
constexpr const char* kUploaderAnonymous = "anonymous";
constexpr unsigned long kUploaderInitialMessages = 3;

UNI::String UploaderFileName(const UNI::String& path) {
    const char* text = path.cString();
    const char* slash = std::strrchr(text, '/');
    return UNI::String(slash != nullptr ? slash + 1 : text);
}

}  // namespace

struct OrvUserDataUploader::PassMsg : CAutoFreeMsg<PassMsg> {
    OrvUserDataUploader* uploader = nullptr;
    void Reset() override { uploader = nullptr; }
    void DoExec() override { uploader->UploadPendingFiles(); }
};

struct OrvUserDataUploader::SetUploadParamsMsg : CAutoFreeMsg<SetUploadParamsMsg> {
    OrvUserDataUploader* uploader = nullptr;
    bool tracksEnabled = true;
    void Reset() override {
        uploader = nullptr;
        tracksEnabled = true;
    }
    void DoExec() override {
        uploader->ConfigureUploadParameters(tracksEnabled);
        uploader->UploadPendingFiles();
    }
};

struct OrvUserDataUploader::UploadMsg : CAutoFreeMsg<UploadMsg> {
    OrvUserDataUploader* uploader = nullptr;
    void Reset() override {}
    void DoExec() override { uploader->UploadPendingFiles(); }
};

struct OrvUserDataUploader::ExitMsg : CBlockingBaseMsg<ExitMsg> {
    OrvUserDataUploader* uploader = nullptr;
    void DoExec() override { uploader->mRunning = false; }
};

struct OrvUserDataUploader::UploadMsgPool : CTSafeMsgPool<UploadMsg> {
    UploadMsgPool() : CTSafeMsgPool<UploadMsg>(kUploaderInitialMessages) {}
};

OrvUserDataUploader::OrvUserDataUploader(const UNI::String& root)
    : mPool(std::make_unique<UploadMsgPool>()),
      mUploadFolder(uploader_fs::Path::Validate(root) + kUploaderFolderName) {
    SetName("OrvUserDataUploader");
    uploader_fs::Directory::RecursiveCreate(mUploadFolder);
    EnsurePendingList();
}

OrvUserDataUploader::~OrvUserDataUploader() {
    // Only a subclass that forgot it gets here with the thread running; the
    // join would otherwise wait forever.
    Shutdown();
    Join();
    // Nothing runs any more: what is left was posted after the exit.
    CBaseMsgInterface* message = nullptr;
    while (mQueue.try_pop_front(&message)) message->Done();
}

void OrvUserDataUploader::Post(CBaseMsgInterface* message) {
    mQueue.push_back(message);
    // Started with the first message rather than in the constructor: the
    // thread calls the subclass, which must be complete by then.
    std::lock_guard lock(mStartLock);
    if (!mThreadStarted) {
        Start();
        mThreadStarted = true;
    }
}

void OrvUserDataUploader::PostPass() {
    UploadMsg* message = mPool->GetRes();
    message->uploader = this;
    Post(message);
}

bool OrvUserDataUploader::Accepts(const UNI::String& uuid, UserDataType type) const {
    if (type == kNone || !IsUUIDValid(uuid)) return false;
    return type != kTrack || IsTracksUploadEnabled();
}

bool OrvUserDataUploader::Upload(const FileInfo& file) {
    if (!Accepts(file.uuid, file.type)) return false;
    if (!EnqueueFileForUpload({file.uuid, file.type, true}, file.path)) return false;
    if (!IsConfigured()) return false;
    PostPass();
    return true;
}

bool OrvUserDataUploader::Upload(const FileBaseInfo& item) {
    if (!Accepts(item.uuid, item.type)) return false;
    if (!AddFilePendingCreation({item.uuid, item.type, true})) return false;
    if (!IsConfigured()) return false;
    PostPass();
    return true;
}

bool OrvUserDataUploader::RetryPending() {
    auto* message = new PassMsg();
    message->uploader = this;
    Post(message);
    return true;
}

void OrvUserDataUploader::EnableTracksUpload(bool enable) {
    auto* message = new SetUploadParamsMsg();
    message->uploader = this;
    message->tracksEnabled = enable;
    Post(message);
}

void OrvUserDataUploader::Abort() {
    OrvList<CBaseMsgInterface*> dropped;
    mQueue.try_pop_front(&dropped);
    for (CBaseMsgInterface* message : dropped) {
        // An exit queued by a concurrent Shutdown still ends the loop and
        // wakes its poster; the rest go back unrun.
        if (dynamic_cast<ExitMsg*>(message) != nullptr) {
            message->Exec();
        } else {
            message->Done();
        }
    }
    mAbortRequested = true;
}

void OrvUserDataUploader::Shutdown() {
    std::lock_guard lock(mShutdownLock);
    if (mExited) return;
    Abort();
    ExitMsg exit;
    exit.uploader = this;
    Post(&exit);
    exit.WaitFor();
    mExited = true;
}

int OrvUserDataUploader::Run() {
    while (mRunning) {
        CBaseMsgInterface* message = mQueue.blocking_pop_front();
        mAbortRequested = false;
        message->Exec();
        mAbortRequested = false;
    }
    return 0;
}

bool OrvUserDataUploader::IsTracksUploadEnabled() const {
    std::lock_guard lock(mParametersLock);
    return mTracksEnabled;
}

bool OrvUserDataUploader::IsConfigured() const {
    std::lock_guard lock(mParametersLock);
    return mConfigured;
}

void OrvUserDataUploader::ConfigureUploadParameters(bool tracksEnabled) {
    std::lock_guard lock(mParametersLock);
    mTracksEnabled = tracksEnabled;
    mConfigured = true;
}

UNI::String OrvUserDataUploader::GetFileNamePrefixForUserDataType(UserDataType type) {
    switch (type) {
        case 1:
            return UNI::String("002_");
        case 2:
            return UNI::String("001_");
        case 3:
            return UNI::String("003_");
        case 7:
            return UNI::String("004_");
        default:
            return UNI::String("000_");
    }
}

UNI::String OrvUserDataUploader::GetFormatStringForUserDataType(UserDataType type) {
    switch (type) {
        case 1:
        case 2:
            return UNI::String("gpx");
        case 3:
        case 7:
            return UNI::String("zip_qtf");
        default:
            return UNI::String();
    }
}

UNI::String OrvUserDataUploader::SharingPrefixFromSharingMode(bool anonymous) {
    return UNI::String(anonymous ? "0_" : "1_");
}

OrvUserDataUploader::UserDataType OrvUserDataUploader::GetUserDataTypeFromFileName(
    const UNI::String& path) {
    const std::string name(UploaderFileName(path).cString());
    const std::string prefix = name.substr(0, 4);
    if (prefix == "001_") return 2;
    if (prefix == "002_") return 1;
    if (prefix == "003_") return 3;
    if (prefix == "004_") return 7;
    return kNone;
}

UNI::String OrvUserDataUploader::GetUUIDFromFileName(const UNI::String& path) {
    const std::string name(UploaderFileName(path).cString());
    return UNI::String(name.size() > 6 ? name.substr(6) : std::string());
}

bool OrvUserDataUploader::IsAnonymousSharingFromFileName(const UNI::String& path) {
    const std::string name(UploaderFileName(path).cString());
    return name.substr(4, 2) != "1_";
}

bool OrvUserDataUploader::IsUUIDValid(const UNI::String& text) {
    // The UUID reader looks at the first 36 characters only; the text goes
    // into a file name, so nothing may follow them.
    if (text.size() != static_cast<std::uint64_t>(OrvUUID::kTextLength)) return false;
    return !OrvUUID(text).IsInvalid();
}

UNI::String OrvUserDataUploader::UploadFileName(const FileBaseShareInfo& entry) {
    return GetFileNamePrefixForUserDataType(entry.type) +
           SharingPrefixFromSharingMode(entry.anonymous) + entry.uuid + kUploaderExtension;
}

UNI::String OrvUserDataUploader::PendingListPath() const {
    return mUploadFolder + kUploaderListName;
}

void OrvUserDataUploader::EnsurePendingList() {
    std::lock_guard lock(mListLock);
    OrvTiXmlDocument existing;
    if (existing.LoadFile(PendingListPath(), OrvTiXmlEncodingUnknown)) return;
    OrvTiXmlDocument fresh;
    fresh.InsertEndChild(OrvTiXmlDeclaration(UNI::String("1.0"), UNI::String(), UNI::String()));
    OrvTiXmlElement root(UNI::String("root"));
    root.SetAttribute("version", "1.0");
    fresh.InsertEndChild(root);
    (void)fresh.SaveFile(PendingListPath());
}

bool OrvUserDataUploader::AddFilePendingCreation(const FileBaseShareInfo& entry) {
    std::lock_guard lock(mListLock);
    OrvTiXmlDocument list;
    if (!list.LoadFile(PendingListPath(), OrvTiXmlEncodingUnknown)) return false;
    OrvTiXmlElement* root = list.FirstChildElement("root");
    if (root == nullptr) return false;
    OrvTiXmlElement node(UNI::String("node"));
    node.SetAttribute(UNI::String("uuid"), entry.uuid);
    node.SetAttribute(UNI::String("type"), GetFileNamePrefixForUserDataType(entry.type));
    if (entry.anonymous) node.SetAttribute("share", kUploaderAnonymous);
    root->InsertEndChild(node);
    return list.SaveFile();
}

bool OrvUserDataUploader::ReadPendingList(const UNI::String& listPath,
                                          std::vector<FileBaseShareInfo>& entries) {
    entries.clear();
    OrvTiXmlDocument list;
    if (!list.LoadFile(listPath, OrvTiXmlEncodingUnknown)) return false;
    OrvTiXmlElement* root = list.FirstChildElement("root");
    if (root == nullptr) return false;
    for (OrvTiXmlNode* child = root->IterateChildren("node", nullptr); child != nullptr;
         child = root->IterateChildren("node", child)) {
        OrvTiXmlElement* node = child->ToElement();
        if (node == nullptr) continue;
        UNI::String uuid;
        UNI::String type;
        UNI::String share;
        node->QueryStringAttribute("uuid", &uuid);
        node->QueryStringAttribute("type", &type);
        node->QueryStringAttribute("share", &share);
        const UserDataType read = GetUserDataTypeFromFileName(type);
        if (read == kNone || uuid.empty()) continue;
        entries.push_back({uuid, read, share == kUploaderAnonymous});
    }
    return !entries.empty();
}

bool OrvUserDataUploader::GetFilesPendingCreation(std::vector<FileBaseShareInfo>& entries) {
    std::lock_guard lock(mListLock);
    return ReadPendingList(PendingListPath(), entries);
}

void OrvUserDataUploader::RemoveFilePendingCreation(const FileBaseShareInfo& entry) {
    std::lock_guard lock(mListLock);
    OrvTiXmlDocument list;
    if (!list.LoadFile(PendingListPath(), OrvTiXmlEncodingUnknown)) return;
    OrvTiXmlElement* root = list.FirstChildElement("root");
    if (root == nullptr) return;
    for (OrvTiXmlNode* child = root->IterateChildren("node", nullptr); child != nullptr;
         child = root->IterateChildren("node", child)) {
        OrvTiXmlElement* node = child->ToElement();
        if (node == nullptr) continue;
        UNI::String uuid;
        UNI::String type;
        node->QueryStringAttribute("uuid", &uuid);
        node->QueryStringAttribute("type", &type);
        if (uuid == entry.uuid && GetUserDataTypeFromFileName(type) == entry.type) {
            root->RemoveChild(node);
            (void)list.SaveFile();
            return;
        }
    }
}

bool OrvUserDataUploader::EnqueueFileForUpload(const FileBaseShareInfo& entry,
                                               const UNI::String& source) {
    if (source.empty()) return false;
    const uploader_fs::FileStatus status = uploader_fs::FileUtil::getFileAttributes(source);
    if ((status.flags & uploader_fs::FileStatus::Regular) == 0) return false;
    if (status.size == 0) {
        // The size holds the low 32 bits only: a file of a multiple of 4 GiB
        // reads as 0 too, so the file itself says whether it is empty.
        uploader_fs::File file;
        if (!file.Open(source, uploader_fs::File::ModeRead)) return false;
        char byte = 0;
        const bool empty = file.Read(&byte, 1) != 1;
        file.Close();
        if (empty) return false;
    }
    return uploader_fs::Directory::Rename(source, mUploadFolder + UploadFileName(entry), false);
}

int OrvUserDataUploader::OnProgress(OrvRequestCaller& caller, double, double, double, double) {
    return static_cast<OrvUserDataUploader*>(caller.userPointer)->IsConnectionToBeAborted() ? 1 : 0;
}

namespace {

bool UploaderIgnoresOutcome(OrvRequestCaller& caller, int, const char*) {
    delete[] caller.data;
    caller.data = nullptr;
    return true;
}

}  // namespace

void OrvUserDataUploader::SendFile(const UNI::String& name) {
    const UNI::String path = mUploadFolder + name;
    const UserDataType type = GetUserDataTypeFromFileName(name);
    OrvURL query;
    query.SetAttrib(UNI::String("type"), static_cast<std::int32_t>(type));
    query.SetAttrib(UNI::String("format"), GetFormatStringForUserDataType(type));
    std::unique_ptr<OrvNetworkRequest> request(
        Net::OrvHTTPSAuthorizedRequestBuilder()
            .SetHTTPMethod(Net::OrvHTTPSAuthorizedRequestBuilder::POST)
            .SetEndpointURL(UNI::String("/data/store_object"))
            .SetQueryURL(query)
            .SetContentType(OrvNetworkRequest::CONTENT_OCTET_STREAM)
            .SetUploadFromFile(path)
            .Build(-1));
    request->RegisterProgressCallback(this, &OnProgress);
    request->RegisterConnectionDoneCallback(this, &UploaderIgnoresOutcome);
    request->RegisterConnectionFailCallback(this, &UploaderIgnoresOutcome);
    if (!request->Perform()) {
        NotifyUploadCompleted(-1);
        return;
    }
    std::int32_t status = 0;
    if (!request->GetHTTPStatusCode(status) || status <= 0) return;
    if (status == 200) uploader_fs::File::Delete(path);
    NotifyUploadCompleted(status);
}

void OrvUserDataUploader::UploadPendingFiles() {
    bool configured = false;
    bool tracksEnabled = false;
    {
        std::lock_guard lock(mParametersLock);
        configured = mConfigured;
        tracksEnabled = mTracksEnabled;
    }
    if (!configured) return;

    std::vector<FileBaseShareInfo> pending;
    GetFilesPendingCreation(pending);
    for (const FileBaseShareInfo& entry : pending) {
        if (entry.type != kTrack || tracksEnabled) {
            UNI::String produced;
            CreateFileForUpload({entry.uuid, entry.type}, produced);
            EnqueueFileForUpload(entry, produced);
        }
        // Dropped whether or not a file came of it.
        RemoveFilePendingCreation(entry);
    }

    std::vector<UNI::String> files;
    uploader_fs::Directory::EnumFiles(mUploadFolder + "*" + kUploaderExtension,
                                      uploader_fs::Directory::Files, files);
    for (const UNI::String& file : files) {
        const UNI::String name = UploaderFileName(file);
        if (GetUserDataTypeFromFileName(name) == kTrack && !tracksEnabled) {
            uploader_fs::File::Delete(mUploadFolder + name);
            continue;
        }
        SendFile(name);
        if (IsAbortRequested()) return;
    }
}

}  // namespace Orvane
