#!/usr/bin/env bash
# Checks the floors of src/core: the app kernel includes no feature or platform folder, and no
# folder below the features reaches up to GlobalController (they get what they need passed in).
set -euo pipefail
cd "$(dirname "$0")/../src/core"

status=0

kernel=$(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"(prompter|editor|remote|remotescreen|settingsscreen|platform)/' \
    app/* || true)
if [ -n "$kernel" ]; then
    echo "src/core/app includes a feature or platform folder:"
    echo "$kernel" | sed 's|^|  src/core/app/|'
    status=1
fi

lower="common i18n crypto theme logging misc profile command properties settings input document formats files"
lower="$lower prompter platform"
# shellcheck disable=SC2086
global=$(grep -rnw --include='*.h' --include='*.cpp' GlobalController $lower || true)
if [ -n "$global" ]; then
    echo "A lower floor names GlobalController:"
    echo "$global" | sed 's|^|  src/core/|'
    status=1
fi

[ "$status" -eq 0 ] && echo "Layers: OK"
exit "$status"
