#pragma once
// Named values (signed and unsigned 32-bit integers and texts) kept by some
// storage that the owner does not need to know. The owner holds a handler by
// a unique owning pointer and destroys it through this interface.

#include "engine/platform/uni/uni_string.h"

class ICacheHandler {
public:
    virtual ~ICacheHandler() = default;

    // Writes report whether the value was stored. Reads return false and
    // leave `out` alone when the key is absent or its value does not convert
    // to the requested type.
    [[nodiscard]] virtual bool WriteIntValue(const UNI::String& key, int value) = 0;
    virtual bool ReadIntValue(const UNI::String& key, int& out) = 0;
    [[nodiscard]] virtual bool WriteUnsignedValue(const UNI::String& key, unsigned value) = 0;
    virtual bool ReadUnsignedValue(const UNI::String& key, unsigned& out) = 0;
    virtual bool ReadStringValue(const UNI::String& key, UNI::String& out) = 0;
    [[nodiscard]] virtual bool WriteStringValue(const UNI::String& key,
                                                const UNI::String& value) = 0;
};
