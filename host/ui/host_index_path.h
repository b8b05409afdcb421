#pragma once

#include <compare>

// A row (or item) in a section of a table or collection.

namespace host {

struct IndexPath {
    int section = 0;
    int row = 0;
    friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
    int item() const { return row; }
};

}  // namespace host
