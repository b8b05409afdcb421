#pragma once
// The process-wide state behind OrvTextRenderer, and the replaceable maker
// of its renderers, for the draw test-support library.

#include <map>
#include <mutex>

#include "engine/draw/orv_text_renderer.h"
#include "engine/foundation/text/orv_identifier.h"

namespace Orvane::DrawInternal {

struct RegisteredFont {
    RendererProperties properties;
    int32_t references = 0;
};

struct TextStatics {
    // Guards every field; never held while a renderer is called.
    std::mutex mutex;
    Gr2D_FontWritingSystem writingSystem = Gr2D_FontWritingSystem::Latin;
    std::map<uint32_t, RegisteredFont> fonts;
    // Ids are never given back, so an id names one font for the process.
    OrvIdentifier ids;
};

TextStatics& TextState();

// Builds an adaptor's renderer; the text renderer factory unless a test put
// another maker in its place. Null when none can be built.
using TextRendererMaker = TextRenderer* (*)(const UNI::String& fontFolder, int scale,
                                            Velmarsh::Daz::Image::PixelFormat pixelFormat,
                                            Orv2DEnginePalette* palette);
TextRendererMaker& RendererMaker();

}  // namespace Orvane::DrawInternal
