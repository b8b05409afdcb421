/*
 * Sets up and tears down the memory a context works in, keeps the cache slots in order of use, and
 * manages owned strings. The use list is doubly linked between two markers that live inside the
 * cache record, so a slot in it has two neighbours and linking needs no null checks.
 * InitBlockCache joins the two markers and must therefore have run before anything is linked.
 * Touching a slot moves it next to the end marker, and the refinement marker travels in the same
 * list. Strings are malloc copies, released with free when they are replaced or destroyed.
 */
#include "engine/tiles/terrain/dam_records.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/tiles/terrain/dam_context.h"

DamContext* gDamContext = nullptr;

// Everything is allocated before the cache record is changed, so a failure leaves the record as it
// was. On success the old pointers are overwritten without being freed, so a cache in use has to
// go through ReleaseBlockCache first.
int64_t InitBlockCache(DamContext* context, int32_t count, int32_t size, uint8_t* memory) {
    if (context == nullptr || count < 0 || size < 0) return 0;
    DamBlockCache& cache = context->blockCache;
    // The product is formed in 64 bits: 4096 slots of 1 MiB are 2^32 bytes, which would wrap to 0
    // in 32 bits.
    const int64_t bytes = static_cast<int64_t>(count) * size;
    uint8_t* slotMemory = memory;
    bool owns = false;
    if (slotMemory == nullptr && bytes > 0) {
        slotMemory = new (std::nothrow) uint8_t[static_cast<size_t>(bytes)];
        if (slotMemory == nullptr) return 0;
        owns = true;
    }
    DamCacheSlot* slots = nullptr;
    int32_t* freeStack = nullptr;
    if (count > 0) {
        slots = new (std::nothrow) DamCacheSlot[static_cast<size_t>(count)];
        freeStack = new (std::nothrow) int32_t[static_cast<size_t>(count)];
        if (slots == nullptr || freeStack == nullptr) {
            delete[] slots;
            delete[] freeStack;
            if (owns) delete[] slotMemory;
            return 0;
        }
    }
    for (int32_t j = 0; j < count; ++j) {
        slots[j] = DamCacheSlot{};
        slots[j].index = j;
        // Slots share one allocation: with size 8192, slot 3 starts at byte 24576.
        slots[j].buffer = slotMemory + static_cast<int64_t>(j) * size;
        slots[j].state = kDamSlotAssigned;
        freeStack[j] = j;
    }
    cache.memory = slotMemory;
    cache.ownsMemory = owns;
    cache.slots = slots;
    cache.freeStack = freeStack;
    cache.capacity = count;
    cache.usedCount = 0;
    cache.blockSize = size;
    cache.linkedCount = 0;
    cache.head = DamCacheSlot{};
    cache.refinement = DamCacheSlot{};
    cache.end = DamCacheSlot{};
    // An empty list is head and end pointing at each other. These pointers lead into the context
    // itself, so it must not be copied or moved while the cache is in use.
    cache.head.next = &cache.end;
    cache.end.prev = &cache.head;
    return bytes;
}

// Leaves an empty but joined list and null pointers, so a second call, or a new InitBlockCache,
// starts from a valid state.
void ReleaseBlockCache(DamContext* context) {
    if (context == nullptr) return;
    DamBlockCache& cache = context->blockCache;
    if (cache.ownsMemory) delete[] cache.memory;
    delete[] cache.slots;
    delete[] cache.freeStack;
    cache.memory = nullptr;
    cache.ownsMemory = false;
    cache.slots = nullptr;
    cache.freeStack = nullptr;
    cache.capacity = 0;
    cache.usedCount = 0;
    cache.linkedCount = 0;
    cache.head.next = &cache.end;
    cache.end.prev = &cache.head;
    cache.refinement.next = cache.refinement.prev = nullptr;
}

bool InitLoadBuffer(DamContext* context, int32_t size, uint8_t* buffer) {
    if (context == nullptr) return false;
    ReleaseLoadBuffer(context);
    if (buffer != nullptr) {
        context->loadBuffer = buffer;
        context->ownsLoadBuffer = false;
    } else if (size > 0) {
        context->loadBuffer = new (std::nothrow) uint8_t[static_cast<size_t>(size)];
        context->ownsLoadBuffer = context->loadBuffer != nullptr;
    }
    // A caller's buffer given with a size of zero or less is kept, but its recorded size is 0.
    context->loadBufferSize = context->loadBuffer != nullptr && size > 0 ? size : 0;
    return context->loadBuffer != nullptr;
}

void ReleaseLoadBuffer(DamContext* context) {
    if (context == nullptr) return;
    if (context->ownsLoadBuffer) delete[] context->loadBuffer;
    context->loadBuffer = nullptr;
    context->ownsLoadBuffer = false;
    context->loadBufferSize = 0;
}

// The head marker has no prev and the end marker no next, so neither counts as linked and
// DamSlot_Unlink leaves both alone.
bool DamSlot_IsLinked(const DamCacheSlot* slot) {
    return slot->next != nullptr && slot->prev != nullptr;
}

void DamSlot_Unlink(DamCacheSlot* slot) {
    if (!DamSlot_IsLinked(slot)) return;
    slot->prev->next = slot->next;
    slot->next->prev = slot->prev;
    slot->next = slot->prev = nullptr;
}

// The slot must not be in the list already, or its old neighbours would still point at it.
void DamSlot_LinkLast(DamBlockCache* cache, DamCacheSlot* slot) {
    slot->prev = cache->end.prev;
    slot->next = &cache->end;
    cache->end.prev->next = slot;
    cache->end.prev = slot;
}

// A slot moved here also passes the refinement marker, which is what marks it as used by the
// current refinement. The spare slot stays out of the list.
void UpdateBlock(DamBlockCache* cache, DamCacheSlot* slot) {
    if (cache == nullptr || slot == nullptr || slot->state == kDamSlotSpare) return;
    if (cache->end.prev == slot) return;
    DamSlot_Unlink(slot);
    DamSlot_LinkLast(cache, slot);
}

// ---- LString ----

namespace {

char* CopyText(const char* text, size_t n) {
    char* copy = static_cast<char*>(std::malloc(n + 1));
    if (copy == nullptr) return nullptr;
    if (n > 0) std::memcpy(copy, text, n);
    copy[n] = '\0';
    return copy;
}

}  // namespace

void LString_LString(LString* s) { s->text = nullptr; }

// Takes s as uninitialised memory: a text it already holds is not freed, unlike in LString_Set.
bool LString_LString2(LString* s, const char* text) {
    s->text = text != nullptr ? CopyText(text, std::strlen(text)) : nullptr;
    return text == nullptr || s->text != nullptr;
}

bool LString_Set(LString* s, const char* text) {
    // The copy is made before the old text is freed, so text may point into s itself. If the
    // allocation fails, the old text is gone and s is null.
    char* copy = text != nullptr ? CopyText(text, std::strlen(text)) : nullptr;
    std::free(s->text);
    s->text = copy;
    return text == nullptr || copy != nullptr;
}

void LString_Destructor(LString* s) {
    std::free(s->text);
    s->text = nullptr;
}

const char* LString_StrPtr(const LString* s) { return s->text; }

int32_t LString_Length(const LString* s) {
    return s->text != nullptr ? static_cast<int32_t>(std::strlen(s->text)) : 0;
}

// Empties the text in place and keeps its memory; a null string stays null.
void LString_SetNullStr(LString* s) {
    if (s->text != nullptr) s->text[0] = '\0';
}

// Compares without regard to case. A null on either side is unequal, even to another null.
int32_t LString_IsEqualString(const LString* s, const char* text) {
    if (s->text == nullptr || text == nullptr) return 0;
    const char* a = s->text;
    const char* b = text;
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (std::tolower(static_cast<unsigned char>(*a)) !=
            std::tolower(static_cast<unsigned char>(*b)))
            return 0;
    }
    // At least one text has ended here: "ab" against "abc" compares the terminator with 'c' and
    // gives 0.
    return *a == *b ? 1 : 0;
}

int32_t LString_OffsetCharEnd(const LString* s, char c) {
    if (s->text == nullptr) return 0;
    const char* last = std::strrchr(s->text, c);
    // strrchr would find the terminator for '\0', hence the extra test. For '.' in "a.tar.gz" the
    // result is 6, which is also the 0-based start of "gz".
    return last != nullptr && c != '\0' ? static_cast<int32_t>(last - s->text) + 1 : 0;
}

// Characters 2 to 4 of "terrain" give "err". An empty source or a from below 1 leaves out
// unchanged, while a range that starts past the end gives an empty string.
void LString_CopyChars(const LString* s, int32_t from, int32_t to, LString* out) {
    const int32_t length = LString_Length(s);
    if (length == 0 || from < 1) return;
    if (to > length) to = length;
    if (to < from) to = from - 1;
    const int32_t count = to - from + 1;
    if (count <= 0) {
        LString_Set(out, "");
        return;
    }
    // When the length already matches, the buffer is reused and its terminator is already in the
    // right place.
    if (LString_Length(out) != count || out->text == nullptr) {
        char* copy = CopyText(s->text + from - 1, static_cast<size_t>(count));
        if (copy == nullptr) return;
        std::free(out->text);
        out->text = copy;
    } else {
        std::memcpy(out->text, s->text + from - 1, static_cast<size_t>(count));
    }
}

// The folder keeps its backslash: "maps\a.tif" has cut 5 and gives "maps\" and "a.tif". The folder
// must not be s itself when a name is wanted, since the name is read from s afterwards.
void LString_SplitFilePath(const LString* s, LString* folder, LString* name) {
    const int32_t cut = LString_OffsetCharEnd(s, '\\');
    const int32_t length = LString_Length(s);
    if (folder != nullptr) {
        if (cut > 0) {
            char* copy = CopyText(s->text, static_cast<size_t>(cut));
            if (copy != nullptr) {
                std::free(folder->text);
                folder->text = copy;
            }
        } else {
            LString_Set(folder, "");
        }
    }
    if (name != nullptr) {
        if (length > cut)
            LString_Set(name, s->text + cut);
        else
            LString_Set(name, "");
    }
}

// The result has no dot; a text without a dot, or with one as its last character, gives an empty
// string.
void LString_GetExtension(const LString* s, LString* ext) {
    const int32_t dot = LString_OffsetCharEnd(s, '.');
    if (dot == 0 || dot == LString_Length(s)) {
        LString_Set(ext, "");
        return;
    }
    LString_Set(ext, s->text + dot);
}

void Dam_BeginNewRefinement(DamContext* context) {
    if (context == nullptr) return;
    DamBlockCache& cache = context->blockCache;
    DamCacheSlot* marker = &cache.refinement;
    if (cache.end.prev == marker) return;
    if (DamSlot_IsLinked(marker))
        DamSlot_Unlink(marker);
    else
        ++cache.linkedCount;  // from now on the count includes the marker
    DamSlot_LinkLast(&cache, marker);
}
