#pragma once
// Which chart objects provide a port service: the service or group names of
// the port-services data mapped to the category-of-service codes ("catser",
// attribute 204) of the points of interest that offer them. Filled once
// before the engine runs (the instance lives with the port details) and
// read-only afterwards, so any thread may read it.

#include <cstdint>
#include <map>
#include <vector>

#include "engine/platform/uni/uni_string.h"

namespace Orvane {

class CategoryS57Util {
public:
    CategoryS57Util() = default;
    ~CategoryS57Util();

    void InitializeMap();
    // The codes of the name, letter case ignored; empty for a name that no
    // chart object category provides.
    std::vector<uint32_t> GetCodesByString(const UNI::String& name) const;

private:
    std::map<UNI::String, std::vector<uint32_t>> mMap;
    std::vector<uint32_t> mDefault;
};

extern CategoryS57Util gCategoryS57Util;

}  // namespace Orvane
