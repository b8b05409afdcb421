// Writes the seed corpora of the terrain fuzz targets: small datasets of the
// terrain writer (fixed, variable and compressed blocks, super-tiles,
// attributes, water, validity maps) for dam_dataset_fuzz, the writer's JPEGs
// for dam_jpeg_fuzz and texture link files for dam_texture_link_fuzz.
//   write_terrain_seeds <fuzz/seeds folder>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/tiles/terrain/dam_texture_link.h"
#include "tools/terrainwriter/terrain_writer.h"

using namespace terrainwriter;

namespace {

// The path needs a parent folder, which is created when missing. Truncation keeps the tail of a
// longer earlier seed from surviving a rerun.
bool Save(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

// u32 length of the dataset file, the dataset file, then the first data file.
std::vector<uint8_t> DatasetSeed(const Dataset& d) {
    std::vector<uint8_t> seed;
    const uint32_t n = static_cast<uint32_t>(d.dds.size());
    // Lowest byte first: a length of 300 gives 2C 01 00 00. The prefix marks where the dataset
    // file ends; the data file needs none, as it fills the rest.
    for (int i = 0; i < 4; ++i) seed.push_back(static_cast<uint8_t>(n >> (8 * i)));
    seed.insert(seed.end(), d.dds.begin(), d.dds.end());
    // Needs at least one data file in the dataset. For a dataset with several, the others are left
    // out of the seed.
    seed.insert(seed.end(), d.files[0].second.begin(), d.files[0].second.end());
    return seed;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_terrain_seeds <fuzz/seeds folder>\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    struct Seed {
        const char* name;
        BlockKind blocks;
        int32_t blockSize;
        bool super;
        // Switches attributes, water, the validity map and the height-map JPEG on together.
        bool extras;
    };
    const Seed seeds[] = {{"fixed", BlockKind::kFixed, 48, false, false},
                          {"variable", BlockKind::kVariable, 40, false, true},
                          {"compressed", BlockKind::kCompressed, 64, false, true},
                          {"supertiles", BlockKind::kFixed, 64, true, false}};
    Dataset jpegSource;
    for (const Seed& s : seeds) {
        DatasetSpec spec;
        spec.levels = 2;
        // Only the "supertiles" row gets a second column, and super-tile counts other than zero.
        spec.columns = s.super ? 2 : 1;
        spec.superColumns = spec.superRows = s.super ? 1 : 0;
        spec.tile.blocks = s.blocks;
        spec.tile.blockSize = s.blockSize;
        spec.tile.attributes = s.extras;
        spec.tile.water = s.extras;
        // Set for every row, though water is switched on only with extras. The dataset tool fills
        // this field from Eighths() rounded to a multiple of 4, so 8 fits that form and is one
        // height unit.
        spec.tile.seaLevel = 8;
        spec.tile.validityMap = s.extras;
        spec.tile.heightMapSize = s.extras ? 16 : 0;
        Dataset d;
        std::string error;
        if (!BuildDataset(spec, &d, &error)) {
            std::fprintf(stderr, "%s: %s\n", s.name, error.c_str());
            return 1;
        }
        if (!Save(root / "dam_dataset_fuzz" / (std::string(s.name) + ".bin"), DatasetSeed(d)))
            return 1;
        // The last row with extras wins: "variable" is stored first, then "compressed" replaces
        // it, and "supertiles" leaves it alone. At least one row must keep extras, or tiles[0]
        // below has nothing to refer to.
        if (s.extras) jpegSource = d;
    }
    const auto& jpeg = jpegSource.tiles[0].heightMapJpeg;
    if (!Save(root / "dam_jpeg_fuzz" / "heightmap.jpg", jpeg)) return 1;
    // 24 by 8 pixels of three bytes each, 576 in all; the equal values make a uniform grey
    // picture.
    std::vector<uint8_t> rgb(24 * 8 * 3, 120);
    if (!Save(root / "dam_jpeg_fuzz" / "rgb.jpg", EncodeJpeg(rgb, 24, 8, 3, 80))) return 1;
    const std::filesystem::path links = root / "dam_texture_link_fuzz" / "links.txl";
    // Save makes its own folders, but this file is created by the link library, so its folder has
    // to be made first.
    std::filesystem::create_directories(links.parent_path());
    if (!DamTxl_CreateIndexFile(links.c_str(), 2, 2)) return 1;
    std::printf("seeds written under %s\n", root.c_str());
    return 0;
}
