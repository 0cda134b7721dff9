#!/usr/bin/env bash
# A start of the game that plays sound, in the environment scripts/test.sh gives its tests
# (leftovers_sound_runtime), leaves no sound library's client folder in the temporary folder: it
# goes into the run's folder, and the check for one left (leftovers_pulse_folders) finds none.
# The game starts windowed on SDL's dummy display with its real sound drivers, a home and a
# temporary folder of the test's own, and closes itself.
#   sound_folder_test.sh <source folder> <demo folder> <initial save set folder>
set -euo pipefail
source "$1/scripts/leftovers.sh"
fake=$(mktemp -d)
trap 'rm -rf "$fake"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}
mkdir -p "$fake/tmp" "$fake/home" "$fake/run" "$fake/data/vesk/demo/Save"
cp "$3"/* "$fake/data/vesk/demo/Save/"
(
    leftovers_sound_runtime "$fake/run"
    cd "$2"
    env -u SDL_AUDIODRIVER -u XDG_RUNTIME_DIR -u VESK_HEADLESS HOME="$fake/home" TMPDIR="$fake/tmp" \
        SDL_VIDEODRIVER=dummy XDG_DATA_HOME="$fake/data" VESK_CLOSE_AFTER_FRAMES=100 ASAN_OPTIONS=detect_leaks=0 \
        timeout -s KILL 300 ./vesk >"$fake/out.txt" 2>&1
) || fail "the game ended with $?: $(cat "$fake/out.txt")"
left=$(leftovers_pulse_folders "$fake/tmp")
[ -z "$left" ] || fail "the start left the sound library's folder $left"
[ -d "$fake/run/pulse" ] || fail "the start did not use the sound library: no $fake/run/pulse"
echo "PASS"
