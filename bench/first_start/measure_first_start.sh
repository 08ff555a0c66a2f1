#!/usr/bin/env bash
# A new user's first start: the seconds from launching the program, with an empty program
# folder (QUANTIVA_HOME), until its main window is mapped on the screen. The main window maps
# only after its first show has opened the sample project, so the figure is the wait for a
# usable window with the sample open, the splash's minimum included.
#   bench/first_start/measure_first_start.sh [program] [runs]
# Runs under its own virtual screen (xvfb-run) unless DISPLAY is set; needs xdotool and bc.
set -euo pipefail
EXE=${1:-$(cd "$(dirname "$0")/../.." && pwd)/build/bin/quantiva}
RUNS=${2:-5}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$EXE" "$RUNS"
fi
for run in $(seq 1 "$RUNS"); do
  home=$(mktemp -d)
  t0=$(date +%s.%N)
  QUANTIVA_HOME=$home "$EXE" >/dev/null 2>&1 &
  pid=$!
  shown=""
  for _ in $(seq 1 1500); do
    if xdotool search --all --onlyvisible --pid "$pid" --name "计价软件" >/dev/null 2>&1; then
      shown=$(echo "$(date +%s.%N) - $t0" | bc)
      break
    fi
    sleep 0.01
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$home"
  echo "first_start_s=${shown:-timeout}"
done
