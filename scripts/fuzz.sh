#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given seconds (default 300).
# Usage: fuzz.sh [SECONDS] [TARGET...]   SECONDS=0 only replays the starting corpora.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
seconds="${1:-300}"
shift || true
dir=build/fuzz
CC=clang-14 CXX=clang++-14 cmake -S tests/fuzz -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j "$(nproc)"
export QT_QPA_PLATFORM=offscreen
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(find "$dir" -maxdepth 1 -type f -executable -name 'fuzz_*' -printf '%f\n' | sort)
fi
for target in "${targets[@]}"; do
  corpus="tests/fuzz/corpus/${target#fuzz_}"
  work="$dir/corpus/${target#fuzz_}"
  mkdir -p "$work"
  echo "== $target"
  if [ "$seconds" = "0" ]; then
    "$dir/$target" -runs=0 "$corpus"
  else
    TIMEFORMAT="== $target: %U s user + %S s system CPU"
    time "$dir/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 "$work" "$corpus"
  fi
done
