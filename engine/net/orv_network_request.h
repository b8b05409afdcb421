#pragma once
// One HTTP(S) transfer over libcurl's easy interface, performed on the thread
// that calls Perform (for queued requests, the network manager's worker).
// The caller sets the URL, method, headers and time-outs and where the answer
// goes (memory, a file, a folder or nowhere), registers callbacks, and learns
// the outcome from them: the done callback for every transfer that libcurl
// completed, whatever the HTTP status; the fail callback with libcurl's error
// number otherwise. Every transfer starts from an empty answer target.
//
// Only https, redirects included (plain http by the transport settings alone);
// TLS peer and host checks are always on.
//
// Status: 0 no URL, 1 ready, 2 running, 3 completed, 4 failed. Operations
// that refuse "while running" return false in status 2 and change nothing.
// A request is used by one thread at a time.

#include <cstdint>
#include <map>

#include "engine/platform/thread/utl_pimpl.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

class OrvNetworkRequestsPool;

// What every callback receives.
struct OrvRequestCaller {
    std::int32_t identifier = -1;    // the request's, or its group's
    std::int32_t optionalData = -1;  // the caller's tag
    void* userPointer = nullptr;     // as registered with the callback
    std::int64_t contentLength = 0;  // from "Content-Length", 0 when absent
    // The answer in memory mode (NUL-terminated), else null. A done callback
    // that receives it owns it and frees it with delete[].
    char* data = nullptr;
    UNI::String url;
    UNI::String eTag;  // as received, quotes included
    UNI::String lastModified;
};

struct OrvConnectionHeader {
    UNI::String fileName;  // the full path in folder mode, else the server's name
    std::int64_t contentLength = 0;
    UNI::String lastModified;
    UNI::String contentType;
    UNI::String eTag;
};

// Done and fail: (record, HTTP status or libcurl error, URL). Progress:
// (record, download total, downloaded, upload total, uploaded); non-zero
// aborts the transfer.
using OrvConnectionCallback = bool (*)(OrvRequestCaller& caller, int code, const char* url);
using OrvProgressCallback = int (*)(OrvRequestCaller& caller, double downloadTotal,
                                    double downloaded, double uploadTotal, double uploaded);

namespace Detail {
class OrvNetworkRequestImpl;
}

class OrvNetworkRequest : public Velmarsh::UTL::Pimpl<Detail::OrvNetworkRequestImpl> {
public:
    // The "Content-type" line of a body; any other value counts as 0.
    enum OrvContentType : std::int32_t {
        CONTENT_FORM_URLENCODED = 0,
        CONTENT_XML = 1,
        CONTENT_JSON = 2,
        CONTENT_PLAIN_TEXT = 3,
        CONTENT_PDF = 4,
        CONTENT_JPG = 5,
        CONTENT_OCTET_STREAM = 6,
        CONTENT_TEXT_XML_UTF8 = 7,
    };
    // The conditional line; any other value counts as 0.
    enum OrvConditionalGetType : std::int32_t {
        IF_NONE_MATCH = 0,
        IF_MATCH = 1,
        IF_MODIFIED_SINCE = 2,
        IF_UNMODIFIED_SINCE = 3,
    };
    // Bits of the accepted encodings.
    enum OrvAcceptEncoding : std::int32_t {
        ENCODING_NONE = 0,
        ENCODING_IDENTITY = 1,
        ENCODING_DEFLATE = 2,
        ENCODING_GZIP = 4,
    };

    // Follows at most 2 redirects when asked to.
    explicit OrvNetworkRequest(bool followRedirects = true);
    OrvNetworkRequest(std::int32_t optionalData, bool followRedirects);
    ~OrvNetworkRequest() override;

    void SetID(std::int32_t id);
    std::int32_t GetID() const;
    std::int32_t GetOptionalData() const;

    virtual bool SetURL(const UNI::String& url);
    bool GetURL(UNI::String& url) const;
    bool SetConnectionTimeout(std::int32_t seconds);
    bool SetOperationTimeout(std::int32_t seconds);
    // Fails the transfer with libcurl's time-out (28) once no byte has moved
    // for that many seconds; 0 lets a transfer stall for ever. Independent
    // of the operation time-out, which bounds the whole transfer.
    bool SetStallTimeout(std::int32_t seconds);
    std::int32_t GetStallTimeout() const;
    std::int32_t GetConnectionTimeout() const;
    std::int32_t GetOperationTimeout() const;

    // A POST of the body (the request keeps its own copy); the transfer mode
    // stays as it is.
    bool SetPOSTMode(const UNI::String& body, OrvContentType contentType);
    // A PUT uploading the body; refused for an empty one.
    bool SetPUTMode(const UNI::String& body, OrvContentType contentType);
    bool SetHeadMethod();
    bool SetDeleteMethod();
    bool SetDownloadInMemory();
    bool SetDownloadToFile(const UNI::String& path);
    // The answer goes into the folder under the name the server gives in
    // "Content-Disposition" when that is a plain file name, else "temp".
    bool SetDestPath(const UNI::String& folder);
    // A POST of the file's content; refused for an empty or unreadable file.
    bool SetUploadFromFile(const UNI::String& path, OrvContentType contentType);

    // Appends "name:value".
    bool SetConnectionHeaderField(const UNI::String& name, const UNI::String& value);
    bool SetConditionalGet(OrvConditionalGetType type, const UNI::String& value);
    bool SetConnectionAcceptEncoding(std::int32_t encodings);
    bool SetUserAgent(const UNI::String& userAgent);
    bool SetCookie(const UNI::String& cookie);
    bool GetHeaderOnly(bool headerOnly);

    bool RegisterConnectionDoneCallback(void* userPointer, OrvConnectionCallback callback);
    bool RegisterConnectionFailCallback(void* userPointer, OrvConnectionCallback callback);
    bool RegisterProgressCallback(void* userPointer, OrvProgressCallback callback);

    // Runs the transfer now; true when libcurl reported success (an HTTP
    // error status included). False without any callback when the request is
    // not ready or cannot be configured.
    bool Perform();

    std::int32_t GetStatus() const;
    bool GetHTTPStatusCode(std::int32_t& status) const;
    // The memory answer, the same pointer on every call; null while running
    // or when nothing arrived. Whoever takes it owns it (delete[]).
    char* GetMemoryDownloadedContent();
    bool GetConnectionHeader(OrvConnectionHeader& header) const;
    // The request's own header lines with exactly one ":", split there.
    std::map<UNI::String, UNI::String> GetConnectionHeaderFields() const;
    bool GetDownloadFullPath(UNI::String& path) const;

    // libcurl's own defaults again (the transport policy is set anew at every
    // transfer), no answer target, no headers, no callbacks, status 0.
    bool ResetOptions();

private:
    friend class OrvNetworkRequestsPool;
    friend class Detail::OrvNetworkRequestImpl;
};

}  // namespace Orvane
