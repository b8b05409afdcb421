#pragma once
// Visibility and attribute-filter rules read from their XML documents.
//
// Visibility rules set, per chart layer and per object class, the scales at
// which they are drawn; they go into the renderer's class-wide tables. An
// attribute filter says which attributes of which object classes an object
// description shows; it fills a class-wide table of 256 classes.
//
// A failed load returns false and leaves what was applied before the failing
// element in place. Nothing here throws.

#include <cstdint>

#include "engine/platform/uni/uni_string.h"

class OrvTiXmlDocument;

namespace Orvane {

class OrvGenConfigMgr {
public:
    virtual ~OrvGenConfigMgr() = default;

    static OrvGenConfigMgr& GetInstance();

    // `rule` true refills the tables with the standard rule first.
    bool LoadVisibilityRuleFromFile(bool rule, const UNI::String& path);
    bool LoadVisibilityRuleFromBuffer(bool rule, const char* text);
    // True when every child of `root` was read.
    bool LoadVisibility(bool rule, OrvTiXmlDocument& document);

    bool LoadAttributesRuleFromBuffer(bool all, const char* text);
    // Replaces the attribute-filter table; `all` shows every attribute of
    // every class without reading the document.
    bool LoadFilter(bool all, OrvTiXmlDocument& document);

    static void initAttributeFilter();
    // Sets the all-attributes flag of `classCode` to !`filtered`; false for a
    // class outside 0..255.
    static bool SetFiltersForAll(bool filtered, int classCode);
    // False for a class outside 0..255 or an attribute the class lacks.
    static bool SetFilterForFeature(short attribute, int classCode);
    static bool IsAttributeVisible(short attribute, int classCode);
    static bool CheckAttributeFilter(int classCode);
    // The layer code of a layer name plus the offset of type "P", "L", "A" or
    // "O"; -1 for an unknown name or another type string.
    static int CheckLayerTableForCode(const char* layerName, const char* type);

    // Test hook, defined in the draw test-support library: attribute
    // positions come from `position` (class code, attribute code; negative:
    // none) instead of the chart library's class lists; null puts them back.
    using AttributePositionForTests = int (*)(int classCode, int attribute);
    static void SetAttributePositionForTests(AttributePositionForTests position);

protected:
    // Where the rules go; the renderer's class-wide tables.
    virtual void ApplyDefaults(bool rule);
    virtual void ApplyLayer(int layerCode, float minScale, float maxScale);
    virtual void ApplyFeature(int classCode, float minScale, float maxScale);
};

}  // namespace Orvane
