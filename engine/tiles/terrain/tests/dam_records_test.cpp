// The block cache, the load buffer and the owned strings.

#include <gtest/gtest.h>

#include <vector>

#include "engine/tiles/terrain/dam_context.h"
#include "engine/tiles/terrain/dam_records.h"
#include "engine/tiles/terrain/tests/dam_test_support.h"

namespace {

// Checks who owns the memory behind a context and how the small C-style string functions count and
// cut. The cache and buffer tests take a context from MakeContext, call an init function with or
// without memory of their own, then read the context's fields directly, before and after release.
// Strings must be constructed before their first use and destroyed by hand at the end.
TEST(DamBlockCache, CallerMemoryIsUsedAndNeverFreed) {
    auto ctx = damtest::MakeContext(0, 0, 0);
    ASSERT_NE(ctx, nullptr);
    std::vector<uint8_t> memory(4 * 128, 7);
    ASSERT_EQ(InitBlockCache(ctx.get(), 4, 128, memory.data()), 4 * 128);
    const DamBlockCache& cache = ctx->blockCache;
    EXPECT_FALSE(cache.ownsMemory);
    // Slots lie back to back in the caller's memory, so slot 3 starts at byte 384 of 512.
    EXPECT_EQ(cache.slots[3].buffer, memory.data() + 3 * 128);
    EXPECT_EQ(cache.slots[2].state, kDamSlotAssigned);
    EXPECT_EQ(cache.head.next, &cache.end) << "an empty use list";
    EXPECT_FALSE(DamSlot_IsLinked(&cache.refinement));
    ReleaseBlockCache(ctx.get());
    memory[0] = 9;  // still ours (the sanitizer build would see a freed buffer)
    EXPECT_EQ(cache.slots, nullptr);
    EXPECT_EQ(InitBlockCache(ctx.get(), -1, 128, nullptr), 0);
}

TEST(DamBlockCache, RefinementMarkerIsLinkedOnceAndCounted) {
    auto ctx = damtest::MakeContext(2, 64, 0);
    DamBlockCache& cache = ctx->blockCache;
    Dam_BeginNewRefinement(ctx.get());
    EXPECT_EQ(cache.linkedCount, 1);
    // The marker is an element of the use list itself and counts as linked although no block was
    // loaded. Linking it a second time would corrupt the list or raise the count to 2.
    EXPECT_EQ(cache.end.prev, &cache.refinement);
    Dam_BeginNewRefinement(ctx.get());
    EXPECT_EQ(cache.linkedCount, 1) << "already just before the end";
}

TEST(DamLoadBuffer, OwnedOrCallerBuffer) {
    auto ctx = damtest::MakeContext(1, 64, 0);
    EXPECT_FALSE(InitLoadBuffer(ctx.get(), 0, nullptr));
    EXPECT_EQ(ctx->loadBufferSize, 0);
    ASSERT_TRUE(InitLoadBuffer(ctx.get(), 100, nullptr));
    EXPECT_TRUE(ctx->ownsLoadBuffer);
    std::vector<uint8_t> mine(50);
    // The buffer owned since the last call is replaced without a release in between. Later the
    // release may just drop the pointer, since the vector frees this memory itself.
    ASSERT_TRUE(InitLoadBuffer(ctx.get(), 50, mine.data()));
    EXPECT_FALSE(ctx->ownsLoadBuffer);
    EXPECT_EQ(ctx->loadBuffer, mine.data());
    ReleaseLoadBuffer(ctx.get());
    EXPECT_EQ(ctx->loadBuffer, nullptr);
}

TEST(DamLString, FunctionsOnPathsAndNames) {
    LString s;
    LString_LString(&s);
    EXPECT_EQ(LString_Length(&s), 0);
    EXPECT_EQ(LString_StrPtr(&s), nullptr);
    ASSERT_TRUE(LString_Set(&s, "C:\\maps\\terrain\\set.dds"));
    // The last backslash has index 15; the result is one past it, where the file name starts.
    EXPECT_EQ(LString_OffsetCharEnd(&s, '\\'), 16);
    LString folder, name, ext, part;
    LString_LString(&folder);
    LString_LString(&name);
    LString_LString(&ext);
    LString_LString(&part);
    LString_SplitFilePath(&s, &folder, &name);
    EXPECT_STREQ(LString_StrPtr(&folder), "C:\\maps\\terrain\\");
    EXPECT_STREQ(LString_StrPtr(&name), "set.dds");
    LString_GetExtension(&s, &ext);
    EXPECT_STREQ(LString_StrPtr(&ext), "dds");
    // Positions count from 1 and both ends are included: 4 to 7 is "maps". An end beyond the text,
    // such as 500 below, stops at its last character.
    LString_CopyChars(&s, 4, 7, &part);
    EXPECT_STREQ(LString_StrPtr(&part), "maps");
    LString_CopyChars(&s, 20, 500, &part);
    EXPECT_STREQ(LString_StrPtr(&part), ".dds");
    EXPECT_EQ(LString_IsEqualString(&ext, "DDS"), 1);
    EXPECT_EQ(LString_IsEqualString(&ext, "dd"), 0);
    // Only the backslash separates.
    LString_Set(&s, "/tmp/a/b.dam");
    // The outputs still hold the earlier results and must be overwritten with an empty string,
    // which EXPECT_STREQ tells apart from a null pointer.
    LString_SplitFilePath(&s, &folder, &name);
    EXPECT_STREQ(LString_StrPtr(&folder), "");
    EXPECT_STREQ(LString_StrPtr(&name), "/tmp/a/b.dam");
    LString_Set(&s, "noext.");
    LString_GetExtension(&s, &ext);
    EXPECT_STREQ(LString_StrPtr(&ext), "");
    LString_SetNullStr(&s);
    EXPECT_EQ(LString_Length(&s), 0);
    for (LString* x : {&s, &folder, &name, &ext, &part}) LString_Destructor(x);
}

}  // namespace
