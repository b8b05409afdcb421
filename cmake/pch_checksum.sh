#!/bin/sh
# pch_checksum.sh <source-dir> <build-dir> <compiler> <arguments...>
# Runs the compiler; when it has made a precompiled header, writes beside it
# <header>.sum, which ccache hashes instead of the header for every source
# that uses it (CCACHE_PCH_EXTSUM, scripts/common.sh). GCC's header differs
# from one build to the next, so without the sum a fresh clone would find
# none of the entries of the last one's. The sum is of what the header holds:
# the compiler, its arguments and the headers' preprocessed text with their
# macros, the checkout's folders left out.
set -eu
src="$1"
bin="$2"
shift 2
"$@"

out=""
prev=""
for arg in "$@"; do
  [ "$prev" = "-o" ] && out="$arg"
  prev="$arg"
done
case "$out" in
  *.pch | *.gch) ;;
  *) exit 0 ;;
esac

# The same command, preprocessing only: without its output, its dependency
# file and clang's request for a header.
compiler="$1"
shift
skip=""
drop_next_xclang=""
for arg in "$@"; do
  shift
  if [ -n "$skip" ]; then
    skip=""
    continue
  fi
  if [ -n "$drop_next_xclang" ]; then
    drop_next_xclang=""
    [ "$arg" = "-emit-pch" ] && continue
    set -- "$@" -Xclang "$arg"
    continue
  fi
  case "$arg" in
    -o | -MT | -MF) skip=1 ;;
    -MD | -c) ;;
    -Xclang) drop_next_xclang=1 ;;
    *) set -- "$@" "$arg" ;;
  esac
done

{
  "$compiler" --version
  printf '%s\n' "$@"
  "$compiler" "$@" -E -P -dD
} | sed -e "s|$src|@SOURCE@|g" -e "s|$bin|@BUILD@|g" | sha256sum | cut -d' ' -f1 >"$out.sum.tmp"
mv "$out.sum.tmp" "$out.sum"
