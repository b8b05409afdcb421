// The engine's process-wide side: the resource folder, the writing system
// and the link to the global settings.

#include <mutex>

#include "engine/draw/orv_2d_engine.h"
#include "engine/draw/orv_2d_engine_internal.h"
#include "engine/draw/orv_text_renderer.h"
#include "engine/foundation/bus/orv_subscriber.h"
#include "engine/foundation/settings/orv_global_settings_events.h"
#include "engine/foundation/settings/orv_settings_listener.h"
#include "engine/foundation/text/orv_locales.h"

namespace Orvane {

using DrawInternal::EngineStatics;
using DrawInternal::Statics;

EngineStatics& DrawInternal::Statics() {
    // A function-local static is initialised once, even when several threads make the first call
    // together.
    static EngineStatics statics;
    return statics;
}

UNI::String DrawInternal::EngineFontFolder() {
    EngineStatics& statics = Statics();
    // The result is built while the guard is held, so the path and both flags come from the same
    // SystemResourcePath call.
    std::lock_guard<std::mutex> guard(statics.mutex);
    if (!statics.containsFonts) return UNI::String();
    // No separator is inserted, so the path has to end with one: "data/" gives "data/fonts/".
    return statics.hasSubfolders ? statics.resourcePath + "fonts/" : statics.resourcePath;
}

namespace {

// The script whose font a language needs, by the localisation's language
// code of the language or its locale.
Gr2D_FontWritingSystem WritingSystemOf(int languageCode) {
    // The codes serve as case labels, so they must be compile-time constants and differ from each
    // other.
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
        // Only a refused switch writes to accepted. Success leaves it untouched, so the sender has
        // to preset it.
        const bool switched = Orv2DEngine::SetWritingSystem(WritingSystemOf(event.languageCode));
        if (!switched && event.accepted != nullptr) *event.accepted = false;
    });
}

OrvSettingsListener& SettingsListener() {
    // Created by the first PowerUp or PowerDown; both act on this one object.
    static OrvSettingsListener listener(FollowSettings);
    return listener;
}

}  // namespace

void Orv2DEngine::PowerUp() { SettingsListener().PowerUp(); }

void Orv2DEngine::PowerDown() { SettingsListener().PowerDown(); }

void Orv2DEngine::SystemResourcePath(const char* path, bool containsFonts, bool hasSubfolders) {
    EngineStatics& statics = Statics();
    std::lock_guard<std::mutex> guard(statics.mutex);
    statics.resourcePath = UNI::String(path != nullptr ? path : "");
    statics.containsFonts = containsFonts;
    statics.hasSubfolders = hasSubfolders;
}

bool Orv2DEngine::SetWritingSystem(Gr2D_FontWritingSystem writingSystem) {
    {
        // The inner block releases the mutex before EngineFontFolder locks it again below.
        // std::mutex is not recursive, so holding it across that call would deadlock.
        EngineStatics& statics = Statics();
        std::lock_guard<std::mutex> guard(statics.mutex);
        // The request is recorded before the renderer answers, so refused requests are in the list
        // too.
        statics.calls.push_back(writingSystem);
    }
    return OrvTextRenderer::SetWritingSystem(DrawInternal::EngineFontFolder(), writingSystem);
}

}  // namespace Orvane
