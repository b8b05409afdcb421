# Shared by the scripts: repository root, job count and a stage timer.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="${JOBS:-$(nproc)}"
export CCACHE_DIR="${CCACHE_DIR:-/var/cache/quenmar-ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
# Hits across checkouts in different folders (CI clones afresh each run),
# but for the sources that use a precompiled header (below).
export CCACHE_BASEDIR="$ROOT"
export CCACHE_NOHASHDIR=1
# The sanitizer trees' precompiled headers: ccache caches a source that uses
# one only with the first two allowed, and keys it by the checksum written
# beside the header (cmake/pch_checksum.sh) rather than by the header's bytes,
# which differ from build to build with GCC.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros}"
export CCACHE_PCH_EXTSUM="${CCACHE_PCH_EXTSUM:-true}"
# Precompiled headers in the sanitizer trees (on: about a fifth less compile
# work from an empty cache). A checkout in another folder that should find
# this folder's cache entries sets QUENMAR_PCH=OFF.
QUENMAR_PCH="${QUENMAR_PCH:-ON}"

stage_start() {
  STAGE_NAME="$1"
  STAGE_T0=$(date +%s)
  echo "==> $STAGE_NAME"
}

stage_end() {
  echo "==> $STAGE_NAME took $(($(date +%s) - STAGE_T0)) s"
}

# configure <build-dir> <cmake args...>
configure() {
  local dir="$1"; shift
  cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >/dev/null
}

# lld links the many test programs much faster than the default linker; the
# release tree keeps the toolchain's default, so that a library that leaves
# out a library it uses fails to link there (GNU ld resolves static
# libraries in command-line order, lld does not care).
FAST_LINK=(-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld)

# The release build: the run command starts the app from it and the test
# script builds and checks it, so both configure it alike. It makes only the
# test programs of the release set (cmake/QuenmarTestSets.cmake); every test
# runs in the sanitizer tree. Warnings are errors, but for the overlaps and
# overflows GCC 12's -O3 reports inside inlined standard containers, which
# cannot happen (CMakeLists.txt).
configure_release() {
  configure "$ROOT/build/release" -DCMAKE_BUILD_TYPE=Release -DQUENMAR_WERROR=ON \
    -DQUENMAR_TEST_SET=release -UCMAKE_EXE_LINKER_FLAGS -UCMAKE_SHARED_LINKER_FLAGS
}

# The sanitizer tree, where every test program runs: built with clang, which
# compiles in about half of GCC's time, with the libFuzzer coverage
# instrumentation on, so that the same tree's fuzz targets make the fuzz
# pass and no fourth build of the engine is needed. The libraries at -O1,
# the test programs' own code at -O0 (cmake/QuenmarModules.cmake). Line
# tables are enough for sanitizer stack traces.
configure_asan() {
  CC=clang CXX=clang++ configure "$ROOT/build/asan" -DCMAKE_BUILD_TYPE=Debug -DQUENMAR_WERROR=ON \
    -DQUENMAR_SANITIZE=ON -DQUENMAR_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" "${FAST_LINK[@]}" \
    -DQUENMAR_PCH="$QUENMAR_PCH" -DQUENMAR_TOOL_PROGRAMS=OFF
}

# run_tests <build-dir> <timeout> [ctest arguments...]: every test, then the
# skipped cases and why, and the replay line of each program that failed
# (kept in build/failed-orders.log across runs).
run_tests() {
  local dir="$1" timeout="$2" status=0
  shift 2
  ctest --test-dir "$dir" -j "$JOBS" --output-on-failure --timeout "$timeout" "$@" || status=$?
  local log="$dir/Testing/Temporary/LastTest.log"
  if [[ -f "$log" ]] && grep -q '^\[ SKIP WHY \]' "$log"; then
    echo "skipped cases:"
    grep '^\[ SKIP WHY \]' "$log" | sort -u | sed 's/^\[ SKIP WHY \] /  /'
  fi
  if [[ -f "$log" ]] && grep -q '^\[ REPLAY \]' "$log"; then
    local replays
    replays="$(grep '^\[ REPLAY \]' "$log" | sed 's/^\[ REPLAY \] //')"
    echo "to replay the failed orders (also in build/failed-orders.log):"
    sed 's/^/  /' <<<"$replays"
    mkdir -p "$ROOT/build"
    sed "s|^|$(date -u +%FT%TZ) $(basename "$dir"): |" <<<"$replays" >>"$ROOT/build/failed-orders.log"
  fi
  return $status
}
