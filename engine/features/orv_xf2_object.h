#pragma once
// The chart-object side of a feature's information, as far as quick info
// needs it: the base information (name, category, position) read from the
// chart, whether the object's description says more than its name and
// category, and the dependent objects added to the address.

#include <string>
#include <utility>
#include <vector>

#include "engine/foundation/geo/orv_geo_point.h"

struct featurecontext2_tag;

namespace Orvane {

class OrvContext;
class OrvFeatureInfo;
struct PltkObjDescr;

class OrvXF2Object {
public:
    // Appends " " and each address to the information's URL, in order.
    static void AddSlavesToUrl(const std::vector<std::string>& urls, OrvFeatureInfo* info);
    // Reads the object the URL's master address names from the chart of
    // `chartId` and fills name (its OBJNAM), category (the class's short
    // description in the explanation language), and position and geographic
    // position (the feature's point in map metres; (0, 0) for lines and
    // areas). False when the object cannot be read.
    static bool LoadBaseInfo(OrvContext& context, int chartId, const std::string& url,
                             OrvFeatureInfo* info,
                             const std::pair<OrvGeoPoint, OrvGeoPoint>& points);
    // The first line of the object's sentence into `key` (empty when the
    // object cannot be read); true when its description holds more than the
    // name.
    static bool HasMoreDetails(OrvContext& context, int chartId, const std::string& url,
                               const std::string& category, const std::string& name,
                               std::string& key);
    // The object's description: its class, then its attributes in the
    // chart's order. False when the feature cannot be read.
    static bool LoadDescription(int chartId, const featurecontext2_tag& feature,
                                PltkObjDescr& description);
};

}  // namespace Orvane
