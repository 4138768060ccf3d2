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

keys=()
packages=()
for entry in "${FAMILIES[@]}"; do
  key="${entry%%:*}"
  if complete "$dest/$key" "$key"; then continue; fi
  keys+=("$key")
  packages+=("@expo-google-fonts/${entry#*:}")
done
[ ${#keys[@]} -eq 0 ] && exit 0

# One npm run fetches every missing package: npm's start-up, not the download, was most of the time.
echo "fetch-fonts: ${packages[*]}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mapfile -t tarballs < <(cd "$work" && npm pack --silent "${packages[@]}")
if [ ${#tarballs[@]} -ne ${#keys[@]} ]; then
  echo "fetch-fonts: npm pack returned ${#tarballs[@]} of ${#keys[@]} packages" >&2
  exit 1
fi
for i in "${!keys[@]}"; do
  key="${keys[$i]}" package="${packages[$i]}" dir="$dest/${keys[$i]}"
  unpacked="$work/$key"
  mkdir -p "$unpacked"
  tar -xzf "$work/${tarballs[$i]}" -C "$unpacked"
  rm -rf "$dir" && mkdir -p "$dir"
  for style in "${STYLES[@]}"; do
    file=$(find "$unpacked/package" -name "*_${style}.ttf" | head -n 1)
    if [ -z "$file" ]; then
      echo "fetch-fonts: $package has no $style face" >&2
      exit 1
    fi
    cp "$file" "$dir/"
  done
  licence="$unpacked/package/LICENSE_FONT"
  [ -f "$licence" ] || licence="$unpacked/package/LICENSE"
  cp "$licence" "$dir/${key}_OFL.txt"
done
