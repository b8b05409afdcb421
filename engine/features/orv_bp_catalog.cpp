#include "engine/features/orv_bp_catalog.h"

#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/foundation/text/orv_localization_manager.h"
#include "engine/tiles/orv_regions_data_set.h"

namespace Orvane {

namespace {

// Ports (258), marinas (267), tide stations (259), current stations (260),
// and three further service categories; the last one is not a category of
// the layer (-1000).
constexpr OrvBPCatalog::ConfigEntry kConfig[OrvBPCatalog::kConfigCount] = {
    {1, 6, 5, 258, 65, 1, 65, 5, 57},      {12, 6, 5, 267, 65, 4, 65, 5, 66},
    {5, 5, -1, 259, 65, 2, 94, 6, 58},     {6, 5, -1, 260, 65, 3, 94, 6, 59},
    {3, 6, 5, 264, 65, 8, 94, 0, 63},      {1, 6, 5, 265, 65, 1, 94, 5, 64},
    {11, 6, 5, -1000, 0, 255, 255, 5, 65},
};

}  // namespace

OrvBPCatalog& OrvBPCatalog::GetInstance() {
    static OrvBPCatalog catalog;
    return catalog;
}

const OrvBPCatalog::ConfigEntry* OrvBPCatalog::Entry(int entry) {
    return entry >= 0 && entry < kConfigCount ? &kConfig[entry] : nullptr;
}

int OrvBPCatalog::GetConfigSiteID(int entry) {
    const ConfigEntry* e = Entry(entry);
    return e != nullptr ? e->siteId : -1;
}

int OrvBPCatalog::GetConfigNumFiles(int entry) {
    const ConfigEntry* e = Entry(entry);
    if (e == nullptr) return 0;
    return (e->fileType1 != -1 ? 1 : 0) + (e->fileType2 != -1 ? 1 : 0);
}

int OrvBPCatalog::GetConfigFileType(int entry, int which) {
    const ConfigEntry* e = Entry(entry);
    if (e == nullptr) return -1;
    return which == 0 ? e->fileType1 : which == 1 ? e->fileType2 : -1;
}

int OrvBPCatalog::GetConfigCategoryID(int entry) {
    const ConfigEntry* e = Entry(entry);
    return e != nullptr ? e->categoryId : -1;
}

int OrvBPCatalog::GetConfigIconTableIndex(int entry) {
    const ConfigEntry* e = Entry(entry);
    return e != nullptr ? e->iconTableIndex : -1;
}

int OrvBPCatalog::GetConfigIconID(int entry) {
    const ConfigEntry* e = Entry(entry);
    return e != nullptr ? e->iconId : -1;
}

int OrvBPCatalog::GetConfigOE_IconTableIndex(int entry) {
    const ConfigEntry* e = Entry(entry);
    return e != nullptr ? e->oeIconTableIndex : -1;
}

int OrvBPCatalog::GetConfigZoomLevel(int entry) {
    const ConfigEntry* e = Entry(entry);
    return e != nullptr ? e->zoomLevel : -1;
}

int OrvBPCatalog::GetConfigIndexByCategoryID(int categoryId) {
    for (int i = 0; i < kConfigCount; ++i)
        if (kConfig[i].categoryId == categoryId) return i;
    return -1;
}

UNI::String OrvBPCatalog::GetCategoryName(int categoryId) {
    const ConfigEntry* e = Entry(GetConfigIndexByCategoryID(categoryId));
    if (e == nullptr) return UNI::String();
    return OrvLocalizationManager::GetStringInCurrentLocalTable(0, e->languageId);
}

bool OrvBPCatalog::FilterByCopyrightRegion(const OrvGeoPoint& point) {
    OrvRegionsDataSet regions;
    if (!regions.SetRegionSubSet(OrvRegionsDataSet::kAll)) return false;
    return regions.CheckPoint(point, UNI::String("TC_COPYRIGHT_001")) != kOrvGeoDisjoint;
}

}  // namespace Orvane
