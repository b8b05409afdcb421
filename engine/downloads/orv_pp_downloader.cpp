#include "engine/downloads/orv_pp_downloader.h"

#include <fstream>
#include <iterator>
#include <string>

#include "engine/features/orv_pan_pho.h"
#include "engine/foundation/formats/orv_ti_xml.h"
#include "engine/foundation/fs/directory.h"
#include "engine/foundation/fs/file.h"
#include "engine/net/orv_https_authorized_request_builder.h"
#include "engine/net/orv_network_request.h"
#include "engine/tiles/orv_regions_cache.h"

namespace Orvane {

const char* const PP_NODE = "pp";
const char* const PP_NAME_ATTR = "name";
const char* const PP_LAST_UPDATE_ATTR = "last_update";

namespace {

// What "If-Modified-Since" carries for a package never installed.
const Velmarsh::UTL::DateTime kNeverInstalled(1990, 1, 1, 0, 0, 0, 0);

// Names are kept in the cache's XML, whose reader takes the bytes as UTF-8.
bool IsWellFormedUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        std::uint32_t code = lead;
        if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4;
            code = lead & 0x07;
        } else if (lead >= 0xe0) {
            length = lead <= 0xef ? 3 : 0;
            code = lead & 0x0f;
        } else if (lead >= 0xc2) {
            length = 2;
            code = lead & 0x1f;
        } else if (lead >= 0x80) {
            length = 0;
        }
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80) return false;
            code = (code << 6) | (next & 0x3f);
        }
        const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
        if (overlong || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return false;
        i += length;
    }
    return true;
}

}  // namespace

bool OrvPPDownloader::OrvPPCache::Initialize(const UNI::String& folder) {
    OrvMutexLock lock(mMutex);
    mFolder = folder;
    return LoadFromDisk();
}

bool OrvPPDownloader::OrvPPCache::Parse(const char* text, Dates& dates) {
    if (text == nullptr) return false;
    OrvTiXmlDocument document;
    // The parser's answer is null also for a good text that ends right
    // after its last element: only its error flag tells.
    document.Parse(text, OrvTiXmlEncodingUtf8);
    if (document.Error()) return false;
    OrvTiXmlElement* root = document.FirstChildElement(ROOT_NODE);
    if (root == nullptr) return true;
    for (OrvTiXmlElement* pp = root->FirstChildElement(PP_NODE); pp != nullptr;
         pp = pp->NextSiblingElement(PP_NODE)) {
        UNI::String name;
        UNI::String when;
        if (pp->QueryStringAttribute(PP_NAME_ATTR, &name) != 0 ||
            pp->QueryStringAttribute(PP_LAST_UPDATE_ATTR, &when) != 0) {
            continue;
        }
        // Only names a request could have cached.
        if (!IsPlainPackageName(name)) continue;
        Velmarsh::UTL::DateTime date;
        if (!date.FromString(when, Velmarsh::UTL::DateStringIso)) continue;
        dates.emplace(name, date);
    }
    return true;
}

bool OrvPPDownloader::OrvPPCache::LoadFromDisk() {
    if (mFolder.empty()) return false;
    mDates.clear();
    const UNI::String path = mFolder + kCacheFileName;
    std::ifstream in(path.cString(), std::ios::binary);
    if (!in) return false;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    if (!Parse(text.c_str(), mDates)) {
        mDates.clear();
        Velmarsh::FileSystem::File::Delete(path);
        return false;
    }
    return true;
}

bool OrvPPDownloader::OrvPPCache::IsPPPresent(const UNI::String& name,
                                              Velmarsh::UTL::DateTime& date) {
    OrvMutexLock lock(mMutex);
    const auto found = mDates.find(name);
    if (found == mDates.end()) return false;
    date = found->second;
    return true;
}

bool OrvPPDownloader::OrvPPCache::Update(const UNI::String& name,
                                         const Velmarsh::UTL::DateTime& date) {
    OrvMutexLock lock(mMutex);
    mDates[name] = date;
    return SaveOnDisk();
}

UNI::String OrvPPDownloader::OrvPPCache::Print(const Dates& dates) {
    OrvTiXmlDocument document;
    document.InsertEndChild(OrvTiXmlDeclaration("1.0", "UTF-8", ""));
    OrvTiXmlElement root(ROOT_NODE);
    for (const auto& [name, date] : dates) {
        OrvTiXmlElement pp(PP_NODE);
        pp.SetAttribute(UNI::String(PP_NAME_ATTR), name);
        UNI::String when;
        date.ToString(when, Velmarsh::UTL::DateStringIso, Velmarsh::UTL::DateDelimiterNone);
        pp.SetAttribute(UNI::String(PP_LAST_UPDATE_ATTR), when);
        root.InsertEndChild(pp);
    }
    document.InsertEndChild(root);
    OrvTiXmlPrinter printer;
    document.Accept(&printer);
    return UNI::String(printer.CStr());
}

bool OrvPPDownloader::OrvPPCache::SaveOnDisk() {
    if (mFolder.empty()) return false;
    const UNI::String path = mFolder + kCacheFileName;
    const UNI::String temporary = path + "_tmp";
    const UNI::String text = Print(mDates);
    {
        std::ofstream out(temporary.cString(), std::ios::binary | std::ios::trunc);
        out.write(text.cString(), static_cast<std::streamsize>(text.size()));
        out.flush();
        if (!out) return false;
    }
    return Velmarsh::FileSystem::Directory::Rename(temporary, path, false);
}

OrvPPDownloader::~OrvPPDownloader() { Shutdown(); }

DWNLMGR_STATUS_CODE OrvPPDownloader::Configure(const UNI::String& bundleName,
                                               const UNI::String& bundleVersion,
                                               const UNI::String& applicationToken,
                                               const UNI::String& serverAddress,
                                               const UNI::String& destinationFolder) {
    const DWNLMGR_STATUS_CODE basic = BasicConfigure(
        bundleName, bundleVersion, "en", destinationFolder, serverAddress, USER_TYPE_DEFAULT);
    if (basic != eCONFIG_OK) return basic;
    UNI::String token = applicationToken;
    token.trim();
    if (token.empty()) return eAPPTOKEN_INVALID;
    mApplicationToken = token;
    mIsConfigured = true;
    mCache.Initialize(UNI::String(OrvPanPho::GetInstallPath().c_str()));
    return eCONFIG_OK;
}

bool OrvPPDownloader::IsPlainPackageName(const UNI::String& name) {
    const std::string text(name.cString(), name.size());
    if (text.empty() || text == "." || text == "..") return false;
    for (const char c : text) {
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
    }
    return IsWellFormedUtf8(text);
}

OrvRequestReceipt OrvPPDownloader::DownloadPP(const UNI::String& packageName) {
    if (!mIsConfigured) return {-1, eNOT_CONFIGURED, REQUEST_TYPE_TILES};
    if (packageName.empty()) return {-1, eNOTHING_TO_DO, REQUEST_TYPE_TILES};
    if (!IsPlainPackageName(packageName)) return {-1, eREQUEST_INVALID, REQUEST_TYPE_TILES};
    OrvMutexLock lock(mRequestsMutex);
    for (const auto& [id, name] : mRequests) {
        if (name == packageName) return {-1, eREQUEST_OK, REQUEST_TYPE_TILES};
    }
    const UNI::String path = mDestinationFolder + packageName + kPackageExt;
    Velmarsh::UTL::DateTime since = kNeverInstalled;
    mCache.IsPPPresent(packageName, since);
    UNI::String sinceText;
    since.ToString(sinceText, Velmarsh::UTL::DateStringHttp, Velmarsh::UTL::DateDelimiterNone);

    OrvNetworkRequest* request = Net::OrvHTTPSAuthorizedRequestBuilder()
                                     .SetHTTPMethod(Net::OrvHTTPSAuthorizedRequestBuilder::GET)
                                     .SetEndpointURL(UNI::String("/pp/") + packageName)
                                     .SetDownloadToFile(path)
                                     .Build(0);
    request->SetConnectionTimeout(kConnectionTimeoutS);
    request->SetOperationTimeout(kOperationTimeoutS);
    request->SetConditionalGet(OrvNetworkRequest::IF_MODIFIED_SINCE, sinceText);
    request->RegisterProgressCallback(this, &OrvDownloadManager::ProgressConnectionCb);
    const OrvRequestReceipt receipt = ExecuteRequests({request}, 0, -1);
    if (receipt.statusCode != eREQUEST_OK) return receipt;
    mRequests[receipt.requestId] = packageName;
    return {receipt.requestId, eREQUEST_OK, REQUEST_TYPE_TILES};
}

bool OrvPPDownloader::TakeRequest(std::int32_t requestId, UNI::String& name) {
    OrvMutexLock lock(mRequestsMutex);
    const auto found = mRequests.find(requestId);
    if (found == mRequests.end()) return false;
    name = found->second;
    mRequests.erase(found);
    return true;
}

void OrvPPDownloader::FileUpdate(OrvDownloadedFileInfo* info) {
    UNI::String name;
    if (!TakeRequest(info->mRequestId, name)) return;
    DownloadStatus status = kAvailable;
    if (info->mUpdated) {
        // Cached only once installed: a package that did not install is
        // asked for again next time.
        if (OrvPanPho::Install(std::string(info->mPath.cString(), info->mPath.size()))) {
            mCache.Update(name, info->mLastModified);
        } else {
            Velmarsh::FileSystem::File::Delete(info->mPath);
            Velmarsh::UTL::DateTime earlier;
            status = mCache.IsPPPresent(name, earlier) ? kAvailable : kNotAvailable;
        }
    }
    NotifyPPDownloaded(status, name);
}

void OrvPPDownloader::EndWithoutPackage(std::int32_t requestId) {
    UNI::String name;
    if (!TakeRequest(requestId, name)) return;
    Velmarsh::UTL::DateTime earlier;
    NotifyPPDownloaded(mCache.IsPPPresent(name, earlier) ? kAvailable : kNotAvailable, name);
}

void OrvPPDownloader::ErrorUpdate(std::int32_t requestId,
                                  const std::vector<DWNLMGR_STATUS_CODE>& /*errors*/) {
    EndWithoutPackage(requestId);
}

void OrvPPDownloader::StatusUpdate(std::int32_t requestId, DWNLMGR_REQUEST_STATUS state) {
    // A package whose file could not be moved into place, or an aborted
    // request, reaches neither FileUpdate nor ErrorUpdate: the end reports it.
    if (state == DOWNLOAD_ENDED || state == DOWNLOAD_ABORTED) EndWithoutPackage(requestId);
}

}  // namespace Orvane
