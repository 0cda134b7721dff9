# shellcheck shell=bash
# Sourced by the script tests that wait for a state.

# Polls for a state for up to a minute: a busy machine may be slow to reach it.
#   await COMMAND [ARGUMENT...]
await() {
    for _ in $(seq 600); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
