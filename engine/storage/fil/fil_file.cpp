/*
 * Adapts the descriptor calls of the file library to the IFile interface. The constructor converts
 * the name, opens a handle and measures the file by seeking to its end. Read and Seek limit their
 * arguments by that size, while the current position lives in the descriptor behind the handle.
 * The text of a failure stays in last_error_ until another failure replaces it. After a failed
 * open or a Close, handle_ is 0, which FIL_open_chk rejects, so IsReadable tells whether
 * construction worked.
 */
#include "engine/storage/fil/fil_file.h"

#include <climits>

#include "engine/platform/uni/uni_cp.h"
#include "engine/storage/fil/fil_dsk.h"
#include "engine/storage/fil/fil_io.h"

namespace Velmarsh::FIL {

namespace {

constexpr uint16_t kNameCodePage = 1252;
constexpr size_t kNameBytes = 18;  // "511:" + 8 + "." + 3 and a terminator, with room to spare

const char* code_text(int32_t code) {
    switch (code) {
        case FIL_OK:
            return "";
        case FIL_ERR_EOF:
            return "FIL End Of File";
        case FIL_ERR_NOT_FOUND:
            return "FIL File Not Found";
        case FIL_ERR_NOT_IMG:
            return "FIL File Is Not IMG";
        default:
            return "FIL Error";
    }
}

constexpr const char* kNotOpen = "FIL File Not Open";

}  // namespace

FilFile::FilFile(const char* name, uint32_t directory_sector) {
    char converted[kNameBytes] = {};
    if (name == nullptr ||
        UNI_cnvrt_from_sys(name, kNameCodePage, sizeof(converted), converted, nullptr) != 1) {
        last_error_ = "FIL Name Encoding Error";
        return;
    }
    FIL_hndl_type handle = 0;
    const int32_t result = FIL_idx_open(&handle, converted, directory_sector);
    if (result < 0) {
        last_error_ = code_text(result);
        return;
    }
    handle_ = handle;
    size_ = static_cast<uint32_t>(FIL_seek(handle, 0, 2));
    FIL_seek(handle, 0, 0);
}

FilFile::~FilFile() {
    // A handle already closed by Close is 0 and is skipped here. The result of closing has nowhere
    // to go and is dropped.
    if (FIL_open_chk(static_cast<FIL_hndl_type>(handle_))) {
        FIL_hndl_type handle = static_cast<FIL_hndl_type>(handle_);
        FIL_close(&handle);
    }
}

bool FilFile::IsReadable() const { return FIL_open_chk(static_cast<FIL_hndl_type>(handle_)); }

bool FilFile::IsWritable() const { return false; }

bool FilFile::Close() {
    FIL_hndl_type handle = static_cast<FIL_hndl_type>(handle_);
    if (!FIL_open_chk(handle)) {
        last_error_ = kNotOpen;
        return false;
    }
    const int32_t result = FIL_close(&handle);
    if (result != FIL_OK) last_error_ = code_text(result);
    // FIL_close gives up the descriptor even when it reports an error, so the handle is forgotten
    // in both cases.
    handle_ = 0;
    return result == FIL_OK;
}

long long FilFile::Read(void* buffer, long long count) {
    const FIL_hndl_type handle = static_cast<FIL_hndl_type>(handle_);
    if (!FIL_open_chk(handle)) {
        last_error_ = kNotOpen;
        return -1;
    }
    if (count < 0) return 0;
    // FIL_read refuses a whole request that crosses the end, so the count is cut first. With size
    // 1000, position 900 and count 500, left is 100 and 100 bytes are read. Exactly at the end the
    // length is 0 and so is the result.
    const uint64_t position = FIL_tell(handle);
    const uint64_t left = size_ > position ? size_ - position : 0;
    const uint32_t length = static_cast<uint32_t>(
        static_cast<uint64_t>(count) < left ? static_cast<uint64_t>(count) : left);
    const int32_t result = FIL_read(handle, buffer, length);
    if (result != FIL_OK) {
        last_error_ = code_text(result);
        return -1;
    }
    return length;
}

long long FilFile::Write(void*, long long) {
    last_error_ = "FIL Write Operation Not Supported";
    return -1;
}

long long FilFile::Seek(long long offset, SeekType whence) {
    const FIL_hndl_type handle = static_cast<FIL_hndl_type>(handle_);
    if (!FIL_open_chk(handle)) {
        last_error_ = kNotOpen;
        return -1;
    }
    // These limits fit the offset to the 32-bit parameter of FIL_seek, which itself turns a
    // negative target into 0.
    if (offset > static_cast<long long>(size_)) offset = static_cast<long long>(size_);
    if (offset < INT32_MIN) offset = INT32_MIN;
    const int32_t fil_whence = whence == kSeekStart ? 0 : whence == kSeekEnd ? 2 : 1;
    // size_ is a 32-bit file size, so an offset cut to it may still pass
    // 31 bits; FIL_seek then answers -1.
    const int32_t narrowed = offset > INT32_MAX ? -1 : static_cast<int32_t>(offset);
    const int32_t result = offset > INT32_MAX ? FIL_ERR : FIL_seek(handle, narrowed, fil_whence);
    if (result < 0) {
        last_error_ = "FIL Error";
        return -1;
    }
    return result;
}

// A closed handle also answers 0 here and sets no error text.
long long FilFile::Tell() { return FIL_tell(static_cast<FIL_hndl_type>(handle_)); }

std::string FilFile::GetErrorString() const { return last_error_; }

}  // namespace Velmarsh::FIL
