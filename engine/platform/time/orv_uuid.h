#pragma once

namespace UNI {
class String;
}

namespace Orvane {

// The UUID version to generate; only the random version generates anything.
enum UuidVersionType {
    UuidVersionTimeBased = 1,
    UuidVersionDceSecurity = 2,
    UuidVersionNameMd5 = 3,
    UuidVersionRandom = 4,
    UuidVersionNameSha1 = 5,
};

// A 16-byte UUID, bytes in the order of the text form. All bytes 0 is the
// invalid UUID, which is also the value of a new one.
class OrvUUID {
public:
    static constexpr int kSize = 16;
    static constexpr int kTextLength = 36;

    OrvUUID();
    explicit OrvUUID(UuidVersionType version);
    OrvUUID(const char* text);
    OrvUUID(char* text);
    OrvUUID(const UNI::String& text);

    void SetInvalid();
    // A new UUID of that version; any version but 4 gives the invalid UUID.
    void Generate(UuidVersionType version);
    // Parses the first 36 characters as 8-4-4-4-12 hexadecimal digits of
    // either case; anything else (also a shorter or null text) gives the
    // invalid UUID. Characters after the 36th are not looked at.
    void Set(const char* text);
    void Set(char* text);
    void Set(const UNI::String& text);
    void Set(const OrvUUID& other);

    // Clears text and writes the 36-character upper-case form.
    void ToString(UNI::String& text) const;
    bool IsInvalid() const;
    // The high four bits of byte 6 when they are 1 to 5; -1 otherwise.
    int GetVersion() const;

    friend bool operator==(const OrvUUID& a, const OrvUUID& b);
    friend bool operator<(const OrvUUID& a, const OrvUUID& b);

private:
    unsigned char m_bytes[kSize];
};

bool operator!=(const OrvUUID& a, const OrvUUID& b);
bool operator>(const OrvUUID& a, const OrvUUID& b);
bool operator<=(const OrvUUID& a, const OrvUUID& b);
bool operator>=(const OrvUUID& a, const OrvUUID& b);

void GenerateOrvUUID(OrvUUID& uuid, UuidVersionType version);
// The platform's text of a new random UUID (lower case); empty for any
// version but 4.
void GenerateUUIDString(UNI::String& text, UuidVersionType version);
// The one place that calls the platform's UUID service.
void GenerateUuidStringPlatformSpecific(UuidVersionType version, UNI::String& text);

}  // namespace Orvane
