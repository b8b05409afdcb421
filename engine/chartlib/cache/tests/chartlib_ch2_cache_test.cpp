/*
 * Runs the chart read cache against small files in a temporary directory and checks the values it
 * returns as well as the set, line, ring and slot fields it leaves behind. The fixture owns the
 * line buffer and the context; a test first calls Init, then registers files, then takes the cache
 * lock and reads through positions built from a chart id and an offset. Small line sizes keep the
 * set and tag arithmetic easy to follow, and loadClock serves as a counter of line loads, so a hit
 * can be told from a miss. The failure tests add a second thread that probes whether the lock is
 * free.
 */
#include "engine/chartlib/cache/ch2_cache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/foundation/orv_generic_exception.h"
#include "engine/platform/thread/orv_mutex.h"
#include "tests/support/temp_dir.h"

namespace {

using IoException = Orvane::OrvGenericException<Orvane::eInternalErrorType>;

// Different seeds below 256 shift the whole sequence by a nonzero amount, so a byte served from
// the wrong file shows up at any offset.
std::vector<uint8_t> Pattern(size_t size, uint32_t seed) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) {
        // The i >> 8 term keeps the data from repeating every 256 bytes, since 131 * 256 is 0
        // modulo 256. Without it a line taken from an offset wrong by 256 would still compare
        // equal.
        bytes[i] = static_cast<uint8_t>((i * 131u + seed * 17u + (i >> 8)) & 0xFF);
    }
    return bytes;
}

// The stream is closed on return, so the bytes are in the file before the cache opens it.
void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Writes `bytes` at `offset` of a sparse file of `size` bytes.
void WriteSparse(const std::filesystem::path& path, uint64_t size, uint64_t offset,
                 const std::vector<uint8_t>& bytes) {
    { std::ofstream create(path, std::ios::binary | std::ios::trunc); }
    // Growing the file leaves zeros everywhere except where bytes are written afterwards, so
    // megabyte offsets can be tested without writing megabytes.
    std::filesystem::resize_file(path, size);
    // Opening with in as well as out keeps the size just set; out alone would truncate the file to
    // nothing.
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(static_cast<std::streamoff>(offset));
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// A cache over a caller-owned buffer; small line sizes make evictions easy
// to provoke with tiny files.
class CacheTest : public ::testing::Test {
protected:
    // The cache keeps a pointer into buffer_, so the vector must not be resized while cache_ is
    // set. With 160 bytes and 16-byte lines the stride is 20, a set takes 40 bytes, and four sets
    // result: the set is (offset / 16) % 4 and the tag is offset / 64.
    void Init(uint32_t bufferSize, uint32_t lineSize) {
        buffer_.assign(bufferSize, 0);
        const CacheInit_tag init{buffer_.data(), bufferSize, lineSize};
        ASSERT_EQ(init_cache(&cache_, &init), 0);
    }
    // Runs after the test body's lock guards are gone and before the members are destroyed, so the
    // mutex is no longer held and the buffer still exists when the context is freed.
    void TearDown() override {
        if (cache_ != nullptr) {
            EXPECT_EQ(uninit_cache(&cache_), 0);
        }
    }
    // Registers the full path but opens nothing; the file is opened by the first read that misses.
    // Ids are handed out from the lowest free slot, so the first file of a fresh cache gets 0.
    int Add(const std::string& name, const std::vector<uint8_t>& bytes) {
        WriteFile(dir_ / name, bytes);
        return add_chart(cache_, (dir_ / name).c_str());
    }
    // A failed registration (-1) becomes 0xFFFFFFFF here, which lies beyond any slot table, so
    // reading through it throws instead of reaching some other chart.
    ReadPosition_tag At(int chart, uint32_t offset) {
        return ReadPosition_tag{static_cast<uint32_t>(chart), offset};
    }

    testsupport::TempDir dir_;
    std::vector<uint8_t> buffer_;
    // Must start as null: init_cache returns 1 and does nothing when the pointer is already set.
    ChartCache_tag* cache_ = nullptr;
};

TEST_F(CacheTest, Init_RegistryBufferGives1024SetsAndEmptyTables) {
    // A set needs 2 * 4100 = 8200 bytes, so 0x808000 (8421376) bytes have room for 1026 sets,
    // rounded down to the power of two 1024. The tag shift is then 10 + 12 = 22, which means one
    // tag step is 4 MiB of file.
    Init(0x808000, 4096);
    EXPECT_EQ(cache_->sets, 1024u);
    EXPECT_EQ(cache_->stride, 4100u);
    EXPECT_EQ(cache_->lineShift, 12u);
    EXPECT_EQ(cache_->tagShift, 22u);
    EXPECT_EQ(cache_->setMask, 1023u);
    EXPECT_EQ(cache_->offsetMask, 4095u);
    EXPECT_EQ(cache_->slotCapacity, 128u);
    EXPECT_EQ(cache_->lineStore, buffer_.data());
    for (uint32_t i = 0; i < cache_->sets * 2; ++i) {
        ASSERT_EQ(cache_->lines[i].chartId, kCacheNoChart);
    }
    for (uint16_t id : cache_->ring) {
        EXPECT_EQ(id, kCacheNoChart);
    }
    ChartCache_tag* first = cache_;
    // These arguments would be accepted for a null pointer, so the result 1 comes from the
    // existing context alone, which has to stay in place.
    const CacheInit_tag again{buffer_.data(), 0x808000, 4096};
    EXPECT_EQ(init_cache(&cache_, &again), 1);
    EXPECT_EQ(cache_, first);
}

TEST(CacheInit, Init_RefusesMissingOrUnusableBuffers) {
    uint8_t small[64];
    struct Case {
        void* buffer;
        uint32_t size;
        uint32_t line;
    };
    // Each row breaks one condition of init_cache. For the third, a 32-byte line has a stride of
    // 36 and two of them need 72 bytes, more than the 64 available.
    const Case cases[] = {
        {nullptr, 4096, 16},
        {small, 0, 16},
        {small, sizeof small, 32} /* one set needs 72 bytes */,
        {small, sizeof small, 12} /* not a power of two */,
        {small, sizeof small, 0},
    };
    for (const Case& c : cases) {
        ChartCache_tag* cache = nullptr;
        const CacheInit_tag init{c.buffer, c.size, c.line};
        EXPECT_EQ(init_cache(&cache, &init), 3);
        // A refused call must leave the caller's pointer null, so that a later attempt is not
        // mistaken for a second initialisation.
        EXPECT_EQ(cache, nullptr);
    }
    ChartCache_tag* none = nullptr;
    EXPECT_EQ(uninit_cache(&none), 2);
}

TEST_F(CacheTest, Readers_ReturnLittleEndianValuesAndAdvance) {
    Init(160, 16);
    // Values packed without alignment: a byte at 0, a word at 1, a long at 3, a float at 7, then a
    // byte at 11 and a word at 12. The long at 14 shares its first two bytes with nothing before
    // it.
    const std::vector<uint8_t> bytes = {0x01, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0x00, 0x00,
                                        0x80, 0x3F, 0xFF, 0xFE, 0xFF, 0x9C, 0xFF, 0xFF, 0xFF};
    const int id = Add("values.qz3", bytes);
    ChartCacheLock lock(cache_);
    ReadPosition_tag pos = At(id, 0);
    EXPECT_EQ(read_byte(cache_, &pos), 0x01);
    EXPECT_EQ(read_word(cache_, &pos), 0x1234);
    EXPECT_EQ(read_long(cache_, &pos), 0x12345678u);
    EXPECT_EQ(read_float(cache_, &pos), 1.0f);
    EXPECT_EQ(pos.offset, 11u);
    EXPECT_EQ(read_byte_from_file(cache_, &pos), 0xFF);    // bytes are unsigned
    EXPECT_EQ(read_word_from_file(cache_, &pos), 0xFFFE);  // words too
    pos = At(id, 14);
    EXPECT_EQ(static_cast<int32_t>(read_long_from_file(cache_, &pos)), -100);
    EXPECT_EQ(pos.offset, 18u);
}

TEST_F(CacheTest, ThirdLineOfASet_ReplacesTheFirstLoadedEvenIfUsedLater) {
    Init(0x808000, 4096);
    // The distance between two offsets that share a set: 1024 sets * 4096 bytes. Offsets 0, 4 MiB
    // and 8 MiB all map to set 0, with tags 0, 1 and 2.
    const uint32_t fourMiB = 4u << 20;
    const std::string path = (dir_ / "big.qz3").string();
    WriteSparse(path, 3ull * fourMiB + 16, 0, {0xA0});
    {
        std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(fourMiB);
        out.put(static_cast<char>(0xA1));
        out.seekp(2 * fourMiB);
        out.put(static_cast<char>(0xA2));
    }
    const int id = add_chart(cache_, path.c_str());
    ChartCacheLock lock(cache_);
    ReadPosition_tag pos = At(id, 0);
    EXPECT_EQ(read_byte(cache_, &pos), 0xA0);
    pos = At(id, fourMiB);
    EXPECT_EQ(read_byte(cache_, &pos), 0xA1);
    EXPECT_EQ(cache_->lines[0].tag, 0u);  // same set 0, two ways
    EXPECT_EQ(cache_->lines[1].tag, 1u);
    pos = At(id, 0);
    EXPECT_EQ(read_byte(cache_, &pos), 0xA0);  // a hit: no refresh of its age
    // Still two loads, so the repeated read of offset 0 was a hit, and a hit does not touch the
    // stamp.
    EXPECT_EQ(cache_->loadClock, 2u);
    pos = At(id, 2 * fourMiB);
    EXPECT_EQ(read_byte(cache_, &pos), 0xA2);
    // The stamps were 0 and 1 with the clock at 2, giving ages 2 and 1, so way 0 is the victim.
    // Under a least-recently-used rule way 1 would have gone instead.
    EXPECT_EQ(cache_->lines[0].tag, 2u);  // first loaded, so replaced
    EXPECT_EQ(cache_->lines[1].tag, 1u);
}

TEST_F(CacheTest, ValueAtEndOfLine_IsReadFromTheLineExtraBytes) {
    Init(0x808000, 4096);
    std::vector<uint8_t> bytes = Pattern(8192, 1);
    bytes[4094] = 0x11;
    bytes[4095] = 0x22;
    bytes[4096] = 0x33;
    bytes[4097] = 0x44;
    const int id = Add("edge.qz3", bytes);
    ChartCacheLock lock(cache_);
    ReadPosition_tag pos = At(id, 4094);
    EXPECT_EQ(read_long(cache_, &pos), 0x44332211u);
    EXPECT_EQ(cache_->loadClock, 1u);  // the next line was not loaded
}

TEST_F(CacheTest, Registration_IgnoresCaseGrowsTableAndReusesFreedIds) {
    Init(160, 16);
    // None of these paths needs to exist, because registration does not touch the file system.
    EXPECT_EQ(add_chart(cache_, "/charts/A.qz3"), 0);
    EXPECT_EQ(add_chart(cache_, "/CHARTS/a.QZ3"), 0);
    EXPECT_EQ(get_chart_id(cache_, "/Charts/A.qz3"), 0);
    EXPECT_EQ(get_chart_id(cache_, "/charts/missing"), -1);
    // Takes slots 1 to 127, which fills the initial table of 128, so the next new name forces it
    // to double.
    for (int i = 1; i < 128; ++i) {
        ASSERT_EQ(add_chart(cache_, ("/charts/" + std::to_string(i)).c_str()), i);
    }
    EXPECT_EQ(add_chart(cache_, "/charts/129th"), 128);
    EXPECT_EQ(cache_->slotCapacity, 256u);
    EXPECT_EQ(get_chart_id(cache_, "/charts/A.qz3"), 0);  // ids survive the growth
    EXPECT_EQ(remove_chart_by_id(cache_, 5), 5);
    // The search takes the lowest free slot, so the freed id 5 is used before the free slots above
    // 128.
    EXPECT_EQ(add_chart(cache_, "/charts/next"), 5);
    EXPECT_EQ(remove_chart(cache_, "/charts/next"), 5);
    EXPECT_EQ(remove_chart(cache_, "/charts/next"), -1);
    // The three refused ids differ in kind: the reserved empty marker, one past the table's 256
    // slots, and a negative one that must be caught before it is converted to unsigned.
    EXPECT_EQ(remove_chart_by_id(cache_, 0xFFFF), -1);
    EXPECT_EQ(remove_chart_by_id(cache_, 100000), -1);
    EXPECT_EQ(remove_chart_by_id(cache_, -2), -1);
}

TEST_F(CacheTest, Registration_RefusesNamesThatDoNotFitASlot) {
    Init(160, 16);
    struct Case {
        size_t length;
        int expected;
    };
    // The slot holds 256 bytes with the terminator, so 255 characters is the longest name that
    // fits. A refused name must also be refused on look-up, rather than be cut and matched against
    // the stored one.
    const Case cases[] = {{255, 0}, {256, -1}, {300, -1}};
    for (const Case& c : cases) {
        const std::string name(c.length, 'n');
        EXPECT_EQ(add_chart(cache_, name.c_str()), c.expected) << c.length;
        EXPECT_EQ(get_chart_id(cache_, name.c_str()), c.expected) << c.length;
    }
    EXPECT_EQ(std::strlen(cache_->slots[0].name), 255u);
    EXPECT_EQ(cache_->slots[1].hash, 0u);  // a refused name takes no slot
    EXPECT_EQ(add_chart(cache_, nullptr), -1);
    EXPECT_EQ(add_chart(cache_, ""), -1);
    EXPECT_EQ(remove_chart(cache_, std::string(256, 'n').c_str()), -1);
}

TEST_F(CacheTest, FifthChart_ClosesTheFileAtTheRingCursorAndReopensLater) {
    Init(160, 16);
    std::vector<int> ids;
    for (int i = 0; i < 5; ++i) {
        ids.push_back(Add("c" + std::to_string(i), Pattern(64, static_cast<uint32_t>(i))));
    }
    ChartCacheLock lock(cache_);
    // One read per chart opens the files in ring positions 0 to 3 and brings the cursor back to 0.
    for (int i = 0; i < 4; ++i) {
        ReadPosition_tag pos = At(ids[i], 0);
        read_byte(cache_, &pos);
    }
    int open[4] = {-7, -7, -7, -7};
    EXPECT_EQ(get_open_chartIds(cache_, open), 4);
    EXPECT_EQ(open[0], ids[0]);
    // The fifth open lands on ring position 0, closes the file of chart 0 found there and moves
    // the cursor to 1.
    ReadPosition_tag pos = At(ids[4], 0);
    read_byte(cache_, &pos);
    EXPECT_EQ(cache_->slots[ids[0]].file, nullptr);
    EXPECT_NE(cache_->slots[ids[4]].file, nullptr);
    EXPECT_EQ(cache_->ring[0], ids[4]);
    // Chart 0's lines were evicted by now; reading it reopens its file.
    const std::vector<uint8_t> expected = Pattern(64, 0);
    // Offset 40 belongs to set 2, while the reads so far used offset 0 and set 0, so this one must
    // go to the file. Reopening takes ring position 1 and thereby closes chart 1.
    pos = At(ids[0], 40);
    EXPECT_EQ(read_byte(cache_, &pos), expected[40]);
    EXPECT_NE(cache_->slots[ids[0]].file, nullptr);
    EXPECT_EQ(cache_->slots[ids[1]].file, nullptr);

    EXPECT_EQ(close_opened_charts(cache_), 4);
    EXPECT_EQ(cache_->ringCursor, 0u);
    int none[4] = {-7, -7, -7, -7};
    EXPECT_EQ(get_open_chartIds(cache_, none), 0);
    // Elements for ring positions without an open file are left untouched, so callers must preset
    // the array to recognise them.
    EXPECT_EQ(none[2], -7);
    EXPECT_EQ(close_opened_charts(cache_), 0);
}

TEST_F(CacheTest, ChartSetEpoch_MovesOnWhenAnIdMayNameOtherBytes) {
    Init(160, 16);
    const int id = Add("first", std::vector<uint8_t>(32, 0x0A));
    // The counter is shared by the whole process and other caches have moved it too, so the test
    // compares against a saved value and never expects a particular number.
    uint32_t epoch = ch2_ChartSetEpoch();
    // Registering and reading another chart leave every id naming its file.
    const int other = Add("second", std::vector<uint8_t>(32, 0x0B));
    ChartCacheLock lock(cache_);
    ReadPosition_tag pos = At(other, 0);
    EXPECT_EQ(read_byte(cache_, &pos), 0x0B);
    EXPECT_EQ(ch2_ChartSetEpoch(), epoch);
    close_opened_charts(cache_);
    EXPECT_NE(ch2_ChartSetEpoch(), epoch);
    epoch = ch2_ChartSetEpoch();
    // The chart's file was already closed above; removal still moves the counter on, because the
    // id is now free for another name.
    remove_chart_by_id(cache_, id);
    EXPECT_NE(ch2_ChartSetEpoch(), epoch);
}

TEST_F(CacheTest, RemovedChart_LeavesNoLineThatCanBeHitAgain) {
    Init(160, 16);
    const int id = Add("old", std::vector<uint8_t>(32, 0x0A));
    {
        // The inner scope gives the lock back before it is taken again further down; the lock is
        // not re-entrant, so one guard may not overlap the other on this thread.
        ChartCacheLock lock(cache_);
        ReadPosition_tag pos = At(id, 0);
        EXPECT_EQ(read_byte(cache_, &pos), 0x0A);
    }
    EXPECT_EQ(remove_chart_by_id(cache_, id), id);
    for (uint32_t i = 0; i < cache_->sets * 2; ++i) {
        EXPECT_NE(cache_->lines[i].chartId, id);
    }
    const int reused = Add("new", std::vector<uint8_t>(32, 0x0B));
    // The rest proves something only if the id is really reused: the same id and offset would then
    // hit a leftover line and return 0x0A.
    ASSERT_EQ(reused, id);
    ChartCacheLock lock(cache_);
    ReadPosition_tag pos = At(reused, 0);
    EXPECT_EQ(read_byte(cache_, &pos), 0x0B);
}

TEST_F(CacheTest, ReadBlock_CopiesAcrossLinesAndTheFileStubReadsNothing) {
    Init(160, 16);
    const std::vector<uint8_t> bytes = Pattern(200, 3);
    const int id = Add("block", bytes);
    ChartCacheLock lock(cache_);
    std::vector<uint8_t> out(150, 0);
    ReadPosition_tag pos = At(id, 13);
    read_block(cache_, &pos, out.data(), 150);
    EXPECT_EQ(pos.offset, 163u);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), bytes.begin() + 13));
    std::vector<uint8_t> untouched(8, 0x5A);
    read_block_from_file(cache_, &pos, untouched.data(), 8);
    EXPECT_EQ(pos.offset, 163u);
    EXPECT_EQ(untouched[0], 0x5A);
    // A zero length does no look-up at all, so it neither loads a line nor can fail.
    read_block(cache_, &pos, out.data(), 0);
    EXPECT_EQ(pos.offset, 163u);
}

TEST_F(CacheTest, ShortLastLine_ReadsZerosPastTheEndNotStaleBytes) {
    // With a single set the index is always 0 and the tag is offset / 16, so the two reads of the
    // first file fill the entire cache.
    Init(40, 16);  // one set of two lines
    const int a = Add("a", std::vector<uint8_t>(64, 0xAA));
    const int b = Add("b", std::vector<uint8_t>(18, 0x11));
    ChartCacheLock lock(cache_);
    ReadPosition_tag pos = At(a, 0);
    read_byte(cache_, &pos);
    pos = At(a, 16);
    read_byte(cache_, &pos);  // both lines now hold 0xAA
    pos = At(b, 16);
    // The file has 18 bytes, so the line at 16 gets two from it and the other 18 of its stride are
    // cleared. Without the clearing the upper half of the value would be 0xAAAA from the line
    // replaced.
    EXPECT_EQ(read_long(cache_, &pos), 0x00001111u);
    EXPECT_EQ(cache_->lines[0].valid, 2u);
}

// A failure while filling a line releases the cache lock before throwing;
// the caller's own unlock afterwards must not release it a second time.
class CacheFailureTest : public CacheTest {
protected:
    // Whether another thread finds the cache lock free right now. Every call
    // site knows the state it expects, so one attempt without waiting is
    // enough (no timing involved).
    bool LockIsFree() {
        // The attempt has to come from another thread, since the calling thread may itself be the
        // holder. It uses the mutex directly, so the record of which lock a thread holds is not
        // disturbed.
        auto result = std::async(std::launch::async, [this] {
            if (orv_mutex_trylock(cache_->lock, 0) == 0) {
                return false;
            }
            orv_mutex_unlock(cache_->lock);
            return true;
        });
        return result.get();
    }
};

TEST_F(CacheFailureTest, MissingFile_ThrowsSeekErrorWithTheLockReleasedOnce) {
    Init(160, 16);
    const std::filesystem::path missing = dir_ / "missing.qz3";
    // Registering a file that does not exist succeeds; the failure appears at the first read.
    const int id = add_chart(cache_, missing.c_str());
    lock_all_cache(cache_);
    ReadPosition_tag pos = At(id, 0);
    testing::internal::CaptureStderr();
    try {
        read_byte(cache_, &pos);
        ADD_FAILURE() << "no exception";
    } catch (const IoException& e) {
        EXPECT_EQ(e.GetError(), Orvane::eInternalIoError);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // the library prints nothing
    EXPECT_TRUE(LockIsFree());

    // Another thread takes the lock; this thread's late unlock (what a catch
    // handler would do) must leave that thread's hold alone.
    std::promise<void> holding;
    std::promise<void> release;
    std::thread holder([&] {
        lock_all_cache(cache_);
        holding.set_value();
        release.get_future().wait();
        unlock_all_cache();
    });
    // Waits until the other thread really holds the lock; otherwise the unlocks below could run
    // before there is a hold to protect.
    holding.get_future().wait();
    // The failed read cleared this thread's record of the lock, so both calls find nothing to
    // release, however often they are repeated.
    unlock_all_cache();
    unlock_all_cache();
    EXPECT_FALSE(LockIsFree());
    release.set_value();
    holder.join();
    EXPECT_TRUE(LockIsFree());

    // The next access tries to open the file again.
    WriteFile(missing, {0x42});
    // The failed open left a null handle in the slot, which makes the next miss open the file
    // again; no new registration is needed.
    ChartCacheLock lock(cache_);
    pos = At(id, 0);
    EXPECT_EQ(read_byte(cache_, &pos), 0x42);
}

TEST_F(CacheFailureTest, ReadFailures_ThrowForLinesPastTheEndAndUnreachableOffsets) {
    Init(160, 16);
    const int id = Add("short", std::vector<uint8_t>(20, 1));
    struct Case {
        uint32_t chart;
        uint32_t offset;
        const char* what;
    };
    // Offset 64 can be sought but yields no bytes from a 20-byte file, while 0x80000000 is one
    // more than the largest signed 32-bit offset. Id 77 is within the table but its slot is free.
    // Id 0x10000 cut to 16 bits would be 0, the id of the real chart, so it must be checked at
    // full width.
    const Case cases[] = {
        {static_cast<uint32_t>(id), 64, "read"},           // a line beyond the end
        {static_cast<uint32_t>(id), 0x80000000u, "seek"},  // beyond the file layer's seek range
        {77, 0, "no chart"},                               // an id that names no chart
        {0x10000, 0, "no chart"},
    };
    for (const Case& c : cases) {
        lock_all_cache(cache_);
        ReadPosition_tag pos{c.chart, c.offset};
        testing::internal::CaptureStderr();
        EXPECT_THROW(read_word(cache_, &pos), IoException);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.what;
        unlock_all_cache();  // a no-op: already released
        EXPECT_TRUE(LockIsFree());
    }
    // The line entry is written only after bytes have arrived, so a failed load must not leave an
    // entry under the requested id.
    for (uint32_t i = 0; i < cache_->sets * 2; ++i) {
        EXPECT_NE(cache_->lines[i].chartId, 77);
    }
}

// Inside a reader's boundary the failure becomes the reader's status and the
// caller keeps its hold on the lock, also across nested boundaries.
TEST_F(CacheFailureTest, ReadBoundary_ReturnsTheReadErrorAndKeepsTheCallersLock) {
    Init(160, 16);
    const int id = Add("short", std::vector<uint8_t>(20, 1));
    lock_all_cache(cache_);
    testing::internal::CaptureStderr();
    const uint32_t status = ch2_ReadBoundary(7u, [&] {
        // The inner boundary swallows the exception and yields 9; the outer body carries on and
        // adds the byte 1 read at offset 0, which gives 10 instead of the outer error 7.
        const uint32_t inner = ch2_ReadBoundary(9u, [&] {
            ReadPosition_tag pos{static_cast<uint32_t>(id), 64};
            return static_cast<uint32_t>(read_word(cache_, &pos));
        });
        ReadPosition_tag pos{static_cast<uint32_t>(id), 0};
        return inner + read_byte(cache_, &pos);
    });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(status, 10u);  // the inner read error plus the byte read after it
    EXPECT_FALSE(LockIsFree());
    EXPECT_EQ(ch2_ReadBoundary(5,
                               [&] {
                                   ReadPosition_tag pos{77, 0};
                                   return static_cast<int>(read_byte(cache_, &pos));
                               }),
              5);
    EXPECT_FALSE(LockIsFree());
    unlock_all_cache();
    EXPECT_TRUE(LockIsFree());
    // Outside every boundary the old contract holds again.
    lock_all_cache(cache_);
    ReadPosition_tag pos{static_cast<uint32_t>(id), 64};
    // The depth is back to 0 although earlier boundaries were left through an exception, so this
    // failure releases the lock and reaches the caller.
    EXPECT_THROW(read_word(cache_, &pos), IoException);
    EXPECT_TRUE(LockIsFree());
}

TEST_F(CacheTest, OffsetsBeyondOneGiB_HitTheirLinesWithTheWideTag) {
    Init(160, 16);
    // With four sets of 16-byte lines the tag is 2^30 / 64 = 2^24, whose low 16 bits are zero. A
    // tag stored in 16 bits would never match again, and the second read would load the line anew,
    // making the clock 2.
    const uint64_t at = (1ull << 30) + 8;
    const std::string path = (dir_ / "far").string();
    WriteSparse(path, at + 16, at, {0x78, 0x56, 0x34, 0x12});
    const int id = add_chart(cache_, path.c_str());
    ChartCacheLock lock(cache_);
    ReadPosition_tag pos = At(id, static_cast<uint32_t>(at));
    EXPECT_EQ(read_long(cache_, &pos), 0x12345678u);
    pos = At(id, static_cast<uint32_t>(at));
    EXPECT_EQ(read_long(cache_, &pos), 0x12345678u);
    EXPECT_EQ(cache_->loadClock, 1u);
}

TEST(CacheMemoryReaders, DecodeSignedValuesAndFloatsWithoutHostLayout) {
    struct Case {
        uint8_t bytes[4];
        float expected;
        bool nanPattern;
    };
    // Bytes are in file order, lowest first. For -2.5 the exponent field is 128 and the fraction
    // 0.25, so 1.25 * 2 with the sign applied; for 0.15625 the field is 124, so 1.25 / 8. Field
    // 159 is exactly 32 from the bias and still decoded, while 200 and 255 are too far away.
    const Case floats[] = {
        {{0x00, 0x00, 0x80, 0x3F}, 1.0f, false},
        {{0x00, 0x00, 0x00, 0x00}, 0.0f, false},
        {{0x01, 0x00, 0x00, 0x80}, 0.0f, false},  // exponent 0: +0.0
        {{0x00, 0x00, 0x20, 0xC0}, -2.5f, false},
        {{0x00, 0x00, 0x20, 0x3E}, 0.15625f, false},
        {{0x00, 0x00, 0x00, 0x64}, 0.0f, true},            // exponent field 200
        {{0x00, 0x00, 0x80, 0x7F}, 0.0f, true},            // infinity's exponent
        {{0x00, 0x00, 0x80, 0x4F}, 4294967296.0f, false},  // 2^32, the widest power
    };
    for (const Case& c : floats) {
        const uint8_t* cursor = c.bytes;
        const float v = read_float_from_memory(&cursor);
        EXPECT_EQ(cursor, c.bytes + 4);
        if (c.nanPattern) {
            uint32_t bits = 0;
            // A NaN compares unequal even to itself, so the bit pattern is compared.
            std::memcpy(&bits, &v, sizeof bits);
            EXPECT_EQ(bits, 0xFFFFFFFFu);
        } else {
            EXPECT_EQ(v, c.expected);
            // -0.0 equals 0.0 in the comparison above, so the sign has to be tested separately.
            EXPECT_FALSE(std::signbit(v) && v == 0.0f);
        }
    }
    // Read in sequence as a long, a byte, a word and a byte, 4 + 1 + 2 + 1 = 8 bytes, so the
    // cursor must finish exactly at the end.
    const uint8_t data[] = {0x9C, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x7F};
    const uint8_t* cursor = data;
    EXPECT_EQ(read_long_from_memory(&cursor), -100);
    EXPECT_EQ(read_byte_from_memory(&cursor), -1);
    EXPECT_EQ(read_word_from_memory(&cursor), -2);
    EXPECT_EQ(read_byte_from_memory(&cursor), 0x7F);
    EXPECT_EQ(cursor, data + sizeof data);
}

TEST_F(CacheTest, SeveralReaders_UnderTheCacheLockSeeTheirFilesBytes) {
    // Ten sets would fit, rounded down to eight, so 16 lines serve six files of 38 lines each.
    Init(400, 16);             // few lines: the threads evict each other's lines
    constexpr int kFiles = 6;  // more files than the ring keeps open
    std::vector<std::vector<uint8_t>> contents;
    std::vector<int> ids;
    for (int f = 0; f < kFiles; ++f) {
        contents.push_back(Pattern(600, static_cast<uint32_t>(f + 10)));
        ids.push_back(Add("mt" + std::to_string(f), contents.back()));
    }
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            // Seeding with the thread number gives each thread its own repeatable sequence; only
            // the interleaving varies between runs.
            std::mt19937 rng(static_cast<unsigned>(t));
            for (int i = 0; i < 300; ++i) {
                const int f = static_cast<int>(rng() % kFiles);
                // The largest offset is 595, so the four bytes compared stay inside the 600 of the
                // file.
                const uint32_t offset = rng() % 596;
                // Taken anew for each read and held until the comparison is done, so the threads
                // can alternate between any two reads and replace each other's lines and open
                // files.
                ChartCacheLock lock(cache_);
                ReadPosition_tag pos{static_cast<uint32_t>(ids[f]), offset};
                const uint32_t v = read_long(cache_, &pos);
                const uint8_t* e = contents[f].data() + offset;
                if (v !=
                    (e[0] | (e[1] << 8) | (e[2] << 16) | (static_cast<uint32_t>(e[3]) << 24))) {
                    ++mismatches;
                }
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
