#!/usr/bin/env bash
# Opens the game's window; without a display, says so and races once in the headless simulator.
set -euo pipefail
build=build/release/apps
if [[ ! -x $build/dragrace ]]; then
  echo "Nothing to play yet: build/release/apps/dragrace is not built (make build)." >&2
  exit 1
fi
fallback() {
  echo "$1: racing once in the headless simulator instead (dragrace-sim --races 1 --verbose)."
  exec "$build/dragrace-sim" --races 1 --verbose
}
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && "${SDL_VIDEODRIVER:-}" != "offscreen" ]]; then
  fallback "No display to open the game's window on"
fi
# The game exits with 3 when it cannot make its window (no usable display, no OpenGL ES 3), having
# said why in one line.
status=0
"$build/dragrace" "$@" || status=$?
if [[ $status -eq 3 ]]; then
  fallback "The game's window could not be opened"
fi
exit $status
