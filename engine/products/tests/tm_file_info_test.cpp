/*
 * Checks how a file's type, base name and folders are worked out from three sources: a manifest
 * record with its folder, a bare path, and a tile record from the map database. Each source has
 * its own rule for cutting the extension and choosing the type. In every case the result also
 * fills a map database record, whose id, path, location or sub-files are checked alongside.
 */
#include "engine/products/tm_file_info.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/mapdb/mdb/mdb_tile_info.h"
#include "engine/products/tm_tile_manager.h"

namespace {

using Velmarsh::TileManager::ManifestTileInfo;
using Velmarsh::TileManager::Internal::FileInfo;
using Velmarsh::TileManager::Internal::FileType;

// Copies into a std::string, so that the checks compare the characters and print them on failure.
std::string Text(const UNI::String& s) { return s.cString(); }

TEST(FileInfo, AManifestRecordJoinsItsFolderAndIsCutAtTheFirstDot) {
    ManifestTileInfo record;
    record.mapId = 77;
    record.fileName = "C1A2B.DAZ";
    // The record uses backslashes and ends in one; the joined path must have forward slashes and
    // no doubled separator.
    record.downloadFilePath = "Keldra\\Tiles\\";
    const FileInfo info(record, UNI::String("/data/Charts"));
    EXPECT_EQ(Text(record.GetFilePath(UNI::String("/data/Charts"))),
              "/data/Charts/Keldra/Tiles/C1A2B.DAZ");
    EXPECT_EQ(info.GetFileType(), FileType::Daz);
    EXPECT_EQ(Text(info.GetFilePath()), "/data/Charts/Keldra/Tiles/C1A2B");
    EXPECT_EQ(Text(info.GetBaseName()), "C1A2B");
    EXPECT_EQ(Text(info.GetDirectoryName()), "/data/Charts/Keldra/Tiles");
    EXPECT_EQ(Text(info.GetManifestDirectory()), "/data/Charts");
    EXPECT_EQ(info.GetMdbFileInfo().map_id, 77U);
    EXPECT_EQ(info.GetMdbFileInfo().location, 1U);
    EXPECT_EQ(Text(info.GetMdbFileInfo().path), "/data/Charts/Keldra/Tiles/C1A2B");
}

TEST(FileInfo, APathIsTypedByItsLastCharacterAndCutAtItsLastDot) {
    struct Case {
        const char* path;
        FileType type;
        const char* cut;
        const char* base;
    };
    // The last character decides: p gives Gmp, g gives Daz, D gives SignedRpd, and t names no
    // type. The cut is made at the last dot of the file name, so a.b.G1 keeps a.b, and the dot in
    // /maps.d is left alone because it belongs to a folder.
    const Case kCases[] = {
        {"/maps/v1.2/coast.gmp", FileType::Gmp, "/maps/v1.2/coast", "coast"},
        {"/maps/x.img", FileType::Daz, "/maps/x", "x"},  // ".img" types as DAZ
        {"/maps/P123.SRPD", FileType::SignedRpd, "/maps/P123", "P123"},
        {"/maps/depths.MAR", FileType::Mar, "/maps/depths", "depths"},
        {"/maps/a.b.G1", FileType::G1, "/maps/a.b", "a.b"},
        {"/maps/readme.txt", FileType::Unknown, "/maps/readme", "readme"},
        {"/maps.d/noext", FileType::Unknown, "/maps.d/noext", "noext"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.path);
        const FileInfo info(UNI::String(c.path), 5);
        EXPECT_EQ(info.GetFileType(), c.type);
        EXPECT_EQ(Text(info.GetFilePath()), c.cut);
        EXPECT_EQ(Text(info.GetBaseName()), c.base);
        // A bare path comes without a manifest, so there is no manifest folder to report.
        EXPECT_TRUE(info.GetManifestDirectory().empty());
        EXPECT_EQ(info.GetMdbFileInfo().map_id, 5U);
        EXPECT_EQ(info.GetMdbFileInfo().location, 1U);
    }
}

TEST(FileInfo, ATileRecordKeepsItsPathAndSubFiles) {
    Velmarsh::Mdb::TileInfo tile;
    tile.map_id = 9;
    // This path has no extension. The type is Gmp all the same, and nothing is cut off.
    tile.path = UNI::String("/card/Keldra/MAPS");
    tile.subfiles = {{1, 4}, {2, 5}};
    for (const bool standAlone : {false, true}) {
        const FileInfo info(tile, standAlone);
        EXPECT_EQ(info.GetFileType(), FileType::Gmp);
        EXPECT_EQ(Text(info.GetFilePath()), "/card/Keldra/MAPS");
        EXPECT_EQ(Text(info.GetBaseName()), "MAPS");
        EXPECT_EQ(info.GetMdbFileInfo().subfiles, tile.subfiles);
        // The stand-alone flag changes the location and nothing else checked here: 1 when set, as
        // for files given by path, and 0 otherwise.
        EXPECT_EQ(info.GetMdbFileInfo().location, standAlone ? 1U : 0U);
        EXPECT_EQ(info.GetMdbFileInfo().map_id, 9U);
    }
}

}  // namespace
