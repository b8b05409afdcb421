/*
 * Defines the names the tile manager uses for its files, folders and search patterns. Simple names
 * are literals; longer ones are joined at start-up from names defined above them, so a changed
 * extension carries through to the names built from it. IsSubscriptionDownloadPath compares a path
 * with its own literal and reads none of these objects.
 */
#include "engine/products/tm_file_system_paths.h"

#include <cstring>
#include <string>

namespace Velmarsh::TileManager::Internal::FileSystemPaths {

namespace {

// The composed names are built from their parts here, in one translation
// unit, so their order of initialisation is the order below.
std::string Text(const UNI::String& s) { return s.cString(); }

}  // namespace

const UNI::String mDatabaseExtension(".db");
const UNI::String mGmpExtension(".GMP");
const UNI::String mImgExtension(".img");
const UNI::String mTmpExtension(".tmp");
const UNI::String mDazExtension(".DAZ");
const UNI::String mSignedRpdExtension(".SRPD");
const UNI::String mRnftSignatureFileExtension(".rnft-sig");
const UNI::String mMarExtension(".MAR");
const UNI::String mG1Extension(".G1");
const UNI::String mTempHoldingFileExtension(".tmphld");
const UNI::String mTempReplacedFileExtension(".tmprpl");
const UNI::String mTileManifestBasename("manifest");
// Comes out as "manifest.db". Both parts must stay above this line, since Text would otherwise
// read a string that is not yet constructed.
const UNI::String mTiledMapManifestName(Text(mTileManifestBasename) + Text(mDatabaseExtension));
const UNI::String mTiledMapManifestDirectory("/Keldra/Charts");
const UNI::String mTiledMapSideloadRootDirectory("/Keldra/SideCharts");
const UNI::String mTiledMapSideloadManifestName("tiledMapSideload" + Text(mDatabaseExtension));
const UNI::String mTiledMapSideloadClientMapDirectory("/subscriptions");
const UNI::String mTiledMapSideloadClientMapDirectorySlash("/subscriptions/");
// Comes out as "/subscriptions/tiledMapSideload-temp.db"; Text gives a std::string first, which
// lets the literals after it be joined with +.
const UNI::String mTiledMapSideloadTempClientManifestPath(
    Text(mTiledMapSideloadClientMapDirectorySlash) + "tiledMapSideload" + "-temp" +
    Text(mDatabaseExtension));
const UNI::String mTiledMapTempClientsManifestExtension("-clienttemp" + Text(mDatabaseExtension));
// The std::string is needed because two bare literals cannot be added.
const UNI::String mManifestName(std::string("lsGmps") + ".txt");
const UNI::String mManifestTmpName("lsGmps" + Text(mTmpExtension));
const UNI::String mSolimapRootDirectory("/Keldra/Solimap");
const UNI::String mLocalBuiltInMapDirectory("/maps");
const UNI::String mLocalBuiltInMapDirectorySlash("/maps/");
const UNI::String mLocalBuiltInTiledMapsDirectory(Text(mLocalBuiltInMapDirectorySlash) + "Charts");
const UNI::String mLocalBuiltInTiledMapsDirectorySlash(Text(mLocalBuiltInMapDirectorySlash) +
                                                       "Charts/");
const UNI::String mRemoteBuiltInMapDirectory("/mnt/maps");
const UNI::String mRemoteBuiltInMapDirectorySlash("/mnt/maps/");
// Comes out as "/maps/Charts/manifest.db".
const UNI::String mBuiltInTiledMapManifestPath(Text(mLocalBuiltInTiledMapsDirectorySlash) +
                                               Text(mTiledMapManifestName));
const UNI::String mPreviousBuiltinUpdateFilePath(Text(mLocalBuiltInMapDirectorySlash) +
                                                 "PreviousBuiltinUpdates.txt");
const UNI::String mScannerFilePattern("*.img");
const UNI::String mMapPattern("*.IMG|*.GMP");
const UNI::String mTileManifestPattern("*.DB");
const UNI::String mRnftSignatureFilePattern("*" + Text(mRnftSignatureFileExtension));
const UNI::String mTiledMapSideloadClientManifestPattern(
    "*" + Text(mTiledMapTempClientsManifestExtension));
// The star at the end also takes names with more text after ".tmphld".
const UNI::String mTiledMapTempHoldingFilePattern("*" + Text(mTempHoldingFileExtension) + "*");

bool IsSubscriptionDownloadPath(const UNI::String& path) {
    // sizeof counts the closing null, so 15 characters are compared: "/subscriptions/a.img"
    // passes, while "/subscriptions" without its last slash does not. The text repeats
    // mTiledMapSideloadClientMapDirectorySlash, so the two must change together.
    constexpr char kPrefix[] = "/subscriptions/";
    return std::strncmp(path.cString(), kPrefix, sizeof(kPrefix) - 1) == 0;
}

}  // namespace Velmarsh::TileManager::Internal::FileSystemPaths
