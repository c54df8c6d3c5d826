#!/usr/bin/env bash
# Memory and start time of the real program under Xvfb, each run in a fresh home and a
# fresh copy of the program folder (builds nothing: give the built program folder).
#   bash scripts/bench_memoria.sh [program folder, default build/programa]
# RUNS_MEM runs per memory figure (default 5), RUNS runs of the start timing (default 15).
# BENCH_DISPLAY=:N uses that display number; otherwise the X server picks a free one.
set -euo pipefail
cd "$(dirname "$0")/.."
PROGRAMA=$(realpath "${1:-build/programa}")
RUNS=${RUNS:-15}
RUNS_MEM=${RUNS_MEM:-5}
for f in Xvfb xdotool setxkbmap; do
  command -v "$f" >/dev/null || { echo "$f is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done
[ -x "$PROGRAMA/vortiplex" ] || { echo "no program in $PROGRAMA" >&2; exit 1; }

median() { sort -n | awk '{a[NR]=$1} END {if (NR%2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2}'; }

TMP=$(mktemp -d)
XPID=
PPID_=
fim() {
  [ -n "$PPID_" ] && kill "$PPID_" 2>/dev/null || true
  [ -n "$XPID" ] && kill "$XPID" 2>/dev/null || true
  rm -rf "$TMP"
}
trap fim EXIT

# One X server for every run; -noreset keeps the ABNT2 layout once setxkbmap disconnects.
if [ -n "${BENCH_DISPLAY:-}" ]; then
  Xvfb "$BENCH_DISPLAY" -screen 0 1024x768x24 -dpi 96 -nolisten tcp -noreset >/dev/null 2>&1 &
  XPID=$!
  DISP=$BENCH_DISPLAY
  sleep 1
else
  Xvfb -displayfd 1 -screen 0 1024x768x24 -dpi 96 -nolisten tcp -noreset 2>/dev/null >"$TMP/display" &
  XPID=$!
  for _ in $(seq 100); do [ -s "$TMP/display" ] && break; sleep 0.05; done
  DISP=:$(head -n1 "$TMP/display")
fi
DISPLAY=$DISP setxkbmap br abnt2
X() { DISPLAY=$DISP xdotool "$@"; }

# A fresh program folder and home; with a register of one student at lesson 1 unless
# "vazio" is given.
preparo() {
  local dir
  dir=$(mktemp -d -p "$TMP")
  mkdir -p "$dir/programa" "$dir/home"
  cp -r "$PROGRAMA/." "$dir/programa/"
  if [ "${1:-}" != vazio ]; then
    mkdir -p "$dir/cadastro"
    printf '[lista]\r\n2024010100001=Aluno 1(*)1(*)130(*)95(*)\r\n' > "$dir/cadastro/alunos.vpx"
    sed -i "s|^Banco=.*|Banco=$dir/cadastro/\r|" "$dir/programa/Dados/config.ini"
  fi
  echo "$dir"
}

# LIMPO: the start of a command line with a clean environment, only the path, the
# display and the home $1 (an external command, so that a background start's PID is the
# program's own).
limpo() { LIMPO=(env -i PATH="$PATH" HOME="$1" DISPLAY="$DISP"); }

# Starts a command in the background (PPID_).
inicia_cmd() {
  "$@" >/dev/null 2>&1 &
  PPID_=$!
}

# Starts the program of a prepared folder in the background (PPID_).
inicia() {
  limpo "$1/home"
  inicia_cmd "${LIMPO[@]}" "$1/programa/vortiplex"
}

# The resident memory of a command 3 s after its start; it is then ended.
rss_aos_3s() {
  inicia_cmd "$@"
  sleep 3
  rss
  para
}

# Tenths of milliseconds from a command's start to its end.
duracao() {
  local t0 t1
  t0=$(date +%s%N)
  "$@" >/dev/null 2>&1 || true
  t1=$(date +%s%N)
  echo $(( (t1 - t0) / 100000 ))
}

# Prints the median of tenths of milliseconds (standard input) in milliseconds, after
# the label $1.
mediana_ms() {
  median | awk -v rotulo="$1" -v n="$RUNS" '{printf "%s: median %.1f ms over %d runs\n", rotulo, $1 / 10, n}'
}

para() {
  kill "$PPID_" 2>/dev/null || true
  wait "$PPID_" 2>/dev/null || true
  PPID_=
}

rss() { awk '/^VmRSS/ {printf "%.1f\n", $2/1024}' "/proc/$PPID_/status"; }

# The program's visible window on top (the newest shown) that was not seen before; it
# gets the keyboard, as a window manager would give it.
VISTAS=" "
proxima() {
  local w
  for _ in $(seq 300); do
    w=$(X search --onlyvisible --pid "$PPID_" 2>/dev/null | tail -n1 || true)
    if [ -n "$w" ] && [[ "$VISTAS" != *" $w "* ]]; then
      VISTAS+="$w "
      X windowfocus --sync "$w"
      return 0
    fi
    sleep 0.03
  done
  echo "no new window" >&2
  return 1
}

# Waits for the backdrop and the start screen over it; the start screen gets the keyboard.
telainicial() {
  local ws
  for _ in $(seq 300); do
    ws=$(X search --onlyvisible --pid "$PPID_" 2>/dev/null || true)
    if [ "$(echo "$ws" | grep -c .)" -ge 2 ]; then
      VISTAS=" $(echo $ws) "
      X windowfocus --sync "$(echo "$ws" | tail -n1)"
      return 0
    fi
    sleep 0.03
  done
  echo "no start screen" >&2
  return 1
}

# The keys of lesson 1: four rows of "asdfg" six times, each row ended by Enter.
LICAO1=()
for _ in 1 2 3 4; do
  for g in 1 2 3 4 5 6; do
    LICAO1+=(a s d f g)
    [ "$g" -lt 6 ] && LICAO1+=(space)
  done
  LICAO1+=(Return)
done

# (a) 3 s after start, the start screen shown.
inicio=()
for _ in $(seq "$RUNS_MEM"); do
  dir=$(preparo)
  limpo "$dir/home"
  inicio+=("$(rss_aos_3s "${LIMPO[@]}" "$dir/programa/vortiplex")")
done
echo "resident memory 3 s after start, start screen shown: median $(printf '%s\n' "${inicio[@]}" | median) MiB over $RUNS_MEM runs (${inicio[*]})"

# (b) The student enters, the two finger charts are passed, lesson 1 is typed at a
# steady 20 keys a second; then the result box stands over the lesson window.
licao=()
for _ in $(seq "$RUNS_MEM"); do
  dir=$(preparo)
  VISTAS=" "
  inicia "$dir"
  telainicial                               # the backdrop and the start screen
  X key --delay 30 A l u n o space 1 Return
  proxima; X key Return                     # finger chart
  proxima; X key Return                     # finger use
  proxima                                   # the lesson window
  X key --delay 50 "${LICAO1[@]}"
  proxima                                   # the result of the lesson
  grep -q '=Aluno 1(\*)2(\*)' "$dir/cadastro/alunos.vpx" || { echo "lesson 1 was not passed" >&2; exit 1; }
  sleep 1
  licao+=("$(rss)")
  para
done
echo "resident memory with the lesson window open after typing lesson 1: median $(printf '%s\n' "${licao[@]}" | median) MiB over $RUNS_MEM runs (${licao[*]})"

# (c) Start to the start screen painted, empty program folder.
tempos=()
for _ in $(seq "$RUNS"); do
  dir=$(preparo vazio)
  limpo "$dir/home"
  tempos+=("$(duracao "${LIMPO[@]}" VORTIPLEX_MEDIR_TELA_INICIAL=pintura "$dir/programa/vortiplex")")
done
printf '%s\n' "${tempos[@]}" | mediana_ms "start to start screen painted, empty program folder"

# The toolkit's floor (build/bench/bench_piso, without an input method, as the program
# runs): a bare 800 x 600 window, its resident memory 3 s after start and its start to
# first paint.
PISO=${BENCH_PISO:-build/bench/bench_piso}
if [ -x "$PISO" ]; then
  limpo "$TMP"
  piso=()
  for _ in $(seq "$RUNS_MEM"); do
    piso+=("$(rss_aos_3s "${LIMPO[@]}" QT_IM_MODULE=none "$PISO" relogio)")
  done
  echo "toolkit floor, a bare window 3 s after start: median $(printf '%s\n' "${piso[@]}" | median) MiB over $RUNS_MEM runs (${piso[*]})"
  tempos=()
  for _ in $(seq "$RUNS"); do
    tempos+=("$(duracao "${LIMPO[@]}" QT_IM_MODULE=none "$PISO" inicio)")
  done
  printf '%s\n' "${tempos[@]}" | mediana_ms "toolkit floor, a bare window from start to first paint"
else
  echo "(no $PISO: the toolkit's floor is not measured)"
fi
