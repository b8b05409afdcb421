#pragma once

// Event-driven (SAX) XML parsing over expat. The handlers receive the user
// data set with XSP_set_user_data, never expat's own handle; well-formedness,
// encodings and entities are expat's.

struct XSP_parser;

// Attribute array: name and value texts alternating, ending with null.
using XSP_start_element_handler = void (*)(void* user_data, const char* name,
                                           const char** attributes);
using XSP_end_element_handler = void (*)(void* user_data, const char* name);
// `text` is not terminated; `length` is in bytes.
using XSP_character_data_handler = void (*)(void* user_data, const char* text, int length);

// Parameter-entity parsing modes (expat's values).
inline constexpr int XSP_PARAM_ENTITY_PARSING_NEVER = 0;
inline constexpr int XSP_PARAM_ENTITY_PARSING_UNLESS_STANDALONE = 1;
inline constexpr int XSP_PARAM_ENTITY_PARSING_ALWAYS = 2;

// Results of the parse operations (expat's statuses).
inline constexpr int XSP_STATUS_ERROR = 0;
inline constexpr int XSP_STATUS_OK = 1;
inline constexpr int XSP_STATUS_SUSPENDED = 2;

// `encoding` null lets expat detect it. Null when memory runs out.
XSP_parser* XSP_parser_create(const char* encoding);
// Nothing for null.
void XSP_parser_free(XSP_parser* parser);

void XSP_set_user_data(XSP_parser* parser, void* data);

// A null handler removes the event from expat.
void XSP_set_element_handler(XSP_parser* parser, XSP_start_element_handler start,
                             XSP_end_element_handler end);
void XSP_set_start_element_handler(XSP_parser* parser, XSP_start_element_handler start);
void XSP_set_end_element_handler(XSP_parser* parser, XSP_end_element_handler end);
void XSP_set_character_data_handler(XSP_parser* parser, XSP_character_data_handler handler);

// Modes 1 and 2 are passed on, anything else becomes 0. expat's result
// (1 success, 0 once parsing has begun).
int XSP_set_param_entity_parsing(XSP_parser* parser, int mode);

// expat's parse, parse-buffer and get-buffer; results passed through.
int XSP_parse(XSP_parser* parser, const char* data, int length, int final);
int XSP_parse_buffer(XSP_parser* parser, int length, int final);
void* XSP_get_buffer(XSP_parser* parser, int length);

// Stops parsing from inside a handler; resumably when `resumable` is 1.
int XSP_stop_parser(XSP_parser* parser, int resumable);

int XSP_get_error_code(XSP_parser* parser);
unsigned long long XSP_get_current_line_number(XSP_parser* parser);
unsigned long long XSP_get_current_column_number(XSP_parser* parser);
long long XSP_get_current_byte_index(XSP_parser* parser);
int XSP_get_current_byte_count(XSP_parser* parser);

// The text of an error code; null for 0 and for codes outside the table.
const char* XSP_error_string(int code);
