// Writes the seed corpus of the chart walk fuzz target: small charts made by
// the chart writer that reach every record kind the walk reads.
//   write_chart_seeds <folder>

#include <cstdio>
#include <string>

#include "tools/chartwriter/chart_writer.h"

using namespace chartwriter;

namespace {

// Builds on the sample chart by adding one layer to its first map, with one feature for each type
// set below. Features are copied into the layer by push_back, so each must be filled in before
// that call.
ChartSpec EveryFeatureType() {
    ChartSpec spec = SampleChart();
    // This reference points into the layers vector; adding another layer while it is in use could
    // leave it dangling.
    Layer& more = spec.maps[0].layers.emplace_back();
    more.code = 0x26;
    Feature area;
    area.type = kArea;
    area.box = {10, 10, 60, 60};
    area.seg1 = {Seg(1)};
    area.seg2 = {Seg(0)};
    more.features.push_back(area);
    Feature areas;
    areas.type = kAreasOwnZoom;
    areas.elements = {LineElement({Seg(1)}, {}, 0x1F), LineElement({Seg(0), Seg(1, false)})};
    more.features.push_back(areas);
    Feature lines;
    lines.type = kLinesOwnZoom;
    lines.elements = {LineElement({Seg(0)})};
    more.features.push_back(lines);
    Feature lines2;
    lines2.type = kLinesSharedZoom;
    lines2.elements = {LineElement({Seg(0)}), LineElement({Seg(1)})};
    more.features.push_back(lines2);
    Feature p41;
    p41.type = kPointsOwnClass;
    p41.origin = {0, 0, 100, 100};
    p41.elements = {PointElement(1, 1, 0, 3), PointElement(50, 2, 0, 4)};
    more.features.push_back(p41);
    Feature p43;
    p43.type = kPointAlt;
    p43.x = 10;
    more.features.push_back(p43);
    Feature p44;
    p44.type = kPointValue;
    p44.value = 0xC001;
    more.features.push_back(p44);
    Feature rel;
    rel.type = kRelation;
    rel.relations = {{1, 2}, {3, 4}};
    more.features.push_back(rel);
    return spec;
}

ChartSpec BoxesAndMeridian() {
    ChartSpec spec = SampleChart();
    // A copy, so the sample's own map stays unchanged as the first map and the altered one is
    // appended after it.
    MapSpec crossing = spec.maps[0];
    // x1 is greater than x2 here: the map starts at 19000000 and runs over the meridian to
    // -19000000.
    crossing.x1 = 19000000;
    crossing.x2 = -19000000;
    Layer box;
    box.type = kSpatialBox;
    // The x range 19500000 to 19600000 lies beyond x1, so the box is inside the wrapped span
    // although both its edges are greater than x2.
    box.box = {19500000, -1000, 19600000, 1000};
    box.covers = 1;
    // Inserting at the front moves the sample's first layer from index 0 to index 1, which is why
    // the feature box below goes into layers[1].
    crossing.layers.insert(crossing.layers.begin(), box);
    Feature fbox;
    fbox.type = kSpatialBox;
    fbox.rec.typeBits = 1;
    fbox.boxM = {-100, -100, 100, 100};
    fbox.covers = 1;
    crossing.layers[1].features.insert(crossing.layers[1].features.begin(), fbox);
    spec.maps.push_back(crossing);
    return spec;
}

// Joins folder and name with a slash and reports a failed file by its path, so main only has to
// collect the results.
bool Save(const std::string& folder, const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = folder + "/" + name;
    if (!WriteChartFile(path, bytes)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    bool ok = Save(folder, "sample.qz2", WriteChart(SampleChart()));
    // Save stands to the left of && so that it runs even when an earlier file failed; with ok
    // first, one failure would skip the remaining charts.
    ok = Save(folder, "every_feature.qz2", WriteChart(EveryFeatureType())) && ok;
    ok = Save(folder, "boxes_meridian.qz2", WriteChart(BoxesAndMeridian())) && ok;
    ChartSpec wide = SampleChart();
    // Relies on the sample chart having at least two layers and a feature in the second.
    wide.maps[0].layers[1].features[0].rec.width = 4;
    ok = Save(folder, "wide_lengths.qz2", WriteChart(wide)) && ok;
    return ok ? 0 : 1;
}
