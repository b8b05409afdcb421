#pragma once

#include <functional>
#include <string>
#include <vector>

// Hands the engine the chart files that do not come through the tile
// downloads: the harbour plans shipped among the app's resources and the
// basemaps kept in a folder (the app's "Library/Charts/MBM"). Each file goes
// to the engine facade, which opens it on its context queue; the facade's
// answers (false before the engine starts) are not looked at.
namespace host {
class Bundle;
}

namespace brisel {

class MapLoader {
public:
    // Every "*.qz2" resource of the bundle's own folder (not its subfolders)
    // whose file name begins with "PL": a harbour plan. The app's own bundle
    // unless one is given.
    static void addPlani(const host::Bundle* bundle = nullptr);
    // Every path of checkQz2FromPath(folder): a basemap.
    static void addBasemapsFromPath(const std::string& folder);
    // Every "*.qz2" entry of the folder: a chart under its file name, opened
    // in step with the engine's other context actions.
    static void addChartsFromPath(const std::string& folder);
    // The folder joined with each entry name ending in ".qz2" (case-sensitive),
    // in listing order; empty for a missing or unreadable folder.
    static std::vector<std::string> checkQz2FromPath(const std::string& folder);

    // Where the files go: the engine facade unless a test set its own.
    struct Facade {
        std::function<bool(const std::string&)> addPlani;
        std::function<bool(const std::string&)> addBasemap;
        std::function<bool(const std::string&, const std::string&, bool)> addChart;
    };
    // An empty facade puts the engine's back.
    static void SetFacadeForTests(Facade facade);
};

}  // namespace brisel
