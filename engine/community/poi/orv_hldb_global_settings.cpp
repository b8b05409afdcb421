/*
 * Keeps the community library's settings in one process-wide object. Getters and setters hold its
 * mutex for the whole access, and the getters return copies, so no caller keeps a reference to a
 * string that another thread may replace.
 */
#include "engine/community/poi/orv_hldb_global_settings.h"

namespace Orvane {

namespace {

using Lock = Orvane::OrvMutexLock;

}  // namespace

OrvHLDBGlobalSettings& OrvHLDBGlobalSettings::GetInstance() {
    static OrvHLDBGlobalSettings instance;
    return instance;
}

void OrvHLDBGlobalSettings::SetEmbeddedDataPath(const UNI::String& path) {
    Lock lock(mMutex);
    embeddedDataPath = path;
}

UNI::String OrvHLDBGlobalSettings::GetEmbeddedDataPath() {
    Lock lock(mMutex);
    return embeddedDataPath;
}

void OrvHLDBGlobalSettings::SetLanguageCode(const UNI::String& language) {
    Lock lock(mMutex);
    languageCode = language;
}

UNI::String OrvHLDBGlobalSettings::GetLanguageCode() {
    Lock lock(mMutex);
    return languageCode;
}

bool OrvHLDBGlobalSettings::SetDepthUnit(DepthUnit unit) {
    Lock lock(mMutex);
    // Comparing and storing under one lock means that of two threads setting the same new unit,
    // only one is told that it changed.
    if (depthUnit == unit) return false;
    depthUnit = unit;
    return true;
}

DepthUnit OrvHLDBGlobalSettings::GetDepthUnit() {
    Lock lock(mMutex);
    return depthUnit;
}

}  // namespace Orvane
