#pragma once

#include <optional>
#include <string_view>

#include "host/view/host_color.h"
#include "host/window/host_trait_collection.h"

// Named colours of a bundle: the colour catalogue "Colors.strings" in the
// bundle's folder, a string table (host/bundle/host_string_table.h) whose
// keys are colour names and whose values are one or two hex colours,
// "#RRGGBB" or "#RRGGBBAA": the colour for the light (and any) appearance,
// then optionally the one for the dark appearance.
//
//   "common_blue" = "#0076D6 #3A8EE6";
//   "primary_background" = "#F1F2F4";
//
// A value that is not one or two hex colours makes its entry absent; a
// catalogue that does not parse, or is larger than 1 MiB, has no entries.
// Catalogues are read once and read again only when the file's modification
// time or size changes.

namespace host {

class Bundle;

inline constexpr char kColorCatalogFile[] = "Colors.strings";

// The colour of that name for the traits' appearance (the current traits
// when none are given; an unspecified style is light), from the bundle's
// catalogue (the main bundle's when none is given). Empty when the catalogue
// has no such entry. Safe from any thread.
std::optional<Color> ColorNamed(std::string_view name, const Bundle* bundle = nullptr,
                                const TraitCollection* traits = nullptr);

}  // namespace host
