#!/usr/bin/env bash
# Builds the screenshot programs and saves the start screen and the lesson screens as PNG
# files in docs/img/,
# on a virtual X display (xvfb-run, package xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${BUILD_DIR:-build}"
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target bench_shots bench_inicio
mkdir -p docs/img
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" "$BUILD/bench/bench_shots" docs/img
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" "$BUILD/bench/bench_inicio" --captura docs/img/inicio.png
