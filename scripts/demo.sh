#!/usr/bin/env bash
# Builds Merovin, writes the demo database when it is missing, and shows it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"

demo=build/demo
schema=$(ls "$demo"/Database/*/Schema/Database.scm 2>/dev/null | head -n 1 || true)
if [[ -z "$schema" ]]; then
  rm -rf "$demo"
  # Pauses, an overlap and motion and alarm events give the timeline something to show.
  build/default/tools/merovin-mkdb "$demo" --seed 1 --streams 4 --blocks 12 --nodes 200 --gaps
  schema=$(ls "$demo"/Database/*/Schema/Database.scm | head -n 1)
fi

if [[ -x build/default/src/ui/merovin && ( -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ) ]]; then
  exec build/default/src/ui/merovin "$schema"
fi
echo "(no display: the demo schema file as merovin-cli shows it)"
exec build/default/src/cli/merovin-cli show "$schema" --format text
