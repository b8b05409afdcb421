// Buffered streams over descriptors of the unified file system.
//
// All transfers are positioned (UFS_pread, UFS_pwrite) at the stream's own
// position, so the descriptor's position never matters. The data area is a
// window onto the file starting at `window`; `valid` counts the bytes from
// its start that hold the file's content (read from it, or written and not
// yet flushed), and the dirty map marks the bytes to write back.

#include "engine/storage/ufs/ufs_stream.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/storage/ufs/ufs.h"
#include "engine/storage/ufs/ufs_vfs.h"

namespace {

// Lock order: UFS_fclose and ufs_stdio_pwrdn take this semaphore first and the stream's own
// second, and UFS_fvprintf takes the printf buffer's before the stream's. New code that holds a
// stream must not then ask for either of these two, or two tasks could wait on each other for
// good.
TSK_smphr_type my_files_smphr;          // "&files_smphr": the stream table
TSK_smphr_type my_printf_buffer_smphr;  // "&printf_buffer_smphr": my_printf_buffer
UTL_dict_type my_streams;
char my_printf_buffer[UFS_PRINTF_BUF_SIZE];
bool my_powered = false;

// Steps back from the dictionary link embedded in a stream to the stream itself. The entry must be
// the link of a real stream; the dictionary's own bucket nodes would give a pointer to nothing.
UFS_stream_struct* stream_of(UTL_dict_entry_type* entry) {
    return reinterpret_cast<UFS_stream_struct*>(reinterpret_cast<char*>(entry) -
                                                offsetof(UFS_stream_struct, link));
}

// Largest single transfer: counts of the positioned calls are 32-bit.
constexpr size_t kMaxTransfer = 0x7FFFFFFF;

// Holds a semaphore for the length of a scope, so that the many early returns below give it back
// without saying so.
class Hold {
public:
    explicit Hold(TSK_smphr_type* smphr) : smphr_(smphr) { TSK_reserve_smphr(smphr_); }
    ~Hold() { TSK_release_smphr(smphr_); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    TSK_smphr_type* smphr_;
};

// Splits a buffer into a map with one bit per data byte, and the data after it: one ninth, rounded
// up, is map. A buffer of 900 bytes gives 100 of map and 800 of data; one of 10 gives 2 and 8.
// Rounding up means the map has a bit for every data byte.
int32_t map_size_for(int32_t buffer_size) { return (buffer_size + 8) / 9; }

uint8_t* data_of(UFS_stream_struct* s) { return s->buffer + s->map_size; }
// A stream without a buffer has a data area of 0, which makes the size comparisons work without a
// separate null test.
int32_t data_size_of(const UFS_stream_struct* s) {
    return s->buffer == nullptr ? 0 : s->buffer_size - s->map_size;
}

// Bit i stands for data byte i, lowest bit first: byte 13 is bit 5 of map byte 1, mask 0x20. The
// index counts from the start of the window, not of the file.
bool is_dirty(const UFS_stream_struct* s, int32_t i) {
    return (s->buffer[i / 8] & (1u << (i % 8))) != 0;
}

void mark_dirty(UFS_stream_struct* s, int32_t first, int32_t count) {
    for (int32_t i = first; i < first + count; ++i) {
        s->buffer[i / 8] = static_cast<uint8_t>(s->buffer[i / 8] | (1u << (i % 8)));
    }
}

void clear_dirty(UFS_stream_struct* s, int32_t first, int32_t count) {
    for (int32_t i = first; i < first + count; ++i) {
        s->buffer[i / 8] = static_cast<uint8_t>(s->buffer[i / 8] & ~(1u << (i % 8)));
    }
}

// Stores the code and raises the flag that makes read_locked and write_locked refuse further work.
// UFS_clearerr and UFS_rewind lower the flag but leave the code readable through UFS_lasterr.
void set_error(UFS_stream_struct* s, int32_t code) {
    s->error = code;
    s->flags |= UFS_STREAM_ERROR;
}

// A window of -1 makes find_place refill before the next transfer. The dirty map is not touched,
// so changes must have been flushed, or be meant to be dropped, before this is called.
void empty_buffer(UFS_stream_struct* s) {
    s->window = -1;
    s->valid = 0;
}

// Drops the buffer without writing it.
void release_buffer(UFS_stream_struct* s) {
    // A buffer handed in through UFS_setvbuf lacks the owns flag and stays the caller's to free.
    if ((s->flags & UFS_STREAM_OWNS_BUF) != 0) free(s->buffer);
    s->buffer = nullptr;
    s->buffer_size = 0;
    s->map_size = 0;
    s->flags = static_cast<uint8_t>(s->flags & ~(UFS_STREAM_OWNS_BUF | UFS_STREAM_DIRTY));
    empty_buffer(s);
}

// Writes every run of dirty bytes, lowest first. A failure keeps the runs
// not yet written marked (and the stream dirty), so that a later flush,
// after UFS_clearerr, can still write them.
int32_t flush(UFS_stream_struct* s) {
    if ((s->flags & UFS_STREAM_DIRTY) == 0) return 0;
    // Lowered first and raised again on failure, so the flag ends up matching what is still
    // unwritten.
    s->flags = static_cast<uint8_t>(s->flags & ~UFS_STREAM_DIRTY);
    const int32_t size = data_size_of(s);
    int32_t i = 0;
    while (i < size) {
        // Whole map bytes of 0 hold no run start, whole bytes of 0xFF no end.
        if (i % 8 == 0 && s->buffer[i / 8] == 0) {
            // May step past size when the data area is not a multiple of 8; the loop condition
            // then ends the scan.
            i += 8;
            continue;
        }
        if (!is_dirty(s, i)) {
            ++i;
            continue;
        }
        // Grows the run to its first unmarked byte. With bytes 3 to 20 marked, i is 3, end steps
        // to 8, jumps over the full map byte to 16, then steps to 21: one write of 18 bytes at
        // window + 3.
        int32_t end = i + 1;
        while (end < size) {
            if (end % 8 == 0 && s->buffer[end / 8] == 0xFF && end + 8 <= size) {
                end += 8;
            } else if (is_dirty(s, end)) {
                ++end;
            } else {
                break;
            }
        }
        const int32_t length = end - i;
        const int32_t written =
            UFS_pwrite(s->fd, data_of(s) + i, static_cast<uint32_t>(length), s->window + i);
        // A short write counts as a failure of the whole run. All its bytes stay marked, and a
        // repeat puts the same bytes at the same offsets, so writing the first part twice does no
        // harm.
        if (written != length) {
            set_error(s, written < 0 ? written : UFS_ERR_INTERNAL);
            s->flags |= UFS_STREAM_DIRTY;
            return -1;
        }
        clear_dirty(s, i, length);
        i = end;
    }
    memset(s->buffer, 0, static_cast<size_t>(s->map_size));
    return 0;
}

// Flushes and then forgets the window, so the next buffered read fetches from the file again. On
// failure the window is kept, as it still holds the unwritten bytes.
int32_t deep_flush(UFS_stream_struct* s) {
    if (flush(s) != 0) return -1;
    empty_buffer(s);
    return 0;
}

// Bytes of the window that may be read: the valid bytes, but never past the
// end of the file (bytes beyond it count as valid for writing only).
int64_t readable_length(const UFS_stream_struct* s) {
    // For example, a window at 4096 with 500 valid bytes in a file of 4,300 gives 204. When the
    // window starts past the end the result is 0, not negative.
    int64_t length = s->valid;
    const int64_t to_end = s->file_size - s->window;
    if (to_end < length) length = to_end < 0 ? 0 : to_end;
    return length;
}

// Finds the place in the data area for the next transfer of `count`
// elements of `size` bytes, refilling the window when needed. False when
// the transfer must stop.
bool find_place(UFS_stream_struct* s, size_t size, size_t count, bool writing, int32_t* place,
                size_t* fits) {
    const int64_t data_size = data_size_of(s);
    const int64_t esize = static_cast<int64_t>(size);
    // Cannot overflow: both callers have passed the transfer through transfer_fits.
    const int64_t total = static_cast<int64_t>(size * count);
    // A write may land anywhere in the data area, whereas a read is held to the bytes known to
    // match the file. From here on, length means whichever of the two applies.
    int64_t length = writing ? data_size : readable_length(s);
    const bool refill = s->window < 0 || s->position < s->window ||
                        s->window + length < s->position + esize ||
                        (writing && s->window + length < s->position + total && total <= data_size);
    // A read moves the window when not even one element is left in it. A write also moves it when
    // the rest would fit a fresh window but not this one: with 800 data bytes, a window at 0 and a
    // position of 700, writing 200 single bytes restarts the window at 700 instead of splitting
    // the write.
    if (refill) {
        // Must come before the window moves: dirty bits are relative to its start, so moving first
        // would send the old changes to the wrong place in the file.
        if (flush(s) != 0) return false;
        s->window = s->position;
        if (writing) {
            // A write window is not filled from the file. The zeros stand for unknown bytes; they
            // are not marked dirty, so flush does not write them, and valid at 0 keeps reads from
            // taking them for content.
            memset(data_of(s), 0, static_cast<size_t>(data_size));
            s->valid = 0;
        } else {
            const int32_t got =
                UFS_pread(s->fd, data_of(s), static_cast<uint32_t>(data_size), s->position);
            if (got < 0) {
                set_error(s, got);
                // The window now sits at the position with nothing valid in it, so a read after
                // the error is cleared tries the file again.
                s->valid = 0;
                memset(data_of(s), 0, static_cast<size_t>(data_size));
                return false;
            }
            s->valid = got;
            // Bytes past the end must be zero: if a later write lands beyond them in this window,
            // the gap becomes readable and has to read as zeros.
            memset(data_of(s) + got, 0, static_cast<size_t>(data_size - got));
            if (got == 0) {
                s->flags |= UFS_STREAM_EOF;
                return false;
            }
        }
        length = writing ? data_size : readable_length(s);
    }
    // Zero after a refill, since the window then starts at the position.
    const int64_t at = s->position - s->window;
    if (at > length) {
        set_error(s, UFS_ERR_INTERNAL);
        return false;
    }
    // Whole elements only. In a 10-byte file read in elements of 4, the first pass gives 2; the
    // next refills at 8, gets 2 bytes, and has room for 0, which ends the read with the position
    // still at 8.
    const uint64_t room = static_cast<uint64_t>(length - at) / size;
    *fits = room < count ? static_cast<size_t>(room) : count;
    *place = static_cast<int32_t>(at);
    if (*fits == 0) {
        // Only a read can get here: the file ends inside the next element.
        if (writing) {
            set_error(s, UFS_ERR_INTERNAL);
        } else {
            s->flags |= UFS_STREAM_EOF;
        }
        return false;
    }
    return true;
}

// One positioned read of whole elements, past the buffer.
size_t read_direct(UFS_stream_struct* s, uint8_t* out, size_t size, size_t count) {
    const int32_t got = UFS_pread(s->fd, out, static_cast<uint32_t>(size * count), s->position);
    if (got < 0) {
        set_error(s, got);
        return 0;
    }
    // A trailing part of an element may already be in the caller's memory but is not counted, and
    // the position stays before it: 10 bytes of three 4-byte elements count as 2 and advance by 8.
    const size_t elements = static_cast<size_t>(got) / size;
    if (elements < count) s->flags |= UFS_STREAM_EOF;
    s->position += static_cast<int64_t>(elements * size);
    return elements;
}

// Counterpart of read_direct. The window is neither consulted nor updated, so a buffered stream
// must be deep-flushed first. A short write raises the end-of-file flag, not the error flag.
size_t write_direct(UFS_stream_struct* s, const uint8_t* in, size_t size, size_t count) {
    const int32_t put = UFS_pwrite(s->fd, in, static_cast<uint32_t>(size * count), s->position);
    if (put < 0) {
        set_error(s, put);
        return 0;
    }
    const size_t elements = static_cast<size_t>(put) / size;
    if (elements < count) s->flags |= UFS_STREAM_EOF;
    s->position += static_cast<int64_t>(elements * size);
    return elements;
}

// Checks the element arithmetic: false (with -19 stored) when the transfer
// is larger than one positioned call can carry.
bool transfer_fits(UFS_stream_struct* s, size_t size, size_t count) {
    size_t total = 0;
    if (__builtin_mul_overflow(size, count, &total) || total > kMaxTransfer) {
        set_error(s, UFS_ERR_BAD_PARAMS);
        return false;
    }
    return true;
}

// Common path of the reading calls; the caller holds the stream's semaphore. Returns whole
// elements read, which may be fewer than asked when the end or an error comes midway.
size_t read_locked(UFS_stream_struct* s, void* buffer, size_t size, size_t count) {
    // Compares with the stream's own idea of the file's size, which includes bytes written but not
    // yet flushed. A file grown through another descriptor still ends here at the old size.
    if (s->position >= s->file_size) s->flags |= UFS_STREAM_EOF;
    if ((s->flags & (UFS_STREAM_EOF | UFS_STREAM_ERROR)) != 0) return 0;
    if ((s->flags & UFS_STREAM_READ) == 0) {
        set_error(s, UFS_ERR_ACCESS_DENIED);
        return 0;
    }
    if (size == 0 || count == 0 || !transfer_fits(s, size, count)) return 0;
    auto* out = static_cast<uint8_t*>(buffer);
    if (s->buf_mode == UFS_IONBF) return read_direct(s, out, size, count);
    // UFS_fopen hands out a stream even when its buffer could not be allocated. Such a stream
    // moves no data in either direction until UFS_setvbuf gives it a buffer or makes it
    // unbuffered.
    if (s->buffer == nullptr) return 0;
    // The flush makes pending changes visible to the direct read. The window can stay, because
    // reading does not make it stale.
    if (static_cast<int64_t>(size) > data_size_of(s)) {
        // An element larger than the data area could never be placed in it.
        if (flush(s) != 0) return 0;
        return read_direct(s, out, size, count);
    }
    size_t remaining = count;
    while (remaining > 0) {
        int32_t place = 0;
        size_t fits = 0;
        if (!find_place(s, size, remaining, false, &place, &fits)) break;
        const size_t bytes = fits * size;
        memcpy(out, data_of(s) + place, bytes);
        out += bytes;
        s->position += static_cast<int64_t>(bytes);
        remaining -= fits;
    }
    return count - remaining;
}

// Common path of the writing calls, under the stream's semaphore. Returning the full count means
// the data was accepted, not that it reached the file: buffered bytes can still fail in a later
// flush.
size_t write_locked(UFS_stream_struct* s, const void* data, size_t size, size_t count) {
    // The end-of-file flag stops writes too. After reading to the end, a "+" stream needs
    // UFS_fseek, UFS_rewind or UFS_clearerr before it can write.
    if ((s->flags & (UFS_STREAM_EOF | UFS_STREAM_ERROR)) != 0) return 0;
    if ((s->flags & UFS_STREAM_WRITE) == 0) {
        set_error(s, UFS_ERR_ACCESS_DENIED);
        return 0;
    }
    if (size == 0 || count == 0 || !transfer_fits(s, size, count)) return 0;
    // Done for each write, so an earlier seek moves where an append stream reads but not where it
    // writes.
    if ((s->flags & UFS_STREAM_APPEND) != 0) s->position = s->file_size;
    const auto* in = static_cast<const uint8_t*>(data);
    size_t done = 0;
    if (s->buf_mode == UFS_IONBF) {
        done = write_direct(s, in, size, count);
    } else if (s->buffer == nullptr) {
        s->error = 0;
        return 0;
    } else if (static_cast<int64_t>(size * count) > data_size_of(s)) {
        // The older changes must reach the file first, or a later flush would put them over the
        // newer data. Dropping the window keeps later reads from seeing the bytes as they were
        // before the direct write.
        if (deep_flush(s) != 0) return 0;
        done = write_direct(s, in, size, count);
    } else {
        const int32_t data_size = data_size_of(s);
        size_t remaining = count;
        while (remaining > 0) {
            int32_t place = 0;
            size_t fits = 0;
            if (!find_place(s, size, remaining, true, &place, &fits)) break;
            const auto bytes = static_cast<int32_t>(fits * size);
            memcpy(data_of(s) + place, in, static_cast<size_t>(bytes));
            mark_dirty(s, place, bytes);
            s->flags |= UFS_STREAM_DIRTY;
            in += bytes;
            s->position += bytes;
            remaining -= fits;
            // The window's content now runs over every changed byte and
            // every byte past the file's end (which reads as nothing yet).
            while (s->valid < data_size &&
                   (is_dirty(s, s->valid) || s->window + s->valid >= s->file_size)) {
                // Take a 100-byte file, a fresh window at 40 and a write of 10 bytes: valid climbs
                // to 10 and stops, as byte 50 of the file is neither changed nor past the end. A
                // read at 50 then refills.
                ++s->valid;
            }
        }
        done = count - remaining;
    }
    // Counted at once, while the bytes may still be in the buffer, so that they can be read back
    // and UFS_FSEEK_END takes them in.
    if (s->position > s->file_size) s->file_size = s->position;
    return done;
}

}  // namespace

// ---------------------------------------------------------------------------
// Opening and closing

UFS_stream_struct* UFS_fopen(const char* path, const char* mode) {
    if (mode == nullptr) return nullptr;
    uint32_t open_flags;
    uint8_t flags;
    switch (mode[0]) {
        case 'r':
            open_flags = UFS_O_READ;
            flags = UFS_STREAM_READ;
            break;
        case 'w':
            open_flags = UFS_O_WRITE | UFS_O_TRUNC | UFS_O_CREAT;
            flags = UFS_STREAM_WRITE;
            break;
        case 'a':
            open_flags = UFS_O_WRITE | UFS_O_CREAT;
            flags = UFS_STREAM_WRITE | UFS_STREAM_APPEND;
            break;
        default:
            return nullptr;
    }
    // The "+" may stand anywhere after the first letter, so "r+", "rb+" and "r+b" are alike; other
    // letters are ignored. With "w+" the file is still truncated.
    if (strchr(mode + 1, '+') != nullptr) {
        open_flags |= UFS_O_READ | UFS_O_WRITE;
        flags |= UFS_STREAM_READ | UFS_STREAM_WRITE;
    }

    Hold table(&my_files_smphr);
    const int32_t fd = UFS_open(path, open_flags);
    if (fd < 0) return nullptr;
    auto* result = static_cast<UFS_stream_struct*>(calloc(1, sizeof(UFS_stream_struct)));
    if (result == nullptr) {
        UFS_close(fd);
        return nullptr;
    }
    // Only the returned size matters; where this leaves the descriptor's position is of no account
    // to positioned transfers.
    const int64_t size = UFS_lseek(fd, 0, UFS_SEEK_END);
    if (size < 0) {
        free(result);
        UFS_close(fd);
        return nullptr;
    }
    result->flags = flags;
    result->fd = fd;
    result->buf_mode = UFS_IOFBF;
    result->error = 0;
    result->file_size = size;
    result->buffer = static_cast<uint8_t*>(calloc(1, UFS_STREAM_BUF_SIZE));
    if (result->buffer != nullptr) {
        result->flags |= UFS_STREAM_OWNS_BUF;
        result->buffer_size = UFS_STREAM_BUF_SIZE;
        result->map_size = map_size_for(UFS_STREAM_BUF_SIZE);
    }
    empty_buffer(result);
    result->position = (flags & UFS_STREAM_APPEND) != 0 ? size : 0;
    result->smphr.name = "&result->smphr";
    if (TSK_init_smphr(&result->smphr) != 0) {
        free(result->buffer);
        free(result);
        UFS_close(fd);
        return nullptr;
    }
    // The key is the address of the stream's own fd field, so it lives as long as the entry. Each
    // failure from here back undoes what was set up before it, ending with the descriptor.
    if (UTL_dict_insert(&my_streams, &result->link, &result->fd) != 0) {
        TSK_dstry_smphr(&result->smphr);
        free(result->buffer);
        free(result);
        UFS_close(fd);
        return nullptr;
    }
    return result;
}

// On success the pointer is dead. On failure it stays valid and in the table, so the caller can
// look at the error and call again.
int32_t UFS_fclose(UFS_stream_struct* stream) {
    if (stream == nullptr) return -1;
    Hold table(&my_files_smphr);
    TSK_reserve_smphr(&stream->smphr);
    // If the changes cannot be written the stream stays open with its buffer, and nothing is lost
    // yet.
    if (flush(stream) != 0) {
        TSK_release_smphr(&stream->smphr);
        return -1;
    }
    release_buffer(stream);
    const int32_t status = UFS_close(stream->fd);
    if (status < 0) {
        set_error(stream, status);
        TSK_release_smphr(&stream->smphr);
        return -1;
    }
    // Unlinked before it is freed, and under the table's semaphore, so that ufs_stdio_pwrdn cannot
    // meet a freed stream in its walk.
    UTL_dict_remove(&stream->link);
    TSK_release_smphr(&stream->smphr);
    TSK_dstry_smphr(&stream->smphr);
    free(stream);
    return 0;
}

// ---------------------------------------------------------------------------
// Transfers

size_t UFS_fread(void* buffer, size_t size, size_t count, UFS_stream_struct* stream) {
    if (stream == nullptr) return 0;
    Hold hold(&stream->smphr);
    return read_locked(stream, buffer, size, count);
}

size_t UFS_fwrite(const void* data, size_t size, size_t count, UFS_stream_struct* stream) {
    if (stream == nullptr) return 0;
    Hold hold(&stream->smphr);
    return write_locked(stream, data, size, count);
}

int32_t UFS_fgetc(UFS_stream_struct* stream) {
    if (stream == nullptr) return -1;
    Hold hold(&stream->smphr);
    uint8_t byte = 0;
    // Unsigned, so that the byte 0xFF is not taken for the end of the file.
    return read_locked(stream, &byte, 1, 1) == 1 ? static_cast<int32_t>(byte) : -1;
}

// Reads up to and including a line feed, at most size - 1 bytes. From "ab\ncd" a size of 8 gives
// "ab\n"; a size of 3 gives "ab" and leaves the line feed for the next call. The semaphore is held
// throughout, so another task cannot take bytes from the middle of a line.
char* UFS_fgets(char* buffer, int32_t size, UFS_stream_struct* stream) {
    if (buffer == nullptr || size <= 0 || stream == nullptr) return nullptr;
    Hold hold(&stream->smphr);
    int32_t stored = 0;
    while (stored < size - 1) {
        uint8_t byte = 0;
        if (read_locked(stream, &byte, 1, 1) != 1) break;
        buffer[stored++] = static_cast<char>(byte);
        if (byte == '\n') break;
    }
    // Terminated even when null is returned, which happens at the end of the file, on an error, or
    // with a size of 1.
    buffer[stored] = '\0';
    return stored == 0 ? nullptr : buffer;
}

// Returns 0 on success, not the character. The semaphore is taken inside UFS_fwrite.
int32_t UFS_fputc(int32_t character, UFS_stream_struct* stream) {
    if (stream == nullptr) return -1;
    const auto byte = static_cast<uint8_t>(character);
    return UFS_fwrite(&byte, 1, 1, stream) == 1 ? 0 : -1;
}

int32_t UFS_fputs(const char* text, UFS_stream_struct* stream) {
    if (text == nullptr || stream == nullptr) return -1;
    Hold hold(&stream->smphr);
    const char* rest = text;
    // Line buffering is honoured here alone; UFS_fwrite and UFS_fvprintf treat such a stream as
    // fully buffered. For "a\nbc", "a\n" is written and flushed, and "bc" waits in the buffer.
    if (stream->buf_mode == UFS_IOLBF) {
        while (const char* feed = strchr(rest, '\n')) {
            const auto length = static_cast<size_t>(feed - rest) + 1;
            if (write_locked(stream, rest, 1, length) != length) return -1;
            if (flush(stream) != 0) return -1;
            rest = feed + 1;
        }
    }
    const size_t length = strlen(rest);
    if (length > 0 && write_locked(stream, rest, 1, length) != length) return -1;
    return 0;
}

int32_t UFS_fvprintf(UFS_stream_struct* stream, const char* format, va_list values) {
    if (stream == nullptr) return -1;
    // The text buffer is shared by all streams, so it is held until write_locked has taken the
    // text out of it.
    Hold buffer(&my_printf_buffer_smphr);
    const int length = vsnprintf(my_printf_buffer, sizeof(my_printf_buffer), format, values);
    Hold hold(&stream->smphr);
    if (length < 0) {
        set_error(stream, UFS_ERR_INTERNAL);
        return -1;
    }
    // A cut text would be reported as written: refuse it whole instead.
    if (length > UFS_PRINTF_BUF_SIZE - 1) {
        set_error(stream, UFS_ERR_NO_RESOURCES);
        return -1;
    }
    // With elements of one byte the count is in bytes. A stream already stopped by its end-of-file
    // or error flag gives 0 here, not -1.
    return static_cast<int32_t>(
        write_locked(stream, my_printf_buffer, 1, static_cast<size_t>(length)));
}

int32_t UFS_fprintf(UFS_stream_struct* stream, const char* format, ...) {
    va_list values;
    va_start(values, format);
    const int32_t result = UFS_fvprintf(stream, format, values);
    va_end(values);
    return result;
}

// ---------------------------------------------------------------------------
// Position and flags

int32_t UFS_fseek(UFS_stream_struct* stream, int64_t offset, int32_t origin) {
    if (stream == nullptr) return -1;
    Hold hold(&stream->smphr);
    int64_t base;
    switch (origin) {
        case UFS_FSEEK_SET:
            base = 0;
            break;
        case UFS_FSEEK_CUR:
            base = stream->position;
            break;
        case UFS_FSEEK_END:
            base = stream->file_size;
            break;
        default:
            set_error(stream, UFS_ERR_INTERNAL);
            if (stream->position < 0) stream->position = 0;
            return -1;
    }
    int64_t target = 0;
    // Out-of-range targets are clamped, not refused: from position 10, an offset of -20 leads to
    // 0. A target past the end is allowed; a read there reports the end, and a write leaves a gap.
    if (__builtin_add_overflow(base, offset, &target)) target = offset < 0 ? 0 : INT64_MAX;
    stream->position = target < 0 ? 0 : target;
    stream->flags = static_cast<uint8_t>(stream->flags & ~UFS_STREAM_EOF);
    return 0;
}

int64_t UFS_ftell(UFS_stream_struct* stream) {
    if (stream == nullptr) return -1;
    Hold hold(&stream->smphr);
    return stream->position;
}

void UFS_rewind(UFS_stream_struct* stream) {
    if (stream == nullptr) return;
    Hold hold(&stream->smphr);
    stream->position = 0;
    stream->flags = static_cast<uint8_t>(stream->flags & ~(UFS_STREAM_EOF | UFS_STREAM_ERROR));
}

void UFS_clearerr(UFS_stream_struct* stream) {
    if (stream == nullptr) return;
    Hold hold(&stream->smphr);
    stream->flags = static_cast<uint8_t>(stream->flags & ~(UFS_STREAM_EOF | UFS_STREAM_ERROR));
}

// Reports what an earlier transfer found. Standing exactly at the end is not enough: the flag
// rises once a read is tried there.
int32_t UFS_feof(UFS_stream_struct* stream) {
    if (stream == nullptr) return 0;
    Hold hold(&stream->smphr);
    return (stream->flags & UFS_STREAM_EOF) != 0 ? 1 : 0;
}

int32_t UFS_ferror(UFS_stream_struct* stream) {
    if (stream == nullptr) return 0;
    Hold hold(&stream->smphr);
    return (stream->flags & UFS_STREAM_ERROR) != 0 ? 1 : 0;
}

// Changes still in the buffer are not visible through this descriptor until the stream is flushed.
int32_t UFS_fileno(UFS_stream_struct* stream) {
    if (stream == nullptr) return UFS_ERR_INVALID_HANDLE;
    Hold hold(&stream->smphr);
    return stream->fd;
}

// The code of the latest failure, which may outlive the error flag; UFS_ferror tells whether the
// stream is stopped now.
int32_t UFS_lasterr(UFS_stream_struct* stream) {
    if (stream == nullptr) return UFS_ERR_INVALID_HANDLE;
    Hold hold(&stream->smphr);
    return stream->error;
}

// ---------------------------------------------------------------------------
// Flushing, length and buffering

int32_t UFS_fflush(UFS_stream_struct* stream) {
    if (stream == nullptr) return -1;
    Hold hold(&stream->smphr);
    return flush(stream);
}

int32_t ufs_fdeepflush(UFS_stream_struct* stream) {
    if (stream == nullptr) return -1;
    Hold hold(&stream->smphr);
    return deep_flush(stream);
}

int32_t UFS_ftrunc(UFS_stream_struct* stream, int64_t length) {
    if (stream == nullptr) return -1;
    Hold hold(&stream->smphr);
    // Changes left in the buffer could otherwise be flushed later past the new end and lengthen
    // the file again, and the window could still show bytes that were cut off.
    if (deep_flush(stream) != 0) return -1;
    const int32_t status = UFS_ftruncate(stream->fd, length);
    if (status < 0) {
        set_error(stream, status);
        return -1;
    }
    const int64_t size = UFS_lseek(stream->fd, 0, UFS_SEEK_END);
    if (size < 0) {
        set_error(stream, static_cast<int32_t>(size));
        return -1;
    }
    // Taken from the file, not from the argument. The position is left alone, so it may now lie
    // past the end.
    stream->file_size = size;
    return 0;
}

// The size covers map and data together, so the stream buffers about eight ninths of it. A
// caller's buffer must stay alive until it is replaced here or the stream is closed.
int32_t UFS_setvbuf(UFS_stream_struct* stream, void* buffer, int32_t mode, size_t size) {
    if (stream == nullptr) return -1;
    Hold hold(&stream->smphr);
    // Dropping a buffer whose changes could not be written would lose them.
    if (flush(stream) != 0) return -1;
    release_buffer(stream);
    stream->buf_mode = mode;
    if (mode < UFS_IOFBF || mode > UFS_IONBF || size > static_cast<size_t>(INT32_MAX)) {
        set_error(stream, UFS_ERR_BAD_PARAMS);
        return -1;
    }
    if (mode == UFS_IONBF) return 0;
    if (buffer != nullptr && size == 0) {
        stream->buf_mode = UFS_IONBF;
        return 0;
    }
    if (buffer != nullptr) {
        stream->buffer = static_cast<uint8_t*>(buffer);
    } else {
        if (size == 0) size = UFS_STREAM_BUF_SIZE;
        stream->buffer = static_cast<uint8_t*>(malloc(size));
        if (stream->buffer == nullptr) {
            // The stream falls back to unbuffered transfers, but the error flag holds them up
            // until it is cleared.
            stream->buf_mode = UFS_IONBF;
            set_error(stream, UFS_ERR_NO_RESOURCES);
            return -1;
        }
        stream->flags |= UFS_STREAM_OWNS_BUF;
    }
    stream->buffer_size = static_cast<int32_t>(size);
    stream->map_size = map_size_for(stream->buffer_size);
    empty_buffer(stream);
    // Clears the map as well as the data: leftover bits in fresh or borrowed memory would make
    // flush write bytes nobody stored.
    memset(stream->buffer, 0, size);
    return 0;
}

// ---------------------------------------------------------------------------
// Power-up

void ufs_stdio_pwrp() {
    if (my_powered) return;
    my_files_smphr.name = "&files_smphr";
    TSK_init_smphr(&my_files_smphr);
    my_printf_buffer_smphr.name = "&printf_buffer_smphr";
    TSK_init_smphr(&my_printf_buffer_smphr);
    // Streams are keyed by their 32-bit descriptor, hence the fixed key size.
    UTL_dict_init(&my_streams, UTL_DICT_CALLER_KEYS | UTL_dict_fixed_key_flags(sizeof(int32_t)));
    my_powered = true;
}

void ufs_stdio_init() {}

void ufs_stdio_pwrdn() {
    if (!my_powered) return;
    {
        // The inner scope ends this hold before the semaphore itself is destroyed below.
        Hold table(&my_files_smphr);
        UTL_dict_lock_buckets(&my_streams);
        UTL_dict_entry_type* head = &my_streams.list_head;
        for (UTL_dict_entry_type* entry = head->next; entry != head;) {
            // Fetched first, because the entry lies inside the stream that is about to be freed.
            UTL_dict_entry_type* next = entry->next;
            // Bucket nodes have no key.
            if (entry->key != nullptr) {
                UFS_stream_struct* stream = stream_of(entry);
                TSK_reserve_smphr(&stream->smphr);
                // The result is not looked at: shutdown goes on, and changes that could not be
                // written go with the buffer.
                flush(stream);
                release_buffer(stream);
                TSK_release_smphr(&stream->smphr);
                TSK_dstry_smphr(&stream->smphr);
                UTL_dict_remove(entry);
                free(stream);
            }
            entry = next;
        }
        UTL_dict_unlock_buckets(&my_streams);
        UTL_dict_free(&my_streams);
    }
    TSK_dstry_smphr(&my_printf_buffer_smphr);
    TSK_dstry_smphr(&my_files_smphr);
    my_powered = false;
}
