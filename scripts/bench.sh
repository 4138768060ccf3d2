#!/usr/bin/env bash
# Builds in Release and runs every benchmark; figures go to stdout.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
dir=$(scripts/build.sh Release | tail -n 1)
export QT_QPA_PLATFORM=offscreen
export KESTROVA_DATA_DIR="$(mktemp -d)"
for bench in $(find "$dir/tests/bench" -maxdepth 2 -type f -executable -name 'bench_*' | sort); do
  echo "== $(basename "$bench")"
  "$bench" "$@"
done
