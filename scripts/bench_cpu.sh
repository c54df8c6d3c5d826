#!/usr/bin/env bash
# Processor time of the real program on a virtual display, with a fresh home and a fresh
# copy of the program folder for each run:
#   - per second while the start screen sits idle (with the keyboard, its caret blinking),
#     from 2 s after it is shown, and again over the next interval (the caret rests, shown,
#     5 s after the last input);
#   - per second while the lesson window sits idle after typing;
#   - per keystroke while typing lesson 1 at a steady rate, the lesson window's idle rate
#     over the same time subtracted.
# The time is the whole process's (every thread), from /proc/PID/task/*/schedstat; for
# the keystrokes also the main thread's share and how often the threads were put on a
# processor (wakes), which weigh heavily on virtual machines.
# Then the toolkit's own floor on this machine (build/bench/bench_piso): a bare window
# woken by a timer once a second, the same repainting a small box each time, and the
# same repainting a key and a number for the same keys typed (with its thread wakes).
#   bash scripts/bench_cpu.sh [program folder]    (default build/programa)
# RUNS (default 5) runs; medians are printed. The display is the first free of
# VORTIPLEX_BENCH_DISPLAYS (default 131 to 139).
set -euo pipefail
cd "$(dirname "$0")/.."
PROGRAMA=${1:-build/programa}
RUNS=${RUNS:-5}
IDLE_S=${IDLE_S:-10}
KEY_DELAY_MS=${KEY_DELAY_MS:-100}
[ -x "$PROGRAMA/vortiplex" ] || { echo "no program at $PROGRAMA/vortiplex" >&2; exit 1; }
for t in Xvfb xdotool setxkbmap; do
  command -v "$t" >/dev/null || { echo "$t is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done

median() { sort -n | awk '{a[NR]=$1} END {if (NR%2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2}'; }

disp=
for n in ${VORTIPLEX_BENCH_DISPLAYS:-$(seq 131 139)}; do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then disp=:$n; break; fi
done
[ -n "$disp" ] || { echo "no free display" >&2; exit 1; }
export DISPLAY=$disp
# -noreset: the layout set below stays when setxkbmap, the only client so far, leaves.
Xvfb "$disp" -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset >/dev/null 2>&1 &
xpid=$!
pid=
dir=
limpa() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  [ -n "$dir" ] && rm -rf "$dir"
  kill "$xpid" 2>/dev/null || true
}
trap limpa EXIT
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
setxkbmap br abnt2

# A field of /proc/PID/task/*/schedstat summed over the program's threads: 1, the
# nanoseconds of processor time; 3, how many times a thread was put on a processor.
schedstat() {
  local s=0 t campos
  for t in /proc/"$pid"/task/*/schedstat; do
    read -r -a campos < "$t" 2>/dev/null || continue
    s=$((s + campos[$1 - 1]))
  done
  echo "$s"
}
cpu_ns() { schedstat 1; }
vezes() { schedstat 3; }

# The processor time of the main thread alone.
cpu_principal() { local a _b _c; read -r a _b _c < /proc/"$pid"/task/"$pid"/schedstat; echo "$a"; }

# The program's window on top (the newest one shown), with its width.
topo() {
  local w
  w=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | tail -1) || true
  [ -n "$w" ] || return 1
  echo "$w $(xdotool getwindowgeometry --shell "$w" | sed -n 's/^WIDTH=//p')"
}

# Waits for a window on top other than $1 and of the program's own kind (not a message
# box, not the backdrop), and gives it the keyboard, as a window manager would.
espera_janela() {
  local antes=$1 w l
  for _ in $(seq 300); do
    if read -r w l < <(topo) && [ "$w" != "$antes" ] && [ "$l" -ge 700 ] && [ "$l" -lt 1280 ]; then
      xdotool windowfocus --sync "$w"
      echo "$w"
      return 0
    fi
    sleep 0.05
  done
  echo "no window shown (after $antes)" >&2
  return 1
}

# Lesson 1, but its last Enter (which would close the lesson): 143 keys.
linha="a s d f g space a s d f g space a s d f g space a s d f g space a s d f g space a s d f g"
teclas=()
for _ in 1 2 3; do teclas+=($linha Return); done
teclas+=($linha)

inicio=(); repouso=(); licao=(); tecla=(); principal=(); acordou=()
for r in $(seq "$RUNS"); do
  dir=$(mktemp -d)
  mkdir -p "$dir/programa"
  cp -r "$PROGRAMA/." "$dir/programa/"
  mkdir -p "$dir/home" "$dir/cadastro"
  printf '[lista]\r\n2024010100001=Aluno Um(*)1(*)130(*)95(*)\r\n' > "$dir/cadastro/alunos.vpx"
  sed -i "s|^Banco=.*|Banco=$dir/cadastro/\r|; s|^TocarSom=1|TocarSom=0|" "$dir/programa/Dados/config.ini"
  env -u XDG_RUNTIME_DIR -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME -u QT_QPA_PLATFORM \
    HOME="$dir/home" QT_QPA_PLATFORM=xcb "$dir/programa/vortiplex" >/dev/null 2>&1 &
  pid=$!

  # (a) The start screen, with the keyboard, left alone.
  w=$(espera_janela 0)
  sleep 2
  a=$(cpu_ns); sleep "$IDLE_S"; b=$(cpu_ns)
  inicio+=("$(( (b - a) / IDLE_S ))")
  sleep "$IDLE_S"; c=$(cpu_ns)
  repouso+=("$(( (c - b) / IDLE_S ))")

  # Entrar, the two finger charts, then the lesson window.
  xdotool key Return
  for _ in 1 2; do w=$(espera_janela "$w"); xdotool key Return; done
  w=$(espera_janela "$w")
  sleep 1

  # (c) The keys at a steady rate; (b) then the window left alone.
  t0=$(date +%s%N); a=$(cpu_ns); ap=$(cpu_principal); av=$(vezes)
  xdotool key --delay "$KEY_DELAY_MS" "${teclas[@]}"
  b=$(cpu_ns); bp=$(cpu_principal); bv=$(vezes); t1=$(date +%s%N)
  principal+=("$(( (bp - ap) * 100 / (b - a) ))")
  acordou+=("$(( (bv - av) * 100 / ${#teclas[@]} ))")
  sleep 1
  c=$(cpu_ns); sleep "$IDLE_S"; d=$(cpu_ns)
  ocioso=$(( (d - c) / IDLE_S ))
  licao+=("$ocioso")
  tecla+=("$(( ((b - a) - ocioso * (t1 - t0) / 1000000000) / ${#teclas[@]} ))")
  printf 'run %d: idle start screen %d us/s (then %d us/s), idle lesson window %d us/s, per key %d us (main thread %d%%, %d.%02d wakes)\n' \
    "$r" "$(( inicio[-1] / 1000 ))" "$(( repouso[-1] / 1000 ))" "$(( ocioso / 1000 ))" "$(( tecla[-1] / 1000 ))" \
    "${principal[-1]}" "$(( acordou[-1] / 100 ))" "$(( acordou[-1] % 100 ))" >&2

  kill "$pid"; wait "$pid" 2>/dev/null || true; pid=
  rm -rf "$dir"; dir=
done

ms() { median | awk '{printf "%.3f", $1 / 1e6}'; }
echo "processor time per second, start screen idle: median $(printf '%s\n' "${inicio[@]}" | ms) ms over $RUNS runs"
echo "processor time per second, start screen idle, the next $IDLE_S s (caret resting): median $(printf '%s\n' "${repouso[@]}" | ms) ms over $RUNS runs"
echo "processor time per second, lesson window idle after typing: median $(printf '%s\n' "${licao[@]}" | ms) ms over $RUNS runs"
echo "processor time per keystroke, lesson 1 at one key every $KEY_DELAY_MS ms, idle subtracted: median $(printf '%s\n' "${tecla[@]}" | ms) ms over $RUNS runs"
echo "while typing: main thread's share of the time, median $(printf '%s\n' "${principal[@]}" | median)%; threads woken per keystroke, median $(printf '%s\n' "${acordou[@]}" | median | awk '{printf "%.2f", $1 / 100}')"

# The toolkit's floor: the same display, the same interval, the same keys.
PISO=${BENCH_PISO:-build/bench/bench_piso}
if [ -x "$PISO" ]; then
  for modo in relogio pintura teclas; do
    piso=()
    acordou_piso=()
    for _ in $(seq "$RUNS"); do
      env -u QT_QPA_PLATFORM QT_QPA_PLATFORM=xcb QT_IM_MODULE=none "$PISO" "$modo" >/dev/null 2>&1 &
      pid=$!
      if [ "$modo" = teclas ]; then
        espera_janela 0 >/dev/null
        sleep 1
        a=$(cpu_ns); av=$(vezes)
        xdotool key --delay "$KEY_DELAY_MS" "${teclas[@]}"
        b=$(cpu_ns); bv=$(vezes)
        piso+=("$(( (b - a) / ${#teclas[@]} ))")
        acordou_piso+=("$(( (bv - av) * 100 / ${#teclas[@]} ))")
      else
        sleep 2
        a=$(cpu_ns); sleep "$IDLE_S"; b=$(cpu_ns)
        piso+=("$(( (b - a) / IDLE_S ))")
      fi
      kill "$pid"; wait "$pid" 2>/dev/null || true; pid=
    done
    case $modo in
      relogio) o="a bare window woken once a second, per second";;
      pintura) o="a bare window repainting a 120 x 40 box once a second, per second";;
      teclas) o="a bare window repainting a 40 x 40 box at each key press and release and a 120 x 40 box at each press, per keystroke";;
    esac
    echo "toolkit floor, $o: median $(printf '%s\n' "${piso[@]}" | ms) ms over $RUNS runs"
    if [ "$modo" = teclas ]; then
      echo "toolkit floor while typing: threads woken per keystroke, median $(printf '%s\n' "${acordou_piso[@]}" | median | awk '{printf "%.2f", $1 / 100}')"
    fi
  done
else
  echo "(no $PISO: the toolkit's floor is not measured)"
fi
