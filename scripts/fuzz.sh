#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given seconds of CPU time
# (default 300), so that a busy machine shortens no run.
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
hz=$(getconf CLK_TCK)
# Inputs long enough to nest far past the JSON reader's 512 levels inside a whole record.
declare -A max_len=([fuzz_command]=8192 [fuzz_settings]=16384 [fuzz_document]=65536 [fuzz_rtf]=65536 [fuzz_docx]=131072)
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
    "$dir/$target" -max_len="${max_len[$target]:-65536}" -timeout=10 -rss_limit_mb=4096 "$work" "$corpus" &
    pid=$!
    ticks=0
    # libFuzzer stops only on wall time: interrupt it once its CPU time is spent.
    while kill -0 "$pid" 2>/dev/null; do
      sleep 2
      stat=($(cat "/proc/$pid/stat" 2>/dev/null)) || break
      [ ${#stat[@]} -gt 14 ] || break
      ticks=$((stat[13] + stat[14]))
      [ "${stat[2]}" != Z ] || break # ended on its own
      if [ "$ticks" -ge $((seconds * hz)) ]; then kill -INT "$pid" 2>/dev/null || true; fi
    done
    status=0
    wait "$pid" || status=$?
    echo "== $target: $((ticks / hz)) s CPU, exit status $status"
    # 72 is libFuzzer's exit status when interrupted, that is when its time is up.
    [ "$status" -eq 0 ] || [ "$status" -eq 72 ] || exit "$status"
  fi
done
