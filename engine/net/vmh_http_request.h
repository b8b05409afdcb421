#pragma once
// One request of the session network manager, and the kinds of request and
// outcome every session task speaks in.

#include <cstdint>
#include <map>
#include <vector>

#include "engine/platform/uni/uni_string.h"

namespace vmh::Net {

// The request kind. A value outside these is sent as a GET.
enum class eHttpMethod : std::int32_t {
    kGet = 0,
    kPost = 1,           // with the request body
    kPut = 2,            // with the request body
    kHead = 3,           // no response body
    kDelete = 4,         // no body
    kPatch = 5,          // with the request body
    kMultipartPost = 6,  // the parts of GetHttpPostParts
};

// How a task ended.
enum class eResult : std::int32_t {
    kCompleted = 0,  // an answer arrived; its HTTP status is the caller's to judge
    kTimedOut = 1,   // a synchronous run ran into its time-out
    kFailed = 2,     // not set up, or failed after all its retries
    kAborted = 3,    // aborted, directly or by destroying its session
};

// One part of a multipart form. A file part's bytes are the task's request
// body (for an upload task, its file), so a request carries at most one.
struct HttpPostPart {
    bool isFile = false;
    UNI::String name;   // the form field name
    UNI::String value;  // a text part's text, or the file name a file part announces
};

class HttpRequest {
public:
    HttpRequest() = default;
    explicit HttpRequest(const UNI::String& requestUrl) : url(requestUrl) {}
    virtual ~HttpRequest();

    // Empty for a plain request.
    virtual std::vector<HttpPostPart> GetHttpPostParts() const;

    UNI::String url;  // query included
    eHttpMethod method = eHttpMethod::kGet;
    UNI::String body;  // UTF-8; its size is its length in bytes
    // Seconds, both to connect and for the whole transfer.
    std::uint32_t timeout = 30;
    bool followRedirects = true;  // at most two in a row
    // Each sent as one line "name:value", in map order.
    std::map<UNI::String, UNI::String> headers;
};

class MultiPartHttpRequest : public HttpRequest {
public:
    using HttpRequest::HttpRequest;

    void AddPart(const UNI::String& name, const UNI::String& value);
    void AddUploadPart(const UNI::String& name, const UNI::String& fileName);
    std::vector<HttpPostPart> GetHttpPostParts() const override;

private:
    std::vector<HttpPostPart> m_parts;
};

// Orders header names without regard to ASCII case: HTTP/2 sends every name
// in lower case, so a caller looking up "Content-Length" must find
// "content-length" too.
struct HeaderNameLess {
    bool operator()(const UNI::String& a, const UNI::String& b) const noexcept;
};

using HttpHeaders = std::map<UNI::String, UNI::String, HeaderNameLess>;

}  // namespace vmh::Net
