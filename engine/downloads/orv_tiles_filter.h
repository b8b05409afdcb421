#pragma once
// The tiles service client's filter:
// - the force-update list: chart tiles to download again although they are
//   installed. It ships enciphered with the application's data; each tile
//   leaves it once installed, and the list is rewritten at the end of an
//   installation pass, so that a tile is forced once. The rewritten list
//   goes to the downloads' own (writable) folder, and that copy is read
//   first at the next configuration: the application's data folder is
//   read-only.
// - which community tiles are published, from the tile store's published
//   coverage, so that automatic downloads skip the others.
//
// The list file is XML ("root" with one "tile" element a name, ascending,
// the name in attribute "name") followed by one NUL byte, enciphered with
// Blowfish in ECB mode over whole 8-byte blocks (big-endian halves); the
// last length mod 8 bytes stay plain. The key text is a setting (the cipher
// only obscures the list); the built-in text enciphers the shipped list.
//
// Callable from any thread; the list and its pending count are under one
// mutex. Initialize runs before the others (at configuration).

#include <cstdint>
#include <set>
#include <vector>

#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/worker/orv_list.h"
#include "engine/platform/thread/orv_mutex.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

class OrvTilesFilter {
public:
    static constexpr const char* TILES_TO_UPDATE_FILE = "tilesToForceUpdate.elist";
    static constexpr const char* ROOT_NODE = "root";
    static constexpr const char* NODE = "tile";
    static constexpr const char* TILE_ATTR = "name";
    static constexpr const char* kDefaultKeyText = "    A7C4D9B35E8F6A1D";

    OrvTilesFilter() = default;
    OrvTilesFilter(const OrvTilesFilter&) = delete;
    OrvTilesFilter& operator=(const OrvTilesFilter&) = delete;

    // The key text of the list files; an empty text puts the built-in one
    // back. Set before Initialize.
    void SetKeyText(const UNI::String& keyText);

    // Reads the list: the copy in the writable folder, else the one in the
    // application's data folder, else the one beside the tiles list path.
    // Without a tiles list path or writable folder, or without any list
    // file, the filter forces nothing and writes nothing.
    void Initialize(const UNI::String& tilesListPath, const UNI::String& writableFolder);
    // Reads the folder's list file; false when there is none. A file that
    // does not decipher into a list still counts as found (the list stays).
    bool LoadToBeUpdatedTilesList(const UNI::String& folder);
    // Rewrites the list file (atomically) when names left the list since
    // the last save; false when the filter is inactive or the write failed
    // (the changes stay pending for the next save).
    bool SaveForceUpdateTilesList();

    bool IsTileInToUpdateList(const UNI::String& name);
    bool IsTilesToUpdateListEmpty();
    void RemoveTileFromForceUpdateList(const UNI::String& name);
    // Appends the installed chart tiles of the area that are on the list;
    // family "T08", "T32" or empty (both).
    void AppendInstalledAreaTilesToBeForcedUpdate(const UNI::String& family,
                                                  const OrvGeoPoint& lowerLeft,
                                                  const OrvGeoPoint& upperRight,
                                                  OrvList<UNI::String>& names);

    // Drops the community tiles the published coverage leaves out.
    static bool FilterNotPublishedUGDTiles(OrvList<UNI::String>& names);
    // False only when the published coverage says the tile is not published.
    static bool IsUGDtilePublished(const UNI::String& name);

    // The list file's bytes for the names, enciphered with the key text.
    static std::vector<unsigned char> EncodeList(const std::set<UNI::String>& names,
                                                 const UNI::String& keyText);
    // The names of a list file's bytes; false when they do not decipher
    // into a list (the names are then untouched).
    static bool DecodeList(const std::vector<unsigned char>& bytes, const UNI::String& keyText,
                           std::set<UNI::String>& names);

private:
    OrvMutex mMutex;  // guards mTilesToUpdate and mPendingChanges
    std::set<UNI::String> mTilesToUpdate;
    std::int32_t mPendingChanges = 0;
    // Written only by SetKeyText and Initialize.
    bool mListLoaded = false;
    UNI::String mListFolder;
    UNI::String mKeyText{kDefaultKeyText};
};

}  // namespace Orvane
