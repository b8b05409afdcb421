#pragma once

#include <unordered_map>
#include <vector>

#include "engine/platform/uni/uni_string.h"

namespace Orvane {

// Fills an HTML page template (Mustache syntax) with rows of named texts: the
// information pages of AIS targets and tracked vessels.
class OrvHTMLRenderer {
public:
    using Row = std::unordered_map<UNI::String, UNI::String>;

    // The template sees one member, listName, holding the rows in order. Every
    // value is HTML-escaped exactly once, whichever tag form inserts it: the
    // rows carry names other vessels broadcast, so a triple-brace tag must not
    // let markup through. A template that does not parse renders as "".
    UNI::String RenderOutput(const UNI::String& templateText, const UNI::String& listName,
                             const std::vector<Row>& rows) const;
};

}  // namespace Orvane
