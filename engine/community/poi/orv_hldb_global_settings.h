#pragma once
// The settings the engine hands to the community points-of-interest library:
// its data folder, its interface language and the depth unit. Each field is
// read and written under the object's own mutex, which is taken after the
// engine global settings' lock.

#include "engine/foundation/geo/orv_units.h"
#include "engine/platform/thread/orv_mutex.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

class OrvHLDBGlobalSettings {
public:
    // Created on first use, destroyed at exit.
    static OrvHLDBGlobalSettings& GetInstance();

    virtual ~OrvHLDBGlobalSettings() = default;
    OrvHLDBGlobalSettings(const OrvHLDBGlobalSettings&) = delete;
    OrvHLDBGlobalSettings& operator=(const OrvHLDBGlobalSettings&) = delete;

    void SetEmbeddedDataPath(const UNI::String& path);
    UNI::String GetEmbeddedDataPath();
    // A locale name such as "en_US" or "pt_PT".
    void SetLanguageCode(const UNI::String& language);
    UNI::String GetLanguageCode();
    // True when the unit changed.
    bool SetDepthUnit(DepthUnit unit);
    DepthUnit GetDepthUnit();

private:
    OrvHLDBGlobalSettings() = default;

    OrvMutex mMutex;
    UNI::String embeddedDataPath;
    UNI::String languageCode;
    DepthUnit depthUnit = DepthUnit::Meters;
};

}  // namespace Orvane
