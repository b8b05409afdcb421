/*
 * Checks the part every text renderer inherits: a regular and a bold font handler slot per writing
 * system, the default colours and the code point count. A stub subclass makes a new handler on
 * each creation and stores it through fillSlots, so comparing pointers shows which slots share
 * one. Cloning is then tested on those slots, both where it shares handlers and where it must
 * refuse and change nothing. The handlers are shared pointers, so one lives until the last slot
 * holding it is cleared or destroyed.
 */
#include "engine/draw/text/text_renderer.h"

#include <gtest/gtest.h>

#include <memory>

namespace Orvane {
namespace {

using WS = Gr2D_FontWritingSystem;

// The smallest renderer: only the slots of the base class are real.
class SlotRenderer : public TextRenderer {
public:
    SlotRenderer() : TextRenderer(1, PixelFormat::Argb8888, nullptr) {}
    using TextRenderer::fillSlots;
    const char* defaultFontName() const override { return nullptr; }
    int fontNames(const char**) const override { return 0; }
    // The name is ignored and a new handler is made on each call, so two slots hold equal pointers
    // only if they were filled together or cloned. The result of fillSlots is passed on, which
    // lets the tests see a refused writing system.
    bool createFontHandler(WS ws, const char*, Gr2D_FontType type) override {
        return fillSlots(ws, type, std::make_shared<FontHandler>());
    }
    void getFontMetrics(WS, const RendererProperties&, FontMetrics*) override {}
    int textWidth(const char*, const RendererProperties&) override { return 0; }
    void textKernings(const char*, const RendererProperties&, Gr2D_KernInfo*) override {}
    void glyphMetrics(const char*, const RendererProperties&, Gr2D_GlyphInfo*) override {}
    int fontEntryId(const char*, const Gr2D_FontAttrib&) override { return -1; }
    int renderText(GR_CONTEXT*, const char*, const RendererProperties&) override { return 0; }
    void writingSystemsSupport(const char*, WritingSystemSupportInfo*, int*) override {}
    bool isAntialiasingSupported() const override { return false; }
};

TEST(TextRenderer, CreateFillsSlotsByType) {
    struct Case {
        Gr2D_FontType type;
        bool regular;
        bool bold;
    };
    const Case kCases[] = {
        {Gr2D_FontType::Regular, true, false},
        {Gr2D_FontType::Bold, false, true},
        {Gr2D_FontType::Unstyled, true, true},
    };
    for (const Case& c : kCases) {
        // A new renderer for each case keeps the slots filled by the previous type from counting
        // here.
        SlotRenderer renderer;
        ASSERT_TRUE(renderer.createFontHandler(WS::Latin, "", c.type));
        EXPECT_EQ(renderer.slotHandler(WS::Latin, false) != nullptr, c.regular);
        EXPECT_EQ(renderer.slotHandler(WS::Latin, true) != nullptr, c.bold);
    }
}

TEST(TextRenderer, UnstyledSharesOneHandlerInBothSlots) {
    SlotRenderer renderer;
    renderer.createFontHandler(WS::Greek, "", Gr2D_FontType::Unstyled);
    EXPECT_EQ(renderer.slotHandler(WS::Greek, false), renderer.slotHandler(WS::Greek, true));
}

TEST(TextRenderer, CloneSharesBothHandlers) {
    SlotRenderer renderer;
    renderer.createFontHandler(WS::Latin, "", Gr2D_FontType::Regular);
    // The second call adds the bold handler and leaves the regular one in place, so the source has
    // two different handlers to share.
    renderer.createFontHandler(WS::Latin, "", Gr2D_FontType::Bold);
    ASSERT_TRUE(renderer.cloneWritingSystem(WS::Latin, WS::Cyrillic));
    EXPECT_EQ(renderer.slotHandler(WS::Cyrillic, false), renderer.slotHandler(WS::Latin, false));
    EXPECT_EQ(renderer.slotHandler(WS::Cyrillic, true), renderer.slotHandler(WS::Latin, true));
}

TEST(TextRenderer, CloneRefusesEmptySourceTakenTargetAndBadValues) {
    SlotRenderer renderer;
    renderer.createFontHandler(WS::Latin, "", Gr2D_FontType::Regular);
    // The target holds only a bold handler: refused, and both stay as they were.
    renderer.createFontHandler(WS::Greek, "", Gr2D_FontType::Bold);
    // This copy is taken before the attempt, so the check below shows that the very same handler
    // is still there and not merely some handler.
    const auto greekBold = renderer.slotHandler(WS::Greek, true);
    EXPECT_FALSE(renderer.cloneWritingSystem(WS::Latin, WS::Greek));
    EXPECT_EQ(renderer.slotHandler(WS::Greek, true), greekBold);
    EXPECT_EQ(renderer.slotHandler(WS::Greek, false), nullptr);
    EXPECT_NE(renderer.slotHandler(WS::Latin, false), nullptr);
    EXPECT_EQ(renderer.slotHandler(WS::Latin, true), nullptr);

    // CJK was never filled. An empty source is refused even though the target is free.
    EXPECT_FALSE(renderer.cloneWritingSystem(WS::CJK, WS::Cyrillic));
    EXPECT_EQ(renderer.slotHandler(WS::Cyrillic, false), nullptr);
    // Values outside the enum are refused as target, as source and in creation, and reading such a
    // slot gives null.
    EXPECT_FALSE(renderer.cloneWritingSystem(WS::Latin, static_cast<WS>(7)));
    EXPECT_FALSE(renderer.cloneWritingSystem(static_cast<WS>(-1), WS::CJK));
    EXPECT_FALSE(renderer.createFontHandler(static_cast<WS>(5), "", Gr2D_FontType::Regular));
    EXPECT_EQ(renderer.slotHandler(static_cast<WS>(5), false), nullptr);
}

TEST(TextRenderer, HandlerLivesWhileASlotHoldsIt) {
    // A weak pointer watches the handler without keeping it alive, so only the slots decide when
    // it goes.
    std::weak_ptr<FontHandler> watched;
    {
        SlotRenderer renderer;
        renderer.createFontHandler(WS::Latin, "", Gr2D_FontType::Unstyled);
        renderer.cloneWritingSystem(WS::Latin, WS::Greek);
        watched = renderer.slotHandler(WS::Latin, false);
        // Filling with null clears both Latin slots.
        renderer.fillSlots(WS::Latin, Gr2D_FontType::Unstyled, nullptr);
        EXPECT_FALSE(watched.expired());  // Greek still holds it
    }
    // The renderer went out of scope with its Greek slots, which were the last holders.
    EXPECT_TRUE(watched.expired());
}

TEST(TextRenderer, StartsWithItsColoursAndCountsCodePoints) {
    SlotRenderer renderer;
    EXPECT_EQ(renderer.outlineColor(), 0xFFFFFFFFu);
    // The renderer's own text colour starts at 0, while the properties start at opaque black, so
    // the two defaults are not interchangeable.
    EXPECT_EQ(renderer.textColor(), 0u);
    EXPECT_EQ(renderer.scale(), 1);
    RendererProperties properties;
    // -1 is also what fontEntryId returns when it finds no entry, so by default no named font is
    // selected.
    EXPECT_EQ(properties.fontEntryId, -1);
    EXPECT_EQ(properties.textColor, 0xFF000000u);
    EXPECT_EQ(properties.outlineColor1, 0xFFFFFFFFu);
    EXPECT_EQ(Gr2D_Font{}.charRange, 0x7F00);

    EXPECT_EQ(TextRenderer::CodePointCount(nullptr), 0);
    EXPECT_EQ(TextRenderer::CodePointCount(""), 0);
    // One, two and three bytes make three characters, so the count is 3 and not 6. Null and empty
    // text both count 0.
    EXPECT_EQ(TextRenderer::CodePointCount("A\xC3\xA9\xE6\x97\xA5"), 3);
    // Above U+FFFF a character reads as its UTF-16 pair.
    EXPECT_EQ(TextRenderer::CodePointCount("\xF0\x9F\x98\x80"), 2);
}

}  // namespace
}  // namespace Orvane
