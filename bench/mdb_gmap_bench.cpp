// Decoding every feature of a 50,000-feature map: the map opener's level
// walk over a map of separate sub-files (25,000 lines and 25,000 areas of
// eight points, written by the map writer) against GDAL reading the same
// geometry from a GeoPackage that ogr2ogr (gdal-bin) wrote from GeoJSON.
// Both sides open their file once and then, per iteration, read every
// feature's coordinates; the ratio is per feature.

#include <benchmark/benchmark.h>
#include <gdal.h>
#include <ogr_api.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "bench/bench_ratio.h"
#include "bench/bench_ufs_data.h"
#include "engine/mapdb/mdb/mdb_file_info.h"
#include "engine/mapdb/mdb/mdb_gmap_reader.h"
#include "engine/mapdb/mdb/mdb_work_area.h"
#include "tools/mapwriter/map_writer.h"

namespace {

// BenchMap makes one set of features in memory, and BenchFiles stores it twice: as the sub-files
// the map opener reads and, by way of GeoJSON and ogr2ogr, as the GeoPackage. Both benchmarks
// reach that pair through Files(), which builds it on first use, before their timed loops start.
// Each loop sums coordinates so that the reads have a used result, and compares its count with
// kFeatures so that a reader that drops features is reported as an error instead of looking fast.
constexpr int kFeatures = 50000;
constexpr int kPointsPerFeature = 8;
// A full circle is 2^24 map units, so one unit is about 0.0000215 degrees.
constexpr double kDegreesPerUnit = 360.0 / (1 << 24);

// The fixed seed repeats the same map from run to run with a given standard library. The map id
// has to match the one BM_Ours_DecodeEveryFeature opens, and level_bits has a single entry because
// that benchmark walks level 0 alone and expects all the features there.
mapwriter::MapSpec BenchMap() {
    mapwriter::MapSpec map;
    map.map_id = 0x5000;
    map.level_bits = {24};
    map.cell_units = 0x1000;
    std::mt19937 random(7);
    std::uniform_int_distribution<int32_t> where(0, (1 << 24) / 360);
    std::uniform_int_distribution<int32_t> step(-60, 60);
    // The product 45 * 2^24 is 754974720, which still fits in 32 bits before the division brings
    // it to 2097152. Starting points spread up to 46603 units, one degree, north and east of this
    // corner.
    const int32_t lat0 = 45 * (1 << 24) / 360;
    const int32_t lon0 = 7 * (1 << 24) / 360;
    for (int k = 0; k < kFeatures; ++k) {
        mapwriter::Feature f;
        const bool area = k % 2 == 1;
        f.kind = area ? mapwriter::FeatureKind::kPolygon : mapwriter::FeatureKind::kLine;
        f.type = area ? 0x3C : 0x1F;
        mapwriter::MapPoint p{lat0 + where(random), lon0 + where(random)};
        for (int n = 0; n < kPointsPerFeature; ++n) {
            f.points.push_back(p);
            // Areas go round, so that no ring crosses itself much; lines wander.
            const int32_t d = area ? 40 + n * 3 : 0;
            // For an area, d runs 40, 43, 46 and so on. After seven steps latitude is at 178 - 165
            // = 13 and longitude at -12 + 107 - 58 = 37 from the start, so the eighth point comes
            // back near the first without repeating it and the ring is stored open.
            p.lat += area ? (n < 4 ? d : -d) : step(random);
            // A line's longitude grows by 1 to 121 units a step, so no two of its points coincide.
            p.lon += area ? (n % 4 < 2 ? d : -d) : step(random) + 61;
        }
        map.features.push_back(f);
    }
    return map;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// When the file cannot be opened nothing is written and no error is returned; the failure shows up
// later, when ogr2ogr finds no input and ready stays false.
void WriteGeoJson(const std::string& path, const mapwriter::MapSpec& map) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) return;
    std::fprintf(f, "{\"type\":\"FeatureCollection\",\"features\":[\n");
    for (size_t k = 0; k < map.features.size(); ++k) {
        const mapwriter::Feature& feature = map.features[k];
        const bool area = feature.kind == mapwriter::FeatureKind::kPolygon;
        std::fprintf(f, "%s{\"type\":\"Feature\",\"properties\":{\"t\":%d},\"geometry\":{",
                     k == 0 ? "" : ",\n", feature.type);
        std::fprintf(f, area ? "\"type\":\"Polygon\",\"coordinates\":[["
                             : "\"type\":\"LineString\",\"coordinates\":[");
        // GeoJSON needs the first position repeated to close a ring. An area therefore writes nine
        // positions, the last with n = 8 and 8 % 8 = 0; a line writes its eight.
        const size_t count = feature.points.size() + (area ? 1 : 0);
        for (size_t n = 0; n < count; ++n) {
            const mapwriter::MapPoint& p = feature.points[n % feature.points.size()];
            // GeoJSON puts longitude before latitude. Nine decimals are much finer than one map
            // unit, so neighbouring points stay distinct.
            std::fprintf(f, "%s[%.9f,%.9f]", n == 0 ? "" : ",", p.lon * kDegreesPerUnit,
                         p.lat * kDegreesPerUnit);
        }
        std::fprintf(f, area ? "]]}}" : "]}}");
    }
    std::fprintf(f, "\n]}\n");
    std::fclose(f);
}

// The map's sub-files as files of the unified file system ("/data/bench")
// and the GeoPackage beside them, written once per program.
struct BenchFiles {
    BenchUfsData data{"unused", 0};
    std::string gpkg;
    bool ready = false;

    BenchFiles() {
        const mapwriter::MapSpec map = BenchMap();
        const mapwriter::MapFiles files = mapwriter::WriteMapFiles(map);
        const std::string base = (data.folder / "data" / "bench").string();
        WriteFile(base + ".TRE", files.tre);
        WriteFile(base + ".RGN", files.rgn);
        WriteFile(base + ".LBL", files.lbl);
        const std::string json = (data.folder / "bench.geojson").string();
        gpkg = (data.folder / "bench.gpkg").string();
        WriteGeoJson(json, map);
        const std::string command =
            "ogr2ogr -f GPKG '" + gpkg + "' '" + json + "' -nln bench >/dev/null 2>&1";
        // A missing ogr2ogr also gives a nonzero status, so both benchmarks then skip with a
        // message.
        ready = std::system(command.c_str()) == 0;
    }
};

BenchFiles& Files() {
    static BenchFiles files;
    return files;
}

void BM_Ours_DecodeEveryFeature(benchmark::State& state) {
    if (!Files().ready) {
        state.SkipWithError("ogr2ogr did not write the GeoPackage");
        return;
    }
    Velmarsh::Mdb::FileInfo file;
    file.location = 1;
    file.map_id = 0x5000;
    file.path = UNI::String("/data/bench");
    MDB_work_area_type area;
    if (Velmarsh::Mdb::mdb_gmap_open_ext(&area, file, kMdbOpenRegionFile) != 0) {
        state.SkipWithError("the map does not open");
        return;
    }
    int64_t features = 0;
    for (auto _ : state) {
        int64_t sum = 0;
        int count = 0;
        Velmarsh::Mdb::mdb_gmap_walk_level(&area, 0, [&](const Velmarsh::Mdb::GmapFeature& f) {
            for (const scposn_type_& p : f.points) sum += p.lat ^ p.lon;
            ++count;
            return true;
        });
        if (count != kFeatures) state.SkipWithError("features missing");
        benchmark::DoNotOptimize(sum);
        features += count;
    }
    state.SetItemsProcessed(features);
}

void BM_Peer_DecodeEveryFeature(benchmark::State& state) {
    if (!Files().ready) {
        state.SkipWithError("ogr2ogr did not write the GeoPackage");
        return;
    }
    GDALAllRegister();
    // A null dataset does not reach the deleter, so a failed open simply leads to the null layer
    // below. The layer belongs to the dataset and is not released separately.
    const std::unique_ptr<void, void (*)(void*)> dataset(
        GDALOpenEx(Files().gpkg.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr,
                   nullptr),
        [](void* d) { GDALClose(d); });
    OGRLayerH layer = dataset ? GDALDatasetGetLayer(dataset.get(), 0) : nullptr;
    if (layer == nullptr) {
        state.SkipWithError("the GeoPackage does not open");
        return;
    }
    int64_t features = 0;
    for (auto _ : state) {
        // The layer keeps its reading position between iterations; without the reset the second
        // one would find no features.
        OGR_L_ResetReading(layer);
        double sum = 0;
        int count = 0;
        while (OGRFeatureH feature = OGR_L_GetNextFeature(layer)) {
            OGRGeometryH geometry = OGR_F_GetGeometryRef(feature);
            // A polygon holds its points in its rings and reports none itself, while a line has no
            // sub-geometries and is read directly.
            if (geometry != nullptr && OGR_G_GetGeometryCount(geometry) > 0) {
                geometry = OGR_G_GetGeometryRef(geometry, 0);  // an area's ring
            }
            const int points = geometry != nullptr ? OGR_G_GetPointCount(geometry) : 0;
            for (int n = 0; n < points; ++n)
                sum += OGR_G_GetX(geometry, n) + OGR_G_GetY(geometry, n);
            // The geometry is borrowed from the feature, so the feature may go only after its
            // points are read.
            OGR_F_Destroy(feature);
            ++count;
        }
        if (count != kFeatures) state.SkipWithError("features missing");
        benchmark::DoNotOptimize(sum);
        features += count;
    }
    state.SetItemsProcessed(features);
}

BENCHMARK(BM_Ours_DecodeEveryFeature)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Peer_DecodeEveryFeature)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    bench::PrefixRatioReporter reporter(
        "BM_Ours_", "BM_Peer_", "map opener time / GDAL time (GeoPackage written by ogr2ogr)");
    return bench::RunWithReporter(argc, argv, reporter);
}
