#!/usr/bin/env bash
# Prints sox's statistics of every generated sound and draws its spectrogram, to look at and listen
# by eye: `tools/soundgen/inspect.sh build/release/data/Audio /tmp/spectrograms`.
set -euo pipefail
in=${1:?the folder of generated sounds}
out=${2:?a folder for the spectrogram pictures}
mkdir -p "$out"
for f in "$in"/*.wav "$in"/*.ogg; do
  [[ -e "$f" ]] || continue
  name=$(basename "${f%.*}")
  echo "== $name"
  sox "$f" -n stat 2>&1 | grep -E "Length|Maximum amplitude|RMS +amplitude|Rough +frequency"
  sox "$f" -n remix - spectrogram -x 800 -y 400 -z 80 -t "$name" -o "$out/$name.png"
done
