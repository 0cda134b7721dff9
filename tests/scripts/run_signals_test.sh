#!/usr/bin/env bash
# scripts/run.sh and scripts/test.sh in a folder of stand-ins (a build that starts a program that
# takes its time, a game that notes its start), with the real install-deps.sh installing through a
# stand-in sudo and apt-get: a HUP, a TERM or an INT sent to either while it builds ends the build,
# what it started too, and the script at once, with the signal's status; sent while it installs, or
# a Ctrl+C typed then, it ends the script with the signal's status, saying so, and leaves the
# install to end whole; run.sh never starts the game, test.sh says its time. Started in the
# background by this script, they have INT ignored, as in a job of a user's script. Left alone,
# the game is run.sh's own process.
#   run_signals_test.sh <source folder>
set -euo pipefail
tree=$(mktemp -d)
trap 'touch "$tree/installed"; kill ${script:-} $(cut -d" " -f1 "$tree/started" 2>/dev/null) 2>/dev/null || true; rm -rf "$tree"' EXIT
mkdir -p "$tree/scripts" "$tree/build/demo" "$tree/bin" "$tree/tmp"
cp "$1/scripts/run.sh" "$1/scripts/test.sh" "$1/scripts/signals.sh" "$1/scripts/install-deps.sh" "$tree/scripts/"
touch "$tree/build/CMakeCache.txt" "$tree/build/build.ninja"
printf '#!/bin/sh\necho "$$ $*" >"%s/game"\n' "$tree" >"$tree/build/demo/vesk"
# Each step of the build notes its process; with FAKE_SLOW=build it starts a program that notes its
# own as slow and takes five minutes.
cat >"$tree/bin/cmake" <<EOS
#!/bin/sh
echo "\$\$ build" >>"$tree/started"
[ "\$FAKE_SLOW" != build ] || sh -c 'echo "\$\$ slow" >>"$tree/started"; exec sleep 300'
EOS
# A user who lacks every package while FAKE_SLOW=install, and none at other times. sudo runs its
# command in its own process group and session, as the real one does where it gives it no pty (no
# terminal, or no use_pty): only the script's own setsid and set -m keep the install from a Ctrl+C
# typed on the terminal. It passes on a HUP, INT or TERM sent to it.
# apt-get install notes itself as slow and installs until the test lets it end; a signal stops it
# part-way.
printf '#!/bin/sh\necho 1000\n' >"$tree/bin/id"
cat >"$tree/bin/dpkg-query" <<'EOS'
#!/bin/sh
[ "$FAKE_SLOW" != install ] || exit 1
for name; do [ "${name#-}" != "$name" ] || echo "$name install ok installed"; done
EOS
cat >"$tree/bin/sudo" <<'EOS'
#!/bin/bash
[ "$1" != -v ] || exit 0
[ "$1" != -n ] || shift
"$@" &
for signal in HUP INT TERM; do trap "kill -$signal $!" "$signal"; done
until wait $!; status=$?; ! kill -0 $! 2>/dev/null; do :; done
exit $status
EOS
cat >"$tree/bin/apt-get" <<EOS
#!/bin/sh
[ "\$1" = install ] || exit 0
trap 'echo "\$\$ stopped part-way" >>"$tree/started"; exit 0' HUP INT TERM
echo "\$\$ slow" >>"$tree/started"
while [ ! -e "$tree/installed" ]; do sleep 0.1; done
echo "\$\$ installed" >>"$tree/started"
EOS
# tail, which shows the install, is slow to end, as on a busy machine: the install's last line is.
cat >"$tree/bin/tail" <<EOS
#!/bin/bash
trap 'sleep 0.5; kill \$!; exit 143' TERM
$(command -v tail) "\$@" &
wait \$!
EOS
chmod +x "$tree/scripts/"*.sh "$tree/build/demo/vesk" "$tree/bin/"*
export PATH="$tree/bin:$PATH" TMPDIR="$tree/tmp"
fail() { echo "FAIL: $*"; exit 1; }

source "$1/tests/scripts/await.sh"
source "$1/scripts/leftovers.sh"
alive() { kill -0 "$1" 2>/dev/null; }
slow() { grep -q slow "$tree/started"; } 2>/dev/null
# (a zombie has ended: a container's first process may never collect it)
running() { while read -r pid _; do leftovers_ended "$pid" || return 0; done <"$tree/started"; false; }

# A Ctrl+C typed on the terminal: the script's group gets it.
ctrl_c() { kill -INT -- "-$script"; }

for command in run test; do
    for stage in install build; do
        for signal in HUP INT TERM ctrl_c; do
            [ "$stage" = install ] || [ "$signal" != ctrl_c ] || continue
            rm -f "$tree/started" "$tree/game" "$tree/installed"
            # In a group of its own, as a terminal's job.
            FAKE_SLOW=$stage setsid "$tree/scripts/$command.sh" 2>"$tree/said" &
            script=$!
            what="$command.sh: $signal during the $stage"
            await slow || fail "$what: it did not start"
            if [ "$signal" = ctrl_c ]; then ctrl_c; else kill -s "$signal" "$script"; fi
            # (bash tells of a job a HUP ended as it notes its end)
            await eval '! alive "$script"' 2>/dev/null || fail "$what left the script running"
            status=0
            wait "$script" || status=$?
            expected=$((128 + $(kill -l "${signal/ctrl_c/INT}")))
            [ "$status" -eq "$expected" ] || fail "$what: it ended with $status, not $expected"
            if [ "$stage" = install ]; then
                [ "$(grep -c "go on until installed" "$tree/said")" = 1 ] ||
                    fail "$what: not said once that the install goes on: $(cat "$tree/said")"
                ! grep -q " build$" "$tree/started" || fail "$what: the build started"
                touch "$tree/installed"
                await grep -q -e installed -e part-way "$tree/started" || fail "$what: the install did not end"
                ! grep -q part-way "$tree/started" || fail "$what stopped the install part-way"
                await eval '[ -z "$(ls "$tree/tmp")" ]' || fail "$what left $(ls "$tree/tmp")"
            fi
            await eval '! running' || fail "$what left the $stage running"
            [ ! -e "$tree/game" ] || fail "$what: the game started"
            [ "$command" = run ] || grep -q "ended before the tests" "$tree/said" ||
                fail "$what: test.sh said: $(cat "$tree/said")"
        done
    done
done

rm -f "$tree/game"
"$tree/scripts/run.sh" rotate 2>"$tree/said" &
script=$!
wait "$script" || fail "a start without a signal failed"
[ "$(cat "$tree/game")" = "$script rotate" ] || fail "the game was not the script's own process: $(cat "$tree/game")"
echo "PASS"
