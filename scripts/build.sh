#!/usr/bin/env bash
# Configures and builds into build/<type> (Release or RelWithDebInfo); prints the build directory.
# Usage: build.sh [TYPE] [TARGET...] [-DNAME=VALUE...]   no TARGET builds everything.
set -euo pipefail
cd "$(dirname "$0")/.."
type="${1:-RelWithDebInfo}"
shift || true
cmake_args=()
targets=()
for arg in "$@"; do
  case "$arg" in
    -*) cmake_args+=("$arg") ;;
    *) targets+=("$arg") ;;
  esac
done
dir="build/$(echo "$type" | tr '[:upper:]' '[:lower:]')"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${cmake_args[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)" ${targets[@]+--target "${targets[@]}"} >&2
echo "$dir"
