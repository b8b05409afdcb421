// Parses arbitrary bytes through the SAX wrapper, whole and split in two
// pieces, with every handler installed so that each forwarding path runs.
#include "engine/platform/xsp/xsp_parser.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

struct Tally {
    size_t elements = 0;
    size_t text_bytes = 0;
};

// The attribute list alternates names and values and ends in a null pointer; the strings are
// measured alike, so each is read up to its terminator.
void OnStart(void* data, const char* name, const char** attributes) {
    auto* tally = static_cast<Tally*>(data);
    tally->elements += std::strlen(name) > 0 ? 1 : 0;
    for (const char** a = attributes; *a != nullptr; ++a) {
        tally->text_bytes += std::strlen(*a);
    }
}

void OnEnd(void* data, const char* name) {
    static_cast<Tally*>(data)->elements -= std::strlen(name) > 0 ? 1 : 0;
}

// The text has no terminator, so only length bounds it. Touching each byte lets a wrong length
// show up as a bad read.
void OnText(void* data, const char* text, int length) {
    auto* tally = static_cast<Tally*>(data);
    for (int i = 0; i < length; ++i) {
        tally->text_bytes += static_cast<unsigned char>(text[i]) != 0 ? 1 : 0;
    }
}

// Each call creates its own parser, so the whole and the split run share no state.
void ParseOnce(const uint8_t* data, size_t size, int mode, bool split) {
    XSP_parser* parser = XSP_parser_create(nullptr);
    if (parser == nullptr) {
        return;
    }
    Tally tally;
    XSP_set_user_data(parser, &tally);
    XSP_set_element_handler(parser, OnStart, OnEnd);
    XSP_set_character_data_handler(parser, OnText);
    XSP_set_param_entity_parsing(parser, mode);

    const char* text = reinterpret_cast<const char*>(data);
    const int length = static_cast<int>(size);
    int status = 0;
    if (split) {
        // Five bytes are split into two and three. The first piece goes in as not final; the
        // second is copied into the parser's own buffer, which exercises that way of feeding it.
        const int half = length / 2;
        status = XSP_parse(parser, text, half, 0);
        if (status == XSP_STATUS_OK) {
            void* buffer = XSP_get_buffer(parser, length - half);
            if (buffer != nullptr) {
                std::memcpy(buffer, text + half, static_cast<size_t>(length - half));
                status = XSP_parse_buffer(parser, length - half, 1);
            }
        }
    } else {
        status = XSP_parse(parser, text, length, 1);
    }
    if (status == XSP_STATUS_ERROR) {
        // Every code expat reports must be safe to look up.
        const char* message = XSP_error_string(XSP_get_error_code(parser));
        (void)(message != nullptr && std::strlen(message) > 0);
        (void)XSP_get_current_line_number(parser);
        (void)XSP_get_current_column_number(parser);
        (void)XSP_get_current_byte_index(parser);
        (void)XSP_get_current_byte_count(parser);
    }
    XSP_parser_free(parser);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The cap also keeps the later conversion of the size to int in range.
    if (size > (1u << 20)) {
        return 0;
    }
    // The first byte picks the mode and still stays part of the parsed text. Expat defines modes 0
    // to 2, so 3 tries an undefined one.
    const int mode = size > 0 ? data[0] % 4 : 0;
    ParseOnce(data, size, mode, false);
    ParseOnce(data, size, mode, true);
    return 0;
}
