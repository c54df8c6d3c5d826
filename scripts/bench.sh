#!/usr/bin/env bash
# Runs the project's benchmarks and prints their figures (not part of the tests).
#   bash scripts/bench.sh            all of them
#   bash scripts/bench.sh inicio     only the start-up timing
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD_TYPE=Release bash scripts/build.sh >/dev/null
RUNS=${RUNS:-15}

median() { sort -n | awk '{a[NR]=$1} END {if (NR%2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2}'; }

# Time from the program's start to its first painted frame, under one Xvfb display.
start_timing() {
  local var=$1 label=$2; shift 2
  local disp=:$(( 90 + RANDOM % 100 ))
  Xvfb "$disp" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  local xpid=$!
  sleep 1
  local times=()
  for _ in $(seq "$RUNS"); do
    local t0 t1
    t0=$(date +%s%N)
    env DISPLAY="$disp" "$var"=1 "$@" >/dev/null 2>&1 || true
    t1=$(date +%s%N)
    times+=($(( (t1 - t0) / 1000000 )))
  done
  kill "$xpid" 2>/dev/null || true
  printf '%s\n' "${times[@]}" | median | xargs printf "$label: median %s ms over $RUNS runs\n"
}

what=${1:-all}
if [ "$what" = all ] || [ "$what" = inicio ]; then
  start_timing VORTIPLEX_MEDIR_INICIO "start to backdrop on screen" build/programa/vortiplex
fi
if [ "$what" = all ]; then
  for b in build/bench/bench_*; do
    [ -x "$b" ] || continue
    [ "$(basename "$b")" = bench_shots ] && continue
    QT_QPA_PLATFORM=offscreen "$b"
  done
fi
