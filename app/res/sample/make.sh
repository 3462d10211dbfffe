#!/usr/bin/env bash
# Makes the sample mix the welcome dialog opens, into this folder: three short tracks of our own
# with a kick on every beat at different tempos (sox, then lame), and "demo.cfp", the mix the real
# engine lays out of them and saves (SampleMixWriter, built with the tree). Run it once when the
# sample should change, and commit what it writes; the build copies it beside the program.
#
# The engine runs in a Wine prefix of its own, thrown away at the end, so no catalog keeps the
# tracks. They are made in that prefix's "C:\Sample Mix": the document names them there, a folder
# that is not on the user's machine, and the engine then finds each beside the document itself.
set -euo pipefail
source "$(dirname "$0")/../../../tools/env.sh"
here="$ROOT/app/res/sample"
rate=44100

"$ROOT/tools/setup" >/dev/null
build
writer="$BUILD_DIR/tools/SampleMixWriter.exe"

work="$(mktemp -d)"
trap 'WINEPREFIX="$work/prefix" wineserver -k >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
export WINEPREFIX="$work/prefix" CARROWFOLD_SINK="$work/sink.raw"
prepare_prefix
folder="$WINEPREFIX/drive_c/Sample Mix"
mkdir -p "$folder"

# One beat: the kick on it, a bass note and a hi-hat half a beat later; sample-exact lengths.
# Each track lasts about 50 s: the analysis gave tracks of 25 s tempos 15 to 45 BPM off.
# track <title> <bpm> <beats> <bass Hz>
track() {
  local title="$1" bpm="$2" beats="$3" bass="$4"
  local beat=$(( (rate * 60 + bpm / 2) / bpm ))
  local half=$(( beat / 2 ))
  local t="$work/$bpm"
  local null="-r $rate -c 1 -n"
  sox $null "$t-kick.wav" synth 0.15 sine 150:45 fade q 0.001 0.15 0.12
  sox $null "$t-hat.wav" synth 0.04 whitenoise vol 0.25 highpass 6000 fade q 0.001 0.04 0.035 delay ${half}s
  sox $null "$t-bass.wav" synth 0.2 sawtooth "$bass" lowpass 500 fade q 0.005 0.2 0.08 vol 0.5 delay ${half}s
  sox $null "$t-rest.wav" trim 0 ${beat}s
  sox -m -v 1 "$t-kick.wav" -v 0.5 "$t-hat.wav" -v 0.6 "$t-bass.wav" -v 1 "$t-rest.wav" "$t-beat.wav" trim 0 ${beat}s
  sox "$t-beat.wav" -c 2 "$t.wav" repeat $(( beats - 1 )) norm -1
  lame --quiet -b 80 --tt "$title" --ta "Carrowfold" --tl "Carrowfold Sample Mix" "$t.wav" "$folder/$title.mp3"
  printf '%s.mp3\r\n' "$title" >>"$folder/demo.m3u"
}
track "Harbour Walk" 118 96 55
track "Lantern Street" 124 104 73.42
track "Tideline" 128 112 82.41

echo "sample: the engine lays out and saves the mix"
(cd "$BUILD_DIR/bin" && xvfb-run -a -s "-screen 0 1280x1024x24" \
  wine "$writer" "$BUILD_DIR/bin/BrennockDemo.DLL" 'C:\Sample Mix\demo.m3u' 'C:\Sample Mix\demo.cfp')

rm -f "$here"/*.mp3 "$here/demo.cfp"
cp "$folder"/*.mp3 "$folder/demo.cfp" "$here/"
du -ch "$here"/*.mp3 "$here/demo.cfp" | tail -1
