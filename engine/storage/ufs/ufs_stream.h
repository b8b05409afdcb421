#pragma once
// Buffered streams over descriptors of the unified file system, in the
// manner of the standard input-output streams (UFS_fopen and companions).
//
// A stream's buffer begins with a dirty map (one bit per data byte, lowest
// bit first, ceil(n/9) bytes of a buffer of n) followed by the data area; a
// flush writes only the runs of bytes that were changed, so a stream opened
// for update never rewrites what it only read. Reads fill the whole data
// area with one positioned read; writes larger than the data area bypass it.
//
// Failures are kept in the stream (UFS_lasterr, the error flag) and never
// recorded as the thread's last error by the stream itself. While the
// end-of-file or the error flag is set, reads and writes transfer nothing,
// until UFS_clearerr or UFS_rewind (UFS_fseek clears only end of file).
//
// Lock order: the stream table "&files_smphr", then the formatting buffer
// "&printf_buffer_smphr", then a stream's "&result->smphr". Every operation
// holds the stream's semaphore for its whole run, so several tasks may share
// a stream.

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "engine/platform/os/tsk.h"
#include "engine/platform/utl/utl_dict.h"

// Stream flags.
constexpr uint8_t UFS_STREAM_READ = 0x01;
constexpr uint8_t UFS_STREAM_WRITE = 0x02;
constexpr uint8_t UFS_STREAM_APPEND = 0x04;
constexpr uint8_t UFS_STREAM_DIRTY = 0x08;     // the buffer holds unwritten bytes
constexpr uint8_t UFS_STREAM_EOF = 0x10;       // end of file reached
constexpr uint8_t UFS_STREAM_ERROR = 0x20;     // a failure is stored in `error`
constexpr uint8_t UFS_STREAM_OWNS_BUF = 0x40;  // the buffer is freed with the stream

// Buffering modes of UFS_setvbuf.
constexpr int32_t UFS_IOFBF = 0;  // full
constexpr int32_t UFS_IOLBF = 1;  // line (UFS_fputs flushes after each line feed)
constexpr int32_t UFS_IONBF = 2;  // none

// Origins of UFS_fseek.
constexpr int32_t UFS_FSEEK_SET = 0;
constexpr int32_t UFS_FSEEK_CUR = 1;
constexpr int32_t UFS_FSEEK_END = 2;

constexpr int32_t UFS_STREAM_BUF_SIZE = 8192;  // default buffer, bytes
constexpr int32_t UFS_PRINTF_BUF_SIZE = 4096;  // shared formatting buffer, bytes

// One open stream (zero-filled heap record).
struct UFS_stream_struct {
    UTL_dict_entry_type link;  // entry in the stream table, keyed by `fd`
    uint8_t flags;             // UFS_STREAM_*
    int32_t fd;
    int32_t buf_mode;  // UFS_IOFBF, UFS_IOLBF or UFS_IONBF
    int32_t error;     // status code of the last failure
    uint8_t* buffer;   // dirty map, then data area; null when none
    int32_t buffer_size;
    int32_t map_size;      // bytes of the dirty map at the start of the buffer
    int32_t valid;         // bytes of the data area, from its start, that hold the file's content
    int64_t position;      // file position of the next transfer
    int64_t file_size;     // the file's length as the stream knows it
    int64_t window;        // file offset of the data area's first byte; -1 when it holds nothing
    TSK_smphr_type smphr;  // "&result->smphr"
};

// mode: "r" read, "w" write (truncate, create), "a" append (create); a "+"
// later adds the other direction. Null on failure.
UFS_stream_struct* UFS_fopen(const char* path, const char* mode);
// 0; -1 when the flush or the close failed, the stream then stays open.
int32_t UFS_fclose(UFS_stream_struct* stream);

// Whole elements transferred.
size_t UFS_fread(void* buffer, size_t size, size_t count, UFS_stream_struct* stream);
size_t UFS_fwrite(const void* data, size_t size, size_t count, UFS_stream_struct* stream);

// The next byte (0 to 255); -1 at the end of the file or on failure.
int32_t UFS_fgetc(UFS_stream_struct* stream);
// Reads up to a line feed (stored), size - 1 bytes or the end of the file and
// stores a terminating zero. The buffer, or null when nothing was stored (a
// size of 1 stores the empty text and answers null; 0 stores nothing).
char* UFS_fgets(char* buffer, int32_t size, UFS_stream_struct* stream);
// 0 when the byte was written, else -1.
int32_t UFS_fputc(int32_t character, UFS_stream_struct* stream);
// 0 when the whole text was written, else -1. With line buffering each line
// is flushed after its line feed.
int32_t UFS_fputs(const char* text, UFS_stream_struct* stream);
// Formats into the shared buffer and writes the text: the bytes written, or
// -1 with the error stored (-10 formatting failed, -14 the text does not fit
// the buffer's UFS_PRINTF_BUF_SIZE - 1 bytes; nothing is written then).
int32_t UFS_fprintf(UFS_stream_struct* stream, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
int32_t UFS_fvprintf(UFS_stream_struct* stream, const char* format, va_list values)
    __attribute__((format(printf, 2, 0)));

// The position becomes the offset from the origin (negative results become
// 0) and end of file is cleared: 0. Another origin stores -10: -1.
int32_t UFS_fseek(UFS_stream_struct* stream, int64_t offset, int32_t origin);
int64_t UFS_ftell(UFS_stream_struct* stream);
void UFS_rewind(UFS_stream_struct* stream);  // position 0, flags cleared
void UFS_clearerr(UFS_stream_struct* stream);
int32_t UFS_feof(UFS_stream_struct* stream);    // 1 or 0
int32_t UFS_ferror(UFS_stream_struct* stream);  // 1 or 0
int32_t UFS_fileno(UFS_stream_struct* stream);
int32_t UFS_lasterr(UFS_stream_struct* stream);

// Writes the changed bytes: 0 or -1.
int32_t UFS_fflush(UFS_stream_struct* stream);
// As UFS_fflush, then empties the buffer so that the next read goes to the
// file.
int32_t ufs_fdeepflush(UFS_stream_struct* stream);
// Flushes, empties the buffer and sets the file's length: 0 or -1.
int32_t UFS_ftrunc(UFS_stream_struct* stream, int64_t length);
// Changes the buffering after a flush (a failing flush answers -1 and
// changes nothing). A caller's buffer stays the caller's; without one a
// buffer of `size` (8192 for 0) is allocated. A caller's buffer of size 0
// means no buffering. 0, or -1 with -19 (bad mode or size) or -14 stored.
int32_t UFS_setvbuf(UFS_stream_struct* stream, void* buffer, int32_t mode, size_t size);

// Power-up of the stream table: once per process (a repeated call while
// powered up does nothing). Power-down flushes and frees every stream left,
// without closing its descriptor.
void ufs_stdio_pwrp();
void ufs_stdio_init();
void ufs_stdio_pwrdn();
