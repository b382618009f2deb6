#!/usr/bin/env bash
# Whole-process throughput of dragrace-sim: races per second for `--races N` with the store on a RAM
# disk and on disk, for one or more builds of the simulator run in turns on one pinned core, so that
# each gets the same share of a busy machine. Prints each build's median over the repetitions.
#
#   scripts/sim-throughput.sh [-n RACES] [-r REPETITIONS] [-c CORE] SIM [SIM...]
set -euo pipefail
races=1000
repetitions=5
core=0
while getopts "n:r:c:" option; do
  case $option in
    n) races=$OPTARG ;;
    r) repetitions=$OPTARG ;;
    c) core=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[[ $# -ge 1 ]] || { echo "usage: $0 [-n RACES] [-r REPETITIONS] [-c CORE] SIM [SIM...]" >&2; exit 2; }

ram=$(mktemp -d /dev/shm/dragrace-throughput.XXXXXX)
disk=$(mktemp -d "${DRAGRACE_BENCH_DISK:-/var/tmp}/dragrace-throughput.XXXXXX")
trap 'rm -rf "$ram" "$disk"' EXIT

# Seconds of one run on a fresh store in the given folder.
run() {
  local sim=$1 folder=$2
  rm -f "$folder"/store.sqlite*
  local start end
  start=$(date +%s.%N)
  taskset -c "$core" "$sim" --races "$races" --seed 3 --store "$folder/store.sqlite" >/dev/null
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", b - a }' 
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

declare -A times
for ((i = 0; i < repetitions; i++)); do
  for sim in "$@"; do
    for where in ram disk; do
      folder=$ram
      [[ $where == disk ]] && folder=$disk
      times[$sim/$where]+="$(run "$sim" "$folder") "
    done
  done
done
for sim in "$@"; do
  for where in ram disk; do
    seconds=$(tr ' ' '\n' <<<"${times[$sim/$where]}" | grep . | median)
    awk -v sim="$sim" -v where="$where" -v races="$races" -v s="$seconds" -v n="$repetitions" \
      'BEGIN { printf "%s  %-4s  %d races in %.3f s (median of %d)  %.0f races/s\n", sim, where, races, s, n, races / s }' 
  done
done
