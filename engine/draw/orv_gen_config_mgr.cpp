/*
 * Reads two kinds of XML rules and applies them element by element. Visibility rules go through
 * the virtual Apply methods into OrvPltk's tables; attribute filters go into one process-wide
 * table of 256 classes, which the static setters and queries share under its mutex. LoadVisibility
 * and LoadFilter both reset first and then work in document order, so a load that fails halfway
 * leaves the defaults plus what was read so far. FilterBit maps an attribute to its bit both for
 * setting and for asking, so the two use the same layout.
 */
#include "engine/draw/orv_gen_config_mgr.h"

#include "engine/draw/orv_gen_config_internal.h"

#include <array>
#include <cstring>
#include <mutex>
#include <string>

#include "engine/chartlib/reader/ch2_object_codes.h"
#include "engine/foundation/formats/orv_ti_xml.h"
#include "engine/portrayal/orv_pltk.h"

namespace Orvane {

namespace {

// The flag and the bits are independent: SetFiltersForAll changes only `all`, SetFilterForFeature
// only the bits. IsAttributeVisible reads the bits alone and CheckAttributeFilter the flag alone,
// so a class with `all` set and no bits still answers false for a single attribute.
struct AttributeFilter {
    bool all = false;
    uint32_t low = 0;   // positions 0..31
    uint32_t high = 0;  // positions 32..63
};

// The mutex is not recursive: code that holds it must not call initAttributeFilter or the setters
// and queries, which lock it themselves.
struct FilterTable {
    std::mutex mutex;
    std::array<AttributeFilter, 256> entries{};
};

FilterTable& Filters() {
    static FilterTable table;
    return table;
}

bool ValidClass(int classCode) { return classCode >= 0 && classCode <= 255; }

// The mask word and bit of an attribute's position in its class's list.
// Positions from 32 count down from bit 0 (32 -> 0, 33 -> 31, 34 -> 30): the
// modulo is taken non-negative so no shift goes out of range.
bool FilterBit(short attribute, int classCode, bool& high, uint32_t& bit) {
    const OrvGenConfigMgr::AttributePositionForTests hook = GenConfigInternal::PositionHook();
    const int position = hook != nullptr ? hook(classCode, attribute)
                                         : ch2_PositionOfAttributeInList(classCode, attribute);
    if (position < 0) {
        return false;
    }
    high = position >= 32;
    // Positions 32..63 each get a bit of their own: for 63, -31 % 32 is -31, plus 32 is 1, so bit
    // 1.
    const int index = high ? ((32 - position) % 32 + 32) % 32 : position;
    bit = 1u << index;
    return true;
}

// The first child element, whatever its name, then its siblings named `name`.
template <typename Visit>
bool ForEachRule(OrvTiXmlElement* parent, Visit visit) {
    for (OrvTiXmlElement* rule = parent->FirstChildElement(); rule != nullptr;
         rule = rule->NextSiblingElement("rule")) {
        if (!visit(rule)) {
            return false;
        }
    }
    return true;
}

// Calls `visit(key, value)` for each tag of a rule; false at a tag without
// `k` or `v`.
template <typename Visit>
bool ForEachTag(OrvTiXmlElement* rule, Visit visit) {
    for (OrvTiXmlElement* tag = rule->FirstChildElement("tag"); tag != nullptr;
         tag = tag->NextSiblingElement("tag")) {
        const char* key = tag->Attribute("k");
        const char* value = tag->Attribute("v");
        // Tags before the faulty one have already been visited, and what the visitor did with them
        // stands.
        if (key == nullptr || value == nullptr) {
            return false;
        }
        if (!visit(std::string(key), std::string(value))) {
            return false;
        }
    }
    return true;
}

// A rule without `min` or `max` keeps the value of the rule before it; the
// first rule of an element starts from 0.
void ReadScales(OrvTiXmlElement* rule, float& minScale, float& maxScale) {
    float value = 0.0f;
    // A result other than 0 leaves the scale alone. After a rule with min 1000 and max 5000, a
    // rule with only max 8000 gets 1000..8000.
    if (rule->QueryFloatAttribute("min", &value) == 0) {
        minScale = value;
    }
    if (rule->QueryFloatAttribute("max", &value) == 0) {
        maxScale = value;
    }
}

}  // namespace

namespace GenConfigInternal {

OrvGenConfigMgr::AttributePositionForTests& PositionHook() {
    static OrvGenConfigMgr::AttributePositionForTests hook = nullptr;
    return hook;
}

}  // namespace GenConfigInternal

OrvGenConfigMgr& OrvGenConfigMgr::GetInstance() {
    static OrvGenConfigMgr instance;
    return instance;
}

void OrvGenConfigMgr::ApplyDefaults(bool rule) {
    OrvPltk::initDefaultConfigInfo(rule ? kVisibilityRuleStandard : 0, true);
}

void OrvGenConfigMgr::ApplyLayer(int layerCode, float minScale, float maxScale) {
    OrvPltk::setLayerConfig(layerCode, minScale, maxScale);
}

void OrvGenConfigMgr::ApplyFeature(int classCode, float minScale, float maxScale) {
    OrvPltk::setFeatureConfig(classCode, minScale, maxScale);
}

bool OrvGenConfigMgr::LoadVisibilityRuleFromFile(bool rule, const UNI::String& path) {
    OrvTiXmlDocument document;
    // Fails before ApplyDefaults, so a file that cannot be loaded leaves the tables untouched.
    if (!document.LoadFile(path, OrvTiXmlEncodingUnknown)) {
        return false;
    }
    return LoadVisibility(rule, document);
}

bool OrvGenConfigMgr::LoadVisibilityRuleFromBuffer(bool rule, const char* text) {
    OrvTiXmlDocument document;
    document.Parse(text == nullptr ? "" : text, OrvTiXmlEncodingUtf8);
    // A malformed text applies nothing, not even the part before the fault.
    return !document.Error() && LoadVisibility(rule, document);
}

bool OrvGenConfigMgr::LoadVisibility(bool rule, OrvTiXmlDocument& document) {
    // Runs before the document is looked at, so one without a `root` still gets the defaults
    // applied.
    ApplyDefaults(rule);
    OrvTiXmlElement* root = document.FirstChildElement("root");
    if (root == nullptr) {
        return false;
    }
    for (OrvTiXmlElement* child = root->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        const char* name = child->Value();
        float minScale = 0.0f;
        float maxScale = 0.0f;
        // Stays false for a child that is neither `layer` nor `feature`, which ends the load.
        bool ok = false;
        if (name != nullptr && std::strcmp(name, "layer") == 0) {
            // Kept outside the rule loop, so a rule without LAYCOD or LAYTYP uses the value of the
            // rule before it.
            std::string layer;
            std::string types;
            ok = ForEachRule(child, [&](OrvTiXmlElement* r) {
                ReadScales(r, minScale, maxScale);
                // Tags are gathered first and applied afterwards, so LAYCOD and LAYTYP may come in
                // either order, and a rule with a faulty tag applies nothing.
                const bool tagsOk = ForEachTag(r, [&](const std::string& k, const std::string& v) {
                    if (k == "LAYCOD") {
                        layer = v;
                    } else if (k == "LAYTYP") {
                        types = v;
                    }
                    return true;
                });
                if (!tagsOk) {
                    return false;
                }
                // Three letters stand for points, lines and areas whatever
                // they are; longer strings apply nothing.
                static const char* const kAll[] = {"P", "L", "A"};
                if (types.size() == 1 || types.size() == 2) {
                    for (char t : types) {
                        const char letter[2] = {t, '\0'};
                        // An unknown layer or letter gives -1, which is passed on, so an override
                        // of ApplyLayer has to expect it.
                        ApplyLayer(CheckLayerTableForCode(layer.c_str(), letter), minScale,
                                   maxScale);
                    }
                } else if (types.size() == 3) {
                    for (const char* letter : kAll) {
                        ApplyLayer(CheckLayerTableForCode(layer.c_str(), letter), minScale,
                                   maxScale);
                    }
                }
                return true;
            });
        } else if (name != nullptr && std::strcmp(name, "feature") == 0) {
            ok = ForEachRule(child, [&](OrvTiXmlElement* r) {
                ReadScales(r, minScale, maxScale);
                return ForEachTag(r, [&](const std::string& k, const std::string& v) {
                    if (k == "OBJCOD") {
                        // Applied while the tags are read: a rule with several OBJCOD tags sets
                        // each class, and those before a faulty tag stay set.
                        ApplyFeature(GetS57CodeNumberFromText(v.c_str()), minScale, maxScale);
                    }
                    return true;
                });
            });
        }
        if (!ok) {
            return false;
        }
    }
    return true;
}

bool OrvGenConfigMgr::LoadAttributesRuleFromBuffer(bool all, const char* text) {
    OrvTiXmlDocument document;
    document.Parse(text == nullptr ? "" : text, OrvTiXmlEncodingUtf8);
    // With `all` the document is not read, so a parse error does not matter.
    if (document.Error() && !all) {
        return false;
    }
    return LoadFilter(all, document);
}

bool OrvGenConfigMgr::LoadFilter(bool all, OrvTiXmlDocument& document) {
    // Must stay ahead of the lock below, as it takes the same mutex. It also means the old filter
    // is gone even when this load fails later.
    initAttributeFilter();
    if (all) {
        FilterTable& table = Filters();
        std::lock_guard<std::mutex> lock(table.mutex);
        for (AttributeFilter& entry : table.entries) {
            entry.all = true;
        }
        return true;
    }
    OrvTiXmlElement* root = document.FirstChildElement("root");
    if (root == nullptr) {
        return false;
    }
    // Outlives rules and children, so an ATTVAL belongs to the last OBJCOD before it, wherever
    // that stood. At -1 the setters refuse the class and nothing is set.
    int classCode = -1;  // none until the first OBJCOD
    for (OrvTiXmlElement* child = root->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        const bool ok = ForEachRule(child, [&](OrvTiXmlElement* r) {
            return ForEachTag(r, [&](const std::string& k, const std::string& v) {
                if (k == "OBJCOD") {
                    classCode = GetS57CodeNumberFromText(v.c_str());
                    return true;
                }
                if (k != "ATTVAL") {
                    return true;
                }
                if (v == "ALL") {
                    SetFiltersForAll(false, classCode);
                    return true;
                }
                // Any other length ends the load. Six characters that name no attribute of the
                // class are skipped, since the result of SetFilterForFeature is ignored.
                if (v.size() != 6) {
                    return false;
                }
                SetFilterForFeature(static_cast<short>(GetAttributeCodeNumberFromText(v.c_str())),
                                    classCode);
                return true;
            });
        });
        if (!ok) {
            return false;
        }
    }
    return true;
}

void OrvGenConfigMgr::initAttributeFilter() {
    FilterTable& table = Filters();
    std::lock_guard<std::mutex> lock(table.mutex);
    table.entries.fill(AttributeFilter{});
}

bool OrvGenConfigMgr::SetFiltersForAll(bool filtered, int classCode) {
    if (!ValidClass(classCode)) {
        return false;
    }
    FilterTable& table = Filters();
    std::lock_guard<std::mutex> lock(table.mutex);
    table.entries[static_cast<std::size_t>(classCode)].all = !filtered;
    return true;
}

bool OrvGenConfigMgr::SetFilterForFeature(short attribute, int classCode) {
    bool high = false;
    uint32_t bit = 0;
    // ValidClass goes first so that the position lookup is not asked about a class out of range.
    if (!ValidClass(classCode) || !FilterBit(attribute, classCode, high, bit)) {
        return false;
    }
    FilterTable& table = Filters();
    std::lock_guard<std::mutex> lock(table.mutex);
    // Bits are only added here, so setting one twice changes nothing; initAttributeFilter is what
    // clears them.
    AttributeFilter& entry = table.entries[static_cast<std::size_t>(classCode)];
    (high ? entry.high : entry.low) |= bit;
    return true;
}

bool OrvGenConfigMgr::IsAttributeVisible(short attribute, int classCode) {
    bool high = false;
    uint32_t bit = 0;
    if (!ValidClass(classCode) || !FilterBit(attribute, classCode, high, bit)) {
        return false;
    }
    FilterTable& table = Filters();
    std::lock_guard<std::mutex> lock(table.mutex);
    const AttributeFilter& entry = table.entries[static_cast<std::size_t>(classCode)];
    return ((high ? entry.high : entry.low) & bit) != 0;
}

bool OrvGenConfigMgr::CheckAttributeFilter(int classCode) {
    if (!ValidClass(classCode)) {
        return false;
    }
    FilterTable& table = Filters();
    std::lock_guard<std::mutex> lock(table.mutex);
    return table.entries[static_cast<std::size_t>(classCode)].all;
}

int OrvGenConfigMgr::CheckLayerTableForCode(const char* layerName, const char* type) {
    // An empty name would match the first layer without a name.
    if (layerName == nullptr || layerName[0] == '\0') {
        return -1;
    }
    const int code = ch2_GetLayerCodeFromString(layerName);
    if (code < 0 || type == nullptr || type[0] == '\0' || type[1] != '\0') {
        return -1;
    }
    // The four types of a layer have consecutive codes: with a base of 40, P is 40, L 41, A 42 and
    // O 43.
    switch (type[0]) {
        case 'P':
            return code;
        case 'L':
            return code + 1;
        case 'A':
            return code + 2;
        // Reached from a document only by a LAYTYP of one or two letters, as three letters stand
        // for P, L and A.
        case 'O':
            return code + 3;
        default:
            return -1;
    }
}

}  // namespace Orvane
