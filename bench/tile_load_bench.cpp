// Chart tile loading and coverage rebuilding against the file-system work
// that neither can avoid, measured in the same run:
//  - Load plus UnLoad of a 1024 x 768 view at zoom levels 3 to 5, with 0, 30
//    and 100 per cent of the view's cells installed, through 1 and 4 drawing
//    contexts, against the attribute queries (stat) of the same row folders
//    and files, which is the floor of any loader;
//  - RestoreCoverageDB over 50,000 tile files against one plain listing
//    (opendir/readdir) of the same folders.
// Read the ratios: "ours" divided by "floor".

#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <dirent.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/tiles/orv_tile.h"
#include "tools/chartwriter/chart_writer.h"

namespace {

namespace fs = std::filesystem;
using Orvane::OrvGeoPoint;
using Orvane::OrvTile;

constexpr int kWidthPx = 1024;
constexpr int kHeightPx = 768;
// Ground units per pixel at zoom 15. ViewOf halves it for each level below that, so zoom 5 divides
// by 1024 and gets about 41.3.
constexpr double kLevel15M = 42327.265625;
constexpr double kCentreLat = 37.80;
constexpr double kCentreLon = -122.40;

fs::path TempFolder(const char* tag) {
    std::string pattern = (fs::temp_directory_path() / (std::string(tag) + "-XXXXXX")).string();
    // mkdtemp overwrites the XXXXXX in place, which is why the pattern is a mutable string and can
    // be returned afterwards as the path of the new folder.
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
}

// The view of the zoom level around the centre, a little finer than the
// level's coarsest scale so that whole-metre corners stay in the level.
void ViewOf(int zoom, OrvGeoPoint& lowerLeft, OrvGeoPoint& upperRight) {
    OrvGeoPoint centre;
    centre.FromLatLon(kCentreLat, kCentreLon);
    // At zoom 5 this is 0.98 * 42327.27 / 1024, about 40.5 units per pixel, so the view is about
    // 41,481 wide and 31,110 high. Each lower zoom halves both sides around the same centre, which
    // makes zoom 5 the widest view measured and the one the data sets are built from.
    const double m = 0.98 * kLevel15M / std::ldexp(1.0, 15 - zoom);
    lowerLeft = OrvGeoPoint(centre.x - m * kWidthPx / 2, centre.y - m * kHeightPx / 2);
    upperRight = OrvGeoPoint(centre.x + m * kWidthPx / 2, centre.y + m * kHeightPx / 2);
}

// The name serves twice: as the grid's folder below the data set root and as the first argument of
// NameOfKey.
struct Grid {
    const char* name;
    double cellSize;
    int type;
};
const Grid kGrids[] = {{"T08", OrvTile::kCellSizeT08, OrvTile::kGridT08},
                       {"T32", OrvTile::kCellSizeT32, OrvTile::kGridT32}};

// The cells that a load of the widest view (zoom 5) visits, per grid.
OrvTile::KeyMap Selection(const Grid& grid, int zoom) {
    OrvGeoPoint a, b;
    ViewOf(zoom, a, b);
    OrvTile::KeyMap keys;
    OrvTile::SelectByArea(a, b, grid.cellSize, keys, 0.5, false);
    return keys;
}

// A data set with `percent` of the cells of the widest view installed as
// chart files at their cells' extents.
class LoadDataSet {
public:
    explicit LoadDataSet(int percent) : root_(TempFolder("tile_load_bench")) {
        for (const Grid& grid : kGrids) {
            // The position restarts for each grid and also advances over skipped cells, so the
            // share holds within each grid. With 30, percent / 10 is 3: positions 0, 1, 2, 10, 11,
            // 12 and so on are installed. The division is whole, so percent only works in steps of
            // ten.
            int index = 0;
            for (const auto& [key, unused] : Selection(grid, 5)) {
                // Every cell for 100, none for 0, three of every ten for 30.
                const bool installed = (index++ % 10) < percent / 10;
                if (!installed) continue;
                // A key holds (row * 2725 + column) * 16, so dropping the low four bits and
                // dividing gives the row. For example, 26160032 >> 4 is 1635002, and that divided
                // by 2725 is row 600. floor_Load has to derive its row folders in the same way or
                // it would query other paths.
                const unsigned row = static_cast<unsigned>((key >> 4) / 2725);
                const fs::path folder = root_ / grid.name / std::to_string(row);
                // Many cells share a row folder, and creating one that exists already is no error.
                // Rows without an installed cell get no folder, so with 0 per cent the root stays
                // empty.
                fs::create_directories(folder);
                OrvGeoPoint a, b;
                OrvTile::ExtentsByTileID(grid.type, key, a, b);
                chartwriter::ChartSpec spec;
                spec.info.extents = {static_cast<int32_t>(a.x), static_cast<int32_t>(a.y),
                                     static_cast<int32_t>(b.x), static_cast<int32_t>(b.y)};
                // A single map fills the whole chart, with the same corners as the chart's own
                // extents.
                chartwriter::MapSpec map;
                map.number = 1;
                map.x1 = spec.info.extents.x1;
                map.y1 = spec.info.extents.y1;
                map.x2 = spec.info.extents.x2;
                map.y2 = spec.info.extents.y2;
                map.upper = 15;
                spec.maps.push_back(map);
                const std::string name = OrvTile::NameOfKey(grid.name, key).cString();
                chartwriter::WriteChartFile((folder / (name + ".qz2")).string(),
                                            chartwriter::WriteChart(spec));
            }
        }
        // The closing slash matters: floor_Load appends the grid name directly to this string.
        folder_ = UNI::String(root_.string() + "/");
    }
    ~LoadDataSet() {
        // Taking an error code keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    const UNI::String& Folder() const { return folder_; }

private:
    fs::path root_;
    UNI::String folder_;
};

// The first call builds all three data sets, whichever one is asked for, and they last until the
// program exits. Callers therefore call it before their timing loop. A percent other than 0 or 30
// selects the full set.
LoadDataSet& DataSetOf(int percent) {
    static LoadDataSet none(0), some(30), all(100);
    return percent == 0 ? none : percent == 30 ? some : all;
}

// One registration of the data set for the duration of a case.
class Registered {
public:
    // Keeps its own copy of the folder name, so that the destructor removes exactly the name that
    // was added.
    explicit Registered(const UNI::String& folder) : folder_(folder) {
        OrvTile::AddDataSet(folder_, Orvane::DataOrigin::Installed);
    }
    ~Registered() { OrvTile::RemoveDataSet(folder_); }

private:
    UNI::String folder_;
};

bool IsDir(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void ours_Load(benchmark::State& state) {
    const int zoom = static_cast<int>(state.range(0));
    const int percent = static_cast<int>(state.range(1));
    const int contexts = static_cast<int>(state.range(2));
    // Declared ahead of the contexts and loaders, so it is destroyed after them and the data set
    // stays registered while they are torn down.
    Registered registered(DataSetOf(percent).Folder());
    std::vector<std::unique_ptr<Orvane::OrvContext>> drawing;
    std::vector<std::unique_ptr<OrvTile>> loaders;
    for (int i = 0; i < contexts; ++i) {
        drawing.push_back(std::make_unique<Orvane::OrvContext>(kWidthPx, kHeightPx));
        loaders.push_back(std::make_unique<OrvTile>(kWidthPx, kHeightPx, false));
    }
    OrvGeoPoint a, b;
    ViewOf(zoom, a, b);
    size_t loaded = 0;
    for (auto _ : state) {
        for (int i = 0; i < contexts; ++i) {
            loaders[i]->Load(drawing[i].get(), a, b, true, false);
            // Overwritten for each context, not summed, so the "tiles" counter gives the count of
            // the last context in the last iteration.
            loaded = loaders[i]->GetLoaded(OrvTile::kGridT08).size() +
                     loaders[i]->GetLoaded(OrvTile::kGridT32).size();
        }
        // A separate loop, so no context unloads before the last one has loaded.
        for (int i = 0; i < contexts; ++i) loaders[i]->UnLoad(drawing[i].get(), UNI::String());
    }
    state.counters["tiles"] = static_cast<double>(loaded);
}

// The same cells: one query per row folder, one per file name tried.
void floor_Load(benchmark::State& state) {
    const int zoom = static_cast<int>(state.range(0));
    const int percent = static_cast<int>(state.range(1));
    const int contexts = static_cast<int>(state.range(2));
    const std::string folder = DataSetOf(percent).Folder().cString();
    struct Cell {
        std::string rowFolder;
        std::string stem;
    };
    // Paths are worked out before timing starts, which leaves the queries and a little string work
    // in the measured loop.
    std::vector<Cell> cells;
    for (const Grid& grid : kGrids) {
        if (grid.type == OrvTile::kGridT08 && zoom > 5) continue;
        for (const auto& [key, unused] : Selection(grid, zoom)) {
            const unsigned row = static_cast<unsigned>((key >> 4) / 2725);
            const std::string rowFolder = folder + grid.name + "/" + std::to_string(row);
            cells.push_back(
                {rowFolder, rowFolder + "/" + OrvTile::NameOfKey(grid.name, key).cString()});
        }
    }
    size_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (int i = 0; i < contexts; ++i) {
            // Starts empty for each context, so every context repeats the folder queries. One
            // query per row depends on the cells of a row following one another; a row that comes
            // back later is queried again.
            std::string lastRow;
            bool rowPresent = false;
            for (const Cell& cell : cells) {
                if (cell.rowFolder != lastRow) {
                    lastRow = cell.rowFolder;
                    rowPresent = IsDir(cell.rowFolder);
                }
                if (!rowPresent) continue;
                // An installed cell stops at .qz2, the only kind the data sets contain, while a
                // missing cell in a present row also costs the .qz4 query.
                if (IsFile(cell.stem + ".qz2") || IsFile(cell.stem + ".qz4")) ++found;
                // Made for its cost alone, so the result is dropped. An installed cell thus takes
                // two file queries and a missing one three.
                IsFile(cell.stem + ".s57");
            }
        }
        benchmark::DoNotOptimize(found);
    }
}

// Gives 18 cases. The order zoom, percent, contexts must match both the state.range indexes and
// the ArgNames lists.
void LoadArgs(benchmark::internal::Benchmark* b) {
    for (const int zoom : {3, 4, 5}) {
        for (const int percent : {0, 30, 100}) {
            for (const int contexts : {1, 4}) b->Args({zoom, percent, contexts});
        }
    }
}

BENCHMARK(ours_Load)->Apply(LoadArgs)->ArgNames({"zoom", "percent", "contexts"});
BENCHMARK(floor_Load)->Apply(LoadArgs)->ArgNames({"zoom", "percent", "contexts"});

// 50,000 chart tile names (empty files: a rebuild reads names only) in 100
// row folders of T08.
constexpr unsigned kRows = 100;
constexpr unsigned kColumns = 500;

const fs::path& CoverageDataSet() {
    static const fs::path root = [] {
        const fs::path folder = TempFolder("tile_coverage_bench");
        // Stays empty, since all the tiles go under T08; floor_Restore still opens it.
        fs::create_directories(folder / "T32");
        for (unsigned r = 0; r < kRows; ++r) {
            const unsigned row = 600 + r;
            const fs::path rowFolder = folder / "T08" / std::to_string(row);
            fs::create_directories(rowFolder);
            for (unsigned c = 0; c < kColumns; ++c) {
                // Builds the key that (key >> 4) / 2725 turns back into the row. The columns are
                // even numbers up to 998, below 2725, so none spills into the next row: row 600
                // with c = 499 gives 1635998 * 16, which still divides back to 600.
                const unsigned long key = (static_cast<unsigned long>(row) * 2725 + c * 2) * 16;
                std::ofstream(rowFolder /
                              (std::string(OrvTile::NameOfKey("T08", key).cString()) + ".qz2"))
                    .close();
            }
        }
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(CoverageDataSet(), ignored);
        });
        return folder;
    }();
    return root;
}

void ours_Restore(benchmark::State& state) {
    UNI::String folder(CoverageDataSet().string() + "/");
    Registered registered(folder);
    for (auto _ : state) {
        // Without this check, a rebuild that gave up early would pass for a fast one.
        if (!OrvTile::RestoreCoverageDB(folder)) state.SkipWithError("rebuild failed");
    }
}

void floor_Restore(benchmark::State& state) {
    const std::string folder = CoverageDataSet().string() + "/";
    for (auto _ : state) {
        size_t names = 0;
        for (const char* grid : {"T08", "T32"}) {
            const std::string gridFolder = folder + grid + "/";
            DIR* rows = ::opendir(gridFolder.c_str());
            if (rows == nullptr) continue;
            while (const dirent* row = ::readdir(rows)) {
                // Skips "." and "..", which would otherwise be opened and listed as if they were
                // row folders.
                if (row->d_name[0] == '.') continue;
                DIR* files = ::opendir((gridFolder + row->d_name).c_str());
                if (files == nullptr) continue;
                while (::readdir(files) != nullptr) ++names;
                ::closedir(files);
            }
            ::closedir(rows);
        }
        benchmark::DoNotOptimize(names);
    }
}

BENCHMARK(ours_Restore)->Unit(benchmark::kMillisecond);
BENCHMARK(floor_Restore)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The ratios pair benchmarks by these prefixes, so a renamed benchmark function must keep its
    // prefix and share the rest of its name with its counterpart.
    bench::PrefixRatioReporter reporter("ours_", "floor_",
                                        "tile loading and coverage time / file-system floor");
    return bench::RunWithReporter(argc, argv, reporter);
}
