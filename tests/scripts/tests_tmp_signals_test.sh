#!/usr/bin/env bash
# The test command's run folder (tests_tmp_make) goes on every way out of the shell that holds it:
# a HUP, INT or TERM while the shell waits for its job (tests_tmp_run) ends the job, runs the
# shell's stop and its report, removes the folder and ends the shell with the signal's status; a
# shell that ends by itself reports and removes it too.
#   tests_tmp_signals_test.sh <source folder>
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
source "$1/tests/scripts/await.sh"
ended() { ! kill -0 "$1"; }

for signal in HUP INT TERM none; do
    run="$work/$signal"
    mkdir "$run"
    # In a job of its own, so that INT is not ignored in it, as in a job of a script's.
    set -m
    TMPDIR=$run bash -eu -c 'source "$1/scripts/tests-tmp.sh"
        tests_tmp_make "echo report >>$2/said" "echo stop >>$2/said"
        echo "$tests_tmp" >"$2/folder"
        tests_tmp_run sh -c "echo \$\$ >$2/job; [ $3 = none ] || exec sleep 300"' bash "$1" "$run" "$signal" &
    shell=$!
    set +m
    await test -s "$run/job" || fail "the job did not start"
    [ "$signal" = none ] || kill -s "$signal" "$shell"
    # (bash tells of a job a HUP ended as it notes its end)
    if ! await ended "$shell" 2>/dev/null; then
        kill -KILL "$shell" "$(cat "$run/job")"
        fail "$signal did not end the shell while its job ran"
    fi
    status=0
    wait "$shell" 2>/dev/null || status=$?
    expected=0 told="report "
    [ "$signal" = none ] || expected=$((128 + $(kill -l "$signal"))) told="stop report "
    [ "$status" = "$expected" ] || fail "$signal: the shell ended with $status, not $expected"
    ! kill -0 "$(cat "$run/job")" 2>/dev/null || fail "$signal left the job running"
    [ ! -e "$(cat "$run/folder")" ] || fail "$signal left the run's folder"
    [ "$(tr '\n' ' ' <"$run/said")" = "$told" ] || fail "$signal: the shell ran $(cat "$run/said")"
done
echo "PASS"
