#include "engine/draw/orv_2d_engine.h"

#include <mutex>

#include "engine/draw/orv_2d_engine_internal.h"
#include "engine/foundation/bus/orv_subscriber.h"
#include "engine/foundation/fs/file_util.h"
#include "engine/foundation/settings/orv_global_settings_events.h"
#include "engine/foundation/settings/orv_settings_listener.h"
#include "engine/foundation/text/orv_locales.h"

namespace Orvane {

using DrawInternal::EngineStatics;
using DrawInternal::Statics;

EngineStatics& DrawInternal::Statics() {
    static EngineStatics statics;
    return statics;
}

namespace {

// The folder engines take their fonts from: empty when the resource folder
// holds no fonts, so font files are then looked up by their bare names.
UNI::String FontFolder(const EngineStatics& statics) {
    if (!statics.containsFonts) return UNI::String();
    return statics.hasSubfolders ? statics.resourcePath + "fonts/" : statics.resourcePath;
}

bool IsRegularFile(const UNI::String& path) {
    using Velmarsh::FileSystem::FileStatus;
    const uint32_t flags = Velmarsh::FileSystem::FileUtil::getFileAttributes(path).flags;
    return (flags & FileStatus::Exists) != 0 && (flags & FileStatus::Regular) != 0;
}

// The script whose font a language needs, by the localisation's language
// code of the language or its locale.
Gr2D_FontWritingSystem WritingSystemOf(int languageCode) {
    switch (languageCode) {
        case OrvLanguageCodeOf("ja"):
        case OrvLanguageCodeOf("ja_JP"):
        case OrvLanguageCodeOf("ja_JP_JP"):
        case OrvLanguageCodeOf("zh"):
        case OrvLanguageCodeOf("zh_CN"):
            return Gr2D_FontWritingSystem::CJK;
        case OrvLanguageCodeOf("ru"):
        case OrvLanguageCodeOf("ru_RU"):
            return Gr2D_FontWritingSystem::Cyrillic;
        default:
            return Gr2D_FontWritingSystem::Latin;
    }
}

void FollowSettings(orv_bus::Detail::OrvSubscriber& subscriber) {
    subscriber.subscribe<OrvLanguageScriptEvent>([](const OrvLanguageScriptEvent& event) {
        const bool switched = Orv2DEngine::SetWritingSystem(WritingSystemOf(event.languageCode));
        if (!switched && event.accepted != nullptr) *event.accepted = false;
    });
}

OrvSettingsListener& SettingsListener() {
    static OrvSettingsListener listener(FollowSettings);
    return listener;
}

}  // namespace

void Orv2DEngine::PowerUp() { SettingsListener().PowerUp(); }

void Orv2DEngine::PowerDown() { SettingsListener().PowerDown(); }

void Orv2DEngine::SystemResourcePath(const char* path, bool containsFonts, bool hasSubfolders) {
    EngineStatics& statics = Statics();
    std::lock_guard<std::mutex> guard(statics.mutex);
    statics.resourcePath = UNI::String(path);
    statics.containsFonts = containsFonts;
    statics.hasSubfolders = hasSubfolders;
}

bool Orv2DEngine::SetWritingSystem(Gr2D_FontWritingSystem writingSystem) {
    EngineStatics& statics = Statics();
    std::lock_guard<std::mutex> guard(statics.mutex);
    statics.calls.push_back(writingSystem);
    if (writingSystem == statics.writingSystem) return true;
    if (writingSystem == Gr2D_FontWritingSystem::None) return false;
    if (writingSystem != Gr2D_FontWritingSystem::Latin) {
        const char* font =
            writingSystem == Gr2D_FontWritingSystem::CJK ? "unifont.ttf" : "DejaVuSans.ttf";
        if (!IsRegularFile(FontFolder(statics) + font)) return false;
    }
    statics.writingSystem = writingSystem;
    return true;
}

}  // namespace Orvane
