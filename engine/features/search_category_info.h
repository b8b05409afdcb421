#pragma once
// A search category of points of interest as the search screens list it.

#include <cstdint>

#include "engine/foundation/formats/orv_image.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

// The fixed categories of points of interest, 0 to 25.
enum SearchCategoryId : int32_t {};

struct SearchCategoryInfo {
    UNI::String name;
    SearchCategoryId category{};
    UNI::String secondaryText;
    OrvImage icon;

    // By category only, smaller first.
    bool operator<(const SearchCategoryInfo& other) const { return category < other.category; }
};

}  // namespace Orvane
