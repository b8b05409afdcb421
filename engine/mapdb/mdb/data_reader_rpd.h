#pragma once
// Product-description files (".SRPD"): what a parsed file says of the
// product it describes, and the factory that reads one. The factory reads
// through a reader that can be replaced; the engine's own reads nothing, so
// every file answers none until a parser is installed.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/platform/uni/uni_string.h"
#include "engine/storage/geo/geo_bounding_box.h"
#include "engine/storage/geo/geo_polygon.h"

namespace Velmarsh::Mdb::DataReader {

// One family/product/region/subregion record; the family id leads.
struct FamilyRecord {
    uint16_t familyId = 0;
    uint8_t product = 0;
    uint8_t region = 0;
    uint8_t subregion = 0;
    bool operator==(const FamilyRecord&) const = default;
};

// One covered area: its box and the polygon inside it.
struct RpdBound {
    Razurarez::Semicircles::BoundingBox box;
    Razurarez::Semicircles::Polygon polygon;
};

struct RpdData {
    FamilyRecord family;
    uint32_t mapId = 0;
    bool demo = false;
    std::vector<RpdBound> bounds;
    std::set<UNI::String> copyrights;
    // 0 when parsed; the tile manager stamps it.
    uint32_t timestamp = 0;
    // The file's "BUILT_IN_UPDATE" value.
    bool builtInUpdate = false;
    // Quad keys of the tiles this description covers only partly.
    std::unordered_set<std::string> partialTiles;
    UNI::String name;
};

// Reads and parses one product-description file.
class IRpdFileReader {
public:
    virtual ~IRpdFileReader() = default;
    // None when the file is missing, too short, or cannot be read or
    // parsed.
    virtual std::shared_ptr<RpdData> Read(const UNI::String& path) = 0;
};

class RpdFactory {
public:
    // Shorter than this a file cannot hold a description.
    static constexpr uint32_t kMinimumFileBytes = 789;

    // Through the installed reader; none without one.
    static std::shared_ptr<RpdData> GetFileData(const UNI::String& path);

    // Replaces the reader (null restores the one that reads nothing); for
    // the engine's start-up and tests/support.
    static void InstallFileReader(std::shared_ptr<IRpdFileReader> reader);
};

}  // namespace Velmarsh::Mdb::DataReader
