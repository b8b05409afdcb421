#pragma once
// The port-services catalogue's configuration: which port-services sites the
// chart shows as which category, from which table files, with which icons and
// from which zoom level on. Seven fixed entries; the port-services layer
// works on the first five.

#include <cstdint>

#include "engine/platform/uni/uni_string.h"

namespace Orvane {

class OrvGeoPoint;

class OrvBPCatalog {
public:
    struct ConfigEntry {
        int32_t siteId;
        int32_t fileType1;
        int32_t fileType2;  // -1: none
        int32_t categoryId;
        int32_t iconTableIndex;
        int32_t iconId;
        int32_t oeIconTableIndex;  // the easy-view icon table
        int32_t zoomLevel;         // default zoom limit
        int32_t languageId;
    };
    static constexpr int kConfigCount = 7;

    static OrvBPCatalog& GetInstance();

    // By entry index; an index outside 0..6 gives -1 (0 files).
    static int GetConfigSiteID(int entry);
    // 0, 1 or 2 by the entry's file types.
    static int GetConfigNumFiles(int entry);
    // `which` 0 the first file type, 1 the second.
    static int GetConfigFileType(int entry, int which);
    static int GetConfigCategoryID(int entry);
    static int GetConfigIconTableIndex(int entry);
    static int GetConfigIconID(int entry);
    static int GetConfigOE_IconTableIndex(int entry);
    static int GetConfigZoomLevel(int entry);
    // The entry of a category, or -1.
    static int GetConfigIndexByCategoryID(int categoryId);
    // The category's name in the explanation language (the engine's text
    // of the entry's language id); empty for a category without entry.
    static UNI::String GetCategoryName(int categoryId);
    // True when the point (map metres) lies inside region "TC_COPYRIGHT_001",
    // whose current predictions may not be shown.
    static bool FilterByCopyrightRegion(const OrvGeoPoint& point);

private:
    OrvBPCatalog() = default;
    static const ConfigEntry* Entry(int entry);
};

}  // namespace Orvane
