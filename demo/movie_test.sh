#!/usr/bin/env bash
# Runs the demo's movie scene headless on its own (its end ends the game), keeping every frame
# and the sound, then checks them: the first movie's numbered pictures in order, a cross-fade
# that blends the first into the second, the second and the third movie, and sound. A busy machine
# shows fewer pictures and starts a looped movie again later, so what each movie had to show is
# judged by its own clock, which the player tells (VESK_MOVIE_ACCOUNT): each movie shows a picture,
# the second choosing its first while the first plays (the cross-fade: a starved game can hold
# the hand-over past the first's end); a picture is left out only when that clock had passed it
# by more than a picture's time; each movie's last run handed on to the game, or told as left out,
# every picture from its first to its newest, and a run that ended every picture of its movie, so
# a decoder that loses pictures in silence fails at any load (a starved player falls behind its
# clock, by up to 130 pictures beside 24 busy loops on 8 cores, so the clock at the stop bounds
# nothing); an end the game took starts the looped third movie again; and its 1 s track is heard
# again for as long as its clock ran after that start (every mixed frame is kept whatever the load).
# Four frames are kept as <build>/demo_movie_*.png. With a folder holding a libavutil that cannot
# be loaded, the scene is played again without FFmpeg.
#   movie_test.sh <demo folder> <moviecheck> <build folder> <initial save set folder> [folder]
set -u
demo=$1
check=$2
build=$3
initial=$4
no_ffmpeg=${5:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VESK_HEADLESS=1
export XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" "$work/frames"
save=$XDG_DATA_HOME/vesk/demo/Save
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The save folder starts as the initial set, as a first start lays it out; the scene then runs
# as the start script.
mkdir -p "$save"
cp "$initial"/* "$save/"
[ -f "$save/config.xml" ] || { echo "FAIL: no config.xml"; exit 1; }
echo '<GameFile><Script><StartUp>movie_alone.mes</StartUp></Script></GameFile>' >>"$save/config.xml"
# The scene's end ends the game; else it closes itself after 200,000 of its turns, and the kill is
# a net for a hang.
: >"$work/input.txt"
account=$work/account.txt
(cd "$demo" && VESK_INPUT_SCRIPT=$work/input.txt VESK_CLOSE_AFTER_FRAMES=200000 VESK_FRAME_DUMP=$work/frames \
    VESK_SOUND_DUMP=$work/sound.wav VESK_MOVIE_ACCOUNT=$account timeout -s KILL 600 ./vesk >"$work/out.txt" 2>&1) ||
    fail "the scene exited with $?"
grep -q 'Box\|Error' "$work/out.txt" && fail "the scene showed a message: $(cat "$work/out.txt")"

# Which clip a frame shows, by the colour below its number blocks (the encoder moves it a little).
clip_of() { # RRGGBB
    local r=$((16#${1:0:2})) g=$((16#${1:2:2})) b=$((16#${1:4:2})) name tint d
    for name in first:3060C0 second:C06030 third:30A050; do
        tint=${name#*:}
        d=$(( ${r}-16#${tint:0:2} )); [ $d -lt 0 ] && d=$((-d)); [ $d -gt 24 ] && continue
        d=$(( ${g}-16#${tint:2:2} )); [ $d -lt 0 ] && d=$((-d)); [ $d -gt 24 ] && continue
        d=$(( ${b}-16#${tint:4:2} )); [ $d -lt 0 ] && d=$((-d)); [ $d -gt 24 ] && continue
        echo "${name%%:*}"
        return
    done
    echo blend
}

nearest=""
first=0 blend=0 second=0 third=0 order_ok=1 previous=-1 third_numbers="" phase=0
# The movies come in their order, the blend between the first and the second: a frame's phase
# never goes back.
in_phase() {
    [ "$1" -ge $phase ] || order_ok=0
    phase=$1
}
for frame in "$work"/frames/*.png; do
    read -r number tint < <("$check" frame "$frame") || continue
    [ "$tint" = "000000" ] && continue # before the first picture
    case $(clip_of "$tint") in
    first)
        in_phase 1
        [ "$number" -lt "$previous" ] && order_ok=0
        previous=$number
        [ $first -eq 0 ] && cp "$frame" "$build/demo_movie_first.png"
        first=$((first + 1)) ;;
    blend)
        in_phase 2
        # Keep the frame nearest the half-way mix of the two movies' colours.
        r=$((16#${tint:0:2} - 0x78)) g=$((16#${tint:2:2} - 0x5F)) b=$((16#${tint:4:2} - 0x79))
        d=$((r * r + g * g + b * b))
        if [ $first -gt 0 ] && { [ -z "$nearest" ] || [ $d -lt $nearest ]; }; then
            nearest=$d
            cp "$frame" "$build/demo_movie_crossfade.png"
        fi
        blend=$((blend + 1)) ;;
    second)
        in_phase 3
        [ $second -eq 0 ] && cp "$frame" "$build/demo_movie_second.png"
        [ "$number" -ge 100 ] && [ "$number" -le 199 ] || order_ok=0
        second=$((second + 1)) ;;
    third)
        in_phase 4
        [ $third -eq 0 ] && cp "$frame" "$build/demo_movie_third.png"
        third_numbers="$third_numbers $number"
        third=$((third + 1)) ;;
    esac
done
# About 30 frames of the first movie at full speed, 100 of the second, 50 of the third. A busy
# machine draws fewer, down to none of a movie or of the blend: that each movie was shown, the
# second over the first, is told below.
[ $((first + blend + second + third)) -ge 1 ] || fail "no frame of the movies"
[ $order_ok -eq 1 ] || fail "frames came out of order or with the wrong numbers"
# The player's account: "<movie> <what> <clock ms> [details]", the movies numbered as they opened
# (first, second, third). It prints what it finds wrong, then "needed <ms>": how long the third
# movie's track must be heard, each run's clock up to the track's length, less a block for each
# run's edges, what a start again takes to fill and the time the mixer played no track because the
# player came late to fill its buffer.
[ -s "$account" ] || fail "the player told nothing in $account"
judged=$(awk '
    $2 == "open" { interval[$1] = $4; pictures[$1] = int($5 / $4) }
    $2 == "shown" { shown[$1] = 1; first[$1] = $4 }
    $1 == 1 && $2 == "stop" && !shown[2] { print "the second movie chose no picture while the first played" }
    $2 == "skip" && $3 - $4 < interval[$1] {
        print "movie " $1 " left out its picture at " $4 " ms with its clock at " $3 " ms, in time to show it"
    }
    $2 == "complete" && $4 != pictures[$1] {
        print "movie " $1 " ended a run having handed on " $4 " of its " pictures[$1] " pictures"
    }
    # The stop tells how many pictures the last run handed on or left out, and the time of the
    # newest: none from the first (its "shown") to that one is missing. A run a seek ended is a
    # loop after the end, judged by its "complete".
    $2 == "stop" && NF < 7 { print "movie " $1 " stopped without telling the pictures of its last run" }
    $2 == "stop" && $7 >= 0 && $6 < int(($7 - first[$1]) / interval[$1] + 0.5) + 1 {
        print "movie " $1 " handed on " $6 " pictures from " first[$1] " to " $7 " ms, one every " interval[$1] " ms"
    }
    function run(clock) { heard += clock < 1000 ? clock : 1000; edges += 20 }
    $1 == 3 && $2 == "dry" { dry += $4 }
    $1 == 3 && $2 == "taken" { taken = 1 }
    $1 == 3 && $2 == "seek" && $4 == 0 { run($3); edges += 100; taken = 0; again++ }
    $1 == 3 && $2 == "stop" {
        run($3)
        if (taken) print "the third movie ended, the game took its end, and it did not start again"
    }
    END {
        for (movie = 1; movie <= 3; ++movie)
            if (!shown[movie]) print "movie " movie " showed no picture"
        print "needed " (heard > edges + dry ? heard - edges - dry : 0) " " again + 0
    }' "$account")
while read -r line; do
    [[ $line == needed* ]] || fail "$line"
done <<<"$judged"
read -r needed again < <(sed -n 's/^needed //p' <<<"$judged")
# The third movie's 550 Hz track lasts 1,000 ms: heard for longer, it started again.
third_heard=$("$check" tone "$work/sound.wav" 550) || fail "no sound capture"
[ "${third_heard:-0}" -ge "${needed:-1000}" ] ||
    fail "the third movie's track was heard for ${third_heard:-no} ms where its clock needs ${needed:-?} ms (${again:-0} starts again)"
peak=$("$check" peak "$work/sound.wav") || fail "no sound capture"
[ "${peak:-0}" -gt 300 ] || fail "the movies were not heard (peak ${peak:-none})"

# Without FFmpeg's libraries (one that cannot be loaded stands first in the search) the scene plays
# on without its movies, says so once and ends as it does with them.
if [ -n "$no_ffmpeg" ]; then
    (cd "$demo" && LD_LIBRARY_PATH=$no_ffmpeg VESK_INPUT_SCRIPT=$work/input.txt VESK_CLOSE_AFTER_FRAMES=200000 \
        timeout -s KILL 600 ./vesk >"$work/out.txt" 2>&1) || fail "the scene without FFmpeg exited with $?"
    [ "$(grep -c 'FFmpeg cannot be loaded' "$work/out.txt")" = 1 ] ||
        fail "the scene without FFmpeg did not say so once: $(cat "$work/out.txt")"
fi

counts="$first first, $blend blended, $second second, $third third frames, $(grep -c ' skip ' "$account") pictures left out late, the third's track heard ${third_heard:-no} ms of the ${needed:-?} ms its clock needs (${again:-0} starts again), sound peak ${peak:-none}"
if [ $failures -eq 0 ]; then
    echo "movie scene passed: $counts"
    exit 0
fi
echo "$failures failed: $counts; the third movie's frame numbers:${third_numbers:- none}"
exit 1
