#!/usr/bin/env bash
# Screenshots of the prompter for visual review, under Xvfb at 1920x1080 and 800x1280:
#   scripts/prompter-screens.sh BUILD_DIR OUTPUT_DIR
# Runs `kestrova --prompt` on the demo document and variants of it (mirrored, cue marker,
# each progress indicator, panels closed), and `kestrova-remote --prompt` for the on-screen
# remote panel, and captures the loading view, the running prompter and the resize warning.
# Needs xvfb-run, ImageMagick's import and xdotool.
set -euo pipefail
build=$(realpath "$1")
out=$(realpath -m "$2")
source_dir=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sed -e 's/\[APPTITLEUCASE\]/KESTROVA/g; s/\[APPTITLE\]/Kestrova/g; s/\[VERSION\]/1.0.0/g; s/\[APPDOCUMENTEXTENSION\]/kvud/g' \
  "$source_dir/assets/demo/demo.json" > "$work/plain.kvud"
# Variants: the document level of the demo with some display properties set.
python3 - "$work" <<'PY'
import json, sys
work = sys.argv[1]
base = json.load(open(f"{work}/plain.kvud"))
variants = {
    "mirrored": {"keyPrompterReverseTextOnController": True},
    "cue": {"prompterShowCueMarker": True, "keyPrompterCueMarkerColor": 0xFFFFC107},
    "elapsed": {"keyPrompterProgressIndicatorType": "elapsedTime", "keyPrompterIndicatorOpacity": 10},
    "remaining": {"keyPrompterProgressIndicatorType": "remainingTime", "keyPrompterIndicatorOpacity": 10,
                  "prompterShowCueMarker": True},
    "light": {"prompterBackgroundColor": 0xFFFFFFFF, "prompterDefaultTextColor": 0xFF000000,
              "prompterHorizontalMargin": {"item1": 10.0, "item2": 90.0}},
}
for name, values in variants.items():
    document = json.loads(json.dumps(base))
    # Each script keeps its own copy of the levels above it: set the values on every one.
    document["properties"].update(values)
    for script in document["scripts"]:
        script["properties"].update(values)
    json.dump(document, open(f"{work}/{name}.kvud", "w"))
PY

# One run: settings seeded, the prompter opened on FILE; captures NAME (running), NAME-loading
# (the loading view, when a capture caught its half second) and with RESIZE=1 NAME-resized.
run() {
  local size=$1 name=$2 file=$3 settings=$4 resize=${5:-0} program=${6:-kestrova}
  local width=${size%x*} height=${size#*x}
  local data="$work/data-$name-$size"
  mkdir -p "$data/frames"
  local store=.kestrova.db.gs
  if [ "$program" = kestrova-remote ]; then store=.kestrovaremote.db.gs; fi
  printf '{"appSettings": %s}' "$(python3 -c 'import json,sys; print(json.dumps(sys.argv[1]))' "$settings")" \
    > "$data/$store"
  KESTROVA_DATA_DIR="$data" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 ${size}x24" bash -c '
    "$0" -geometry "${1}x${2}+0+0" --prompt "$3" > "$4/app.log" 2>&1 &
    app=$!
    # Frames through the start-up, the splash, the editor and the prompter set-up.
    end=$((SECONDS + 25))
    i=0
    while [ $SECONDS -lt $end ]; do
      i=$((i + 1))
      import -window root "$4/frames/$(printf %03d $i).png"
    done
    import -window root "$4/running.png"
    if [ "$5" = 1 ]; then
      window=$(xdotool search --onlyvisible --class kestrova | head -1)
      xdotool windowsize "$window" $(( $1 * 3 / 4 )) $(( $2 * 3 / 4 ))
      sleep 2
      import -window root "$4/resized.png"
    fi
    kill $app
  ' "$build/src/app/$program" "$width" "$height" "$file" "$data" "$resize" < /dev/null
  cp "$data/running.png" "$out/$name-$size.png"
  if [ "$resize" = 1 ]; then cp "$data/resized.png" "$out/$name-$size-resized.png"; fi
  # The loading view: a frame with the busy ring (white) in the middle of a blue scaffold.
  local frame
  for frame in $(ls -r "$data/frames"/*.png); do
    local centre
    centre=$(convert "$frame" -gravity center -crop 200x260+0-40 +repage -colorspace gray -threshold 97% \
      -format '%[fx:mean]' info:)
    if python3 -c "import sys; sys.exit(0 if 0.03 < float(sys.argv[1]) < 0.4 else 1)" "$centre"; then
      cp "$frame" "$out/$name-$size-loading.png"
      break
    fi
  done
}

accepted='{"eulaAccepted": true}'
closed='{"eulaAccepted": true, "lastPrompterMainSlidePanelOpened": false, "lastPrompterLeftSlidePanelOpened": false, "lastPrompterRightSlidePanelOpened": false}'
for size in 1920x1080 800x1280; do
  run "$size" plain "$work/plain.kvud" "$accepted" 1
  run "$size" mirrored "$work/mirrored.kvud" "$accepted"
  run "$size" cue "$work/cue.kvud" "$accepted"
  run "$size" elapsed "$work/elapsed.kvud" "$accepted"
  run "$size" remaining "$work/remaining.kvud" "$closed"
  run "$size" light "$work/light.kvud" "$accepted"
  run "$size" remote "$work/plain.kvud" "$accepted" 0 kestrova-remote
done
echo "Screenshots in $out"
