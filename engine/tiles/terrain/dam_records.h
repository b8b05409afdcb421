#pragma once
// The terrain library's shared records: the block cache in which loaded tiles
// keep their node blocks, the load buffer into which compressed images and
// validity maps are read, the 8-bit image record, the owned C string, and the
// status codes every terrain function answers with.
//
// The terrain library is procedural: plain records and free functions, no
// exceptions; every function that can fail returns a status.

#include <cstdint>

struct DamContext;
struct DamTile;

// File paths are formed within this many bytes (terminator included).
inline constexpr int32_t kDamPathBytes = 260;

// Status codes of the terrain functions (0 = success).
enum DamStatus : int32_t {
    kDamOk = 0,
    kDamErrNoFile = -2,         // a file does not open
    kDamErrRead = -3,           // a seek or a fixed-size read failed
    kDamErrTileNotLoaded = -6,  // the block's tile is not loaded
    kDamErrBadData = -11,       // a value out of range, or a map that does not inflate
    kDamErrBadIndex = -14,      // a block or stage number out of range
    kDamErrNoSlot = -19,        // the block cache is full
    kDamErrNoBlockFile = -21,   // the tile's data file does not open
    kDamErrShortBlock = -22,    // a block's bytes could not be read
    kDamErrTooLong = -23,       // a compressed map longer than allowed
    kDamErrNoLoader = -26,      // no block loader and no callback
    kDamErrNoLoadBuffer = -28,  // no load buffer, or one too small
};

// One 8-bit (or 2- and 3-byte) image: rows of width pixels, no padding.
struct DamTexture {
    int32_t reserved = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint8_t* data = nullptr;
    uint8_t bytesPerPixel = 1;
};

// Slot states.
inline constexpr int32_t kDamSlotSpare = 0;     // the context's spare slot: unusable
inline constexpr int32_t kDamSlotAssigned = 1;  // assigned (or free), not loaded
inline constexpr int32_t kDamSlotLoading = 2;
inline constexpr int32_t kDamSlotLoaded = 3;

// One slot of the block cache. The three markers of the use list have the
// same shape.
struct DamCacheSlot {
    int32_t index = -1;
    DamCacheSlot* next = nullptr;
    DamCacheSlot* prev = nullptr;
    uint8_t* buffer = nullptr;
    DamTile* owner = nullptr;
    int16_t block = 0;
    int32_t state = kDamSlotAssigned;
    // The bytes of the buffer that hold the block: decoding never reads past
    // them (a fixed block fills the slot; a variable block may be shorter).
    int32_t length = 0;
};

// The block cache of a context. Use list: head <-> ... <-> end, most recently
// used last; the refinement marker, once linked, divides the slots untouched
// since the current refinement began (before it) from the others.
struct DamBlockCache {
    uint8_t* memory = nullptr;
    bool ownsMemory = false;
    DamCacheSlot* slots = nullptr;
    int32_t* freeStack = nullptr;
    int32_t capacity = 0;
    int32_t usedCount = 0;
    int32_t blockSize = 0;
    int32_t linkedCount = 0;
    // Use counts for measuring: blocks asked for, and those that had to be read.
    uint64_t lookups = 0;
    uint64_t misses = 0;
    DamCacheSlot head;
    DamCacheSlot refinement;
    DamCacheSlot end;
};

// The slot memory's size in bytes, 0 on failure (then nothing is kept; caller
// memory is never freed). memory may be null: the cache allocates its own.
int64_t InitBlockCache(DamContext* context, int32_t count, int32_t size, uint8_t* memory);
void ReleaseBlockCache(DamContext* context);
// Whether a load buffer exists afterwards (size 0 or a failed allocation: no).
bool InitLoadBuffer(DamContext* context, int32_t size, uint8_t* buffer);
void ReleaseLoadBuffer(DamContext* context);

// Use-list steps shared by the tile, refinement and interface code.
bool DamSlot_IsLinked(const DamCacheSlot* slot);
void DamSlot_Unlink(DamCacheSlot* slot);
// Links slot just before the end marker (most recently used).
void DamSlot_LinkLast(DamBlockCache* cache, DamCacheSlot* slot);
// Moves a slot to the most-recently-used end of the use list.
void UpdateBlock(DamBlockCache* cache, DamCacheSlot* slot);

// The process-wide default context: null unless an application sets it. Only
// through it is a block callback used.
extern DamContext* gDamContext;

// An owned C string (null or a heap copy).
struct LString {
    char* text = nullptr;
};

void LString_LString(LString* s);
// false when the copy could not be allocated (the string is then null).
bool LString_LString2(LString* s, const char* text);
bool LString_Set(LString* s, const char* text);
void LString_Destructor(LString* s);
const char* LString_StrPtr(const LString* s);
int32_t LString_Length(const LString* s);
void LString_SetNullStr(LString* s);
int32_t LString_IsEqualString(const LString* s, const char* text);
// 1-based position of the last c; 0 when absent or the string is empty.
int32_t LString_OffsetCharEnd(const LString* s, char c);
// Characters from..to (1-based, inclusive; from >= 1) into out.
void LString_CopyChars(const LString* s, int32_t from, int32_t to, LString* out);
// Splits at the last backslash (only the backslash separates); either output
// may be null.
void LString_SplitFilePath(const LString* s, LString* folder, LString* name);
void LString_GetExtension(const LString* s, LString* ext);

// Starts a refinement: the refinement marker moves to the most-recently-used
// end (linked the first time), so that every slot assigned or touched before
// may be returned by DamTile_ReleaseUnusedBlocks until a refinement touches it.
void Dam_BeginNewRefinement(DamContext* context);
