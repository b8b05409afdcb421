#pragma once

#include <cstdint>
#include <functional>

// What the data-sync consent check counts of the user's own data: routes,
// standard markers and tracks. The user-data managers register the source;
// until they do, the user has none of each.
namespace brisel {

struct UserDataCounts {
    std::int64_t routes = 0;
    std::int64_t standardMarkers = 0;
    std::int64_t tracks = 0;
};
// Any thread; an empty source counts nothing.
void SetUserDataCountsSource(std::function<UserDataCounts()> source);

// The engine's reachability status (0: no connection) as the consent check
// and the shared-item link read it; tests replace the source (empty: the
// engine's own).
int ChartNetworkStatus();
void SetChartNetworkStatusForTests(std::function<int()> source);

}  // namespace brisel
