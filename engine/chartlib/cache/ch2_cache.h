#pragma once
// The process-wide read cache through which every chart, port-services and
// aerial-photo file of the chart library is read.
//
// Files are registered by name in a table of chart slots; the slot index is
// the chart id that every reading position carries. At most four files are
// open at a time (a ring of open chart ids). Bytes are served from a two-way
// set-associative cache of lines held in one caller-owned buffer; each line
// keeps 4 bytes of the next line of the file, so a 2- or 4-byte value that
// starts near the end of a line is read whole from that line.
//
// Locking: one non-recursive cache lock guards the slot table, the line table,
// the ring, the open files and every reading position in use. Every function
// of this header but init_cache, uninit_cache, the lock functions and the
// memory readers must be called with it held. The chart registry takes its
// own mutex before the cache lock.
//
// Read failures: a seek or read that fails while filling a line (a record
// offset past the end of a truncated file, a file that cannot be opened)
// throws the engine's generic exception (Orvane::OrvGenericException of
// eInternalIoError); nothing is printed. Every status-code function of the
// chart library runs its reading inside ch2_ReadBoundary, which turns that
// exception into the function's read-error status, so the exception never
// leaves the library through a status-code function. Inside a boundary the
// cache lock stays as the caller holds it. Outside any boundary (a caller
// that drives the cache readers itself) the failure releases the cache lock
// before throwing; a later unlock_all_cache by the same thread then does
// nothing, so a catch handler cannot release the lock twice.

#include <cstdint>

#include "engine/foundation/orv_generic_exception.h"

struct CacheInit_tag {
    void* buffer;         // caller-owned line store
    uint32_t bufferSize;  // bytes
    uint32_t lineSize;    // bytes, a power of two
};

// One registered file.
struct CacheSlot_tag {
    char name[256];  // NUL-terminated path, at most 255 characters
    uint32_t hash;   // 0 marks a free slot
    void* file;      // open file handle, null while closed
};

// One cache line; lines are numbered set * 2 + way.
struct CacheLineEntry_tag {
    uint32_t stamp;    // load clock when the line was filled
    uint16_t chartId;  // 0xFFFF: line empty
    uint32_t tag;      // file offset / (sets * line size)
    uint32_t valid;    // bytes of the line read from the file; the rest is zero
};

struct ChartCache_tag {
    uint8_t* buffer;
    uint32_t bufferSize;
    uint32_t lineSize;
    CacheSlot_tag* slots;
    uint32_t slotCapacity;
    CacheLineEntry_tag* lines;
    uint8_t* lineStore;   // == buffer
    uint16_t ring[4];     // chart ids of the open files, 0xFFFF empty
    uint32_t ringCursor;  // 0..3
    uint32_t sets;
    uint32_t stride;      // line size + 4
    uint32_t lineShift;   // log2(line size)
    uint32_t setMask;     // sets - 1
    uint32_t tagShift;    // log2(sets * line size)
    uint32_t offsetMask;  // line size - 1
    uint32_t ways;        // 2
    uint32_t loadClock;   // lines loaded so far (wraps)
    void* lock;           // the cache lock (engine mutex handle)
};

// A reading position: the first two fields of every record context.
struct ReadPosition_tag {
    uint32_t chartId;
    uint32_t offset;  // absolute byte offset of the next byte to read
};

inline constexpr uint16_t kCacheNoChart = 0xFFFF;
inline constexpr uint32_t kCacheWays = 2;            // lines per set
inline constexpr uint32_t kCacheNameCapacity = 256;  // bytes, NUL included
inline constexpr uint32_t kCacheInitialSlots = 128;

// 0 success; 1 when *cache is already set (nothing done); 3 when the buffer is
// null or empty, too small for one set of two lines, the line size is not a
// power of two, or memory runs out.
int init_cache(ChartCache_tag** cache, const CacheInit_tag* init);
// 2 without a context; otherwise closes every file, frees the tables, the
// context and the lock, sets *cache to null and returns 0. The buffer is the
// caller's.
int uninit_cache(ChartCache_tag** cache);

// The argument is not used: there is one lock.
void lock_all_cache(ChartCache_tag* cache);
// Releases the cache lock when the calling thread holds it; otherwise (for
// instance after a read failure has already released it) does nothing.
void unlock_all_cache();
// Whether the calling thread holds the cache lock: the lock is not
// re-entrant, so code that may run inside a locked walk asks before taking it.
bool cache_lock_held_by_this_thread();

// The chart id of `name`, registering it when needed; -1 for a null name, a
// name of 256 characters or more, or no memory for a larger slot table.
int add_chart(ChartCache_tag* cache, const char* name);
// The chart id of a registered name (letter case ignored), or -1.
int get_chart_id(ChartCache_tag* cache, const char* name);
// Unregisters a chart: closes its file, frees its slot and empties its lines.
// remove_chart returns the freed id or -1 when the name is not registered.
int remove_chart(ChartCache_tag* cache, const char* name);
int remove_chart_by_id(ChartCache_tag* cache, int chartId);

// A number that changes whenever a chart id may come to name another file's
// bytes (a chart removed, the open files closed, a cache made or freed), so
// that what was learnt from a chart's records can be kept until then.
uint32_t ch2_ChartSetEpoch();
// Closes the files of the ring and empties it; returns how many were closed.
int close_opened_charts(ChartCache_tag* cache);
// Writes the chart id of each ring position whose file is open into ids[i];
// the other elements stay as they were. Returns the number written.
int get_open_chartIds(ChartCache_tag* cache, int ids[4]);

// Cache readers: little-endian values at pos, which advances by their width.
// Byte and word values are unsigned; the long reader returns the 32-bit pattern.
uint8_t read_byte(ChartCache_tag* cache, ReadPosition_tag* pos);
uint16_t read_word(ChartCache_tag* cache, ReadPosition_tag* pos);
uint32_t read_long(ChartCache_tag* cache, ReadPosition_tag* pos);
float read_float(ChartCache_tag* cache, ReadPosition_tag* pos);
void read_block(ChartCache_tag* cache, ReadPosition_tag* pos, void* dst, unsigned length);
uint8_t read_byte_from_file(ChartCache_tag* cache, ReadPosition_tag* pos);
uint16_t read_word_from_file(ChartCache_tag* cache, ReadPosition_tag* pos);
uint32_t read_long_from_file(ChartCache_tag* cache, ReadPosition_tag* pos);
// Reads nothing and leaves pos unchanged.
void read_block_from_file(ChartCache_tag* cache, ReadPosition_tag* pos, void* dst, unsigned length);

// The bytes at pos from the line that holds them, loading it when needed;
// pos does not move. The 5 bytes from there are the file's (a line keeps 4
// bytes of the next one; past the end of the file they read as zeros), so a
// reader may decode a value of up to 5 bytes with the memory readers below
// and then advance pos by what it used: one look-up instead of one a byte.
const uint8_t* ch2_CacheBytesAt(ChartCache_tag* cache, const ReadPosition_tag* pos);

// The look-up of ch2_CacheLineAt when neither line of the set holds pos:
// loads the line (or finds it) and answers as ch2_CacheLineAt.
const uint8_t* ch2_CacheLoadLineAt(ChartCache_tag* cache, const ReadPosition_tag* pos,
                                   uint32_t* startsInLine);

// As ch2_CacheBytesAt, and *startsInLine receives how many positions from pos
// on (at least 1) still lie in that line: a value of up to 5 bytes that starts
// at any of them is whole there, so a reader can decode a run of values from
// one look-up, advancing pos by what it used before looking up the next line.
// Most look-ups find one of the set's two lines, so that test is inline here
// and only a miss makes a call.
inline const uint8_t* ch2_CacheLineAt(ChartCache_tag* cache, const ReadPosition_tag* pos,
                                      uint32_t* startsInLine) {
    const uint32_t p = pos->offset;
    const uint32_t set = (p >> cache->lineShift) & cache->setMask;
    const uint32_t tag = static_cast<uint32_t>(static_cast<uint64_t>(p) >> cache->tagShift);
    uint32_t line = set * kCacheWays;
    const CacheLineEntry_tag* ways = cache->lines + line;
    if (ways[0].chartId == pos->chartId && ways[0].tag == tag) {
        // held by the first way
    } else if (ways[1].chartId == pos->chartId && ways[1].tag == tag) {
        line += 1;
    } else {
        return ch2_CacheLoadLineAt(cache, pos, startsInLine);
    }
    const uint32_t into = p & cache->offsetMask;
    *startsInLine = cache->lineSize - into;
    return cache->lineStore + static_cast<uint64_t>(line) * cache->stride + into;
}

// Memory readers over a little-endian buffer; each advances the cursor.
// Byte and word are sign-extended; long is the plain 32-bit pattern.
int32_t read_byte_from_memory(const uint8_t** cursor);
int32_t read_word_from_memory(const uint8_t** cursor);
int32_t read_long_from_memory(const uint8_t** cursor);
// IEEE single precision decoded without relying on the host's float layout:
// exponent field 0 gives +0.0, an exponent more than 32 away from the bias
// gives the NaN pattern 0xFFFFFFFF.
float read_float_from_memory(const uint8_t** cursor);

// Marks the calling thread as inside a reader's boundary for its lifetime
// (boundaries nest); used by ch2_ReadBoundary.
// How many reader boundaries the calling thread is inside; only the scope
// below changes it. Inline with the thread's static block (initial-exec), as
// every reader call of a walk enters a boundary: a call out and back for
// each was a cost of its own.
[[gnu::tls_model("initial-exec")]] extern constinit thread_local int ch2_readBoundaryDepth;

class ChartReadBoundaryScope {
public:
    ChartReadBoundaryScope() { ++ch2_readBoundaryDepth; }
    ~ChartReadBoundaryScope() { --ch2_readBoundaryDepth; }
    ChartReadBoundaryScope(const ChartReadBoundaryScope&) = delete;
    ChartReadBoundaryScope& operator=(const ChartReadBoundaryScope&) = delete;
};

// Runs `body` (which returns the reader's status) and returns its result, or
// `readError` when a read of the cache failed inside it. The caller's hold on
// the cache lock is left as it was; locks taken by scope guards inside the
// body are released by the unwinding.
template <class Status, class Body>
Status ch2_ReadBoundary(Status readError, Body&& body) {
    ChartReadBoundaryScope scope;
    try {
        return body();
    } catch (const Orvane::OrvGenericException<Orvane::eInternalErrorType>&) {
        return readError;
    }
}

// Scope guard over the cache lock for C++ callers; safe after a read failure
// has released the lock (the release then does nothing).
class ChartCacheLock {
public:
    explicit ChartCacheLock(ChartCache_tag* cache) { lock_all_cache(cache); }
    ~ChartCacheLock() { unlock_all_cache(); }
    ChartCacheLock(const ChartCacheLock&) = delete;
    ChartCacheLock& operator=(const ChartCacheLock&) = delete;
};
