#!/usr/bin/env bash
# The Windows side: a MinGW-w64 cross build (preset "windows") of the core,
# merovin-cli, merovin-mkdb and their tests; the tests under Wine; a zip of the
# command-line programs, whose merovin-cli.exe then runs under Wine on a demo
# database.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
scripts/install-deps.sh g++-mingw-w64-x86-64 libz-mingw-w64-dev googletest wine64 zip unzip
source scripts/build-cache.sh

deps=$top/build/windows-deps
step() { echo "== windows: $*"; }
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
export WINEDEBUG=-all WINEPREFIX=$top/build/wine

# GoogleTest from Debian's source package, built once by the same compiler.
if [[ ! -f $deps/lib/libgtest.a ]]; then
  step "GoogleTest for Windows"
  cmake -S /usr/src/googletest -B build/windows-gtest -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$deps" -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=OFF >/dev/null
  cmake --build build/windows-gtest -j "$(nproc)"
  cmake --install build/windows-gtest >/dev/null
fi
# The header-only libraries are the same for every target: their headers and
# package files, staged in the prefix so that the cross build finds them there
# and not under /usr/include, next to the host's C library.
for lib in CLI11:CLI nlohmann_json:nlohmann; do
  mkdir -p "$deps/include" "$deps/share/cmake/${lib%%:*}"
  ln -sfn "/usr/include/${lib##*:}" "$deps/include/${lib##*:}"
  cp /usr/share/cmake/"${lib%%:*}"/*.cmake "$deps/share/cmake/${lib%%:*}/"
done

step "cross build"
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)"

step "tests under Wine"
"$wine" wineboot --init >/dev/null 2>&1 || true
ctest --preset windows -j "$(nproc)"

step "zip of the command-line programs"
out=build/windows/merovin-windows-x86_64.zip
rm -f "$out"
zip -j -q "$out" build/windows/src/cli/merovin-cli.exe build/windows/tools/merovin-mkdb.exe
unzip -l "$out"
# Only system DLLs may be imported: the programs run on a bare Windows.
if command -v x86_64-w64-mingw32-objdump >/dev/null; then
  for exe in build/windows/src/cli/merovin-cli.exe build/windows/tools/merovin-mkdb.exe; do
    x86_64-w64-mingw32-objdump -p "$exe" | awk '/DLL Name/ {print "  imports " $3}' | sort -u
  done
fi

step "the zipped merovin-cli.exe on a demo database"
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
unzip -q "$out" -d "$run/bin"
# Relative paths: CLI11 takes an argument that starts with "/" for a
# Windows-style option there, and a Windows user's paths start with a drive.
cd "$run"
"$wine" bin/merovin-mkdb.exe rec --seed 9 --streams 2 --blocks 2 --nodes 20 | tr -d '\r'
schema=$(ls rec/Database/*/Schema/Database.scm)
"$wine" bin/merovin-cli.exe show "$schema" --format csv --then select=0 --then jump-blob-index \
  | tr -d '\r' >out.csv
head -n 3 out.csv
cd "$top"
[[ -s $run/out.csv ]] || { echo "merovin-cli.exe printed nothing"; exit 1; }
echo "windows: tests passed under Wine; $out runs"
