# Shared by the scripts: repository root, job count and a stage timer.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="${JOBS:-$(nproc)}"
export CCACHE_DIR="${CCACHE_DIR:-/var/cache/quenmar-ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
# Hits across checkouts in different folders (CI clones afresh each run).
export CCACHE_BASEDIR="$ROOT"
export CCACHE_NOHASHDIR=1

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
