// The terrain tile URL reader on arbitrary answered URLs: reading never
// crashes, what it reads are plain file names, and a URL built from them
// reads back to the same two values.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/downloads/orv_dam_tiles_manager.h"
#include "fuzz/fuzz_check.h"

namespace {

class Terrain final : public Orvane::OrvDamTilesManager {
public:
    Terrain() : OrvDamTilesManager(true, true) {
        Orvane::OrvList<std::uint32_t> regions;
        Configure("app", "1", "en", "tok", "/tmp/terrain_url_fuzz/", "https://127.0.0.1:9/",
                  regions, Orvane::USER_TYPE_DEFAULT);
    }
    ~Terrain() override { Shutdown(); }
    void InstallUpdate(std::uint32_t, Orvane::DWNLMGR_DOWNLOAD_TYPE,
                       Orvane::DWNLMGR_INSTALL_STATUS) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Terrain* terrain = new Terrain();
    // Answered URLs start with the server's address; the rest is fuzzed.
    const UNI::String url(
        ("https://127.0.0.1:9/ski/" + std::string(reinterpret_cast<const char*>(data), size))
            .c_str());
    UNI::String name;
    UNI::String set;
    if (!terrain->GetTileInfoFromURL(url, name, set)) return 0;
    const std::string plainName = name.toUtf8();
    const std::string plainSet = set.toUtf8();
    CHECK(!plainName.empty() && plainName.find('/') == std::string::npos);
    CHECK(!plainSet.empty() && plainSet.find('/') == std::string::npos);
    UNI::String againName;
    UNI::String againSet;
    CHECK(terrain->GetTileInfoFromURL(terrain->GetDownloadURL(name, set), againName, againSet));
    CHECK(againName == name && againSet == set);
    return 0;
}
