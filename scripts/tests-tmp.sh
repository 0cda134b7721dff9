# shellcheck shell=bash
# Sourced by scripts/test.sh; tests/scripts/tests_tmp_test.sh drives it under a /dev/shm of its own.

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
