#include "engine/chartlib/cache/ch2_cache.h"

#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "engine/chartlib/util/ut_string.h"
#include "engine/foundation/fs/orv_file_c_api.h"
#include "engine/foundation/orv_generic_exception.h"
#include "engine/platform/thread/orv_mutex.h"
#include "engine/platform/utl/utl_le_bytes.h"

namespace {

constexpr uint32_t kExtraBytes = 4;  // bytes of the next line kept with each line
constexpr uint32_t kWays = kCacheWays;
constexpr int kRingSize = 4;
constexpr uint32_t kMaxSlots = 0xFFFF;  // ids 0..0xFFFE; 0xFFFF means "no chart"

// The one cache lock, reachable by unlock_all_cache, which takes no context.
std::atomic<void*> g_cacheLock{nullptr};
// The cache lock as held by this thread, null when it holds none. A read
// failure outside any reader boundary clears it before throwing, so the
// caller's later unlock is a no-op.
// It and the boundary depth (ch2_readBoundaryDepth, defined below) live in
// the threads' static block (initial-exec):
// every reader call enters a boundary, and the general model would look the
// variable up through the loader each time. The library is linked by its
// programs, and two words fit the room the loader keeps should one load it
// later.
[[gnu::tls_model("initial-exec")]] thread_local void* t_heldLock = nullptr;

// Moves on whenever a chart id may come to name other bytes: a chart
// removed (its id is free for another file), the open files closed (one
// opened again may have been replaced) or a cache made or freed.
std::atomic<uint32_t> g_chartSetEpoch{1};

uint32_t Log2(uint32_t powerOfTwo) {
    uint32_t shift = 0;
    while ((1u << shift) < powerOfTwo) {
        ++shift;
    }
    return shift;
}

// Case-blind hash of a name; 0 is reserved for free slots, so a name that
// happens to hash to 0 is stored as 1.
uint32_t NameHash(const char* name) {
    uint32_t hash = 0;
    for (const char* p = name; *p != '\0'; ++p) {
        int c = static_cast<signed char>(*p);
        if (c >= 'A' && c <= 'Z') {
            c += 'a' - 'A';
        }
        hash = static_cast<uint32_t>(c) ^ (hash * 33u);
    }
    return hash == 0 ? 1 : hash;
}

// Names of 256 characters or more do not fit a slot and are refused.
bool NameFits(const char* name) {
    return name != nullptr && name[0] != '\0' &&
           std::memchr(name, '\0', kCacheNameCapacity) != nullptr;
}

int FindSlot(const ChartCache_tag* cache, const char* name, uint32_t hash) {
    for (uint32_t i = 0; i < cache->slotCapacity; ++i) {
        const CacheSlot_tag& slot = cache->slots[i];
        if (slot.hash == hash && ut_stricmp(slot.name, name) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void CloseSlotFile(CacheSlot_tag* slot) {
    if (slot->file != nullptr) {
        orv_fclose(slot->file);
        slot->file = nullptr;
    }
}

void FreeSlot(ChartCache_tag* cache, uint32_t id) {
    CacheSlot_tag& slot = cache->slots[id];
    CloseSlotFile(&slot);
    slot.name[0] = '\0';
    slot.hash = 0;
    g_chartSetEpoch.fetch_add(1, std::memory_order_acq_rel);
    // None of the chart's lines may be hit again once its id is reused.
    for (uint32_t line = 0; line < cache->sets * kWays; ++line) {
        if (cache->lines[line].chartId == id) {
            cache->lines[line].chartId = kCacheNoChart;
        }
    }
}

// The library prints nothing. Inside a boundary the status-code function
// that catches the failure returns with the lock as its caller holds it.
[[noreturn]] void FailRead() {
    if (ch2_readBoundaryDepth == 0) {
        unlock_all_cache();
    }
    throw Orvane::OrvGenericException<Orvane::eInternalErrorType>("ch2_cache", __LINE__,
                                                                  Orvane::eInternalIoError);
}

bool IsRegistered(const ChartCache_tag* cache, uint32_t chartId) {
    return chartId < cache->slotCapacity && cache->slots[chartId].hash != 0;
}

// Opens the chart's file in the ring slot at the cursor, closing the file of
// the chart that held that ring slot: at most four files stay open.
void OpenInRing(ChartCache_tag* cache, uint32_t chartId) {
    const uint16_t previous = cache->ring[cache->ringCursor];
    if (previous != kCacheNoChart && previous < cache->slotCapacity) {
        CloseSlotFile(&cache->slots[previous]);
    }
    cache->ring[cache->ringCursor] = static_cast<uint16_t>(chartId);
    // The handle is stored even when the open failed: the seek then fails
    // and the next access tries again.
    cache->slots[chartId].file = orv_fopen(cache->slots[chartId].name, "rb");
    cache->ringCursor = (cache->ringCursor + 1) % kRingSize;
}

// Kept out of line: the readers inline only the hit test (ch2_CacheLineAt).
[[gnu::noinline]] uint32_t LoadCacheLine(ChartCache_tag* cache, uint32_t chartId, uint32_t set,
                                         uint32_t tag) {
    const uint32_t way0 = set * kWays;
    const uint32_t way1 = way0 + 1;
    for (uint32_t line : {way0, way1}) {
        const CacheLineEntry_tag& e = cache->lines[line];
        if (e.chartId == chartId && e.tag == tag) {
            return line;
        }
    }
    // First in, first out within the set: the line filled earlier goes.
    uint32_t victim = way0;
    const CacheLineEntry_tag& e0 = cache->lines[way0];
    const CacheLineEntry_tag& e1 = cache->lines[way1];
    if (e0.chartId != kCacheNoChart) {
        if (e1.chartId == kCacheNoChart) {
            victim = way1;
        } else if (cache->loadClock - e1.stamp > cache->loadClock - e0.stamp) {
            victim = way1;
        }
    }
    // An id that names no registered chart has no file to read.
    if (!IsRegistered(cache, chartId)) {
        FailRead();
    }
    CacheSlot_tag& slot = cache->slots[chartId];
    if (slot.file == nullptr) {
        OpenInRing(cache, chartId);
    }
    // The file offset is computed in 64 bits; the file layer seeks with a
    // signed 32-bit offset, so lines beyond it cannot be read.
    const uint64_t fileOffset =
        static_cast<uint64_t>(cache->lineSize) * (set + static_cast<uint64_t>(tag) * cache->sets);
    if (fileOffset > static_cast<uint64_t>(INT_MAX) ||
        orv_fseek(slot.file, static_cast<int>(fileOffset), 0) != 0) {
        FailRead();
    }
    uint8_t* bytes = cache->lineStore + static_cast<size_t>(victim) * cache->stride;
    const size_t got = orv_fread(bytes, 1, cache->stride, slot.file);
    if (got == 0) {
        FailRead();
    }
    // Past the end of the file a line reads as zeros, never as the bytes of
    // whichever line lived here before.
    if (got < cache->stride) {
        std::memset(bytes + got, 0, cache->stride - got);
    }
    CacheLineEntry_tag& entry = cache->lines[victim];
    entry.stamp = cache->loadClock;
    entry.chartId = static_cast<uint16_t>(chartId);
    entry.tag = tag;
    entry.valid = static_cast<uint32_t>(got);
    ++cache->loadClock;
    return victim;
}

// The bytes at the position, from the line that holds it; a value of up to
// 4 bytes starting there lies within the line's stride. The hit test is
// ch2_CacheLineAt's, inline in every reader; only a miss goes to
// LoadCacheLine (which tests the ways again: same result).
inline const uint8_t* BytesAt(ChartCache_tag* cache, const ReadPosition_tag* pos) {
    uint32_t startsInLine = 0;
    return ch2_CacheLineAt(cache, pos, &startsInLine);
}

float DecodeFloat(const uint8_t* b) {
    const uint32_t bits = UTL_get_le32(b);
    const int exponent = static_cast<int>((bits >> 23) & 0xFF);
    const bool negative = (bits >> 31) != 0;
    const uint32_t fraction = bits & 0x7FFFFF;
    if (exponent == 0) {
        return 0.0f;
    }
    if (std::abs(exponent - 127) > 32) {
        // The tide loaders test for this exact NaN pattern.
        const uint32_t nan = 0xFFFFFFFFu;
        float value = 0.0f;
        std::memcpy(&value, &nan, sizeof value);
        return value;
    }
    const double mantissa = 1.0 + static_cast<double>(fraction) / 8388608.0;
    const double power = exponent >= 127 ? static_cast<double>(1ull << (exponent - 127))
                                         : 1.0 / static_cast<double>(1ull << (127 - exponent));
    const double value = mantissa * power;
    return static_cast<float>(negative ? -value : value);
}

}  // namespace

// How many reader boundaries the thread is inside (they nest).
[[gnu::tls_model("initial-exec")]] constinit thread_local int ch2_readBoundaryDepth = 0;

int init_cache(ChartCache_tag** cache, const CacheInit_tag* init) {
    if (*cache != nullptr) {
        return 1;
    }
    if (init == nullptr || init->buffer == nullptr || init->bufferSize == 0 ||
        init->lineSize == 0 || (init->lineSize & (init->lineSize - 1)) != 0 ||
        init->lineSize > 0x40000000u) {
        return 3;
    }
    const uint32_t stride = init->lineSize + kExtraBytes;
    const uint32_t fit = init->bufferSize / (kWays * stride);
    if (fit == 0) {
        return 3;  // not even one set of two lines
    }
    uint32_t sets = 1;
    while (sets * 2 <= fit) {
        sets *= 2;
    }
    auto* c = static_cast<ChartCache_tag*>(std::calloc(1, sizeof(ChartCache_tag)));
    auto* slots =
        static_cast<CacheSlot_tag*>(std::calloc(kCacheInitialSlots, sizeof(CacheSlot_tag)));
    auto* lines = static_cast<CacheLineEntry_tag*>(
        std::calloc(static_cast<size_t>(sets) * kWays, sizeof(CacheLineEntry_tag)));
    if (c == nullptr || slots == nullptr || lines == nullptr) {
        std::free(c);
        std::free(slots);
        std::free(lines);
        return 3;
    }
    for (uint32_t i = 0; i < sets * kWays; ++i) {
        lines[i].chartId = kCacheNoChart;
    }
    c->buffer = static_cast<uint8_t*>(init->buffer);
    c->bufferSize = init->bufferSize;
    c->lineSize = init->lineSize;
    c->slots = slots;
    c->slotCapacity = kCacheInitialSlots;
    c->lines = lines;
    c->lineStore = c->buffer;
    for (uint16_t& r : c->ring) {
        r = kCacheNoChart;
    }
    c->ringCursor = 0;
    c->sets = sets;
    c->stride = stride;
    c->lineShift = Log2(init->lineSize);
    c->setMask = sets - 1;
    c->tagShift = Log2(sets) + c->lineShift;
    c->offsetMask = init->lineSize - 1;
    c->ways = kWays;
    c->loadClock = 0;
    c->lock = orv_mutex_create();
    g_cacheLock.store(c->lock);
    g_chartSetEpoch.fetch_add(1, std::memory_order_acq_rel);
    *cache = c;
    return 0;
}

int uninit_cache(ChartCache_tag** cache) {
    if (cache == nullptr || *cache == nullptr) {
        return 2;
    }
    ChartCache_tag* c = *cache;
    for (uint32_t i = 0; i < c->slotCapacity; ++i) {
        CloseSlotFile(&c->slots[i]);
    }
    std::free(c->slots);
    std::free(c->lines);
    void* expected = c->lock;
    g_cacheLock.compare_exchange_strong(expected, nullptr);
    if (t_heldLock == c->lock) {
        t_heldLock = nullptr;
        orv_mutex_unlock(c->lock);
    }
    orv_mutex_destroy(c->lock);
    std::free(c);
    g_chartSetEpoch.fetch_add(1, std::memory_order_acq_rel);
    *cache = nullptr;
    return 0;
}

uint32_t ch2_ChartSetEpoch() { return g_chartSetEpoch.load(std::memory_order_acquire); }

void lock_all_cache(ChartCache_tag* /*cache*/) {
    void* lock = g_cacheLock.load();
    if (lock == nullptr) {
        return;
    }
    orv_mutex_lock(lock);
    t_heldLock = lock;
}

void unlock_all_cache() {
    void* lock = t_heldLock;
    if (lock == nullptr) {
        return;
    }
    t_heldLock = nullptr;
    orv_mutex_unlock(lock);
}

bool cache_lock_held_by_this_thread() { return t_heldLock != nullptr; }

int add_chart(ChartCache_tag* cache, const char* name) {
    if (!NameFits(name)) {
        return -1;
    }
    const uint32_t hash = NameHash(name);
    int freeSlot = -1;
    for (uint32_t i = 0; i < cache->slotCapacity; ++i) {
        const CacheSlot_tag& slot = cache->slots[i];
        if (slot.hash == hash && ut_stricmp(slot.name, name) == 0) {
            return static_cast<int>(i);
        }
        if (slot.hash == 0 && freeSlot < 0) {
            freeSlot = static_cast<int>(i);
        }
    }
    if (freeSlot < 0) {
        const uint32_t oldCapacity = cache->slotCapacity;
        const uint32_t newCapacity = oldCapacity * 2 > kMaxSlots ? kMaxSlots : oldCapacity * 2;
        if (newCapacity <= oldCapacity) {
            return -1;
        }
        auto* grown = static_cast<CacheSlot_tag*>(
            std::realloc(cache->slots, newCapacity * sizeof(CacheSlot_tag)));
        if (grown == nullptr) {
            return -1;
        }
        std::memset(grown + oldCapacity, 0, (newCapacity - oldCapacity) * sizeof(CacheSlot_tag));
        cache->slots = grown;
        cache->slotCapacity = newCapacity;
        freeSlot = static_cast<int>(oldCapacity);
    }
    CacheSlot_tag& slot = cache->slots[freeSlot];
    ut_strncpy(slot.name, name, kCacheNameCapacity);
    slot.hash = hash;
    slot.file = nullptr;
    return freeSlot;
}

int get_chart_id(ChartCache_tag* cache, const char* name) {
    if (!NameFits(name)) {
        return -1;
    }
    return FindSlot(cache, name, NameHash(name));
}

int remove_chart(ChartCache_tag* cache, const char* name) {
    const int id = get_chart_id(cache, name);
    if (id >= 0) {
        FreeSlot(cache, static_cast<uint32_t>(id));
    }
    return id;
}

int remove_chart_by_id(ChartCache_tag* cache, int chartId) {
    if (chartId < 0 || chartId == kCacheNoChart ||
        !IsRegistered(cache, static_cast<uint32_t>(chartId))) {
        return -1;
    }
    FreeSlot(cache, static_cast<uint32_t>(chartId));
    return chartId;
}

int close_opened_charts(ChartCache_tag* cache) {
    int closed = 0;
    for (uint16_t& id : cache->ring) {
        if (id != kCacheNoChart && id < cache->slotCapacity && cache->slots[id].file != nullptr) {
            CloseSlotFile(&cache->slots[id]);
            ++closed;
        }
        id = kCacheNoChart;
    }
    cache->ringCursor = 0;
    // A file opened again may hold other bytes.
    g_chartSetEpoch.fetch_add(1, std::memory_order_acq_rel);
    return closed;
}

int get_open_chartIds(ChartCache_tag* cache, int ids[4]) {
    int written = 0;
    for (int i = 0; i < kRingSize; ++i) {
        const uint16_t id = cache->ring[i];
        if (id != kCacheNoChart && id < cache->slotCapacity && cache->slots[id].file != nullptr) {
            ids[i] = id;
            ++written;
        }
    }
    return written;
}

const uint8_t* ch2_CacheBytesAt(ChartCache_tag* cache, const ReadPosition_tag* pos) {
    return BytesAt(cache, pos);
}

const uint8_t* ch2_CacheLoadLineAt(ChartCache_tag* cache, const ReadPosition_tag* pos,
                                   uint32_t* startsInLine) {
    const uint32_t p = pos->offset;
    const uint32_t set = (p >> cache->lineShift) & cache->setMask;
    const uint32_t tag = static_cast<uint32_t>(static_cast<uint64_t>(p) >> cache->tagShift);
    const uint32_t line = LoadCacheLine(cache, pos->chartId, set, tag);
    const uint32_t into = p & cache->offsetMask;
    *startsInLine = cache->lineSize - into;
    return cache->lineStore + static_cast<size_t>(line) * cache->stride + into;
}

uint8_t read_byte(ChartCache_tag* cache, ReadPosition_tag* pos) {
    const uint8_t value = *BytesAt(cache, pos);
    pos->offset += 1;
    return value;
}

uint16_t read_word(ChartCache_tag* cache, ReadPosition_tag* pos) {
    const uint16_t value = UTL_get_le16(BytesAt(cache, pos));
    pos->offset += 2;
    return value;
}

uint32_t read_long(ChartCache_tag* cache, ReadPosition_tag* pos) {
    const uint32_t value = UTL_get_le32(BytesAt(cache, pos));
    pos->offset += 4;
    return value;
}

float read_float(ChartCache_tag* cache, ReadPosition_tag* pos) {
    const float value = DecodeFloat(BytesAt(cache, pos));
    pos->offset += 4;
    return value;
}

void read_block(ChartCache_tag* cache, ReadPosition_tag* pos, void* dst, unsigned length) {
    auto* out = static_cast<uint8_t*>(dst);
    // Copies line by line: the same bytes as one look-up per byte, without
    // repeating the look-up for every byte of a line.
    while (length > 0) {
        const uint32_t inLine = cache->lineSize - (pos->offset & cache->offsetMask);
        const uint32_t n = length < inLine ? length : inLine;
        std::memcpy(out, BytesAt(cache, pos), n);
        out += n;
        pos->offset += n;
        length -= n;
    }
}

uint8_t read_byte_from_file(ChartCache_tag* cache, ReadPosition_tag* pos) {
    return read_byte(cache, pos);
}

uint16_t read_word_from_file(ChartCache_tag* cache, ReadPosition_tag* pos) {
    return read_word(cache, pos);
}

uint32_t read_long_from_file(ChartCache_tag* cache, ReadPosition_tag* pos) {
    return read_long(cache, pos);
}

void read_block_from_file(ChartCache_tag* /*cache*/, ReadPosition_tag* /*pos*/, void* /*dst*/,
                          unsigned /*length*/) {}

int32_t read_byte_from_memory(const uint8_t** cursor) {
    const int32_t value = static_cast<int8_t>((*cursor)[0]);
    *cursor += 1;
    return value;
}

int32_t read_word_from_memory(const uint8_t** cursor) {
    const int32_t value = static_cast<int16_t>(UTL_get_le16(*cursor));
    *cursor += 2;
    return value;
}

int32_t read_long_from_memory(const uint8_t** cursor) {
    const int32_t value = static_cast<int32_t>(UTL_get_le32(*cursor));
    *cursor += 4;
    return value;
}

float read_float_from_memory(const uint8_t** cursor) {
    const float value = DecodeFloat(*cursor);
    *cursor += 4;
    return value;
}
