#include "engine/chartregistry/orv_import_string.h"

#include "engine/foundation/text/orv_utf8.h"

namespace Orvane {

template <>
UNI::String OrvImportString<char>(const char* text) {
    if (text == nullptr) return UNI::String();
    const std::wstring wide = FromUTF8(text);
    // The decoder gives up on some malformed bytes with an empty result;
    // those texts are read as Latin-1 as well, so no text is lost.
    if (wide.empty() && text[0] != '\0') return ISOlat1ToUTF8(text);
    return ToUTF8(wide);
}

template <>
UNI::String OrvImportString<unsigned char>(const unsigned char* text) {
    if (text == nullptr) return UNI::String();
    return ISOlat1ToUTF8(reinterpret_cast<const char*>(text));
}

}  // namespace Orvane
