#include "engine/downloads/orv_basemaps_cache.h"

#include <memory>

#include "engine/foundation/formats/orv_ti_xml.h"
#include "engine/foundation/fs/directory.h"
#include "engine/foundation/fs/file.h"
#include "engine/foundation/fs/file_util.h"
#include "engine/foundation/fs/path.h"

namespace Orvane {
namespace {

using Velmarsh::UTL::DateTime;

bool ReadDate(const UNI::String& text, DateTime& date) {
    DateTime read;
    if (!read.FromString(text, Velmarsh::UTL::DateStringIso)) return false;
    date = read;
    return true;
}

// The layout the file has always had ("%04u-%02u-%02uT%02u:%02u:%02uZ").
UNI::String WriteDate(const DateTime& date) {
    UNI::String text;
    date.ToString(text, Velmarsh::UTL::DateStringIso, Velmarsh::UTL::DateDelimiterNone);
    return text;
}

}  // namespace

bool OrvBasemapsCache::Initialize(const UNI::String& cacheFolder, const UNI::String& installFolder,
                                  Ownership ownership) {
    mCacheFolder = Velmarsh::FileSystem::Path::Validate(cacheFolder);
    mInstallFolder = Velmarsh::FileSystem::Path::Validate(installFolder);
    mOwnership = ownership;
    return LoadFromXML();
}

bool OrvBasemapsCache::LoadFromXML() {
    if (mCacheFolder.empty()) return false;
    std::map<UNI::String, OrvBasemapInfo> loaded;
    {
        OrvMutexLock lock(mMutex);
        mBasemaps.clear();
    }
    const UNI::String path = CacheFilePath();
    OrvTiXmlDocument document(path);
    if (!document.LoadFile(OrvTiXmlEncodingUtf8)) {
        if (mOwnership == Ownership::kOwnsFolder &&
            Velmarsh::FileSystem::FileUtil::IsRegularFile(path)) {
            Velmarsh::FileSystem::File::Delete(path);
        }
        return false;
    }
    if (OrvTiXmlElement* root = document.FirstChildElement(ROOT_NODE)) {
        for (OrvTiXmlElement* resource = root->FirstChildElement(RESOURCE_NODE);
             resource != nullptr; resource = resource->NextSiblingElement(RESOURCE_NODE)) {
            const char* name = resource->Attribute(RESOURCE_NAME_ATTR);
            const char* lastUpdate = resource->Attribute(RESOURCE_LAST_MODIFIED_AT_ATTR);
            if (name == nullptr || lastUpdate == nullptr) continue;
            OrvBasemapInfo basemap;
            basemap.mName = UNI::String(name);
            basemap.mSize = OrvBasemapInfo::kUnknownSize;
            for (OrvTiXmlElement* file = resource->FirstChildElement(RESOURCE_FILE_ATTR);
                 file != nullptr; file = file->NextSiblingElement(RESOURCE_FILE_ATTR)) {
                if (const char* fileName = file->Attribute(RESOURCE_NAME_ATTR)) {
                    basemap.mFiles.emplace_back(fileName);
                }
            }
            if (!ReadDate(UNI::String(lastUpdate), basemap.mLastUpdate)) continue;
            loaded.emplace(basemap.mName, std::move(basemap));
        }
    }
    OrvMutexLock lock(mMutex);
    mBasemaps = std::move(loaded);
    return true;
}

bool OrvBasemapsCache::FilterUpToDateResources(std::vector<OrvBasemapInfo>& offered) const {
    std::erase_if(offered,
                  [this](const OrvBasemapInfo& basemap) { return IsResourceUpToDate(basemap); });
    return true;
}

bool OrvBasemapsCache::IsResourceUpToDate(const OrvBasemapInfo& offered) const {
    OrvMutexLock lock(mMutex);
    const auto found = mBasemaps.find(offered.mName);
    if (found == mBasemaps.end()) return false;
    const OrvBasemapInfo& cached = found->second;
    return cached.mLastUpdate >= offered.mLastUpdate && !cached.mFiles.empty() &&
           AreAllFilesPresentInPath(cached.mFiles, mInstallFolder);
}

bool OrvBasemapsCache::AreAllFilesPresentInPath(const std::vector<UNI::String>& names,
                                                const UNI::String& folder) {
    for (const UNI::String& name : names) {
        const auto status = Velmarsh::FileSystem::FileUtil::getFileAttributes(folder + name);
        if ((status.flags & Velmarsh::FileSystem::FileStatus::Regular) == 0) return false;
    }
    return true;
}

bool OrvBasemapsCache::IsResourcePresent(const UNI::String& name,
                                         Velmarsh::UTL::DateTime& lastUpdate) const {
    OrvMutexLock lock(mMutex);
    const auto found = mBasemaps.find(name);
    if (found == mBasemaps.end()) return false;
    lastUpdate = found->second.mLastUpdate;
    return true;
}

bool OrvBasemapsCache::Update(const OrvBasemapInfo& basemap) {
    OrvMutexLock lock(mMutex);
    const auto found = mBasemaps.find(basemap.mName);
    if (found != mBasemaps.end()) {
        found->second.mLastUpdate = basemap.mLastUpdate;
        found->second.mSize = basemap.mSize;
        found->second.mFiles = basemap.mFiles;
    } else {
        mBasemaps.emplace(basemap.mName, basemap);
    }
    ++mUnsavedChanges;
    return SaveOnDiskNoLock();
}

bool OrvBasemapsCache::Compare(const OrvBasemapsCache& other,
                               std::map<UNI::String, OrvBasemapInfo>& result, int mode) const {
    OrvMutexLock lock(mMutex);
    result.clear();
    // Entries of `walked` that `looked` lacks or has older.
    const auto newerOrMissing = [&result](const std::map<UNI::String, OrvBasemapInfo>& walked,
                                          const std::map<UNI::String, OrvBasemapInfo>& looked) {
        for (const auto& [name, basemap] : walked) {
            const auto found = looked.find(name);
            if (found == looked.end() || basemap.mLastUpdate > found->second.mLastUpdate) {
                result.emplace(name, basemap);
            }
        }
    };
    if (mode == 1) {
        newerOrMissing(other.mBasemaps, mBasemaps);
    } else if (mode == 0) {
        result = other.mBasemaps;
        for (const auto& [name, basemap] : mBasemaps) {
            const auto found = result.find(name);
            if (found == result.end()) {
                result.emplace(name, basemap);
            } else if (basemap.mLastUpdate > found->second.mLastUpdate) {
                found->second = basemap;
            }
        }
    } else {
        newerOrMissing(mBasemaps, other.mBasemaps);
    }
    return true;
}

bool OrvBasemapsCache::SaveOnDisk() {
    OrvMutexLock lock(mMutex);
    return SaveOnDiskNoLock();
}

bool OrvBasemapsCache::SaveOnDiskNoLock() {
    if (mUnsavedChanges == 0) return true;
    if (mCacheFolder.empty() || mOwnership != Ownership::kOwnsFolder) return false;
    OrvTiXmlDocument document;
    document.LinkEndChild(
        new OrvTiXmlDeclaration(UNI::String("1.0"), UNI::String("UTF-8"), UNI::String()));
    auto* root = new OrvTiXmlElement(UNI::String(ROOT_NODE));
    document.LinkEndChild(root);
    for (const auto& [name, basemap] : mBasemaps) {
        auto* resource = new OrvTiXmlElement(UNI::String(RESOURCE_NODE));
        resource->SetAttribute(UNI::String(RESOURCE_NAME_ATTR), name);
        resource->SetAttribute(UNI::String(RESOURCE_LAST_MODIFIED_AT_ATTR),
                               WriteDate(basemap.mLastUpdate));
        for (const UNI::String& file : basemap.mFiles) {
            auto* entry = new OrvTiXmlElement(UNI::String(RESOURCE_FILE_ATTR));
            entry->SetAttribute(UNI::String(RESOURCE_NAME_ATTR), file);
            resource->LinkEndChild(entry);
        }
        root->LinkEndChild(resource);
    }
    const UNI::String path = CacheFilePath();
    const UNI::String temporary = path + TMP_SUFFIX;
    if (!document.SaveFile(temporary)) return false;
    if (!Velmarsh::FileSystem::Directory::Rename(temporary, path, false)) {
        Velmarsh::FileSystem::File::Delete(temporary);
        return false;
    }
    mUnsavedChanges = 0;
    return true;
}

}  // namespace Orvane
