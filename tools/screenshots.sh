#!/usr/bin/env bash
# Takes screenshots of the desktop window showing a demo database written by
# merovin-mkdb, for a look by eye. With xvfb and openbox installed it also
# takes whole screens of 1366x768 and 2560x1440 under that window manager,
# the hex pane showing a schema row and a broken row. Uses a virtual X server when one is
# installed (apt-get install xvfb), else Qt's off-screen platform; the window
# grabs itself either way. Message boxes do not wait in a screenshot run:
# their texts go to stderr.
#
#   tools/screenshots.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
out=${2:-$build/screenshots}
app=$build/src/ui/merovin
mkdb=$build/tools/merovin-mkdb
for program in "$app" "$mkdb"; do
  [[ -x $program ]] || { echo "no $program: build the default preset first" >&2; exit 1; }
done

mkdir -p "$out"
out=$(cd "$out" && pwd)

# Writes a database under $1 with the further options given; prints the path
# of its schema file.
write_db() {
  local root=$1
  shift
  rm -rf "$root"
  "$mkdb" "$root" --seed 1 "$@" | sed -n 's/^schema: *//p'
}
schema=$(write_db "$out/db")
damaged_schema=$(write_db "$out/db-damaged" --damage)
# The demo database of scripts/demo.sh: pauses, an overlap, events.
timeline_schema=$(write_db "$out/db-timeline" --streams 4 --blocks 12 --nodes 200 --gaps)
# The damaged database's first block data file has a broken chunk node at
# row 2.
broken_bdt=${damaged_schema%/Schema/Database.scm}/Data/0001/00010001.bdt

run() {
  if command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-screen 0 1600x1200x24" "$app" "$@"
  else
    QT_QPA_PLATFORM=offscreen "$app" "$@"
  fi
}

export TZ=UTC
run --screenshot "$out/schema.png" "$schema"
run --screenshot "$out/last-write-block.png" "${schema%.scm}.lbk"
run --screenshot "$out/blob-data-broken.png" "$broken_bdt"
run --screenshot "$out/header-hidden.png" --hide-header "$schema"
run --screenshot "$out/empty.png"
# The whole-database check's window on the damaged database.
run --screenshot "$out/check-damaged.png" --check "$damaged_schema"
# The timeline's window: the whole demo database, zoomed in to one block (the
# third of stream 0, where a motion and an alarm event lie), the damaged one.
run --screenshot "$out/timeline.png" --timeline "$timeline_schema"
run --screenshot "$out/timeline-block.png" --timeline-block 00010003 "$timeline_schema"
run --screenshot "$out/timeline-damaged.png" --timeline "$damaged_schema"
# The whole screen under a window manager: where the window lands, its
# frame, and how it fits a small and a large screen.
run_wm() {
  local size=$1
  shift
  xvfb-run -a -s "-screen 0 ${size}x24" bash -c 'openbox >/dev/null 2>&1 & wm=$!; sleep 1; "$@"; kill $wm' \
    run_wm "$app" --grab-screen "$@"
}
if command -v xvfb-run >/dev/null && command -v openbox >/dev/null; then
  for size in 1366x768 2560x1440; do
    run_wm "$size" --screenshot "$out/screen-$size-schema-hex.png" --hex --select 1 "$schema"
    run_wm "$size" --screenshot "$out/screen-$size-broken-hex.png" --hex --select 2 "$broken_bdt"
    run_wm "$size" --screenshot "$out/screen-$size-check.png" --check "$damaged_schema"
    run_wm "$size" --screenshot "$out/screen-$size-timeline.png" --timeline "$timeline_schema"
  done
fi
ls -1 "$out"/*.png
