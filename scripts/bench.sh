#!/usr/bin/env bash
# Runs every benchmark executable of a build tree.
set -euo pipefail
dir=${1:-build/release/bench}
shopt -s nullglob
found=0
for b in "$dir"/bench_*; do
  [[ -x "$b" ]] || continue
  found=1
  echo "== $(basename "$b")"
  "$b" --benchmark_counters_tabular=true
done
[[ $found -eq 1 ]] || echo "no benchmarks built in $dir"
