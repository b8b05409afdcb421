/*
 * Keeps a multipart form's parts in the order they were added and returns them as a copy, and
 * supplies the ordering for header maps.
 */
#include "engine/net/vmh_http_request.h"

#include <strings.h>

namespace vmh::Net {

HttpRequest::~HttpRequest() = default;

std::vector<HttpPostPart> HttpRequest::GetHttpPostParts() const { return {}; }

void MultiPartHttpRequest::AddPart(const UNI::String& name, const UNI::String& value) {
    m_parts.push_back({false, name, value});
}

void MultiPartHttpRequest::AddUploadPart(const UNI::String& name, const UNI::String& fileName) {
    m_parts.push_back({true, name, fileName});
}

std::vector<HttpPostPart> MultiPartHttpRequest::GetHttpPostParts() const { return m_parts; }

bool HeaderNameLess::operator()(const UNI::String& a, const UNI::String& b) const noexcept {
    // Strictly less, so "ETag" and "etag" compare 0 both ways and share one map key.
    return ::strcasecmp(a.cString(), b.cString()) < 0;
}

}  // namespace vmh::Net
