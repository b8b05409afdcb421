// The portrayal's test hooks: the layer table, for the chart-detail tests (a
// non-empty table replaces the built-in layer-switch tables, an empty one
// puts them back), and the maker of the renderers' engines (a recording
// engine in place of the plain one). Here in the draw test-support library
// so that the shipped engine carries none of it.

#include <mutex>
#include <utility>

#include "engine/portrayal/orv_pltk.h"
#include "engine/portrayal/orv_pltk_internal.h"

namespace Orvane {

void OrvPltk::SetLayerTableForTests(std::vector<LayerGroups> table) {
    PltkInternal::LayerTable& layers = PltkInternal::Layers();
    std::lock_guard<std::mutex> lock(layers.mutex);
    layers.entries = std::move(table);
}

void OrvPltk::SetEngineMakerForTests(EngineMakerForTests maker) {
    PltkInternal::EngineMaker& engines = PltkInternal::Engines();
    std::lock_guard<std::mutex> lock(engines.mutex);
    engines.make = std::move(maker);
}

}  // namespace Orvane
