/*
 * Installs a closure that asks the chart wrapper for the fuel unit at each call, rather than a
 * value copied at start-up.
 */
#include "app/shell/units_sources.h"

#include <utility>

#include "app/shell/chart_view_controller_wrapper.h"
#include "app/ui/orvi_units_converter.h"

namespace brisel {

void RegisterChartUnitSources() {
    UnitChoiceSources sources;
    sources.fuelUnit = [] { return ChartViewControllerWrapper::fuelUnit(); };
    UnitsConverter::SetChoiceSources(std::move(sources));
}

}  // namespace brisel
