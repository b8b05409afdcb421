#pragma once
// The engine's environment: a process-wide table of named text variables,
// independent of the operating system's environment, with expansion of
// "%{NAME}" references; and the unit identifier of this installation.
//
// Names are 1 to 30 of the ASCII letters A-Z, a-z and the underscore. The
// table starts empty. Every text handed back is a new heap text that the
// caller frees with free().

#include <cstdint>

// A heap copy of the variable's value; null when it is not set or memory ran
// out.
char* SYC_env_get(const char* name);

// The value read as a boolean ("t", "yes", "on", "true", "1" and "f", "no",
// "off", "false", "0", in any case); default_value when the variable is not
// set, holds another word, or memory ran out.
bool SYC_env_get_bool(const char* name, bool default_value);

// Sets or replaces the variable. 1 on success; 0, with the table unchanged,
// when the name breaks the name rule, the value is null or memory ran out.
int SYC_env_set(const char* name, const char* value);

// Removes the variable if it is set.
void SYC_env_unset(const char* name);

// A heap copy of text with its references expanded: "%{NAME}" becomes the
// value of NAME (nothing when it is not set), "%%" becomes "%", other bytes
// after a lone "%" are dropped until the next "%" or "{", and an unterminated
// reference produces nothing. Names are looked up by their first 30
// characters. Values are not expanded again. Null when memory ran out.
char* SYC_env_expand_str(const char* text);

// The same for UTF-8 text, character by character; a reference's name may
// hold only letters and the underscore (other characters are dropped).
char* SYC_env_expand_ustr(const char* text);

// The list of variable names: cell 0 holds the count n, cells 1 to n point to
// heap copies of the names, newest variable first.
union SYC_env_list_cell {
    uint32_t count;
    char* name;
};
SYC_env_list_cell* syc_env_list();
void syc_env_list_free(SYC_env_list_cell* list);  // nothing for null

void syc_env_init();
void syc_env_pwrp();

// The unit identifier: 0 until set. A plain word, read and written without a
// lock.
uint32_t SYC_get_unit_id();
void SYC_set_unit_id(uint32_t id);
