// Fuzzes the reader of the chart-files service's listing and update answers.
// Reading must never crash; a refused answer leaves both lists empty, and
// every name kept is a plain file name, which subsystem 17 installs and
// deletes by.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/products/tiles_css_rest_client.h"
#include "fuzz/fuzz_check.h"

using TilesDataDownloader::CSSRestClient;
using TilesDataDownloader::IsPlainFileName;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    CSSRestClient::ParserResult out;
    if (!CSSRestClient::ParseTilesResponse(body, out)) {
        CHECK(out.tiles.empty() && out.filesToRemove.empty());
        return 0;
    }
    for (const auto& tile : out.tiles) CHECK(IsPlainFileName(tile.fileName));
    for (const auto& name : out.filesToRemove) CHECK(IsPlainFileName(name));
    return 0;
}
