// The packed list of temporary names a multiple-files request keeps, and the
// URL origin its authorised requests compare: whatever the text, splitting
// never crashes nor yields an entry holding the separator or a name whose
// cut loses more than its suffix, and an origin is empty or well formed.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/downloads/orv_authorized_network_request.h"
#include "engine/downloads/orv_multiple_files_downloader.h"
#include "fuzz/fuzz_check.h"

using Files = Orvane::OrvMultipleFilesDownloader;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const UNI::String text(reinterpret_cast<const char*>(data), size);
    std::vector<UNI::String> list;
    Files::UnpackRequestStringContent(text, list);
    for (const UNI::String& entry : list) {
        CHECK(entry.findFirstOf(Files::kPackSeparator) == UNI::String::npos);
        const UNI::String cut = Files::RemovePartialExtFromPath(entry);
        CHECK(!Files::IsDownloadTemporary(entry) ||
              cut.size() + Files::kTemporarySuffixLength == entry.size());
    }
    const UNI::String origin = OrvAuthorizedNetworkRequest::OriginOf(text);
    CHECK(origin.size() == 0 || origin.findFirstOf("://") != UNI::String::npos);
    return 0;
}
