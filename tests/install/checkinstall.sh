#!/usr/bin/env bash
# Installs BUILD_DIR into a temporary DESTDIR, then checks that the installed programs run with
# the build and source trees hidden, and that the desktop entries, AppStream metadata, MIME type
# and icons are valid and agree with each other.
# Usage: checkinstall.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(realpath "$1")
source=$(realpath "$2")
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "PASS: $*"; }

DESTDIR="$root/dest" cmake --install "$build" --prefix /usr >/dev/null
prefix="$root/dest/usr"
share="$prefix/share"

# The programs, run in a mount namespace where the build and source trees are empty.
mkdir -p "$root/home" "$root/work"
printf 'First line of a script.\nSecond line.\n' >"$root/work/script.txt"
hide=(unshare --mount --propagation private)
[ "$(id -u)" -eq 0 ] || hide=(unshare --map-root-user --mount --propagation private)
mkdir -m 700 "$root/runtime"
if ! "${hide[@]}" env -i PATH=/usr/bin:/bin HOME="$root/home" XDG_RUNTIME_DIR="$root/runtime" \
    QT_QPA_PLATFORM=offscreen KESTROVA_DATA_DIR="$root/data" bash -euo pipefail -c '
  build=$1 source=$2 prefix=$3 work=$4
  mount -t tmpfs none "$build"
  [ -d "$source/src" ] && mount -t tmpfs none "$source"
  [ ! -e "$build/CMakeCache.txt" ] && [ ! -e "$source/src" ] || { echo "trees still visible"; exit 1; }
  cd "$work"
  [[ $("$prefix/bin/kestrova-tool" --help) == "Usage: kestrova-tool"* ]]
  [[ $("$prefix/bin/kestrova-tool" --version) == "kestrova-tool "[0-9]* ]]
  "$prefix/bin/kestrova-tool" convert script.txt script.kvud
  "$prefix/bin/kestrova-tool" convert script.kvud back.txt
  grep -q "Second line." back.txt
  for app in kestrova kestrova-remote; do
    output=$(KESTROVA_STARTUP_PROBE=1 timeout 300 "$prefix/bin/$app")
    [[ $output == *"editor shown"* ]] || { echo "$app did not reach its editor"; exit 1; }
  done
' _ "$build" "$source" "$prefix" "$root/work"; then
  fail "installed programs do not run with the build and source trees hidden"
else
  pass "installed kestrova-tool, kestrova and kestrova-remote run without the build and source trees"
fi
for log in .kestrova.log .kestrovaremote.log; do
  [ -s "$root/data/$log" ] || fail "no $log written by the installed program"
done

# Desktop entries: no error, warning or hint; the icon and the MIME types they name are installed.
entries=("$share"/applications/*.desktop)
[ ${#entries[@]} -eq 2 ] || fail "expected 2 desktop entries, found ${#entries[@]}"
for entry in "${entries[@]}"; do
  name=$(basename "$entry")
  output=$(desktop-file-validate "$entry" 2>&1) && [ -z "$output" ] || fail "$name: $output"
  icon=$(sed -n 's/^Icon=//p' "$entry")
  for file in scalable/apps/$icon.svg 48x48/apps/$icon.png 256x256/apps/$icon.png; do
    [ -f "$share/icons/hicolor/$file" ] || fail "$name: icon $file not installed"
  done
  exec=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
  [ -x "$prefix/bin/$exec" ] || fail "$name: Exec $exec not installed"
  for type in $(sed -n 's/^MimeType=//p' "$entry" | tr ';' ' '); do
    grep -q "<mime-type type=\"$type\"" "$share"/mime/packages/*.xml || fail "$name: MIME type $type not defined"
    [ -f "$share/icons/hicolor/scalable/mimetypes/${type/\//-}.svg" ] || fail "$name: no icon for $type"
  done
  pass "$name"
done

# AppStream metadata: valid, and launches an installed desktop entry.
metainfos=("$share"/metainfo/*.metainfo.xml)
[ ${#metainfos[@]} -eq 2 ] || fail "expected 2 metainfo files, found ${#metainfos[@]}"
for metainfo in "${metainfos[@]}"; do
  name=$(basename "$metainfo")
  output=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "$name: $output"
  launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
  [ -f "$share/applications/$launchable" ] || fail "$name: launchable $launchable not installed"
  pass "$name"
done

# MIME type: the *.kvud glob, and shared-mime-info compiles the package into it.
mime=("$share"/mime/packages/*.xml)
[ ${#mime[@]} -eq 1 ] || fail "expected 1 MIME package, found ${#mime[@]}"
grep -q '<glob pattern="\*\.kvud"/>' "${mime[0]}" || fail "$(basename "${mime[0]}"): no *.kvud glob"
output=$(update-mime-database "$share/mime" 2>&1) || fail "update-mime-database: $output"
grep -qx 'application/x-kestrova-document:\*\.kvud' <(cut -d: -f2- "$share/mime/globs2") \
  || fail "the compiled MIME database does not map *.kvud"
pass "MIME type for *.kvud"

if [ $failures -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
