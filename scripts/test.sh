#!/usr/bin/env bash
# Sets up the machine, builds, and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
dir=$(scripts/build.sh RelWithDebInfo | tail -n 1)
export QT_QPA_PLATFORM=offscreen
# Screenshot tests need a real X server; xvfb-run gives them one.
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
