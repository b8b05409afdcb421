/*
 * Turns an autorouting message into the title, body, icon and position that a user interface
 * shows. A message stores only lists of fragment ids; GetTitle and GetBodyMessage look the
 * fragments up when called and join them. Interface texts come from the table of the language
 * currently set, while a title can also include the name of the message's category. A separate map
 * assigns title and body fragments to category ids.
 */
#include "engine/autorouting/messages/ar_ui_message.h"

#include <utility>

#include "engine/features/orv_bp_catalog.h"
#include "engine/features/orv_feature_info.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/foundation/text/orv_interface_lang_tables.h"
#include "engine/portrayal/orv_lucidor.h"

namespace Orvane {

namespace {

using Id = ARUIMessage::MsgStringId;

constexpr const char* kNotAllowedInUsWatersText = "Autorouting not allowed in US waters";

// Titles take fragments 1 to 20, bodies 2 to 20; any other number (also one
// read from a file) adds nothing.
constexpr int kFirstTitleId = 1;
constexpr int kFirstBodyId = 2;
constexpr int kLastId = 20;

// Read anew for each lookup, so an existing message follows a change of language.
int CurrentLanguage() { return OrvGlobalSettings::GetInstance().GetLucidorLangCode(); }

UNI::String CategoryName(int categoryId) {
    // Ids below PORT_ID are S-57 codes with a description in the current language; the others are
    // found through the catalog's configuration index.
    if (categoryId < OrvFeatureInfo::PORT_ID) {
        OrvLucidor lucidor;
        lucidor.SetLanguage(CurrentLanguage());
        return lucidor.GetS57CodeTextShortDescription(categoryId);
    }
    const int entry = OrvBPCatalog::GetConfigIndexByCategoryID(categoryId);
    return OrvBPCatalog::GetCategoryName(OrvBPCatalog::GetConfigCategoryID(entry));
}

// Joins the contributions with single blanks. The first position never gets
// a blank, even when it contributes nothing, so such a text starts with one.
template <class Text>
UNI::String Compose(const std::vector<Id>& ids, int firstId, Text&& text) {
    UNI::String out;
    for (size_t i = 0; i < ids.size(); ++i) {
        const int id = ids[i];
        if (id < firstId || id > kLastId) continue;
        // The blank depends on the position, not on what was written. An id in range with an empty
        // text still adds its blank, so "a", empty, "b" becomes "a", two blanks, "b"; an id out of
        // range adds neither.
        if (i > 0) out += " ";
        out += text(ids[i]);
    }
    return out;
}

}  // namespace

// Serves as the mark for a message without a place; GetPosition compares against it.
const OrvGeoPoint ARUIMessage::kAnywherePosition(0.0, 0.0);

// The values are indices into the interface text table of whichever language is set. An entry of
// -1 has no text there and gives an empty string.
const std::map<Id, int> sFixedToGlobalStrIDMap = {
    {ARUIMessage::kMsgNone, -1},
    {ARUIMessage::kMsgCategoryName, -1},
    {ARUIMessage::kMsgBeacon, 96},
    {ARUIMessage::kMsgBuoy, 97},
    {ARUIMessage::kMsgLight, 98},
    {ARUIMessage::kMsgRadar, 99},
    {ARUIMessage::kMsgBridgeOrCable, 100},
    {ARUIMessage::kMsgOther, 101},
    {ARUIMessage::kMsgShallowWater, 102},
    {ARUIMessage::kMsgLand, 103},
    {ARUIMessage::kMsgCheckClearance, 107},
    {ARUIMessage::kMsgCheckChartData, 108},
    {ARUIMessage::kMsgCloseTo, 110},
    {ARUIMessage::kMsgAddIntermediateWaypoints, 105},
    {ARUIMessage::kMsgUnableToCalculateRoute, 111},
    {ARUIMessage::kMsgHazardousWater, 104},
    {ARUIMessage::kMsgPayAttention, 109},
    {ARUIMessage::kMsgTrafficSeparationZone, 162},
    {ARUIMessage::kMsgNoPathThroughArea, 195},
    {ARUIMessage::kMsgDownloadMapsAgain, 196},
};

const std::map<int, Feature_Title_Body> ARUIMessage::sMacroCatogeryMap = [] {
    std::map<int, Feature_Title_Body> map;
    const auto add = [&map](std::initializer_list<int> categories, Id title, Id body) {
        // Assignment means that a category listed in two calls would keep the later pair.
        for (int c : categories) map[c] = Feature_Title_Body{title, body};
    };
    add({5, 6, 7, 8, 9}, kMsgBeacon, kMsgNone);
    add({11, 12, 13, 14, 15, 16, 94}, kMsgBuoy, kMsgNone);
    add({71, 72, 73}, kMsgLight, kMsgNone);
    add({109, 110, 111, 112, 118}, kMsgRadar, kMsgNone);
    add({17}, kMsgBridgeOrCable, kMsgCheckClearance);
    add({40, 121, 124, 205}, kMsgOther, kMsgCheckChartData);
    add({41, 46}, kMsgShallowWater, kMsgNone);
    add({74}, kMsgLand, kMsgNone);
    add({145, 146, 148, 149, 150}, kMsgTrafficSeparationZone, kMsgNone);
    return map;
}();

UNI::String localizedString(ARUIMessage::MsgStringId id) {
    // This text has no map entry and is the same in each language, so it is handled before the
    // lookup.
    if (id == ARUIMessage::kMsgNotAllowedInUsWaters) return UNI::String(kNotAllowedInUsWatersText);
    const auto found = sFixedToGlobalStrIDMap.find(id);
    if (found == sFixedToGlobalStrIDMap.end()) return UNI::String();
    const int index = found->second;
    // Catches the -1 entries as well as an index past the end, before the table is read.
    if (index < 0 || index >= static_cast<int>(kOrvInterfaceTextCount)) return UNI::String();
    const char* const* table = orvGetOrvInterfaceLangTable(CurrentLanguage());
    const char* text = table != nullptr ? table[index] : nullptr;
    return text != nullptr ? UNI::String(text) : UNI::String();
}

ARUIMessage::ARUIMessage(IconType iconType, const OrvGeoPoint& position,
                         std::vector<MsgStringId> titleIds, std::vector<MsgStringId> bodyIds,
                         int categoryId, int layerGroup)
    : mIconType(iconType),
      mPosition(position),
      mTitleIds(std::move(titleIds)),
      mBodyIds(std::move(bodyIds)),
      mCategoryId(categoryId),
      mLayerGroup(layerGroup) {}

UNI::String ARUIMessage::IconTypeToStr(const IconType& type) {
    switch (type) {
        case kIconNone:
            return UNI::String("None");
        case kIconWarning:
            return UNI::String("Warning");
    }
    // Reached only by a value outside the named icon types, which yields an empty string.
    return UNI::String();
}

UNI::String ARUIMessage::GetTitle() const {
    return Compose(mTitleIds, kFirstTitleId, [this](Id id) {
        // The category name has to be picked out here, because its map entry is -1 and
        // localizedString would return nothing for it.
        return id == kMsgCategoryName ? CategoryName(mCategoryId) : localizedString(id);
    });
}

UNI::String ARUIMessage::GetBodyMessage() const {
    return Compose(mBodyIds, kFirstBodyId, [](Id id) { return localizedString(id); });
}

ARUIMessage::IconType ARUIMessage::GetIconInfo(int& xShift, int& yShift) const {
    xShift = 0;
    // Only messages of the points layer group get their icon shifted, by 10 in y.
    yShift = mLayerGroup == OrvFeatureInfo::LAYER_GROUP_POINTS ? 10 : 0;
    return mIconType;
}

bool ARUIMessage::GetPosition(OrvGeoPoint& position) const {
    // The position is written even when the result is false. One coordinate at 0 still counts as a
    // real position; only (0, 0) does not.
    position = mPosition;
    return mPosition.x != kAnywherePosition.x || mPosition.y != kAnywherePosition.y;
}

}  // namespace Orvane
