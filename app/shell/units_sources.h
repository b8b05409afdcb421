#pragma once

// Hands the units converter the chart screen's fuel unit, so the fuel and
// consumption texts follow the boat's settings. The start-up calls it once;
// before the chart screen exists the unit reads 0 (no fuel texts).
namespace brisel {

void RegisterChartUnitSources();

}  // namespace brisel
