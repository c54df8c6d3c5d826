#!/usr/bin/env bash
# Runs the project's benchmarks and prints their figures (not part of the tests).
#   bash scripts/bench.sh            all of them
#   bash scripts/bench.sh inicio     only the start-up timing
#   bash scripts/bench.sh registro   only the registry files and the settings migration
#   bash scripts/bench.sh arquivos   only the shared files: a registry read, register writes in place and by replace,
#                                    and (as root) a register beside 50,000 names planted by a reader
#                                    (PLANTADOS=500000 for another count)
#   bash scripts/bench.sh memoria    only memory and start time of the real program (scripts/bench_memoria.sh)
#   bash scripts/bench.sh cpu        only the processor time: idle windows, keystrokes
#   bash scripts/bench.sh tempestade as root: three users write the shared register in place while three load it
#                                    (TEMPESTADE_SEGUNDOS per folder, 60); every load whole, no saved student lost
#   bash scripts/bench.sh trava      as root: a register load and the program's start while another user holds
#                                    LOCK_EX on the register and the settings file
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

# The accounts of the shared-file runs: aluno1 owns the register, aluno3 to aluno5 write it
# through the group alunos, aluno2 only reads it (and holds its lock).
contas_alunos() {
  getent group alunos >/dev/null || groupadd alunos
  for u in aluno1 aluno2 aluno3 aluno4 aluno5; do
    id "$u" >/dev/null 2>&1 || useradd -m "$u"
  done
  for u in aluno3 aluno4 aluno5; do
    id -nG "$u" | tr ' ' '\n' | grep -qx alunos || usermod -aG alunos "$u"
  done
}

# Time from the program's start, run by a user, to its start screen with the list shown,
# under an Xvfb display of its own; sets MEDIANA and MAXIMO (ms). A run that did not reach
# the start screen within 60 s is counted and said.
tempo_inicio_como() {
  local user=$1 label=$2 prog=$3 casa dfile xpid disp times=() falhas=0 out t0 t1
  casa=$(mktemp -d); chown "$user" "$casa"
  dfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$dfile" >/dev/null 2>&1 & xpid=$!
  for _ in $(seq 50); do [ -s "$dfile" ] && break; sleep 0.1; done
  disp=:$(head -1 "$dfile")
  for _ in $(seq "$RUNS"); do
    t0=$(date +%s%N)
    out=$(timeout 60 setpriv --reuid="$user" --regid="$user" --init-groups \
          env HOME="$casa" USER="$user" LOGNAME="$user" DISPLAY="$disp" VORTIPLEX_MEDIR_TELA_INICIAL=lista "$prog" 2>/dev/null) || true
    t1=$(date +%s%N)
    [[ $out == *start-screen-lista* ]] || falhas=$((falhas + 1))
    times+=($(( (t1 - t0) / 1000000 )))
  done
  kill "$xpid" 2>/dev/null || true
  wait "$xpid" 2>/dev/null || true
  rm -rf "$casa" "$dfile"
  MEDIANA=$(printf '%s\n' "${times[@]}" | median)
  MAXIMO=$(printf '%s\n' "${times[@]}" | sort -n | tail -1)
  echo "$label: median $MEDIANA ms, longest $MAXIMO ms over $RUNS runs$([ "$falhas" = 0 ] || echo "; $falhas did NOT reach the start screen")"
}

what=${1:-all}
if [ "$what" = tempestade ] || [ "$what" = trava ]; then
  [ "$(id -u)" = 0 ] || { echo "$what: needs root (real accounts)"; exit 1; }
  contas_alunos
fi
if [ "$what" = tempestade ]; then
  QT_QPA_PLATFORM=offscreen build/bench/bench_tempestade tempestade
fi
# The start of the real program run by aluno1, normally and while aluno2 (who may only
# read them) holds LOCK_EX on the settings file and the register; the register aluno1's in
# a sticky folder. $1 labels the settings file's layout, $2 and $3 its mode and its folder's.
inicio_sob_travas() {
  local layout=$1 modo=$2 modoDados=$3 prog livre f h
  TRAVAS=()
  prog=$(program_copy 500)
  chmod 755 "$prog"
  chmod "$modo" "$prog/Dados/config.ini"
  chmod "$modoDados" "$prog/Dados"
  chmod 1777 "$prog/cadastro"
  chown aluno1 "$prog/cadastro/alunos.vpx"
  tempo_inicio_como aluno1 "$layout: start screen with 500 students, run by aluno1" "$prog/vortiplex"
  livre=$MEDIANA
  # Each holder in a process group of its own, so that it and its flock go together.
  trap 'for h in "${TRAVAS[@]}"; do kill -- -"$h" 2>/dev/null || true; done' EXIT
  for f in "$prog/Dados/config.ini" "$prog/cadastro/alunos.vpx"; do
    setsid setpriv --reuid=aluno2 --regid=aluno2 --init-groups flock -x "$f" sleep 600 >/dev/null 2>&1 &
    TRAVAS+=($!)
    for _ in $(seq 50); do flock -n -x "$f" true || break; sleep 0.1; done
    if flock -n -x "$f" true; then echo "trava: aluno2 could not lock $f"; return 1; fi
  done
  tempo_inicio_como aluno1 "$layout: the same, aluno2 holding LOCK_EX on config.ini and alunos.vpx" "$prog/vortiplex"
  for h in "${TRAVAS[@]}"; do kill -- -"$h" 2>/dev/null || true; done
  trap - EXIT
  rm -rf "$prog"
  awk -v a="$MEDIANA" -v b="$livre" -v l="$layout" \
    'BEGIN {printf "trava: %s: first-window ratio under the other user'"'"'s locks %.2f (target under 1.5)\n", l, a / b; exit a / b >= 1.5}'
}

if [ "$what" = trava ]; then
  status=0
  QT_QPA_PLATFORM=offscreen build/bench/bench_tempestade trava || status=1
  # Settings written by every user in place, in a folder none of them may write: no lock
  # file can be made beside it, so the file's own flock is the writers' lock.
  inicio_sob_travas "settings 0666, Dados 0755" 666 755 || status=1
  # Settings only the administrator writes.
  inicio_sob_travas "settings 0644, Dados 0755" 644 755 || status=1
  # Settings in a folder everyone may write: a lock file beside it.
  inicio_sob_travas "settings 0666, Dados 1777" 666 1777 || status=1
  exit "$status"
fi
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
    # Needs root and real accounts, and runs for minutes: its own modes only.
    [ "$(basename "$b")" = bench_tempestade ] && continue
    QT_QPA_PLATFORM=offscreen "$b"
  done
fi
