# shellcheck shell=bash
# Sourced by scripts/test.sh; tests/scripts/tests_tmp_test.sh drives it under a /dev/shm of its own.

# Prints where a test run's temporary folder goes: TMPDIR when it names a place; else /dev/shm
# when it has 4 GB free and a program starts from it; else /tmp. In memory the save tests'
# flushes cost nothing, but some tests start stand-in programs from their temporary folder, and a
# /dev/shm mounted noexec (a container's, a hardened machine's) starts none.
tests_tmp_root() {
    local min_kb=$((4 * 1024 * 1024)) shm=/dev/shm probe free_kb
    if [ -n "${TMPDIR:-}" ]; then
        echo "$TMPDIR"
        return
    fi
    free_kb=$(df -Pk "$shm" 2>/dev/null | awk 'NR == 2 { print $4 }')
    if [ -d "$shm" ] && [ -w "$shm" ] && [ "${free_kb:-0}" -ge "$min_kb" ] 2>/dev/null &&
        probe=$(mktemp -d "$shm/vesk-probe-XXXXXX" 2>/dev/null); then
        printf '#!/bin/sh\nexit 0\n' >"$probe/start" && chmod +x "$probe/start"
        if "$probe/start" 2>/dev/null; then
            rm -rf "$probe"
            echo "$shm"
            return
        fi
        rm -rf "$probe"
    fi
    echo /tmp
}
