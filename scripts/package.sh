#!/usr/bin/env bash
# The plain Release build as a packager makes it (no preset; warnings as
# errors here so that none comes back), its Debian package, and the
# package's checks: lintian, the desktop entry, the AppStream data, then an
# install with apt, a run of the installed programs and a clean removal.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh lintian desktop-file-utils appstream man-db
source scripts/build-cache.sh

build=build/release
step() { echo "== package: $*"; }

step "plain Release build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMEROVIN_WERROR=ON -DMEROVIN_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

step "cpack -G DEB"
rm -f "$build"/merovin_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/merovin_*_*.deb)
dpkg-deb --info "$deb" | sed -n '/Package:/,$p'
# The libraries opened on first use rather than linked, which
# dpkg-shlibdeps cannot see, must be named in Depends by hand.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libtsk libewf libavformat libavcodec libavutil; do
  grep -q "$lib" <<<"$depends" || { echo "Depends lacks $lib: $depends"; exit 1; }
done

step "lintian"
lintian --fail-on error --tag-display-limit 0 "$deb"
step "desktop-file-validate, appstreamcli validate"
desktop-file-validate res/merovin.desktop
appstreamcli validate --no-net res/org.merovin.Merovin.metainfo.xml

step "install"
apt-get purge -y -q merovin >/dev/null 2>&1 || true
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "./$deb" >/dev/null
for f in /usr/bin/merovin /usr/bin/merovin-cli /usr/bin/merovin-mkdb \
  /usr/share/applications/merovin.desktop /usr/share/mime/packages/merovin.xml \
  /usr/share/metainfo/org.merovin.Merovin.metainfo.xml \
  /usr/share/bash-completion/completions/merovin-cli /usr/share/icons/hicolor/48x48/apps/merovin.png \
  /usr/lib/python3/dist-packages/merovin/__init__.py; do
  [[ -e $f ]] || { echo "missing after install: $f"; exit 1; }
done
for page in merovin merovin-cli merovin-mkdb; do man -w "$page" >/dev/null; done
# The module, installed for the system's python3 (named by its path: a
# python3 first on PATH, pyenv's say, does not look in dist-packages), run
# from outside the source tree.
(cd / && /usr/bin/python3 -c "import merovin; print(merovin.__doc__)")

step "the installed programs on a database the installed merovin-mkdb writes"
demo=$(mktemp -d)
trap 'rm -rf "$demo"' EXIT
(cd / && merovin-mkdb "$demo/rec" --seed 5 --streams 2 --blocks 2 --nodes 20)
schema=$(ls "$demo"/rec/Database/*/Schema/Database.scm)
(cd / && merovin-cli show "$schema" --format csv --then select=0 --then jump-blob-data) >"$demo/out.csv"
head -n 3 "$demo/out.csv"
grep -q '^' "$demo/out.csv" || { echo "merovin-cli printed nothing"; exit 1; }
# The file types reached the system's MIME database (its trigger ran).
for t in schema last-write-block blob-index blob-data blob-timeline; do
  [[ -e /usr/share/mime/application/x-merovin-$t.xml ]] || { echo "MIME type $t not registered"; exit 1; }
done
if command -v gio >/dev/null; then
  # A schema file known by extension, and by its header alone.
  cp "$schema" "$demo/no-extension"
  for f in "$schema" "$demo/no-extension"; do gio info -a standard::content-type "$f" | grep content-type; done
fi

step "remove"
apt-get purge -y -q merovin >/dev/null
! dpkg-query -W -f='${Status}' merovin 2>/dev/null | grep -q 'install ok installed'
for f in /usr/bin/merovin /usr/bin/merovin-cli /usr/bin/merovin-mkdb /usr/share/mime/packages/merovin.xml \
  /usr/share/mime/application/x-merovin-schema.xml /usr/lib/python3/dist-packages/merovin; do
  [[ ! -e $f ]] || { echo "left after removal: $f"; exit 1; }
done
echo "package: $deb built, checked, installed, run and removed"
