#pragma once
// A note that automatic routing attaches to a calculated leg: an icon, an
// optional chart position, and a title and body kept as numbered text
// fragments. Only the numbers are stored (also in route files), so a note is
// composed in whatever language is current when it is shown. Plain value,
// copied across threads; the tables below are constant after static
// initialisation and read without a lock.

#include <cstdint>
#include <map>
#include <vector>

#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

struct Feature_Title_Body;

class ARUIMessage {
public:
    enum IconType : int32_t { kIconNone = 0, kIconWarning = 1 };

    // Fragment numbers. Route files store them as decimal numbers: the values
    // never change.
    enum MsgStringId : int32_t {
        kMsgNone = 0,
        // In a title the name of the note's feature category; in a body nothing.
        kMsgCategoryName = 1,
        kMsgBeacon = 2,
        kMsgBuoy = 3,
        kMsgLight = 4,
        kMsgRadar = 5,
        kMsgBridgeOrCable = 6,
        kMsgOther = 7,
        kMsgShallowWater = 8,
        kMsgLand = 9,
        kMsgCheckClearance = 10,
        kMsgCheckChartData = 11,
        kMsgCloseTo = 12,
        kMsgAddIntermediateWaypoints = 13,
        kMsgUnableToCalculateRoute = 14,
        kMsgHazardousWater = 15,
        kMsgPayAttention = 16,
        kMsgTrafficSeparationZone = 17,
        kMsgNotAllowedInUsWaters = 18,
        kMsgNoPathThroughArea = 19,
        kMsgDownloadMapsAgain = 20,
    };

    // The position of a note that applies to no particular point.
    static const OrvGeoPoint kAnywherePosition;
    // Feature category -> the title and body fragments of a note about it.
    static const std::map<int, Feature_Title_Body> sMacroCatogeryMap;

    ARUIMessage(IconType iconType, const OrvGeoPoint& position, std::vector<MsgStringId> titleIds,
                std::vector<MsgStringId> bodyIds, int categoryId, int layerGroup);
    ARUIMessage(const ARUIMessage&) = default;
    ARUIMessage& operator=(const ARUIMessage&) = default;

    // "None", "Warning"; empty for any other value.
    static UNI::String IconTypeToStr(const IconType& type);

    UNI::String GetTitle() const;
    UNI::String GetBodyMessage() const;
    // The shift that moves the warning icon clear of a point feature's own
    // symbol: (0, 10) for points, else (0, 0). Returns the icon type.
    IconType GetIconInfo(int& xShift, int& yShift) const;
    // True when the note is fixed to a position.
    bool GetPosition(OrvGeoPoint& position) const;
    IconType GetIconType() const { return mIconType; }
    int GetLayerGroup() const { return mLayerGroup; }
    int GetCategoryID() const { return mCategoryId; }
    std::vector<MsgStringId> GetTitleIds() const { return mTitleIds; }
    std::vector<MsgStringId> GetBodyMessageIDs() const { return mBodyIds; }

private:
    IconType mIconType;
    OrvGeoPoint mPosition;
    std::vector<MsgStringId> mTitleIds;
    std::vector<MsgStringId> mBodyIds;
    // Chart object class below 258, port-services category from 258; 0 none.
    int32_t mCategoryId;
    // OrvFeatureInfo's layer groups; -1 none.
    int32_t mLayerGroup;
};

// A body of kMsgNone means no body fragment.
struct Feature_Title_Body {
    ARUIMessage::MsgStringId title;
    ARUIMessage::MsgStringId body;
};

// Fragment -> index in the interface texts; -1 for a fragment without text.
// Fragment 18 has no entry: its text is fixed.
extern const std::map<ARUIMessage::MsgStringId, int> sFixedToGlobalStrIDMap;

// The fragment's text in the current language; empty for a fragment without
// one.
UNI::String localizedString(ARUIMessage::MsgStringId id);

}  // namespace Orvane
