#!/usr/bin/env bash
# Fetches the twelve open font families (Regular, Bold, Italic, Bold Italic and the licence)
# from the npm registry into third_party/fonts/<key>/. Families already present are skipped.
set -euo pipefail
cd "$(dirname "$0")/.."

# font key -> npm package suffix
FAMILIES=(
  lato:lato lora:lora merriweather:merriweather montserrat:montserrat notoSans:noto-sans
  nunito:nunito playfairDisplay:playfair-display poppins:poppins prompt:prompt
  raleway:raleway roboto:roboto workSans:work-sans
)
STYLES=(400Regular 700Bold 400Regular_Italic 700Bold_Italic)

dest=third_party/fonts
mkdir -p "$dest"

complete() {
  local dir="$1" key="$2" style
  [ -f "$dir/${key}_OFL.txt" ] || return 1
  for style in "${STYLES[@]}"; do
    compgen -G "$dir/*_${style}.ttf" >/dev/null || return 1
  done
}

for entry in "${FAMILIES[@]}"; do
  key="${entry%%:*}"
  package="@expo-google-fonts/${entry#*:}"
  dir="$dest/$key"
  if complete "$dir" "$key"; then continue; fi
  echo "fetch-fonts: $package"
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  tarball=$(cd "$work" && npm pack --silent "$package" | tail -n 1)
  tar -xzf "$work/$tarball" -C "$work"
  rm -rf "$dir" && mkdir -p "$dir"
  for style in "${STYLES[@]}"; do
    file=$(find "$work/package" -name "*_${style}.ttf" | head -n 1)
    if [ -z "$file" ]; then
      echo "fetch-fonts: $package has no $style face" >&2
      exit 1
    fi
    cp "$file" "$dir/"
  done
  licence="$work/package/LICENSE_FONT"
  [ -f "$licence" ] || licence="$work/package/LICENSE"
  cp "$licence" "$dir/${key}_OFL.txt"
  rm -rf "$work"
  trap - EXIT
done
