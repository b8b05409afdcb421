#include "engine/foundation/fs/orv_file_c_api.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#include "engine/foundation/fs/file.h"

namespace {

using Velmarsh::FileSystem::File;

struct Cell {
    File* file;
};

struct ModeFlags {
    bool valid = true;
    bool read = false;
    bool write = false;
    bool append = false;
    bool plus = false;
    char first = 'r';
};

ModeFlags ReadMode(const char* mode) {
    ModeFlags flags;
    bool firstSeen = false;
    for (const char* c = mode; c != nullptr && *c != '\0'; ++c) {
        switch (*c) {
            case 'r':
                flags.read = true;
                break;
            case 'w':
                flags.write = true;
                break;
            case 'a':
                flags.append = true;
                break;
            case '+':
                flags.read = flags.write = flags.plus = true;
                break;
            case 'b':
            case 't':
                break;
            default:
                flags.valid = false;
                return flags;
        }
        if (!firstSeen && (*c == 'r' || *c == 'w' || *c == 'a')) {
            flags.first = *c;
            firstSeen = true;
        }
    }
    return flags;
}

int OpenModeOf(const ModeFlags& f) {
    if (f.write && !f.read && !f.append) return File::ModeWrite;
    if (f.read && f.write) return File::ModeReadWrite;
    if (f.append && !f.write) return File::ModeAppend;
    return File::ModeRead;
}

// The stream mode stdio itself would use: its first of r, w, a decides,
// "+" adds update. So "w+" truncates and "a+" appends, as C callers expect.
const char* StreamModeOf(const ModeFlags& f) {
    switch (f.first) {
        case 'w':
            return f.plus ? "w+b" : "wb";
        case 'a':
            return f.plus ? "a+b" : "ab";
        default:
            return f.plus ? "r+b" : "rb";
    }
}

File* FileOf(void* handle) {
    if (handle == nullptr) return nullptr;
    return static_cast<Cell*>(handle)->file;
}

}  // namespace

extern "C" {

void* orv_fopen(const char* path, const char* mode) {
    const ModeFlags flags = ReadMode(mode);
    if (!flags.valid || path == nullptr) return nullptr;
    auto* cell = static_cast<Cell*>(std::malloc(sizeof(Cell)));
    if (cell == nullptr) return nullptr;
    cell->file = new (std::nothrow) File();
    if (cell->file == nullptr ||
        !cell->file->OpenWithStreamMode(UNI::String(path), StreamModeOf(flags))) {
        delete cell->file;
        std::free(cell);
        return nullptr;
    }
    return cell;
}

int orv_fclose(void* handle) {
    File* file = FileOf(handle);
    if (file == nullptr) return -1;
    const int result = file->Close();
    delete file;
    std::free(handle);
    return result == 0 ? 0 : -1;
}

size_t orv_fread(void* buffer, size_t size, size_t count, void* handle) {
    File* file = FileOf(handle);
    if (file == nullptr || size == 0) return 0;
    const unsigned bytes = static_cast<unsigned>(size * count);
    return file->Read(buffer, bytes) / size;
}

size_t orv_fwrite(const void* data, size_t size, size_t count, void* handle) {
    File* file = FileOf(handle);
    if (file == nullptr || size == 0) return 0;
    const unsigned bytes = static_cast<unsigned>(size * count);
    return file->Write(data, bytes) / size;
}

long orv_ftell(void* handle) {
    File* file = FileOf(handle);
    if (file == nullptr) return -1;
    return static_cast<long>(file->Tell());
}

int orv_fseek(void* handle, int offset, int whence) {
    File* file = FileOf(handle);
    if (file == nullptr || offset < 0) return -1;
    switch (whence) {
        case 0:
            return file->Seek(static_cast<unsigned>(offset), File::FromBegin);
        case 1:
            return file->Seek(static_cast<unsigned>(offset), File::FromCurrent);
        case 2:
            return file->Seek(static_cast<unsigned>(offset), File::FromEnd);
        default:
            return -1;
    }
}

int orv_ferror(void* handle) {
    File* file = FileOf(handle);
    if (file == nullptr) return -1;
    return file->HasError() ? 1 : 0;
}

int orv_fflush(void* handle) {
    File* file = FileOf(handle);
    if (file == nullptr) return -1;
    return file->Flush();
}

int RemapOpenMode(const char* mode, int* openMode) {
    const ModeFlags flags = ReadMode(mode);
    if (!flags.valid) return 0;
    if (openMode != nullptr) *openMode = OpenModeOf(flags);
    return 1;
}

}  // extern "C"
