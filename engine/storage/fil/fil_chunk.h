#pragma once
// File library over map disk images: the chunk reader. One chunk for the
// whole process: FIL_chunk_open reads a byte range of a sub-file into memory
// in as few image reads as its block runs allow, and holds the chunk
// semaphore until FIL_chunk_close, so one caller at a time uses it.

#include <cstdint>

#include "engine/storage/fil/fil_io.h"

void FIL_chunk_init();
// Opens the file, seeks to offset and, with size not 0, reads
// [offset, offset + size) into the chunk; when that fails reads go to the
// file. True when the file opened (the semaphore is then held).
bool FIL_chunk_open(FIL_hndl_type* handle, const char* name, uint32_t offset, uint32_t size);
// With a chunk: copies what is left up to *length (reducing it) and returns
// 0. Without: FIL_read, with *length 0 on failure.
int32_t FIL_chunk_read(FIL_hndl_type handle, void* buffer, uint32_t* length);
void FIL_chunk_close(FIL_hndl_type* handle);
