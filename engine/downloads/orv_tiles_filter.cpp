/*
 * Keeps the set of chart tile names that are to be downloaded again, and tests community tiles
 * against a published coverage. Initialize fills the set from the first of up to three folders
 * that has the list file, passing its bytes through ReadWholeFile and DecodeList. Removals then
 * shrink the set and raise a pending count, and SaveForceUpdateTilesList writes the smaller set
 * back through EncodeList and resets that count. The set and the count change under the mutex; the
 * folder, key text and loaded flag are written without it, so configuration has to be over before
 * other threads call in.
 */
#include "engine/downloads/orv_tiles_filter.h"

#include <string>
#include <vector>

#include "engine/foundation/formats/orv_ti_xml.h"
#include "engine/foundation/fs/blowfish.h"
#include "engine/foundation/fs/directory.h"
#include "engine/foundation/fs/file.h"
#include "engine/foundation/fs/file_util.h"
#include "engine/foundation/fs/path.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/tiles/orv_tile.h"

namespace Orvane {
namespace {

using Velmarsh::FileSystem::CBlowFish;
using Velmarsh::FileSystem::SBlock;

// Both directions build their cipher here from the UTF-8 bytes of the key text. The length passed
// is a byte count, not a character count, and EncodeList and DecodeList agree as long as they are
// given the same text.
CBlowFish Cipher(const UNI::String& keyText) {
    const std::string key = keyText.toUtf8();
    return CBlowFish(reinterpret_cast<const unsigned char*>(key.data()), key.size(), SBlock(0, 0));
}

bool ReadWholeFile(const UNI::String& path, std::vector<unsigned char>& bytes) {
    const Velmarsh::FileSystem::FileStatus status =
        Velmarsh::FileSystem::FileUtil::getFileAttributes(path);
    // A missing path or a folder ends here with false, which sends Initialize on to its next
    // folder.
    if ((status.flags & Velmarsh::FileSystem::FileStatus::Regular) == 0) return false;
    bytes.assign(status.size, 0);
    Velmarsh::FileSystem::File file(path, Velmarsh::FileSystem::File::ModeRead);
    if (!file.IsOpened()) return true;  // found, unreadable: an empty content
    const unsigned read = file.Read(bytes.data(), static_cast<unsigned>(bytes.size()));
    // Cuts the buffer to what was really read, in case the file became shorter after its size was
    // taken.
    bytes.resize(read);
    return true;
}

}  // namespace

void OrvTilesFilter::SetKeyText(const UNI::String& keyText) {
    mKeyText = keyText.empty() ? UNI::String(kDefaultKeyText) : keyText;
}

void OrvTilesFilter::Initialize(const UNI::String& tilesListPath,
                                const UNI::String& writableFolder) {
    mListFolder = Velmarsh::FileSystem::Path::Validate(writableFolder);
    if (tilesListPath.empty() || mListFolder.empty()) {
        mListLoaded = false;
        return;
    }
    // The copy written by an earlier run first: it lacks the tiles already
    // forced. Then the shipped list.
    mListLoaded = LoadToBeUpdatedTilesList(mListFolder);
    // What counts is that a file was found: a copy in the writable folder that fails to decode
    // still ends the search, since LoadToBeUpdatedTilesList answers true for it.
    if (!mListLoaded) {
        const UNI::String embedded = Velmarsh::FileSystem::Path::Validate(
            OrvGlobalSettings::GetInstance().GetEmbeddedDataPath());
        if (!embedded.empty()) mListLoaded = LoadToBeUpdatedTilesList(embedded);
    }
    if (!mListLoaded) {
        mListLoaded = LoadToBeUpdatedTilesList(Velmarsh::FileSystem::Path(tilesListPath).GetPath());
    }
}

bool OrvTilesFilter::LoadToBeUpdatedTilesList(const UNI::String& folder) {
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(folder + TILES_TO_UPDATE_FILE, bytes)) return false;
    std::set<UNI::String> names;
    // Decoding fills a local set without the lock; the mutex is held just for the swap.
    if (DecodeList(bytes, mKeyText, names)) {
        OrvMutexLock lock(mMutex);
        mTilesToUpdate = std::move(names);
    }
    return true;
}

bool OrvTilesFilter::SaveForceUpdateTilesList() {
    if (!mListLoaded) return false;
    OrvMutexLock lock(mMutex);
    // Nothing left the list since the last save, so there is nothing to write and the call counts
    // as a success.
    if (mPendingChanges == 0) return true;
    const UNI::String path = mListFolder + TILES_TO_UPDATE_FILE;
    // The new list goes to a second file first, so a write that breaks off leaves the present list
    // as it was. A leftover of an earlier attempt is deleted beforehand.
    const UNI::String temporary = path + "_tmp";
    Velmarsh::FileSystem::File::Delete(temporary);
    const std::vector<unsigned char> bytes = EncodeList(mTilesToUpdate, mKeyText);
    bool written = false;
    {
        Velmarsh::FileSystem::File file(temporary, Velmarsh::FileSystem::File::ModeWrite);
        if (file.IsOpened()) {
            written = file.Write(bytes.data(), static_cast<unsigned>(bytes.size())) == bytes.size();
            // The call stands left of && so that Flush and Close run even after a short write. One
            // failure among the three steps is enough to drop the temporary file.
            written = file.Flush() == 0 && written;
            written = file.Close() == 0 && written;
        }
    }
    if (!written || !Velmarsh::FileSystem::Directory::Rename(temporary, path, false)) {
        Velmarsh::FileSystem::File::Delete(temporary);
        return false;
    }
    mPendingChanges = 0;
    return true;
}

bool OrvTilesFilter::IsTileInToUpdateList(const UNI::String& name) {
    OrvMutexLock lock(mMutex);
    return mTilesToUpdate.count(name) != 0;
}

bool OrvTilesFilter::IsTilesToUpdateListEmpty() {
    OrvMutexLock lock(mMutex);
    return mTilesToUpdate.empty();
}

void OrvTilesFilter::RemoveTileFromForceUpdateList(const UNI::String& name) {
    if (!mListLoaded) return;
    OrvMutexLock lock(mMutex);
    if (mTilesToUpdate.empty()) return;
    // erase gives 1 for a listed name and 0 otherwise, so removing the same tile twice counts as
    // one change, and a tile that was not on the list causes no rewrite.
    mPendingChanges += static_cast<std::int32_t>(mTilesToUpdate.erase(name));
}

void OrvTilesFilter::AppendInstalledAreaTilesToBeForcedUpdate(const UNI::String& family,
                                                              const OrvGeoPoint& lowerLeft,
                                                              const OrvGeoPoint& upperRight,
                                                              OrvList<UNI::String>& names) {
    // The mutex is taken for short moments, here and again for each name below, and is free during
    // the tile lookup. A name removed in between is simply not appended.
    if (!mListLoaded || IsTilesToUpdateListEmpty()) return;
    if (!family.empty() && !(family == "T08") && !(family == "T32")) return;
    std::vector<UNI::String> installed;
    OrvTile::Check(family, lowerLeft, upperRight, false, 0, installed);
    for (const UNI::String& name : installed) {
        if (IsTileInToUpdateList(name)) names.push_back(name);
    }
}

bool OrvTilesFilter::FilterNotPublishedUGDTiles(OrvList<UNI::String>& names) {
    for (auto it = names.begin(); it != names.end();) {
        // erase returns the element after the removed one, so the iterator stays valid on both
        // branches.
        it = IsUGDtilePublished(*it) ? std::next(it) : names.erase(it);
    }
    return true;
}

bool OrvTilesFilter::IsUGDtilePublished(const UNI::String& name) {
    bool published = true;
    // Without a published coverage to consult, every tile counts as published.
    if (!OrvTile::CheckPublishedCoverage(name, published, "ugd", UNI::String())) return true;
    return published;
}

std::vector<unsigned char> OrvTilesFilter::EncodeList(const std::set<UNI::String>& names,
                                                      const UNI::String& keyText) {
    OrvTiXmlDocument document;
    document.InsertEndChild(OrvTiXmlDeclaration("1.0", "", ""));
    OrvTiXmlElement rootElement(ROOT_NODE);
    // The set is sorted, so the same names give the same text whatever order they were added in.
    for (const UNI::String& name : names) {
        OrvTiXmlElement tile(NODE);
        tile.SetAttribute(TILE_ATTR, name);
        rootElement.InsertEndChild(tile);
    }
    document.InsertEndChild(rootElement);
    OrvTiXmlPrinter printer;
    document.Accept(&printer);
    const char* text = printer.CStr();
    // The text with its NUL.
    std::vector<unsigned char> bytes(text, text + printer.Size() + 1);
    // With 22 bytes, NUL included, two blocks (16 bytes) are enciphered and the last 6 stay as
    // they are.
    Cipher(keyText).Encrypt(bytes.data(), bytes.size(), CBlowFish::ModeECB);
    return bytes;
}

bool OrvTilesFilter::DecodeList(const std::vector<unsigned char>& bytes, const UNI::String& keyText,
                                std::set<UNI::String>& names) {
    // Decrypt works in place, so the caller's bytes are copied first.
    std::vector<unsigned char> text(bytes);
    Cipher(keyText).Decrypt(text.data(), text.size(), CBlowFish::ModeECB);
    // The parser reads up to a NUL: one is put after the content whatever
    // the file held.
    text.push_back(0);
    OrvTiXmlDocument document;
    if (document.Parse(reinterpret_cast<const char*>(text.data()), OrvTiXmlEncodingUtf8) ==
            nullptr ||
        document.Error()) {
        return false;
    }
    OrvTiXmlElement* rootElement = document.FirstChildElement(ROOT_NODE);
    if (rootElement == nullptr) return false;
    // Names are collected aside and moved over at the end. Elements without the name attribute are
    // skipped, and a repeated name is kept once.
    std::set<UNI::String> read;
    for (OrvTiXmlNode* node = rootElement->IterateChildren(NODE, nullptr); node != nullptr;
         node = rootElement->IterateChildren(NODE, node)) {
        OrvTiXmlElement* tile = node->ToElement();
        UNI::String name;
        if (tile != nullptr && tile->QueryStringAttribute(TILE_ATTR, &name) == 0) {
            read.insert(name);
        }
    }
    names = std::move(read);
    return true;
}

}  // namespace Orvane
