#!/usr/bin/env bash
# Fails when the engine library exports a test hook. Test doubles and
# test-only entry points (names with ForTests, ForTest, ForTesting,
# _for_tests, TestHooks, Testing) live in the test-support libraries under
# each subsystem's tests/support, which only test programs, fuzz targets and
# benchmarks link; the shipped library carries none of them.
#
#     scripts/check_exports.sh [library]   (default: build/release/engine/libQuenmar.so)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
LIB="${1:-$ROOT/build/release/engine/libQuenmar.so}"
[[ -f "$LIB" ]] || { echo "check_exports: no library at $LIB" >&2; exit 2; }

PATTERN='ForTest|_for_test|TestHook|Testing|_testing'
symbols="$(nm -D --defined-only "$LIB" | c++filt)"
hooks="$(grep -E "$PATTERN" <<<"$symbols" || true)"
if [[ -n "$hooks" ]]; then
  echo "check_exports: $(basename "$LIB") exports test hooks (move them to the subsystem's tests/support):"
  sed 's/^/  /' <<<"$hooks"
  exit 1
fi
echo "check_exports: $(basename "$LIB") exports no test hook"
