#pragma once
// The tile manager's folder and file names. The chart folders are appended
// to the root of each volume the file scanner visits; the built-in map
// folders are names of the file layer. Case is significant as written: the
// scanner collects "*.img" while the map pattern reports "*.IMG|*.GMP".

#include "engine/platform/uni/uni_string.h"

namespace Velmarsh::TileManager::Internal::FileSystemPaths {

extern const UNI::String mDatabaseExtension;
extern const UNI::String mGmpExtension;
extern const UNI::String mImgExtension;
extern const UNI::String mTmpExtension;
extern const UNI::String mDazExtension;
extern const UNI::String mSignedRpdExtension;
extern const UNI::String mRnftSignatureFileExtension;
extern const UNI::String mMarExtension;
extern const UNI::String mG1Extension;
extern const UNI::String mTempHoldingFileExtension;
extern const UNI::String mTempReplacedFileExtension;
extern const UNI::String mTileManifestBasename;
extern const UNI::String mTiledMapManifestName;
extern const UNI::String mTiledMapManifestDirectory;
extern const UNI::String mTiledMapSideloadRootDirectory;
extern const UNI::String mTiledMapSideloadManifestName;
extern const UNI::String mTiledMapSideloadClientMapDirectory;
extern const UNI::String mTiledMapSideloadClientMapDirectorySlash;
extern const UNI::String mTiledMapSideloadTempClientManifestPath;
extern const UNI::String mTiledMapTempClientsManifestExtension;
extern const UNI::String mManifestName;
extern const UNI::String mManifestTmpName;
extern const UNI::String mSolimapRootDirectory;
extern const UNI::String mLocalBuiltInMapDirectory;
extern const UNI::String mLocalBuiltInMapDirectorySlash;
extern const UNI::String mLocalBuiltInTiledMapsDirectory;
extern const UNI::String mLocalBuiltInTiledMapsDirectorySlash;
extern const UNI::String mRemoteBuiltInMapDirectory;
extern const UNI::String mRemoteBuiltInMapDirectorySlash;
extern const UNI::String mBuiltInTiledMapManifestPath;
extern const UNI::String mPreviousBuiltinUpdateFilePath;
extern const UNI::String mScannerFilePattern;
extern const UNI::String mMapPattern;
extern const UNI::String mTileManifestPattern;
extern const UNI::String mRnftSignatureFilePattern;
extern const UNI::String mTiledMapSideloadClientManifestPattern;
extern const UNI::String mTiledMapTempHoldingFilePattern;

// True when the path begins with "/subscriptions/", letter case included.
bool IsSubscriptionDownloadPath(const UNI::String& path);

}  // namespace Velmarsh::TileManager::Internal::FileSystemPaths
