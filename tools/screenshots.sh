#!/usr/bin/env bash
# Takes screenshots of the desktop window showing a small database, for a
# look by eye. Uses a virtual X server when one is installed (apt-get install
# xvfb), else Qt's off-screen platform; the window grabs itself either way.
#
#   tools/screenshots.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
out=${2:-$build/screenshots}
app=$build/src/ui/merovin
[[ -x $app ]] || { echo "no $app: build the default preset first" >&2; exit 1; }

mkdir -p "$out"
db=$out/db
rm -rf "$db"
if [[ -x $build/tools/merovin-mkdb ]]; then
  $build/tools/merovin-mkdb "$db" --seed 1 >/dev/null
  schema=$(ls "$PWD/$db"/Database/*/Schema/Database.scm | head -n 1)
else
  schema=$("$build/tests/gui/merovin_gui_fixture" "$PWD/$db")
fi
lbk=${schema%.scm}.lbk

run() {
  if command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-screen 0 1600x1200x24" "$app" "$@"
  else
    QT_QPA_PLATFORM=offscreen "$app" "$@"
  fi
}

export TZ=UTC
run --screenshot "$out/schema.png" "$schema"
run --screenshot "$out/last-write-block.png" "$lbk"
run --screenshot "$out/empty.png"
ls -1 "$out"/*.png
