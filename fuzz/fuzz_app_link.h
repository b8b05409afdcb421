#pragma once
// For fuzz targets of the app's libraries. The app links the engine and the
// design system, two shared libraries that each carry the host layer; at run
// time the dynamic linker binds both to one copy of each host symbol, but
// AddressSanitizer registers the globals of both copies and reports them as a
// one-definition violation before the first input. Its check is switched off
// for these targets only.

extern "C" const char* __asan_default_options() { return "detect_odr_violation=0"; }
