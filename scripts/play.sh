#!/usr/bin/env bash
# Runs the most complete program the project has.
set -euo pipefail
build=build/release/apps
if [[ -x $build/dragrace-sim ]]; then
  exec "$build/dragrace-sim" --races 1 --player bot --verbose
fi
echo "Nothing to play yet: no app is built." >&2
exit 1
