#!/usr/bin/env bash
# Installs what is missing, builds the edition in Release and starts it (arguments are passed on).
# KESTROVA_EDITION=remote starts kestrova-remote instead. Only the started program is built.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
app=kestrova
if [ "${KESTROVA_EDITION:-main}" = "remote" ]; then app=kestrova-remote; fi
dir=$(scripts/build.sh Release "$app" | tail -n 1)
exec "$dir/src/app/$app" "$@"
