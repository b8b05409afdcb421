// Writes the seed corpus of the map opener's fuzz target: small maps made by
// the map writer in the target's input layout (the tree and feature
// sub-files' lengths as two little-endian u32, then the tree, feature and
// label sub-files), one per label encoding (Huffman-coded among them),
// with classic and extended points, lines and areas over three levels.
//   write_map_seeds <folder>

#include <cstdio>
#include <string>

#include "tools/mapwriter/map_writer.h"

using namespace mapwriter;

namespace {

constexpr int32_t kDegree = (1 << 24) / 360;

MapSpec Sample(LabelEncoding encoding) {
    MapSpec map;
    map.map_id = 0x4000 + static_cast<uint32_t>(encoding);
    map.encoding = encoding;
    map.copyrights = {"SEED MAP"};
    const int32_t lat = 50 * kDegree;
    const int32_t lon = 4 * kDegree;
    const auto square = [](int32_t a, int32_t o, int32_t edge) {
        return std::vector<MapPoint>{{a, o}, {a, o + edge}, {a + edge, o + edge}, {a + edge, o}};
    };
    Feature area;
    area.kind = FeatureKind::kPolygon;
    area.type = 0x3C;
    area.label = "HARBOUR [N]";
    area.points = square(lat, lon, 3000);
    map.features.push_back(area);
    area.extended = true;
    area.type = 0x86;
    area.subtype = 20;
    area.label = "WATER";
    area.points = square(lat - 4000, lon + 100, 2000);
    map.features.push_back(area);
    Feature line;
    line.kind = FeatureKind::kLine;
    line.type = 0x1F;
    line.label = "RIVER";
    line.points = {{lat + 5, lon - 7}, {lat + 900, lon + 1800}, {lat - 300, lon + 2900}};
    map.features.push_back(line);
    line.extended = true;
    line.type = 0x03;
    line.label = "";
    map.features.push_back(line);
    Feature point;
    point.type = 0x2F;
    point.subtype = 4;
    point.label = "KIOSK";
    point.points = {{lat + 10, lon + 10}};
    map.features.push_back(point);
    point.extended = true;
    point.type = 0x01;
    point.subtype = 2;
    point.label = "LIGHT";
    map.features.push_back(point);
    return map;
}

void PutLe32(std::string& out, size_t value) {
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>((value >> (8 * k)) & 0xFF));
}

bool Write(const std::string& path, const MapSpec& map) {
    const MapFiles files = WriteMapFiles(map);
    std::string bytes;
    PutLe32(bytes, files.tre.size());
    PutLe32(bytes, files.rgn.size());
    bytes += files.tre + files.rgn + files.lbl;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_map_seeds <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    const bool ok = Write(folder + "/six_bit.bin", Sample(LabelEncoding::kSixBit)) &&
                    Write(folder + "/code_page.bin", Sample(LabelEncoding::kCodePage)) &&
                    Write(folder + "/utf8.bin", Sample(LabelEncoding::kUtf8)) &&
                    Write(folder + "/huffman.bin", Sample(LabelEncoding::kHuffman));
    if (!ok) std::fprintf(stderr, "write_map_seeds: cannot write into %s\n", folder.c_str());
    return ok ? 0 : 1;
}
