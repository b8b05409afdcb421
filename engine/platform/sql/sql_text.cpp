/*
 * Converts texts between the system encoding and UTF-8 through the UNI code page routines; a null
 * text gives null without reaching them.
 */
#include "engine/platform/sql/sql_text.h"

#include "engine/platform/uni/uni_cp.h"

namespace {

// SQLite's text encoding.
constexpr uint16_t kUtf8CodePage = 65001;

}  // namespace

SqlText sql_utf8_from_sys(const char* text) {
    if (text == nullptr) return nullptr;
    return SqlText(static_cast<char*>(UNI_cnvrt_from_sys_alloc(text, kUtf8CodePage, nullptr)));
}

char* sql_sys_from_utf8(const char* text) {
    if (text == nullptr) return nullptr;
    return UNI_cnvrt_to_sys_alloc(text, kUtf8CodePage, nullptr);
}
