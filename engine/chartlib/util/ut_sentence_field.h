#pragma once
// Validators of the date and time text fields of marine-device sentences.
// Digits and their ranges are checked; the day is not checked against its
// month. Each returns 1 when valid, 0 otherwise.

// type 1 ddmmyy, 2 ddmmyyyy, 3 mmddyy, 4 mmddyyyy; any other type is invalid.
int ut_ValidDate(const char* s, int type);
// type 1 hhmmss (hour 00-23), 2 the same with hour 00-11; after the seconds
// the text ends or continues with '.' and digits only.
int ut_ValidTime(const char* s, int type);
