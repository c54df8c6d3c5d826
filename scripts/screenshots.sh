#!/usr/bin/env bash
# Builds the screenshot programs and saves the start screen, the lesson screens and the
# administration windows as PNG files in docs/img/,
# on a virtual X display (xvfb-run, package xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${BUILD_DIR:-build}"
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target bench_shots bench_inicio
mkdir -p docs/img
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" "$BUILD/bench/bench_shots" docs/img
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" "$BUILD/bench/bench_inicio" --captura docs/img/inicio.png
# The start screen and the lesson window on a 120-DPI screen, adapted to it: Qt takes the
# DPI of its fonts from QT_FONT_DPI (the X server's -dpi alone is not read).
QT_QPA_PLATFORM=xcb QT_FONT_DPI=120 xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 120" "$BUILD/bench/bench_shots" docs/img
QT_QPA_PLATFORM=xcb QT_FONT_DPI=120 xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 120" "$BUILD/bench/bench_inicio" --captura docs/img/inicio_120dpi.png
