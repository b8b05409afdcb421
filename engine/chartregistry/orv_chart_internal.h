#pragma once
// A watcher of the chart registry: asked before each add whether it is to
// fail and for a chart's corners, and told of every add and release. The
// shipped engine installs none; the chartregistry test-support library
// installs one that forces failures and corners and records the calls.

#include <cstdint>

#include "engine/chartregistry/orv_data_origin.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

class OrvContext;

namespace ChartRegistryInternal {

// Every call is made with the registry's mutex held; a watcher takes no lock
// of the registry and calls nothing of it.
class ChartWatcher {
public:
    virtual ~ChartWatcher() = default;
    // True, with result set, when the add of path in context is to answer
    // result without loading anything.
    virtual bool ForcedAddResult(const UNI::String& path, const OrvContext& context,
                                 int& result) = 0;
    // True, with the corners set, when path's corners are to be these rather
    // than the chart's own.
    virtual bool Extents(const UNI::String& path, int32_t& westX, int32_t& southY, int32_t& eastX,
                         int32_t& northY) = 0;
    // An add has answered result.
    virtual void Added(const OrvContext& context, const UNI::String& path, unsigned loadFlags,
                       DataOrigin origin, int result) = 0;
    // A slot was released; path is empty when it held no chart.
    virtual void Released(const OrvContext& context, const UNI::String& path, int handle) = 0;
};

// Installs watcher (null: none); it must live as long as the registry.
void SetChartWatcher(ChartWatcher* watcher);

}  // namespace ChartRegistryInternal
}  // namespace Orvane
