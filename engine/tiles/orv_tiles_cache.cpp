/*
 * Keeps the installed version of each tile, by name and content, in a map that is loaded from an
 * XML file in the constructor and written back to it in batches. Loading takes one of three paths:
 * the current form, an earlier form keyed by number, or an import of an older cache file, and the
 * last two save the result at once. Later changes go through RecordNoLock, which counts them in
 * mUnsaved, and SaveNoLock writes the whole map and resets that count. Public operations take
 * mMutex once and then call the NoLock methods. Files are replaced through a temporary and a
 * rename, so a failed write leaves the earlier file in place.
 */
#include "engine/tiles/orv_tiles_cache.h"

#include <algorithm>
#include <map>

#include "engine/foundation/formats/orv_digest_checksum.h"
#include "engine/foundation/formats/orv_ti_xml.h"
#include "engine/foundation/fs/directory.h"
#include "engine/foundation/fs/file.h"
#include "engine/foundation/fs/file_util.h"
#include "engine/foundation/fs/path.h"
#include "engine/foundation/orv_generic_exception.h"
#include "engine/tiles/orv_tile_internal.h"

namespace Orvane {

namespace {

using Velmarsh::FileSystem::Directory;
using Velmarsh::FileSystem::File;
using Velmarsh::FileSystem::FileStatus;
using Velmarsh::FileSystem::FileUtil;

constexpr const char* kRoot = "root";
constexpr const char* kTile = "tile";
constexpr const char* kName = "name";
constexpr const char* kEarlierId = "id";
constexpr const char* kVersion = "version";
constexpr const char* kCacheVersion = "CACHE_VERSION";
constexpr const char* kPublishedDate = "PUBL_UGD_COVERAGE_LAST_MOD_DATE";
// Written as CACHE_VERSION on each save, and the one value that Load accepts for the current form.
constexpr int kTilesCacheFormat = 2;
constexpr const char* kUgdCacheName = "ugdTilesCache.xml";
// SaveNoLock removes a leftover temporary under this suffix, so it has to match the name the
// document's printer writes to.
constexpr const char* kTempSuffix = "_tmp";
// Where an unreadable cache is kept for whoever wants to look at it.
constexpr const char* kBadSuffix = ".bad";

// Requires a regular file, so a folder that happens to carry the cache's name does not count as a
// cache.
bool IsCacheFile(const UNI::String& path) {
    return (FileUtil::getFileAttributes(path).flags & FileStatus::Regular) != 0;
}

// The integer attribute, or -1 when it is missing or no integer.
int32_t VersionAttribute(const OrvTiXmlElement& element, const char* name) {
    int value = -1;
    return element.QueryIntAttribute(name, &value) == 0 ? value : -1;
}

// A content without an attribute comes back as -1, which is how SaveNoLock leaves it out, so
// saving and loading give the same entry.
OrvTileVersions ReadVersions(const OrvTiXmlElement& element) {
    OrvTileVersions v;
    v.qz2 = VersionAttribute(element, "qz2");
    v.ugd = VersionAttribute(element, "ugd");
    v.s57 = VersionAttribute(element, "s57");
    return v;
}

// Copies the whole of `from` to `to` through a temporary beside `to` that
// replaces it only once every byte is written.
bool CopyFileAtomically(const UNI::String& from, const UNI::String& to) {
    const UNI::String temp = to + kTempSuffix;
    // Clears what an interrupted copy may have left. Up to the rename, each failure leaves `to` as
    // it was.
    File::Delete(temp);
    File source;
    if (!source.Open(from, File::ModeRead)) return false;
    File target;
    if (!target.Open(temp, File::ModeWrite)) return false;
    char buffer[16384];
    bool ok = true;
    for (;;) {
        const unsigned got = source.Read(buffer, sizeof(buffer));
        if (got == 0) break;
        if (target.Write(buffer, got) != got) {
            ok = false;
            break;
        }
    }
    // Read returns 0 both at the end and on an error, so leaving the loop proves nothing by
    // itself; HasError on the source tells the two apart. The flush brings out write errors that
    // were still buffered.
    ok = ok && !source.HasError() && target.Flush() == 0 && !target.HasError();
    // Close stands first in the condition so that it runs even after an earlier failure, and its
    // own failure also counts: the rename must not publish a file whose last bytes were lost.
    ok = target.Close() == 0 && ok;
    source.Close();
    if (ok) ok = Directory::Rename(temp, to, false);
    if (!ok) File::Delete(temp);
    return ok;
}

// Turns both a failed open and an exception from the checksum into false; `crc` is then left
// unchanged.
bool FileCrc(const UNI::String& path, unsigned& crc) {
    File file;
    if (!file.Open(path, File::ModeRead)) return false;
    try {
        crc = CalculateCRC(file, 0, 0);
    } catch (const OrvGenericException<eInternalErrorType>&) {
        return false;
    }
    return true;
}

}  // namespace

OrvTilesCache::OrvTilesCache(const UNI::String& folder)
    : mFolder(Velmarsh::FileSystem::Path::Validate(folder)) {
    Load();
}

OrvTilesCache::~OrvTilesCache() = default;

// Called from the constructor, before another thread can know the object, which is why the date
// and the current form are read without mMutex. The two paths that end in SaveNoLock take it.
void OrvTilesCache::Load() {
    // Without a folder there is no file: the cache stays empty and unsaved.
    if (mFolder.empty()) return;
    // mFolder was normalised by the constructor, so the file name can be appended directly.
    const UNI::String path = mFolder + kFileName;
    if (!IsCacheFile(path)) {
        ImportUgdCache(mFolder + kUgdCacheName);
        return;
    }
    OrvTiXmlDocument document;
    if (!document.LoadFile(path, OrvTiXmlEncodingUnknown)) {
        // Kept aside rather than deleted: it is the only record of what was
        // installed, and the next save would otherwise hide the damage.
        Directory::Rename(path, path + kBadSuffix, false);
        return;
    }
    OrvTiXmlElement* root = document.FirstChildElement(kRoot);
    if (root == nullptr) return;
    UNI::String date;
    if (root->QueryStringAttribute(kPublishedDate, &date) == 0 && IsCacheText(date)) {
        mPublishedUgdDate = date;
    }
    int format = 0;
    // The query returns 0 on success. A missing or non-integer attribute therefore selects the
    // earlier form, while a readable number other than 2, say 3, enters neither branch and leaves
    // the versions empty. The date above is taken in all of these cases, so a converted file keeps
    // it.
    const int versionQuery = root->QueryIntAttribute(kCacheVersion, &format);
    if (versionQuery == 0 && format == kTilesCacheFormat) {
        ReadCurrent(*root);
    } else if (versionQuery != 0) {
        // No usable CACHE_VERSION: the earlier form, keyed by tile number.
        // Any other version is not ours to read.
        ConvertEarlier(*root);
    }
}

void OrvTilesCache::ConvertEarlier(OrvTiXmlElement& root) {
    std::map<unsigned long, OrvTileVersions> old;
    for (OrvTiXmlElement* tile = root.FirstChildElement(kTile); tile != nullptr;
         tile = tile->NextSiblingElement(kTile)) {
        int id = 0;
        // Negative numbers are refused before the cast below, which would turn -1 into a huge
        // unsigned key.
        if (tile->QueryIntAttribute(kEarlierId, &id) != 0 || id < 0) continue;
        old.emplace(static_cast<unsigned long>(id), ReadVersions(*tile));
    }
    // The mutex is not recursive: it is taken here because SaveNoLock expects it, and the locking
    // SaveCacheOnDisk could not be called in its place.
    std::lock_guard<std::mutex> guard(mMutex);
    VersionMap named;
    // The tile files of the folder give the keys their names; the file is
    // rewritten in the current form at once, so this happens only once.
    if (!TilesInternal::ConvertEarlierTilesCache(old, named, mFolder)) {
        // Without names the numbered entries cannot be stored. The cache starts empty and no save
        // is started here, so the file stays on disk as it was.
        mVersions.clear();
        return;
    }
    mVersions.clear();
    for (const auto& [name, versions] : named) {
        if (IsCacheText(name) && !versions.IsEmpty()) mVersions.emplace(name, versions);
    }
    ++mUnsaved;
    // The increment above is needed even if no entry survived the filter, since SaveNoLock does
    // nothing while the count is 0.
    SaveNoLock();
}

void OrvTilesCache::ReadCurrent(OrvTiXmlElement& root) {
    for (OrvTiXmlElement* tile = root.FirstChildElement(kTile); tile != nullptr;
         tile = tile->NextSiblingElement(kTile)) {
        UNI::String name;
        if (tile->QueryStringAttribute(kName, &name) != 0 || !IsCacheText(name)) continue;
        const OrvTileVersions versions = ReadVersions(*tile);
        if (versions.IsEmpty()) continue;
        // emplace keeps the entry already present, so the first of two elements with the same name
        // wins.
        mVersions.emplace(name, versions);
    }
}

void OrvTilesCache::ImportUgdCache(const UNI::String& path) {
    if (!IsCacheFile(path)) return;
    OrvTiXmlDocument document;
    if (!document.LoadFile(path, OrvTiXmlEncodingUnknown)) return;
    std::lock_guard<std::mutex> guard(mMutex);
    if (OrvTiXmlElement* root = document.FirstChildElement(kRoot)) {
        for (OrvTiXmlElement* tile = root->FirstChildElement(kTile); tile != nullptr;
             tile = tile->NextSiblingElement(kTile)) {
            UNI::String name;
            int version = 0;
            if (tile->QueryStringAttribute(kName, &name) != 0) continue;
            if (tile->QueryIntAttribute(kVersion, &version) != 0) continue;
            // Saving is held back during the import: a batch save halfway would write a cache
            // holding part of the tiles. Unlike in ReadCurrent, a repeated name overwrites, so the
            // last version wins.
            RecordNoLock(name, version, kTileCommunityDepth, false);
        }
        UNI::String date;
        if (root->QueryStringAttribute(kPublishedDate, &date) == 0 && IsCacheText(date)) {
            mPublishedUgdDate = date;
        }
    }
    // The old file goes only once its content is safe in the new one.
    ++mUnsaved;
    // SaveNoLock also returns true when nothing is pending; the forced increment makes sure that
    // true here means the new file was really written before the old one is deleted.
    if (SaveNoLock()) File::Delete(path);
}

bool OrvTilesCache::UpdateCache(const UNI::String& name, int32_t version, int type) {
    std::lock_guard<std::mutex> guard(mMutex);
    return RecordNoLock(name, version, type, true);
}

// The caller holds mMutex. `maySave` lets a change start a batch save; ImportUgdCache passes false
// and saves once at the end.
bool OrvTilesCache::RecordNoLock(const UNI::String& name, int32_t version, int type, bool maySave) {
    if (!IsCacheText(name)) return false;
    const auto found = mVersions.find(name);
    if (found == mVersions.end()) {
        OrvTileVersions entry;
        if (int32_t* slot = entry.Slot(type)) *slot = version;
        // A new name that installs nothing is no entry at all.
        if (!entry.IsEmpty()) {
            mVersions.emplace(name, entry);
            ++mUnsaved;
        }
    } else {
        int32_t* slot = found->second.Slot(type);
        if (slot == nullptr) return false;
        // Copied before the slot is overwritten, and before the erase below, after which `slot`
        // points into a destroyed entry.
        const int32_t old = *slot;
        *slot = version;
        if (version == -1) {
            if (found->second.IsEmpty()) mVersions.erase(found);
            // Removing a version that was already absent changes nothing in the file and is not
            // counted.
            if (old != -1) ++mUnsaved;
        } else if (version != old) {
            // A lower version is a change too (a downgrade must survive a
            // restart); only the same version again is not.
            ++mUnsaved;
        }
    }
    // Strictly greater: with a threshold of 80, the 81st pending change writes the file, and with
    // 0 each change does. After a failed save the count stays, so the next call tries again.
    if (maySave && mUnsaved > mMaxUnsaved.load()) return SaveNoLock();
    return true;
}

bool OrvTilesCache::IsTileInCache(const UNI::String& name, int type) {
    std::lock_guard<std::mutex> guard(mMutex);
    const auto found = mVersions.find(name);
    if (found == mVersions.end()) return false;
    const int32_t* slot = found->second.Slot(type);
    // The name alone is not enough: an entry with qz2 5 and no ugd exists, yet its ugd slot holds
    // -1.
    return slot != nullptr && *slot != -1;
}

namespace {

// A type other than the two tested falls back to the ugd version.
int32_t DescriptorSlot(const OrvTileVersions& v, int type) {
    if (type == kTileS57) return v.s57;
    if (type == kTileChartData) return v.qz2;
    return v.ugd;
}

}  // namespace

bool OrvTilesCache::IsTileAlreadyUpToDate(const OrvTileDescriptor& descriptor) {
    std::lock_guard<std::mutex> guard(mMutex);
    const auto found = mVersions.find(descriptor.name);
    // With version 5 cached, descriptors of version 4 or 5 are up to date and one of version 6 is
    // not. An absent content holds -1 and so loses to any version from 0 up.
    return found != mVersions.end() &&
           DescriptorSlot(found->second, descriptor.type) >= descriptor.version;
}

void OrvTilesCache::FilterAlreadyUpToDateTiles(std::vector<OrvTileDescriptor>& tiles,
                                               uint64_t& totalBytes) {
    std::lock_guard<std::mutex> guard(mMutex);
    if (mVersions.empty()) return;
    std::vector<OrvTileDescriptor> kept;
    kept.reserve(tiles.size());
    for (OrvTileDescriptor& tile : tiles) {
        const auto found = mVersions.find(tile.name);
        if (found != mVersions.end() && DescriptorSlot(found->second, tile.type) >= tile.version) {
            // Limits the subtraction to what is left, because the total is unsigned: 100 minus a
            // tile of 150 gives 0 instead of wrapping round.
            totalBytes -= std::min<uint64_t>(totalBytes, tile.size);
        } else {
            // The kept descriptors are moved, in their original order; `tiles` is replaced as a
            // whole after the loop.
            kept.push_back(std::move(tile));
        }
    }
    tiles = std::move(kept);
}

bool OrvTilesCache::SaveCacheOnDisk() {
    std::lock_guard<std::mutex> guard(mMutex);
    return SaveNoLock();
}

// The caller holds mMutex. The pending count is tested before the folder, so a cache without a
// folder reports success while unchanged and failure once it has changes it cannot write.
bool OrvTilesCache::SaveNoLock() {
    if (mUnsaved == 0) return true;
    if (mFolder.empty()) return false;
    OrvTiXmlDocument document;
    document.InsertEndChild(OrvTiXmlDeclaration("1.0", "", ""));
    OrvTiXmlElement rootElement(kRoot);
    rootElement.SetAttribute(kCacheVersion, kTilesCacheFormat);
    rootElement.SetAttribute(UNI::String(kPublishedDate), mPublishedUgdDate);
    // The tiles have to go under the node the document hands back, since the local rootElement is
    // only the model it was inserted from.
    OrvTiXmlElement* root = document.InsertEndChild(rootElement)->ToElement();
    // The map's name order makes the output depend on content alone and not on the order of
    // updates, which CompareChecksum relies on.
    for (const auto& [name, v] : mVersions) {
        OrvTiXmlElement tile(kTile);
        tile.SetAttribute(UNI::String(kName), name);
        if (v.qz2 != -1) tile.SetAttribute("qz2", v.qz2);
        if (v.ugd != -1) tile.SetAttribute("ugd", v.ugd);
        if (v.s57 != -1) tile.SetAttribute("s57", v.s57);
        root->InsertEndChild(tile);
    }
    const UNI::String path = mFolder + kFileName;
    // A temporary left by an interrupted save of an earlier run.
    File::Delete(path + kTempSuffix);
    // The printer writes a temporary of its own and renames it onto the
    // file only when every byte was written.
    if (!document.PrintToOrvFile(path)) return false;
    // Reset only after the file is written, so a failed save keeps its changes pending for the
    // next attempt.
    mUnsaved = 0;
    return true;
}

bool OrvTilesCache::SetPublishedUGDcoverageLastModifiedDate(const UNI::String& date) {
    std::lock_guard<std::mutex> guard(mMutex);
    // A date that the file could not give back is not kept.
    if (!IsCacheText(date)) return true;
    // Setting the same date again is no change. A new one only raises the count; the file is
    // written by a later save.
    if (!(mPublishedUgdDate == date)) {
        mPublishedUgdDate = date;
        ++mUnsaved;
    }
    return true;
}

bool OrvTilesCache::GetPublishedUGDcoverageLastModifiedDate(UNI::String& date) {
    std::lock_guard<std::mutex> guard(mMutex);
    date = mPublishedUgdDate;
    return true;
}

// The folder is joined as given, without the normalisation that CompareChecksum and
// CreateCopyAtPath apply.
bool OrvTilesCache::IsCachePresentAtPath(const UNI::String& folder) {
    return IsCacheFile(folder + kFileName);
}

bool OrvTilesCache::CompareChecksum(const UNI::String& folder) {
    std::lock_guard<std::mutex> guard(mMutex);
    // Pending changes go to the file first, as the checksum is taken from the file and not from
    // the map.
    SaveNoLock();
    unsigned own = 0;
    unsigned other = 0;
    if (!FileCrc(mFolder + kFileName, own)) return false;
    if (!FileCrc(Velmarsh::FileSystem::Path::Validate(folder) + kFileName, other)) return false;
    // The whole files are compared, so equal tile versions with different published dates still
    // count as different.
    return own == other;
}

bool OrvTilesCache::CreateCopyAtPath(const UNI::String& folder) {
    std::lock_guard<std::mutex> guard(mMutex);
    if (!SaveNoLock()) return false;
    const UNI::String target = Velmarsh::FileSystem::Path::Validate(folder) + kFileName;
    const UNI::String own = mFolder + kFileName;
    if (!IsCacheFile(own)) {
        // Nothing saved yet: the copy is an empty file, as the cache is empty.
        File empty;
        // Even the empty file goes through a temporary, so that an existing target is replaced in
        // one step.
        const UNI::String temp = target + kTempSuffix;
        if (!empty.Open(temp, File::ModeWrite)) return false;
        const bool closed = empty.Close() == 0;
        return closed && Directory::Rename(temp, target, false);
    }
    return CopyFileAtomically(own, target);
}

bool OrvTilesCache::Compare(OrvTilesCache& other, VersionMap& out, int filter) {
    out.clear();
    std::lock_guard<std::mutex> guard(mMutex);
    if (filter == kCacheCompareMerge) {
        // Starts from the other cache's entries and raises each slot to the higher version. An
        // absent content is -1, so max picks whichever side has it: qz2 5 and no ugd merged with
        // qz2 4 and ugd 2 gives qz2 5 and ugd 2.
        out = other.mVersions;
        for (const auto& [name, mine] : mVersions) {
            const auto [it, added] = out.emplace(name, mine);
            if (added) continue;
            it->second.qz2 = std::max(it->second.qz2, mine.qz2);
            it->second.ugd = std::max(it->second.ugd, mine.ugd);
            it->second.s57 = std::max(it->second.s57, mine.s57);
        }
        return true;
    }
    // Both directions share one loop: `walked` supplies the candidates and `looked` is what they
    // must beat. A filter that is neither merge nor newer-in-other walks this cache.
    const VersionMap& walked = filter == kCacheCompareNewerInOther ? other.mVersions : mVersions;
    const VersionMap& looked = filter == kCacheCompareNewerInOther ? mVersions : other.mVersions;
    for (const auto& [name, a] : walked) {
        const auto found = looked.find(name);
        if (found == looked.end()) {
            // A name unknown to the other side is newer in full, so its entry is taken whole.
            out.emplace(name, a);
            continue;
        }
        const OrvTileVersions& b = found->second;
        // Receives just the slots that are strictly higher. Qz2 5 and ugd 3 against qz2 4 and ugd
        // 3 reports qz2 5 alone; equal entries report nothing.
        OrvTileVersions newer;
        if (a.qz2 > b.qz2) newer.qz2 = a.qz2;
        if (a.ugd > b.ugd) newer.ugd = a.ugd;
        if (a.s57 > b.s57) newer.s57 = a.s57;
        if (!newer.IsEmpty()) out.emplace(name, newer);
    }
    return true;
}

OrvTilesCache::VersionMap OrvTilesCache::GetVersions() {
    std::lock_guard<std::mutex> guard(mMutex);
    // Copied while the lock is held, so the caller can walk the result while updates go on.
    return mVersions;
}

uint32_t OrvTilesCache::GetUnsavedUpdates() {
    std::lock_guard<std::mutex> guard(mMutex);
    return mUnsaved;
}

}  // namespace Orvane
