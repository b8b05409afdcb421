#!/usr/bin/env bash
# Fails when a C or C++ source under version control differs from what
# clang-format makes of it (.clang-format at the root). With --fix it
# rewrites those files in place instead.
# Tables written by the generators in tools/ are left as their generator
# writes them, so that regenerating one changes nothing else.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$ROOT"

mode=(--dry-run -Werror)
[[ "${1:-}" == "--fix" ]] && mode=(-i)

git ls-files -z '*.c' '*.cc' '*.cpp' '*.h' '*.hpp' \
  ':!:*_generated.cpp' ':!:engine/platform/uni/uni_char_tables.cpp' \
  ':!:engine/platform/uni/uni_cp_tables_*.cpp' ':!:engine/platform/cnv/utl_cnvt_tbl.cpp' |
  xargs -0 -P "$JOBS" -n 40 clang-format "${mode[@]}"
