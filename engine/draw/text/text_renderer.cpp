/*
 * Holds what the text renderers share: for each writing system a regular and a bold slot of shared
 * font handlers, plus scale, pixel format and palette. Derived renderers can put handlers in with
 * fillSlots and pick one for a text with drawingSlot, while cloneWritingSystem lets a second
 * writing system use the same pair. Each method that takes a writing system checks it before
 * indexing the slot array.
 */
#include "engine/draw/text/text_renderer.h"

#include <string>

#include "engine/foundation/text/orv_utf8.h"

namespace Orvane {

namespace {

bool IsWritingSystem(Gr2D_FontWritingSystem writingSystem) {
    const auto value = static_cast<int32_t>(writingSystem);
    return value >= 0 && value < kGr2D_WritingSystemCount;
}

// drawingSlot returns a reference, so its out-of-range case needs an empty handler that outlives
// the call.
const std::shared_ptr<FontHandler> kNoHandler;

}  // namespace

FontHandler::~FontHandler() = default;

TextRenderer::TextRenderer(int32_t scale, PixelFormat pixelFormat, Orv2DEnginePalette* palette)
    : scale_(scale), pixelFormat_(pixelFormat), palette_(palette) {}

TextRenderer::~TextRenderer() = default;

bool TextRenderer::cloneWritingSystem(Gr2D_FontWritingSystem from, Gr2D_FontWritingSystem to) {
    if (!IsWritingSystem(from) || !IsWritingSystem(to)) return false;
    const SlotPair& source = slots_[static_cast<int>(from)];
    SlotPair& target = slots_[static_cast<int>(to)];
    // One filled slot is enough in the source, and its empty one is copied as empty. A target with
    // either slot filled is refused, so cloning overwrites no handler.
    if (!source.regular && !source.bold) return false;
    if (target.regular || target.bold) return false;
    target = source;
    return true;
}

std::shared_ptr<FontHandler> TextRenderer::slotHandler(Gr2D_FontWritingSystem writingSystem,
                                                       bool bold) const {
    if (!IsWritingSystem(writingSystem)) return {};
    const SlotPair& pair = slots_[static_cast<int>(writingSystem)];
    return bold ? pair.bold : pair.regular;
}

int TextRenderer::CodePointCount(const char* text) {
    return static_cast<int>(CodePoints(text).size());
}

std::wstring TextRenderer::CodePoints(const char* text) {
    return text == nullptr ? std::wstring() : FromUTF8(text);
}

bool TextRenderer::fillSlots(Gr2D_FontWritingSystem writingSystem, Gr2D_FontType type,
                             const std::shared_ptr<FontHandler>& handler) {
    if (!IsWritingSystem(writingSystem)) return false;
    SlotPair& pair = slots_[static_cast<int>(writingSystem)];
    // Unstyled passes both tests and puts the one shared handler into both slots.
    if (type == Gr2D_FontType::Bold || type == Gr2D_FontType::Unstyled) pair.bold = handler;
    if (type == Gr2D_FontType::Regular || type == Gr2D_FontType::Unstyled) pair.regular = handler;
    return true;
}

const std::shared_ptr<FontHandler>& TextRenderer::drawingSlot(Gr2D_FontWritingSystem writingSystem,
                                                              Gr2D_FontType type) const {
    if (!IsWritingSystem(writingSystem)) return kNoHandler;
    const SlotPair& pair = slots_[static_cast<int>(writingSystem)];
    return type == Gr2D_FontType::Bold ? pair.bold : pair.regular;
}

}  // namespace Orvane
