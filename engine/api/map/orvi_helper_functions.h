#pragma once
// The app's Caches and Library folders, for engine parts that keep files
// there (tile cache, remote configuration, network logs).

#include <optional>
#include <string>

// "<home>/Library/Caches" and "<home>/Library" of this process's app home;
// nothing (after a trap report naming the function) when the home has no path.
std::optional<std::string> CacheDirectory();
std::optional<std::string> LibraryDirectory();
