#!/usr/bin/env bash
# Two checks of a build tree's binaries:
#
# 1. The engine library exports no test hook. Test doubles and test-only
#    entry points (names with ForTests, ForTest, ForTesting, _for_tests,
#    TestHooks, Testing) live in the test-support libraries under each
#    subsystem's tests/support, which only test programs, fuzz targets and
#    benchmarks link; the shipped library carries none of them.
# 2. One definition of each symbol in a process. The host layer is one shared
#    library (libQuenmarHost) that the engine, the design system and the app
#    all use; a host function or object defined again in another shared
#    library or in a program would give that binary a main queue, clock or
#    notification centre of its own, depending on link order. So no symbol of
#    namespace host may be defined outside libQuenmarHost, and no symbol may
#    have a strong definition in two of the shared libraries and programs
#    (weak definitions, of inline functions and templates, are merged by the
#    dynamic linker and are fine).
#
#     scripts/check_exports.sh [build-dir]   (default: build/release)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:-$ROOT/build/release}"
ENGINE="$BUILD/engine/libQuenmar.so"
HOST="$BUILD/host/libQuenmarHost.so"
[[ -f "$ENGINE" ]] || { echo "check_exports: no engine library at $ENGINE" >&2; exit 2; }
[[ -f "$HOST" ]] || { echo "check_exports: no host library at $HOST" >&2; exit 2; }
status=0

PATTERN='ForTest|_for_test|TestHook|Testing|_testing'
hooks="$(nm -D --defined-only "$ENGINE" | c++filt | grep -E "$PATTERN" || true)"
if [[ -n "$hooks" ]]; then
  echo "check_exports: $(basename "$ENGINE") exports test hooks (move them to the subsystem's tests/support):"
  sed 's/^/  /' <<<"$hooks"
  status=1
else
  echo "check_exports: $(basename "$ENGINE") exports no test hook"
fi

# The shared libraries of the tree and its programs (every ELF executable
# outside CMake's own folders).
mapfile -t libraries < <(find "$BUILD" -name '*.so' -type f -not -path '*/CMakeFiles/*' | sort)
mapfile -t programs < <(find "$BUILD" -type f -perm -u+x -not -name '*.so' -not -path '*/CMakeFiles/*' \
  -exec sh -c 'head -c 4 "$1" | grep -q "ELF"' _ {} \; -print | sort)

# "<binary> <type> <mangled name>" for each strong global definition. A
# program's copies of the libraries' data (copy relocations) are the
# libraries' own objects, not definitions of the program's.
definitions() {
  local file="$1" table="$2" copies=""
  [[ -z "$table" ]] && copies="$(readelf -r --wide "$file" 2>/dev/null | awk '$3 == "R_X86_64_COPY" { print $5 }')"
  nm $table --defined-only --extern-only "$file" 2>/dev/null |
    awk -v f="$(basename "$file")" -v copies="$copies" '
      BEGIN { n = split(copies, c, "\n"); for (i = 1; i <= n; i++) copied[c[i]] = 1 }
      $2 ~ /^[TDBRG]$/ && !($3 in copied) { print f " " $2 " " $3 }'
}
{
  for lib in "${libraries[@]}"; do definitions "$lib" -D; done
  for program in "${programs[@]}"; do definitions "$program" ""; done
} >"$BUILD/definitions.txt"

# A shared library other than the host's that carries host code is a second
# copy of the platform layer (the desktop window, host/display, is linked
# into the app program alone and is no copy of anything).
stray_host="$(awk '$1 ~ /\.so$/ && $1 != "libQuenmarHost.so" { print $1 " " $3 }' "$BUILD/definitions.txt" |
  c++filt | awk '$2 ~ /^host::/' | sort -u || true)"
if [[ -n "$stray_host" ]]; then
  echo "check_exports: host symbols defined in a shared library other than libQuenmarHost.so (link quenmar_host instead of compiling host code in):"
  head -n 40 <<<"$stray_host" | sed 's/^/  /'
  status=1
fi
# Programs may each define their own main and the like; a symbol counts when
# a shared library defines it and another binary defines it too.
twice="$(awk '{ if ($3 in first) { if (first[$3] != $1 && (lib[$3] || $1 ~ /\.so$/)) print $3 "  (" first[$3] ", " $1 ")" }
               else { first[$3] = $1; lib[$3] = ($1 ~ /\.so$/) } }' "$BUILD/definitions.txt" | c++filt | sort -u || true)"
if [[ -n "$twice" ]]; then
  echo "check_exports: symbols defined both in a shared library and in another binary:"
  head -n 40 <<<"$twice" | sed 's/^/  /'
  status=1
fi
if ((status == 0)); then
  echo "check_exports: one definition of every symbol across ${#libraries[@]} libraries and ${#programs[@]} programs"
fi
exit $status
