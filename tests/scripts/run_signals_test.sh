#!/usr/bin/env bash
# scripts/run.sh and scripts/test.sh in a folder of stand-ins (a build whose compiler takes its
# time, a game that notes its start): a TERM or an INT sent to either while it builds ends the
# build, its compiler too, and the script, with the signal's status; run.sh never starts the game,
# test.sh says its time. Started in the background by this script, they have INT ignored, as in a
# job of a user's script. Left alone, the game is run.sh's own process.
#   run_signals_test.sh <source folder>
set -euo pipefail
tree=$(mktemp -d)
trap 'kill ${script:-} $(cat "$tree/build.pid" 2>/dev/null) 2>/dev/null || true; rm -rf "$tree"' EXIT
mkdir -p "$tree/scripts" "$tree/build/demo" "$tree/bin"
cp "$1/scripts/run.sh" "$1/scripts/test.sh" "$1/scripts/signals.sh" "$tree/scripts/"
printf '#!/bin/sh\nexit 0\n' >"$tree/scripts/install-deps.sh"
touch "$tree/build/CMakeCache.txt" "$tree/build/build.ninja"
printf '#!/bin/sh\necho "$$ $*" >"%s/game"\n' "$tree" >"$tree/build/demo/vesk"
# Each step of the build notes its process; when FAKE_SLOW is set, its compiler notes its own and
# takes five minutes.
cat >"$tree/bin/cmake" <<EOS
#!/bin/sh
echo \$\$ >>"$tree/build.pid"
[ -z "\$FAKE_SLOW" ] || sh -c 'echo \$\$ >>"$tree/build.pid"; exec sleep 300'
EOS
chmod +x "$tree/scripts/"*.sh "$tree/build/demo/vesk" "$tree/bin/cmake"
export PATH="$tree/bin:$PATH"
fail() { echo "FAIL: $*"; exit 1; }

source "$1/tests/scripts/await.sh"
source "$1/scripts/leftovers.sh"
alive() { kill -0 "$1" 2>/dev/null; }
compiling() { [ "$(wc -l <"$tree/build.pid")" = 2 ]; } 2>/dev/null
# (a zombie has ended: a container's first process may never collect it)
building() { while read -r pid; do leftovers_ended "$pid" || return 0; done <"$tree/build.pid"; false; }

for command in run test; do
    for signal in INT TERM; do
        rm -f "$tree/build.pid" "$tree/game"
        FAKE_SLOW=1 "$tree/scripts/$command.sh" 2>"$tree/said" &
        script=$!
        await compiling || fail "$command.sh: the build did not start"
        kill -s "$signal" "$script"
        await eval '! alive "$script"' || fail "$command.sh: $signal left the script building"
        status=0
        wait "$script" || status=$?
        expected=$((128 + $(kill -l "$signal")))
        [ "$status" -eq "$expected" ] || fail "$command.sh: after $signal it ended with $status, not $expected"
        await eval '! building' || fail "$command.sh: $signal left the build running"
        [ ! -e "$tree/game" ] || fail "the game started after $signal"
        [ "$command" = run ] || grep -q "ended before the tests" "$tree/said" ||
            fail "after $signal test.sh said: $(cat "$tree/said")"
    done
done

rm -f "$tree/game"
"$tree/scripts/run.sh" rotate &
script=$!
wait "$script" || fail "a start without a signal failed"
[ "$(cat "$tree/game")" = "$script rotate" ] || fail "the game was not the script's own process: $(cat "$tree/game")"
echo "PASS"
