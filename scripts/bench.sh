#!/usr/bin/env bash
# Runs the project's benchmarks and prints their figures (not part of the tests).
#   bash scripts/bench.sh            all of them
#   bash scripts/bench.sh inicio     only the start-up timing
#   bash scripts/bench.sh registro   only the registry files and the settings migration
#   bash scripts/bench.sh arquivos   only the shared files: a registry read, register writes in place and by replace,
#                                    and (as root) a register beside 50,000 names planted by a reader
#   bash scripts/bench.sh memoria    only memory and start time of the real program (scripts/bench_memoria.sh)
#   bash scripts/bench.sh cpu        only the processor time: idle windows, keystrokes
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

# The build's pristine program folder (build/programa holds what running the program wrote).
PROGRAMA_LIMPO=build/tests/programa

# A copy of the program folder; with a register of N students when N > 0.
program_copy() {
  local dir n=$1
  dir=$(mktemp -d)
  cp -r "$PROGRAMA_LIMPO/." "$dir/"
  if [ "$n" -gt 0 ]; then
    mkdir -p "$dir/cadastro"
    { printf '[lista]\r\n'
      for i in $(seq "$n"); do printf '%s=Aluno %s(*)%s(*)130(*)95(*)\r\n' $((2024010100000 + i)) "$i" $((i % 280)); done
    } > "$dir/cadastro/alunos.vpx"
    sed -i "s|^Banco=.*|Banco=$dir/cadastro/\r|" "$dir/Dados/config.ini"
  fi
  echo "$dir"
}

what=${1:-all}
if [ "$what" = all ] || [ "$what" = inicio ]; then
  start_timing VORTIPLEX_MEDIR_INICIO "start to backdrop on screen" build/programa/vortiplex
  vazio=$(program_copy 0); com500=$(program_copy 500)
  export VORTIPLEX_MEDIR_TELA_INICIAL=pintura
  start_timing VORTIPLEX_MEDIR_X "start to start screen on screen, empty program folder" "$vazio/vortiplex"
  start_timing VORTIPLEX_MEDIR_X "start to start screen on screen, register of 500 students" "$com500/vortiplex"
  export VORTIPLEX_MEDIR_TELA_INICIAL=lista
  start_timing VORTIPLEX_MEDIR_X "start to start screen with its list of 500 students shown" "$com500/vortiplex"
  unset VORTIPLEX_MEDIR_TELA_INICIAL
  # Resident memory 3 s after start, with the 500-student register.
  Xvfb :189 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 & xpid=$!
  sleep 1
  DISPLAY=:189 "$com500/vortiplex" >/dev/null 2>&1 & ppid=$!
  sleep 3
  awk '/VmRSS/ {printf "resident memory 3 s after start (500 students): %.1f MiB\n", $2/1024}' /proc/$ppid/status
  kill $ppid $xpid 2>/dev/null || true
  rm -rf "$vazio" "$com500"
fi
if [ "$what" = all ] || [ "$what" = memoria ]; then
  bash scripts/bench_memoria.sh "$PROGRAMA_LIMPO"
fi
if [ "$what" = all ] || [ "$what" = cpu ]; then
  bash scripts/bench_cpu.sh "$PROGRAMA_LIMPO"
fi
if [ "$what" = registro ]; then
  QT_QPA_PLATFORM=offscreen build/bench/bench_registro
fi
if [ "$what" = arquivos ]; then
  QT_QPA_PLATFORM=offscreen build/bench/bench_arquivos
fi
if [ "$what" = all ]; then
  for b in build/bench/bench_*; do
    [ -x "$b" ] || continue
    [ "$(basename "$b")" = bench_shots ] && continue
    QT_QPA_PLATFORM=offscreen "$b"
  done
fi
