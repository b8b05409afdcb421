#pragma once

// The platform side of the ZIP reader and writer: result codes and their
// texts, the kinds of source and target, C stdio handles, folders, file
// status, the clock, MS-DOS time and attribute conversions, and the
// traditional PKWARE cipher of the ZIP application note.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// Result codes shared by reader and writer.
using ZRESULT = uint32_t;

constexpr ZRESULT ZIPRES_SUCCESS = 0x00000000;
constexpr ZRESULT ZIPRES_MOST_RECENT = 0x00000001;
constexpr ZRESULT ZIPRES_DUPLICATE_HANDLE = 0x00000100;
constexpr ZRESULT ZIPRES_CREATE_OPEN = 0x00000200;
constexpr ZRESULT ZIPRES_ALLOCATE = 0x00000300;
constexpr ZRESULT ZIPRES_WRITING = 0x00000400;
constexpr ZRESULT ZIPRES_NOT_FOUND = 0x00000500;
constexpr ZRESULT ZIPRES_MORE_DATA = 0x00000600;
constexpr ZRESULT ZIPRES_CORRUPT = 0x00000700;
constexpr ZRESULT ZIPRES_READING = 0x00000800;
constexpr ZRESULT ZIPRES_PASSWORD = 0x00001000;
constexpr ZRESULT ZIPRES_FAULTY_ARGUMENTS = 0x00010000;
constexpr ZRESULT ZIPRES_NOT_MEMORY_ZIP = 0x00020000;
constexpr ZRESULT ZIPRES_SPACE = 0x00030000;
constexpr ZRESULT ZIPRES_PREVIOUS_ERROR = 0x00040000;
constexpr ZRESULT ZIPRES_ENDED = 0x00050000;
constexpr ZRESULT ZIPRES_SIZE_WRONG = 0x00060000;
constexpr ZRESULT ZIPRES_PARTIALLY_UNZIPPED = 0x00070000;
constexpr ZRESULT ZIPRES_MIXING = 0x00080000;
constexpr ZRESULT ZIPRES_INITIALISATION = 0x01000000;
constexpr ZRESULT ZIPRES_UNSEEKABLE = 0x02000000;
constexpr ZRESULT ZIPRES_CHANGE_MIND = 0x04000000;
constexpr ZRESULT ZIPRES_FLATION = 0x05000000;

// The kind of a source or target.
enum ZIPFLAGS : uint32_t {
    ZIPFLAGS_HANDLE = 1,  // an open C FILE handle
    ZIPFLAGS_PATH = 2,    // a file named by its path
    ZIPFLAGS_MEMORY = 3,  // a block of memory with a length
    ZIPFLAGS_FOLDER = 4,  // a folder entry (writer only)
};

// Largest value a classic (non-Zip64) size or offset field may hold; the
// all-ones value is the Zip64 marker and is never written.
constexpr uint64_t kZipMaxClassicValue = 0xFFFFFFFEu;
// Largest entry count of the classic end record.
constexpr uint64_t kZipMaxClassicEntries = 0xFFFFu;
// GetFilePos_Impl's "no position".
constexpr uint32_t kZipNoPosition = 0xFFFFFFFFu;

FILE* openHandle_Impl(const char* path, const char* mode);
int closeHandle_Impl(FILE* handle);
size_t readHandler_Impl(void* buffer, size_t itemSize, size_t itemCount, FILE* handle);
size_t writeHandler_Impl(const void* bytes, size_t length, FILE* handle);
// 0 on success. Offsets are 64-bit so archives near the classic limit work.
int seekHandler_Impl(FILE* handle, int64_t offset, int origin);
// The position of a handle on a regular file, or kZipNoPosition (also for
// positions a classic archive cannot address).
uint32_t GetFilePos_Impl(FILE* handle);
bool canSeek_Impl(FILE* handle);
bool FileExists_Impl(const char* path);
// mkdir with mode 0755 when stat fails (its result); 0 when the path exists.
int createDirectory_Impl(const char* path);
bool isDir_Impl(uint64_t attributes);
// Opens the folder `relative` below the open folder `parent` one component
// at a time, creating missing ones with mode 0755. A component that is a
// symbolic link, "..", or not a folder fails: the result never lies outside
// `parent`. "." and empty components are skipped. A descriptor to close, or
// -1 with errno set.
int openFolderBelow_Impl(int parent, const std::string& relative);
// Creates a new empty file (mode 0666 less the umask) in the open folder
// under a name that did not exist and that is given in `name`: ".unzip-"
// and 16 hexadecimal digits. Never through a link, never replacing a file.
// A descriptor open for writing, or -1 with errno set.
int createTemporaryIn_Impl(int folder, std::string& name);
// Applies access and modification times; the creation time has no place on
// this platform. True when utime succeeds.
bool setFileTime_Impl(const char* path, uint64_t accessTime, uint64_t creationTime,
                      uint64_t modificationTime);
// fstat of the handle's file. Every output is optional. `dosDateTime` holds
// the MS-DOS date in its high and the time in its low 16 bits.
ZRESULT GetFileInfo_Impl(FILE* handle, uint64_t* attributes, uint64_t* size, uint64_t* accessTime,
                         uint64_t* modificationTime, uint64_t* changeTime, uint32_t* dosDateTime);
void GetNow_Impl(uint64_t* now, uint16_t* dosDate, uint16_t* dosTime);
// MS-DOS date and time are calendar fields in local time, both ways, so a
// time written and read back on one machine stays the same.
uint64_t dosdatetime2filetime_Impl(uint16_t dosDate, uint16_t dosTime);
void filetime2dosdatetime_Impl(uint64_t seconds, uint16_t* dosDate, uint16_t* dosTime);
uint64_t timet2filetime_Impl(uint64_t seconds);
// Entry attributes (mode bits) from external attributes and the host system
// (the high byte of the version-made-by field).
void generateAttribute_Impl(uint64_t external, uint32_t host, uint64_t* attributes);
// The current working folder ending in "/"; "./" when it cannot be read.
void getCurrentDir_Impl(std::string& out);
// A fresh seed for a writer's own generator of encryption-header bytes. The
// process-wide C generator is never touched.
uint64_t generateSeed_Impl();
// No writer-allocated memory archive exists on this platform.
int checkifFunc1_Impl(void* a, void* b, void* c);
void closeFunc2_Impl(void* a, void* b);

// Copies the text of a result code (at most size - 1 bytes and a zero byte)
// and returns the length of the whole text.
uint32_t FormatZipMessage(ZRESULT code, char* buffer, uint32_t size);

// Traditional encryption. Only the low 32 bits of each key take part.
void init_keys(const char* password, uint64_t keys[3]);
void update_keys(uint64_t keys[3], uint8_t c);
uint8_t decrypt_byte(const uint64_t keys[3]);
uint8_t zdecode(uint64_t keys[3], uint8_t c);
uint8_t zencode(uint64_t keys[3], uint8_t c);
