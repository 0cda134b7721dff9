#!/usr/bin/env bash
# scripts/run.sh and scripts/test.sh in a folder of stand-ins (an install and a build that each
# start a program that takes its time, a game that notes its start): a HUP, a TERM or an INT sent
# to either while it installs or builds ends the install or the build, what it started too, and the
# script at once, with the signal's status; run.sh never starts the game, test.sh says its time.
# Started in the background by this script, they have INT ignored, as in a job of a user's script.
# Left alone, the game is run.sh's own process.
#   run_signals_test.sh <source folder>
set -euo pipefail
tree=$(mktemp -d)
trap 'kill ${script:-} $(cut -d" " -f1 "$tree/started" 2>/dev/null) 2>/dev/null || true; rm -rf "$tree"' EXIT
mkdir -p "$tree/scripts" "$tree/build/demo" "$tree/bin"
cp "$1/scripts/run.sh" "$1/scripts/test.sh" "$1/scripts/signals.sh" "$tree/scripts/"
touch "$tree/build/CMakeCache.txt" "$tree/build/build.ninja"
printf '#!/bin/sh\necho "$$ $*" >"%s/game"\n' "$tree" >"$tree/build/demo/vesk"
# The install and each step of the build note their process; those of the stage FAKE_SLOW names
# start a program that notes its own as slow and takes five minutes.
stand_in() {
    cat <<EOS
#!/bin/sh
echo \$\$ >>"$tree/started"
[ "\$FAKE_SLOW" != $1 ] || sh -c 'echo "\$\$ slow" >>"$tree/started"; exec sleep 300'
EOS
}
stand_in install >"$tree/scripts/install-deps.sh"
stand_in build >"$tree/bin/cmake"
chmod +x "$tree/scripts/"*.sh "$tree/build/demo/vesk" "$tree/bin/cmake"
export PATH="$tree/bin:$PATH"
fail() { echo "FAIL: $*"; exit 1; }

source "$1/tests/scripts/await.sh"
source "$1/scripts/leftovers.sh"
alive() { kill -0 "$1" 2>/dev/null; }
slow() { grep -q slow "$tree/started"; } 2>/dev/null
# (a zombie has ended: a container's first process may never collect it)
running() { while read -r pid _; do leftovers_ended "$pid" || return 0; done <"$tree/started"; false; }

for command in run test; do
    for stage in install build; do
        for signal in HUP INT TERM; do
            rm -f "$tree/started" "$tree/game"
            FAKE_SLOW=$stage "$tree/scripts/$command.sh" 2>"$tree/said" &
            script=$!
            what="$command.sh: $signal during the $stage"
            await slow || fail "$what: it did not start"
            kill -s "$signal" "$script"
            # (bash tells of a job a HUP ended as it notes its end)
            await eval '! alive "$script"' 2>/dev/null || fail "$what left the script running"
            status=0
            wait "$script" || status=$?
            expected=$((128 + $(kill -l "$signal")))
            [ "$status" -eq "$expected" ] || fail "$what: it ended with $status, not $expected"
            await eval '! running' || fail "$what left the $stage running"
            [ ! -e "$tree/game" ] || fail "$what: the game started"
            [ "$command" = run ] || grep -q "ended before the tests" "$tree/said" ||
                fail "$what: test.sh said: $(cat "$tree/said")"
        done
    done
done

rm -f "$tree/game"
"$tree/scripts/run.sh" rotate &
script=$!
wait "$script" || fail "a start without a signal failed"
[ "$(cat "$tree/game")" = "$script rotate" ] || fail "the game was not the script's own process: $(cat "$tree/game")"
echo "PASS"
