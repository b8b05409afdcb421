#pragma once
// Mixed case for names stored in capitals.

#include <cstdint>

// Turns an all-capitals name into mixed case in place ("PORT OF SPAIN" becomes
// "Port of Spain"; abbreviations such as AFB, NE or USA and forms such as
// McDonald and O'Brien are kept). A text holding any lower-case letter is left
// unchanged, and so is any text in a code page other than 1252 and 0. The
// result carries no meaning and is always 0.
int UTL_upper_to_mixed_case_str(uint16_t code_page, char* text);
