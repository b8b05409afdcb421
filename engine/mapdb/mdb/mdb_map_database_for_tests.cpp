/*
 * Keeps in-memory maps for tests in one process-wide registry, keyed by the UTF-8 base path and
 * reached under one lock, and builds time-zone areas from point lists.
 */
#include "engine/mapdb/mdb/mdb_map_database_for_tests.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace Velmarsh::Mdb {
namespace {

std::mutex& RegistryLock() {
    static std::mutex lock;
    return lock;
}

std::map<std::string, std::shared_ptr<InMemoryMapForTests>>& Registry() {
    static std::map<std::string, std::shared_ptr<InMemoryMapForTests>> registry;
    return registry;
}

}  // namespace

MapAreaForTests MakeTimeZoneAreaForTests(std::vector<scposn_type_> points, uint32_t record,
                                         uint32_t label) {
    MapAreaForTests area;
    // Without points the bounding box keeps its defaults; minmax_element would return the end,
    // which must not be dereferenced.
    if (!points.empty()) {
        const auto [west, east] = std::minmax_element(
            points.begin(), points.end(),
            [](const scposn_type_& a, const scposn_type_& b) { return a.lon < b.lon; });
        area.bbox_west = west->lon;
        area.bbox_east = east->lon;
    }
    // Moved last, since the box is taken from points while it still holds the elements.
    area.points = std::move(points);
    area.time_zone_ref = record;
    area.label = label;
    return area;
}

void InstallMapDatabaseForTests(const UNI::String& basePath,
                                std::shared_ptr<InMemoryMapForTests> map) {
    std::lock_guard<std::mutex> guard(RegistryLock());
    // A map already installed under this path is replaced.
    Registry()[basePath.toUtf8()] = std::move(map);
}

void RemoveMapDatabasesForTests() {
    std::lock_guard<std::mutex> guard(RegistryLock());
    Registry().clear();
}

std::shared_ptr<InMemoryMapForTests> FindMapDatabaseForTests(const UNI::String& basePath) {
    std::lock_guard<std::mutex> guard(RegistryLock());
    const auto it = Registry().find(basePath.toUtf8());
    // The caller shares ownership, so its map outlives a later removal from the registry.
    return it == Registry().end() ? nullptr : it->second;
}

}  // namespace Velmarsh::Mdb
