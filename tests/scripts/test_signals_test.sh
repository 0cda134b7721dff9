#!/usr/bin/env bash
# scripts/test.sh in a folder of stand-ins (a build whose compiler takes its time): a TERM or an
# INT sent to the script while it builds ends the build, its compiler too, and the script, with the
# signal's status and its time said; started in the background by this script, the script has INT
# ignored, as in a job of a user's script.
#   test_signals_test.sh <source folder>
set -euo pipefail
tree=$(mktemp -d)
trap 'kill ${script:-} $(cat "$tree/build" 2>/dev/null) 2>/dev/null || true; rm -rf "$tree"' EXIT
mkdir -p "$tree/scripts" "$tree/bin"
cp "$1/scripts/test.sh" "$1/scripts/signals.sh" "$tree/scripts/"
printf '#!/bin/sh\nexit 0\n' >"$tree/scripts/install-deps.sh"
# Configuring does nothing; the build notes its process and its compiler's, which takes 5 minutes.
cat >"$tree/bin/cmake" <<EOF
#!/bin/sh
[ "\$1" = --build ] || exit 0
echo \$\$ >>"$tree/build"
sh -c 'echo \$\$ >>"$tree/build"; exec sleep 300'
EOF
chmod +x "$tree/scripts/"*.sh "$tree/bin/cmake"
export PATH="$tree/bin:$PATH"
fail() { echo "FAIL: $*"; exit 1; }

source "$1/tests/scripts/await.sh"
source "$1/scripts/leftovers.sh"
compiling() { [ "$(wc -l <"$tree/build")" = 2 ]; } 2>/dev/null
# (a zombie has ended: a container's first process may never collect it)
building() { while read -r pid; do leftovers_ended "$pid" || return 0; done <"$tree/build"; false; }

for signal in TERM INT; do
    rm -f "$tree/build"
    "$tree/scripts/test.sh" 2>"$tree/said" &
    script=$!
    await compiling || fail "the build did not start"
    kill -s "$signal" "$script"
    await eval '! kill -0 "$script" 2>/dev/null' || fail "$signal left the script building"
    status=0
    wait "$script" || status=$?
    expected=$((128 + $(kill -l "$signal")))
    [ "$status" -eq "$expected" ] || fail "after $signal the script ended with $status, not $expected"
    await eval '! building' || fail "$signal left the build running"
    grep -q "ended before the tests" "$tree/said" || fail "after $signal the script said: $(cat "$tree/said")"
done
echo "PASS"
