#!/usr/bin/env bash
# Installs the dependencies, builds the program (not the tests: scripts/test.sh builds
# those) and starts it. Without a display it starts a virtual X display (Xvfb) and says so.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
if [ ! -x build/programa/vortiplex ]; then
  echo "Building the program for its first start (a few minutes)..."
fi
# The compiler's output only when the build fails.
log=$(mktemp)
if ! bash scripts/build.sh vortiplex >"$log" 2>&1; then
  cat "$log" >&2
  rm -f "$log"
  exit 1
fi
rm -f "$log"
# The machine-wide register folder that the first start offers to every user.
if [ "$(id -u)" -eq 0 ] && [ ! -d /var/lib/vortiplex ]; then
  install -d -m 0777 /var/lib/vortiplex
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting the program on a virtual X display (Xvfb, 1024x768)."
  exec xvfb-run -a -s "-screen 0 1024x768x24" build/programa/vortiplex "$@"
fi
exec build/programa/vortiplex "$@"
