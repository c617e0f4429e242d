# Sourced by the build scripts once their packages are in: every compile goes
# through ccache, so that a build of sources compiled before, in this clone
# or in another (CI builds a fresh clone each time), takes its objects from
# the cache. MEROVIN_CCACHE=0 builds without it.
if [[ "${MEROVIN_CCACHE:-1}" != 0 ]] && command -v ccache >/dev/null; then
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
  # Paths inside the clone, and the build folder itself, are hashed as
  # relative ones: another clone of the same sources hits.
  export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true
  # The default, asan, fuzz, release and windows builds together.
  export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-16G}
  # Where no home is set (some CI runners), the cache still has its place.
  [[ -n "${HOME:-}${XDG_CACHE_HOME:-}${CCACHE_DIR:-}" ]] || export CCACHE_DIR=/var/cache/merovin-ccache
fi
