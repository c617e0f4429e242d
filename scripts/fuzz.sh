#!/usr/bin/env bash
# Runs the libFuzzer targets: scripts/fuzz.sh [TARGET|all] [SECONDS per target]
#
# The corpus of each target lives in build/fuzz-corpus/TARGET, seeded from a
# merovin-mkdb database (clean and damaged) and the kept regression inputs.
# A crash is written to build/fuzz-crashes/TARGET; keep it as a regression
# input in tests/fuzz-regressions/TARGET once it is fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD  # the cli and paths targets change their working folder: pass whole paths
# The Sleuth Kit keeps a few bytes on closing an image: not a finding of ours.
export LSAN_OPTIONS="suppressions=$top/tests/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
target=${1:-all}
seconds=${2:-60}
scripts/install-deps.sh
source scripts/build-cache.sh

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"
targets=(view checksum export)
[[ -x build/fuzz/fuzz/fuzz_paths ]] && targets+=(paths)
[[ -x build/fuzz/fuzz/fuzz_cli ]] && targets+=(cli)
[[ -x build/fuzz/fuzz/fuzz_check ]] && targets+=(check)
[[ -x build/fuzz/fuzz/fuzz_timeline ]] && targets+=(timeline)
[[ -x build/fuzz/fuzz/fuzz_image ]] && targets+=(image)
[[ -x build/fuzz/fuzz/fuzz_recover ]] && targets+=(recover)
[[ "$target" != all ]] && targets=("$target")

seed_db() {
  local out=build/fuzz-seed-db
  [[ -d $out/clean/Database && -d $out/damaged/Database ]] && return
  cmake --preset default >/dev/null
  cmake --build --preset default -j "$(nproc)" --target merovin-mkdb
  rm -rf "$out"
  build/default/tools/merovin-mkdb "$out/clean" --seed 7 --streams 2 --blocks 2 --nodes 10 >/dev/null
  build/default/tools/merovin-mkdb "$out/damaged" --seed 8 --streams 2 --blocks 2 --nodes 10 --damage >/dev/null
}

seed_corpus() {
  local name=$1 corpus=build/fuzz-corpus/$1
  mkdir -p "$corpus"
  cp tests/fuzz-regressions/"$name"/* "$corpus"/ 2>/dev/null || true
  [[ -n "$(ls -A "$corpus")" ]] && return
  if [[ $name == paths ]]; then
    # Paths into the small database the target works in.
    local t='Database/{E87A4A62-7DC1-4565-87C9-0C98E44E7E35}'
    printf '%s' "$t/Schema/Database.scm" >"$corpus/seed-scm"
    printf '%s' "$t/Schema/Database.lbk" >"$corpus/seed-lbk"
    printf '%s' "$t/Data/0001/00010001.bdt" >"$corpus/seed-bdt"
    printf '%s' "$t/Data/0001" >"$corpus/seed-folder"
    return
  fi
  if [[ $name == check ]]; then
    # Each file of the small tree emptied (index, format, 2-byte length 0),
    # and one input that replaces nothing.
    for i in $(seq 0 31); do printf "\\x$(printf %02x "$i")\\x02\\x00\\x00" >"$corpus/seed-$i"; done
    printf '\xff\x00\x00\x00' >"$corpus/seed-none"
    return
  fi
  seed_db
  local i=0
  while IFS= read -r -d '' f; do
    case "$name:$f" in
      view:*.scm) printf '\x00' ;; view:*.lbk) printf '\x01' ;; view:*.bdx) printf '\x02' ;;
      view:*.bdt) printf '\x03' ;; view:*.btl) printf '\x04' ;;
      checksum:*.scm) ;; recover:*.bdt) ;; export:*.bdt) printf '\x00' ;; *) continue ;;
    esac >"$corpus/seed-$i"
    head -c 65536 "$f" >>"$corpus/seed-$i"
    i=$((i + 1))
  done < <(find build/fuzz-seed-db -type f -print0)
}

status=0
for name in "${targets[@]}"; do
  seed_corpus "$name"
  mkdir -p build/fuzz-crashes/"$name"
  echo "== fuzz_$name for ${seconds}s"
  # An image input is a whole small disk: its seeds reach 200 KB.
  max_len=65536
  [[ $name == image ]] && max_len=262144
  build/fuzz/fuzz/fuzz_"$name" -max_total_time="$seconds" -max_len="$max_len" -rss_limit_mb=2048 -timeout=10 \
    -artifact_prefix="$top/build/fuzz-crashes/$name/" -print_final_stats=1 "$top/build/fuzz-corpus/$name" \
    2>build/fuzz-"$name".log || { status=1; tail -n 40 build/fuzz-"$name".log; }
  grep -E '^(stat::number_of_executed_units|stat::average_exec_per_sec|stat::new_units_added)|cov:' \
    build/fuzz-"$name".log | tail -n 4
done
exit $status
