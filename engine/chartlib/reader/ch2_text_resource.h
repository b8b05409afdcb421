#pragma once
// Text resources of a chart: per-language text records (type 48), found
// through the chart's language directory (type 5). A resource context loads
// the directory and an index of the current language's text records and then
// answers texts by id as 8-bit, 16-bit or UTF-8 strings. Ids 0..8 are the
// built-in English texts of the same indexes.
//
// Language directory body: 7-byte entries to the end of the body: language
// code (2 ASCII characters), encoding byte (1: texts of 16-bit units, else
// 8-bit bytes), 32-bit absolute offset of the language's first text record.
// Text record body: first id, last id (16-bit), then entries in increasing id
// order: id (16-bit), length in bytes (16-bit), the text without terminator.
// A language's records follow each other up to a type-0 record; records of
// other types among them are passed over.
//
// Everything that reads the chart needs the cache lock unless its name ends
// in WithLock.

#include <cstdint>

#include "engine/chartlib/reader/ch2_status.h"

inline constexpr uint32_t CH2_TEXT_NOT_FOUND = 0x10008114u;
inline constexpr uint32_t CH2_SYSTEM_TEXT = 0x10008115u;      // a built-in text was returned
inline constexpr uint32_t CH2_TEXT_INDEX_FULL = 0x10008128u;  // 4500 index entries
inline constexpr uint32_t CH2_ERR_NO_LANGUAGE_DIRECTORY = 0x811Cu;

inline constexpr int kMaxLanguages = 10;
inline constexpr int kTextIndexSize = 4500;
inline constexpr int kBuiltInTextIds = 9;    // ids 0..8
inline constexpr uint8_t kLanguageWide = 1;  // encoding byte of 16-bit texts

struct LanguageEntry2_tag {
    char code[2];
    uint8_t encoding;  // kLanguageWide or 8-bit
    uint8_t unused;
    uint32_t offset;  // first text record of the language
};

// Caller-owned; about 54 KB.
struct ResourceContext2_tag {
    int32_t chartId;         // -1 when none
    uint16_t languageIndex;  // current language
    int32_t languageCount;   // entries stored in `languages`
    LanguageEntry2_tag languages[kMaxLanguages];
    int32_t indexCount;
    uint32_t afterLastIndexed;  // offset just after the last record indexed
    // Text index of the current language, one entry per text record: offset
    // of its first entry (after the two id words), first and last id, and
    // the end of its body (which bounds the walk over its entries).
    uint32_t indexOffset[kTextIndexSize];
    uint16_t indexFirst[kTextIndexSize];
    uint16_t indexLast[kTextIndexSize];
    uint32_t indexEnd[kTextIndexSize];
    char selectedLanguage[2];  // "EN" after initialisation
};

// Chart id -1, selected language "EN", language 0, directory and index empty.
uint32_t ctk2r_InitResourceContext(ResourceContext2_tag* ctx);
// Nothing to do when the context already holds chartId; otherwise stores the
// chart id, loads the language directory and, when that succeeded, the text
// index. `languageCount` may be null.
uint32_t ctk2r_LoadResourceContext(ResourceContext2_tag* ctx, int chartId, int* languageCount);
uint32_t ctk2r_LoadResourceContextWithLock(ResourceContext2_tag* ctx, int chartId,
                                           int* languageCount);

// 0x1000810D when the file is not a chart, 0x811C without a directory record;
// else stores up to 10 entries, and their number in the context and *count
// (which may be null).
uint32_t ch2_LoadLanguageDirectory(int chartId, ResourceContext2_tag* ctx, int* count);
// Picks the language and indexes its text records; 0x10008128 when the
// index filled up (the first 4500 records stay indexed).
uint32_t ch2_LoadTextResourceTable(ResourceContext2_tag* ctx);

// Current language: 0 when the directory starts with "LL" and "EN" is
// selected; otherwise the first entry with the selected code, or 0. Stored in
// the context too.
int ch2_GetLanguageIndex(ResourceContext2_tag* ctx);
// Code of the current language (the selected code when there is no directory).
void ch2_GetLanguage(char code[2], const ResourceContext2_tag* ctx);
// Selects a language; it takes effect at the next text index load.
void ch2_SetLanguage(const char code[2], ResourceContext2_tag* ctx);

// Text look-ups. `length` holds the buffer's capacity on entry (bytes, or
// 16-bit units for the Unicode form) and the number stored on return; no
// write goes beyond the capacity. Texts from the chart carry no terminator;
// a built-in text (ids 0..8, status 0x10008115) gets a zero after it when
// there is room. Not found: length 0 and 0x10008114. When the current
// language lacks an id, language 0 is tried. A text entry that runs past the
// end of its record gives CH2_ERR_CORRUPT_RECORD and copies nothing.
// (The built-in texts themselves: ch2_GetResourceTextSystem, ch2_object_codes.h.)
// The narrow form serves 8-bit languages only (16-bit texts: not found).
uint32_t ch2_GetResourceText(int id, const ResourceContext2_tag* ctx, char* buffer,
                             unsigned short* length);
// 8-bit texts and built-in texts widened byte by byte.
uint32_t ch2_GetUnicodeResourceText(int id, const ResourceContext2_tag* ctx, uint16_t* buffer,
                                    unsigned short* length);
// UTF-8 of the first `length` 16-bit units; one byte of the buffer always
// stays free and a character that would not fit ends the text (no
// terminator). Found, built-in and not found all give 0x80000000 (not found
// as an empty text); errors are passed on.
uint32_t ch2_GetUTF8ResourceText(int id, const ResourceContext2_tag* ctx, char* buffer,
                                 unsigned short* length);
uint32_t ch2_GetUTF8ResourceTextWithLock(int id, const ResourceContext2_tag* ctx, char* buffer,
                                         unsigned short* length);
// Characters of a text found through the index alone (no scan, no fallback).
uint32_t ch2_GetResourceTextLength(const ResourceContext2_tag* ctx, int id, unsigned short* length);
