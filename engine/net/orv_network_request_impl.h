#pragma once
// The transfer state of OrvNetworkRequest, shared with the request group,
// which drives the same easy handles through libcurl's multi interface.
// Nothing outside engine/net includes it.

#include <curl/curl.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/utl_impl_base.h"
#include "engine/net/orv_network_request.h"
#include "host/net/host_redirect_guard.h"

namespace Orvane::Detail {

// What one transfer learnt from its answer; made anew for every transfer.
struct ContentInfo {
    ContentInfo(bool memory, std::int32_t optional);
    ContentInfo(const UNI::String& folder, std::int32_t optional);
    ~ContentInfo();
    ContentInfo(const ContentInfo&) = delete;
    ContentInfo& operator=(const ContentInfo&) = delete;

    // Forgets what the headers said (a new response, or the answer again).
    void ClearHeaderFields();

    // The memory answer: NUL-terminated, owned here until handed out.
    char* buffer = nullptr;
    std::uint64_t capacity = 0;  // bytes allocated, the NUL included
    bool handedOut = false;
    bool hasDestFolder = false;
    bool inMemory = false;
    std::int64_t receivedSize = 0;  // bytes kept: in memory, or written to the file
    std::int64_t contentLength = 0;
    UNI::String lastModified;
    UNI::String contentType;
    UNI::String eTag;
    UNI::String destFolder;
    UNI::String fileName;
    UNI::String fullPath;
    std::int32_t optionalData = -1;
};

class OrvNetworkRequestImpl : public Velmarsh::UTL::ImplBase {
public:
    static constexpr std::int32_t kStatusNoUrl = 0;
    static constexpr std::int32_t kStatusReady = 1;
    static constexpr std::int32_t kStatusRunning = 2;
    static constexpr std::int32_t kStatusCompleted = 3;
    static constexpr std::int32_t kStatusFailed = 4;

    static constexpr std::int32_t kModeMemory = 1;
    static constexpr std::int32_t kModeFolder = 2;
    static constexpr std::int32_t kModeFile = 3;
    static constexpr std::int32_t kModeUploadFile = 4;
    static constexpr std::int32_t kModeNone = 6;
    static constexpr std::int32_t kModeHead = 7;
    static constexpr std::int32_t kModeDelete = 9;

    OrvNetworkRequestImpl();
    ~OrvNetworkRequestImpl() override;

    void Create(std::int32_t optional, bool followRedirects);

    // The end of configuration before a transfer: false (status unchanged)
    // when the mode is unknown or libcurl refuses an option; else status 2.
    bool Configure();
    // Back to an empty answer target and an upload from its start, for a
    // transfer run again on the same handle.
    bool RestartTarget();
    // Closes the target file; after a success, an answer without a body
    // still leaves an empty target rather than an older file.
    void EndTarget(bool success);
    // Frees the header list and the form and detaches them from the handle.
    void DropHeaderList();
    void CloseUpload();
    void FreeContentInfo();
    bool AppendHeaderLine(const std::string& line);

    // The done record: length, answer (handed out with it), texts.
    void FillDoneRecord(OrvRequestCaller& caller, bool withAnswer);

    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
    static size_t OnMemoryWrite(char* data, size_t size, size_t count, void* self);
    static size_t OnFileWrite(char* data, size_t size, size_t count, void* self);
    static size_t OnDiscardWrite(char* data, size_t size, size_t count, void* self);
    static size_t OnReadPutBody(char* buffer, size_t size, size_t count, void* self);
    static size_t OnReadUploadFile(char* buffer, size_t size, size_t count, void* self);
    static int OnSeekPutBody(void* self, curl_off_t offset, int origin);
    static int OnSeekUploadFile(void* self, curl_off_t offset, int origin);
    static int OnProgress(void* self, curl_off_t downloadTotal, curl_off_t downloaded,
                          curl_off_t uploadTotal, curl_off_t uploaded);

    void AnalyseHeaderLine(const char* data, std::size_t size);

    std::int32_t identifier = -1;
    std::int32_t connectionTimeout = 60;
    std::int32_t operationTimeout = 240;
    std::int32_t stallTimeout = 0;  // seconds without a byte moved; 0 none
    std::int32_t optionalData = -1;
    curl_slist* headerList = nullptr;
    std::vector<std::string> headerLines;  // mirror of the list, for GetConnectionHeaderFields
    CURL* easy = nullptr;
    curl_mime* form = nullptr;  // a multipart body, freed with the header list
    std::unique_ptr<ContentInfo> contentInfo;
    std::FILE* uploadFile = nullptr;
    void* failUser = nullptr;
    void* doneUser = nullptr;
    void* progressUser = nullptr;
    OrvRequestCaller progressRecord;
    UNI::String url;
    std::string postBody;
    UNI::String destFolder;
    std::unique_ptr<UNI::String> downloadPath;
    std::int32_t mode = kModeNone;
    std::int32_t status = kStatusNoUrl;
    std::uint64_t uploadSize = 0;
    bool doneRegistered = false;
    bool failRegistered = false;
    bool progressRegistered = false;
    OrvConnectionCallback done = nullptr;
    OrvConnectionCallback fail = nullptr;
    OrvProgressCallback progress = nullptr;
    std::string putBody;
    std::size_t putPosition = 0;

    // The open download file of the running transfer (modes 2 and 3).
    std::FILE* targetFile = nullptr;
    std::string targetFilePath;
    bool writeFailed = false;
    bool followRedirects = false;
    host::RedirectOriginGuard redirectGuard;
};

}  // namespace Orvane::Detail
