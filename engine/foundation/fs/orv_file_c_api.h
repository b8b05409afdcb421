#pragma once

#include <cstddef>

// stdio-like functions over Velmarsh::FileSystem::File for the engine's C code.
// A handle is an opaque cell from orv_fopen.
extern "C" {

void* orv_fopen(const char* path, const char* mode);
int orv_fclose(void* handle);
size_t orv_fread(void* buffer, size_t size, size_t count, void* handle);
size_t orv_fwrite(const void* data, size_t size, size_t count, void* handle);
long orv_ftell(void* handle);
// Negative offsets are refused with -1.
int orv_fseek(void* handle, int offset, int whence);
// Non-zero when the stream's error indicator is set; -1 for an invalid handle.
int orv_ferror(void* handle);
// The flush result (0 or EOF); -1 for an invalid handle.
int orv_fflush(void* handle);
// Stores File's open mode for a stdio mode text; 0 (nothing stored) when the
// text holds a character other than r, w, a, b, + and t.
int RemapOpenMode(const char* mode, int* openMode);
}
