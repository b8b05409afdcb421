#pragma once
// A few named values in one small JSON file: one object, one member per key,
// written compactly on one line ({"A":-5,"B":"text"}) with a newline after.
// Every call reads the whole file and a write replaces it whole; nothing is
// kept in memory between calls.
//
// A write never loses the other keys: when the file exists but cannot be
// read or does not parse, the write is refused and the file left as it is.
// The new content goes to a temporary file in the same folder that is then
// renamed over the old one, so a failed write leaves the old file intact.
// A writer killed before its rename leaves its temporary behind: the first
// write of a handler removes those of writers that no longer run (names of
// the atomic writer's pattern for this file only; nothing else is touched).
// No lock: two writers on one file can lose each other's updates.

#include <atomic>

#include "engine/foundation/fs/i_cache_handler.h"
#include "engine/platform/uni/uni_string.h"

namespace Json {
class Value;
}

class ConcreteCacheHandler : public ICacheHandler {
public:
    // Touches no file.
    explicit ConcreteCacheHandler(const UNI::String& path);

    // Parses the whole file into root; false when it cannot be opened or does
    // not parse (comments are accepted).
    bool ReadFile(Json::Value& root) const;
    // Replaces the file by root in the file's format; false, with the old
    // file unchanged, when the new content could not be written completely.
    [[nodiscard]] bool WriteFile(Json::Value& root) const;

    [[nodiscard]] bool WriteIntValue(const UNI::String& key, int value) override;
    bool ReadIntValue(const UNI::String& key, int& out) override;
    [[nodiscard]] bool WriteUnsignedValue(const UNI::String& key, unsigned value) override;
    bool ReadUnsignedValue(const UNI::String& key, unsigned& out) override;
    bool ReadStringValue(const UNI::String& key, UNI::String& out) override;
    [[nodiscard]] bool WriteStringValue(const UNI::String& key, const UNI::String& value) override;

private:
    enum class ReadOutcome { Parsed, Missing, Empty, Unreadable, Corrupt };

    ReadOutcome Load(Json::Value& root) const;
    // Sets one member and rewrites the file, unless that would drop content
    // the file could not be read for.
    bool Update(const UNI::String& key, const Json::Value& value);
    // Reads the file into root and gives its member `key`; null when the
    // file does not parse, its root is no object or the key is absent.
    const Json::Value* Find(const UNI::String& key, Json::Value& root) const;

    const UNI::String m_path;
    // Set once the stale temporaries beside the file were removed.
    mutable std::atomic<bool> m_swept{false};
};
