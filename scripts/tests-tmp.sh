# shellcheck shell=bash
# Sourced by scripts/test.sh; tests/scripts/tests_tmp_test.sh drives its choice of place under a
# /dev/shm of its own, tests/scripts/tests_tmp_signals_test.sh stops a shell that holds its folder.

# Prints where a test run's temporary folder goes: TMPDIR when it names a place; else /dev/shm
# when it has 4 GB free and a program starts from it; else /tmp. In memory the save tests'
# flushes cost nothing, but some tests start stand-in programs from their temporary folder, and a
# /dev/shm mounted noexec (a container's, a hardened machine's) starts none.
tests_tmp_root() {
    local min_kb=$((4 * 1024 * 1024)) shm=/dev/shm free_kb
    if [ -n "${TMPDIR:-}" ]; then
        echo "$TMPDIR"
        return
    fi
    # A probe lives for a moment; one older was left by a kill no trap sees.
    find "$shm" -maxdepth 1 -name 'vesk-probe-*' -user "$(id -u)" -mmin +1 -exec rm -rf {} + 2>/dev/null || true
    # By the column's name: a device name with spaces shifts the columns of df's rows.
    free_kb=$(df -k --output=avail "$shm" 2>/dev/null | tail -n 1 || true)
    if [ -d "$shm" ] && [ -w "$shm" ] && [ "${free_kb:-0}" -ge "$min_kb" ] 2>/dev/null &&
        tests_tmp_starts_programs "$shm"; then
        echo "$shm"
    else
        echo /tmp
    fi
}

# Whether a program starts from a folder made in the given one. The folder goes on every way out,
# a signal's too, and a probe that fails (a full folder) says nothing: it is not the run's error.
tests_tmp_starts_programs() (
    probe=""
    for signal in HUP INT TERM; do
        # shellcheck disable=SC2064 # the signal's name now, the folder's when it comes
        trap "rm -rf \"\$probe\"; trap - $signal; kill -$signal \$BASHPID" "$signal"
    done
    trap 'rm -rf "$probe"' EXIT
    probe=$(mktemp -d "$1/vesk-probe-XXXXXX" 2>/dev/null) || exit 1
    { printf '#!/bin/sh\nexit 0\n' >"$probe/start" && chmod +x "$probe/start" && "$probe/start"; } 2>/dev/null
)

# Makes the run's folder where tests_tmp_root says (tests_tmp) and sees that it goes on every way
# out of this shell. At its exit, AT_EXIT runs after it (as the EXIT trap it replaces did). A HUP,
# INT or TERM first ends the jobs this shell started (tests_tmp_run's) and runs AT_SIGNAL, then
# ends the shell with the signal's status: a test run stopped half-way leaves nothing behind.
#   tests_tmp_make AT_EXIT AT_SIGNAL
tests_tmp_make() {
    local signal
    tests_tmp="" tests_tmp_at_exit=$1 tests_tmp_at_signal=$2
    trap tests_tmp_leave EXIT
    for signal in HUP INT TERM; do
        # shellcheck disable=SC2064 # the signal's name now
        trap "tests_tmp_leave $signal" "$signal"
    done
    tests_tmp=$(mktemp -d "$(tests_tmp_root)/vesk-run-XXXXXX")
}

# Runs a command as a job and waits for it: the wait, unlike a command in the foreground, gives way
# to a signal at once, and the signal's trap ends the job.
tests_tmp_run() {
    "$@" &
    wait "$!"
}

tests_tmp_leave() {
    local signal=${1:-} jobs
    trap - EXIT HUP INT TERM
    if [ -n "$signal" ]; then
        jobs=$(jobs -p)
        # shellcheck disable=SC2086 # one id a word
        [ -z "$jobs" ] || { kill -TERM $jobs 2>/dev/null; wait $jobs 2>/dev/null; } || true
        eval "$tests_tmp_at_signal" || true
    fi
    [ -z "$tests_tmp" ] || rm -rf "$tests_tmp"
    eval "$tests_tmp_at_exit" || true
    [ -z "$signal" ] || kill -s "$signal" "$$"
}
