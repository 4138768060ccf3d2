#!/usr/bin/env bash
# Installs what is missing, builds in Release and starts kestrova (arguments are passed on).
# KESTROVA_EDITION=remote starts kestrova-remote instead.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
dir=$(scripts/build.sh Release | tail -n 1)
app=kestrova
if [ "${KESTROVA_EDITION:-main}" = "remote" ]; then app=kestrova-remote; fi
exec "$dir/src/app/$app" "$@"
