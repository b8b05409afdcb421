/*
 * Lets callers receive expat's events together with their own data pointer. A handler setter
 * stores the caller's function in the parser record and registers a matching forwarding function
 * with expat. While XSP_parse or XSP_parse_buffer runs, expat calls the forwarder with the record,
 * and the forwarder calls the stored handler with the stored user data. The other functions hand
 * their arguments to the expat handle in the record, which XSP_parser_create makes and
 * XSP_parser_free releases.
 */
#include "engine/platform/xsp/xsp_parser.h"

#include <expat.h>

#include <cstdlib>
#include <iterator>

// expat's user data is this record, so that the forwarding functions can hand
// the caller's own data to the caller's handlers.
struct XSP_parser {
    // The three handlers stay null until a setter stores one.
    XSP_start_element_handler start_element;
    XSP_end_element_handler end_element;
    XSP_character_data_handler character_data;
    void* user_data;
    XML_Parser expat;
};

namespace {

// Indexed by expat's error code; 0 has no text.
const char* const kErrorTexts[] = {
    nullptr,
    "out of memory",
    "syntax error",
    "no element found",
    "not well-formed (invalid token)",
    "unclosed token",
    "partial character",
    "mismatched tag",
    "duplicate attribute",
    "junk after document element",
    "illegal parameter entity reference",
    "undefined entity",
    "recursive entity reference",
    "asynchronous entity",
    "reference to invalid character number",
    "reference to binary entity",
    "reference to external entity in attribute",
    "xml declaration not at start of external entity",
    "unknown encoding",
    "encoding specified in XML declaration is incorrect",
    "unclosed CDATA section",
    "error in processing external entity reference",
    "document is not standalone",
    "unexpected parser state - please send a bug report",
    "entity declared in parameter entity",
    "requested feature requires XML_DTD support in Expat",
    "cannot change setting once parsing has begun",
    "unbound prefix",
    "must not undeclare prefix",
    "incomplete markup in parameter entity",
    "XML declaration not well-formed",
    "text declaration not well-formed",
    "illegal character(s) in public id",
    "parser suspended",
    "parser not suspended",
    "parsing aborted",
    "parsing finished",
    "cannot suspend in external parameter entity",
};

// Registered only while start_element is set, so the handler is called without a null check; the
// same holds for the two forwarders below.
void ForwardStartElement(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto* parser = static_cast<XSP_parser*>(data);
    parser->start_element(parser->user_data, name, attributes);
}

void ForwardEndElement(void* data, const XML_Char* name) {
    auto* parser = static_cast<XSP_parser*>(data);
    parser->end_element(parser->user_data, name);
}

void ForwardCharacterData(void* data, const XML_Char* text, int length) {
    auto* parser = static_cast<XSP_parser*>(data);
    parser->character_data(parser->user_data, text, length);
}

}  // namespace

XSP_parser* XSP_parser_create(const char* encoding) {
    // Zeroed memory matters here: a parser whose setters were never called has null handlers and
    // hands out null user data.
    auto* parser = static_cast<XSP_parser*>(std::calloc(1, sizeof(XSP_parser)));
    if (parser == nullptr) {
        return nullptr;
    }
    parser->expat = XML_ParserCreate(encoding);
    // The record is released here because the caller gets only null and could not free it.
    if (parser->expat == nullptr) {
        std::free(parser);
        return nullptr;
    }
    // The forwarders cast expat's user data back to XSP_parser, so it has to stay this record and
    // not the caller's pointer.
    XML_SetUserData(parser->expat, parser);
    return parser;
}

void XSP_parser_free(XSP_parser* parser) {
    if (parser == nullptr) {
        return;
    }
    // The expat handle is read from the record, so it has to be released before the record is.
    XML_ParserFree(parser->expat);
    std::free(parser);
}

// Changes only the record, so expat needs no new registration and the next event already carries
// the new pointer, even when this is called from inside a handler.
void XSP_set_user_data(XSP_parser* parser, void* data) { parser->user_data = data; }

void XSP_set_start_element_handler(XSP_parser* parser, XSP_start_element_handler start) {
    parser->start_element = start;
    XML_SetStartElementHandler(parser->expat, start != nullptr ? ForwardStartElement : nullptr);
}

void XSP_set_end_element_handler(XSP_parser* parser, XSP_end_element_handler end) {
    parser->end_element = end;
    XML_SetEndElementHandler(parser->expat, end != nullptr ? ForwardEndElement : nullptr);
}

void XSP_set_element_handler(XSP_parser* parser, XSP_start_element_handler start,
                             XSP_end_element_handler end) {
    XSP_set_start_element_handler(parser, start);
    XSP_set_end_element_handler(parser, end);
}

void XSP_set_character_data_handler(XSP_parser* parser, XSP_character_data_handler handler) {
    parser->character_data = handler;
    XML_SetCharacterDataHandler(parser->expat, handler != nullptr ? ForwardCharacterData : nullptr);
}

int XSP_set_param_entity_parsing(XSP_parser* parser, int mode) {
    // The mode is translated case by case instead of being cast, so expat gets one of its own
    // enumerators even for a value such as 7, which leaves parsing at NEVER.
    XML_ParamEntityParsing expat_mode = XML_PARAM_ENTITY_PARSING_NEVER;
    if (mode == XSP_PARAM_ENTITY_PARSING_ALWAYS) {
        expat_mode = XML_PARAM_ENTITY_PARSING_ALWAYS;
    } else if (mode == XSP_PARAM_ENTITY_PARSING_UNLESS_STANDALONE) {
        expat_mode = XML_PARAM_ENTITY_PARSING_UNLESS_STANDALONE;
    }
    return XML_SetParamEntityParsing(parser->expat, expat_mode);
}

int XSP_parse(XSP_parser* parser, const char* data, int length, int final) {
    return XML_Parse(parser->expat, data, length, final);
}

// Parses bytes that the caller has already written into the block from XSP_get_buffer; `length`
// counts the bytes written, which may be fewer than were requested.
int XSP_parse_buffer(XSP_parser* parser, int length, int final) {
    return XML_ParseBuffer(parser->expat, length, final);
}

void* XSP_get_buffer(XSP_parser* parser, int length) {
    return XML_GetBuffer(parser->expat, length);
}

int XSP_stop_parser(XSP_parser* parser, int resumable) {
    // The comparison is with exactly 1: another nonzero value, such as 2, aborts the parse for
    // good.
    return XML_StopParser(parser->expat, resumable == 1 ? XML_TRUE : XML_FALSE);
}

int XSP_get_error_code(XSP_parser* parser) { return XML_GetErrorCode(parser->expat); }

// The wide return type holds expat's position whichever integer width expat was built with.
unsigned long long XSP_get_current_line_number(XSP_parser* parser) {
    return XML_GetCurrentLineNumber(parser->expat);
}

unsigned long long XSP_get_current_column_number(XSP_parser* parser) {
    return XML_GetCurrentColumnNumber(parser->expat);
}

long long XSP_get_current_byte_index(XSP_parser* parser) {
    return XML_GetCurrentByteIndex(parser->expat);
}

int XSP_get_current_byte_count(XSP_parser* parser) {
    return XML_GetCurrentByteCount(parser->expat);
}

const char* XSP_error_string(int code) {
    // Negative codes would index before the table.
    if (code <= 0 || code >= static_cast<int>(std::size(kErrorTexts))) {
        return nullptr;
    }
    // The table has 38 entries, so codes 1 to 37 arrive here: 7 gives "mismatched tag", while 38
    // has already returned null. The texts are static and must not be freed.
    return kErrorTexts[code];
}
