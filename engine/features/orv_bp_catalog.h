#pragma once
// The port-services catalogue: which port-services sites the chart shows as
// which category, from which table files, with which icons and from which
// zoom level on (seven fixed entries; the port-services layer works on the
// first five); the service groups with their numeric service codes; the
// attributes a community edit of a port may carry; and two name sets that
// the port-services search fills while it lists what the charts hold.
//
// The configuration getters and FilterByCopyrightRegion read static data
// only. The singleton's service groups and attributes are read-only after
// construction and may be read from any thread. The name sets have no lock:
// the threads that list categories never do so at the same time.

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "engine/foundation/worker/orv_list.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

class OrvGeoPoint;

class OrvBPCatalog {
public:
    struct ConfigEntry {
        int32_t siteId;  // the site qualifier in the port-services data
        int32_t fileType1;
        int32_t fileType2;  // -1: none
        int32_t categoryId;
        int32_t iconTableIndex;
        int32_t iconId;
        int32_t oeIconTableIndex;  // the easy-view icon table
        int32_t zoomLevel;         // default zoom limit
        int32_t languageId;        // row of the interface text table
    };
    struct ugcAttribute {
        uint16_t code;
        UNI::String key;
        UNI::String text;
    };
    // Kinds of name set.
    static constexpr int kCategoryNames = 0;
    static constexpr int kServiceNames = 1;

    static constexpr int kConfigCount = 7;
    static constexpr int ALL_CATEGORIES_ID = -1000;

    static OrvBPCatalog& GetInstance();

    // The port-services language code of the engine language: French 3,
    // Spanish 5, German 4, Italian 2, anything else 1.
    static int GetBPLangCode();

    // By entry index; an index outside 0..6 gives -1 (0 files).
    static int GetConfigSiteID(int entry);
    // 0, 1 or 2 by the entry's file types.
    static int GetConfigNumFiles(int entry);
    // `which` 0 the first file type, 1 the second.
    static int GetConfigFileType(int entry, int which);
    static int GetConfigCategoryID(int entry);
    static int GetConfigLanguageID(int entry);
    static int GetConfigIconTableIndex(int entry);
    static int GetConfigIconID(int entry);
    static int GetConfigOE_IconTableIndex(int entry);
    static int GetConfigZoomLevel(int entry);
    // The category of the first entry with the qualifier, or -1.
    static int GetConfigCategoryIDByQualifier(int qualifier);
    // The first entry of a category, or -1.
    static int GetConfigIndexByCategoryID(int categoryId);
    // The category's name in the explanation language; empty for a category
    // without entry.
    static UNI::String GetCategoryName(int categoryId);
    // True when the point (map metres) lies inside region "TC_COPYRIGHT_001",
    // whose computed tide and current values may not be shown.
    static bool FilterByCopyrightRegion(const OrvGeoPoint& point);

    // The category of a display name (entries in order, byte for byte in the
    // explanation language); 265 for a name of the service-name set; else -1.
    int GetCategoryID(const UNI::String& name) const;

    // Whether the name may enter a name set: never for a kind above 1, nor
    // for the five group names of the port-services data (interface texts
    // 67 to 71 of `languageCode`, letter case ignored).
    bool IsValid(int kind, const UNI::String& name, int languageCode) const;
    // True only when the name was valid and not in the set yet.
    bool AddCategory(int kind, const UNI::String& name);
    // Whether the name is in the set; the set is left as it is.
    bool RemoveCategory(int kind, const UNI::String& name) const;
    bool Clear(int kind);
    // Appends the display name of each name's category, names in ascending
    // order (a service name gives the display name of entry 5). True when the
    // list is not empty afterwards, counting what it held before.
    bool GetCategoryList(int kind, OrvList<UNI::String>& list) const;

    // With an empty group, the first entry with the code over all groups in
    // name order; empty on any miss.
    UNI::String GetPortServiceText(const UNI::String& group, uint16_t code) const;
    // The code of the group's first entry with exactly that text; 0 on a miss.
    int GetPortServiceCode(const UNI::String& group, const UNI::String& text) const;

    UNI::String GetAttributeText(uint16_t code) const;
    UNI::String GetAttributeCodeText(uint16_t code) const;
    // Leaves `code` alone when the key is not listed.
    bool GetAttributeCode(const UNI::String& key, uint16_t& code) const;

    OrvBPCatalog(const OrvBPCatalog&) = delete;
    OrvBPCatalog& operator=(const OrvBPCatalog&) = delete;

private:
    OrvBPCatalog();
    static const ConfigEntry* Entry(int entry);
    const std::set<UNI::String>* Names(int kind) const;

    std::set<UNI::String> mCategoryNames;
    std::set<UNI::String> mServiceNames;
    std::map<UNI::String, std::map<uint16_t, UNI::String>> mServiceGroups;
    std::vector<ugcAttribute> mAttributes;
};

}  // namespace Orvane
