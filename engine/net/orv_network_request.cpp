#include "engine/net/orv_network_request.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include "engine/net/orv_network_request_impl.h"
#include "engine/net/vmh_transport_settings.h"

namespace Orvane {
namespace Detail {
namespace {

constexpr long kMaxRedirects = 2;
// Above this a stated length is not believed for the first allocation; the
// buffer then grows as bytes arrive.
constexpr std::uint64_t kMaxPreallocationBytes = std::uint64_t{1} << 31;

const char* ContentTypeLine(std::int32_t type) {
    switch (type) {
        case 1:
            return "Content-type: application/xml";
        case 2:
            return "Content-type: application/json";
        case 3:
            return "Content-type: plain/text";
        case 4:
            return "Content-type: application/pdf";
        case 5:
            return "Content-type: application/jpg";
        case 6:
            return "Content-type: application/octet-stream";
        case 7:
            return "Content-type: text/xml;charset=UTF-8";
        default:
            return "Content-type: application/x-www-form-urlencoded";
    }
}

// The value is appended directly: the first two words have no space after
// the colon, the date ones have one.
const char* ConditionalPrefix(std::int32_t type) {
    switch (type) {
        case 1:
            return "If-Match:";
        case 2:
            return "If-Modified-Since: ";
        case 3:
            return "If-Unmodified-Since: ";
        default:
            return "If-None-Match:";
    }
}

bool SameWord(std::string_view word, std::string_view expected) {
    return word.size() == expected.size() &&
           ::strncasecmp(word.data(), expected.data(), word.size()) == 0;
}

std::vector<std::string_view> SplitWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        const std::size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t') ++at;
        if (at > start) words.push_back(line.substr(start, at - start));
    }
    return words;
}

// A name the server gives may only name a file inside the folder.
bool IsPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name.find('/') == std::string_view::npos &&
           name.find('\\') == std::string_view::npos && name.find("..") == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

UNI::String BytesText(std::string_view bytes) { return UNI::String(bytes.data(), bytes.size()); }

bool CurlOptionOk(CURLcode code) { return code == CURLE_OK; }

}  // namespace

ContentInfo::ContentInfo(bool memory, std::int32_t optional)
    : inMemory(memory), optionalData(optional) {}

ContentInfo::ContentInfo(const UNI::String& folder, std::int32_t optional)
    : hasDestFolder(true), destFolder(folder), optionalData(optional) {
    fullPath = destFolder + "temp";
}

ContentInfo::~ContentInfo() {
    if (buffer != nullptr && !handedOut) delete[] buffer;
}

void ContentInfo::ClearHeaderFields() {
    contentLength = 0;
    lastModified.clear();
    contentType.clear();
    eTag.clear();
    fileName.clear();
    if (hasDestFolder) fullPath = destFolder + "temp";
}

OrvNetworkRequestImpl::OrvNetworkRequestImpl() = default;

OrvNetworkRequestImpl::~OrvNetworkRequestImpl() {
    if (targetFile != nullptr) std::fclose(targetFile);
    DropHeaderList();
    if (easy != nullptr) curl_easy_cleanup(easy);
    CloseUpload();
}

void OrvNetworkRequestImpl::Create(std::int32_t optional, bool follow) {
    vmh::Net::InitCurlOnce();
    optionalData = optional;
    followRedirects = follow;
    easy = curl_easy_init();
    if (easy == nullptr) return;
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "orvnet-agent/1.0");
    curl_easy_setopt(easy, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(connectionTimeout));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(operationTimeout));
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, followRedirects ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    vmh::Net::ApplyTransportSettings(easy);
}

void OrvNetworkRequestImpl::DropHeaderList() {
    if (easy != nullptr) {
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, nullptr);
        if (form != nullptr) curl_easy_setopt(easy, CURLOPT_MIMEPOST, nullptr);
    }
    if (headerList != nullptr) curl_slist_free_all(headerList);
    headerList = nullptr;
    headerLines.clear();
    if (form != nullptr) curl_mime_free(form);
    form = nullptr;
}

void OrvNetworkRequestImpl::CloseUpload() {
    if (uploadFile != nullptr) std::fclose(uploadFile);
    uploadFile = nullptr;
}

void OrvNetworkRequestImpl::FreeContentInfo() {
    if (easy != nullptr) curl_easy_setopt(easy, CURLOPT_PRIVATE, nullptr);
    contentInfo.reset();
}

bool OrvNetworkRequestImpl::AppendHeaderLine(const std::string& line) {
    curl_slist* grown = curl_slist_append(headerList, line.c_str());
    if (grown == nullptr) return false;
    headerList = grown;
    headerLines.push_back(line);
    return CurlOptionOk(curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList));
}

bool OrvNetworkRequestImpl::Configure() {
    switch (mode) {
        case kModeMemory:
        case kModeFolder:
        case kModeFile:
        case kModeUploadFile:
        case kModeNone:
        case kModeHead:
        case kModeDelete:
            break;
        default:
            return false;
    }
    if (easy == nullptr || (mode == kModeUploadFile && uploadFile == nullptr)) return false;
    if (mode == kModeFile && downloadPath == nullptr) return false;
    if (!vmh::Net::ApplyTransportSettings(easy)) return false;
    if (progressRegistered) {
        progressRecord = OrvRequestCaller{};
        progressRecord.identifier = identifier;
        progressRecord.optionalData = optionalData;
        progressRecord.userPointer = progressUser;
        progressRecord.url = url;
        if (!CurlOptionOk(curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L)) ||
            !CurlOptionOk(curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &OnProgress)) ||
            !CurlOptionOk(curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this))) {
            return false;
        }
    } else if (!CurlOptionOk(curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 1L))) {
        return false;
    }
    FreeContentInfo();
    if (targetFile != nullptr) std::fclose(targetFile);
    targetFile = nullptr;
    targetFilePath.clear();
    writeFailed = false;
    putPosition = 0;
    redirectGuard = {};
    if (followRedirects && headerList != nullptr) redirectGuard.Arm(url.cString());

    curl_write_callback write = &OnDiscardWrite;
    bool ok = true;
    switch (mode) {
        case kModeMemory:
            contentInfo = std::make_unique<ContentInfo>(true, optionalData);
            write = &OnMemoryWrite;
            break;
        case kModeFolder:
            contentInfo = std::make_unique<ContentInfo>(destFolder, optionalData);
            write = &OnFileWrite;
            break;
        case kModeFile:
            contentInfo = std::make_unique<ContentInfo>(false, optionalData);
            std::remove(downloadPath->cString());
            write = &OnFileWrite;
            break;
        case kModeUploadFile:
            contentInfo = std::make_unique<ContentInfo>(false, optionalData);
            ok = std::fseek(uploadFile, 0, SEEK_SET) == 0 &&
                 CurlOptionOk(curl_easy_setopt(easy, CURLOPT_POST, 1L)) &&
                 CurlOptionOk(curl_easy_setopt(easy, CURLOPT_POSTFIELDS, nullptr)) &&
                 CurlOptionOk(curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                                               static_cast<curl_off_t>(uploadSize))) &&
                 CurlOptionOk(curl_easy_setopt(easy, CURLOPT_READFUNCTION, &OnReadUploadFile)) &&
                 CurlOptionOk(curl_easy_setopt(easy, CURLOPT_READDATA, this)) &&
                 CurlOptionOk(curl_easy_setopt(easy, CURLOPT_SEEKFUNCTION, &OnSeekUploadFile)) &&
                 CurlOptionOk(curl_easy_setopt(easy, CURLOPT_SEEKDATA, this));
            break;
        case kModeNone:
            contentInfo = std::make_unique<ContentInfo>(UNI::String(), optionalData);
            break;
        case kModeHead:
            contentInfo = std::make_unique<ContentInfo>(true, optionalData);
            ok = CurlOptionOk(curl_easy_setopt(easy, CURLOPT_NOBODY, 1L));
            break;
        case kModeDelete:
            contentInfo = std::make_unique<ContentInfo>(UNI::String(), optionalData);
            ok = CurlOptionOk(curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "DELETE"));
            break;
    }
    ok = ok && CurlOptionOk(curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, write)) &&
         CurlOptionOk(curl_easy_setopt(easy, CURLOPT_WRITEDATA, this)) &&
         CurlOptionOk(curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader)) &&
         CurlOptionOk(curl_easy_setopt(easy, CURLOPT_HEADERDATA, this)) &&
         CurlOptionOk(curl_easy_setopt(easy, CURLOPT_PRIVATE, contentInfo.get()));
    if (!ok) {
        FreeContentInfo();
        return false;
    }
    status = kStatusRunning;
    return true;
}

bool OrvNetworkRequestImpl::RestartTarget() {
    if (targetFile != nullptr) std::fclose(targetFile);
    targetFile = nullptr;
    // The failed attempt's bytes must not stay behind as the answer.
    if (!targetFilePath.empty()) std::remove(targetFilePath.c_str());
    targetFilePath.clear();
    writeFailed = false;
    putPosition = 0;
    if (contentInfo) {
        if (contentInfo->buffer != nullptr && !contentInfo->handedOut) {
            delete[] contentInfo->buffer;
        }
        contentInfo->buffer = nullptr;
        contentInfo->capacity = 0;
        contentInfo->handedOut = false;
        contentInfo->receivedSize = 0;
        contentInfo->ClearHeaderFields();
    }
    return uploadFile == nullptr || std::fseek(uploadFile, 0, SEEK_SET) == 0;
}

void OrvNetworkRequestImpl::EndTarget(bool success) {
    if (targetFile != nullptr) {
        std::fclose(targetFile);
        targetFile = nullptr;
        return;
    }
    // An answer without a body leaves an empty file, never an older one
    // under the same name.
    if (success && mode == kModeFolder && contentInfo) {
        if (std::FILE* f = std::fopen(contentInfo->fullPath.cString(), "wb")) std::fclose(f);
    }
}

void OrvNetworkRequestImpl::FillDoneRecord(OrvRequestCaller& caller, bool withAnswer) {
    if (!contentInfo) return;
    caller.contentLength = contentInfo->contentLength;
    if (withAnswer && contentInfo->inMemory && contentInfo->buffer != nullptr) {
        caller.data = contentInfo->buffer;
        contentInfo->handedOut = true;
    }
    caller.eTag = contentInfo->eTag;
    caller.lastModified = contentInfo->lastModified;
}

void OrvNetworkRequestImpl::AnalyseHeaderLine(const char* data, std::size_t size) {
    ContentInfo* info = contentInfo.get();
    if (info == nullptr) return;
    std::string_view line(data, size);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    // A status line begins each response (a redirect's, an interim one's):
    // only the last response's fields describe the answer.
    if (line.size() >= 5 && ::strncasecmp(line.data(), "HTTP/", 5) == 0) {
        info->ClearHeaderFields();
        return;
    }
    const std::vector<std::string_view> words = SplitWords(line);
    if (words.empty()) return;
    // HTTP/2 sends every name in lower case, so names compare without case.
    const std::string_view name = words[0];
    if (words.size() == 2) {
        if (SameWord(name, "Content-Length:")) {
            const long long length = std::atoll(std::string(words[1]).c_str());
            info->contentLength = length > 0 ? length : 0;
        } else if (SameWord(name, "Content-Type:")) {
            info->contentType = BytesText(words[1]);
        } else if (SameWord(name, "ETag:")) {
            info->eTag = BytesText(words[1]);
        }
    }
    if (words.size() == 3 && SameWord(name, "Content-Disposition:") &&
        SameWord(words[1], "attachment;")) {
        const std::string_view parameter = words[2];
        const std::size_t equals = parameter.find('=');
        if (equals != std::string_view::npos && SameWord(parameter.substr(0, equals), "filename")) {
            std::string_view value = parameter.substr(equals + 1);
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
                value = value.substr(1, value.size() - 2);
            }
            if (IsPlainFileName(value)) {
                info->fileName = BytesText(value);
                if (info->hasDestFolder) info->fullPath = info->destFolder + info->fileName;
            }
        }
    }
    if ((words.size() == 2 || words.size() == 3 || words.size() == 7) &&
        SameWord(name, "Last-Modified:")) {
        std::string joined;
        for (std::size_t i = 1; i < words.size(); ++i) {
            if (i > 1) joined += ' ';
            joined.append(words[i]);
        }
        info->lastModified = BytesText(joined);
    }
}

size_t OrvNetworkRequestImpl::OnHeader(char* data, size_t size, size_t count, void* self) {
    auto* impl = static_cast<OrvNetworkRequestImpl*>(self);
    char* current = nullptr;
    curl_easy_getinfo(impl->easy, CURLINFO_EFFECTIVE_URL, &current);
    // Returning short fails the transfer with a write error.
    if (!impl->redirectGuard.Allows(std::string_view(data, size * count), current)) return 0;
    impl->AnalyseHeaderLine(data, size * count);
    return size * count;
}

size_t OrvNetworkRequestImpl::OnMemoryWrite(char* data, size_t size, size_t count, void* self) {
    ContentInfo* info = static_cast<OrvNetworkRequestImpl*>(self)->contentInfo.get();
    const std::uint64_t n = std::uint64_t{size} * count;
    if (info == nullptr) return 0;
    const std::uint64_t received = static_cast<std::uint64_t>(info->receivedSize);
    const std::uint64_t needed = received + n + 1;
    if (needed > info->capacity) {
        // The stated length sizes the first block, so a whole answer costs one
        // allocation; otherwise the block grows by half at a time.
        std::uint64_t room = std::max(needed, info->capacity + info->capacity / 2);
        const std::uint64_t stated = static_cast<std::uint64_t>(info->contentLength) + 1;
        if (info->capacity == 0 && stated >= needed && stated <= kMaxPreallocationBytes) {
            room = stated;
        }
        char* grown = new (std::nothrow) char[room];
        if (grown == nullptr) return 0;  // libcurl fails the transfer with a write error
        if (info->buffer != nullptr) {
            std::memcpy(grown, info->buffer, received);
            delete[] info->buffer;
        }
        info->buffer = grown;
        info->capacity = room;
    }
    std::memcpy(info->buffer + received, data, n);
    info->receivedSize = static_cast<std::int64_t>(received + n);
    info->buffer[received + n] = '\0';
    return n;
}

size_t OrvNetworkRequestImpl::OnFileWrite(char* data, size_t size, size_t count, void* self) {
    auto* impl = static_cast<OrvNetworkRequestImpl*>(self);
    const size_t n = size * count;
    if (impl->contentInfo == nullptr) return 0;
    if (impl->targetFile == nullptr) {
        // The first chunk of a transfer empties the target: an older file of
        // the same name must not stay in front of this answer.
        impl->targetFilePath = impl->mode == kModeFile ? impl->downloadPath->cString()
                                                       : impl->contentInfo->fullPath.cString();
        impl->targetFile = std::fopen(impl->targetFilePath.c_str(), "wb");
        if (impl->targetFile == nullptr) {
            impl->writeFailed = true;
            return 0;  // libcurl fails the transfer with a write error
        }
    }
    const size_t written = std::fwrite(data, 1, n, impl->targetFile);
    if (written != n) impl->writeFailed = true;
    impl->contentInfo->receivedSize += static_cast<std::int64_t>(written);
    return written;
}

size_t OrvNetworkRequestImpl::OnDiscardWrite(char*, size_t size, size_t count, void*) {
    return size * count;
}

size_t OrvNetworkRequestImpl::OnReadPutBody(char* buffer, size_t size, size_t count, void* self) {
    auto* impl = static_cast<OrvNetworkRequestImpl*>(self);
    const size_t left = impl->putBody.size() - std::min(impl->putPosition, impl->putBody.size());
    const size_t n = std::min(left, size * count);
    std::memcpy(buffer, impl->putBody.data() + impl->putPosition, n);
    impl->putPosition += n;
    return n;
}

size_t OrvNetworkRequestImpl::OnReadUploadFile(char* buffer, size_t size, size_t count,
                                               void* self) {
    auto* impl = static_cast<OrvNetworkRequestImpl*>(self);
    if (impl->uploadFile == nullptr) return CURL_READFUNC_ABORT;
    const size_t n = std::fread(buffer, 1, size * count, impl->uploadFile);
    if (n == 0 && std::ferror(impl->uploadFile)) return CURL_READFUNC_ABORT;
    return n;
}

int OrvNetworkRequestImpl::OnSeekPutBody(void* self, curl_off_t offset, int origin) {
    auto* impl = static_cast<OrvNetworkRequestImpl*>(self);
    if (origin != SEEK_SET || offset < 0 || static_cast<size_t>(offset) > impl->putBody.size()) {
        return CURL_SEEKFUNC_CANTSEEK;
    }
    impl->putPosition = static_cast<size_t>(offset);
    return CURL_SEEKFUNC_OK;
}

int OrvNetworkRequestImpl::OnSeekUploadFile(void* self, curl_off_t offset, int origin) {
    auto* impl = static_cast<OrvNetworkRequestImpl*>(self);
    if (impl->uploadFile == nullptr) return CURL_SEEKFUNC_FAIL;
    return ::fseeko(impl->uploadFile, static_cast<off_t>(offset), origin) == 0 ? CURL_SEEKFUNC_OK
                                                                               : CURL_SEEKFUNC_FAIL;
}

int OrvNetworkRequestImpl::OnProgress(void* self, curl_off_t downloadTotal, curl_off_t downloaded,
                                      curl_off_t uploadTotal, curl_off_t uploaded) {
    auto* impl = static_cast<OrvNetworkRequestImpl*>(self);
    if (!impl->progressRegistered || impl->progress == nullptr) return 0;
    return impl->progress(impl->progressRecord, static_cast<double>(downloadTotal),
                          static_cast<double>(downloaded), static_cast<double>(uploadTotal),
                          static_cast<double>(uploaded));
}

}  // namespace Detail

using Detail::OrvNetworkRequestImpl;

OrvNetworkRequest::OrvNetworkRequest(bool followRedirects) { Impl().Create(-1, followRedirects); }

OrvNetworkRequest::OrvNetworkRequest(std::int32_t optionalData, bool followRedirects) {
    Impl().Create(optionalData, followRedirects);
}

OrvNetworkRequest::~OrvNetworkRequest() = default;

void OrvNetworkRequest::SetID(std::int32_t id) { Impl().identifier = id; }
std::int32_t OrvNetworkRequest::GetID() const { return Impl().identifier; }
std::int32_t OrvNetworkRequest::GetOptionalData() const { return Impl().optionalData; }

bool OrvNetworkRequest::SetURL(const UNI::String& url) {
    auto& impl = Impl();
    if (impl.status == OrvNetworkRequestImpl::kStatusRunning || url.empty() ||
        impl.easy == nullptr) {
        return false;
    }
    if (curl_easy_setopt(impl.easy, CURLOPT_URL, url.cString()) != CURLE_OK) return false;
    impl.url = url;
    impl.status = OrvNetworkRequestImpl::kStatusReady;
    return true;
}

bool OrvNetworkRequest::GetURL(UNI::String& url) const {
    if (Impl().url.empty()) return false;
    url = Impl().url;
    return true;
}

bool OrvNetworkRequest::SetConnectionTimeout(std::int32_t seconds) {
    auto& impl = Impl();
    if (impl.status == OrvNetworkRequestImpl::kStatusRunning || impl.easy == nullptr) return false;
    if (curl_easy_setopt(impl.easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(seconds)) !=
        CURLE_OK) {
        return false;
    }
    impl.connectionTimeout = seconds;
    return true;
}

bool OrvNetworkRequest::SetOperationTimeout(std::int32_t seconds) {
    auto& impl = Impl();
    if (impl.status == OrvNetworkRequestImpl::kStatusRunning || impl.easy == nullptr) return false;
    if (curl_easy_setopt(impl.easy, CURLOPT_TIMEOUT, static_cast<long>(seconds)) != CURLE_OK) {
        return false;
    }
    impl.operationTimeout = seconds;
    return true;
}

bool OrvNetworkRequest::SetStallTimeout(std::int32_t seconds) {
    auto& impl = Impl();
    if (impl.status == OrvNetworkRequestImpl::kStatusRunning || impl.easy == nullptr ||
        seconds < 0) {
        return false;
    }
    // Below one byte a second over the whole span counts as stalled.
    const long limitBytesPerS = seconds > 0 ? 1L : 0L;
    if (curl_easy_setopt(impl.easy, CURLOPT_LOW_SPEED_LIMIT, limitBytesPerS) != CURLE_OK ||
        curl_easy_setopt(impl.easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(seconds)) !=
            CURLE_OK) {
        return false;
    }
    impl.stallTimeout = seconds;
    return true;
}

std::int32_t OrvNetworkRequest::GetStallTimeout() const { return Impl().stallTimeout; }
std::int32_t OrvNetworkRequest::GetConnectionTimeout() const { return Impl().connectionTimeout; }
std::int32_t OrvNetworkRequest::GetOperationTimeout() const { return Impl().operationTimeout; }

bool OrvNetworkRequest::SetPOSTMode(const UNI::String& body, OrvContentType contentType) {
    auto& impl = Impl();
    // libcurl may be reading the current body: leave it alone while running.
    if (impl.status == OrvNetworkRequestImpl::kStatusRunning || impl.easy == nullptr) return false;
    impl.postBody.assign(body.cString(), body.size());
    const bool ok =
        impl.AppendHeaderLine(Detail::ContentTypeLine(contentType)) &&
        curl_easy_setopt(impl.easy, CURLOPT_POST, 1L) == CURLE_OK &&
        curl_easy_setopt(impl.easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(impl.postBody.size())) == CURLE_OK &&
        curl_easy_setopt(impl.easy, CURLOPT_POSTFIELDS, impl.postBody.c_str()) == CURLE_OK;
    if (!ok) impl.postBody.clear();
    return ok;
}

bool OrvNetworkRequest::SetPUTMode(const UNI::String& body, OrvContentType contentType) {
    auto& impl = Impl();
    if (impl.status == OrvNetworkRequestImpl::kStatusRunning || body.empty() ||
        impl.easy == nullptr) {
        return false;
    }
    impl.putBody.assign(body.cString(), body.size());
    impl.putPosition = 0;
    return impl.AppendHeaderLine(Detail::ContentTypeLine(contentType)) &&
           curl_easy_setopt(impl.easy, CURLOPT_UPLOAD, 1L) == CURLE_OK &&
           curl_easy_setopt(impl.easy, CURLOPT_INFILESIZE_LARGE,
                            static_cast<curl_off_t>(impl.putBody.size())) == CURLE_OK &&
           curl_easy_setopt(impl.easy, CURLOPT_READFUNCTION,
                            &OrvNetworkRequestImpl::OnReadPutBody) == CURLE_OK &&
           curl_easy_setopt(impl.easy, CURLOPT_READDATA, &impl) == CURLE_OK &&
           curl_easy_setopt(impl.easy, CURLOPT_SEEKFUNCTION,
                            &OrvNetworkRequestImpl::OnSeekPutBody) == CURLE_OK &&
           curl_easy_setopt(impl.easy, CURLOPT_SEEKDATA, &impl) == CURLE_OK;
}

namespace {

bool SetTransferMode(OrvNetworkRequestImpl& impl, std::int32_t mode) {
    if (impl.status == OrvNetworkRequestImpl::kStatusRunning) return false;
    impl.mode = mode;
    return true;
}

}  // namespace

bool OrvNetworkRequest::SetHeadMethod() {
    return SetTransferMode(Impl(), OrvNetworkRequestImpl::kModeHead);
}
bool OrvNetworkRequest::SetDeleteMethod() {
    return SetTransferMode(Impl(), OrvNetworkRequestImpl::kModeDelete);
}
bool OrvNetworkRequest::SetDownloadInMemory() {
    return SetTransferMode(Impl(), OrvNetworkRequestImpl::kModeMemory);
}

bool OrvNetworkRequest::SetDownloadToFile(const UNI::String& path) {
    auto& impl = Impl();
    if (impl.status == OrvNetworkRequestImpl::kStatusRunning || path.empty()) return false;
    impl.downloadPath = std::make_unique<UNI::String>(path);
    impl.mode = OrvNetworkRequestImpl::kModeFile;
    return true;
}

bool OrvNetworkRequest::SetDestPath(const UNI::String& folder) {
    auto& impl = Impl();
    if (impl.status == OrvNetworkRequestImpl::kStatusRunning || folder.empty()) return false;
    impl.destFolder = folder;
    impl.mode = OrvNetworkRequestImpl::kModeFolder;
    return true;
}

bool OrvNetworkRequest::SetUploadFromFile(const UNI::String& path, OrvContentType contentType) {
    auto& impl = Impl();
    if (impl.status == OrvNetworkRequestImpl::kStatusRunning || path.empty()) return false;
    std::FILE* file = std::fopen(path.cString(), "rb");
    if (file == nullptr) return false;
    off_t size = 0;
    if (::fseeko(file, 0, SEEK_END) != 0 || (size = ::ftello(file)) <= 0 ||
        ::fseeko(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return false;
    }
    if (!impl.AppendHeaderLine(Detail::ContentTypeLine(contentType))) {
        std::fclose(file);
        return false;
    }
    impl.CloseUpload();
    impl.uploadFile = file;
    impl.uploadSize = static_cast<std::uint64_t>(size);
    impl.mode = OrvNetworkRequestImpl::kModeUploadFile;
    return true;
}

bool OrvNetworkRequest::SetConnectionHeaderField(const UNI::String& name,
                                                 const UNI::String& value) {
    auto& impl = Impl();
    if (name.empty() || value.empty() || impl.easy == nullptr) return false;
    // A line break would let a value add header lines of its own.
    const std::string line =
        std::string(name.cString(), name.size()) + ":" + std::string(value.cString(), value.size());
    if (line.find_first_of("\r\n", 0) != std::string::npos ||
        line.find('\0') != std::string::npos) {
        return false;
    }
    return impl.AppendHeaderLine(line);
}

bool OrvNetworkRequest::SetConditionalGet(OrvConditionalGetType type, const UNI::String& value) {
    auto& impl = Impl();
    if (impl.easy == nullptr) return false;
    const std::string line =
        std::string(Detail::ConditionalPrefix(type)) + std::string(value.cString(), value.size());
    if (line.find_first_of("\r\n") != std::string::npos) return false;
    return impl.AppendHeaderLine(line);
}

bool OrvNetworkRequest::SetConnectionAcceptEncoding(std::int32_t encodings) {
    auto& impl = Impl();
    if (impl.easy == nullptr) return false;
    std::string words;
    for (const auto& [bit, word] :
         {std::pair{ENCODING_IDENTITY, "identity"}, std::pair{ENCODING_DEFLATE, "deflate"},
          std::pair{ENCODING_GZIP, "gzip"}}) {
        if ((encodings & bit) == 0) continue;
        if (!words.empty()) words += ',';
        words += word;
    }
    return curl_easy_setopt(impl.easy, CURLOPT_ACCEPT_ENCODING,
                            words.empty() ? nullptr : words.c_str()) == CURLE_OK;
}

bool OrvNetworkRequest::SetUserAgent(const UNI::String& userAgent) {
    auto& impl = Impl();
    return impl.easy != nullptr &&
           curl_easy_setopt(impl.easy, CURLOPT_USERAGENT, userAgent.cString()) == CURLE_OK;
}

bool OrvNetworkRequest::SetCookie(const UNI::String& cookie) {
    auto& impl = Impl();
    return impl.easy != nullptr && !cookie.empty() &&
           curl_easy_setopt(impl.easy, CURLOPT_COOKIE, cookie.cString()) == CURLE_OK;
}

bool OrvNetworkRequest::GetHeaderOnly(bool headerOnly) {
    auto& impl = Impl();
    return impl.easy != nullptr &&
           curl_easy_setopt(impl.easy, CURLOPT_NOBODY, headerOnly ? 1L : 0L) == CURLE_OK;
}

bool OrvNetworkRequest::RegisterConnectionDoneCallback(void* userPointer,
                                                       OrvConnectionCallback callback) {
    auto& impl = Impl();
    if (impl.status == OrvNetworkRequestImpl::kStatusRunning) return false;
    impl.doneUser = userPointer;
    impl.done = callback;
    impl.doneRegistered = callback != nullptr;
    return true;
}

bool OrvNetworkRequest::RegisterConnectionFailCallback(void* userPointer,
                                                       OrvConnectionCallback callback) {
    auto& impl = Impl();
    if (impl.status == OrvNetworkRequestImpl::kStatusRunning) return false;
    impl.failUser = userPointer;
    impl.fail = callback;
    impl.failRegistered = callback != nullptr;
    return true;
}

bool OrvNetworkRequest::RegisterProgressCallback(void* userPointer, OrvProgressCallback callback) {
    auto& impl = Impl();
    if (impl.status == OrvNetworkRequestImpl::kStatusRunning) return false;
    impl.progressUser = userPointer;
    impl.progress = callback;
    impl.progressRegistered = callback != nullptr;
    return true;
}

bool OrvNetworkRequest::Perform() {
    auto& impl = Impl();
    const bool performable = impl.status == OrvNetworkRequestImpl::kStatusReady ||
                             impl.status == OrvNetworkRequestImpl::kStatusCompleted ||
                             impl.status == OrvNetworkRequestImpl::kStatusFailed;
    if (!performable || !impl.Configure()) {
        if (impl.mode == OrvNetworkRequestImpl::kModeUploadFile) impl.CloseUpload();
        return false;
    }
    const CURLcode result = curl_easy_perform(impl.easy);
    impl.DropHeaderList();
    impl.CloseUpload();
    if (result == CURLE_OK) {
        impl.status = OrvNetworkRequestImpl::kStatusCompleted;
        impl.EndTarget(true);
        if (impl.doneRegistered) {
            long http = -1;
            if (curl_easy_getinfo(impl.easy, CURLINFO_RESPONSE_CODE, &http) != CURLE_OK) http = -1;
            OrvRequestCaller caller;
            caller.identifier = impl.identifier;
            caller.optionalData = impl.optionalData;
            caller.userPointer = impl.doneUser;
            caller.url = impl.url;
            impl.FillDoneRecord(caller, true);
            impl.done(caller, static_cast<int>(http), impl.url.cString());
        }
        return true;
    }
    impl.status = OrvNetworkRequestImpl::kStatusFailed;
    impl.EndTarget(false);
    if (impl.failRegistered) {
        OrvRequestCaller caller;
        caller.identifier = impl.identifier;
        caller.optionalData = impl.optionalData;
        caller.userPointer = impl.failUser;
        impl.fail(caller, static_cast<int>(result), impl.url.cString());
    }
    return false;
}

std::int32_t OrvNetworkRequest::GetStatus() const { return Impl().status; }

bool OrvNetworkRequest::GetHTTPStatusCode(std::int32_t& status) const {
    const auto& impl = Impl();
    if (impl.status == OrvNetworkRequestImpl::kStatusRunning || impl.easy == nullptr) return false;
    long http = 0;
    if (curl_easy_getinfo(impl.easy, CURLINFO_RESPONSE_CODE, &http) != CURLE_OK) return false;
    status = static_cast<std::int32_t>(http);
    return true;
}

char* OrvNetworkRequest::GetMemoryDownloadedContent() {
    auto& impl = Impl();
    if (impl.status == OrvNetworkRequestImpl::kStatusRunning || !impl.contentInfo ||
        impl.contentInfo->buffer == nullptr) {
        return nullptr;
    }
    impl.contentInfo->handedOut = true;
    return impl.contentInfo->buffer;
}

bool OrvNetworkRequest::GetConnectionHeader(OrvConnectionHeader& header) const {
    const auto& impl = Impl();
    if (impl.status != OrvNetworkRequestImpl::kStatusCompleted || !impl.contentInfo) return false;
    const Detail::ContentInfo& info = *impl.contentInfo;
    header.contentLength = info.contentLength != 0 ? info.contentLength : info.receivedSize;
    header.contentType = info.contentType;
    header.eTag = info.eTag;
    header.lastModified = info.lastModified;
    header.fileName =
        impl.mode == OrvNetworkRequestImpl::kModeFolder ? info.fullPath : info.fileName;
    return true;
}

std::map<UNI::String, UNI::String> OrvNetworkRequest::GetConnectionHeaderFields() const {
    std::map<UNI::String, UNI::String> fields;
    for (const std::string& line : Impl().headerLines) {
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos || line.find(':', colon + 1) != std::string::npos) continue;
        fields[UNI::String(line.data(), colon)] =
            UNI::String(line.data() + colon + 1, line.size() - colon - 1);
    }
    return fields;
}

bool OrvNetworkRequest::GetDownloadFullPath(UNI::String& path) const {
    if (Impl().downloadPath == nullptr) return false;
    path = *Impl().downloadPath;
    return true;
}

bool OrvNetworkRequest::ResetOptions() {
    auto& impl = Impl();
    if (impl.status == OrvNetworkRequestImpl::kStatusRunning || impl.easy == nullptr) return false;
    curl_easy_reset(impl.easy);
    impl.stallTimeout = 0;
    impl.FreeContentInfo();
    impl.downloadPath.reset();
    impl.CloseUpload();
    impl.DropHeaderList();
    impl.postBody.clear();
    impl.putBody.clear();
    impl.putPosition = 0;
    impl.mode = OrvNetworkRequestImpl::kModeNone;
    impl.status = OrvNetworkRequestImpl::kStatusNoUrl;
    impl.uploadSize = 0;
    impl.doneRegistered = impl.failRegistered = impl.progressRegistered = false;
    impl.done = impl.fail = nullptr;
    impl.progress = nullptr;
    impl.doneUser = impl.failUser = impl.progressUser = nullptr;
    return true;
}

}  // namespace Orvane
