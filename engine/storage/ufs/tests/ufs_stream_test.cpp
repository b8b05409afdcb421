// Buffered streams: opening modes, reading and writing through the window
// with its dirty map, byte and line input, formatted output, seeking,
// truncation, buffering modes, failures kept in the stream and power-down.

#include "engine/storage/ufs/ufs_stream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/storage/ufs/tests/ufs_vfs_test_support.h"

namespace {

// Drives buffered streams over a real file tree and checks the outcome twice: through the stream's
// own answers and fields, and through the file as read_file and size_of see it from outside. The
// gap between the two views shows whether bytes still wait in the window or have reached the file.
// The stream layer is powered up after the base fixture and down before it, because powering down
// still flushes open streams through their descriptors. Most tests follow one path: open, move
// bytes or the position, inspect the stream, close, then compare the file.
class UfsStream : public ufs_vfs_test::UfsFixture {
protected:
    // The base fixture must come first, since data_dir() and the file system beneath the streams
    // come from it. The folder "s" is made directly on the host side, so the tests can use
    // "/s/..." paths without calling UFS_mkdir.
    void SetUp() override {
        UfsFixture::SetUp();
        ufs_stdio_pwrp();
        ufs_stdio_init();
        // Work one folder below the root.
        std::filesystem::create_directories(data_dir() / "s");
    }
    // Reverse order of SetUp: a stream that a test left open is flushed and freed here while the
    // file system can still take its bytes.
    void TearDown() override {
        ufs_stdio_pwrdn();
        UfsFixture::TearDown();
    }

    // The letter depends on the offset, so content that is shifted, repeated or dropped shows up
    // in a comparison unless the error is a multiple of 26 bytes. Offset 27, for example, holds
    // 'b'.
    static std::string pattern(size_t length) {
        std::string text(length, '\0');
        for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>('a' + i % 26);
        return text;
    }
};

TEST_F(UfsStream, Fopen_ModeChoosesAccess) {
    ASSERT_EQ(write_file("/s/f", "old"), 0);
    EXPECT_EQ(UFS_fopen("/s/missing", "r"), nullptr);
    // An unknown mode letter, an empty mode and a null mode all yield a null stream, although the
    // file exists.
    EXPECT_EQ(UFS_fopen("/s/f", "x"), nullptr);
    EXPECT_EQ(UFS_fopen("/s/f", ""), nullptr);
    EXPECT_EQ(UFS_fopen("/s/f", nullptr), nullptr);

    UFS_stream_struct* s = UFS_fopen("/s/f", "rb");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->flags & (UFS_STREAM_READ | UFS_STREAM_WRITE), UFS_STREAM_READ);
    EXPECT_EQ(s->buffer_size, 8192);
    // The dirty map is carved out of the buffer itself, with one bit per data byte. Of 8192 bytes,
    // 911 are map and 7281 are data: 7281 / 8 rounds up to 911.
    EXPECT_EQ(s->map_size, 911);
    // The refusal is kept in the stream: the count is 0, and the reason must be asked for with
    // UFS_lasterr. Such an access error leaves nothing pending, so the close below still succeeds.
    EXPECT_EQ(UFS_fwrite("x", 1, 1, s), 0u);
    EXPECT_EQ(UFS_lasterr(s), UFS_ERR_ACCESS_DENIED);
    EXPECT_EQ(UFS_ferror(s), 1);
    EXPECT_EQ(UFS_fclose(s), 0);

    s = UFS_fopen("/s/f", "w");
    ASSERT_NE(s, nullptr);
    char byte;
    EXPECT_EQ(UFS_fread(&byte, 1, 1, s), 0u);  // truncated: at the end at once
    EXPECT_EQ(UFS_fclose(s), 0);
    EXPECT_EQ(read_file("/s/f"), "");

    // Append mode creates a missing file, and the "+" adds reading to it. With no write made, the
    // new file stays at length 0.
    s = UFS_fopen("/s/new", "a+");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->flags & (UFS_STREAM_READ | UFS_STREAM_WRITE | UFS_STREAM_APPEND),
              UFS_STREAM_READ | UFS_STREAM_WRITE | UFS_STREAM_APPEND);
    EXPECT_GE(UFS_fileno(s), 0);
    EXPECT_EQ(UFS_fclose(s), 0);
    EXPECT_EQ(size_of("/s/new"), 0u);
}

TEST_F(UfsStream, WriteThenRead_RoundTripsAcrossWindowsAndElementSizes) {
    const std::string content = pattern(30000);
    UFS_stream_struct* s = UFS_fopen("/s/data", "w+");
    ASSERT_NE(s, nullptr);
    // Small pieces go through the buffer, the large one past it.
    size_t at = 0;
    // These pieces add up to 14111 bytes, which leaves 15889 for the last write. Up to the 5000
    // piece 5108 bytes have gathered, still within the 7281 of the data area, while 9000 and 15889
    // are larger than it. The test thus mixes both ways of writing and checks that their order in
    // the file is kept.
    for (size_t piece : {1, 7, 100, 5000, 9000, 3}) {
        EXPECT_EQ(UFS_fwrite(content.data() + at, 1, piece, s), piece);
        at += piece;
    }
    EXPECT_EQ(UFS_fwrite(content.data() + at, 1, content.size() - at, s), content.size() - at);
    EXPECT_EQ(UFS_ftell(s), 30000);

    UFS_rewind(s);
    std::string back(content.size(), '\0');
    // Elements of 6 bytes: 5000 of them, read 7 elements at a time.
    size_t got = 0;
    // 5000 is not a multiple of 7: after 714 full calls 4998 elements are in, and the last call
    // asks for 7 but gets 2. A short count is therefore normal at the end, and the break keeps a
    // failing read from looping forever.
    while (got < 5000) {
        const size_t n = UFS_fread(&back[got * 6], 6, 7, s);
        if (n == 0) break;
        got += n;
    }
    EXPECT_EQ(got, 5000u);
    EXPECT_EQ(back, content);
    char extra;
    // The end is flagged by a read that finds nothing more, so this extra byte is asked for before
    // UFS_feof is checked.
    EXPECT_EQ(UFS_fread(&extra, 1, 1, s), 0u);
    EXPECT_EQ(UFS_feof(s), 1);
    EXPECT_EQ(UFS_fclose(s), 0);
    EXPECT_EQ(read_file("/s/data"), content);
}

TEST_F(UfsStream, Update_WritesOnlyTheChangedBytes) {
    const std::string original = pattern(5000);
    ASSERT_EQ(write_file("/s/upd", original), 0);
    UFS_stream_struct* s = UFS_fopen("/s/upd", "r+");
    ASSERT_NE(s, nullptr);
    char first[4];
    ASSERT_EQ(UFS_fread(first, 1, 4, s), 4u);  // the whole file is now in the window

    // Another writer changes byte 0 behind the stream's back; a flush that
    // rewrote its whole window would undo that.
    const int32_t other = UFS_open("/s/upd", UFS_O_WRITE | UFS_O_NOLOCK);
    ASSERT_GE(other, 0);
    ASSERT_EQ(UFS_pwrite(other, "#", 1, 0), 1);
    ASSERT_EQ(UFS_close(other), 0);

    ASSERT_EQ(UFS_fseek(s, 100, UFS_FSEEK_SET), 0);
    ASSERT_EQ(UFS_fwrite("0123456789", 1, 10, s), 10u);
    ASSERT_EQ(UFS_fclose(s), 0);

    // Both changes must survive: '#' from the other descriptor at offset 0 and the stream's ten
    // digits at offsets 100 to 109. The stream's window still held the old 'a' for offset 0, but
    // that byte was not marked dirty.
    std::string expected = original;
    expected[0] = '#';
    expected.replace(100, 10, "0123456789");
    EXPECT_EQ(read_file("/s/upd"), expected);
}

TEST_F(UfsStream, Read_NeverReturnsBytesPastTheEndAfterAWrite) {
    UFS_stream_struct* s = UFS_fopen("/s/short", "w+");
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(UFS_fwrite("0123456789", 1, 10, s), 10u);
    // Going back to the start turns the stream from writing to reading without a flush by the
    // caller, so the read must see bytes that were only just written.
    ASSERT_EQ(UFS_fseek(s, 0, UFS_FSEEK_SET), 0);
    char back[100];
    // The data area has room for 7281 bytes but only 10 belong to the file. The count has to come
    // from the file's length and not from the size of the window.
    EXPECT_EQ(UFS_fread(back, 1, sizeof(back), s), 10u);
    EXPECT_EQ(std::string(back, 10), "0123456789");
    EXPECT_EQ(UFS_feof(s), 1);
    EXPECT_EQ(UFS_fclose(s), 0);
}

TEST_F(UfsStream, Fgetc_TellsByteFFFromTheEnd) {
    ASSERT_EQ(write_file("/s/bytes", std::string("\x41\xFF\x42\x0A", 4)), 0);
    UFS_stream_struct* s = UFS_fopen("/s/bytes", "r");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(UFS_fgetc(s), 0x41);
    // A byte is returned as a value from 0 to 255 and the end as -1. If the byte passed through a
    // signed char, 0xFF would become -1 and the file would seem to end after one byte.
    EXPECT_EQ(UFS_fgetc(s), 0xFF);
    EXPECT_EQ(UFS_feof(s), 0);
    EXPECT_EQ(UFS_fgetc(s), 0x42);
    EXPECT_EQ(UFS_fgetc(s), 0x0A);
    EXPECT_EQ(UFS_fgetc(s), -1);
    EXPECT_EQ(UFS_feof(s), 1);

    // A line with the byte 0xFF in it is read whole.
    UFS_rewind(s);
    char line[16];
    ASSERT_EQ(UFS_fgets(line, sizeof(line), s), line);
    EXPECT_EQ(std::string(line), std::string("\x41\xFF\x42\x0A", 4));
    EXPECT_EQ(UFS_fclose(s), 0);
}

TEST_F(UfsStream, Fgets_SplitsLinesAndHonoursTheSize) {
    ASSERT_EQ(write_file("/s/lines", "one\ntwo words\nlast"), 0);
    UFS_stream_struct* s = UFS_fopen("/s/lines", "r");
    ASSERT_NE(s, nullptr);
    char buffer[8];
    memset(buffer, 'z', sizeof(buffer));
    // Size 0 leaves no room even for the terminator, so the buffer must stay untouched. Size 1 has
    // room for the terminator alone: it is stored, but the answer is still null because no text
    // was read.
    EXPECT_EQ(UFS_fgets(buffer, 0, s), nullptr);
    EXPECT_EQ(buffer[0], 'z');  // nothing stored
    EXPECT_EQ(UFS_fgets(buffer, 1, s), nullptr);
    EXPECT_EQ(buffer[0], '\0');

    struct Expect {
        const char* text;
    };
    // With 8 bytes a call returns at most 7 characters and the terminator. "two words\n" is
    // therefore split into "two wor" and "ds\n", and the last line comes back without a feed
    // because the file has none.
    const Expect kLines[] = {{"one\n"}, {"two wor"}, {"ds\n"}, {"last"}};
    for (const Expect& want : kLines) {
        ASSERT_EQ(UFS_fgets(buffer, sizeof(buffer), s), buffer);
        EXPECT_STREQ(buffer, want.text);
    }
    EXPECT_EQ(UFS_fgets(buffer, sizeof(buffer), s), nullptr);
    EXPECT_EQ(UFS_feof(s), 1);
    EXPECT_EQ(UFS_fclose(s), 0);
}

TEST_F(UfsStream, EndOfFile_BlocksWritesUntilCleared) {
    ASSERT_EQ(write_file("/s/eof", "ab"), 0);
    struct Case {
        void (*clear)(UFS_stream_struct*);
        uint64_t size_after;  // the byte goes where the position is
    };
    // All three ways lift the end mark, but they leave different positions. After UFS_clearerr the
    // position is still 2, so the new byte extends "ab" to 3 bytes; after UFS_rewind it overwrites
    // the 'a' and the length stays 2; seeking to the end extends it again.
    const Case kCases[] = {
        {[](UFS_stream_struct* s) { UFS_clearerr(s); }, 3},
        {[](UFS_stream_struct* s) { UFS_rewind(s); }, 2},
        {[](UFS_stream_struct* s) { EXPECT_EQ(UFS_fseek(s, 0, UFS_FSEEK_END), 0); }, 3},
    };
    for (const Case& c : kCases) {
        ASSERT_EQ(write_file("/s/eof", "ab"), 0);
        UFS_stream_struct* s = UFS_fopen("/s/eof", "r+");
        ASSERT_NE(s, nullptr);
        char buffer[8];
        // Asking for 8 bytes of a 2-byte file returns both bytes and sets the end mark in the same
        // call. Both ways of writing are then refused until the mark is lifted.
        EXPECT_EQ(UFS_fread(buffer, 1, sizeof(buffer), s), 2u);
        EXPECT_EQ(UFS_feof(s), 1);
        EXPECT_EQ(UFS_fwrite("X", 1, 1, s), 0u);
        EXPECT_EQ(UFS_fputc('X', s), -1);
        c.clear(s);
        EXPECT_EQ(UFS_feof(s), 0);
        EXPECT_EQ(UFS_fputc('c', s), 0);
        EXPECT_EQ(UFS_fclose(s), 0);
        EXPECT_EQ(size_of("/s/eof"), c.size_after);
        // The refused 'X' must not have been left in the window, where the flush at the close
        // would have carried it into the file.
        EXPECT_EQ(read_file("/s/eof").find('X'), std::string::npos);
    }
}

TEST_F(UfsStream, Append_WritesAtTheEndEvenAfterSeeking) {
    ASSERT_EQ(write_file("/s/log", "start\n"), 0);
    UFS_stream_struct* s = UFS_fopen("/s/log", "a");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(UFS_ftell(s), 6);
    EXPECT_EQ(UFS_fputs("one\n", s), 0);
    // In append mode the seek does not decide where the next write lands: "two" has to follow
    // "one" and must not overwrite "start".
    ASSERT_EQ(UFS_fseek(s, 0, UFS_FSEEK_SET), 0);
    EXPECT_EQ(UFS_fputs("two\n", s), 0);
    EXPECT_EQ(UFS_fclose(s), 0);
    EXPECT_EQ(read_file("/s/log"), "start\none\ntwo\n");
}

TEST_F(UfsStream, Fseek_ComputesFromEachOriginAndRefusesOthers) {
    ASSERT_EQ(write_file("/s/seek", pattern(100)), 0);
    UFS_stream_struct* s = UFS_fopen("/s/seek", "r");
    ASSERT_NE(s, nullptr);
    struct Case {
        int64_t offset;
        int32_t origin;
        int64_t position;
    };
    // The cases run on one stream, so those relative to the current position build on the one
    // before: 10, then 10 + 5 = 15, then 15 - 20, which is held at 0. Positions before the start
    // are clamped and not refused, while 100 + 50 = 150 past the end is accepted.
    const Case kCases[] = {
        {10, UFS_FSEEK_SET, 10}, {5, UFS_FSEEK_CUR, 15},   {-20, UFS_FSEEK_CUR, 0},
        {-1, UFS_FSEEK_END, 99}, {50, UFS_FSEEK_END, 150}, {-500, UFS_FSEEK_SET, 0},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(UFS_fseek(s, c.offset, c.origin), 0);
        EXPECT_EQ(UFS_ftell(s), c.position) << c.offset << " from " << c.origin;
    }
    ASSERT_EQ(UFS_fseek(s, 99, UFS_FSEEK_SET), 0);
    EXPECT_EQ(UFS_fgetc(s), 'a' + 99 % 26);

    // Origin 3 is none of the three known ones. The seek fails, and the position stays at 100,
    // where the read of the last byte left it.
    EXPECT_EQ(UFS_fseek(s, 1, 3), -1);
    EXPECT_EQ(UFS_lasterr(s), UFS_ERR_INTERNAL);
    EXPECT_EQ(UFS_ferror(s), 1);
    EXPECT_EQ(UFS_ftell(s), 100);
    EXPECT_EQ(UFS_fclose(s), 0);
}

TEST_F(UfsStream, Fprintf_WritesTheTextOrFailsWhole) {
    UFS_stream_struct* s = UFS_fopen("/s/print", "w");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(UFS_fprintf(s, "%s=%d;", "depth", 42), 9);
    // 4095 characters and the terminator fill 4096 bytes, which is the longest text that still
    // goes through.
    const std::string fits(4095, 'f');
    EXPECT_EQ(UFS_fprintf(s, "%s", fits.c_str()), 4095);

    // One byte more than the shared buffer holds: nothing is written, and
    // the failure is not reported as success.
    const std::string too_long(4096, 'L');
    EXPECT_EQ(UFS_fprintf(s, "%s", too_long.c_str()), -1);
    EXPECT_EQ(UFS_lasterr(s), UFS_ERR_NO_RESOURCES);
    EXPECT_EQ(UFS_ferror(s), 1);
    EXPECT_EQ(UFS_fclose(s), 0);
    EXPECT_EQ(read_file("/s/print"), "depth=42;" + fits);
}

TEST_F(UfsStream, Ftrunc_FlushesAndSetsTheLength) {
    UFS_stream_struct* s = UFS_fopen("/s/trunc", "w+");
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(UFS_fputs("0123456789", s), 0);
    // The ten digits may still wait in the window. They must be flushed or cut before the length
    // is set, or a later flush would bring back bytes 4 to 9.
    EXPECT_EQ(UFS_ftrunc(s, 4), 0);
    EXPECT_EQ(size_of("/s/trunc"), 4u);
    EXPECT_EQ(s->file_size, 4);
    EXPECT_EQ(UFS_fseek(s, 0, UFS_FSEEK_SET), 0);
    char back[16];
    EXPECT_EQ(UFS_fread(back, 1, sizeof(back), s), 4u);
    EXPECT_EQ(std::string(back, 4), "0123");

    // Lengthening works too, and the two new bytes read as zero. The expected string is given its
    // length of 6 so that these zeros count.
    EXPECT_EQ(UFS_ftrunc(s, 6), 0);
    EXPECT_EQ(UFS_fclose(s), 0);
    EXPECT_EQ(read_file("/s/trunc"), std::string("0123\0\0", 6));
}

TEST_F(UfsStream, Setvbuf_CallersBufferAndModes) {
    UFS_stream_struct* s = UFS_fopen("/s/vbuf", "w");
    ASSERT_NE(s, nullptr);
    unsigned char mine[90];
    // The caller's 90 bytes are split like the stream's own buffer: 10 bytes of map for 80 bytes
    // of data. The ownership flag is cleared because this array must not be freed by the stream.
    ASSERT_EQ(UFS_setvbuf(s, mine, UFS_IOFBF, sizeof(mine)), 0);
    EXPECT_EQ(s->map_size, 10);
    EXPECT_EQ(s->buffer, mine);
    EXPECT_EQ(s->flags & UFS_STREAM_OWNS_BUF, 0);

    // 80 bytes fit the data area and wait for the flush; 81 do not.
    const std::string eighty = pattern(80);
    ASSERT_EQ(UFS_fwrite(eighty.data(), 1, 80, s), 80u);
    EXPECT_EQ(size_of("/s/vbuf"), 0u);
    ASSERT_EQ(UFS_fflush(s), 0);
    EXPECT_EQ(size_of("/s/vbuf"), 80u);
    const std::string eighty_one = pattern(81);
    ASSERT_EQ(UFS_fwrite(eighty_one.data(), 1, 81, s), 81u);
    EXPECT_EQ(size_of("/s/vbuf"), 161u);

    // Unbuffered: every write reaches the file at once.
    ASSERT_EQ(UFS_setvbuf(s, nullptr, UFS_IONBF, 0), 0);
    EXPECT_EQ(s->buffer, nullptr);
    ASSERT_EQ(UFS_fputc('!', s), 0);
    EXPECT_EQ(size_of("/s/vbuf"), 162u);

    // A caller's buffer of no size means no buffering.
    ASSERT_EQ(UFS_setvbuf(s, mine, UFS_IOFBF, 0), 0);
    EXPECT_EQ(s->buf_mode, UFS_IONBF);

    // Line buffering: each line is written when its feed is.
    ASSERT_EQ(UFS_setvbuf(s, nullptr, UFS_IOLBF, 0), 0);
    EXPECT_EQ(s->buffer_size, 8192);
    EXPECT_EQ(s->flags & UFS_STREAM_OWNS_BUF, UFS_STREAM_OWNS_BUF);
    // Five bytes up to and including the feed are written, 162 + 5 = 167. The four of "tail" stay
    // in the buffer until something flushes them.
    ASSERT_EQ(UFS_fputs("line\ntail", s), 0);
    EXPECT_EQ(size_of("/s/vbuf"), 167u);

    EXPECT_EQ(UFS_setvbuf(s, nullptr, 3, 0), -1);
    EXPECT_EQ(UFS_lasterr(s), UFS_ERR_BAD_PARAMS);
    EXPECT_EQ(s->buffer, nullptr);
    EXPECT_EQ(size_of("/s/vbuf"), 171u);  // flushed before the buffer went
    EXPECT_EQ(UFS_fclose(s), 0);
}

TEST_F(UfsStream, SmallBuffer_ReadsElementsLargerThanItsDataArea) {
    const std::string content = pattern(1000);
    ASSERT_EQ(write_file("/s/big", content), 0);
    UFS_stream_struct* s = UFS_fopen("/s/big", "r");
    ASSERT_NE(s, nullptr);
    unsigned char small[20];  // a data area of 17 bytes
    ASSERT_EQ(UFS_setvbuf(s, small, UFS_IOFBF, sizeof(small)), 0);
    std::string back(1000, '\0');
    // One element spans many windows: 300 bytes against 17. The read has to gather it piece by
    // piece and count it once it is complete.
    EXPECT_EQ(UFS_fread(&back[0], 300, 3, s), 3u);
    EXPECT_EQ(UFS_fread(&back[900], 300, 1, s), 0u);  // only 100 bytes are left
    EXPECT_EQ(UFS_feof(s), 1);
    EXPECT_EQ(back.substr(0, 900), content.substr(0, 900));

    // Elements that fit the data area, with a part of one left at the end.
    UFS_rewind(s);
    char element[16];
    size_t whole = 0;
    while (UFS_fread(element, 16, 1, s) == 1) ++whole;
    // 1000 bytes hold 62 whole elements of 16 and 8 bytes more. The incomplete one is not counted,
    // but running into it sets the end mark.
    EXPECT_EQ(whole, 1000u / 16);
    EXPECT_EQ(UFS_feof(s), 1);
    EXPECT_EQ(UFS_fclose(s), 0);
}

TEST_F(UfsStream, FailedFlush_KeepsTheChangesAndTheStream) {
    UFS_stream_struct* s = UFS_fopen("/s/lost", "w");
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(UFS_fputs("pending", s), 0);
    // The descriptor disappears from under the stream.
    ASSERT_EQ(UFS_close(UFS_fileno(s)), 0);

    EXPECT_EQ(UFS_fflush(s), -1);
    EXPECT_EQ(UFS_lasterr(s), UFS_ERR_INVALID_HANDLE);
    EXPECT_EQ(UFS_ferror(s), 1);
    // Clearing the error removes the mark only, not the dirty bytes. The next flush therefore
    // tries again and fails again.
    UFS_clearerr(s);
    EXPECT_EQ(UFS_fflush(s), -1);  // still pending: not reported as flushed
    // Changing the buffering would have to drop the old buffer. As its bytes cannot be flushed,
    // the call fails and the buffer is kept.
    EXPECT_EQ(UFS_setvbuf(s, nullptr, UFS_IONBF, 0), -1);
    EXPECT_NE(s->buffer, nullptr);
    EXPECT_EQ(UFS_fclose(s), -1);  // stays registered; power-down frees it
    EXPECT_EQ(UFS_feof(s), 0);
}

TEST_F(UfsStream, PowerDown_FlushesEveryStreamAndLeavesItsDescriptor) {
    UFS_stream_struct* s = UFS_fopen("/s/pd", "w");
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(UFS_fputs("kept", s), 0);
    // The number is taken before the power-down because that frees the stream. The descriptor
    // outlives it and is closed here by hand.
    const int32_t fd = UFS_fileno(s);
    EXPECT_EQ(size_of("/s/pd"), 0u);
    ufs_stdio_pwrdn();
    EXPECT_EQ(size_of("/s/pd"), 4u);
    EXPECT_EQ(UFS_close(fd), 0);
    // Powered up again so that the power-down in TearDown has its counterpart.
    ufs_stdio_pwrp();
}

TEST_F(UfsStream, SharedStream_KeepsRecordsWholeAcrossTasks) {
    UFS_stream_struct* s = UFS_fopen("/s/shared", "w+");
    ASSERT_NE(s, nullptr);
    constexpr int kThreads = 4;
    constexpr int kRecords = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([s, t] {
            std::string record(15, static_cast<char>('A' + t));
            record += '\n';
            // A record is passed as one element in one call, and that call is the unit which must
            // not be mixed with another thread's. All writers share one position, so the end must
            // be 4 * 300 * 16 = 19200, which also takes the stream through several windows.
            for (int i = 0; i < kRecords; ++i) UFS_fwrite(record.data(), record.size(), 1, s);
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(UFS_ftell(s), kThreads * kRecords * 16);
    UFS_rewind(s);
    int counts[kThreads] = {};
    char line[32];
    while (UFS_fgets(line, sizeof(line), s) != nullptr) {
        // A torn record would show as a line of another length or with mixed letters. The index is
        // checked before it is used because line[0] could then be anything.
        ASSERT_EQ(strlen(line), 16u);
        const int t = line[0] - 'A';
        ASSERT_TRUE(t >= 0 && t < kThreads);
        EXPECT_EQ(std::string(line, 15), std::string(15, line[0]));
        ++counts[t];
    }
    for (int count : counts) EXPECT_EQ(count, kRecords);
    EXPECT_EQ(UFS_fclose(s), 0);
}

}  // namespace
